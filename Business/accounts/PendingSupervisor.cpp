/*
 * Turns a held supervisor, or the cancel of an order or supervisor, into confirmation rows, log
 * lines and finally the action itself. Each pending object keeps a shared pointer to its target.
 * Its rows are built on the first request and then kept in confirmation_, while Send runs the base
 * Send before it touches the target. A null target is tolerated throughout and yields empty
 * results. The end of the code passes an order modification's questions and outcome to its
 * registered callbacks.
 */
#include "Business/accounts/PendingSupervisor.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/OrderAllocation.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "Business/marketdata/Quote.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"

using nborders::BPAmount;
using nborders::GetMarketAlias;
using nborders::Order;
using nborders::cancel_type;

using nbrt::AppendDuration;
using nbrt::AppendFixed;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;

using nbmarketdata::Quote;

namespace nbaccounts {

// The set is created on first use and handed out by reference, so callers change the one shared
// set. A supervisor stays alive at least as long as it is in here.
std::set<std::shared_ptr<OrderSupervisor>>& SupervisorRegistry::Working() {
  static std::set<std::shared_ptr<OrderSupervisor>> working;
  return working;
}

namespace OrderFactory {
namespace {

std::string SupervisorTimeInForce(int64_t t) {
  if (t == 0) return "Immediate Or Cancel";
  // A negative value has no time limit: it stays for the day like kTifSettingDay and beyond.
  if (t > 0 && t < kTifSettingDay) {
    std::string s;
    AppendDuration(static_cast<int32_t>(t), s);
    return s;
  }
  // Tested after the range above, so this constant has to lie outside it; inside, it would be
  // written as a duration.
  if (t == kTifGoodTillClose) return "Good till Market Close";
  return "Good for Day";
}

std::string Grouped(double value) { return AccountLink::FormatGroupedPrice(value); }

}  // namespace

// ---- the pending supervisor ------------------------------------------------------------------

void PendingSupervisor::Send() {
  PendingOrder::Send();
  // The base Send has already run here, but without a supervisor nothing is launched and
  // OnSupervisorSent isn't called.
  if (!supervisor_) return;
  supervisor_->Launch();
  // Callbacks hear of the supervisor only after Launch has returned.
  ForEachCallback([&](const std::shared_ptr<PendingCallback>& c) { c->OnSupervisorSent(supervisor_); });
}

Account* PendingSupervisor::GetAccount() const { return supervisor_ ? supervisor_->account : nullptr; }

const ConfirmationList& PendingSupervisor::GetConfirmation() {
  // Rows are a snapshot: once built, later calls return them unchanged even if the quote or
  // position has moved. Without a supervisor the list stays empty.
  if (!confirmation_.empty() || !supervisor_) return confirmation_;
  const OrderSupervisor& s = *supervisor_;
  auto details = OrderConfirmerDetails::Make("Confirm Order");
  auto& rows = details->rows;
  // A leading '!' marks an option and selects the option thresholds for the warnings below.
  const bool isOption = !s.symbol.empty() && s.symbol[0] == '!';
  const bool isBuy = s.IsBuy();
  const int shares = s.GetOriginalShares();
  const double price = s.GetPrice();
  const Quote* q = s.quote.get();
  // Without a quote both sides count as 0, so the spread row is still drawn, with zeros, while the
  // volume row is left out.
  const double bid = q ? q->bid : 0, ask = q ? q->ask : 0;
  nbconfig::QVConfig* config = UserConfigOf(s.account);

  rows.push_back(OrderConfirmerDetail::Make("NCF", "labels"));
  rows.push_back(OrderConfirmerDetail::Make("Side", isBuy ? "Buy" : "Sell"));
  rows.push_back(OrderConfirmerDetail::Make("Market", GetMarketAlias(s.GetMarket())));
  rows.push_back(
      OrderConfirmerDetail::Make("Quantity", std::to_string(shares), OrderWarnings::IsLargeQuantity(config, isOption, shares)));
  std::shared_ptr<Position> position = s.account ? s.account->FindPosition(s.symbol) : nullptr;
  // This row and the volume row appear only when they warn; quantity and spread are always listed
  // and carry the warning as a flag.
  if (OrderWarnings::IsLargeProjectedPosition(config, isOption, position, isBuy, shares))
    rows.push_back(OrderConfirmerDetail::Make(
        "Projected Position", std::to_string(OrderWarnings::ProjectedPosition(position, isBuy, shares)), true));
  rows.push_back(OrderConfirmerDetail::MakeSymbol(s.symbol));
  rows.push_back(OrderConfirmerDetail::Make("Company Name", q ? q->l1Text : std::string()));
  rows.push_back(OrderConfirmerDetail::Make("Type", s.GetTypeName()));
  std::string priceText;
  AppendFixed(priceText, price, 2, 4);
  rows.push_back(OrderConfirmerDetail::Make("Price", priceText));
  rows.push_back(OrderConfirmerDetail::Make(
      "(Inside BidxAsk) Spread",
      "(" + ConfirmPrice(bid) + " x " + ConfirmPrice(ask) + ") " + ConfirmPrice(ask - bid),
      OrderWarnings::IsWideSpread(config, isOption, isBuy, price, bid, ask)));
  if (q && OrderWarnings::IsLowVolume(config, isOption, q->volume))
    rows.push_back(OrderConfirmerDetail::Make("Volume", std::to_string(q->volume), true));
  rows.push_back(OrderConfirmerDetail::Make("Time in Force", SupervisorTimeInForce(s.timeInForce)));
  // A price of 0 gives an empty amount, shown as 0. With a price but no quote, the row shows the
  // sum of two unbounded markers.
  BPAmount need = GetBPRequirement();
  rows.push_back(OrderConfirmerDetail::Make("BP Requirement", "$" + Grouped(ShownRequirement(need))));
  // Stored only when complete, so confirmation_ never holds a half-filled set of rows.
  confirmation_.push_back(std::move(details));
  return confirmation_;
}

BPAmount PendingSupervisor::GetBPRequirement() {
  // The price is tested before the quote: a supervisor with price 0 and no quote needs nothing
  // rather than an unbounded amount.
  if (!supervisor_ || supervisor_->GetPrice() == 0) return {};
  const OrderSupervisor& s = *supervisor_;
  if (!s.quote) {
    BPAmount unbounded;
    unbounded[0] = unbounded[1] = unbounded[2] = kUnboundedRequirement;
    return unbounded;
  }
  // The final false means the requirement is worked out as for an order that is not a stop.
  return GetBPRequirementFor(s.account, s.quote->symData, s.IsBuy(), s.GetOriginalShares(), s.GetPrice(), false);
}

std::shared_ptr<OrderDesc> PendingSupervisor::MakeOrderDesc() {
  if (!supervisor_) return nullptr;
  const OrderSupervisor& s = *supervisor_;
  return OrderDesc::Make(s.account, s.quote ? s.quote->symData : nullptr, s.IsBuy() ? 'B' : 'S',
                         s.GetOriginalShares(), s.GetPrice(), 0, 0);
}

std::vector<std::string> PendingSupervisor::GetDetailLines() {
  if (!supervisor_) return {};
  std::string line = supervisor_->GetName() + " UserRef:" + std::to_string(supervisor_->reference);
  std::string label, value;
  // DescribeField is asked for 0, 1, 2 and so on until it returns false. Nothing is put between
  // label and value, so any separator must come from those texts, and both strings keep their
  // content from one call to the next.
  for (int i = 0; supervisor_->DescribeField(i, label, value); ++i) line += " " + label + value;
  return {line};
}

// ---- cancels -------------------------------------------------------------------------------------

void PendingOrderCancel::Send() {
  PendingOrder::Send();
  // An order with no active shares left has nothing to cancel, so the account isn't asked.
  if (!order_ || order_->activeShares == 0 || !order_->account) return;
  Account* account = order_->account;
  // The time passed along is 0 when the account has no impl to read a clock from.
  account->CancelOrder(order_, type_, account->impl ? account->impl->Now() : 0);
}

const ConfirmationList& PendingOrderCancel::GetConfirmation() {
  if (!confirmation_.empty() || !order_) return confirmation_;
  auto details = OrderConfirmerDetails::Make("Confirm Cancel");
  details->rows.reserve(4);
  details->rows.push_back(OrderConfirmerDetail::Make("Order ID", std::to_string(order_->key)));
  details->rows.push_back(OrderConfirmerDetail::Make("Side", ConfirmSideName(order_->side)));
  // This is the order's shares, not activeShares: with 500 and 200 the row says 500.
  details->rows.push_back(OrderConfirmerDetail::Make("Quantity", std::to_string(order_->shares)));
  details->rows.push_back(OrderConfirmerDetail::MakeSymbol(order_->symbol));
  confirmation_.push_back(std::move(details));
  return confirmation_;
}

void PendingOrderCancel::LogSending() {
  // Rows that already exist are logged by the base. Otherwise the line is put together directly
  // and confirmation_ stays empty, so labels and their order here must be kept in step with
  // GetConfirmation. Example: "Confirm Cancel Order ID:17 Side:Buy Quantity:300 Symbol:ABC".
  if (!confirmation_.empty() || !order_) {
    PendingOrder::LogSending();
    return;
  }
  // As the base writes the rows of GetConfirmation: an escape sends one line per cancel.
  static const std::string kConfirmed = "Order Sending (Confirmed values)";
  const std::string side = ConfirmSideName(order_->side);
  std::string line;
  // The fixed labels take 48 characters, leaving 16 for the two numbers; longer numbers merely
  // make the string grow.
  line.reserve(64 + side.size() + order_->symbol.size());
  line += "Confirm Cancel Order ID:";
  line += std::to_string(order_->key);
  line += " Side:";
  line += side;
  line += " Quantity:";
  line += std::to_string(order_->shares);
  line += " Symbol:";
  line += order_->symbol;
  AccountLogLine(GetAccount(), kConfirmed, line);
}

void PendingSupervisorCancel::Send() {
  PendingOrder::Send();
  // No check of remaining shares is made here, unlike the order cancel; that is left to Cancel.
  if (supervisor_) supervisor_->Cancel();
}

const ConfirmationList& PendingSupervisorCancel::GetConfirmation() {
  if (!confirmation_.empty() || !supervisor_) return confirmation_;
  auto details = OrderConfirmerDetails::Make("Confirm Cancel");
  details->rows.reserve(4);
  details->rows.push_back(OrderConfirmerDetail::Make("Order ID", std::to_string(supervisor_->reference)));
  details->rows.push_back(OrderConfirmerDetail::Make("Side", supervisor_->IsBuy() ? "Buy" : "Sell"));
  details->rows.push_back(OrderConfirmerDetail::Make("Quantity", std::to_string(supervisor_->GetOriginalShares())));
  details->rows.push_back(OrderConfirmerDetail::MakeSymbol(supervisor_->symbol));
  confirmation_.push_back(std::move(details));
  return confirmation_;
}

// ---- makers --------------------------------------------------------------------------------------

std::shared_ptr<PendingSupervisor> MakePendingSupervisor(std::shared_ptr<OrderSupervisor> supervisor) {
  return std::make_shared<PendingSupervisor>(std::move(supervisor));
}

// The cancel type is fixed here and used only when Send runs.
std::shared_ptr<PendingOrderCancel> MakePendingCancel(std::shared_ptr<Order> order, cancel_type type) {
  return std::make_shared<PendingOrderCancel>(std::move(order), type);
}

std::shared_ptr<PendingSupervisorCancel> MakePendingSupervisorCancel(std::shared_ptr<OrderSupervisor> supervisor) {
  return std::make_shared<PendingSupervisorCancel>(std::move(supervisor));
}

}  // namespace OrderFactory

// ---- order modification ---------------------------------------------------------------------------

void OrderModifier::Finish(const std::string& text) {
  // A copy is walked, so a callback may add or remove callbacks from within Finish. The pointers
  // are not owned: each listener must stay alive until the loop is done.
  const std::vector<OrderModifierCallback*> list = callbacks_;
  for (OrderModifierCallback* c : list) c->Finish(*this, text);
}

std::shared_ptr<Order> OrderModifier::GetOrder() {
  // The first callback to return an order wins and later ones aren't asked. The live list is
  // walked here, so GetOrder must not change it.
  for (OrderModifierCallback* c : callbacks_)
    if (auto found = c->GetOrder(*this)) return found;
  return nullptr;
}

}  // namespace nbaccounts
