#pragma once
// The order command that takes the first configured ECN quoting the opposite side at the
// inside, at that ECN's price. Made only by the legacy conversion (type "Ecn").
#include <memory>
#include <string>
#include <string_view>

#include "commands/CommandTrading.h"

namespace nbcommands {

class CommandECN : public CommandTradingSimple {
 public:
  explicit CommandECN(std::string_view name = {}) : CommandTradingSimple(name) {}
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Ecn"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandECN>(visitor); }

  // The first opposite entry's level price; -1 for an empty book.
  double CalcPrice(CommandEnvironment& env, const std::string& symbol) override;
  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target) override;
};

}  // namespace nbcommands
