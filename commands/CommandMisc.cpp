#include "commands/CommandMisc.h"

ExecutedPtr CommandMisc::DoExecute(CommandEnvironment&) {
  if (action_) action_();
  return std::make_shared<ExecutedCommand>();
}
