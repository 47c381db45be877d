/*
 * Runs a sweeping order as a series of passes over one side of the quote, moving its shares
 * between the counters remaining_, pending_ and executed_. OnStart makes the first pass directly;
 * after that, order changes and quote messages arrive in OnMarketEvent, which updates the counters
 * or lifts exclusions and then posts another RunPass. RunPass fills a PassPlan and gives its
 * candidates to SendTo, which records accepted orders in orders_ and blocks their levels in the
 * exclusion maps. UpdateOrder turns later order totals into counter changes. A pass does its work
 * only while working_ is true.
 */
#include "Business/accounts/Trigger07.h"

#include <algorithm>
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
using nborders::super_smart;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::AppendFixed;
using nbrt::TimeInForceName;
using nbrt::kPriceTolerance;

using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::MarketCodeSynonyms;
using nbmarketdata::Quote;
namespace QuotePriceSettings = nbmarketdata::QuotePriceSettings;

namespace nbaccounts {

namespace {

std::string SuperFixed2(double value) {
  std::string s;
  AppendFixed(s, value, 2, 2);
  return s;
}

// Used for the start log only; the kind plays no part in how a pass chooses its prices. An unknown
// kind gives an empty name.
const char* SuperTargetName(int32_t kind) {
  switch (kind) {
    case 0: return "bid";
    case 1: return "offer";
    case 2: return "opposite";
    case 3: return "same";
    default: return "";
  }
}

std::string SuperTifText(int64_t seconds) {
  std::string s;
  TimeInForceName(static_cast<int32_t>(seconds), s);
  return s;
}

}  // namespace

// ---- the pass plan ---------------------------------------------------------------------------

int Trigger07::PassPlan::Rank(const std::string& market) const {
  // A market not on the list ranks behind all listed ones: with 5 ranks, numbered 0 to 4, it gets
  // 5. Unlisted markets therefore share one rank and count as equals in Add.
  auto it = ranks.find(market);
  return it == ranks.end() ? static_cast<int>(ranks.size()) : it->second;
}

// Keeps candidates sorted while inserting. For a buy holding 10.01 (rank 2) and 10.02 (rank 0), a
// new 10.01 with rank 1 goes to the front: price decides first, and rank only between prices
// within the tolerance.
void Trigger07::PassPlan::Add(const Candidate& c) {
  const int rank = Rank(c.market);
  auto before = [&](const Candidate& a) {  // whether a goes before c
    if (std::fabs(a.price - c.price) > kPriceTolerance) return buy ? a.price < c.price : a.price > c.price;
    return Rank(a.market) < rank;
  };
  auto it = std::find_if_not(candidates.begin(), candidates.end(), before);
  // The insert position is the first candidate not ahead of c, so an equal one can only stand
  // here. Of two unlisted markets at one price the first stays; once it is excluded, a later pass
  // can plan the other.
  if (it != candidates.end() && std::fabs(it->price - c.price) <= kPriceTolerance && Rank(it->market) == rank) return;
  candidates.insert(it, c);
}

// ---- construction ----------------------------------------------------------------------------

std::vector<std::string> Trigger07::BuildPreferredMarkets(const std::vector<std::string>& markets) {
  // The position in this list becomes the market's rank, so order matters. With markets A and B,
  // where A has the synonym C, the result starts A, C, B. A code met again keeps its earlier,
  // better place.
  std::vector<std::string> out;
  auto add = [&](const std::string& code) {
    if (!code.empty() && std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
  };
  auto addGroup = [&](const std::string& market) {
    add(market);
    for (const auto& code : MarketCodeSynonyms::Synonyms(market)) add(code);
  };
  for (const auto& m : markets) addGroup(m);
  for (const auto& m : EcnIteratorSettings::Instance().preferredMarkets) addGroup(m);
  return out;
}

Trigger07::Trigger07(std::shared_ptr<Quote> q, std::string sym, Account* acct, bool buy, int32_t targetKind,
                     const std::vector<std::string>& preferredMarkets, std::string postRoute, double throughDistance,
                     double marketableLimit, int32_t oversprayShares, int32_t individualTif, int64_t totalTif,
                     double startPrice, int32_t shares)
    : OrderSupervisor(q, std::move(sym), acct, totalTif),
      startPrice_(startPrice),
      throughDistance_(throughDistance),
      marketableLimit_(marketableLimit),
      shares_(shares),
      individualTif_(individualTif),
      buy_(buy),
      postRoute_(std::move(postRoute)),
      preferred_(BuildPreferredMarkets(preferredMarkets)),
      targetKind_(targetKind),
      overspray_(std::max(oversprayShares, 0) / 100 * 100),
      remaining_(shares) {
  // The quote is optional here and in SendTo, and RunPass does nothing without one.
  if (quote) EcnIteratorSettings::Instance().Sync(quote->Host());
  // The hard bound for the whole life of the order; passes may stay inside it but never go beyond.
  // A buy starting at 10.00 with a marketable limit of 0.05 pays at most 10.05. For a sell the
  // bound is held at zero or above.
  limitPrice_ = buy ? startPrice + marketableLimit : std::max(startPrice - marketableLimit, 0.0);
  // Filled once: PassPlan::Clear drops only the candidates, so ranks and side last for all passes.
  for (size_t i = 0; i < preferred_.size(); ++i) plan_.ranks.emplace(preferred_[i], static_cast<int>(i));
  plan_.buy = buy;
}

Trigger07::~Trigger07() {
  // An order whose first pass was never started leaves no closing line.
  if (!firstPassRun_) return;
  auto* display = SupervisorRegistry::Instance().display;
  if (!display) return;
  std::string line = "Super Smart Order Finished";
  line += rejectReason_ == 1   ? " (short not permissioned): "
          : rejectReason_ == 2 ? " (executor risk check failed): "
                               : ": ";
  line += std::to_string(executed_) + "/" + std::to_string(shares_) + " SHARES " + symbol + " AT " +
          SuperFixed2(average_) + "/" + SuperFixed2(limitPrice_);
  display->PostText(2, 0x1000000, line);
}

void Trigger07::Log(const std::string& category, const std::string& text) const {
  AccountLogLine(account, category, text);
}

// ---- figures and state -----------------------------------------------------------------------

void Trigger07::CancelWorkingOrders() {
  // Cancels only orders that still have active shares. The counters are not touched here; shares
  // come back through UpdateOrder when the order changes arrive.
  if (!account) return;
  const int64_t now = SupervisorRegistry::Instance().Now();
  for (auto& [key, e] : orders_)
    if (e.order->activeShares > 0) account->CancelOrder(e.order, super_smart, now);
}

bool Trigger07::DescribeField(int i, std::string& label, std::string& value) const {
  // Rows 0 to 7 belong to the base class and this order's own rows start at 8, so the two ranges
  // must be kept in step.
  if (i < 8) return OrderSupervisor::DescribeField(i, label, value);
  switch (i) {
    case 8: label = "Through"; value = SuperFixed2(throughDistance_); return true;
    case 9: label = "Inside"; value = SuperFixed2(inside_); return true;
    case 10: label = "Price"; value = SuperFixed2(limitPrice_); return true;
    case 11: label = "MarketableLimit"; value = SuperFixed2(marketableLimit_); return true;
    default: return false;
  }
}

void Trigger07::Finish() {
  // Cleared first, so a pass already posted finds working_ false and returns without sending.
  working_ = false;
  OrderSupervisor::Finish();
}

void Trigger07::End() {
  // As in Finish, passes stop before closing begins. Order changes are still taken in afterwards,
  // so pending_ can run down to 0.
  working_ = false;
  Close();
}

std::string Trigger07::Describe() const {
  std::string s = "\n\t" + std::to_string(executed_) + "/" + std::to_string(shares_) + " SHARES " + symbol + " AT " +
                  SuperFixed2(average_) + "/" + SuperFixed2(limitPrice_) + "\tremaining shares = " +
                  std::to_string(remaining_) + " pending = " + std::to_string(pending_) + "\n\n";
  s += "\tLast pass through " + SuperFixed2(effectiveThrough_) + ", " + SuperFixed2(passLimit_) + "\n";
  for (const auto& c : plan_.candidates)
    s += "\t" + SuperFixed2(c.price) + "\t" + c.market + "\t" + std::to_string(c.shares) + "\t" + (c.ecn ? "ECN" : "MM") +
         "\n";
  auto list = [&](const Exclusions& exclusions) {
    for (const auto& [market, prices] : exclusions)
      for (const auto& [price, keys] : prices) {
        s += "\t" + market + " " + SuperFixed2(price) + ": ";
        for (size_t i = 0; i < keys.size(); ++i) s += (i ? ", " : "") + std::to_string(keys[i]->key);
        s += "\n";
      }
  };
  s += "\tEcn Exclusions:\n";
  list(ecnExclusions_);
  s += "\tMM Exclusions:\n";
  list(mmExclusions_);
  return s;
}

// ---- exclusions ------------------------------------------------------------------------------

bool Trigger07::IsExcluded(const std::string& market, double price, bool ecn) const {
  // These markets are refused at any price, whether or not an order was ever sent to them.
  if (market == "OPEN" || market == "LRP" || EcnIteratorSettings::Instance().neverTaken.count(market)) return true;
  // An ECN is blocked price by price, a market maker as a whole. After a send at 10.01, an ECN can
  // still be taken at 10.02, while a market maker stays blocked there too.
  if (ecn) {
    auto it = ecnExclusions_.find(market);
    if (it == ecnExclusions_.end()) return false;
    // Scans with the tolerance instead of looking up the key, because a map lookup on doubles
    // would miss a price differing by a rounding error.
    for (const auto& [p, keys] : it->second)
      if (std::fabs(p - price) <= kPriceTolerance) return true;
    return false;
  }
  auto it = mmExclusions_.find(market);
  // The clearing methods empty the inner map but leave the market's entry, so finding the market
  // alone does not mean it is blocked.
  return it != mmExclusions_.end() && !it->second.empty();
}

void Trigger07::ClearEcnExclusionAt(const std::string& market, double price) {
  auto it = ecnExclusions_.find(market);
  if (it == ecnExclusions_.end()) return;
  for (auto p = it->second.begin(); p != it->second.end(); ++p)
    if (std::fabs(p->first - price) <= kPriceTolerance) {
      // Drops the level with all orders listed under it. The erase invalidates p, so the loop must
      // be left right after it.
      it->second.erase(p);
      Log("Super Smart clearing ECN exclusion " + market + " " + SuperFixed2(price), Describe());
      return;
    }
}

void Trigger07::ClearEcnExclusions(const std::string& market) {
  auto it = ecnExclusions_.find(market);
  if (it == ecnExclusions_.end() || it->second.empty()) return;
  it->second.clear();
  Log("Super Smart clearing ECN " + market + " exclusions", Describe());
}

void Trigger07::ClearMMExclusion(const std::string& market) {
  auto it = mmExclusions_.find(market);
  if (it == mmExclusions_.end() || it->second.empty()) return;
  it->second.clear();
  Log("Super Smart clearing MM exclusion " + market, Describe());
}

void Trigger07::ClearMMExclusions() {
  // Full level 2 messages call this each time; the flag keeps the log to cases where something was
  // really lifted.
  bool any = false;
  for (auto& [market, prices] : mmExclusions_) {
    any = any || !prices.empty();
    prices.clear();
  }
  if (any) Log("Super Smart clearing MM exclusions", Describe());
}

// ---- passes ----------------------------------------------------------------------------------

void Trigger07::ScheduleIterate() {
  // A burst of events leads to one pass: further calls do nothing until RunPass has started and
  // reset the flag.
  if (passScheduled_) return;
  passScheduled_ = true;
  // The posted call holds a shared reference, so the order stays alive until the pass has run.
  // This needs an object already owned by a shared_ptr, so it cannot be called from the
  // constructor.
  auto self = std::static_pointer_cast<Trigger07>(shared_from_this());
  Post([self] { self->RunPass(); });
}

bool Trigger07::Counts(const MMQuote& e) const {
  // The level 2 boxes' crossed-entry setting hides entries crossed by a higher ranked one.
  if (QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed) && e.rank > 1) return false;
  const bool ecn = EcnIteratorSettings::Instance().ecns.count(e.mmid) != 0;
  // Used both for finding the inside and for choosing candidates, so a level where the order
  // already works neither sets the bound nor gets a second send.
  return !MMQuote::IsHidden(e) && e.size > 0 && !IsExcluded(e.mmid, e.price, ecn);
}

void Trigger07::RunPass() {
  // Reset before the early returns; otherwise a skipped pass would leave the flag set and block
  // all later scheduling.
  passScheduled_ = false;
  if (!working_ || closing || !quote) return;
  plan_.Clear();
  effectiveThrough_ = 0;
  const MMQuoteList& side = buy_ ? quote->asks : quote->bids;
  // Takes the first entry that counts as the best one, which relies on the side being sorted best
  // price first. The break at the pass limit below relies on it too.
  for (const MMQuote& e : side)
    if (Counts(e)) {
      effectiveThrough_ = e.price;
      break;
    }
  inside_ = effectiveThrough_;
  // The pass bound follows the inside but stays within limitPrice_. For a buy with limit 10.10,
  // through 0.02 and inside 10.03 it is 10.05. Once 10.03 is excluded and 10.06 is the next to
  // count, it becomes 10.08; from an inside of 10.09 it stops at 10.10.
  passLimit_ = buy_ ? std::min(limitPrice_, effectiveThrough_ + throughDistance_)
                    : std::max(limitPrice_, effectiveThrough_ - throughDistance_);
  int32_t planned = 0;
  for (const MMQuote& e : side) {
    if (e.price <= kPriceTolerance) break;
    if (buy_ ? e.price > passLimit_ + kPriceTolerance : e.price < passLimit_ - kPriceTolerance) break;
    if (!Counts(e)) continue;
    const bool ecn = EcnIteratorSettings::Instance().ecns.count(e.mmid) != 0;
    const int32_t shares = e.lots * 100;  // whole lots only
    plan_.Add({e.mmid, e.price, shares, ecn});
    planned += shares;
  }
  // Shares beyond the planned sizes feed the overspray, in whole hundreds. With 1000 remaining,
  // levels of 300, 200 and 100 and an overspray of 300, the pool is 400: the sends are 600, 300
  // and 100.
  int32_t pool = std::max(remaining_ - planned, 0) / 100 * 100;
  bool sent = false;
  // Loops over a copy, so a change to plan_ during a send cannot invalidate the iteration.
  for (const Candidate& c : std::vector<Candidate>(plan_.candidates)) {
    if (remaining_ < 1 || !working_) break;
    const int32_t extra = std::min(overspray_, pool);
    pool -= extra;
    const int32_t n = std::min(c.shares + extra, remaining_);
    if (n < 1) continue;  // an odd lot without overspray: no order of 0 shares
    // Shares move from remaining_ to pending_ before the send, because SendTo takes this same
    // amount back on failure. The three counters together keep adding up to shares_.
    remaining_ -= n;
    pending_ += n;
    sent = true;
    // On failure SendTo has already ended the order, so the remainder must not be posted either.
    if (!SendTo(c.market, c.price, n)) return;
  }
  if (sent) Log("Super Smart", Describe());
  // Posts only when this pass sent nothing and no shares are pending, since pending shares may
  // still come back and would be left out of the post. The posted order is not entered in orders_,
  // so its fills do not count in executed_.
  if (!postRoute_.empty() && !sent && remaining_ >= 1 && pending_ == 0) {
    OrderRequest r;
    r.link = account ? account->CurrentLink() : nullptr;
    r.symbol = symbol;
    r.route = postRoute_;
    r.price = limitPrice_;
    r.bid = r.bidLimit = quote->bid;
    r.ask = r.askLimit = quote->ask;
    r.shares = remaining_;
    r.side = buy_ ? 'B' : 'S';
    r.timeInForce = static_cast<int32_t>(timeInForce);
    r.displayFlag = 'Y';
    r.quote = quote;
    r.symData = quote->symData;
    if (sender)
      sender(r);
    else if (account)
      account->SendOrder(r);  // stays working as an ordinary order after the supervisor ends
    Log("Super Smart Remainder Posted", Describe());
    End();
  }
}

bool Trigger07::SendTo(const std::string& market, double price, int32_t shares) {
  OrderRequest r;
  r.link = account ? account->CurrentLink() : nullptr;
  r.symbol = symbol;
  r.route = market;
  r.price = price;
  r.bid = r.bidLimit = quote ? quote->bid : 0;
  r.ask = r.askLimit = quote ? quote->ask : 0;
  r.shares = shares;
  r.side = buy_ ? 'B' : 'S';
  r.timeInForce = individualTif_;
  r.displayFlag = 'Y';
  r.tags = "[T]";
  r.quote = quote;
  r.symData = quote ? quote->symData : nullptr;
  // A set sender replaces the account's way of sending; with neither, the empty result is handled
  // as a failed send.
  SendResults results = sender ? sender(r) : account ? account->SendOrder(r) : SendResults();
  bool accepted = false;
  const bool ecn = EcnIteratorSettings::Instance().ecns.count(market) != 0;
  for (auto& [code, order] : results) {
    // One send may give several results. Failed ones are skipped, and a single accepted order
    // makes the send a success.
    if (code != 0 || !order) continue;
    accepted = true;
    // The key is the raw pointer; the shared reference stored in the entry keeps that address from
    // being reused while the entry exists.
    Entry& e = orders_[order.get()];
    e.order = order;
    e.sent = e.active = order->shares;
    e.price = price;
    e.market = market;
    (ecn ? ecnExclusions_ : mmExclusions_)[market][price].push_back(order);
  }
  if (!accepted) {
    // Nothing went out: the shares of this send are not pending.
    pending_ -= shares;
    remaining_ += shares;
    Log("SendOrder Error", Describe());
    End();
  }
  return accepted;
}

// Orders report running totals, so the entry's last seen values are subtracted to get the change.
// Say 500 were sent: at 200 executed and 300 active, pending_ falls by 200. If the rest is then
// cancelled, returned becomes 300, pending_ falls by 300 and remaining_ grows by 300. Seeing the
// same state twice changes no counter.
bool Trigger07::UpdateOrder(const std::shared_ptr<Order>& order) {
  auto it = orders_.find(order.get());
  if (it == orders_.end()) return false;
  Entry& e = it->second;
  const int32_t newlyExecuted = order->executedShares - e.executed;
  const int32_t returned = order->shares - order->activeShares - order->executedShares;
  const int32_t newlyReturned = returned - e.returned;
  pending_ -= newlyReturned + newlyExecuted;
  remaining_ += newlyReturned;
  const double orderAverage = order->executedShares ? std::fabs(order->executedAmount[0]) / order->executedShares : 0;
  if (newlyExecuted > 0) {
    average_ = (orderAverage * newlyExecuted + executed_ * average_) / (newlyExecuted + executed_);
    executed_ += newlyExecuted;
  }
  e.executed = order->executedShares;
  e.amount = order->executedAmount[0];
  e.active = order->activeShares;
  e.returned = returned;
  Log("Super Smart update order " + std::to_string(order->key) + ": ",
      std::to_string(e.sent) + " " + e.market + " " + SuperFixed2(e.price) + "\n\tExecuted: " +
          std::to_string(order->executedShares) + " Returned Shares: " + std::to_string(returned) +
          " Av Price: " + SuperFixed2(orderAverage) + " Executed this time: " + std::to_string(newlyExecuted));
  // A complete fill frees the level for another send. An order that came back in part keeps its
  // level blocked until a quote message lifts it, so returned shares do not go straight back to
  // the same place.
  if (order->executedShares == e.sent) {
    if (EcnIteratorSettings::Instance().ecns.count(e.market))
      ClearEcnExclusionAt(e.market, e.price);
    else
      ClearMMExclusion(e.market);
  }
  return true;
}

// ---- hooks -----------------------------------------------------------------------------------

bool Trigger07::OnStart() {
  LogState("Starting");
  std::string markets;
  for (size_t i = 0; i < preferred_.size(); ++i) markets += (i ? ", " : "") + preferred_[i];
  Log("Super Smart", "\toriginal price = " + SuperFixed2(startPrice_) + " shares = " + std::to_string(shares_) +
                         " target = " + SuperTargetName(targetKind_) + "\n\tpreferred markets = " + markets +
                         "\n\tpost remainder = " + postRoute_ + " through = " + SuperFixed2(throughDistance_) +
                         " marketable limit = " + SuperFixed2(marketableLimit_) +
                         " overspray shares = " + std::to_string(overspray_) + "\n\tindividual tif = " +
                         SuperTifText(individualTif_) + " total tif = " + SuperTifText(timeInForce) + "\n" + Describe());
  // working_ must be true before the pass, or RunPass would return at once. The pass may itself
  // end the order and clear it again.
  firstPassRun_ = working_ = true;
  RunPass();
  // With a zero time in force this is the only pass: later events find working_ false and schedule
  // nothing, while IsDone waits for pending_ to reach 0.
  if (timeInForce == 0) working_ = false;
  return working_;
}

void Trigger07::OnMarketEvent(const Message* message) {
  // Order changes are handled even when the order no longer works, because fills and returns still
  // have to be counted; quote messages are dropped in that state.
  if (message->type == AccountMessages::kOrderChange) {
    auto* change = static_cast<const AccountMessages::MsgOrderChange*>(message);
    if (!change->order || !UpdateOrder(change->order)) return;
    auto self = shared_from_this();  // finishing may drop the registry's reference
    NotifyChanged();
    if (!working_) {
      // A one-pass order leaves once the orders of its pass are done.
      if (closing && pending_ == 0) Finish();
      return;
    }
    // Tested before the fill count, so an ending rejection is kept for the closing line even if
    // all shares are done.
    if (int32_t reason = EndingRejection(change->note)) {
      rejectReason_ = reason;
      End();
    } else if (executed_ >= shares_) {
      LogState("Fully Executed");
      End();
    } else {
      // Returned shares are back in remaining_ and a full fill may have freed a level, so another
      // pass may find something to send.
      ScheduleIterate();
    }
    return;
  }
  if (!working_) return;
  switch (message->type) {
    case QuoteMessages::kRspECN:
      // Lifts the blocks at all prices of this ECN; other ECNs and the market makers keep theirs.
      ClearEcnExclusions(static_cast<const QuoteMessages::MsgRspECN*>(message)->mmid);
      ScheduleIterate();
      return;
    case QuoteMessages::kRspECNUpdate: {
      auto* m = static_cast<const QuoteMessages::MsgRspECNUpdate*>(message);
      // Only an update on the side being taken frees the level: 'S' for a buy, any other side for
      // a sell. The pass is scheduled in both cases.
      if ((m->side == 'S') == buy_) ClearEcnExclusionAt(m->mmid, m->price);
      ScheduleIterate();
      return;
    }
    case QuoteMessages::kRspL2:
    case QuoteMessages::kRspL2Grouped:
    case QuoteMessages::kRspL2Refresh:
    case QuoteMessages::kRspL2RefreshGrouped:
      // These messages lift the blocks of all market makers at once, while the single update below
      // frees just the one it names. ECN blocks stay in both cases.
      ClearMMExclusions();
      ScheduleIterate();
      return;
    case QuoteMessages::kRspL2Update:
      ClearMMExclusion(static_cast<const QuoteMessages::MsgRspL2Update*>(message)->mmid);
      ScheduleIterate();
      return;
    default:
      return;
  }
}

bool Trigger07::OnMarketStatus(char status) {
  if (status != 'D' && status != 'F' && status != 'H' && status != 'J') return true;
  // A closing order is left alone so that End does not run a second time; false is returned only
  // when this call ended the order.
  if (closing) return true;
  End();
  return false;
}

// Leaves working_ as it is, so a later event can still schedule a pass.
void Trigger07::OnConnectionLost() { CancelWorkingOrders(); }

}  // namespace nbaccounts
