#pragma once
// Two overlapping window outlines, a third of the size each.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

class RestorePic : public BitmapBits {
 public:
  explicit RestorePic(GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const GraphicsUnits::argb_color colour;
};

}  // namespace OffDrawGraphics
