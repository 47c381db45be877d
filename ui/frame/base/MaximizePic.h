#pragma once
// A square outline inset a quarter of the width, its top edge thickened by a bar.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::frame {

class MaximizePic : public nbui::draw::BitmapBits {
 public:
  explicit MaximizePic(nbui::draw::GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const nbui::draw::GraphicsUnits::argb_color colour;
};

}  // namespace nbui::frame
