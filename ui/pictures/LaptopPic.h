#pragma once
// The laptop-mode mark of the frame's "Page" menu: a screen seen at a slant above a
// keyboard plate, one stroke in the colour, sized by a scale of the smaller side.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class LaptopPic : public nbui::draw::BitmapBits {
 public:
  LaptopPic(nbui::draw::GraphicsUnits::rgb_color colour, double scale) : colour(colour), scale(scale) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::rgb_color colour;
  double scale;
};

// The desktop-mode mark: a square outline with a dot in its lower right corner.
class DesktopPic : public nbui::draw::BitmapBits {
 public:
  DesktopPic(nbui::draw::GraphicsUnits::rgb_color colour, double scale) : colour(colour), scale(scale) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::rgb_color colour;
  double scale;
};

}  // namespace nbui::pictures
