#pragma once
// The account drop-down of the main frame's caption area: a background, a label, the value
// text cut with "..." to the room left of the arrow, and a filled arrow.
#include <string>

#include "ui/draw/DEBackground.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::frame {

class NBMessagesDropdown : public nbui::draw::DEBackground {
 public:
  // unit: one unit in pixels; font: Arial 11 units high.
  NBMessagesDropdown(plat::RECT r, COLORREF background, const nbui::draw::TextFont* font, int32_t unit);
  void Draw(nbui::draw::Canvas& canvas) override;

  std::string valueText;
  std::string labelText;
  COLORREF valueColour = 0;
  COLORREF labelColour = 0;
  COLORREF arrowColour = 0;
  const nbui::draw::TextFont* font;
  int32_t unit;
};

// The drop-down width a text needs: 25 units plus the text's width.
int32_t MeasureDropdownText(const std::string& text, const nbui::draw::TextFont* font, int32_t unit);

}  // namespace nbui::frame
