/*
 * Runs a smart order whose limit follows a target price taken from the quote's bid or ask, staying
 * a set distance through it and within a fixed allowance of the start. The iterator places the
 * child orders, while this code supplies the limit, lifts market exclusions as quotes change and
 * decides when to close. Market messages enter through OnMarketEvent, which reprices and runs
 * another pass; order replies go on to OnOrderChange, which records exclusions, then iterates
 * again or ends the order. working_ and figures_ share one iterator: Finish drops the first, and
 * the totals stay readable through the second.
 */
#include "Business/accounts/Trigger.h"

#include <cmath>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Order.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nbrt::Message;

using nborders::Order;
using nborders::tif;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::AppendFixed;
using nbrt::kPriceTolerance;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

namespace nbaccounts {

namespace {

std::string SmartTwoDecimals(double value) {
  std::string s;
  AppendFixed(s, value, 2, 2);
  return s;
}

}  // namespace

// The first limit lies on the aggressive side of the target: with 10.00 and 0.05 through, a buy
// starts at 10.05 and a sell at 9.95.
Trigger::Trigger(std::shared_ptr<Quote> q, std::string sym, Account* acct, bool buy, double through,
                 double targetPrice, double allowance, int32_t shares, int64_t tif, int32_t soesAllowed,
                 const std::set<std::string>& ecns, const std::set<std::string>& nyseMarketMakers, int32_t minimumSize,
                 int32_t targetKind, std::string postRoute)
    : OrderSupervisor(q, std::move(sym), acct, tif),
      buy_(buy),
      through_(through),
      firstTarget_(targetPrice),
      firstLimit_(buy ? targetPrice + through : targetPrice - through),
      allowance_(allowance),
      lastTarget_(targetPrice),
      postRoute_(std::move(postRoute)),
      targetKind_(targetKind) {
  limit_ = firstLimit_;
  working_ = std::make_shared<RepeatingEcnOrderIterator>(account, quote, firstLimit_, shares, buy, ecns,
                                                         nyseMarketMakers, "[T]", soesAllowed, minimumSize);
  figures_ = working_;
  EcnIteratorSettings& settings = EcnIteratorSettings::Instance();
  if (quote) settings.Sync(quote->Host());
  // Configured first markets that this order was not given in ecns are left out when WatchInside
  // measures the inside. The settings must be synced before this list is read.
  for (const auto& m : settings.firstMarkets)
    if (!ecns.count(m)) excludedFromInside_.insert(m);
}

Trigger::~Trigger() {
  // An order that never ran its first pass leaves no finishing line.
  if (!firstPassRun_) return;
  auto* display = SupervisorRegistry::Instance().display;
  if (!display) return;
  std::string line = "Smart Order Finished";
  line += rejectReason_ == 1   ? " (short not permissioned): "
          : rejectReason_ == 2 ? " (executor risk check failed): "
                               : ": ";
  line += std::to_string(GetExecutedShares()) + "/" + std::to_string(GetOriginalShares()) + " SHARES " + symbol +
          " AT " + SmartTwoDecimals(GetAveragePrice()) + "/" + SmartTwoDecimals(firstLimit_);
  display->PostText(2, 0x1000000, line);
}

// Kinds 0 and 1 name a fixed side of the quote; 2 takes the opposite side for the order's
// direction and 3 its own side.
double Trigger::GetTargetPrice(const Quote& quote, bool buy, int32_t kind) {
  switch (kind) {
    case 0: return quote.visibleBid;
    case 1: return quote.visibleAsk;
    case 2: return buy ? quote.visibleAsk : quote.visibleBid;
    case 3: return buy ? quote.visibleBid : quote.visibleAsk;
    default: return 0;
  }
}

// Counts everything unfilled, sent or not: of 1000 shares with 200 filled and 300 out at markets,
// this gives 800 while GetPendingShares gives 300.
int Trigger::GetActiveShares() const { return figures_ ? GetOriginalShares() - GetExecutedShares() : 0; }
int Trigger::GetExecutedShares() const { return figures_ ? figures_->GetExecutedShares() : 0; }
int Trigger::GetOriginalShares() const { return figures_ ? figures_->Shares() : 0; }
// Reads working_, so it drops to 0 after Finish, unlike the executed count and average price.
int Trigger::GetPendingShares() const { return working_ ? working_->GetActiveShares() : 0; }
double Trigger::GetAveragePrice() const { return figures_ ? figures_->GetAveragePrice() : 0; }
bool Trigger::IsDone() const { return !figures_ || figures_->GetActiveShares() == 0; }

bool Trigger::SentOrders() const { return figures_ && !figures_->Orders().orders.empty(); }

// Goes through figures_ so that a cancel still reaches the orders after Finish has released
// working_.
void Trigger::CancelWorkingOrders() {
  if (figures_) figures_->CancelAll();
}

// Indexes below 8 belong to the base class, 8 to 11 show the starting values rather than the
// current limit, and 12 reports no field. From 13 the iterator's fields follow, 13 mapping to its
// index 1.
bool Trigger::DescribeField(int i, std::string& label, std::string& value) const {
  if (i < 8) return OrderSupervisor::DescribeField(i, label, value);
  switch (i) {
    case 8: label = "Through"; value = SmartTwoDecimals(through_); return true;
    case 9: label = "Inside"; value = SmartTwoDecimals(firstTarget_); return true;
    case 10: label = "Price"; value = SmartTwoDecimals(firstLimit_); return true;
    case 11: label = "Allowance"; value = SmartTwoDecimals(allowance_); return true;
    case 12: return false;
    default: return figures_ && figures_->DescribeField(i - 12, label, value);
  }
}

void Trigger::Finish() {
  working_.reset();
  OrderSupervisor::Finish();
}

// Recomputes limit_ from the current quote and returns true if it moved; passing it to the
// iterator is left to the caller.
bool Trigger::UpdatePrice() {
  if (!working_ || !quote) return false;
  double t = GetTargetPrice(*quote, buy_, targetKind_);
  if (buy_) {
    // Caps the chase: a buy started at 10.00 with allowance 0.10 treats an ask of 10.20 as 10.10,
    // so with 0.05 through the limit stops at 10.15.
    if (t - allowance_ > firstTarget_) t = firstTarget_ + allowance_;
  } else {
    if (firstTarget_ > t + allowance_) t = firstTarget_ - allowance_;
  }
  // lastTarget_ stays put for moves within tolerance, so small drifts add up until they count.
  if (std::fabs(t - lastTarget_) <= kPriceTolerance) return false;
  double next = buy_ ? t + through_ : t - through_;
  // The limit never gets less aggressive than at the start: if that ask falls to 9.90, the
  // computed 9.95 is raised back to 10.05.
  if (buy_ ? next < firstLimit_ : next > firstLimit_) next = firstLimit_;
  lastTarget_ = t;
  if (std::fabs(next - limit_) <= kPriceTolerance) return false;
  limit_ = next;
  return true;
}

bool Trigger::Reprice() {
  if (closing || !working_) return false;
  // The result is ignored on purpose of the pass below: even at an unchanged limit, lifted
  // exclusions can open markets to try again.
  UpdatePrice();
  working_->SetLimitPrice(limit_);
  if (working_->Iterate())
    NotifyChanged();
  else
    Close();
  return true;
}

// Sums the size at the best counted price and lifts the SOES exclusions when price or size
// changes. Asks of 300 and 200 at 10.00, then 500 at 10.01, give 10.00 and 500. Stopping at the
// first other price relies on the list being ordered best first; an empty side gives 0 and 0.
void Trigger::WatchInside() {
  if (!working_ || !quote) return;
  double price = 0;
  int32_t size = 0;
  bool found = false;
  for (const MMQuote& e : buy_ ? quote->asks : quote->bids) {
    if (MMQuote::IsHidden(e) || excludedFromInside_.count(e.mmid)) continue;
    if (!found) {
      price = e.price;
      found = true;
    } else if (std::fabs(e.price - price) > kPriceTolerance) {
      break;
    }
    size += e.size;
  }
  if (std::fabs(price - lastInsidePrice_) > kPriceTolerance || size != lastInsideSize_)
    working_->ClearExclusions("SOES");
  lastInsidePrice_ = price;
  lastInsideSize_ = size;
}

bool Trigger::OnStart() {
  if (!working_) return false;
  firstPassRun_ = true;
  WatchInside();
  bool result = working_->Iterate();
  if (result && !postRoute_.empty()) {
    // Shares neither out at a market nor filled: 1000 less 300 active and 200 executed leaves 500
    // to post.
    const int remaining = working_->Shares() - working_->GetActiveShares() - working_->GetExecutedShares();
    if (remaining > 0) {
      OrderRequest r;
      r.link = account ? account->CurrentLink() : nullptr;
      r.symbol = symbol;
      r.route = postRoute_;
      r.price = firstLimit_;
      r.bid = r.bidLimit = quote ? quote->bid : 0;
      r.ask = r.askLimit = quote ? quote->ask : 0;
      r.shares = remaining;
      r.side = buy_ ? 'B' : 'S';
      r.timeInForce = static_cast<int32_t>(timeInForce);
      r.displayFlag = 'Y';
      r.quote = quote;
      r.symData = quote ? quote->symData : nullptr;
      working_->Submit(r);  // stays working as an ordinary order after the smart order ends
    }
    // With a post route the start reports false even after a successful pass, whether or not
    // anything was left to post.
    result = false;
  }
  LogState("Starting");
  return result;
}

void Trigger::End() {
  if (!closing)
    Close();
  else
    Finish();
}

void Trigger::OnMarketEvent(const Message* message) {
  switch (message->type) {
    case QuoteMessages::kRspL2Update:
    case QuoteMessages::kRspL2:
    case QuoteMessages::kRspL2Grouped:
    case QuoteMessages::kRspL2Refresh:
    case QuoteMessages::kRspL2RefreshGrouped:
      if (closing) return;
      // Must precede Reprice, so that its pass already sees SOES as available again.
      WatchInside();
      Reprice();
      return;
    case QuoteMessages::kRspECNUpdate: {
      if (closing || !working_) return;
      auto* m = static_cast<const QuoteMessages::MsgRspECNUpdate*>(message);
      if ((m->side == 'B') == buy_) return;  // the iterator's own side
      working_->ClearExclusions(m->mmid);
      Reprice();
      return;
    }
    case QuoteMessages::kRspECN:
      if (closing || !working_) return;
      working_->ClearExclusions(static_cast<const QuoteMessages::MsgRspECN*>(message)->mmid);
      Reprice();
      return;
    case AccountMessages::kOrderChange:
      OnOrderChange(message);
      return;
    default:
      return;
  }
}

void Trigger::OnOrderChange(const Message* message) {
  auto* change = static_cast<const AccountMessages::MsgOrderChange*>(message);
  // Replies the iterator does not accept as its own stop here.
  if (!figures_ || !change->order || !figures_->OnOrderChanged(change->order)) return;
  auto self = shared_from_this();  // finishing may drop the registry's reference
  const Order& order = *change->order;
  NotifyChanged();
  // The exclusion has to be recorded before the pass below, which could otherwise pick the same
  // market and price again. An order with no known market counts as SOES.
  if (order.rejectedShares > 0 || order.killedShares > 0 || order.canceledShares > 0) {
    auto it = figures_->Orders().orders.find(change->order.get());
    std::string market = it != figures_->Orders().orders.end() ? it->second.market : std::string();
    figures_->AddExclusion(market.empty() ? "SOES" : market, order.price);
  }
  if (figures_->GetExecutedShares() >= figures_->Shares()) {
    LogState("Fully Executed");
    End();
    return;
  }
  // A failed pass finishes the order; the reply's rejection reason is still taken after it.
  if (!closing && working_ && !working_->Iterate()) {
    LogState("No Iterating");
    Close();
  }
  // The stored reason selects the wording of the destructor's finishing line.
  if (int32_t reason = EndingRejection(change->note)) {
    rejectReason_ = reason;
    End();
  } else if (closing) {
    Finish();
  }
}

// Four status letters trigger a new pass at the limit last set, without repricing. False means
// that the pass failed and the order was closed.
bool Trigger::OnMarketStatus(char status) {
  if (status != 'D' && status != 'F' && status != 'H' && status != 'J') return true;
  if (closing || !working_) return true;
  if (!working_->Iterate()) {
    Close();
    return false;
  }
  return true;
}

bool Trigger::OnSymbolState(char state) {
  // Exclusions are lifted for every state, even while closing; the extra pass runs for 'U' alone.
  if (working_) working_->ClearAllExclusions();
  if (!closing && state == 'U' && working_ && !working_->IterateMarket({})) {
    Close();
    return false;
  }
  return true;
}

void Trigger::OnConnectionLost() {
  if (working_) working_->CancelAll();
  // Going back to the starting target and limit makes the next UpdatePrice measure from there
  // instead of from a price seen before the loss.
  lastTarget_ = firstTarget_;
  limit_ = firstLimit_;
  if (working_) working_->SetLimitPrice(firstLimit_);
}

}  // namespace nbaccounts
