#pragma once
#include <memory>
#include <string>

#include "commands/Command.h"

namespace nbcommands {

// The one placeholder command "Null": bound to a key, it leaves the key to the window.
class CommandNull : public Command {
 public:
  CommandNull() : Command("Null") {}
  static const std::shared_ptr<CommandNull>& Instance();
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override { return std::make_shared<ExecutedNull>(); }
  std::string GetType() const override { return "Null"; }
  bool IsNull() const override { return true; }
};

}  // namespace nbcommands
