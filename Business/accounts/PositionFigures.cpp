// The money figures of a position and the bookkeeping that applies a fill to it.
#include "Business/accounts/PositionFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/ShareCount.h"
#include "Business/marketdata/Quote.h"
#include "platform/core/Clock.h"
#include "runtime/PriceTolerance.h"

using nborders::AddShareCount;
using nborders::BPAmount;
using nborders::Execution;
using nborders::FeeRates;
using nborders::IsBuySide;
using nborders::Order;

using nbrt::kPriceTolerance;

namespace nbaccounts {

using namespace figures;

namespace {

// Ticks of 100 ns, so 50,000,000 of them make 5 s; it is compared with differences of
// plat::UtcNowTicks().
constexpr int64_t kCancelWindow = 50'000'000;  // 5 s

// Zero counts as positive, so a flat position scales its lot amount by +1 rather than wiping it
// out.
double Sign(int32_t n) { return n < 0 ? -1.0 : 1.0; }

// Without an owner the lot method applies.
bool IsAverage(const Position& p) { return p.owner && p.owner->PLMethod() == 1; }

}  // namespace

// The averages avgBuyValue and avgSellValue already contain this multiplier, because AddFill puts
// it in. The lot amounts, avgCost, cbCost and the closedPL pair do not, so the figures scale those
// when they combine the two kinds. Mixing them up changes option figures by the contract
// multiplier and leaves stocks looking right.
double Position::GetMultiplier() const {
  return symData && symData->option ? static_cast<double>(symData->option->contractMultiplier) : 1.0;
}

namespace {

// Mid, then last, then close; 0 when none.
double OptionMark(const Position& p) {
  // Only the ask must be above zero. A bid of 0 with an ask of 0.10 still gives a mid of 0.05.
  if (Inside(p.ask) && p.bid < kNoPrice) {
    double mid = (p.bid + p.ask) / 2;
    if (mid != 0) return mid;
  }
  if (p.last > 0) return p.last;
  if (p.close > 0) return p.close;
  return 0;
}

double AveragePrice(const Position& p) {
  // Equal totals would divide by zero. For a net short position both numerator and denominator are
  // negative, so the price comes out positive.
  if (p.boughtShares == p.soldShares) return 0;
  return (p.boughtShares * p.avgBuyValue - p.soldShares * p.avgSellValue) / (p.boughtShares - p.soldShares);
}

double LastOrClose(const Position& p) {
  if (p.last > 0) return p.last;
  if (p.close > 0) return p.close;
  return AveragePrice(p);
}

double EquityMark(const Position& p) {
  // A position without an owner is marked by rule 0 with status 'F', which leads to the bid or ask
  // branch below.
  int32_t rule = p.owner ? p.owner->PositionSettingsNow().pnlMode : 0;
  // The quote's marking flag would also mark at last-or-close; no feed field carries it.
  if (rule == 0 && (p.owner ? p.owner->MarketStatus() : 'F') != 'F') return LastOrClose(p);
  switch (rule) {
    case 0:
      // Marks at the side the position would be closed on: a long sells at the bid, a short buys
      // at the ask. A flat position, or one whose side has no usable price, falls through to its
      // own average price.
      if (p.shares > 0 && Inside(p.bid)) return p.bid;
      if (p.shares < 0 && p.ask > kPriceTolerance && p.ask < kNoPrice) return p.ask;
      return AveragePrice(p);
    case 1:
      return LastOrClose(p);
    case 2:
      return p.nyseLast != 0 ? p.nyseLast : LastOrClose(p);
    default:
      return AveragePrice(p);
  }
}

}  // namespace

double Position::GetMarkPrice() const {
  double mark = symData && symData->option ? OptionMark(*this) : EquityMark(*this);
  // A mark under the tolerance counts as no price at all, so a position without market data is
  // valued at its last fill.
  return mark < kPriceTolerance ? lastFillPrice : mark;
}

// Value of the net shares at the mark, less the net money paid for them. It covers closed and open
// shares together; the open figures are derived by subtracting the closed part. Buying 100 at 10
// and selling 40 at 12 with a mark of 13 gives 13 * 60 - (1000 - 480) = 260.
BPAmount Position::GetMarkedPL() const {
  double m = GetMultiplier();
  double mark = GetMarkPrice();
  return BPAmount::ForSymbol(symbol, mark * m * (boughtShares - soldShares) -
                                         (boughtShares * avgBuyValue - soldShares * avgSellValue));
}

// Realized profit is the cost of the lots still open less the net money paid. After buying 100 at
// 10 and selling 40 at 12, the open lots cost 600 and the net paid is 1000 - 480 = 520, so 80 is
// realized. The result holds only while lotAmount and the bought and sold totals reflect the same
// fills.
BPAmount Position::GetLotRealizedPL() const {
  return Minus(Scaled(lotAmount, Sign(shares) * GetMultiplier()),
               Set1(boughtShares * avgBuyValue - soldShares * avgSellValue));
}

BPAmount Position::GetOpenPL() const { return Minus(GetMarkedPL(), GetLotRealizedPL()); }

BPAmount Position::GetAverageOpenPL() const { return Minus(GetMarkedPL(), Scaled(closedPL, GetMultiplier())); }

BPAmount Position::GetGainsFigures() const { return IsAverage(*this) ? GetAverageOpenPL() : GetOpenPL(); }

BPAmount Position::GetClosedPLByMethod() const {
  return IsAverage(*this) ? Scaled(closedPL, GetMultiplier()) : GetLotRealizedPL();
}

// Rates for '!' symbols apply per unit, those for ordinary symbols per 1000 shares: 2000 traded
// shares at a base rate of 3 cost 6. Added liquidity is subtracted, so a positive add rate lowers
// the fees and the total can be negative.
BPAmount Position::GetFees() const {
  const FeeRates r = owner ? owner->PositionSettingsNow().feeRates : FeeRates{};
  double fees = 0;
  if (!symbol.empty() && symbol[0] == '!') {
    fees = tradedShares * r.plBaseRateOpt + removedLiquidityShares * r.plRemoveRateOpt -
           addedLiquidityShares * r.plAddRateOpt;
  } else if (!symbol.empty() && symbol[0] == '.') {
    fees = 0;
  } else {
    fees = removedLiquidityShares * r.plRemoveRate / 1000 + tradedShares * r.plBaseRate / 1000 -
           addedLiquidityShares * r.plAddRate / 1000;
  }
  return Set1(fees);
}

BPAmount Position::GetNetMarkedPL() const { return Minus(GetMarkedPL(), GetFees()); }

BPAmount Position::GetNetClosedPL() const {
  if (tradedShares == shares) return BPAmount();
  return Minus(GetClosedPLByMethod(), GetFees());
}

double Position::GetNetOpenPL() const {
  if (shares == 0) return 0;
  return Sum(GetGainsFigures()) - Sum(GetFees());
}

// Dividing by the absolute share count keeps the sign of the profit or loss for shorts too.
double Position::GetChangePerShare() const {
  if (shares == 0) return 0;
  return Sum(GetGainsFigures()) / std::abs(shares);
}

BPAmount Position::GetCBMarkedPL() const {
  double m = GetMultiplier();
  double mark = GetMarkPrice();
  return BPAmount::ForSymbol(symbol, mark * m * (cbBoughtShares - cbSoldShares) -
                                         (cbBoughtShares * cbAvgBuyValue - cbSoldShares * cbAvgSellValue));
}

BPAmount Position::GetCBLotClosedPL() const {
  return Minus(Scaled(lotCostAmount, Sign(shares) * GetMultiplier()),
               Set1(cbBoughtShares * cbAvgBuyValue - cbSoldShares * cbAvgSellValue));
}

BPAmount Position::GetCBClosedPL() const {
  return IsAverage(*this) ? Scaled(cbClosedPL, GetMultiplier()) : GetCBLotClosedPL();
}

BPAmount Position::GetCBAverageOpenPL() const { return Minus(GetCBMarkedPL(), Scaled(cbClosedPL, GetMultiplier())); }

BPAmount Position::GetCBOpenPL() const {
  return IsAverage(*this) ? GetCBAverageOpenPL() : Minus(GetCBMarkedPL(), GetCBLotClosedPL());
}

// lotAmount grows for long and short lots alike while shares is negative for a short, hence the
// absolute value. The result is per share without the contract multiplier.
double Position::GetAverageCost() const {
  if (shares == 0) return lastFillPrice;
  return std::fabs(Sum(lotAmount) / shares);
}

double Position::GetPositionPrice() const {
  if (!IsAverage(*this)) return GetAverageCost();
  if (shares == 0) return lastFillPrice;
  return std::fabs(Sum(avgCost) / shares);
}

double Position::GetCostBasis() const {
  if (shares == 0) return 0;
  return std::fabs(Sum(IsAverage(*this) ? cbCost : lotCostAmount) / shares);
}

// The marked figure contains the multiplier and the cost basis does not, so it is divided out
// first. A gain of 200 on 100 shares with a basis of 10 is 2 per share, or 20 percent.
double Position::GetPercentChangeCB() const {
  double basis = GetCostBasis();
  if (shares == 0 || basis == 0) return 0;
  return Sum(GetCBMarkedPL()) / (GetMultiplier() * std::abs(shares)) / basis * 100;
}

double Position::GetPercentChangeCBOpenPL() const {
  double basis = GetCostBasis();
  if (shares == 0 || basis == 0) return 0;
  return (Sum(GetCBMarkedPL()) - Sum(GetCBClosedPL())) / (GetMultiplier() * std::abs(shares)) / basis * 100;
}

double Position::GetDynamicDollarValue() const { return GetMarkPrice() * GetMultiplier() * std::abs(shares); }

double Position::GetMarkedPLWithoutOvernight() const { return lotClosedPL[0] + GetLotRealizedPL()[0]; }

double Position::GetValue() const { return Sum(positionValue); }

double Position::GetDollarValueFigure() const { return dollarValue[0]; }

double Position::GetPositionDelta() const { return quote ? GetMultiplier() * shares * quote->delta : 0; }

double Position::GetPositionTheta() const { return quote ? GetMultiplier() * shares * quote->theta : 0; }

double Position::GetTimeWeightedVega() const {
  if (!quote) return 0;
  double weight = symData && symData->option ? symData->option->timeWeight : 1.0;
  return GetMultiplier() * shares * quote->vega * weight;
}

// Tries the two option figures, then the second bid and ask pair, then the last fill, then the
// close. A price of exactly 0 means "not found yet" at each step.
double Position::GetPremiumPrice() const {
  if (!quote) return 0;
  double price = 0;
  if (Inside(quote->optionFigure2)) price = (quote->optionFigure1 + quote->optionFigure2) / 2;
  if (price == 0 && Inside(quote->secondOptionBidAsk[1]))
    price = (quote->secondOptionBidAsk[0] + quote->secondOptionBidAsk[1]) / 2;
  if (price == 0) price = lastFillPrice;
  if (price == 0) price = close;
  return price;
}

double Position::GetPositionPremium() const { return GetMultiplier() * shares * GetPremiumPrice(); }

// The part of the open profit or loss that comes only from the bid-ask spread; GetGainPart and
// GetLossPart subtract it.
BPAmount Position::GetSpreadAdjustment() const {
  if (shares == 0) return Set1(0);
  double n = shares;
  if (symData && symData->option) {
    double mark = OptionMark(*this);
    double c = Sum(lotAmount) / n;
    double adjustment = 0;
    // For a long option whose cost lies above the bid but not above the mark, the paper gain up to
    // the mark is the adjustment.
    if (shares > 0 && bid != 0 && bid < c && c <= mark) adjustment = (mark - c) * n;
    return Set1(adjustment * symData->option->unitValue);
  }
  if (!(owner ? owner->MarketOpen() : true) || (owner ? owner->PositionSettingsNow().pnlMode : 0) != 0) return Set1(0);
  double mid = (bid + ask) / 2;
  double adjustment = 0;
  if (shares > 0) {
    double c = Sum(lotAmount) / n;
    // With a bid of 10.00, an ask of 10.10 and 100 shares bought at 10.10, the cost is above the
    // mid of 10.05, so the adjustment is -5 and an open loss of 10 shrinks to 5. Bought at 10.02,
    // the adjustment is -2 and cancels the whole loss.
    if (bid != 0 && bid < c) adjustment = c > mid ? (bid - mid) * n : (bid - c) * n;
  } else {
    // The lot amount is positive for shorts, so it is divided by the absolute count to compare
    // with the ask. The signed n below keeps the adjustment negative.
    double c = Sum(lotAmount) / std::fabs(n);
    if (ask != 0 && ask > c) adjustment = c < mid ? (ask - mid) * n : (ask - c) * n;
  }
  return Set1(adjustment);
}

BPAmount Position::GetGainPart() const {
  BPAmount x = Minus(GetOpenPL(), GetSpreadAdjustment());
  return Sum(x) > 0 ? x : BPAmount();
}

// The loss is returned as a positive amount. At most one of the gain and loss parts is non-empty
// for the same figures.
BPAmount Position::GetLossPart() const {
  BPAmount x = Minus(GetOpenPL(), GetSpreadAdjustment());
  return Sum(x) < 0 ? Scaled(x, -1) : BPAmount();
}

// The sign of signedShares picks the bought or sold side.
void Position::AddFill(int32_t signedShares, double price, double costPrice) {
  double m = GetMultiplier();
  // Widened before abs, since the smallest int32_t has no positive counterpart in 32 bits.
  int64_t d = std::abs(static_cast<int64_t>(signedShares));
  double v = price * m * static_cast<double>(d);
  AddShareCount(dayTradedShares, d);
  dayTradedValue += v;
  // With no shares yet on that side, a zero fill would compute 0 / 0 as the average.
  if (d == 0) return;
  const double c = static_cast<double>(d) * costPrice * m;
  if (signedShares > 0) {
    // The new average needs the share count from before this fill, so it must be computed before
    // AddShareCount. 100 at 10 plus 50 at 13 gives (1000 + 650) / 150 = 11.
    avgBuyValue = (boughtShares * avgBuyValue + v) / (static_cast<double>(boughtShares) + d);
    AddShareCount(boughtShares, d);
    AddShareCount(dayBoughtShares, d);
    dayBoughtValue += v;
    cbAvgBuyValue = (cbBoughtShares * cbAvgBuyValue + c) / (static_cast<double>(cbBoughtShares) + d);
    AddShareCount(cbBoughtShares, d);
  } else {
    avgSellValue = (soldShares * avgSellValue + v) / (static_cast<double>(soldShares) + d);
    AddShareCount(soldShares, d);
    AddShareCount(daySoldShares, d);
    daySoldValue += v;
    cbAvgSellValue = (cbSoldShares * cbAvgSellValue + c) / (static_cast<double>(cbSoldShares) + d);
    AddShareCount(cbSoldShares, d);
  }
}

void Position::AddDollarValue(double amount) { AddTo(dollarValue, Scaled(Set1(amount), GetMultiplier())); }

// ---- fill bookkeeping ---------------------------------------------------------------------

namespace AccountPositions {

void AddExecutionFigures(PositionOwner& owner, Position& p, const Execution& fill) {
  p.lots.Add(fill);
  // The same test guards the subtraction when a lot is closed in ApplyFillToPosition; change both
  // together or positionValue drifts.
  if (!fill.isOvernight || owner.RouteFlag() == 'P') AddTo(p.positionValue, Set1(fill.bpValue));
  p.AddDollarValue(fill.amount);
  AddTo(p.lotAmount, Set1(fill.amount));
  AddTo(p.lotCostAmount, Set1(fill.costAmount));
  AddTo(p.lotBPValue, Set1(fill.bpValue));
}

namespace {

// Average-cost close of |closed| of the fill's k shares (with e of them reversing).
void CloseAverage(BPAmount& cost, BPAmount& closed, double amount, int32_t j, int32_t k, int32_t l, int32_t e,
                  double s) {
  // Needs j and k nonzero. Long 100 with a cost of 1000, selling 150 for an amount of 1800: a is
  // 1000, the closed part earns 100/150 * 1800 - 1000 = 200, the cost drops to 0, and the 50
  // reversing shares then set it to -600, a short cost being negative.
  double a = Sum(cost) / j * std::abs(l);
  AddTo(closed, Set1(static_cast<double>(std::abs(l)) / std::abs(k) * amount * -s - a));
  AddTo(cost, Set1(-a));
  if (e != 0) AddTo(cost, Set1(e * s * amount / k));
}

}  // namespace

int ApplyFillToPosition(PositionOwner& owner, const std::shared_ptr<Execution>& fill,
                        const std::shared_ptr<Position>& position) {
  Position& p = *position;
  // Taken before AddFill, which moves the bought and sold totals while lotAmount still holds the
  // old lots; in between, the realized figure is meaningless.
  const BPAmount realizedBefore = p.GetLotRealizedPL();
  const int32_t n = p.shares;
  const int32_t k = fill->shares;
  const double m = p.GetMultiplier();
  const double s = IsBuySide(fill->side) ? 1.0 : -1.0;
  const bool sells = !IsBuySide(fill->side);

  p.lots.AddToLists(fill);
  p.lastExecutionTime = fill->time;
  p.AddFill(k, fill->GetPrice(), fill->GetAltPrice());

  std::shared_ptr<Order> order = owner.FindOrderByKey(fill->orderKey);
  int32_t ordinary = 0, overnight = 0;
  auto count = [&](int32_t shares, bool isOvernight) { (isOvernight ? overnight : ordinary) += shares; };

  // The fill opens when the position is flat or already on the fill's side. The else branch can
  // therefore rely on n being nonzero and opposite to the fill.
  bool opens = (n < 0 && sells) || (!sells && n >= 0) || (n == 0 && sells);
  if (opens) {
    AddTo(p.avgCost, Set1(s * fill->amount));
    AddTo(p.cbCost, Set1(s * fill->costAmount));
    AddExecutionFigures(owner, p, *fill);
    if (order) order->positionAtFill = n + k;
    count(k, fill->isOvernight);
  } else {
    const int32_t j = std::abs(n);
    const int32_t absK = std::abs(k);
    const int32_t kSign = k < 0 ? -1 : 1;
    // l is the closing part and e the reversing part, both with the fill's sign. With n = 100 and
    // k = -150, l is -100 and e is -50.
    const int32_t l = std::min(j, absK) * kSign;
    const int32_t e = absK > j ? (absK - j) * kSign : 0;
    // Test symbols stay out of the account-wide sums unless the setting asks for them; the
    // position and order figures are still updated.
    const bool counted = !(p.isTestSymbol && !owner.PositionSettingsNow().testStockStats);
    PositionFillSums& sums = owner.FillSums();

    // closedPL accumulates over the position's life, so the copy isolates what this fill adds to
    // it.
    const BPAmount closedBefore = p.closedPL;
    CloseAverage(p.avgCost, p.closedPL, fill->amount, j, k, l, e, s);
    CloseAverage(p.cbCost, p.cbClosedPL, fill->costAmount, j, k, l, e, s);
    BPAmount avgChange = Scaled(Minus(p.closedPL, closedBefore), m);
    if (counted) AddTo(sums.avgClosedSum, avgChange);
    if (order) {
      AddTo(order->closedPL2, avgChange);
      order->positionPL2AtFill = sums.avgClosedSum;
    }

    // First in, first out against the open lots.
    Execution rest(*fill);
    BPAmount lotProfit;
    const double fillPrice = fill->GetPrice();
    std::list<Execution>& open = p.lots.lots;
    int32_t remaining = absK;
    while (!open.empty() && remaining > 0) {
      Execution& w = open.front();
      int32_t q = std::min(remaining, std::abs(w.shares));
      // A lot without shares would leave remaining unchanged and the loop would not end.
      if (q == 0) {
        p.lots.PopFront();
        continue;
      }
      double wPrice = w.GetPrice();
      BPAmount profit = Scaled(BPAmount::ForSymbol(p.symbol, (sells ? fillPrice - wPrice : wPrice - fillPrice) * q), m);
      AddTo(lotProfit, profit);
      if (order) AddTo(order->closedPL, profit);

      // The copy must be taken before the lot is reduced. Closing 40 of a lot of 100 removes 60
      // from the copy, which records the closed 40, and later 40 from the lot, which stays open
      // with 60.
      auto closedPart = std::make_shared<Execution>(w);
      closedPart->ReduceShares(static_cast<uint32_t>(std::abs(w.shares) - q));
      closedPart->closedBy = fill->sequence;
      p.lots.closedLots.push_back(closedPart);

      // ReduceShares lowers the amounts along with the shares, so the difference from these saved
      // values is exactly what left the position.
      const double amountBefore = w.amount, costBefore = w.costAmount, bpBefore = w.bpValue;
      const bool lotOvernight = w.isOvernight;
      const int32_t wSign = w.shares < 0 ? -1 : 1;
      w.ReduceShares(static_cast<uint32_t>(q));
      p.lots.netShares -= wSign * q;
      AddTo(p.lotAmount, Set1(-(amountBefore - w.amount)));
      AddTo(p.lotCostAmount, Set1(-(costBefore - w.costAmount)));
      AddTo(p.lotBPValue, Set1(-(bpBefore - w.bpValue)));
      // Take out what went in for this lot (overnight lots count only under route flag 'P').
      if (!lotOvernight || owner.RouteFlag() == 'P') AddTo(p.positionValue, Set1(-(bpBefore - w.bpValue)));
      p.AddDollarValue(-(amountBefore - w.amount));
      // Kept in step with the closed lots, so that after the loop rest holds just the shares and
      // amounts that found no lot to close.
      rest.ReduceShares(static_cast<uint32_t>(q));
      remaining -= q;
      // Closed shares are booked against the lot's own kind, not the fill's: an ordinary sale that
      // closes an overnight lot lowers overnightShares.
      count(q * kSign, lotOvernight);
      if (w.shares == 0) p.lots.PopFront();
    }
    // The fill went past the open lots, and what is left opens a new lot on the other side.
    if (rest.shares != 0) {
      AddExecutionFigures(owner, p, rest);
      count(rest.shares, fill->isOvernight);
    }
    if (counted) {
      AddTo(sums.lotClosedSum, lotProfit);
      AddTo(sums.lotClosedSum2, lotProfit);
    }
    if (order) {
      order->positionPLAtFill = sums.lotClosedSum;
      order->positionAtFill = n + k;
    }
    // Built from the earlier realized figure plus this fill's lot profit, without recomputing it
    // from the totals.
    p.lotClosedPL = Plus(realizedBefore, lotProfit);
  }

  // The two counts add up to the fill's signed shares. p.shares keeps its old value until here,
  // and the steps below need the new one.
  p.shares += ordinary + overnight;
  p.overnightShares += overnight;
  // Runs only when the position crosses from flat or long to short.
  if (n >= 0 && p.shares < 0) p.UpdateMarginRate();
  owner.StartBPInUseJob();
  owner.UpdateLongShort(position);

  int result;
  // A flat position stays open while phantom or pending shares remain. The function returns -1
  // when the position was removed, 1 when it was newly added to the open map and 0 when it was
  // already there.
  if (p.shares == 0 && p.phantomShares == 0 && p.pendingBuyShares == 0 && p.pendingSellShares == 0) {
    p.DetachMarketData();
    owner.RemoveOpenPosition(position);
    result = -1;
  } else if (owner.AddOpenPosition(position)) {
    p.AttachMarketData();
    result = 1;
  } else {
    result = 0;
  }

  if (p.shares == 0 && fill->reportFlag == 0 && p.pendingBuyShares + p.pendingSellShares > 0 &&
      owner.PositionSettingsNow().cancelOnZeroPositions) {
    // Picks orders without a pending cancel and those whose cancel is at most 5 s old; orders with
    // an older pending cancel are left out.
    std::vector<std::shared_ptr<Order>> cancels;
    int64_t now = plat::UtcNowTicks();
    for (const std::shared_ptr<Order>& o : p.activeOrders)
      if (!o->cancelPending || now - o->cancelTime <= kCancelWindow) cancels.push_back(o);
    owner.CancelOnZeroPosition(p.symbol, std::move(cancels), "Cancel On Zero Pos: " + p.symbol);
  }

  owner.RequestBPUpdate();
  PositionFillSums& sums = owner.FillSums();
  sums.lotClosedSumMax = BPAmount::Max(sums.lotClosedSumMax, sums.lotClosedSum2);
  // The minimum is taken as the negated maximum of the negated values: for -50 and -80 the larger
  // of 50 and 80 is 80, giving -80.
  sums.lotClosedSumMin = Scaled(BPAmount::Max(Scaled(sums.lotClosedSumMin, -1), Scaled(sums.lotClosedSum2, -1)), -1);
  owner.StartBPInUseJob();
  return result;
}

}  // namespace AccountPositions

}  // namespace nbaccounts
