/*
 * Finds the option window a command is meant for, then either opens an order there or cancels
 * working orders in its symbol. For an opening, the window keeps a fresh command and gets a posted
 * message; BuildOrder turns a definition and quotes into a spec, and LaunchOrder passes a spec on
 * to a launcher. Cancels go through one shared command object whose fields are refilled as it
 * runs. A pending target window, held process-wide, takes precedence over the usual window search
 * and is used up by it.
 */
#include "commands/CommandOptions.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "commands/CommandSizeEval.h"
#include "Business/accounts/ConfirmationDetails.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeInForce.h"

using nbui::frame::Group;

using nbaccounts::Account;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderConfirmerDetail;
using nbaccounts::OrderConfirmerDetails;
using nbaccounts::Position;
using nbaccounts::PublishAccountText;
using nborders::Execution;
using nborders::Order;
using nborders::SymData;
using nborders::option_command;
namespace UnitRequirements = nbaccounts::UnitRequirements;
using nbconfig::BPCalcParameters;
using nbconfig::QVConfig;
using nbrt::kPriceTolerance;
using nbrt::kTifGoodTillCanceled;
using nbbusiness::AppDebugLog;
using nbbusiness::Application;

namespace nbcommands {

namespace {

constexpr int32_t kOptionMessageCategory = 2;
constexpr uint32_t kOptionMessageColour = 0x01000000;

// B, C and F count as buys; any other letter, a zero included, counts as a sell.
bool IsBuyLetter(char side) { return side == 'B' || side == 'C' || side == 'F'; }

// A contract count from a computed double: 0 for NaN or below, the largest count above it.
int32_t SaturatedContracts(double n) {
  // The second clamp matters between the two types' limits: 3,000,000,000 fits uint32_t but not
  // int32_t, and comes back as 2,147,483,647.
  const uint32_t shares = SaturatedShares(n);
  return shares > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(shares);
}

std::string Number(double v) {
  char buf[64];
  // Six significant digits, for message text: 1234567 prints as 1.23457e+06. The order itself uses
  // the unrounded values.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

void Report(CommandOutput* output, const std::string& text) {
  AppDebugLog("OptionL2Command", text);
  // A null output still leaves the text in the debug log.
  if (output) output->Post(text, kOptionMessageCategory, kOptionMessageColour);
}

}  // namespace

namespace {

struct OptionHostSlots {
  // Not owned. The pointer has to be withdrawn through ForgetPendingTarget before its window is
  // destroyed.
  OptionCommandWindow* pending = nullptr;
};

OptionHostSlots& OptionHostState() {
  static OptionHostSlots state;
  return state;
}

}  // namespace

void CommandOptions::SetPendingTarget(OptionCommandWindow* window) { OptionHostState().pending = window; }

OptionCommandWindow* CommandOptions::PendingTarget() { return OptionHostState().pending; }

void CommandOptions::ForgetPendingTarget(OptionCommandWindow* window) {
  // The comparison keeps one window from dropping a target that another has set since.
  if (OptionHostState().pending == window) OptionHostState().pending = nullptr;
}

ComplexOrderLauncher::Maker& ComplexOrderLauncher::Create() {
  // Empty until someone assigns a maker; OL2CommandCheck::Launch returns null in that state.
  static Maker maker;
  return maker;
}

CommandOptions::CommandOptions(std::string_view name, Function function)
    : Command(name), function_(std::move(function)) {}

// Members are listed by hand, so a new field must be added here or copies will start with its
// default. The copied lists share their order objects with the original.
CommandOptions::CommandOptions(const CommandOptions& other)
    : Command(other),
      orders_(other.orders_),
      symbol_(other.symbol_),
      toCancel_(other.toCancel_),
      cancelCount_(other.cancelCount_),
      confirmations_(other.confirmations_),
      window_(other.window_),
      orderCount_(other.orderCount_),
      function_(other.function_) {}

ExecutedPtr CommandOptions::DoExecute(CommandEnvironment& env) {
  auto executed = std::make_shared<ExecutedOptions>();
  // The function receives the manager, not the environment. If either is missing, the run does
  // nothing and still returns a result.
  if (function_ && env.Manager()) function_(*env.Manager());
  return executed;
}

OL2CommandDef CommandOptions::GetDefinition() const {
  if (QVConfigCommands* section = QVConfigCommands::current) {
    const auto& map = section->UserOptCommandStrings.value;
    if (auto it = map.find(Name()); it != map.end()) return it->second;
  }
  // The empty definition has no name, which is what BuildOrder checks to refuse an unknown
  // command.
  return OL2CommandDef{};
}

// Tries the pending target, the host's remembered window, a window of the focus group and a window
// of group 0, in that order. Old results are cleared first, so a failed search leaves a null
// window and an empty symbol, which the callers test.
void CommandOptions::GetFocusedOptionSymbol(CommandManager& manager) {
  window_ = nullptr;
  symbol_.clear();
  CommandGroupHost& groups = manager.Groups();
  std::shared_ptr<Group> focus = groups.FocusGroup();
  std::shared_ptr<Group> groupZero = groups.GroupNumbered(0);
  if (!focus) focus = groupZero;
  OptionWindowHost& host = manager.OptionWindows();
  std::vector<OptionCommandWindow*> windows = host.OptionWindows();
  window_ = PendingTarget();
  // Cleared as soon as it is read, so that it steers one lookup and the next command goes by the
  // usual search again.
  SetPendingTarget(nullptr);
  if (!window_) window_ = host.RememberedWindow(manager.UserConfig().Get());
  if (!window_)
    for (OptionCommandWindow* w : windows)
      if (w && focus && w->GetGroup() == focus) {
        window_ = w;
        break;
      }
  if (!window_)
    for (OptionCommandWindow* w : windows)
      if (w && groupZero && w->GetGroup() == groupZero) {
        window_ = w;
        break;
      }
  if (window_) symbol_ = window_->GetOptionSymbol();
}

// Needs symbol_ from GetFocusedOptionSymbol. Orders with no active shares are left out, and a null
// account gives an empty list.
void CommandOptions::CollectOrders(Account* account) {
  orders_.clear();
  if (account)
    for (const auto& [key, order] : account->ordersByKey)
      if (order && order->activeShares != 0 && order->symbol == symbol_) orders_.push_back(order);
  orderCount_ = orders_.size();
}

std::shared_ptr<OrderConfirmerDetails> CommandOptions::BuildCancelConfirmation(const Order& order) {
  auto details = OrderConfirmerDetails::Make("Confirm Cancel");
  details->rows.push_back(OrderConfirmerDetail::Make("Order ID", std::to_string(order.orderId)));
  const char* side = order.side == 'B' ? "Buy" : order.side == 'C' ? "Buy To Close" : order.side == 'S' ? "Sell"
                     : order.side == 'T'                           ? "Sell Short"
                                                                   : "";
  details->rows.push_back(OrderConfirmerDetail::Make("Side", side));
  details->rows.push_back(OrderConfirmerDetail::Make("Quantity", std::to_string(order.shares)));
  details->rows.push_back(OrderConfirmerDetail::MakeSymbol(order.symbol));
  return details;
}

void CommandOptions::LaunchOptionCommand(CommandManager& manager, const std::string& name) {
  auto command = MakeCommand<CommandOptions>(name);
  command->GetFocusedOptionSymbol(manager);
  if (command->symbol_.empty() || !command->window_) {
    PublishAccountText(manager.SelectedOrDefaultAccount(), kNoSymbolText);
    return;
  }
  // The window must hold the command before the message is posted, because the local pointer ends
  // with this function.
  command->window_->KeepOptionCommand(command);
  command->window_->PostCommand(kLaunchCommand);
}

CommandOptions& CommandOptions::SharedCancelCommand() {
  // Lives until the program ends, so orders from one cancel stay referenced until a later one
  // replaces them.
  static const std::shared_ptr<CommandOptions> shared = MakeCommand<CommandOptions>();
  return *shared;
}

// The kind selects: 0 buys, 1 sells, 2 the newest order, 3 the oldest, 4 the highest-priced buy, 5
// the lowest-priced sell, 6 all, 7 all except good-till-canceled. Another number selects nothing.
void CommandOptions::RunOptionCancel(CommandManager& manager, int32_t kind, Account* account) {
  CommandOptions& c = SharedCancelCommand();
  c.GetFocusedOptionSymbol(manager);
  if (c.symbol_.empty()) {
    PublishAccountText(manager.SelectedOrDefaultAccount(), kNoSymbolText);
    return;
  }
  // May still be null when there is no session, hence the account test before cancelling.
  if (!account) account = manager.SelectedOrDefaultAccount();
  c.CollectOrders(account);
  c.toCancel_.clear();
  std::shared_ptr<Order> chosen;
  for (const auto& order : c.orders_) {
    const bool buy = IsBuyLetter(order->side);
    switch (kind) {
      case 0:
        if (buy) c.toCancel_.push_back(order);
        break;
      case 1:
        if (!buy) c.toCancel_.push_back(order);
        break;
      case 2:
        // The strict comparison lets the first order met win a tie in enter time.
        if (!chosen || order->enterTime > chosen->enterTime) chosen = order;
        break;
      case 3:
        if (!chosen || order->enterTime < chosen->enterTime) chosen = order;
        break;
      case 4:
        // Buys at 1.10 and 1.25 leave 1.25 chosen. A buy priced at zero or below is passed over.
        if (buy && order->price > 0 && (!chosen || order->price > chosen->price)) chosen = order;
        break;
      case 5:
        // Sells at 1.40 and 1.30 leave 1.30 chosen. A sell at 999999.99 or above is passed over.
        if (!buy && order->price < 999999.99 && (!chosen || order->price < chosen->price)) chosen = order;
        break;
      case 6: c.toCancel_.push_back(order); break;
      case 7:
        if (order->timeInForce != kTifGoodTillCanceled) c.toCancel_.push_back(order);
        break;
      default: break;
    }
  }
  // Single picks join the same list, so confirmation and cancelling below serve both sorts of
  // kind.
  if (chosen) c.toCancel_.push_back(chosen);
  c.cancelCount_ = c.toCancel_.size();
  if (c.toCancel_.empty() || !account) return;
  QVConfig* config = manager.UserConfig().Get();
  // Without a configuration the orders are cancelled unasked.
  if (config && config->Trading().OrderCancelConfirm.value) {
    c.confirmations_.clear();
    for (const auto& order : c.toCancel_) c.confirmations_.push_back(BuildCancelConfirmation(*order));
    // One dialog covers the whole list; declining it cancels none of the orders.
    if (!OrderConfirmer::Instance().ShowOrderConfirmDialog(c.confirmations_, account)) return;
  }
  const int64_t now = account->impl ? account->impl->Now() : 0;
  // Walks the command's own list rather than the account's map, so a cancel that alters the map
  // does not disturb the loop. The orders share one time stamp.
  for (const auto& order : c.toCancel_) account->CancelOrder(order, option_command, now);
}

const char* CommandOptions::PriceBaseName(int32_t code) {
  // Indexed by the price base codes 0 to 8 that BuildOrder switches on; keep the two in step.
  static const char* const kNames[] = {"bid",  "ask",           "mid",
                                       "last", "prev_close",    "position_price",
                                       "position_cost_basis", "position_price_percent",
                                       "position_cost_basis_percent"};
  return code >= 0 && code <= 8 ? kNames[code] : "ask";
}

// Works out the price first and the quantity second, because sizing by buying power or by dollars
// depends on the price. A refused input returns the spec as it was passed in. The text collected
// along the way goes to the debug log.
OptionOrderSpec CommandOptions::BuildOrder(const OL2CommandDef& d, OptionOrderSpec s, Account* account, double bid,
                                           double ask, double last, double previousClose,
                                           const std::shared_ptr<const SymData>& security, CommandOutput* refusals) {
  if (d.name.empty()) {
    Report(refusals, "Invalid Option Command");
    return s;
  }
  // Written as a negated range so that a NaN ask is refused too. The ask must be valid even when
  // the price is based on something else.
  if (!(ask > 0 && ask < 999999999) || !security) {
    Report(refusals, "Invalid inside sending " + d.name);
    return s;
  }
  // Tells that the inputs passed, not that there is a size: quantity can still end as 0.
  s.valid = true;
  const bool buy = IsBuyLetter(d.side);
  s.buy = buy;
  s.market = d.orderType == "Market";
  s.stop = d.orderType == "Stop";
  // An order type other than exactly "Market" or "Stop" is treated as a limit, kind 0.
  s.kind = s.market ? 1 : s.stop ? 2 : 0;
  s.timeInForce = d.timeInForce;
  s.stopPrice = 0;
  s.route = d.route;
  std::string text = "\"" + d.name + "\"" + (buy ? ", buy " : ", sell ") + security->symbol +
                     (s.market ? ", market" : s.stop ? ", stop" : ", limit") + ", tif(" +
                     std::to_string(d.timeInForce) + ")";

  std::shared_ptr<Position> position = account ? account->FindPosition(security->symbol) : nullptr;
  auto positionReference = [&](bool costBasis) {
    const double v = position ? (costBasis ? position->GetCostBasis() : position->GetPositionPrice()) : 0.0;
    // Without a position, or with a reference near zero, a buy falls back to the bid and a sell to
    // the ask.
    if (std::fabs(v) >= kPriceTolerance) return v;
    return buy ? bid : ask;
  };
  bool recognised = true;
  double reference = 0;
  const char* label = nullptr;
  switch (d.priceBase) {
    case 0: reference = bid, label = ", bid("; break;
    case 1: reference = ask, label = ", ask("; break;
    case 2: {
      reference = RoundToCents((bid + ask) / 2);
      label = ", mid(";
      break;
    }
    case 3: reference = last, label = ", last("; break;
    case 4: reference = previousClose, label = ", prevclose("; break;
    case 5:
    // 5 and 7 share the position price, 6 and 8 the cost basis; the pairs differ in how the offset
    // is applied below.
    case 7: reference = positionReference(false), label = ", pos("; break;
    case 6:
    case 8: reference = positionReference(true), label = ", pos("; break;
    default: recognised = false; break;
  }
  if (recognised) {
    text += label + Number(reference) + ")";
    if (d.priceBase <= 6) {
      // For these bases the offset is an amount: bid 1.20 with offset 0.05 gives 1.25. The floor
      // keeps the price positive under a large negative offset.
      s.price = std::max(reference + d.offset, 0.0001);
    } else {
      // For bases 7 and 8 the offset is a fraction: 1.33 with offset 0.1 gives 1.463, so a buy
      // gets 1.46 and a sell 1.47. The 1e-9 slack keeps a product that is a hair off a whole cent
      // from moving to the next one.
      const double raw = reference * (1 + d.offset);
      // Cents, downwards for a buy and upwards for a sell.
      double cents = buy ? std::floor(raw * 100 + 1e-9) / 100 : std::ceil(raw * 100 - 1e-9) / 100;
      s.price = std::max(cents, 0.0001);
    }
  } else {
    text += std::string(", unrecognized_price_base(") + PriceBaseName(d.priceBase) + ")";
  }
  text += ", offset(" + Number(d.offset) + "), price(" + Number(s.price) + ")";

  const int32_t p = position ? position->shares : 0;
  // A buy against a short position or a sell against a long one closes; everything else opens.
  if ((buy && p < 0) || (!buy && p > 0)) {
    // Converted before taking the absolute value, since the lowest int32_t has no positive
    // counterpart.
    const double m = std::fabs(static_cast<double>(p));
    // Against 10 contracts, a fraction of 0.5 closes 5, and a count of 20 is capped at 10.
    double q = d.closingIsFraction ? std::min(std::fabs(d.closingAmount), 1.0) * m
                                   : std::min(m, std::trunc(d.closingAmount));
    // A close asks for at least one contract, even for an amount of 0.
    s.quantity = std::max(SaturatedContracts(q), 1);
  } else {
    switch (d.openingBase) {
      case 0: s.quantity = SaturatedContracts(std::trunc(d.openingAmount)); break;
      case 1:
      case 2: {
        s.quantity = 0;
        if (!account) break;
        const BPCalcParameters parameters = account->GetCalcParameters();
        UnitRequirements::ExecutionHolder holder;
        // A trial execution at the price just computed gives the requirement that the buying power
        // is divided by.
        holder.execution = Execution::FromValues(0, 1, s.price, false, security, account, 0);
        const double requirement = UnitRequirements::OptionRequirement(holder, parameters).requirement;
        // Leaves the quantity at 0 for a zero or NaN requirement, which could not serve as a
        // divisor.
        if (!(requirement > kPriceTolerance)) break;
        double bp = account->GetBuyingPower()[0];
        if (d.openingBase == 2) bp -= account->baseBP[0];
        text += (d.openingBase == 1 ? ", totalbp(" : ", availbp(") + Number(bp) + ")";
        const double leverage = parameters.leverage > 0 ? parameters.leverage : 1.0;
        // The amount is a percentage: 10 percent of 50000 is 5000, and a requirement of 250 at
        // leverage 2 makes that 10 contracts.
        s.quantity = SaturatedContracts(std::floor(d.openingAmount / 100 * bp / (requirement * leverage)));
        break;
      }
      case 3: {
        text += ", dollar(" + Number(d.openingAmount) + ")";
        const double multiplier =
            security->option ? static_cast<double>(security->option->contractMultiplier) : 1.0;
        // 1000 dollars at price 2.50 and multiplier 100 give 4 contracts. A price near zero gives
        // 0 instead of a division.
        s.quantity = std::fabs(s.price) >= kPriceTolerance
                         ? SaturatedContracts(std::floor(d.openingAmount / (multiplier * s.price)))
                         : 0;
        break;
      }
      default:
        s.quantity = 0;
        text += ", unrecognized_size_base(quantity)";
        break;
    }
  }
  text += ", qty(" + std::to_string(s.quantity) + ")";
  text += d.action == 'M' ? ", send order" : ", populate ticket";
  // With no recognised price base the spec carries no size, while the logged text keeps the figure
  // computed above.
  if (!recognised) s.quantity = 0;
  AppDebugLog("OptionL2OE", text);
  return s;
}

// Returns null for an invalid spec, a missing option, or no launcher from the maker. Otherwise
// terms and leg are set before Send, which comes last.
std::shared_ptr<ComplexOrderLauncher> OL2CommandCheck::Launch(const OL2CommandCheck& terms, int32_t kind,
                                                              const std::string& underlier,
                                                              const std::shared_ptr<const SymData>& option,
                                                              Account* account) {
  if (!terms.valid || !option) return nullptr;
  auto& create = ComplexOrderLauncher::Create();
  std::shared_ptr<ComplexOrderLauncher> launcher = create ? create(account, kind, underlier) : nullptr;
  if (!launcher) return nullptr;
  const char side = terms.buy ? 'B' : 'S';
  const bool stopLimit = terms.IsStopLimit();
  // A stop-limit passes its stop price in the main price slot and its limit price in the later
  // one; other orders pass their price first and 0 later.
  launcher->SetParentTerms(side, terms.quantity, stopLimit ? terms.stopPrice : terms.price, terms.route,
                           terms.timeInForce, terms.stop ? "X" : "", stopLimit ? terms.price : 0.0, terms.market);
  launcher->AddMarketData(option, side, 1);
  launcher->Send();
  return launcher;
}

void CommandOptions::LaunchOrder(const OptionOrderSpec& s, const std::shared_ptr<const SymData>& security,
                                 Account* account, const std::shared_ptr<const SymData>& leg) {
  if (!s.valid || !security) return;
  // The underlier comes from the security even when a separate leg is given; without a leg the
  // security itself is traded.
  OL2CommandCheck::Launch(s, 1, security->UnderlierOrSelf(), leg ? leg : security, account);
}

}  // namespace nbcommands
