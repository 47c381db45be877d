#pragma once
// The drawn tip: one line of text centred in a box, both at the box's opacity.
#include <string>

#include "ui/draw/DisplayElement.h"
#include "ui/draw/TextRenderer.h"

namespace OffDrawGraphics {

class ToolTipBox : public DisplayElement {
 public:
  ToolTipBox(const TextFont* font, COLORREF textColour, COLORREF boxColour)
      : font(font ? *font : TextFont{}), textColour(textColour), boxColour(boxColour) {}

  void Draw(Canvas& canvas) override;

  std::string text;
  TextFont font;
  COLORREF textColour;
  COLORREF boxColour;
  double opacity = 1.0;
};

}  // namespace OffDrawGraphics
