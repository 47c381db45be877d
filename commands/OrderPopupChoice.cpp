#include "commands/OrderPopupChoice.h"

#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;

using nbaccounts::Account;
namespace nbcommands {
ExecutedPtr ExecuteForWindowWithPopupChoice(const std::string& source, const std::shared_ptr<Command>& command,
                                            std::shared_ptr<Group> group, GroupMember* member, bool orderPopup) {
  CommandGroupHost& groups = CommandManager::Instance().Groups();
  if (!group && member) group = groups.MemberGroup(member);
  std::shared_ptr<Group> focus = groups.FocusGroup();
  if (!group || group != focus) group = groups.GroupNumbered(0);
  CommandEnvironment env;
  if (command && command->GetAccount()) env.Store<Account*>("ACCOUNT", command->GetAccount());
  env.SetGroup(std::move(group), member);
  env.Store<bool>(kOrderPopupChoiceKey, orderPopup);
  return CommandManager::Instance().Execute(source, command, env);
}

}  // namespace nbcommands
