#pragma once
// A diagonal cross over a centred square of side min(width, height) * scale.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class ClosePic : public nbui::draw::BitmapBits {
 public:
  ClosePic(nbui::draw::GraphicsUnits::argb_color colour, double scale) : colour(colour), scale(scale) {}
  void Make(int32_t width, int32_t height) override;
  const nbui::draw::GraphicsUnits::argb_color colour;
  const double scale;
};

}  // namespace nbui::pictures
