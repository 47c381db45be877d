#pragma once
// Two overlapping window outlines, a third of the size each.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::frame {

class RestorePic : public nbui::draw::BitmapBits {
 public:
  explicit RestorePic(nbui::draw::GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const nbui::draw::GraphicsUnits::argb_color colour;
};

}  // namespace nbui::frame
