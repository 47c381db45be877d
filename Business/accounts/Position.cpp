/*
 * Keeps one symbol's position current from market data and decides when orders held back for it
 * may go out. Quote messages enter through HandleMessage, which updates prices, tells the owner's
 * observers of changes and starts the buying-power and underlier-group recalculations. Open orders
 * are counted by UpdatePendingShares, which also attaches market data when the position first
 * needs it and detaches it when nothing is held or pending. The release queues keep two separate
 * things: the waiting orders themselves, and queuedShares, which counts open orders whether or not
 * they wait. Queueing, unqueueing and releasing an order leave queuedShares alone, so the count
 * must be taken back through UpdatePendingShares.
 */
#include "Business/accounts/Position.h"

#include <algorithm>
#include <string>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/PositionFigures.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/orders/OrderSettings.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nborders::IsBuySide;
using nborders::IsTestSymbol;
using nborders::Order;
using nborders::SymData;

using nbconfig::QVConfig;
using nbconfig::TestOf;
using nbconfig::TradingOf;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbmarketdata::GetPriceDecimals;
using nbmarketdata::Quote;

namespace nbaccounts {

namespace {

using figures::Inside;

// Prefers the linked underlier's symbol, then the name stored in the option, then the symbol
// itself, so a stock is its own underlier. The view points into data or own, and the caller must
// copy it before either goes.
std::string_view UnderlierOf(const std::shared_ptr<const SymData>& data, std::string_view own) {
  if (data && data->option && data->underlier) return data->underlier->symbol;
  if (data && data->option && !data->option->underlierSymbol.empty()) return data->option->underlierSymbol;
  return own;
}

}  // namespace

// Without a config the defaults stand, and a missing section leaves just its own fields at their
// defaults.
PositionSettings PositionSettings::Of(QVConfig* config) {
  PositionSettings s;
  if (!config) return s;
  if (nbconfig::QVConfigTrading* trading = TradingOf(config)) {
    s.pnlMode = static_cast<int32_t>(trading->PNLMode.value);
    s.cancelOnZeroPositions = static_cast<bool>(trading->CancelOnZeroPositions.value);
    s.optionSSMReplace = static_cast<bool>(trading->OptionSSMReplace.value);
  }
  if (nbconfig::QVConfigTest* test = TestOf(config)) s.testStockStats = static_cast<bool>(test->TestStockStats.value);
  s.feeRates = nborders::OrderPnL::Of(config).feeRates;
  return s;
}

// ---- release queues --------------------------------------------------------------------

void OrderReleaseQueue::QueueOrder(const std::shared_ptr<Order>& order) {
  // The order is queued even without an owner; the log line and the message to the trader are what
  // need one.
  orders.push_back(order);
  if (!owner) return;
  owner->Log("SSMQueue", std::to_string(order->orderId) + " added to " + name + " queue");
  // Mend: the trader is told why the order waits. It went only to the log, and the orders
  // window showed a grey row without an order id and no word of why.
  const char* side = IsBuySide(order->side) ? "Buy" : order->side == 'T' ? "Short" : "Sell";
  NBPtr::buffer_ptr told = AccountMessages::MsgAccountMessage::Make(
      owner->AsAccount(), "SSM Queued: " + std::string(side) + " " + std::to_string(order->shares) + " " +
                              order->symbol + " waits in the " + name + " queue until the position allows it");
  if (told) owner->NotifyObservers(told);
}

void OrderReleaseQueue::UnqueueOrder(int32_t orderId) {
  auto it = std::find_if(orders.begin(), orders.end(),
                         [orderId](const std::shared_ptr<Order>& o) { return o && o->orderId == orderId; });
  if (it == orders.end()) return;
  orders.erase(it);
  if (owner) owner->Log("SSMQueue", std::to_string(orderId) + " removed from " + name + " queue");
}

// The list is swapped out before anything is sent, so an order queued again during the sending
// lands in the emptied queue and is not visited by this loop.
void OrderReleaseQueue::Release() {
  std::deque<std::shared_ptr<Order>> released;
  released.swap(orders);
  for (const std::shared_ptr<Order>& order : released) {
    if (!order) continue;
    // The request leaves the order before it is sent, so the order no longer holds something that
    // could go out twice. Without an owner the request is dropped here.
    NBPtr::buffer_ptr request = std::move(order->heldRequest);
    order->heldRequest = NBPtr::buffer_ptr();
    if (!owner) continue;
    owner->SendOnWriteAccess(order, std::move(request));
    owner->Log("SSMQueue", std::to_string(order->orderId) + " released from " + name + " queue to executor");
  }
}

// ---- position ---------------------------------------------------------------------------

Position::Position(std::shared_ptr<const SymData> data, PositionOwner* owner)
    : sellQueue("sell", owner),
      sellStopQueue("sell-stop", owner),
      buyQueue("buy", owner),
      buyStopQueue("buy-stop", owner),
      lots(data, owner ? owner->AsAccount() : nullptr),
      overnightLots(data, owner ? owner->AsAccount() : nullptr),
      symbol(data ? data->symbol : std::string()),
      symData(std::move(data)),
      account(owner ? owner->AsAccount() : nullptr),
      owner(owner) {
  // From here on symData must be read, not data: data was moved into it. The symbol and the lots
  // could still use data because they are declared, and so initialized, before symData.
  double refPrice = symData ? symData->refPrice : 0;
  marketCode = symData ? symData->marketCode : std::string();
  auto decimals = GetPriceDecimals(refPrice, marketCode);
  priceFormat[0] = decimals[0];
  priceFormat[1] = decimals[1];
  isTestSymbol = IsTestSymbol(symbol);
  underlierSymbol_ = std::string(UnderlierOf(symData, symbol));
  if (owner && symData) underlierGroup = owner->GetOrCreateUnderlierGroup(symData);
  // The ratio scales the underlier's price to what one unit of the contract delivers: a multiplier
  // of 150 over a unit value of 100 gives 1.5. A unit value of 0 would divide by zero, so it falls
  // back to 1.
  if (symData && symData->option) {
    double unit = symData->option->unitValue;
    underlierRatio = unit != 0 ? symData->option->contractMultiplier / unit : 1.0;
  }
  // A quote found here is only remembered. marketDataAttached stays false, and updates start with
  // AttachMarketData.
  if (std::shared_ptr<Quote> fixed = owner ? owner->Quotes().GetFixed(symbol, false) : nullptr) {
    quote = fixed;
    market = MarketOfListing(quote->symbol, quote->listingMarket);
  }
  // Comes last because the rate is read from the underlier group and the owner set up above.
  UpdateMarginRate();
}

Position::~Position() {
  // The quote can outlive the position, so the position's slot must be removed or the quote would
  // go on calling a destroyed object.
  if (quote && marketDataAttached) quote->Set()->RemoveAll(Slot());
}

std::string Position::MarketOfListing(std::string_view quoteSymbol, std::string_view code) {
  // The leading '!' of an option symbol decides before the listing code is looked at.
  if (!quoteSymbol.empty() && quoteSymbol[0] == '!') return "OPTIONS";
  if (code.size() != 1) return {};
  switch (code[0]) {
    case 'Q': case 'S': case 'T': case 'U': case 'u': return "NASDAQ";
    case 'N': return "NYSE";
    case 'A': return "AMEX";
    case 'O': return "OTCBB";
    default: return {};
  }
}

void Position::SetLast(double price, int32_t size, int64_t time, std::string_view marketCenter) {
  // An equal time is accepted, so several trades of one instant each count. A time of 0 passes too
  // but leaves lastTime as it was, and a zero price or size keeps the value already known.
  if (time == 0 || time >= lastTime) {
    if (price != 0) last = price;
    if (time != 0) lastTime = time;
    if (size != 0) lastSize = size;
  }
  // Stands outside the time test: with lastTime at 1000, a trade from "NYSE" stamped 900 leaves
  // last alone but still sets nyseLast.
  if (marketCenter == "NYSE" && price != 0) nyseLast = price;
}

void Position::SetLastFillPrice(double price) {
  lastFillPrice = price;
  // A low of 0 means none yet. Fills at 10 and then 9.5 give 10/10 and then 10/9.5 as high and
  // low.
  if (price != 0) {
    high = std::max(high, price);
    low = low == 0 ? price : std::min(low, price);
  }
}

void Position::SetHighLowClose(double h, double l, double c, double cAux) {
  // After a fill the reported range is merged with the known one: with a fill at 10.50, a reported
  // high of 10.40 leaves high at 10.50. Before any fill the reported range simply replaces the old
  // one.
  if (lastFillPrice != 0) {
    high = high == 0 ? h : std::max(h, high);
    low = low == 0 ? l : std::min(l, low);
  } else {
    high = h;
    low = l;
  }
  close = c;
  closeAux = cAux;
}

void Position::SetQuote(std::shared_ptr<Quote> q) {
  quote = std::move(q);
  if (!quote) return;
  std::string m = MarketOfListing(quote->symbol, quote->listingMarket);
  // An unknown listing code yields an empty name, which must not wipe out a market already known.
  if (!m.empty()) market = std::move(m);
}

double Position::UpdateMarginRate() {
  const SymData* data = underlierGroup && underlierGroup->symData ? underlierGroup->symData.get()
                                                                   : SymData::GetUnderlier(symData).get();
  static const std::string kNoGroup;
  Account* account = owner ? owner->AsAccount() : nullptr;
  // The last argument tells whether the position is short, so the rate has to be computed again
  // when shares changes sign.
  double rate = SymData::GetMarginRequirement(data, account ? &account->Services().SecurityMaster() : nullptr,
                                              owner ? owner->MarginGroup() : kNoGroup, shares < 0);
  double previous = leverageFactor;
  marginRate = rate;
  // The factor never falls below 1. A rate of 50 with a leverage of 4 gives 2, while a rate of 20
  // gives 0.8 and is raised to 1. Without an owner the leverage counts as 0, so the factor is 1.
  leverageFactor = std::max(1.0, rate * (owner ? owner->Leverage() : 0.0) / 100);
  return previous != 0 ? leverageFactor / previous : 1.0;
}

void Position::AddActiveOrder(const std::shared_ptr<Order>& order) {
  if (!order) return;
  // Orders with legs are kept apart, so activeOrders holds single-symbol orders only, and that is
  // the set IsEmpty looks at.
  if (order->legs.empty())
    activeOrders.insert(order);
  else
    activeComplexOrders.insert(order);
}

void Position::StartTimers(bool bpInUse, bool group) {
  if (bpInUse && owner) owner->StartBPInUseJob();
  if (group && underlierGroup) underlierGroup->StartRecalculation();
}

void Position::AttachMarketData() {
  if (!quote && owner) SetQuote(owner->Quotes().GetFixed(symbol, true));
  if (marketDataAttached) return;
  if (quote) {
    // Besides registering for updates, the quote's present values are copied, so the position has
    // prices before the first message arrives. The empty market center keeps nyseLast unchanged.
    quote->Attach(this, {-1});
    bid = quote->bid;
    ask = quote->ask;
    quoteCondition = 'N';
    SetHighLowClose(quote->high, quote->low, quote->previousClose, quote->closePrice);
    SetLast(quote->last, quote->lastSize, quote->lastTime, {});
    marketDataAttached = true;
  }
  std::shared_ptr<const SymData> under = SymData::GetUnderlier(symData);
  // A starting value from the reference price, already multiplied by the ratio like every later
  // underlierPrice, until a quote replaces it.
  underlierPrice = (under ? under->refPrice : 0) * underlierRatio;
  // A stock is its own underlier and is served by its own quote, so the extra subscription is made
  // only when the two symbols differ.
  if (owner && underlierSymbol_ != symbol) owner->SubscribeQuotes(QuoteFeed::kL1, underlierSymbol_, this, true);
  if (owner && HasPositionEvents()) owner->SubscribeQuotes(QuoteFeed::kPosMan, symbol, this, true);
  PostPositionChange(-1);
  StartTimers(true, true);
}

void Position::DetachMarketData() {
  if (!quote) return;
  // Undoes the subscriptions of AttachMarketData under the same conditions; a condition changed in
  // one must be changed in the other.
  if (marketDataAttached) {
    quote->Set()->RemoveAll(Slot());
    if (owner && underlierSymbol_ != symbol) owner->SubscribeQuotes(QuoteFeed::kL1, underlierSymbol_, this, false);
    if (owner && HasPositionEvents()) owner->SubscribeQuotes(QuoteFeed::kPosMan, symbol, this, false);
    marketDataAttached = false;
  }
  quote.reset();
}

void Position::PostPositionChange(int32_t flag) {
  if (!owner) return;
  // The message shares ownership of the position, so this works only once a shared_ptr holds it.
  // During construction the lock gives null and nothing is posted.
  std::shared_ptr<Position> self = weak_from_this().lock();
  if (!self) return;  // not owned by an account (yet): nobody to tell
  NBPtr::buffer_ptr message = AccountMessages::MsgPositionChange::Make(std::move(self));
  if (!message) return;
  // The cast is sound only because the message was just made and nobody else has it yet; the
  // figures must be written before NotifyObservers.
  auto* m = const_cast<AccountMessages::MsgPositionChange*>(MessageIn<AccountMessages::MsgPositionChange>(message));
  m->SetFigures(shares, phantomShares, tradedShares, "    ", flag);
  owner->NotifyObservers(message);
}

bool Position::IsUnderlierSymbol(std::string_view text) const { return text == underlierSymbol_; }

// Stocks only: options and indices have no book of their own to make tick events.
bool Position::HasPositionEvents() const { return !symbol.empty() && symbol[0] != '!' && symbol[0] != '.'; }

void Position::ApplyTrade(double price, int32_t size, int64_t time, std::string_view marketCenter) {
  if (price == 0) return;
  double before = last;
  SetLast(price, size, time, marketCenter);
  // Compares the stored price, not the incoming one: a late trade that SetLast ignored leaves last
  // unchanged and posts nothing.
  if (last != before) PostPositionChange(kTradeChange);
  StartTimers(false, true);
}

void Position::ApplyOptionInside(double b, double a, int32_t bSize, int32_t aSize) {
  bool changed = b != bid || a != ask;
  bid = b;
  ask = a;
  quoteCondition = 'N';
  bidSize = bSize;
  askSize = aSize;
  // A change of sizes alone is stored without a post, though the recalculations are started either
  // way.
  if (changed) PostPositionChange(-1);
  StartTimers(true, true);
}

void Position::RefreshMarginOf(const Message& message, bool refresh) {
  if (!refresh || !owner) return;
  const std::string& s = message.text;
  // Messages about options and indices do not refresh margin; the refresh is made for the
  // underlier.
  if (!s.empty() && (s[0] == '!' || s[0] == '.')) return;
  owner->RefreshSymbolMargin(underlierGroup ? underlierGroup->symData : SymData::GetUnderlier(symData));
}

void Position::HandleMessage(const Message* message) {
  using namespace QuoteMessages;
  if (!message) return;
  // The type alone justifies the static_cast in each case, so a case must name the class that
  // belongs to its id.
  switch (message->type) {
    case kRspL1: {
      auto& m = static_cast<const MsgRspL1&>(*message);
      bool changed = false, own = false;
      // For a stock both this block and the next one run, as it is its own underlier; for an
      // option just one of them matches. With a ratio of 1.5, a last of 20 gives 30, and without a
      // last an inside of 19.90 to 20.10 gives the same 30 from its middle.
      if (IsUnderlierSymbol(m.text)) {
        underlierBid = m.bid;
        underlierAsk = m.ask;
        // Without a price the current one stays: it already carries the ratio.
        double next = m.last > 0                         ? m.last * underlierRatio
                      : Inside(m.bid) && Inside(m.ask) ? (m.bid + m.ask) / 2 * underlierRatio
                                                       : underlierPrice;
        changed = next != underlierPrice;
        underlierPrice = next;
        auto decimals = GetPriceDecimals(underlierPrice, marketCode);
        priceFormat[0] = decimals[0];
        priceFormat[1] = decimals[1];
      }
      if (m.text == symbol) {
        bidSize = m.bidSize;
        askSize = m.askSize;
        SetHighLowClose(m.high, m.low, m.prevClose, m.close);
        bid = m.bid;
        ask = m.ask;
        quoteCondition = 'N';
        // Size and time are passed as 0, so the reply sets the price but leaves lastSize and
        // lastTime to real trades.
        SetLast(m.last, 0, 0, {});
        StartTimers(false, true);
        // A full reply for the position's own symbol is posted even when no price moved.
        changed = own = true;
      }
      if (changed) PostPositionChange(-1);
      if (own) StartTimers(true, false);
      RefreshMarginOf(m, m.marginFlag);
      break;
    }
    case kRspL1Update: {
      auto& m = static_cast<const MsgRspL1Update&>(*message);
      bool changed = false, own = false;
      if (IsUnderlierSymbol(m.text)) {
        underlierBid = m.bid;
        underlierAsk = m.ask;
        // Mend: scaled by the deliverable ratio as the reply's is, so that the underlier's price
        // keeps one unit whichever message set it; without a price the current one stays.
        double next = m.last > 0                         ? m.last * underlierRatio
                      : Inside(m.bid) && Inside(m.ask) ? (m.bid + m.ask) / 2 * underlierRatio
                                                       : underlierPrice;
        changed = next != underlierPrice;
        underlierPrice = next;
      }
      if (m.text == symbol) {
        bidSize = m.bidSize;
        askSize = m.askSize;
        // Sizes are taken from every update, but bid and ask only while the quote's insideUpdate
        // is set, and only a moved inside is posted.
        if (quote && quote->insideUpdate && (m.bid != bid || m.ask != ask)) {
          bid = m.bid;
          ask = m.ask;
          quoteCondition = 'N';
          StartTimers(false, true);
          changed = own = true;
        }
      }
      if (changed) PostPositionChange(-1);
      if (own) StartTimers(true, false);
      break;
    }
    case kRspL1Change: {
      auto& m = static_cast<const MsgRspL1Change&>(*message);
      RefreshMarginOf(m, m.marginFlag);
      break;
    }
    case kRspTRADE: {
      auto& m = static_cast<const MsgRspTRADE&>(*message);
      // back() on an empty list is undefined. Of several ticks only the last is applied.
      if (m.ticks.empty()) break;
      const MsgRspTRADE::TradeTick& t = m.ticks.back();
      ApplyTrade(t.price, t.size, t.time, t.market);
      break;
    }
    case kRspTRADEUpdate: {
      auto& m = static_cast<const MsgRspTRADEUpdate&>(*message);
      // Updates without the lowest flag bit do not touch the last price.
      if (m.flags & 1) ApplyTrade(m.price, m.size, m.time, m.market);
      break;
    }
    case kRspTRADECorrection: {
      auto& m = static_cast<const MsgRspTRADECorrection&>(*message);
      // The time of 0 gets a correction past the age test in SetLast without moving lastTime, and
      // the empty market center leaves nyseLast alone.
      ApplyTrade(m.price[0], static_cast<int32_t>(m.count), 0, {});
      break;
    }
    case kRspPosMan: {
      auto& m = static_cast<const MsgRspPosMan&>(*message);
      // "OPEN" events are dropped entirely: they change no figure and are not forwarded below.
      if (m.mmid == "OPEN") break;
      bidSize = m.number[0];
      askSize = m.number[1];
      if (m.price1 != bid || m.price2 != ask || m.direction != quoteCondition) {
        bid = m.price1;
        ask = m.price2;
        quoteCondition = m.direction;
        if (std::shared_ptr<Position> self = owner ? weak_from_this().lock() : nullptr) {
          NBPtr::buffer_ptr change = AccountMessages::MsgPositionChange::Make(std::move(self));
          if (change) {
            auto* c = const_cast<AccountMessages::MsgPositionChange*>(
                MessageIn<AccountMessages::MsgPositionChange>(change));
            // The event's text, flag and number; its two prices are the new inside of the position.
            c->note = m.mmid;
            c->value8 = static_cast<uint8_t>(m.direction);
            c->value32a = m.number[2];
            owner->NotifyObservers(change);
          }
        }
        StartTimers(false, true);
      }
      if (owner) {
        // The event itself is passed on even when the inside did not change, and after the
        // position change, so observers see the position updated first.
        NBPtr::buffer_ptr forward(message->buffer_from_this());
        if (forward) owner->NotifyObservers(forward);
      }
      break;
    }
    case kRspOptionLevel1Static: {
      auto& m = static_cast<const MsgRspOptionLevel1Static&>(*message);
      // Falls back to the second price pair when the first pair's ask is not usable; the sizes are
      // the same for both.
      bool first = Inside(m.price[1]);
      ApplyOptionInside(first ? m.price[0] : m.price[2], first ? m.price[1] : m.price[3], m.number[0], m.number[1]);
      break;
    }
    case kRspOptionLevel1Update: {
      auto& m = static_cast<const MsgRspOptionLevel1Update&>(*message);
      ApplyOptionInside(m.price[0], m.price[1], m.number[0], m.number[1]);
      break;
    }
    case kRspOptionTradeStatic: {
      // Prices: high, low, close, the fourth value, then the last trade.
      auto& m = static_cast<const MsgRspOptionTradeStatic&>(*message);
      double before = last;
      SetHighLowClose(m.price[0], m.price[1], m.price[2], m.price[3]);
      SetLast(m.price[4], m.number1, m.time1, {});
      if (last != before) PostPositionChange(-1);
      StartTimers(true, true);
      break;
    }
    case kRspOptionTradeUpdate: {
      auto& m = static_cast<const MsgRspOptionTradeUpdate&>(*message);
      ApplyTrade(m.price, m.size, m.time, m.market);
      break;
    }
    default:
      break;  // greeks stay in the quote; the figures read them there
  }
}

// ---- queues, emptiness, icon ------------------------------------------------------------

OrderReleaseQueue& Position::QueueFor(const Order& order) {
  if (IsBuySide(order.side)) return order.IsStop() ? buyStopQueue : buyQueue;
  return order.IsStop() ? sellStopQueue : sellQueue;
}

void Position::UnqueueOrder(Order& order) {
  // The request goes first, so the order has nothing left to send. All four queues are searched
  // because QueueFor reads the order's side and stop state as they are now, not as they were when
  // it was queued.
  order.heldRequest = NBPtr::buffer_ptr();
  for (OrderReleaseQueue* q : {&sellQueue, &sellStopQueue, &buyQueue, &buyStopQueue}) q->UnqueueOrder(order.orderId);
}

// Compares the held shares with the queue's whole count: long 300 against 500 counted sell shares
// must wait, against 300 it need not. For an option close the short shares are set against the buy
// queues.
bool Position::MustQueueOrder(bool optionClose, bool stop) const {
  if (optionClose) return std::max(-shares, 0) < (stop ? buyStopQueue : buyQueue).queuedShares;
  return std::max(shares, 0) < (stop ? sellStopQueue : sellQueue).queuedShares;
}

void Position::ReleaseQueues() {
  int32_t longShares = std::max(shares, 0);
  int32_t shortShares = std::max(-shares, 0);
  // Each queue is also credited with the opposite side's other queue. Long 300 with 200 in
  // buyStopQueue covers 500 in sellQueue and releases it; with 100 it stays held. At most one of
  // longShares and shortShares is above 0.
  if (longShares + buyStopQueue.queuedShares >= sellQueue.queuedShares) sellQueue.Release();
  if (longShares + buyQueue.queuedShares >= sellStopQueue.queuedShares) sellStopQueue.Release();
  if (sellStopQueue.queuedShares + shortShares >= buyQueue.queuedShares) buyQueue.Release();
  if (sellQueue.queuedShares + shortShares >= buyStopQueue.queuedShares) buyStopQueue.Release();
}

bool Position::IsEmpty() const {
  // A flat position with traded shares or an overnight result is not empty, so its figures are not
  // taken for unused.
  return optionFillShares == 0 && pendingOptionShares == 0 && activeOrders.empty() && shares == 0 &&
         phantomShares == 0 && tradedShares == 0 && overnightPL == 0.0;
}

int Position::GetStateGlyph() const {
  int base = 6;
  if (symData && symData->option) {
    char type = symData->option->putCall;
    if (type == 'C') base = 'J';
    else if (type == 'P') base = 'j';
    else return 0;
  }
  // Short uses the base itself, long the one before, flat the one before that: a stock gives 6, 5
  // and 4, a call 'J', 'I' and 'H'.
  return shares > 0 ? base - 1 : shares < 0 ? base : base - 2;
}

// ---- pending shares ---------------------------------------------------------------------

namespace AccountPositions {

std::shared_ptr<Position> UpdatePendingShares(PositionOwner& owner, const std::string& symbol, char side,
                                              int32_t shares, bool stop, int32_t isClose) {
  std::shared_ptr<Position> p = owner.FindPosition(symbol);
  // Callers book the order's position first; without one there is nothing to count in.
  if (!p) return p;
  bool option = !symbol.empty() && symbol[0] == '!';
  if (IsBuySide(side)) {
    p->pendingBuyShares += shares;
    // Side, stop and isClose must be the same when the shares are taken back with a negative
    // count, or a different queue is reduced and this one keeps counting them.
    if (option && isClose == 1) (stop ? p->buyStopQueue : p->buyQueue).queuedShares += shares;
  } else {
    p->pendingSellShares += shares;
    // A stock sell of 200 adds 200 to both pendingSellShares and its queue's count; with side 'T'
    // only pendingSellShares grows, since a short sale needs no long shares.
    if ((!option && side != 'T') || (option && isClose == 1))
      (stop ? p->sellStopQueue : p->sellQueue).queuedShares += shares;
  }
  if (option && p->symData) {
    std::shared_ptr<const SymData> under = SymData::GetUnderlier(p->symData);
    if (under && under != p->symData) {
      // The underlier's position is created if needed, and its pendingOptionShares keep it from
      // counting as empty while the option order is open.
      if (std::shared_ptr<Position> u = owner.GetOrCreatePosition(under)) u->pendingOptionShares += shares;
    }
  }
  // Tested after the counts are updated: an order of 100 on a flat position attaches market data,
  // and taking the 100 back detaches it.
  if (p->shares || p->phantomShares || p->pendingBuyShares || p->pendingSellShares) {
    if (!p->marketDataAttached) p->AttachMarketData();
  } else if (p->marketDataAttached) {
    p->DetachMarketData();
  }
  NBPtr::buffer_ptr changed = AccountMessages::MsgPositionPendingSharesChanged::Make(p);
  if (changed) owner.NotifyObservers(changed);
  owner.StartBPInUseJob();
  return p;
}

}  // namespace AccountPositions

}  // namespace nbaccounts

namespace nborders {

// ---- order side queues -------------------------------------------------------------------

void Order::LinkToPositionQueue(NBPtr::buffer_ptr request) {
  // The request is stored before the position is looked up, so the order holds it even when it
  // cannot be queued.
  heldRequest = request ? std::move(request) : NBPtr::buffer_ptr();
  std::shared_ptr<nbaccounts::Position> position = account ? account->FindPosition(symbol) : nullptr;
  if (!position) return;  // the caller makes the position first
  // Queueing needs the order to be owned by a shared_ptr already, as shared_from_this throws
  // otherwise.
  position->QueueFor(*this).QueueOrder(shared_from_this());
}

void Order::UnlinkFromPositionQueue() {
  std::shared_ptr<nbaccounts::Position> position = account ? account->FindPosition(symbol) : nullptr;
  // The held request is dropped on both paths, so an unlinked order cannot be released later.
  if (position)
    position->UnqueueOrder(*this);
  else
    heldRequest = NBPtr::buffer_ptr();
}

}  // namespace nborders
