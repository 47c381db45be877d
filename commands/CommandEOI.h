#pragma once
// The order command that sweeps the allowed ECN quotes of the book up to its size at its price
// and sends what is left to "SOES"; for listed symbols it can send the whole order to "SOES"
// first. Made only by the legacy conversion (type "Eoi").
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "commands/CommandTrading.h"

namespace nbcommands {

class CommandEOI : public CommandTradingSimple {
 public:
  explicit CommandEOI(std::string_view name = {}) : CommandTradingSimple(name) {}
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Eoi"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandEOI>(visitor); }
  void Init() override;

  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target) override;
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override;
  // The secondary price with "SOESSec", else the price.
  virtual double CalcSOESPrice(CommandEnvironment& env, const std::string& symbol);
  // The run's "PRICE-SOES" entry of the symbol, else CalcSOESPrice, stored there.
  double GetSOESPrice(CommandEnvironment& env, const std::string& symbol);

  const std::set<std::string>& Ecns() const { return ecns_.value; }
  bool SetEcns(std::set<std::string> v) { return ecns_.Set(std::move(v), true); }
  const std::set<std::string>& NyseMps() const { return nyseMps_.value; }
  bool Soes() const { return soes_.value; }
  bool SetSoes(bool v) { return soes_.Set(v, true); }
  bool SoesSecondary() const { return soesSecondary_.value; }
  bool SetSoesSecondary(bool v) { return soesSecondary_.Set(v, true); }
  bool SoesFirst() const { return soesFirst_.value; }

 private:
  nbconfig::ValueAtomicSet<std::string> ecns_{std::set<std::string>{}};
  nbconfig::ValueAtomicSet<std::string> nyseMps_{std::set<std::string>{}};
  nbconfig::ValueBool soes_{true};
  nbconfig::ValueBool soesSecondary_{false};
  nbconfig::ValueBool soesFirst_{false};
};

}  // namespace nbcommands
