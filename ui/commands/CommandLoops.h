#pragma once
// Whether a stop or aggregate command, run through its sub-commands and members among the
// trader's commands, would reach a given name. Each command is followed once, so a circle
// that does not pass the name ends too.
#include <map>
#include <memory>
#include <string>

namespace nbcommands {
class Command;
}  // namespace nbcommands

namespace nbui::commands {

namespace commandloops {

using Registry = std::map<std::string, std::shared_ptr<nbcommands::Command>>;

// True when `candidate` (a stop, an aggregate or anything else) runs `name`, directly or
// through the stops and aggregates of the registry it names.
bool Reaches(const Registry& registry, const nbcommands::Command& candidate, const std::string& name);

}  // namespace commandloops

}  // namespace nbui::commands
