#include "ui/controls/ConfigHolder.h"

#include "platform/gui/Wnd.h"
#include "ui/frame/base/QVBaseWnd.h"

namespace nbui::controls {

nbconfig::QVConfig* HeldConfigOf(const plat::CWnd* wnd) {
  for (; wnd; wnd = wnd->GetParent()) {
    if (const auto* holder = dynamic_cast<const ConfigHolder*>(wnd)) return holder->ControlsConfig();
    if (const auto* window = dynamic_cast<const frame::QVBaseWnd*>(wnd)) return window->Config();
  }
  return nullptr;
}

}  // namespace nbui::controls
