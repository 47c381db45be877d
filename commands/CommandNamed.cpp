#include "commands/CommandNamed.h"

#include "commands/QVConfigCommands.h"

std::shared_ptr<Command> CommandNamed::Resolve() const {
  QVConfigCommands* section = QVConfigCommands::current;
  if (!section) return nullptr;
  auto found = section->FindCommand(Name());
  if (!found || found.get() == this || dynamic_cast<CommandNamed*>(found.get())) return nullptr;
  return found;
}

ExecutedPtr CommandNamed::DoExecute(CommandEnvironment& env) {
  if (auto found = Resolve()) return found->Run(env);
  return std::make_shared<ExecutedCommandSimple>("Unknown command: " + Name());
}

void CommandNamed::Accept(CommandVisitor& visitor) {
  if (auto found = Resolve())
    found->Accept(visitor);
  else
    AcceptAs<CommandNamed>(visitor);
}
