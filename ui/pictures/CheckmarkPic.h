#pragma once
// A check mark drawn in front of menu items: two strokes in one colour, sized by a scale
// of the picture's smaller side.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

class CheckmarkPic : public BitmapBits {
 public:
  CheckmarkPic(GraphicsUnits::argb_color colour, double scale) : colour(colour), scale(scale) {}
  void Make(int32_t width, int32_t height) override;

  GraphicsUnits::argb_color colour;
  double scale;
};

}  // namespace OffDrawGraphics
