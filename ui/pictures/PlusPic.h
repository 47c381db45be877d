#pragma once
// A plus sign drawn in front of menu items ("Add New Page"): two strokes in one colour,
// sized by a scale of the picture's smaller side.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class PlusPic : public nbui::draw::BitmapBits {
 public:
  explicit PlusPic(nbui::draw::GraphicsUnits::argb_color colour, double scale = 0.5) : colour(colour), scale(scale) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::argb_color colour;
  double scale;
};

}  // namespace nbui::pictures
