/*
 * Keeps a copy of one trading account for extensions to read and turns their calls into requests
 * to that account. The constructor fills the copy from the account and then attaches to it; from
 * then on HandleMessage applies the account's notices and passes most of them on to the
 * extensions' observers. Orders are filed under one slot number in every list they belong to, and
 * byOrder_ and orderOf_ translate between the account's orders and their mirrors. Requests travel
 * the other way as posted messages, so their effect is seen only when the account's notices come
 * back.
 */
#include "Business/extensions/ApiAccount.h"

#include <atomic>
#include <cmath>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/ApiObservers.h"
#include "Business/extensions/ExtensionMessages.h"
#include "Business/secmaster/Summary.h"
#include "platform/core/Clock.h"
#include "runtime/NumberText.h"
#include "runtime/PooledMessage.h"
#include "runtime/TimeInForce.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;

using nbaccounts::Account;
using nbaccounts::ChangingPositionData;
using nbaccounts::Position;
using nborders::BPAmount;
using nborders::Execution;
using nborders::FormatOrderTime;
using nborders::IsBuySide;
using nborders::IsTestSymbol;
using nborders::Order;
using nborders::OrderStatus;
using nborders::OrderTimeForm;
using nborders::PositionLots;
using nborders::SymData;
using nborders::extension;
using nborders::extension_all;
using nborders::extension_position;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbrt::CurrentUtcDay;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::kTifDay;

using nbsecmaster::Summary;

namespace nbextensions {

using namespace AccountMessages;

namespace {

// One counter of reference ids for every extension of the process.
std::atomic<int32_t> nextReferenceId{1};

// Ids start at 1, which leaves 0 free to mean an order without a reference id. The atomic counter
// keeps ids distinct when extensions ask from several threads. The caller's place may be null.
int32_t TakeReferenceId(int32_t* place) {
  const int32_t id = nextReferenceId.fetch_add(1);
  if (place) *place = id;
  return id;
}

// Casts away the const of a message's contents. It is used here only on requests just made and not
// yet posted, while nobody else can be reading them.
template <class M>
M* Writable(const NBPtr::buffer_ptr& p) {
  return const_cast<M*>(MessageIn<M>(p));
}

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

bool IsOptionOrIndex(const std::string& symbol) { return !symbol.empty() && (symbol[0] == '!' || symbol[0] == '.'); }

// Which orders the cancel requests pick: buy (bit 0) or sell (bit 1) sides; day (bit 0) or
// other (bit 1) times in force.
bool OrderMatches(const Order& order, int32_t timeMask, int32_t sideMask) {
  // Both masks must agree, so a mask of 0 picks nothing. A time mask of 1 with a side mask of 3
  // picks the day orders of both sides.
  const bool side = IsBuySide(order.side) ? (sideMask & 1) : (sideMask & 2);
  const bool time = order.timeInForce == kTifDay ? (timeMask & 1) : (timeMask & 2);
  return side && time;
}

// Which positions: long (bit 0), short (bit 1) or flat (bit 2); equities (kind bit 0) or
// options (kind bit 2). Index symbols never match.
bool PositionMatches(const Position& position, int32_t kindMask, int32_t sideMask) {
  // A flat position is picked only with side bit 2. A kind mask of 5 with a side mask of 3 picks
  // open equity and option positions, long or short, and leaves flat ones out.
  const int32_t shares = position.shares;
  const bool side = shares > 0 ? (sideMask & 1) : shares < 0 ? (sideMask & 2) : (sideMask & 4);
  const std::string& s = position.symbol;
  const bool option = !s.empty() && s[0] == '!', index = !s.empty() && s[0] == '.';
  const bool kind = !index && (option ? (kindMask & 4) : (kindMask & 1));
  return side && kind;
}

// A price in a refusal text: ',' between thousands, four decimals at most, two at least.
std::string RefusalPrice(double price) {
  NumberBuffer buffer;
  NumberStyle style;
  style.minDecimals = 2;
  style.maxDecimals = 4;
  return std::string(FormatNumberText(buffer, price, style));
}

}  // namespace

// Turns an extension's order type into the route, price and type text of a request. A non-empty
// refusal means the other fields are not to be used. Type 3 for an "NSDQ" symbol gives price 0,
// route "SIZE" and type text "MAPI"; for a "NYSE" symbol the route is "NYSE". A type without a
// case keeps the caller's route and price and gets the plain text "API".
ApiOrderRouting RouteApiOrder(int32_t orderType, const std::string& symbol, double price, const std::string& route,
                              const std::string& suffix, bool otc, const std::string& primaryMarket) {
  ApiOrderRouting out;
  const bool nasdaq = primaryMarket == "NSDQ";
  const bool listed = primaryMarket == "NYSE" || primaryMarket == "AMEX";
  const std::string sizeOrPrimary = nasdaq ? "SIZE" : primaryMarket;
  // Over-the-counter symbols take only types 0 and 1, so the cases from 2 on run for other symbols
  // alone.
  if (otc && orderType != 0 && orderType != 1) {
    out.refusal = "Invalid Order Type (" + std::to_string(orderType) + ") for OTCBB Symbol: " + symbol + " " +
                  RefusalPrice(price);
    return out;
  }
  std::string letters;
  out.route = route;
  out.price = price;
  switch (orderType) {
    // Types 0, 3 and 7 are the unpriced twins of 1, 4 and 8: they clear the price and fall through
    // to share the routing.
    case 0: out.price = 0; [[fallthrough]];
    case 1:
      if (otc) out.route = "ARCA";
      break;
    case 2: out.route = "STOP", letters = "X"; break;
    case 3: out.price = 0; [[fallthrough]];
    case 4: out.route = sizeOrPrimary, letters = "M"; break;
    case 5: out.route = "NYSE", letters = "c"; break;
    case 6: out.route = "SIZE", letters = "MI"; break;
    case 7: out.price = 0; [[fallthrough]];
    case 8: out.route = sizeOrPrimary, letters = "O"; break;
    case 9: out.route = "SIZE", letters = "OI"; break;
    case 10: out.route = "ARCA", letters = "2"; break;
    case 11: letters = "1"; break;
    case 12: letters = "P"; break;
    case 13: letters = "Q"; break;
    default: break;
  }
  // The switch has already written a route for these two types, so the result is made anew and the
  // refusal goes out without leftovers.
  if (listed && (orderType == 6 || orderType == 9)) {
    out = ApiOrderRouting();
    out.refusal = std::string("Invalid Order Type (") + (orderType == 6 ? "LOCI" : "LOOI") +
                  ") for Listed Symbol: " + symbol + " " + RefusalPrice(price);
    return out;
  }
  out.typeText = letters + "API";
  // The suffix is joined after the switch, so it also applies to a route the order type has
  // replaced: "ARCA" with suffix "X" becomes "ARCA#X".
  if (!suffix.empty()) out.route += "#" + suffix;
  return out;
}

// ---- ApiOrder ---------------------------------------------------------------------------------

ApiOrder::ApiOrder(int32_t referenceId, const Order& order, NBPtr::buffer_ptr snapshot, bool initial,
                   const std::string& marginGroup)
    : referenceId_(referenceId),
      orderId_(order.orderId),
      symbol_(order.symbol),
      text1_(order.carriedText1),
      text2_(order.carriedText2),
      market_(order.market),
      contra_(order.contra),
      side_(order.side),
      shares_(order.shares),
      price_(order.price),
      secondaryPrice_(order.secondaryPrice),
      bpPrice_(order.bpPrice),
      isMarket_(order.isMarket),
      timeInForce_(order.timeInForce),
      displaySize_(order.displaySize),
      status_(order.statusCode) {
  TakeSnapshot(std::move(snapshot));
  // Past executions are copied only while the account is first mirrored. Later fills come one by
  // one through AddExecution, and copying the list then could enter the same fill twice.
  if (initial) executions_ = order.executions;
  if (order.symData) {
    // An order without an account has no security master to ask, so null is passed in its place.
    listingCode_ = order.symData->marketCode;
    marginRequirement_ = order.symData->GetMarginRequirement(
        order.account ? &order.account->Services().SecurityMaster() : nullptr, marginGroup, side_ == 'T');
  }
}

// An empty buffer or one of another message type is dropped and the earlier snapshot stays, so an
// update without figures does not wipe the known ones.
void ApiOrder::TakeSnapshot(NBPtr::buffer_ptr snapshot) {
  if (snapshot && MessageIn<AccountMessages::OrderSnapshot>(snapshot)) snapshot_ = std::move(snapshot);
}

// The reference points into the held snapshot, or to none_ before the first one. Do not keep it
// across a TakeSnapshot, which may free the buffer behind it.
const OrderStatus& ApiOrder::Status() const {
  const auto* s = snapshot_ ? MessageIn<AccountMessages::OrderSnapshot>(snapshot_) : nullptr;
  return s ? s->status : none_;
}

// The length test only rejects quickly, since all four book names have four characters.
bool ApiOrder::N_IsDirectBookOrder() const {
  if (status_ != 'N' || contra_.size() != 4) return false;
  for (const char* book : {"ISLD", "NSDQ", "ATTN", "BATS"})
    if (contra_ == book) return true;
  return false;
}

// With 300 shares executed for an amount of 3,015 the average is 10.05. Before the first execution
// the order's own price is returned, which also avoids a division by zero.
double ApiOrder::N_GetAveragePrice() const {
  const OrderStatus& s = Status();
  return s.executedShares ? s.executedAmount[0] / s.executedShares : price_;
}

// Ticks are divided as whole numbers, so parts of a second are dropped.
int64_t ApiOrder::N_GetEnterTime() const { return Status().enterTime / plat::kTicksPerSecond; }
int64_t ApiOrder::N_GetCancelTime() const { return Status().cancelTime / plat::kTicksPerSecond; }
// Milliseconds since the current day's market midnight.
int64_t ApiOrder::N_GetEnterMillis() const { return (Status().enterTime - CurrentUtcDay()) / 10'000; }
// A millisecond is 10,000 ticks. The day's start is read at each call, so the result for one order
// changes when the day does, and a time before that start gives a negative number.
int64_t ApiOrder::N_GetTime2Millis() const { return (Status().replyTime - CurrentUtcDay()) / 10'000; }
int64_t ApiOrder::N_GetCancelMillis() const { return (Status().cancelTime - CurrentUtcDay()) / 10'000; }
int64_t ApiOrder::N_GetTime3Millis() const { return (Status().canceledTime - CurrentUtcDay()) / 10'000; }

// ---- ApiPosition ------------------------------------------------------------------------------

ApiPosition::ApiPosition(std::string symbol, std::shared_ptr<const SymData> symData, Account* account)
    : testSymbol(IsTestSymbol(symbol)), symbol_(std::move(symbol)), lots_(std::move(symData), account) {}

// The multiplier is copied out of the snapshot because the profit figures read it on its own.
// Without a usable snapshot both the multiplier and the old snapshot stay.
void ApiPosition::TakeSnapshot(NBPtr::buffer_ptr snapshot) {
  const auto* s = snapshot ? MessageIn<AccountMessages::PositionSnapshot>(snapshot) : nullptr;
  if (!s) return;
  multiplier_ = s->multiplier;
  snapshot_ = std::move(snapshot);
}

const ChangingPositionData& ApiPosition::Data() const {
  const auto* s = snapshot_ ? MessageIn<AccountMessages::PositionSnapshot>(snapshot_) : nullptr;
  return s ? s->data : none_;
}

// The fill is filed in the execution lists and then applied to the lots. Both steps are needed:
// the first keeps the shared execution, the second works from its values.
void ApiPosition::RecordExecution(const std::shared_ptr<Execution>& fill) {
  lots_.AddToLists(fill);
  lots_.Add(*fill);
}

void ApiPosition::CopyExecutions(const PositionLots& from) {
  lots_.all = from.all;
  lots_.buys = from.buys;
  lots_.sells = from.sells;
  lots_.closedLots = from.closedLots;
  lots_.lots = from.lots;
  lots_.netShares = from.netShares;
  // The overnight mark is an iterator into the source's own list and would point into the wrong
  // container if it were copied. Its distance from the start is measured and walked again in the
  // new list: a mark on the third lot is 2 steps from begin, and a mark at the end lands on the
  // end. The lots must therefore be copied first.
  auto overnight = lots_.lots.begin();
  std::advance(overnight, std::distance(from.lots.begin(), std::list<Execution>::const_iterator(from.overnightStart)));
  lots_.overnightStart = overnight;
}

// The two parts are added before the division, and the sign of a short position is removed: 500
// and 0 over -100 shares give 5. A flat position gives 0.
double ApiPosition::PerShare(const BPAmount& amount) const {
  const int32_t net = Data().shares;
  return net ? std::fabs((amount[0] + amount[1]) / net) : 0;
}

// Takes what was paid net of what was received away from the cost of the lots still held. With
// multiplier 1, 300 bought at 10, 200 sold at 11 and 100 left at a cost of 1,000, the result is
// 1,000 - (3,000 - 2,200) = 200. The lot amount is turned negative for a short position. The
// multiplier is applied to the lot amount alone, so the averages must already include it.
double ApiPosition::N_GetClosedPL() const {
  const ChangingPositionData& d = Data();
  const double sign = d.shares < 0 ? -1 : 1;
  return sign * d.lotAmount[0] * multiplier_ - (d.boughtShares * d.avgBuyValue - d.soldShares * d.avgSellValue);
}

// Values the net shares at the mark in place of their cost, so closed and open profit come out
// together. With the figures of N_GetClosedPL's example and a mark of 12, the result is 1,200 -
// 800 = 400: 200 closed and 200 open.
double ApiPosition::N_GetMarkedPL() const {
  const ChangingPositionData& d = Data();
  return multiplier_ * markPrice * (d.boughtShares - d.soldShares) -
         (d.boughtShares * d.avgBuyValue - d.soldShares * d.avgSellValue);
}

// ---- locate iterators -------------------------------------------------------------------------

ApiLocateIterator::Map::const_iterator ApiLocateIterator::At() const {
  // Begin and end are asked of the map at each call, so the account's two standing iterators stay
  // right while locates come and go. A copy holds a fixed place instead and must not be used once
  // its entry has been erased.
  switch (kind_) {
    case Kind::kBegin: return map_->begin();
    case Kind::kEnd: return map_->end();
    default: return it_;
  }
}

// The copy is made with new and belongs to the caller. It is fixed at the place this iterator has
// now, even when this one is a begin or end iterator.
NimbrelTrader::N_LocateSymbolIterator* ApiLocateIterator::N_Clone() const {
  auto* copy = new ApiLocateIterator(map_, Kind::kCopy);
  copy->it_ = At();
  return copy;
}

// The other iterator must be of this class, as the cast does not check it. The maps are compared
// first because iterators of different maps may not be compared with each other.
bool ApiLocateIterator::N_Equals(const NimbrelTrader::N_LocateSymbolIterator* other) const {
  const auto* o = static_cast<const ApiLocateIterator*>(other);
  return o && o->map_ == map_ && o->At() == At();
}

// The text is the map's own key, so the pointer lasts only until that entry is erased. The end
// gives null.
const char* ApiLocateIterator::N_Get() const {
  auto it = At();
  return it == map_->end() ? nullptr : it->first.c_str();
}

const void* ApiLocateIterator::N_CurrentNode() const {
  auto it = At();
  return it == map_->end() ? nullptr : &*it;
}

// ---- ApiAccount -------------------------------------------------------------------------------

ApiAccount::ApiAccount(ApiApplication& application, Account* account)
    : Observer(application.StrandQueue()), Observable(application.StrandQueue()), application_(application), account_(account) {
  // Without an account the mirror stays empty and attached to nothing, and PostToAccount later
  // returns false.
  if (!account_) return;
  name_ = account_->name;
  marginGroup_ = account_->MarginGroup();
  leverage_ = account_->Leverage();
  countTestSymbols_ = account_->testStockStats;
  rateFlag_ = account_->plShowNet ? 1 : 0;
  for (int i = 0; i < 6; ++i) rates_[i] = account_->feeRates[i];
  buyingPower_ = account_->GetBuyingPower()[0];
  bpInUse_ = account_->GetBPInUse()[0];
  baseBP_ = account_->baseBP[0];
  floatingBP_ = account_->impl ? account_->impl->executorBP[0] : 0;  // what a BP change carries as floating
  equity_ = account_->GetEquity()[0];
  runningBalance_ = account_->GetRunningBalance()[0];
  // Row 0 counts equities and row 1 options, the same split CountExecution makes. Shares stay
  // apart by row because their fee rates differ; trades and executions are summed over both.
  for (int k = 0; k < 2; ++k) {
    const int32_t* c = account_->Fills().Fees()[k];
    counts_.shares[k] = c[0];
    counts_.added[k] = c[1];
    counts_.removed[k] = c[2];
    counts_.trades += c[3];
    counts_.executions += c[4];
  }
  // Low and high start from the present closed profit rather than from 0, so they cover only the
  // time since the mirror was made.
  closedPL_ = closedPLLow_ = closedPLHigh_ = account_->GetClosedPL()[0];
  totals_ = account_->summary;
  // Positions come before orders, because mirrorOrder passes over an order whose symbol has no
  // position in the account. PositionOf must also run before SetShares, which looks the mirror up
  // in the map.
  for (const auto& [symbol, position] : account_->positions) {
    if (!position) continue;
    ApiPosition& mirror = PositionOf(symbol, position.get());
    mirror.TakeSnapshot(MakePositionSnapshot(*position));
    SetShares(mirror, position->shares);
    mirror.CopyExecutions(position->lots);
    if (countTestSymbols_ || !mirror.testSymbol) {
      counts_.addedExecutions += position->addedLiquidityExecutions;
      counts_.removedExecutions += position->removedLiquidityExecutions;
    }
  }
  // Orders: each position's own list, then those of the account's two maps not yet mirrored
  // (an order filed without a key is in the by-id map only); none without a position.
  const auto mirrorOrder = [this](const std::shared_ptr<Order>& order) {
    // An order can be in the position's list and in both account maps; the check on byOrder_
    // mirrors it once. No fill is passed, because the account's totals copied above already
    // include past executions.
    if (!order || byOrder_.count(order.get()) || !account_->positions.count(order->symbol)) return;
    OrderUpdate(order->key, order, MakeOrderSnapshot(*order), nullptr, {}, true);
  };
  for (const auto& [symbol, position] : account_->positions)
    if (position)
      for (const auto& order : position->sentOrders) mirrorOrder(order);
  for (const auto& [key, order] : account_->ordersByKey) mirrorOrder(order);
  for (const auto& [id, order] : account_->ordersById) mirrorOrder(order);
  Recompute();
  // Attached last, so that notices are applied to a filled copy.
  accountAttachment_ = account_->AttachReturningAttachment(this, {-1});
}

// The attachment is given up before the members are destroyed, while the maps a notice would touch
// still exist.
ApiAccount::~ApiAccount() { accountAttachment_ = attachment(); }

// When the post succeeds the queue owns the message, and release gives up this reference without
// freeing it. When the post fails the pointer still owns the message and frees it on return.
void ApiAccount::Receive(NBPtr::buffer_ptr message) {
  if (message && PostCallItem(Slot(), message.get())) message.release();
}

void ApiAccount::Log(const std::string& text) { application_.AccountLog(text); }

void ApiAccount::NotifyExtension(const Message* message) { NotifyCopy(message->buffer_from_this()); }

// The list of message types and its count are ignored, so the observer is attached in the same way
// whatever it asks for. Its impl must be an ApiObserverImpl, since the cast does not check.
void ApiAccount::N_Attach(NimbrelTrader::N_Observer* observer, const int64_t*, int32_t) {
  if (!observer || !observer->impl) return;
  Attach(static_cast<ApiObserverImpl*>(observer->impl), {-1});
}

// Everything attached under the observer's slot goes at once, however often it was attached.
void ApiAccount::N_Detach(NimbrelTrader::N_Observer* observer) {
  if (!observer || !observer->impl) return;
  Set()->RemoveAll(static_cast<ApiObserverImpl*>(observer->impl)->Slot());
}

// Makes the mirror on first use, so an order or notice can arrive before its position is known.
// Symbol data is taken only at that moment; a later call with a position does not add it. No code
// here erases from this map, so returned references last as long as the account mirror.
ApiPosition& ApiAccount::PositionOf(const std::string& symbol, const Position* position) {
  std::shared_ptr<ApiPosition>& slot = positions_.map[symbol];
  if (!slot) slot = std::make_shared<ApiPosition>(symbol, position ? position->symData : nullptr, account_);
  return *slot;
}

// The figure is a member function pointer, which lets one loop serve several totals. Flat
// positions are still in the map and are summed too.
double ApiAccount::SumPositions(double (ApiPosition::*figure)() const) const {
  double sum = 0;
  for (const auto& [symbol, position] : positions_.map) sum += ((*position).*figure)();
  return sum;
}

double ApiAccount::N_GetNetDollarValue() const { return std::fabs(N_GetLongDollarValue() - N_GetShortDollarValue()); }

// Runs at construction and on summary and rate notices. A fill or a new mark does not start it, so
// the marked figures and the highs catch up with the next such notice.
void ApiAccount::Recompute() {
  markedPL_ = closedPL_ + N_GetOpenPL();
  const double* r = rates_;
  // Equity rates are per 1,000 shares and option rates per contract. Added liquidity is a credit:
  // 2,000 equity shares, all added, with r[0] = 1 and r[2] = 2 cost 2 - 4 = -2, which raises the
  // net figure by 2.
  const double fee = counts_.shares[0] * r[0] / 1000 + counts_.shares[1] * r[3] + counts_.removed[0] * r[1] / 1000 +
                     counts_.removed[1] * r[4] - counts_.added[0] * r[2] / 1000 - counts_.added[1] * r[5];
  netMarkedPL_ = markedPL_ - fee;
  valueHigh_ = std::max(valueHigh_, N_GetValue());
  dollarValueHigh_ = std::max(dollarValueHigh_, N_GetDollarValue());
}

// Must run before the fill is added to the order, because a trade is counted only while the order
// has no executions. An order filled in three parts gives three executions and one trade.
void ApiAccount::CountExecution(ApiPosition& position, const ApiOrder& order, const Execution& fill) {
  if (!countTestSymbols_ && position.testSymbol) return;
  const int k = fill.Symbol().empty() || fill.Symbol()[0] != '!' ? 0 : 1;
  // The size is counted without its sign, so buys and sells both add to the totals.
  const int32_t n = std::abs(fill.shares);
  if (fill.liquidity == 'A') counts_.added[k] += n, ++counts_.addedExecutions;
  if (fill.liquidity == 'R') counts_.removed[k] += n, ++counts_.removedExecutions;
  counts_.shares[k] += n;
  ++counts_.executions;
  if (!order.HasExecutions()) ++counts_.trades;
}

void ApiAccount::SetShares(ApiPosition& position, int32_t shares) {
  const std::string symbol = position.N_GetSymbol();
  // The position must already be in the map, since the lookup would otherwise insert an empty
  // entry. The shared pointer lets the open, long and short lists hold the same object as the full
  // list.
  std::shared_ptr<ApiPosition> shared = positions_.map[symbol];
  position.shares = shares;
  const bool wasOpen = open_.map.count(symbol) != 0;
  // Going to 0 erases the symbol from both side lists; erasing a symbol that is absent does
  // nothing, so the former side need not be known.
  if (wasOpen && shares == 0) {
    open_.map.erase(symbol);
    long_.map.erase(symbol);
    short_.map.erase(symbol);
  } else if (!wasOpen && shares != 0) {
    open_.map[symbol] = shared;
    (shares > 0 ? long_ : short_).map[symbol] = shared;
  }
}

// Keeps four lists in step: the account's active orders, its active buys or sells, and the same
// pair in the position. The account's active list alone decides whether anything has to change, so
// the four must not be edited separately. The order must already be in orders_ under its slot.
void ApiAccount::SetActive(ApiOrder& order, ApiPosition& position, int64_t slot, bool on) {
  const bool was = active_.map.count(slot) != 0;
  if (was == on) return;
  ApiOrderList& side = order.IsBuy() ? activeBuy_ : activeSell_;
  ApiOrderList& positionSide = order.IsBuy() ? position.activeBuy : position.activeSell;
  if (on) {
    std::shared_ptr<ApiOrder> shared = orders_.map[slot];
    active_.map[slot] = side.map[slot] = position.active.map[slot] = positionSide.map[slot] = shared;
  } else {
    active_.map.erase(slot);
    side.map.erase(slot);
    position.active.map.erase(slot);
    positionSide.map.erase(slot);
  }
}

// Brings one order's mirror up to date, making it at first sight, and then books a fill if there
// is one. The steps depend on each other: the old closed profit is read before the new snapshot
// replaces it, and the fill is added to the order last.
void ApiAccount::OrderUpdate(int32_t key, const std::shared_ptr<Order>& order, NBPtr::buffer_ptr snapshot,
                             const std::shared_ptr<Execution>& fill, NBPtr::buffer_ptr positionSnapshot,
                             bool initial) {
  if (!order) return;
  auto known = byOrder_.find(order.get());
  // Stays 0 for an order seen for the first time, so the whole closed profit of its first fill is
  // booked.
  double closedBefore = 0;
  if (known == byOrder_.end()) {
    const int64_t slot = nextSlot_++;
    auto object = std::make_shared<ApiOrder>(key, *order, std::move(snapshot), initial, marginGroup_);
    known = byOrder_.emplace(order.get(), Mirrored{object, slot, order->symbol}).first;
    orderOf_[object.get()] = order;
    orders_.map[slot] = object;
    (object->IsBuy() ? buy_ : sell_).map[slot] = object;
    PositionOf(order->symbol).orders.map[slot] = object;
  } else {
    closedBefore = known->second.object->N_GetClosedPL();
    known->second.object->TakeSnapshot(std::move(snapshot));
    // A key fills in a missing reference id but does not replace one already given.
    if (key && !known->second.object->N_GetReferenceId()) known->second.object->SetReferenceId(key);
  }
  ApiOrder& object = *known->second.object;
  // An order id of 0 means none is known yet, so a number learned earlier is not overwritten by
  // it.
  if (order->orderId && order->orderId != object.N_GetOrderId()) object.SetOrderId(order->orderId);
  ApiPosition& position = PositionOf(known->second.symbol);
  position.TakeSnapshot(std::move(positionSnapshot));
  // Asked after the new snapshot is in, so the active lists follow the order's latest state.
  SetActive(object, position, known->second.slot, object.IsActive());
  if (!fill) return;
  position.RecordExecution(fill);
  CountExecution(position, object, *fill);
  // Fills of test symbols are still recorded in their position and order; only the account's
  // totals leave them out.
  if (countTestSymbols_ || !position.testSymbol) {
    // Only the change since the last snapshot is added: an order going from 120 to 150 raises the
    // account's closed profit by 30.
    closedPL_ += object.N_GetClosedPL() - closedBefore;
    closedPLLow_ = std::min(closedPLLow_, closedPL_);
    closedPLHigh_ = std::max(closedPLHigh_, closedPL_);
  }
  object.AddExecution(fill);
}

// Updates the mirror first and notifies afterwards, so an extension that reads the account from
// its handler finds the new values. The message type decides each cast, and unknown types are
// ignored.
void ApiAccount::HandleMessage(const Message* message) {
  switch (message->type) {
    case kAccountChange: {
      const auto* m = static_cast<const MsgAccountChange*>(message);
      // A notice without a summary leaves the totals as they are but is still passed on.
      if (m->summary) {
        totals_ = m->summary;
        Recompute();
      }
      NotifyExtension(message);
      break;
    }
    case kAccountPLRates: {
      // New rates change only the mirror's own figures; this notice is not passed on to
      // extensions.
      const auto* m = static_cast<const MsgAccountPLRates*>(message);
      rateFlag_ = m->plShowNet ? 1 : 0;
      for (int i = 0; i < 6; ++i) rates_[i] = m->rates[i];
      Recompute();
      break;
    }
    case kOrderChange: {
      const auto* m = static_cast<const MsgOrderChange*>(message);
      // Buying power in use is taken even from a notice without an order, which then goes no
      // further.
      bpInUse_ = m->bpInUse[0];
      if (!m->order) break;
      // The extra object is an execution only when the notice is marked as a fill, so it may not
      // be cast otherwise.
      std::shared_ptr<Execution> fill = m->isFill ? std::static_pointer_cast<Execution>(m->extra) : nullptr;
      OrderUpdate(m->key, m->order, m->orderSnapshot, fill, m->positionSnapshot);
      NotifyExtension(message);
      break;
    }
    case kPositionChange: {
      const auto* m = static_cast<const MsgPositionChange*>(message);
      // A zero mark, an option or an index ends the case here: neither its snapshot nor its shares
      // are taken, and extensions are not told. A notice without a symbol passes this test and is
      // forwarded without touching a position.
      if (m->markPrice == 0 || IsOptionOrIndex(m->text)) break;
      if (!m->text.empty()) {
        ApiPosition& position = PositionOf(m->text, m->position.get());
        position.markPrice = m->markPrice;
        position.TakeSnapshot(m->positionSnapshot);
        // Only the position's own notices carry its figures (their flag is set).
        if (m->value8 != 0) SetShares(position, m->Shares());
      }
      NotifyExtension(message);
      break;
    }
    case kBPChange: {
      const auto* m = static_cast<const MsgBPChange*>(message);
      buyingPower_ = m->buyingPower[0];
      baseBP_ = m->amounts[0][0];
      floatingBP_ = m->amounts[1][0];
      equity_ = m->amounts[2][0];
      runningBalance_ = m->amounts[3][0];
      NotifyExtension(message);
      break;
    }
    case kOrderRequested: {
      const auto* m = static_cast<const MsgOrderRequested*>(message);
      // One request can place a closing and an opening order. Either may be empty, and the
      // snapshots are in the same order as this array.
      const std::shared_ptr<Order>* placed[2] = {&m->closeOrder, &m->openOrder};
      for (int i = 0; i < 2; ++i) {
        if (!*placed[i]) continue;
        // Makes the mirror if needed, which the lookup in byOrder_ below relies on. With request
        // id 7 and two orders, both end up with reference id 7, even if one had another id before.
        OrderUpdate(m->requestId, *placed[i], m->orderSnapshots[i]);
        // The request's id names the orders it placed.
        if (m->requestId) byOrder_[placed[i]->get()].object->SetReferenceId(m->requestId);
      }
      if (!m->errorText.empty()) Log(m->errorText);
      NotifyExtension(message);
      break;
    }
    case ExtensionMessages::kShortLimitChange: {
      const auto* m = static_cast<const ExtensionMessages::MsgShortLimitChange*>(message);
      // A negative limit removes the symbol, while 0 is stored as a real limit of no shares.
      if (m->limit < 0)
        locates_.erase(m->text);
      else
        locates_[m->text] = m->limit;
      // Initial values fill the map without a notice to extensions. Only the low byte of the flag
      // is looked at.
      if ((m->initial & 0xFF) == 0) NotifyExtension(message);
      break;
    }
    default: break;
  }
}

// Returns -1 for a symbol without an entry, which tells it apart from a symbol with a limit of 0.
int32_t ApiAccount::N_GetLocateShares(const char* symbol) const {
  auto it = locates_.find(TextOf(symbol));
  return it == locates_.end() ? -1 : it->second;
}

// The iterator is a member of the account and must not be deleted by the caller; N_Clone gives one
// the caller owns.
NimbrelTrader::N_LocateSymbolIterator* ApiAccount::N_LocateSymbolsBegin() const {
  return &locateBegin_;
}

NimbrelTrader::N_LocateSymbolIterator* ApiAccount::N_LocateSymbolsEnd() const {
  return &locateEnd_;
}

// The mirror keeps ownership of the returned position. A null symbol is looked up as empty text.
const NimbrelTrader::N_Position* ApiAccount::N_FindPosition(const char* symbol) const {
  auto it = positions_.map.find(TextOf(symbol));
  return it == positions_.map.end() ? nullptr : it->second.get();
}

// Walks all orders, so its cost grows with their number. The two orders of one request can share
// an id, and the first one met is returned.
const NimbrelTrader::N_Order* ApiAccount::N_FindOrder(int32_t referenceId) const {
  for (const auto& [slot, order] : orders_.map)
    if (order->N_GetReferenceId() == referenceId) return order.get();
  return nullptr;
}

const NimbrelTrader::N_Order* ApiAccount::N_FindOrderById(int32_t orderId) const {
  for (const auto& [slot, order] : orders_.map)
    if (order->N_GetOrderId() == orderId) return order.get();
  return nullptr;
}

// ---- requests -----------------------------------------------------------------------------------

bool ApiAccount::PostToAccount(NBPtr::buffer_ptr request) {
  // True means only that the request was queued, not that the account accepted it. On success the
  // queue takes over the message; on failure it is freed here.
  if (!account_ || !request) return false;
  if (!account_->PostCallItem(account_->Slot(), request.get())) return false;
  request.release();
  return true;
}

// Checks the summary, picks the route and posts a full order request. A refusal is answered to the
// observers with code 27, 28 or 29. The first two come before an id is taken, so they carry id 0
// and leave the caller's referenceId unwritten.
void ApiAccount::N_SendOrder(const NimbrelTrader::N_Summary* summary, int32_t orderType, char side, int32_t shares,
                             double price, const char* route, int32_t, uint8_t noConfirm, int32_t,
                             uintptr_t requestWord, const char* routeSuffix, int32_t* referenceId,
                             const char* requestText) {
  const auto answer = [this](int32_t code, int32_t id, const std::string& symbol) {
    NBPtr::buffer_ptr m = MsgOrderRequested::Make(code, id, symbol, {});
    if (m) Notify(m);
  };
  // Only the program's own summaries, bound to this thread, name a symbol.
  const auto* own = dynamic_cast<const Summary*>(summary);
  // Must come before the first read through summary. The cast above accepts null and simply gives
  // null.
  if (!summary) return answer(27, 0, {});
  const std::string symbol = TextOf(summary->GetSymbol());
  if (!own || !own->IsOnOwnerThread()) return answer(28, 0, symbol);
  if (!summary->IsAnswered()) return answer(27, 0, symbol);
  if (!summary->IsValid()) return answer(28, 0, symbol);
  std::shared_ptr<const SymData> data = own->symData;
  const std::string primary = TextOf(summary->GetPrimaryMarket());
  // A summary without symbol data gets an object made from its symbol, security type and primary
  // market. That object may still be empty, which is why it is tested before its market code is
  // read.
  if (!data) data = SymData::Make(symbol, TextOf(summary->GetSecurityType()), nullptr, {}, 0, 0, 100, primary);
  // Taken before the routing, so that a routing refusal already carries the id the caller was
  // given.
  const int32_t id = TakeReferenceId(referenceId);
  const bool otc = data && data->marketCode == "O";
  ApiOrderRouting routing = RouteApiOrder(orderType, symbol, price, TextOf(route), TextOf(routeSuffix), otc, primary);
  if (!routing.refusal.empty()) {
    Log(routing.refusal);
    return answer(29, id, symbol);
  }
  NBPtr::buffer_ptr p = MsgReqAccSendOrder::Make();
  auto* m = p ? Writable<MsgReqAccSendOrder>(p) : nullptr;
  if (!m) return;
  m->symbol = symbol;
  m->route = routing.route;
  m->orderType = routing.typeText;
  m->note = TextOf(requestText);
  m->symData = data;
  m->price = routing.price;
  m->bid = summary->GetBid();
  m->ask = summary->GetAsk();
  m->requestTag = static_cast<int64_t>(requestWord);
  m->shares = shares;
  m->requestId = id;
  // B, C (buy to cover) and F are buys, as the basic request and the program count them.
  m->side = IsBuySide(side) ? 'B' : 'S';
  // The meaning is turned round: noConfirm set gives 'N'.
  m->displayFlag = noConfirm ? 'N' : 'Y';
  // Logged before the post, because m points into the message that PostToAccount gives away and
  // may not be read afterwards.
  if (account_) account_->Log("APIOrder_Send", std::string(m->side == 'B' ? "buy " : "sell ") + std::to_string(shares) + " " +
                                     symbol + " " + RefusalPrice(routing.price) + " " + routing.route + " " +
                                     FormatOrderTime(plat::UtcNowTicks(), OrderTimeForm::kTimeMs));
  PostToAccount(std::move(p));
}

// Passes the caller's values on as they are: no summary is needed, no route is picked, and the
// side and the price or offset are left for the account to work out. Two request numbers and
// noConfirm have no effect.
bool ApiAccount::N_SendOrderBasic(const char* symbol, int32_t orderType, char side, int32_t shares, int32_t priceKind,
                                  double priceOrOffset, const char* route, int32_t requestA, uint8_t noConfirm,
                                  int32_t requestB, uintptr_t requestWord, const char* routeSuffix,
                                  int32_t* referenceId, const char* requestText) {
  (void)requestA, (void)requestB, (void)noConfirm;
  NBPtr::buffer_ptr p = MsgReqSendOrderBasic::Make();
  auto* m = p ? Writable<MsgReqSendOrderBasic>(p) : nullptr;
  if (!m) return false;
  m->symbol = TextOf(symbol);
  m->route = TextOf(route);
  // The route suffix travels in the contra field and is not joined to the route here.
  m->contra = TextOf(routeSuffix);
  m->note = TextOf(requestText);
  m->price = priceOrOffset;
  m->requestTag = static_cast<int64_t>(requestWord);
  m->priceType = priceKind;
  // Written to the caller before the post, so an id can have been given out even when the result
  // is false.
  m->requestId = TakeReferenceId(referenceId);
  m->orderType = orderType;
  m->shares = shares;
  m->side = side;
  return PostToAccount(std::move(p));
}

// The pointer is only compared with the known mirrors and not read, so an order this account does
// not hold simply returns false. The request names the account's own order, not the mirror.
bool ApiAccount::N_CancelOrder(const NimbrelTrader::N_Order* order) {
  auto it = orderOf_.find(static_cast<const ApiOrder*>(order));
  if (it == orderOf_.end()) return false;
  NBPtr::buffer_ptr p = MsgReqAccCancelOrder::Make();
  auto* m = p ? Writable<MsgReqAccCancelOrder>(p) : nullptr;
  if (!m) return false;
  m->order = it->second;
  m->time = plat::UtcNowTicks();
  m->type = extension;
  return PostToAccount(std::move(p));
}

bool ApiAccount::N_CancelAllOrders(int32_t orderTimeMask, int32_t orderSideMask, int32_t positionKindMask,
                                   int32_t positionSideMask) {
  NBPtr::buffer_ptr p = MsgReqAccCancelAll::Make();
  auto* m = p ? Writable<MsgReqAccCancelAll>(p) : nullptr;
  if (!m) return false;
  // The masks are captured by value because the filters travel with the request and run after this
  // call has returned.
  m->orderFilter = [orderTimeMask, orderSideMask](const std::shared_ptr<Order>& o) {
    return o && OrderMatches(*o, orderTimeMask, orderSideMask);
  };
  m->positionFilter = [positionKindMask, positionSideMask](const std::shared_ptr<Position>& p) {
    return p && PositionMatches(*p, positionKindMask, positionSideMask);
  };
  m->type = extension_all;
  return PostToAccount(std::move(p));
}

void ApiAccount::N_CancelPositionOrders(const NimbrelTrader::N_Position* position, int32_t orderTimeMask,
                                        int32_t orderSideMask) {
  if (!position) return;
  NBPtr::buffer_ptr p = MsgReqAccCancelAll::Make();
  auto* m = p ? Writable<MsgReqAccCancelAll>(p) : nullptr;
  if (!m) return;
  m->orderFilter = [orderTimeMask, orderSideMask](const std::shared_ptr<Order>& o) {
    return o && OrderMatches(*o, orderTimeMask, orderSideMask);
  };
  // No position passes this filter; the symbol, with hasSymbol set, says whose orders are meant.
  m->positionFilter = [](const std::shared_ptr<Position>&) { return false; };
  m->symbol = position->N_GetSymbol();
  m->hasSymbol = true;
  m->type = extension_position;
  PostToAccount(std::move(p));
}

bool ApiAccount::N_CloseAllPositions(int32_t kindMask, int32_t sideMask) {
  NBPtr::buffer_ptr p = MsgReqAccCloseoutAll::Make();
  auto* m = p ? Writable<MsgReqAccCloseoutAll>(p) : nullptr;
  if (!m) return false;
  // The masks work as in PositionMatches: kind 1 with side 2 picks short equity positions. The
  // parameter p hides the message pointer of the same name inside the filter.
  m->positionFilter = [kindMask, sideMask](const std::shared_ptr<Position>& p) {
    return p && PositionMatches(*p, kindMask, sideMask);
  };
  // A fraction of 1.0 asks for the whole of each position picked.
  m->fraction = 1.0;
  m->force = true;
  return PostToAccount(std::move(p));
}

}  // namespace nbextensions
