#pragma once
// The stop command: runs its sub-command (by name) once a print reaches the stop level, a
// fixed price ("STOPTYPE" "R", the price in "THROUGH") or a trailing level ("T", the trail
// in "TRLAMT"); "FLTRAMT" holds back one jump of that size.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/CommandTrading.h"

class CommandStop : public CommandTradingSimple {
 public:
  CommandStop();
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  std::string GetType() const override { return "Stop"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandStop>(visitor); }
  void Init() override;

  const std::string& SubCommand() const { return subCommand_.value; }
  bool SetSubCommand(std::string name) { return subCommand_.Set(std::move(name), true); }
  double TrailAmount() const { return trail_.value; }
  bool SetTrailAmount(double v) { return trail_.Set(v, true); }
  double FilterAmount() const { return filter_.value; }
  bool SetFilterAmount(double v) { return filter_.Set(v, true); }
  const std::string& StopType() const { return stopType_.value; }
  bool SetStopType(std::string v) { return stopType_.Set(std::move(v), true); }
  double Through() const { return through_.value; }
  bool SetThrough(double v) { return through_.Set(v, true); }
  // A fixed stop ("R") with its price given; otherwise the stop trails.
  bool IsFixed() const { return stopType_.value == "R"; }
  // The command the sub-command name stands for in the current commands section.
  std::shared_ptr<Command> ResolveSubCommand() const;

 private:
  ValueString subCommand_{""};
  ValueDouble trail_{0.0};
  ValueDouble filter_{9.99};
  ValueString stopType_{"R"};
  ValueDouble through_{0.0};
};
