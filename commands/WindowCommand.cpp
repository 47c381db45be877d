#include "commands/WindowCommand.h"

#include "commands/QVConfigCommands.h"

ExecutedPtr WindowCommand::DoExecute(CommandEnvironment&) {
  if (active_ && action_) action_();
  return std::make_shared<ExecutedCommand>();
}

std::string WindowCommand::MakeUniqueName(QVConfigCommands& section, int group) {
  const char* word = group == 0 ? "TopSymbol" : group == 1 ? "FocusWnd" : "WndCommand";
  const CommandTable& table = group == 0 ? section.WindowCommands.value : section.WindowAccessCmds.value;
  for (int n = 1;; ++n) {
    std::string name = word + std::to_string(n);
    if (!table.count(name)) return name;
  }
}

void WindowCommand::Register(QVConfigCommands& section, int group, const std::shared_ptr<WindowCommand>& command) {
  if (!command) return;
  if (group == 0)
    section.SetWindowCommand(command->Name(), command);
  else
    section.SetWindowAccessCommand(command->Name(), command);
}

bool WindowCommand::Unregister(QVConfigCommands& section, const std::string& name) {
  return section.DeleteWindowCommand(name);
}
