#pragma once
// The mark of the overnight session: a crescent moon in the left square of side
// min(width, height), radius factor times that side, filled or drawn as an outline.
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/Transform.h"

namespace nbui::pictures {

class NightTradingPic : public nbui::draw::BitmapBits {
 public:
  NightTradingPic(nbui::draw::GraphicsUnits::argb_color colour, double factor, bool filled)
      : colour(colour), factor(factor), filled(filled) {}
  void Make(int32_t width, int32_t height) override;
  // The crescent's two horns in a picture of that size.
  static void Horns(int32_t width, int32_t height, double factor, nbui::draw::PointD& upper, nbui::draw::PointD& lower);
  // The picture rendered at a size, made once per set of drawing parameters for the life
  // of the process (user-interface thread).
  static std::shared_ptr<const nbui::draw::BitmapBits> Cached(nbui::draw::GraphicsUnits::argb_color colour, double factor, bool filled,
                                                  int32_t width, int32_t height);
  const nbui::draw::GraphicsUnits::argb_color colour;
  const double factor;
  const bool filled;
};

}  // namespace nbui::pictures
