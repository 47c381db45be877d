#include "ui/commands/CommandLoops.h"

#include <set>
#include <vector>

#include "commands/CommandAggregate.h"
#include "commands/CommandStop.h"

using nbcommands::Command;
using nbcommands::CommandAggregate;
using nbcommands::CommandStop;

namespace nbui::commands {

namespace commandloops {

namespace {

// The names the command runs: a stop's sub-command, an aggregate's members.
std::vector<std::string> NamesRun(const Command& command) {
  if (auto* stop = dynamic_cast<const CommandStop*>(&command)) return {stop->SubCommand()};
  if (auto* aggregate = dynamic_cast<const CommandAggregate*>(&command))
    return aggregate->Commands();
  return {};
}

bool Reaches(const Registry& registry, const Command& candidate, const std::string& name,
             std::set<std::string>& visited) {
  for (const std::string& run : NamesRun(candidate)) {
    if (run == name) return true;
    if (!visited.insert(run).second) continue;
    auto it = registry.find(run);
    if (it != registry.end() && it->second && Reaches(registry, *it->second, name, visited)) return true;
  }
  return false;
}

}  // namespace

bool Reaches(const Registry& registry, const Command& candidate, const std::string& name) {
  std::set<std::string> visited;
  return Reaches(registry, candidate, name, visited);
}

}  // namespace commandloops

}  // namespace nbui::commands
