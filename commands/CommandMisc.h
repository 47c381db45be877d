#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commands/Command.h"

// Runs a function.
class CommandMisc : public Command {
 public:
  CommandMisc() = default;
  CommandMisc(std::string name, std::function<void()> action) : action_(std::move(action)) { SetName(std::move(name)); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "MISC"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandMisc>(visitor); }

 private:
  std::function<void()> action_;
};
