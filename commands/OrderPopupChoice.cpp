#include "commands/OrderPopupChoice.h"

#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"

ExecutedPtr ExecuteForWindowWithPopupChoice(const std::string& source, const std::shared_ptr<Command>& command,
                                            std::shared_ptr<Group> group, GroupMember* member, bool orderPopup) {
  const CommandGroupHooks& hooks = CommandGroupHooks::Instance();
  if (!group && member && hooks.memberGroup) group = hooks.memberGroup(member);
  std::shared_ptr<Group> focus = hooks.focusGroup ? hooks.focusGroup() : nullptr;
  if (!group || group != focus) group = hooks.groupNumbered ? hooks.groupNumbered(0) : nullptr;
  CommandEnvironment env;
  if (command && command->GetAccount()) env.Store<Account*>("ACCOUNT", command->GetAccount());
  env.SetGroup(std::move(group), member);
  env.Store<bool>(kOrderPopupChoiceKey, orderPopup);
  return CommandManager::Instance().Execute(source, command, env);
}
