/*
 * Calls the function object the command was made with; an empty one is skipped.
 */
#include "commands/CommandMisc.h"

namespace nbcommands {

ExecutedPtr CommandMisc::DoExecute(CommandEnvironment& env) {
  auto executed = std::make_shared<ExecutedMisc>();
  if (function_) function_();
  if (run_) run_(env);
  return executed;
}

}  // namespace nbcommands
