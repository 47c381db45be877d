/*
 * Answers the colour requests of a dialog and its static texts, and gives buttons their fixed
 * shade.
 */
#include "ui/controls/SettingsDialogLook.h"

#include "platform/gui/GdiObjects.h"
#include "ui/controls/ShadeButton.h"

using plat::CBrush;
using plat::CDC;

namespace nbui::controls {

namespace ctl {

HBRUSH SettingsDialogColour(CDC* dc, UINT ctlColor) {
  // Static because only its handle is returned, and that must still exist when Windows paints.
  static CBrush brush(kSettingsDialogBack);
  if (ctlColor == CTLCOLOR_DLG) return brush;
  if (ctlColor != CTLCOLOR_STATIC) return nullptr;
  dc->SetTextColor(RGB(255, 255, 255));
  dc->SetBkMode(TRANSPARENT);
  return brush;
}

void ShadeSettingsButton(CShadeButtonST& button) { button.SetShade(7, 4, 30, 28, 0x30A030); }

}  // namespace ctl

}  // namespace nbui::controls
