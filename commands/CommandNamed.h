#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "commands/Command.h"

// Resolves its name through the current commands section each time it runs.
class CommandNamed : public Command {
 public:
  CommandNamed() = default;
  explicit CommandNamed(std::string name) { SetName(std::move(name)); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  std::string GetType() const override { return "Named"; }
  // The visit of the command the name stands for, else of this one.
  void Accept(CommandVisitor& visitor) override;
  // The command the name stands for now, or null while nothing but a named command knows it.
  std::shared_ptr<Command> Resolve() const;
};
