#pragma once
// The order ticket's settings pages over one window's settings (the ticket's own, or the
// popup's stand-alone holder): what the pages are and in which order the settings book and
// the popup tab offer them. User-interface thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nbui::frame { class ConfigEmbed; }
namespace plat { class CWnd; }
namespace nbui::settings {
class QVTabForm;
}  // namespace nbui::settings
namespace nbui::frame { class SettingsPage; }

namespace nbui::orderentry {

class QVOrderEntryWnd2;

// The ticket pages of an order entry window's settings book, in their tab order.
void AddOrderEntryPages(QVOrderEntryWnd2& window,
                        std::vector<std::pair<std::string, std::shared_ptr<frame::SettingsPage>>>& pages);

}  // namespace nbui::orderentry
