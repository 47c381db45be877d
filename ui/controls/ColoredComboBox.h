#pragma once
// An owner-drawn combo box whose list and selection field take their owner's colours
// instead of the system's (settings pages and the tool windows' window chooser). Create it
// owner-drawn fixed with strings kept.
#include <string>

#include "platform/gui/ComboBox.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::controls {

class ColoredComboBox : public plat::CComboBox {
 public:
  // alignment: 2 right, 1 centred, anything else left. Without a highlight colour the
  // system highlight colour of this moment.
  ColoredComboBox(COLORREF background, COLORREF text, COLORREF highlight = kSystemHighlight, int alignment = 0);

  int AddString(const std::string& text) { return plat::CComboBox::AddString(text.c_str()); }
  int SelectString(const std::string& text, int startAfter) { return plat::CComboBox::SelectString(startAfter, text.c_str()); }
  virtual std::string GetItemText(int index) const;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // The owner-draw call's work, into canvas.
  void DrawTo(nbui::draw::Canvas& canvas, const plat::DRAWITEMSTRUCT& item);

  static constexpr COLORREF kSystemHighlight = 0xFFFFFFFF;

  COLORREF textColour;
  COLORREF backgroundColour;
  COLORREF highlightColour;
  COLORREF disabledText = 0x838183;
  COLORREF disabledBackground = 0x414041;
  int alignment;
};

}  // namespace nbui::controls
