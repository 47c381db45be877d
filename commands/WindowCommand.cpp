#include "commands/WindowCommand.h"

#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/CommandsChangedMessage.h"
#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbconfig::QVConfig;
namespace QVConfigMessages = nbconfig::QVConfigMessages;

using nbnet::MakeMessage;

namespace nbcommands {

namespace {
void AnnounceCommandsChanged(QVConfigCommands& section) {
  QVConfig* root = section.Root();
  if (!root) return;
  NBPtr::buffer_ptr notice = MakeMessage<QVConfigMessages::CommandsChanged>();
  if (notice) root->Notify(notice);
}
}  // namespace

ExecutedPtr WindowCommand::DoExecute(CommandEnvironment&) {
  if (active_ && action_) action_();
  return std::make_shared<ExecutedCommand>();
}

std::string WindowCommand::GetDescription() const {
  return argument_.empty() ? Name() : Name() + " " + argument_;
}

std::string WindowCommand::MakeUniqueName(QVConfigCommands& section, int group) {
  if (group != 0 && group != 1) return "WndCommand";
  const char* word = group == 0 ? "TopSymbol" : "FocusWnd";
  const CommandTable& table = group == 0 ? section.WindowCommands.value : section.WindowAccessCmds.value;
  for (int n = 1;; ++n) {
    std::string name = word + std::to_string(n);
    if (!table.count(name)) return name;
  }
}

void WindowCommand::Register(QVConfigCommands& section, int group, const std::shared_ptr<WindowCommand>& command) {
  if (!command || (group != 0 && group != 1)) return;
  if (group == 0)
    section.SetWindowCommand(command->Name(), command);
  else
    section.SetWindowAccessCommand(command->Name(), command);
  AnnounceCommandsChanged(section);
}

bool WindowCommand::Unregister(QVConfigCommands& section, const std::string& name) {
  if (!section.DeleteWindowCommand(name)) return false;
  AnnounceCommandsChanged(section);
  return true;
}

}  // namespace nbcommands
