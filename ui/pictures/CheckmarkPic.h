#pragma once
// A check mark drawn in front of menu items: two strokes in one colour, sized by a scale
// of the picture's smaller side.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class CheckmarkPic : public nbui::draw::BitmapBits {
 public:
  CheckmarkPic(nbui::draw::GraphicsUnits::argb_color colour, double scale) : colour(colour), scale(scale) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::argb_color colour;
  double scale;
};

}  // namespace nbui::pictures
