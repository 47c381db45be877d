/*
 * Chooses working orders and order supervisors and turns them into pending cancels.
 * CreatePendingOrders drives it: Collect gathers candidates by mode and filters them as they are
 * taken, ApplyAction may narrow them to a single one, and the order factory makes a pending cancel
 * for each that is left. Orders and supervisors stay in two sets but are compared through common
 * forms, FilterTerms for the filters and Rank for the action. The functions at the end build
 * commands for targets already known, which skip the search by mode.
 */
#include "commands/CommandCancel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Business/accounts/Account.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "runtime/TimeInForce.h"

using nbui::frame::GroupMember;

using nbaccounts::Account;
using nbaccounts::HasBracketTag;
using nbaccounts::OrderSupervisor;
using nbaccounts::Position;
using nbaccounts::SupervisorDisplay;
using nbaccounts::SupervisorRegistry;
using nborders::Order;
using nborders::OrderLeg;
using nborders::cancel_type;
using nborders::order_window;
using nborders::tif;
namespace OrderFactory = nbaccounts::OrderFactory;
using nbconfig::QVConfig;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifSettingDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::Quote;

namespace nbcommands {

namespace {

// Sides 'B', 'C' and 'F' count as buying; every other side counts as selling for filters 2 and 3.
bool CancelBuys(char side) { return side == 'B' || side == 'C' || side == 'F'; }
bool IsOptionOrIndex(std::string_view symbol) { return !symbol.empty() && (symbol[0] == '!' || symbol[0] == '.'); }
bool IsOption(std::string_view symbol) { return !symbol.empty() && symbol[0] == '!'; }

// The running manager's security master and quote data (none outside a run: no NYSE symbol,
// no ECN).
bool IsNyse(const CommandManager* manager, std::string_view symbol) {
  return manager && manager->SecurityMaster().IsNyseSymbol(symbol);
}

bool IsEcnName(const CommandManager* manager, std::string_view name) {
  auto global = manager ? manager->QuoteData() : nullptr;
  return global && !name.empty() && global->directBookNames.count(name) != 0;
}

// Empty for a leg without symbol data; an empty symbol counts as neither option nor index in the
// tests above.
std::string LegSymbol(const OrderLeg& leg) { return leg.symData ? leg.symData->symbol : std::string(); }

// The terms every filter reads, of an order or of a supervisor (views of texts that outlive
// the filtering).
struct FilterTerms {
  std::string_view market, contra, symbol;
  int64_t tif = 0;
  bool buys = false;
  bool multiLeg = false;
};

// True means the item stays a candidate for cancelling. An unknown code keeps everything, so it
// has no effect in a list.
bool Keeps(const CommandManager* manager, int32_t code, const std::string& argument, const FilterTerms& t,
           bool isOrder) {
  switch (code) {
    case 0:
      // "NSDQ" covers more than its own market: an order on "ISLD" or "INCA", or with contra
      // "INCA", is kept too. Other arguments need an exact market match.
      if (argument == "NSDQ" && (t.market == "ISLD" || t.market == "INCA" || t.contra == "INCA")) return true;
      return t.market == argument;
    // The contra counts for orders only; a supervisor is judged here by its market alone.
    case 1: return IsEcnName(manager, t.market) || (isOrder && IsEcnName(manager, t.contra));
    case 2: return t.buys;
    case 3: return !t.buys;
    // Codes 4 and 5 split at kTifSettingDay, but good-till-canceled belongs to neither side of
    // code 4's range: it is excluded explicitly.
    case 4: return t.tif >= kTifSettingDay && t.tif != kTifGoodTillCanceled;
    case 5: return t.tif < kTifSettingDay;
    case 6: {
      // The cancel-all setting wins over the all-but-GTC one. With neither set, or without a
      // configuration, only times in force below kTifSettingDay are kept.
      QVConfig* config = manager ? manager->UserConfig().Get() : nullptr;
      if (config && config->Settings().EscTildaCancelAll.value) return true;
      if (config && config->Settings().EscTildaCancelAllButGTC.value) return t.tif != kTifGoodTillCanceled;
      return t.tif < kTifSettingDay;
    }
    case 7: return t.contra == "SDOT" || t.contra == "SDTO";
    // Without a manager no symbol is NYSE, so code 8 keeps nothing and code 9 keeps every
    // single-leg item that is not an option. Index symbols pass code 9, as only '!' is tested.
    case 8: return !t.multiLeg && IsNyse(manager, t.symbol);
    case 9: return !t.multiLeg && !IsNyse(manager, t.symbol) && !IsOption(t.symbol);
    // Refuses every item, so a list containing this code cancels nothing whatever its other
    // filters say.
    case 10: return false;
    case 11: return t.multiLeg || IsOption(t.symbol);
    case 12: return t.tif != kTifGoodTillCanceled;
    default: return true;
  }
}

// The terms view the order's own strings, so the order must stay alive and unchanged while they
// are read.
FilterTerms TermsOf(const Order& o) {
  return {o.market, o.contra, o.symbol, o.timeInForce, CancelBuys(o.side), !o.legs.empty()};
}
// A supervisor's market and contra are made on request: held here while its terms are read.
struct SupervisorTerms {
  explicit SupervisorTerms(const OrderSupervisor& s)
      : market(s.GetMarket()), contra(s.GetContra()), terms{market, contra, s.symbol, s.timeInForce, s.IsBuy(), false} {}
  // These strings must stay declared before `terms`: members are initialised in declaration order
  // and `terms` holds views into them. A copy of this struct would still view the strings of the
  // one it was copied from.
  std::string market, contra;
  FilterTerms terms;
};

// Whether every filter keeps the item (its terms are read once).
struct FilterList {
  // The lists are held by reference, so a FilterList must not outlive the command or a change to
  // its filters.
  const CommandManager* manager;
  const std::vector<int32_t>& codes;
  const std::vector<std::string>& arguments;

  bool Keep(const FilterTerms& t, bool isOrder) const {
    // Codes and arguments pair up by index and the surplus of the longer list is ignored: three
    // codes with two arguments apply two filters. An item must pass all of them.
    const size_t n = std::min(codes.size(), arguments.size());
    for (size_t i = 0; i < n; ++i)
      if (!Keeps(manager, codes[i], arguments[i], t, isOrder)) return false;
    return true;
  }
  bool Keep(const Order& o) const { return Empty() || Keep(TermsOf(o), true); }
  // The temporary terms live until the end of the full expression, long enough for Keep to read
  // their views.
  bool Keep(const OrderSupervisor& s) const { return Empty() || Keep(SupervisorTerms(s).terms, false); }
  bool Empty() const { return codes.empty() || arguments.empty(); }
};

// Entry time, sequence and price: what the actions compare.
struct Rank {
  int64_t time = 0;
  int64_t sequence = 0;
  double price = 0;
};

Rank RankOf(const Order& o) {
  // A partly or fully executed order ranks by its average execution price, others by their order
  // price. Amounts 1000 and 500 over 150 shares give 10; the absolute value keeps negative amounts
  // from giving a negative price.
  const double average =
      o.executedShares ? std::abs(o.executedAmount[0] + o.executedAmount[1]) / o.executedShares : o.price;
  return {o.enterTime, o.orderId, average};
}
Rank RankOf(const OrderSupervisor& s) { return {s.created, s.reference, s.GetPrice()}; }

// Whether a is better than b for the action.
bool Better(int32_t action, const Rank& a, const Rank& b) {
  switch (action) {
    case 1: return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
    case 2: return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
    case 3: return a.price < b.price;
    default: return a.price > b.price;
  }
}

template <class Set, class Skip>
typename Set::value_type Best(int32_t action, const Set& set, Skip skip) {
  typename Set::value_type best;
  for (const auto& item : set) {
    if (!item || skip(*item)) continue;
    // The comparison is strict, so among equals the first in set order stays. The result is null
    // when every item is null or skipped.
    if (!best || Better(action, RankOf(*item), RankOf(*best))) best = item;
  }
  return best;
}

// The candidates the filters drop are never taken in: an escape over a full book keeps only
// what it cancels.
template <class Map, class Match>
void TakeOrders(const Map& map, bool activeOnly, const Match& matches, const FilterList& filters,
                CommandCancel::OrderSet& out) {
  // Since `out` is a set, an order matched by several calls is held once.
  for (const auto& entry : map) {
    const std::shared_ptr<Order>& order = entry.second;
    if (order && (!activeOnly || order->activeShares != 0) && matches(*order) && filters.Keep(*order))
      out.insert(order);
  }
}

template <class Match>
void TakeSupervisors(bool activeOnly, const Match& matches, const FilterList& filters,
                     CommandCancel::SupervisorSet& out) {
  // The supervisors come from the registry rather than from an account's order map, so they are
  // found even when the run has no account.
  for (const auto& s : SupervisorRegistry::Working())
    if (s && (!activeOnly || s->GetActiveShares() > 0) && matches(*s) && filters.Keep(*s)) out.insert(s);
}

bool OrderOfSymbol(const Order& o, const std::string& symbol) {
  // A multi-leg order is matched by its legs alone; its own symbol is not looked at.
  if (o.legs.empty()) return o.symbol == symbol;
  for (const OrderLeg& leg : o.legs)
    if (LegSymbol(leg) == symbol) return true;
  return false;
}

}  // namespace

CancelCommandHooks& CancelCommandHooks::Instance() {
  // One object for the whole process, created on first use.
  static CancelCommandHooks hooks;
  return hooks;
}

void CommandCancel::Init() {
  CommandTrading::Init();
  RegisterParameter("MODE", &mode_);
  RegisterParameter("FILTERS", &filters_);
  RegisterParameter("FILTERARGS", &filterArgs_);
  RegisterParameter("ACTION", &action_);
}

// Both lists grow together, because filters are paired with arguments by index. A code that reads
// no argument still needs one, even an empty one, or later pairs would shift.
void CommandCancel::AddFilter(int32_t code, const std::string& argument) {
  std::vector<int32_t> codes = filters_.value;
  codes.push_back(code);
  filters_.Set(std::move(codes), true);
  std::vector<std::string> arguments = filterArgs_.value;
  arguments.push_back(argument);
  filterArgs_.Set(std::move(arguments), true);
}

bool CommandCancel::NeedsOrderConfirmation(CommandEnvironment& env) {
  QVConfig* config = env.GetConfig();
  if (!config) return false;
  if (config->Trading().OrderCancelConfirm.value) return true;
  // Mode 7 has a setting of its own that asks for confirmation even when the general one is off.
  return mode_.value == 7 && config->Trading().OrderCancelFromL2Confirm.value;
}

bool CommandCancel::FilterKeeps(const CommandManager* manager, int32_t code, const std::string& argument,
                                const Order& order) {
  return Keeps(manager, code, argument, TermsOf(order), true);
}

bool CommandCancel::FilterKeeps(const CommandManager* manager, int32_t code, const std::string& argument,
                                const OrderSupervisor& supervisor) {
  return Keeps(manager, code, argument, SupervisorTerms(supervisor).terms, false);
}

// Adds to `orders` and `supervisors` what the mode selects and the filters keep. A target quote is
// used by mode 1 alone, and mode 1 without a target selects nothing.
void CommandCancel::Collect(CommandEnvironment& env, const std::shared_ptr<Quote>& target, OrderSet& orders,
                            SupervisorSet& supervisors) const {
  const int32_t mode = mode_.value;
  const FilterList filters{env.Manager(), filters_.value, filterArgs_.value};
  if (target) {
    if (mode != 1) return;
    const std::string symbol = target->symbol;
    // Without a position for the symbol no orders are taken, but its supervisors still are.
    if (std::shared_ptr<Position> position = env.GetPosition(symbol))
      for (const auto& order : position->sentOrders)
        if (order && order->activeShares != 0 && filters.Keep(*order)) orders.insert(order);
    TakeSupervisors(true, [&](const OrderSupervisor& s) { return s.symbol == symbol; }, filters, supervisors);
    return;
  }
  if (mode == 3 || mode == 7) {
    // The explicit sets are copied, so the command keeps its targets for another run. They were
    // not filtered while being gathered, hence the separate filter pass; active shares are not
    // checked.
    orders = explicitTargets_.orders;
    supervisors = explicitTargets_.supervisors;
    ApplyFilters(env.Manager(), orders, supervisors);
    return;
  }
  // The order windows are told to act on their own selection. Nothing is collected here, so the
  // pending list of this run stays empty.
  if (mode == 6) {
    if (SupervisorDisplay* display = SupervisorRegistry::Instance().display)
      display->PostToOrderWindows(kCancelSelectionCommand);
    return;
  }
  Account* account = env.GetAccount();
  // Stands in for the order map when there is no account, so the modes below can still take
  // supervisors.
  static const std::map<int32_t, std::shared_ptr<Order>> kNoOrders;
  const auto& map = account ? account->ordersByKey : kNoOrders;
  switch (mode) {
    case 0:
      // Mode 0 requires active shares; modes 2, 4 and 5 pass false and also take orders that have
      // none left.
      TakeOrders(map, true, [](const Order&) { return true; }, filters, orders);
      TakeSupervisors(true, [](const OrderSupervisor&) { return true; }, filters, supervisors);
      break;
    case 2: {
      const std::string symbol = env.GetSymbol();
      if (symbol.empty()) break;
      TakeOrders(map, false, [&](const Order& o) {
        // An option order is matched through its underlier, so cancelling a stock's orders
        // includes those on its options. Supervisors are matched by their exact symbol.
        if (IsOption(o.symbol)) {
          auto underlier = o.GetUnderlierData();
          return underlier && underlier->symbol == symbol;
        }
        return o.symbol == symbol;
      }, filters, orders);
      TakeSupervisors(false, [&](const OrderSupervisor& s) { return s.symbol == symbol; }, filters, supervisors);
      break;
    }
    case 4:
      TakeOrders(map, false, [](const Order& o) {
        // One leg that is neither option nor index is enough: a stock leg with an option leg is
        // taken, two option legs are not.
        if (o.legs.empty()) return !IsOptionOrIndex(o.symbol);
        for (const OrderLeg& leg : o.legs)
          if (!IsOptionOrIndex(LegSymbol(leg))) return true;
        return false;
      }, filters, orders);
      TakeSupervisors(false, [](const OrderSupervisor& s) { return !IsOptionOrIndex(s.symbol); }, filters, supervisors);
      break;
    case 5: {
      const auto& hook = CancelCommandHooks::Instance().selectedRowSymbols;
      GroupMember* member = env.GetGroupMember();
      // The symbols come from a window's selected rows, so both the hook and the group member are
      // needed; lacking either, nothing is cancelled.
      if (!hook || !member) break;
      for (const std::string& symbol : hook(member)) {
        TakeOrders(map, false, [&](const Order& o) { return OrderOfSymbol(o, symbol); }, filters, orders);
        TakeSupervisors(false, [&](const OrderSupervisor& s) { return s.symbol == symbol; }, filters, supervisors);
      }
      break;
    }
    default: break;
  }
}

void CommandCancel::ApplyFilters(const CommandManager* manager, OrderSet& orders, SupervisorSet& supervisors) const {
  const FilterList filters{manager, filters_.value, filterArgs_.value};
  if (filters.Empty()) return;
  // Null entries are dropped here together with those a filter refuses.
  std::erase_if(orders, [&](const std::shared_ptr<Order>& o) { return !o || !filters.Keep(*o); });
  std::erase_if(supervisors, [&](const std::shared_ptr<OrderSupervisor>& s) { return !s || !filters.Keep(*s); });
}

// Reduces both sets to the single best item over the two. An action outside 1 to 4 leaves them
// whole, so everything collected is cancelled.
void CommandCancel::ApplyAction(OrderSet& orders, SupervisorSet& supervisors) const {
  const int32_t action = action_.value;
  if (action < 1 || action > 4) return;
  // Orders tagged "[T]" are never the one chosen.
  std::shared_ptr<Order> order = Best(action, orders, [](const Order& o) { return HasBracketTag(o.orderType, "T"); });
  std::shared_ptr<OrderSupervisor> supervisor = Best(action, supervisors, [](const OrderSupervisor&) { return false; });
  // The winners are held by their own shared pointers, so clearing the sets does not release them.
  orders.clear();
  supervisors.clear();
  if (order && supervisor) {
    // The supervisor must be strictly better to win; on a tie the order is the one cancelled.
    if (Better(action, RankOf(*supervisor), RankOf(*order)))
      order.reset();
    else
      supervisor.reset();
  }
  if (order) orders.insert(order);
  if (supervisor) supervisors.insert(supervisor);
}

CommandTrading::PendingList CommandCancel::CreatePendingOrders(CommandEnvironment& env,
                                                               const std::shared_ptr<Quote>& target) {
  OrderSet orders;
  SupervisorSet supervisors;
  Collect(env, target, orders, supervisors);  // filtered as they are taken
  // Runs after the filters, so the single choice is made among items they keep; the other way
  // round, a filter could drop the chosen item and leave nothing.
  ApplyAction(orders, supervisors);
  PendingList list;
  list.reserve(orders.size() + supervisors.size());
  // The cancel kind applies to orders in every mode, not just to explicit targets. An item for
  // which the factory returns null is left out.
  for (const auto& order : orders)
    if (auto pending = OrderFactory::MakePendingCancel(order, static_cast<cancel_type>(explicitTargets_.kind)))
      list.push_back(std::move(pending));
  for (const auto& supervisor : supervisors)
    if (auto pending = OrderFactory::MakePendingSupervisorCancel(supervisor)) list.push_back(std::move(pending));
  return list;
}

std::shared_ptr<CommandCancel> MakeForOrders(CommandCancel::OrderSet orders, CommandCancel::SupervisorSet supervisors,
                                             int32_t cancelKind) {
  auto command = MakeCommand<CommandCancel>(std::string_view{}, cancelKind);
  // Mode 3 makes Collect use the explicit sets instead of searching the account; the action stays
  // at its default.
  command->SetMode(3);
  command->SetExplicitTargets(std::move(orders), std::move(supervisors));
  return command;
}

std::shared_ptr<CommandCancel> MakeForOrder(std::shared_ptr<Order> order, int32_t cancelKind) {
  return MakeForOrders({std::move(order)}, {}, cancelKind);
}

// The kind is passed to complete the call; supervisor cancels are made without reading it.
std::shared_ptr<CommandCancel> MakeForSupervisor(std::shared_ptr<OrderSupervisor> supervisor) {
  return MakeForOrders({}, {std::move(supervisor)}, order_window);
}

}  // namespace nbcommands
