#pragma once
// The square indicator of the order entry dialog and the three rating pictures of the
// analyst-rating windows: a part-filled star, a pie of three counts and a gauge with a needle.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/Transform.h"
#include "ui/draw/layer_base.h"

namespace nbui::pictures {

// A solid square about two thirds of the width: a ring whose stroke closes it up.
class IndicatorPic : public nbui::draw::BitmapBits {
 public:
  explicit IndicatorPic(nbui::draw::GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::argb_color colour;
};

// A gold star filled from the left over the fraction of its width.
class RankDailyPic : public nbui::draw::BitmapBits {
 public:
  explicit RankDailyPic(double fraction) : fraction(fraction) {}
  void Make(int32_t width, int32_t height) override;

  double fraction;
};

// A pie of three segments from twelve o'clock clockwise (first, middle, last colour), with
// white spokes at the three angles when separators is set. Angles in radians, 0..2pi.
class RankHighestPic : public nbui::draw::BitmapBits {
 public:
  RankHighestPic(uint8_t separators, double startAngle, double firstBoundary, double secondBoundary,
                 nbui::draw::GraphicsUnits::rgb_color lastColour, nbui::draw::GraphicsUnits::rgb_color middleColour,
                 nbui::draw::GraphicsUnits::rgb_color firstColour);
  // Counts: red for c, grey for b, green for a, with spokes. No counts at all draws the
  // spokes alone.
  RankHighestPic(int32_t a, int32_t b, int32_t c);
  // Percentages 0 to 100: red up to p1, gold up to p2, green for the rest; no spokes.
  RankHighestPic(double p1, double p2);
  void Make(int32_t width, int32_t height) override;
  // The spoke layer: strokes of that width take the colour only inside the disc.
  static nbui::draw::layer_base MakeSpokeLayer(float width, nbui::draw::GraphicsUnits::argb_color colour, nbui::draw::PointD centre, double radius);

  uint8_t separators;
  double startAngle, firstBoundary, secondBoundary;
  nbui::draw::GraphicsUnits::rgb_color lastColour, middleColour, firstColour;
};

// An upper ring segment shaded from red to green and a needle at the rating (0 red end,
// 1 green end); either part can be left out.
class RankAnalystPic : public nbui::draw::BitmapBits {
 public:
  explicit RankAnalystPic(double rating, uint8_t gauge = 1, uint8_t needle = 1)
      : rating(rating), gauge(gauge), needle(needle) {}
  void Make(int32_t width, int32_t height) override;

  double rating;
  uint8_t gauge, needle;
};

}  // namespace nbui::pictures
