#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commands/Command.h"

namespace nbcommands {

// The mappable command of a list-order-entry definition; the list-order-entry window runs it.
class CommandLOEMappable : public Command {
 public:
  CommandLOEMappable() = default;
  explicit CommandLOEMappable(std::string name) { SetName(std::move(name)); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "LOE"; }
  // Runs the named list command (the part of the name after the first ':') on the selected
  // lines of the environment's window; unset, running does nothing.
  static std::function<void(const std::string& name, CommandEnvironment& env)>& Runner();
};

}  // namespace nbcommands
