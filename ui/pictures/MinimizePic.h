#pragma once
// The minimise bar of caption buttons.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class MinimizePic : public nbui::draw::BitmapBits {
 public:
  explicit MinimizePic(nbui::draw::GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::argb_color colour;
};

}  // namespace nbui::pictures
