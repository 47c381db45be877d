#pragma once
// Pictures that are one rounded rectangle whose colours the subclass decides pixel by
// pixel: inside, outside and on the border stroke.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw {

class RoundRectAbstract : public BitmapBits {
 public:
  RoundRectAbstract(double radius, double borderWidth) : radius(radius), borderWidth(borderWidth) {}
  void Make(int32_t width, int32_t height) override;

  virtual GraphicsUnits::argb_color GetFillColor(int32_t x, int32_t y) const = 0;
  virtual GraphicsUnits::argb_color GetOutsideColor(int32_t, int32_t) const { return 0; }
  virtual GraphicsUnits::argb_color GetBorderColor(int32_t x, int32_t y) const = 0;

  double radius;
  double borderWidth;
};

// A rounded rectangle in one fill and one border colour, both at one opacity.
class RoundRect : public RoundRectAbstract {
 public:
  RoundRect(uint8_t alpha, double radius, GraphicsUnits::rgb_color fill, GraphicsUnits::rgb_color border,
            double borderWidth)
      : RoundRectAbstract(radius, borderWidth),
        fillColour(nbui::draw::ToPremultipliedARGB(fill, alpha)),
        borderColour(nbui::draw::ToPremultipliedARGB(border, alpha)) {}

  GraphicsUnits::argb_color GetFillColor(int32_t, int32_t) const override { return fillColour; }
  GraphicsUnits::argb_color GetOutsideColor(int32_t, int32_t) const override { return thirdColour; }
  GraphicsUnits::argb_color GetBorderColor(int32_t, int32_t) const override { return borderColour; }
  // Fill, border and the third (outside the corners) colour, opaque; draw again with Make.
  void SetColors(GraphicsUnits::rgb_color fill, GraphicsUnits::rgb_color border, GraphicsUnits::rgb_color third) {
    fillColour = GraphicsUnits::ToArgb(fill);
    borderColour = GraphicsUnits::ToArgb(border);
    thirdColour = GraphicsUnits::ToArgb(third);
  }

  GraphicsUnits::argb_color fillColour;
  GraphicsUnits::argb_color borderColour;
  GraphicsUnits::argb_color thirdColour = 0;
};

}  // namespace nbui::draw
