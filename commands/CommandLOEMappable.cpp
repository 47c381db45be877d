/*
 * Cuts the command's own name at its first colon and hands the rest to one process-wide callback.
 */
#include "commands/CommandLOEMappable.h"

namespace nbcommands {

std::function<void(const std::string&, CommandEnvironment&)>& CommandLOEMappable::Runner() {
  static std::function<void(const std::string&, CommandEnvironment&)> runner;
  return runner;
}

ExecutedPtr CommandLOEMappable::DoExecute(CommandEnvironment& env) {
  const std::string& full = Name();
  const size_t colon = full.find(':');
  // "LOE:Sell:2" gives "Sell:2"; a name without a colon gives an empty string.
  const std::string name = colon == std::string::npos ? std::string() : full.substr(colon + 1);
  if (auto& run = Runner()) run(name, env);
  return std::make_shared<ExecutedCommand>();
}

}  // namespace nbcommands
