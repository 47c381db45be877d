/*
 * Paints the rows and the selection field of an owner-drawn combo box in colours held by the
 * control. DrawItem wraps the system's request in a canvas and hands it to DrawTo, which picks the
 * colours from the enabled, selected and focus state and gets the row's text through GetItemText.
 */
#include "ui/controls/ColoredComboBox.h"

#include "platform/gui/DC.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::DRAWITEMSTRUCT;
using plat::GetSysColor;
using plat::ODA_FOCUS;
using plat::ODS_FOCUS;
using plat::ODS_SELECTED;
using plat::RECT;

using nbui::draw::InterpolateColor;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

// The system highlight is looked up once, here, so a later change of the system colours does not
// reach an existing control.
ColoredComboBox::ColoredComboBox(COLORREF background, COLORREF text, COLORREF highlight, int alignment)
    : textColour(text),
      backgroundColour(background),
      highlightColour(highlight == kSystemHighlight ? GetSysColor(COLOR_HIGHLIGHT) : highlight),
      alignment(alignment) {}

std::string ColoredComboBox::GetItemText(int index) const {
  std::string text;
  GetLBText(index, text);
  return text;
}

void ColoredComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT&) { DrawTo(canvas, *dis); });
}

void ColoredComboBox::DrawTo(nbui::draw::Canvas& canvas, const DRAWITEMSTRUCT& item) {
  const DRAWITEMSTRUCT* dis = &item;
  const RECT r = dis->rcItem;
  const COLORREF focusColour = InterpolateColor(0.75, textColour, highlightColour);
  // A pure focus change draws just the frame and leaves the row's fill and text as they are.
  if (dis->itemAction == ODA_FOCUS) {
    ctl::DrawDottedFrame(canvas.GetView(), r, focusColour);
  } else {
    // Without a window there is nothing to ask, so the control counts as enabled.
    const bool enabled = GetSafeHwnd() == nullptr || IsWindowEnabled();
    const COLORREF text = enabled ? textColour : disabledText;
    // Disabled goes before selected: a disabled row shows no highlight.
    const COLORREF back = !enabled ? disabledBackground : (dis->itemState & ODS_SELECTED) ? highlightColour
                                                                                          : backgroundColour;
    // An itemID of -1 means that there is no item, as in an empty combo box; then at most the
    // focus frame is drawn.
    if (static_cast<int>(dis->itemID) != -1) {
      canvas.GetView().FillRect(r, GraphicsUnits::ToArgb(back));
      RECT tr = r;
      tr.left += DpiPoints::ToPixels(4);
      const auto* font = QVResources::TextFontOf(GetFont());
      if (font == nullptr) font = GetDrawFont("Arial", 12, false, false);
      canvas.DrawTextInRect(GetItemText(static_cast<int>(dis->itemID)), font, text, tr,
                            alignment == 2 ? 2 : alignment == 1 ? 1 : 0, 1);
    }
    if (dis->itemState & ODS_FOCUS) ctl::DrawDottedFrame(canvas.GetView(), r, focusColour);
  }
}

}  // namespace nbui::controls
