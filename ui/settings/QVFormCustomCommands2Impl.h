#pragma once
// The working state of the custom commands page: the page's copy of the custom commands
// (written to the configuration when the page is saved), the change notice it sends then,
// and its "All" sub-tab button. Made and kept by the page for its whole life.
#include <map>
#include <memory>
#include <string>

#include "config/QVConfigMessages.h"
#include "ui/controls/QVTabButton.h"

namespace nbcommands {
class Command;
}  // namespace nbcommands

namespace nbui::settings {

class QVTabFormWithTabs2;

class QVFormCustomCommands2Impl {
 public:
  // The button's click selects the page's sub-page that has the button's control id.
  explicit QVFormCustomCommands2Impl(QVTabFormWithTabs2* page);

  std::map<std::string, std::shared_ptr<nbcommands::Command>> commands;
  nbconfig::QVConfigMessages::CustomCommandsChanged notice;
  std::shared_ptr<nbui::controls::QVTabButton> allButton;
};

}  // namespace nbui::settings
