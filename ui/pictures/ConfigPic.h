#pragma once
// The settings cog wheel: a ring with seven teeth.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

class ConfigPic : public BitmapBits {
 public:
  explicit ConfigPic(GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;

  GraphicsUnits::argb_color colour;
};

}  // namespace OffDrawGraphics
