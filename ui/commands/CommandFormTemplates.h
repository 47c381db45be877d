#pragma once
// The dialog templates of the command forms, registered on first use.
#include "platform/gui/Wnd.h"

namespace nbui::commands {

namespace commandforms {

// Template 1034: the trading controls and the smart command's own controls.
UINT RegisterTradingTemplate();

}  // namespace commandforms

}  // namespace nbui::commands
