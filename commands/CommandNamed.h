#pragma once
// Stands for another command by name: each use looks "Delegate" up in the current commands
// section and forwards to what it finds, so a binding made before its command exists starts
// working once a command of that name is registered.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "commands/Command.h"
#include "config/ValueAtomic.h"

namespace nbcommands {

// The run of a named command that has no target: nothing shown, nothing logged.
class ExecutedUnknown : public ExecutedCommand {};

class CommandNamed : public Command {
 public:
  // Links followed through named commands that stand for further named commands.
  static constexpr int kMaxLinks = 16;

  CommandNamed() = default;
  // Delegates to its own name until "Delegate" is set.
  explicit CommandNamed(std::string_view name) : Command(name), delegate_(std::string(name)) {}
  CommandNamed(const CommandNamed& other) : Command(other), target_(other.target_), delegate_(other.delegate_) {}

  void Init() override;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  // The target's clone, else this command's own.
  std::shared_ptr<Command> CloneAsCommand() const override;
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  std::string GetType() const override { return "Named"; }
  // The visit of the target, else of this command.
  void Accept(CommandVisitor& visitor) override;

  const std::string& Delegate() const { return delegate_.value; }
  bool SetDelegate(std::string name) { return delegate_.Set(std::move(name), true); }
  // Looks the delegate up now: the command it stands for, or null while only a named
  // command knows the name, or when the names lead round in a circle (logged once to the
  // output; none: not logged).
  std::shared_ptr<Command> Resolve(CommandOutput* output) const;
  // The target of the last lookup.
  const std::shared_ptr<Command>& Target() const { return target_; }

 private:
  mutable std::shared_ptr<Command> target_;
  nbconfig::ValueString delegate_{std::string()};
};

}  // namespace nbcommands
