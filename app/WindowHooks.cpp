#include "app/WindowHooks.h"

#include "Business/marketdata/QuoteSelection.h"

#include "commands/QVConfigCommands.h"
#include "commands/WindowCommand.h"
#include "config/QVConfig.h"
#include "ui/frame/Group.h"
#include "ui/frame/QVBaseWnd2.h"
#include "ui/frame/WindowSettingsPages.h"

namespace {
// Focus commands are group 1 ("FocusWnd") of the current configuration's commands section.
constexpr int kFocusGroup = 1;

QVConfigCommands* CurrentCommands() {
  QVConfig* current = QVConfig::current;
  return current ? static_cast<QVConfigCommands*>(current->Commands()) : nullptr;
}
}  // namespace

void InstallWindowHooks() {
  FocusCommandHooks& focus = FocusCommandHooks::Instance();
  focus.newName = [] {
    QVConfigCommands* section = CurrentCommands();
    return section ? WindowCommand::MakeUniqueName(*section, kFocusGroup) : std::string();
  };
  focus.make = [](const std::string& name, std::function<void()> action) -> std::shared_ptr<WindowCommand> {
    QVConfigCommands* section = CurrentCommands();
    if (!section || name.empty()) return nullptr;
    auto command = std::make_shared<WindowCommand>(name, std::move(action));
    WindowCommand::Register(*section, kFocusGroup, command);
    return command;
  };
  focus.setDescription = [](WindowCommand& command, const std::string& description) {
    command.SetDescription(description);
  };
  focus.setActive = [](WindowCommand& command, bool active) { command.SetActive(active); };
  focus.remove = [](const std::string& name) {
    if (QVConfigCommands* section = CurrentCommands()) WindowCommand::Unregister(*section, name);
  };
  InstallSettingsShell();
  // Quote selections announce their changes to their window's group.
  SetGroupNotifier(&Group::NotifyMembers);
}
