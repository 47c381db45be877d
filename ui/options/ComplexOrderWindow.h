#pragma once
// The complex option order window as the rest of the program opens it, and the installation
// of the option order side (the launcher the option commands send through and the option
// window types). The window itself is NBComplexOptionOrderEntryWnd (ui/options/coe), which
// the window type "Complex Options Order Entry" makes once that library is installed.
#include <memory>

#include "ui/frame/main/LayoutTypes.h"

namespace nbui::frame {
class IWindowManager;
}  // namespace nbui::frame

namespace nbui::options {

// Opens one complex order window in its own detached frame at the main frame's top-left
// corner plus (200, 300) pixels; nothing when one is open already (it is not activated). The
// frame is the manager's (the opening window's).
void OpenDefaultComplexOrderWindow(frame::IWindowManager& manager);

// At start: option orders built from legs go out through the complex order launcher, and the
// option window types make their windows.
void InstallOptionWindows();

}  // namespace nbui::options
