#pragma once
// The night-trading picture: a crescent moon in a centred square of side min(width, height);
// scale is the crescent's thickness as a part of the moon's diameter, and the flag adds a
// small star in the moon's opening.
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

class NightTradingPic : public BitmapBits {
 public:
  NightTradingPic(GraphicsUnits::argb_color colour, bool flag, double scale) : colour(colour), flag(flag), scale(scale) {}
  void Make(int32_t width, int32_t height) override;
  // The picture rendered at a size, made once per set of drawing parameters for the life
  // of the process (user-interface thread).
  static std::shared_ptr<const BitmapBits> Cached(GraphicsUnits::argb_color colour, bool flag, double scale,
                                                  int32_t width, int32_t height);
  const GraphicsUnits::argb_color colour;
  const bool flag;
  const double scale;
};

}  // namespace OffDrawGraphics
