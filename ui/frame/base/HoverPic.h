#pragma once
// The whole picture filled in the colour, corners rounded by about an eighth of the width.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

class HoverPic : public BitmapBits {
 public:
  explicit HoverPic(GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const GraphicsUnits::argb_color colour;
};

}  // namespace OffDrawGraphics
