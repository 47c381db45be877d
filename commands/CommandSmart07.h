#pragma once
// The super smart order command: stored as "SuperSmartOrder1" and "SuperSmartOrder2" and run
// as "SuperSmart1" and "SuperSmart2". Its pending order holds a super smart supervisor that
// starts at the "TARG" reference (or at the price fixed in the popup), reaches "THDIST" past
// the best takeable quote and never more than "ML" past its start, prefers
// "PreferredMarkets", adds "OSPRAY" shares to each order sent with the time in force
// "INDTIF", and posts the rest on "PR".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandTrading.h"

namespace nbcommands {

class CommandSmart07 : public CommandTradingSimple {
 public:
  explicit CommandSmart07(std::string_view name = {}) : CommandTradingSimple(name) {}
  // A copy whose marketable limit lies within -1000 to 1000 (else 0).
  std::shared_ptr<Command> Clone() const override;
  std::string GetType() const override { return "Super Smart"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandSmart07>(visitor); }
  void Init() override;

  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target) override;
  bool AdjustSecondaryPrice(CommandEnvironment& env, double step) override;
  bool UpdateDefaults(CommandEnvironment& env) override;
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override;

  const std::vector<std::string>& PreferredMarkets() const { return preferred_.value; }
  bool SetPreferredMarkets(std::vector<std::string> v) { return preferred_.Set(std::move(v), true); }
  double MarketableLimit() const { return marketableLimit_.value; }
  bool SetMarketableLimit(double v) { return marketableLimit_.Set(v, true); }
  int32_t TargetKind() const { return target_.value; }
  bool SetTargetKind(int32_t v) { return target_.Set(v, true); }
  int32_t Overspray() const { return overspray_.value; }
  bool SetOverspray(int32_t v) { return overspray_.Set(v, true); }
  const std::string& PostRoute() const { return postRoute_.value; }
  bool SetPostRoute(std::string v) { return postRoute_.Set(std::move(v), true); }
  int32_t IndividualTif() const { return individualTif_.value; }
  bool SetIndividualTif(int32_t v) { return individualTif_.Set(v, true); }
  double ThroughDistance() const { return throughDistance_.value; }
  bool SetThroughDistance(double v) { return throughDistance_.Set(v, true); }

 private:
  nbconfig::ValueAtomicList<std::string> preferred_{std::vector<std::string>{"NSDQ"}};
  nbconfig::ValueDouble marketableLimit_{0.0};
  nbconfig::ValueDouble throughDistance_{0.0};
  nbconfig::ValueLong target_{2};
  nbconfig::ValueLong overspray_{0};
  nbconfig::ValueString postRoute_{""};
  nbconfig::ValueLong individualTif_{0};
};

}  // namespace nbcommands
