#pragma once
// The super smart order command: stored as "SuperSmartOrder1" and "SuperSmartOrder2" and run as
// "SuperSmart1" and "SuperSmart2".
#include <cstdint>
#include <memory>
#include <string>

#include "commands/CommandTrading.h"

class CommandSmart07 : public CommandTradingSimple {
 public:
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "Super Smart"; }
};
