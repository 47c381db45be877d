#include "ui/settings/QVFormCustomCommands2Impl.h"

#include "ui/settings/QVTabFormWithTabs.h"

using nbui::controls::QVTabButton;

namespace nbui::settings {

QVFormCustomCommands2Impl::QVFormCustomCommands2Impl(QVTabFormWithTabs2* page) {
  allButton = std::make_shared<QVTabButton>(
      "All",
      [page](QVTabButton& button) {
        if (page != nullptr) page->SelectTabById(button.GetDlgCtrlID());
      },
      true);  // the sub-tab look
}

}  // namespace nbui::settings
