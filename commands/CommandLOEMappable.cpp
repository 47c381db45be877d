#include "commands/CommandLOEMappable.h"

std::function<void(const std::string&)>& CommandLOEMappable::Runner() {
  static std::function<void(const std::string&)> runner;
  return runner;
}

ExecutedPtr CommandLOEMappable::DoExecute(CommandEnvironment&) {
  if (auto& run = Runner()) run(Name());
  return std::make_shared<ExecutedCommand>();
}
