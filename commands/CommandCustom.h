#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "commands/CommandTrading.h"

// A custom order command: confirmation "C", price base "PB", "MMPRIM", route "MM", "VISIB",
// "TIF", sizes "OCS" and "CCS" and the bracketed order-type codes "OTYPE".
class CommandCustom : public CommandTradingSimple {
 public:
  CommandCustom() = default;
  explicit CommandCustom(std::string name) { SetName(std::move(name)); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "Custom"; }
  void Init() override;

  bool PrimaryMarket() const { return primary_.value; }
  void SetPrimaryMarket(bool v) { primary_.Set(v, true); }
  const std::string& Route() const { return route_.value; }
  void SetRoute(std::string v) { route_.Set(std::move(v), true); }
  const std::string& Visibility() const { return visibility_.value; }
  void SetVisibility(std::string v) { visibility_.Set(std::move(v), true); }
  const std::string& OrderTypes() const { return orderTypes_.value; }
  void SetOrderTypes(std::string v) { orderTypes_.Set(std::move(v), true); }
  // Appends "[code]" to "OTYPE" unless it already holds it.
  void AddOrderType(const std::string& code);
  void SetSide(bool buy) { SetBid(buy); }

 private:
  ValueBool primary_{true};
  ValueString route_{""};
  ValueString visibility_{""};
  ValueString orderTypes_{""};
};
