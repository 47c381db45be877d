#include "app/KeyPreTranslation.h"

#include <memory>
#include <string>

#include "Business/Application.h"
#include "commands/Command.h"
#include "commands/CommandManager.h"
#include "config/KeyboardMapping.h"
#include "config/QVKeyStroke.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/QVWnd.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;
using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::QVWnd;

using nbconfig::KeyboardMapping;
using nbconfig::QVKeyStroke;
using plat::MSG;
using nbcommands::Command;
using nbcommands::CommandManager;
namespace nbapp {

void InstallKeyPreTranslation(KeyPreTranslationEnvironment& env) {
  env.commandFor = [](QVWnd* owner, const KeyboardMapping& map, const MSG& msg) {
    CommandManager* commands = owner ? owner->KeyCommands() : nullptr;
    return map.FromMessage(msg, commands ? commands->SelectedOrDefaultAccount() : nullptr, commands);
  };
  env.bracketText = [](uint32_t stroke) { return QVKeyStroke(stroke).ToBracketText(); };
  env.isNullCommand = [](const Command& command) { return command.IsNull(); };
  env.isRepeatable = [](const Command& command) { return command.IsRepeatable(); };
  env.execute = [](QVWnd& owner, const std::string& source, const std::shared_ptr<Command>& command, Group* group,
                   GroupMember* member) {
    CommandManager* commands = owner.KeyCommands();
    if (!commands) {
      nbbusiness::AppLog("Commands", source + ": no command manager, the command did not run");
      return;
    }
    commands->ExecuteForWindow(source, command, group ? group->shared_from_this() : nullptr, member, false);
  };
}

}  // namespace nbapp
