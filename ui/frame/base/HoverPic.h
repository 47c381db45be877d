#pragma once
// The whole picture filled in the colour, corners rounded by about an eighth of the width.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::frame {

class HoverPic : public nbui::draw::BitmapBits {
 public:
  explicit HoverPic(nbui::draw::GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const nbui::draw::GraphicsUnits::argb_color colour;
};

}  // namespace nbui::frame
