#pragma once
// The program's own colour scheme in place of classic system colours: GetSysColor and
// GetSysColorBrush answer an override once one is set (at start-up, on the user-interface
// thread, before windows are made).
#include "platform/gui/WinGdi.h"

namespace plat {

void SetSystemColourOverride(int index, COLORREF colour);

}  // namespace plat
