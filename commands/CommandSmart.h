#pragma once
// The smart order command: stored as "SmartOrder1_New2" to "SmartOrder3_New2" and run as
// "Smart1" to "Smart3".
#include <cstdint>
#include <memory>
#include <string>

#include "commands/CommandTrading.h"

class CommandSmart : public CommandTradingSimple {
 public:
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "Smart"; }
};
