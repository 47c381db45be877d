// Pieces the window tests need from headers that cannot share a unit with the logic object's.
#include <memory>
#include <vector>

#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "commands/CommandOptions.h"

using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::OptionInfo;
using nborders::SymData;

std::shared_ptr<Order> MakeModifiedTestOrder() { return std::make_shared<Order>(OrderArgs{}); }

// A working complex order of one contract per leg: each leg's option with its side, the order
// bought at the net price (sold when the price is negative).
std::shared_ptr<Order> MakeTestSpreadOrder(const std::vector<std::shared_ptr<const OptionInfo>>& options,
                                           const std::vector<char>& sides, double net) {
  OrderArgs a;
  a.symbol = options.empty() ? std::string() : options.front()->underlierSymbol;
  a.shares = 1;
  a.side = net < 0 ? 'S' : 'B';
  a.price = net < 0 ? -net : net;
  a.orderType = "L";
  for (size_t i = 0; i < options.size(); ++i) {
    auto d = std::make_shared<SymData>(options[i]->symbol);
    d->option = options[i];
    a.legs.push_back(OrderLeg(sides[i], 1, 0, 0, 0, d, 0));
  }
  return Order::InitNew(a);
}

void ResetComplexOrderLauncherMaker() { nbcommands::ComplexOrderLauncher::Create() = nullptr; }
