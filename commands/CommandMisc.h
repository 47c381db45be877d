#pragma once
// Runs a function object its maker hands it (a built-in entry whose whole work is one call).
// It has no text form: a function command exists only as made in code.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/Command.h"

namespace nbcommands {

// Every run of a function command: nothing shown, nothing logged.
class ExecutedMisc : public ExecutedCommand {};

class CommandMisc : public Command {
 public:
  CommandMisc() = default;
  CommandMisc(std::string_view name, std::function<void()> function) : Command(name), function_(std::move(function)) {}
  // A function that reads the run's environment (its manager, configuration, account).
  CommandMisc(std::string_view name, std::function<void(CommandEnvironment&)> function)
      : Command(name), run_(std::move(function)) {}
  CommandMisc(const CommandMisc& other) : Command(other), function_(other.function_), run_(other.run_) {}

  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "MISC"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandMisc>(visitor); }

 private:
  std::function<void()> function_;
  std::function<void(CommandEnvironment&)> run_;
};

}  // namespace nbcommands
