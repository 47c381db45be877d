#include "commands/CommandMisc.h"

namespace nbcommands {

ExecutedPtr CommandMisc::DoExecute(CommandEnvironment&) {
  auto executed = std::make_shared<ExecutedMisc>();
  if (function_) function_();
  return executed;
}

}  // namespace nbcommands
