#pragma once
// The commands that act on the order entry window of their group instead of building orders:
// CommandOEW carries a partial ticket and the flags that say which fields the window takes
// (and whether it sends at once); CommandOEWKey is one of the fourteen price, size and
// join-level keys. Both post themselves to the group (message 18003) and never confirm.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "commands/CommandTrading.h"

namespace nbcommands {

// The result of both classes: a plain success.
class ExecutedCommandOEW : public ExecutedCommand {};

class CommandOEW : public CommandTradingSimple {
 public:
  explicit CommandOEW(std::string_view name = {});
  CommandOEW(const CommandOEW& other);
  // A copy not yet sent, with the confirmation flag off.
  std::shared_ptr<Command> Clone() const override;
  std::string GetType() const override { return "OEW"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandOEW>(visitor); }
  void Init() override;
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  bool RequiresTarget() const override { return false; }
  bool IsOEWCommand() const override { return true; }
  bool PreparePopup(OEPopup*, CommandEnvironment&, bool) override { return false; }
  int32_t CalcTIF(CommandEnvironment& env, const std::string& symbol) override;

  std::string GetMMId(CommandEnvironment& env, const std::string& symbol);
  std::string GetDesc(CommandEnvironment& env, const std::string& symbol);

  char Visibility() const { return visibility_.value; }
  char AddOnly() const { return addOnly_.value; }
  char NoRoute() const { return noRoute_.value; }
  const std::string& Route() const { return route_.value; }
  const std::string& Contra() const { return contra_.value; }
  const std::string& OrderTypes() const { return orderTypes_.value; }
  const std::string& SuperSmartName() const { return superSmartName_.value; }
  bool Send() const { return send_.value; }
  bool TakesSide() const { return takeSide_.value; }
  bool TakesMarket() const { return takeMarket_.value; }
  bool TakesContra() const { return takeContra_.value; }
  bool TakesInstructions() const { return takeInstructions_.value; }
  bool TakesDisplay() const { return takeDisplay_.value; }
  bool TakesPrice() const { return takePrice_.value; }
  bool TakesSize() const { return takeSize_.value; }
  bool TakesTif() const { return takeTif_.value; }
  // The editing form's setters: each stores and notifies only a change.
  bool SetVisibility(char v) { return visibility_.Set(v, true); }
  bool SetAddOnly(char v) { return addOnly_.Set(v, true); }
  bool SetNoRoute(char v) { return noRoute_.Set(v, true); }
  bool SetMM(std::string v) { return route_.Set(std::move(v), true); }
  bool SetContra(std::string v) { return contra_.Set(std::move(v), true); }
  bool SetOrderTypes(std::string v) { return orderTypes_.Set(std::move(v), true); }
  bool SetSuperSmartName(std::string v) { return superSmartName_.Set(std::move(v), true); }
  bool SetSend(bool v) { return send_.Set(v, true); }
  bool SetTakesSide(bool v) { return takeSide_.Set(v, true); }
  bool SetTakesMarket(bool v) { return takeMarket_.Set(v, true); }
  bool SetTakesContra(bool v) { return takeContra_.Set(v, true); }
  bool SetTakesInstructions(bool v) { return takeInstructions_.Set(v, true); }
  bool SetTakesDisplay(bool v) { return takeDisplay_.Set(v, true); }
  bool SetTakesPrice(bool v) { return takePrice_.Set(v, true); }
  bool SetTakesSize(bool v) { return takeSize_.Set(v, true); }
  bool SetTakesTif(bool v) { return takeTif_.Set(v, true); }

  // Set by the window once it sent the order of this command object.
  bool sent = false;

 private:
  nbconfig::ValueChar visibility_{'y'};
  nbconfig::ValueChar addOnly_{0};
  nbconfig::ValueChar noRoute_{0};
  nbconfig::ValueString route_{""};
  nbconfig::ValueString contra_{""};
  nbconfig::ValueString orderTypes_{""};
  nbconfig::ValueString superSmartName_{""};
  nbconfig::ValueBool send_{false};
  nbconfig::ValueBool takeSide_{false};
  nbconfig::ValueBool takeMarket_{false};
  nbconfig::ValueBool takeContra_{false};
  nbconfig::ValueBool takeInstructions_{false};
  nbconfig::ValueBool takeDisplay_{false};
  nbconfig::ValueBool takePrice_{false};
  nbconfig::ValueBool takeSize_{false};
  nbconfig::ValueBool takeTif_{false};
};

class CommandOEWKey : public CommandTradingSimple {
 public:
  enum Mode : int32_t {
    kDecPrice, kShiftDecPrice, kCtrlDecPrice, kIncPrice, kShiftIncPrice, kCtrlIncPrice,
    kDecSize, kShiftDecSize, kCtrlDecSize, kIncSize, kShiftIncSize, kCtrlIncSize,
    kJoinLevelUp, kJoinLevelDown,
  };
  explicit CommandOEWKey(int32_t mode);
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  // The mode's name; another mode number is named "DecOEWPrice".
  static std::string TypeName(int32_t mode);
  std::string GetType() const override { return TypeName(mode_); }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandOEWKey>(visitor); }
  // The confirmable keys only.
  void Init() override;
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  bool RequiresTarget() const override { return false; }
  bool IsRepeatable() const override { return true; }
  int32_t GetMode() const { return mode_; }

 private:
  int32_t mode_ = 0;
};

}  // namespace nbcommands
