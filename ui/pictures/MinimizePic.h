#pragma once
// The minimise bar of caption buttons.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

class MinimizePic : public BitmapBits {
 public:
  explicit MinimizePic(GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;

  GraphicsUnits::argb_color colour;
};

}  // namespace OffDrawGraphics
