#include "commands/CommandNamed.h"

#include <set>

#include "commands/QVConfigCommands.h"

namespace nbcommands {

void CommandNamed::Init() {
  Command::Init();
  RegisterParameter("Delegate", &delegate_);
}

// A named command that names another is followed to the end of the chain, with a guard on
// names met twice and on its length (a mend: taking the first answer and resolving it again
// recursed for ever on a chain that leads round).
std::shared_ptr<Command> CommandNamed::Resolve(CommandOutput* output) const {
  target_.reset();
  QVConfigCommands* section = QVConfigCommands::current;
  if (!section) return nullptr;
  std::set<std::string> seen{delegate_.value};
  std::shared_ptr<Command> found = section->FindCommand(delegate_.value);
  for (int links = 0; found; ++links) {
    auto* named = dynamic_cast<CommandNamed*>(found.get());
    if (!named) break;
    // The section's placeholder for a name it does not hold delegates to that very name.
    if (links == 0 && named->Delegate() == delegate_.value) return nullptr;
    if (!seen.insert(named->Delegate()).second || links + 1 >= kMaxLinks) {
      if (output)
        output->Log("COMMAND", "Named command " + delegate_.value + " leads round through " + named->Delegate() +
                                   ": no target");
      return nullptr;
    }
    std::shared_ptr<Command> next = section->FindCommand(named->Delegate());
    if (auto* placeholder = dynamic_cast<CommandNamed*>(next.get());
        placeholder && placeholder->Delegate() == named->Delegate())
      return nullptr;  // the chain ends at a name nobody holds
    found = std::move(next);
  }
  target_ = std::move(found);
  return target_;
}

std::shared_ptr<Command> CommandNamed::CloneAsCommand() const {
  if (auto target = Resolve(nullptr)) return target->Clone();
  return Clone();
}

ExecutedPtr CommandNamed::DoExecute(CommandEnvironment& env) {
  if (auto target = Resolve(Output(env))) return target->Run(env);
  return std::make_shared<ExecutedUnknown>();
}

void CommandNamed::Accept(CommandVisitor& visitor) {
  if (auto target = Resolve(nullptr))
    target->Accept(visitor);
  else
    AcceptAs<CommandNamed>(visitor);
}

}  // namespace nbcommands
