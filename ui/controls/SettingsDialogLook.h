#pragma once
// The dark look of the small settings dialogs: background and static texts on one shared
// brush, static texts white on a transparent background, buttons shaded green.
#include "platform/gui/DC.h"
#include "platform/gui/Wnd.h"

namespace nbui::controls {

class CShadeButtonST;

namespace ctl {

constexpr COLORREF kSettingsDialogBack = 0x73866B;

// The answer to WM_CTLCOLOR for the dialog and its statics; null for any other kind (the
// caller's default then).
HBRUSH SettingsDialogColour(plat::CDC* dc, UINT ctlColor);
// Shade 7, granularity 4, highlight 30, colouring 28, green.
void ShadeSettingsButton(CShadeButtonST& button);

}  // namespace ctl

}  // namespace nbui::controls
