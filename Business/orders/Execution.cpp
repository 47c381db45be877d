/*
 * Builds fills, values them and matches them against a position's open lots. A fill's price is not
 * stored but derived from amount and shares, so whatever changes one must change the other in
 * step. PositionLots keeps same-day lots ahead of overnight ones in a single list, with
 * overnightStart marking the border, and closes from the front. The iterators at the end expose
 * fills and lots to extensions, yielding a shared blank execution where there is nothing to show.
 */
#include "Business/orders/Execution.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "Business/orders/BPAmount.h"
#include "Business/orders/SymData.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbaccounts::Account;

namespace nborders {

namespace {

// A share count nearer zero than this takes nothing.
constexpr double kNoShares = 1e-8;

std::atomic<int32_t> g_sequence{0};

std::atomic<Execution::MarginRateLookup> g_marginRate{nullptr};

// The symbol's rate for the account's margin group.
float MarginOf(const std::shared_ptr<const SymData>& data, Account* account, bool isShort) {
  // Without an account the rate is a flat 100, whatever the symbol.
  if (!account) return 100;
  const Execution::MarginRateLookup lookup = g_marginRate.load(std::memory_order_acquire);
  return static_cast<float>(lookup ? lookup(*account, data.get(), isShort)
                                   : SymData::GetMarginRequirement(data.get(), nullptr, std::string_view(), isShort));
}
}  // namespace

void Execution::SetMarginRateLookup(MarginRateLookup lookup) { g_marginRate.store(lookup, std::memory_order_release); }

// Both margin rates are captured here, and GetMarginRequirement returns these stored values for
// overnight positions while it looks up the rate afresh for others.
Execution::Execution(std::shared_ptr<const SymData> data, Account* acc)
    : symData(std::move(data)), time(plat::UtcNowTicks()), account(acc) {
  refPrice = symData ? symData->refPrice : 0;
  marginLong = MarginOf(symData, account, false);
  marginShort = MarginOf(symData, account, true);
}

// The enable_shared_from_this base starts fresh, so a copy does not share ownership with its
// source. A new field must be added both here and in the assignment below, or copied lots lose it.
Execution::Execution(const Execution& o)
    : NimbrelTrader::N_Execution(o), std::enable_shared_from_this<Execution>(),
      market(o.market), contra(o.contra), symData(o.symData), time(o.time), account(o.account),
      costAmount(o.costAmount), bpValue(o.bpValue), amount(o.amount), refPrice(o.refPrice),
      marginLong(o.marginLong), marginShort(o.marginShort), closedBy(o.closedBy), sequence(o.sequence),
      orderId(o.orderId), orderKey(o.orderKey), shares(o.shares), side(o.side), liquidity(o.liquidity),
      openClose(o.openClose), reportFlag(o.reportFlag), fromHiddenLeg(o.fromHiddenLeg),
      isOvernight(o.isOvernight), isOpening(o.isOpening) {}

Execution& Execution::operator=(const Execution& o) {
  if (this == &o) return *this;
  market = o.market;
  contra = o.contra;
  symData = o.symData;
  time = o.time;
  account = o.account;
  costAmount = o.costAmount;
  bpValue = o.bpValue;
  amount = o.amount;
  refPrice = o.refPrice;
  marginLong = o.marginLong;
  marginShort = o.marginShort;
  closedBy = o.closedBy;
  sequence = o.sequence;
  orderId = o.orderId;
  orderKey = o.orderKey;
  shares = o.shares;
  side = o.side;
  liquidity = o.liquidity;
  openClose = o.openClose;
  reportFlag = o.reportFlag;
  fromHiddenLeg = o.fromHiddenLeg;
  isOvernight = o.isOvernight;
  isOpening = o.isOpening;
  return *this;
}

int32_t Execution::NextSequence() { return g_sequence.fetch_add(1) + 1; }

std::shared_ptr<Execution> Execution::FromReport(int32_t orderId, int32_t orderKey, char side, int64_t time,
                                                 char fromHiddenLeg, char reportFlag, char openClose,
                                                 std::shared_ptr<const SymData> symData, Account* account,
                                                 int32_t sequence) {
  // Shares and amounts stay 0 here, so GetPrice gives 0 until the caller fills them in.
  auto e = std::make_shared<Execution>(std::move(symData), account);
  e->orderId = orderId;
  e->orderKey = orderKey;
  e->side = side;
  // A time of 0 keeps the current time set by the constructor.
  if (time) e->time = time;
  e->fromHiddenLeg = fromHiddenLeg;
  e->reportFlag = reportFlag;
  e->openClose = openClose;
  e->sequence = sequence;
  return e;
}

std::shared_ptr<Execution> Execution::FromValues(int32_t orderId, int32_t signedShares, double price, bool isClose,
                                                 std::shared_ptr<const SymData> symData, Account* account,
                                                 int32_t sequence) {
  auto e = std::make_shared<Execution>(std::move(symData), account);
  e->orderId = orderId;
  e->shares = signedShares;
  // The amount is positive for sells too: -200 shares at 10 give 2000, and the sign stays in
  // shares. Zero shares count as a sell below.
  e->amount = std::abs(static_cast<double>(signedShares)) * price;
  e->costAmount = 0;
  e->bpValue = 0;
  e->side = signedShares <= 0 ? 'S' : 'B';
  e->openClose = isClose ? 'C' : 'O';
  e->isOpening = !isClose;
  e->liquidity = ' ';
  e->reportFlag = 0;
  e->closedBy = -1;
  e->sequence = sequence;
  return e;
}

double Execution::GetPrice() const { return shares ? std::abs(amount / shares) : 0; }
double Execution::GetAltPrice() const { return shares ? std::abs(costAmount / shares) : 0; }

double Execution::GetMarginRequirement(bool isShort) const {
  if (isOvernight) return isShort ? marginShort : marginLong;
  return MarginOf(symData, account, isShort);
}

// Takes n shares off at the current average prices, so the prices of the rest do not move: -300
// shares with amount 3000 less 100 become -200 with 2000, still 10 each. The caller must keep n
// within the absolute share count, as nothing here stops it from crossing zero.
void Execution::ReduceShares(uint32_t n) {
  // Both prices and the per-share buying-power value depend on shares, so they are worked out
  // before shares changes.
  double price = GetPrice();
  double alt = GetAltPrice();
  if (shares) bpValue -= bpValue / std::abs(static_cast<double>(shares)) * n;
  amount -= price * n;
  costAmount -= alt * n;
  if (shares > 0)
    shares -= static_cast<int32_t>(n);
  else
    shares += static_cast<int32_t>(n);
}

// Overnight positions give 0 here and are valued by GetSignedCostValue instead, which gives 0 for
// all others, so adding the two counts no execution twice. The sign comes from the side, not from
// shares.
double Execution::GetSignedValue() const {
  if (isOvernight) return 0;
  double sign = IsBuySide(side) ? 1.0 : -1.0;
  return sign * (symData ? symData->Multiplier() : 1) * amount;
}

double Execution::GetSignedCostValue() const {
  if (!isOvernight) return 0;
  double sign = IsBuySide(side) ? 1.0 : -1.0;
  return sign * (symData ? symData->Multiplier() : 1) * costAmount;
}

const std::string& Execution::Symbol() const {
  // Static, so the returned reference, and the pointer GetSymbol takes from it, stay valid.
  static const std::string none;
  return symData ? symData->symbol : none;
}

int64_t Execution::GetTimeOfDayMs() const { return (time - nbrt::CurrentUtcDay()) / 10'000; }

namespace MatchExecutionHandler {

// The execution must not be null. The lot is a separate copy, so reducing it leaves the source
// untouched.
ExecutionOperation::ExecutionOperation(std::shared_ptr<Execution> execution)
    : source(execution), lotExecution(*execution), remaining(std::abs(execution->shares)) {}


}  // namespace MatchExecutionHandler

// With no overnight lots the border is lots.end(), which a std::list keeps valid through inserts
// and erases.
PositionLots::PositionLots(std::shared_ptr<const SymData> data, Account* acc)
    : symData(std::move(data)), overnightStart(lots.end()), account(acc) {}

// Closes lots of the opposite sign from the front, then books what is left as a new lot. With lots
// of 100 and 200, a fill of -150 removes the first and cuts the second to 150. With a single lot
// of 100, the same fill leaves a short lot of -50 and netShares at -50.
void PositionLots::Add(const Execution& execution) {
  Execution copy(execution);
  if ((netShares > 0 && copy.shares < 0) || (netShares < 0 && copy.shares > 0)) {
    while (!lots.empty() && copy.shares != 0) {
      Execution& first = lots.front();
      int32_t c = std::min(std::abs(first.shares), std::abs(copy.shares));
      netShares += netShares > 0 ? -c : c;
      // PopFront below subtracts the lot's remaining shares, so reduce the lot first.
      first.ReduceShares(static_cast<uint32_t>(c));
      copy.ReduceShares(static_cast<uint32_t>(c));
      if (first.shares == 0) {
        // Checked before the pop, which would invalidate the border iterator if it points at this
        // lot. The new front is then the next overnight lot, or the end.
        bool wasOvernight = overnightStart == lots.begin();
        lots.pop_front();
        if (wasOvernight) overnightStart = lots.begin();
      }
    }
  }
  if (copy.shares == 0) return;
  netShares += copy.shares;
  if (copy.isOvernight) {
    bool none = overnightStart == lots.end();
    auto it = lots.insert(lots.end(), copy);
    if (none) overnightStart = it;
  } else {
    // Inserting before the border keeps same-day lots in arrival order and ahead of the overnight
    // ones, so they are closed first.
    lots.insert(overnightStart, copy);
  }
}

void PositionLots::PopFront() {
  if (lots.empty()) return;
  netShares -= lots.front().shares;
  bool wasOvernight = overnightStart == lots.begin();
  lots.pop_front();
  if (wasOvernight) overnightStart = lots.begin();
}

// Only files the fill for listing; lots and netShares change through Add and PopFront.
void PositionLots::AddToLists(const std::shared_ptr<Execution>& execution) {
  all.push_back(execution);
  (IsBuySide(execution->side) ? buys : sells).push_back(execution);
}

const Execution& BlankExecution() {
  static const Execution blank(nullptr, nullptr);
  return blank;
}

// Never returns null. Stepping back past index 0 wraps to a huge unsigned value, which the range
// check also catches.
const NimbrelTrader::N_Execution* api_exec_iterator::Get() const {
  const size_t at = Index();
  if (!list_ || at >= list_->size() || !(*list_)[at]) return &BlankExecution();
  return (*list_)[at].get();
}

// Index is virtual, so a walking clone equals the end object once it reaches the list's current
// size.
bool api_exec_iterator::Equals(const N_ExecutionListIterator& other) const {
  auto* o = dynamic_cast<const api_exec_iterator*>(&other);
  return o && o->list_ == list_ && o->Index() == Index();
}

const NimbrelTrader::N_Execution* api_matched_exec_iterator::Get() const {
  const List::const_iterator at = At();
  if (!list_ || at == list_->end()) return &BlankExecution();
  // Points into the list itself, so it holds only until that lot is erased.
  return &*at;
}

bool api_matched_exec_iterator::Equals(const N_ExecutionListIterator& other) const {
  auto* o = dynamic_cast<const api_matched_exec_iterator*>(&other);
  // The lists are compared first because comparing iterators of different lists is undefined.
  return o && o->list_ == list_ && o->At() == At();
}

}  // namespace nborders
