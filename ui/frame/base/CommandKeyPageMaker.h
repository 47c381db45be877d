#pragma once
// The maker of the page that maps a window's own command to a key. The settings dialog
// installs it; unset, the window's settings book has no key page.
#include <functional>
#include <memory>
#include <string>

namespace nbui::frame {

class QVBaseWnd2;
class SettingsPage;

std::function<std::shared_ptr<SettingsPage>(QVBaseWnd2& window, const std::string& command)>& CommandKeyPageMaker();

}  // namespace nbui::frame
