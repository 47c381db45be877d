#pragma once
// A command that runs several configured commands in order, optionally imposing its own side,
// price, time in force and sizes on them and switching their confirmation off.
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandTrading.h"

namespace nbcommands {

class ExecutedAggregate : public ExecutedCommand {
 public:
  // No error of its own; the members' message and log lines in order.
  std::vector<std::string> GetMessages() const override;
  std::vector<std::string> GetLogLines() const override;
  std::vector<ExecutedPtr> results;
};

class CommandAggregate : public CommandTradingSimple {
 public:
  explicit CommandAggregate(std::string_view name = {}) : CommandTradingSimple(name) {}
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::shared_ptr<Command> CloneAsCommand() const override;
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandAggregate>(visitor); }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  std::string GetType() const override { return "Aggregate"; }
  void Init() override;
  void FillOrderEntry(OrderEntryTarget& target, CommandEnvironment& env) const override;
  // The simple command's filling, then the side and the aggregate's name as the caption.
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override;
  // The members' order descriptions, each in its own environment with the run's context.
  DescListPtr CollectOrderDescriptions(CommandEnvironment& env) override;
  std::string CalcLabel(CommandEnvironment& env) override { return BidOfferText(GetBidOffer(env)); }
  bool ShowsPriceInPopup() const override { return OverridePrice(); }
  bool ShowsSizeInPopup() const override { return OverrideSize(); }
  // Its members make the orders; its own pending-order list is always empty.
  bool RequiresOrders() const override { return false; }

  // 1 bid, -1 offer, 0 mixed or none; computed once per environment.
  int32_t GetBidOffer(CommandEnvironment& env) const;
  static const char* BidOfferText(int32_t bidOffer);

  std::vector<std::string>& Commands() { return commands_.value; }
  const std::vector<std::string>& Commands() const { return commands_.value; }
  bool OverrideBid() const { return overrideBid_.value; }
  bool OverridePrice() const { return overridePrice_.value; }
  bool OverrideTif() const { return overrideTif_.value; }
  bool OverrideSize() const { return overrideSize_.value; }
  bool OverrideConfirm() const { return overrideConfirm_.value; }
  void SetOverrides(bool bid, bool price, bool tif, bool size, bool confirm);

  // The members of this run ("AGGCOMMANDS"), prepared once per environment.
  const std::vector<std::shared_ptr<Command>>& GetMembers(CommandEnvironment& env) const;
  const std::vector<std::shared_ptr<Command>>& ResolvedCommands(CommandEnvironment& env) const {
    return GetMembers(env);
  }
  // A clone of the configured command of that name (a named command for a name nobody
  // holds) with the aggregate's overrides imposed.
  std::shared_ptr<Command> GetMemberCommand(const std::string& name) const;

  nbconfig::ValueAtomicList<std::string> commands_{{}};
  nbconfig::ValueBool overrideBid_{false};
  nbconfig::ValueBool overridePrice_{false};
  nbconfig::ValueBool overrideTif_{false};
  nbconfig::ValueBool overrideSize_{false};
  nbconfig::ValueBool overrideConfirm_{true};
};

}  // namespace nbcommands
