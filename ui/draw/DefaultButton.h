#pragma once
// The drawn push-button face, computed at the size it is shown. Styles 0 and 8 are pixel
// gradients; styles 1 to 7 are vector outlines (filled, or only stroked with outline set):
// 1 rounded rectangle, 2 left segment, 3 right segment, 4 top-right corner rounded,
// 5 bottom-right corner rounded, 6 middle segment, 7 pill.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw {

class DefaultButton : public BitmapBits {
 public:
  DefaultButton(uint8_t alpha, GraphicsUnits::rgb_color colour, int8_t style = 0, bool outline = false)
      : colour(colour), alpha(alpha), style(style), outline(outline) {}

  void Make(int32_t width, int32_t height) override;

  GraphicsUnits::rgb_color colour;
  uint8_t alpha;
  int8_t style;
  bool outline;

 private:
  void DrawGradient();
  void DrawFramedGradient();
  void DrawShape();
};

// A button face with a drop-down arrow over it.
class DefaultDropButton : public DefaultButton {
 public:
  DefaultDropButton(uint8_t alpha, GraphicsUnits::rgb_color colour, int8_t style, bool outline, uint8_t arrowDirection,
                    GraphicsUnits::rgb_color arrowColour, double arrowSize)
      : DefaultButton(alpha, colour, style, outline),
        arrowDirection(arrowDirection),
        arrowColour(arrowColour),
        arrowSize(arrowSize) {}

  void Make(int32_t width, int32_t height) override;

  uint8_t arrowDirection;  // 0 up, 1 right, 2 down, 3 left
  GraphicsUnits::rgb_color arrowColour;
  double arrowSize;  // fraction of the smaller side
};

}  // namespace nbui::draw
