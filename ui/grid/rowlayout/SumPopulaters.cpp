/*
 * Keeps group totals up to date by applying each member's change as a difference, so a changed
 * member never causes the group to be added up again. A populater takes a figure from a position
 * or a quote, and the cell exchanges the member's old figure for the new one, either through its
 * member table or, where a row keeps the shares itself, directly through Replace. Store then
 * writes the result into the inner cell, the place where the shown total lives, and reports
 * whether it changed. RegisterSumPopulaters binds column ids to the figures.
 */
#include "ui/grid/rowlayout/SumPopulaters.h"

#include <cmath>
#include <cstdlib>

#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowMath.h"

using nbaccounts::Position;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// ---- cells

template <class T>
int SumCell<T>::Compare(const CellData& other) const {
  // Cells of another class compare as equal, which also protects the static_cast below from
  // reading a foreign object.
  if (!nb_adt::is<SumCell<T>>(other)) return 0;
  const T a = Result(), b = static_cast<const SumCell<T>&>(other).Result();
  if constexpr (std::is_same_v<T, double>)
    return CompareDoubles(a, b);
  else
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Writes the sum and tells whether the shown value moved. Adding a member whose figure is 0
// therefore returns false although the member is now held.
template <class T>
bool SumCell<T>::Store(T sum) {
  // The cast is unchecked: the inner cell handed to the constructor must derive from
  // CellDataAtomic of this same T, which MakeInnerCell has to ensure.
  auto& held = static_cast<CellDataAtomic<T>&>(*inner);
  if (held.value == sum) return false;
  held.value = sum;
  return true;
}

// A null `was` means the member is new, a null `now` that it leaves, and with both null nothing
// happens. With a sum of 500, going from 200 to 300 stores 500 - 200 + 300 = 600.
template <class T>
bool SumCell<T>::Replace(const T* was, const T* now) {
  if (!now) return was ? Store(Result() - *was) : false;
  T sum = Result();
  if (was)
    sum = sum - *was + *now;
  else
    sum += *now;
  return Store(sum);
}

template <class T>
bool SumCell<T>::Set(const std::string& symbol, const std::shared_ptr<Position>& position, T value) {
  auto [held, added] = members_.TryEmplace(symbol, position, value);
  // The old figure is copied before the slot is overwritten. For a new member the slot already
  // holds `value`, so null is passed below instead; otherwise the difference would be zero and the
  // member would never be counted.
  const T was = *held;
  *held = value;
  return Replace(added ? nullptr : &was, &value);
}

template <class T>
bool SumCell<T>::Remove(std::string_view symbol, const Position* position) {
  T* held = members_.Find(symbol, position);
  if (!held) return false;
  // Copied before Erase, because Erase moves later slots back or blanks this one, after which
  // `held` no longer points at this member's figure.
  const T was = *held;
  members_.Erase(held);
  return Replace(&was, nullptr);
}

// The member functions are defined in this source file, so other sources link against these two
// instantiations; a further T needs a line here.
template class SumCell<int64_t>;
template class SumCell<double>;

// Shows 0 when the weights total zero, as after the last member leaves, instead of dividing by
// zero.
bool AverageCell::Store() {
  const double average = totalWeight_ != 0 ? weightedSum_ / totalWeight_ : 0;
  auto& held = static_cast<CellDataAtomic<double>&>(*inner);
  if (held.value == average) return false;  // a NaN always differs
  held.value = average;
  return true;
}

// Moves both running totals, then recomputes. Members of 100 at 1.5 and 300 at 0.5 give 300 / 400
// = 0.75; when the second becomes 100 at 2.5, the totals are 400 and 200 and the average 2. The
// result is false if the average stays the same, even though the totals moved.
bool AverageCell::Replace(const std::pair<int32_t, double>* was, const std::pair<int32_t, double>* now) {
  if (!was && !now) return false;
  if (was) {
    weightedSum_ -= was->first * was->second;
    totalWeight_ -= was->first;
  }
  if (now) {
    weightedSum_ += now->first * now->second;
    totalWeight_ += now->first;
  }
  return Store();
}

bool AverageCell::Set(const std::string& symbol, const std::shared_ptr<Position>& position, int32_t weight,
                      double value) {
  auto [held, added] = members_.TryEmplace(symbol, position, {weight, value});
  const std::pair<int32_t, double> was = *held, now{weight, value};
  *held = now;
  return Replace(added ? nullptr : &was, &now);
}

bool AverageCell::Remove(std::string_view symbol, const Position* position) {
  auto* held = members_.Find(symbol, position);
  if (!held) return false;
  const std::pair<int32_t, double> was = *held;
  members_.Erase(held);
  return Replace(&was, nullptr);
}

// ---- populaters

std::optional<int64_t> PosSizeSumPopulater::Value(const QuotePtr&, const PositionPtr& position) const {
  // No value differs from zero: Update removes a member without a value, while a member with a
  // zero stays held, and in an average its weight still counts.
  if (!position) return std::nullopt;
  return figure_(*position, position->underlierGroup);
}

template <class Cell>
CellPtr PosPriceSumPopulater<Cell>::MakeInnerCell() const {
  auto cell = std::make_shared<PriceCell>(0.0, std::pair{2, 2});
  cell->showZero = true;
  cell->showPlus = cell->leadingZero = plusSign_;
  if (colourised_) cell->colorMode = 1;
  return cell;
}

template <class Cell>
std::optional<double> PosPriceSumPopulater<Cell>::Value(const QuotePtr&, const PositionPtr& position) const {
  if (!position) return std::nullopt;
  return figure_(*position, position->underlierGroup);
}

template class PosPriceSumPopulater<SumCell<double>>;
template class PosPriceSumPopulater<AverageCell>;

PercentSumPopulater::PercentSumPopulater(Figure figure, int32_t decimals, bool plusSign, bool colourised,
                                         std::shared_ptr<const std::function<int(double)>> sign)
    : figure_(figure), decimals_(decimals), plusSign_(plusSign), colourised_(colourised), sign_(std::move(sign)) {}

// Without a sign function of its own the cell keeps the one it was constructed with.
CellPtr PercentSumPopulater::MakeInnerCell() const {
  auto cell = std::make_shared<PercentageCell>(0.0, decimals_, plusSign_, true);
  if (colourised_) cell->colorMode = 1;
  if (sign_) cell->sign = sign_;
  return cell;
}

// Needs only a quote, so members without a position take part too, held under their symbol text.
std::optional<double> PercentSumPopulater::Value(const QuotePtr& quote, const PositionPtr&) const {
  if (!quote) return std::nullopt;
  return figure_(*quote);
}

// ---- bindings


void RegisterSumPopulaters() {
  using namespace SymbolRowMath;
  auto& r = SumPopulaters();
  using Sum = PosPriceSumPopulater<SumCell<double>>;
  // Figure is a plain function pointer, so the lambdas passed here and below cannot capture
  // anything.
  auto count = [](PosSizeSumPopulater::Figure f) { return std::make_shared<PosSizeSumPopulater>(f); };
  // Absolute shares, so long and short members do not cancel: 300 and -200 total 500.
  r[COL_POSITION] = count([](const Position& p, const GroupPtr&) { return std::abs(p.shares); });
  r[COL_PHANTOM] = count([](const Position& p, const GroupPtr&) { return p.phantomShares; });
  r[COL_SHARESTRADED] = count([](const Position& p, const GroupPtr&) { return p.dayTradedShares; });
  r[COL_NUM_EXECUTIONS] = count([](const Position& p, const GroupPtr&) { return p.executionCount; });
  r[COL_NUM_TRADES] = count([](const Position& p, const GroupPtr&) { return p.filledOrders; });
  r[COL_ADDED_LIQUIDITY] = count([](const Position& p, const GroupPtr&) { return p.addedLiquidityShares; });
  r[COL_ADDED_LIQUIDITY_EXEC] = count([](const Position& p, const GroupPtr&) { return p.addedLiquidityExecutions; });
  r[COL_REMOVED_LIQUIDITY] = count([](const Position& p, const GroupPtr&) { return p.removedLiquidityShares; });
  r[COL_REMOVED_LIQUIDITY_EXEC] =
      count([](const Position& p, const GroupPtr&) { return p.removedLiquidityExecutions; });

  auto profit = [](Sum::Figure f) { return std::make_shared<Sum>(f, true, true); };
  r[COL_MARKEDPNL] = profit([](const Position& p, const GroupPtr&) { return p.GetMarkedPL().Get(0); });
  r[COL_OPENPNL] = profit([](const Position& p, const GroupPtr&) { return p.GetGainsFigures().Get(0); });
  r[COL_CLOSEDPNL] = profit([](const Position& p, const GroupPtr&) { return p.GetClosedPLByMethod().Get(0); });
  r[COL_CBMARKEDPNL] = profit([](const Position& p, const GroupPtr&) { return p.GetCBMarkedPL().Get(0); });
  r[COL_CBOPENPNL] = profit([](const Position& p, const GroupPtr&) { return p.GetCBOpenPL().Get(0); });
  r[COL_CBCLOSEDPNL] = profit([](const Position& p, const GroupPtr&) { return p.GetCBClosedPL().Get(0); });
  r[COL_MARKEDPNL_WITHOUT_OVERNIGHT] =
      profit([](const Position& p, const GroupPtr&) { return p.GetMarkedPLWithoutOvernight(); });
  r[COL_NET_MARKEDPL] = profit([](const Position& p, const GroupPtr&) { return p.GetNetMarkedPL().Get(0); });
  // A flat position contributes exactly 0; without the test its fees would be subtracted from the
  // group's open result.
  r[COL_NET_OPENPL] = profit([](const Position& p, const GroupPtr&) {
    return p.shares == 0 ? 0.0 : p.GetGainsFigures().Get(0) - p.GetFees().Get(0);
  });
  r[COL_NET_CLOSEDPL] = profit([](const Position& p, const GroupPtr&) { return p.GetNetClosedPL().Get(0); });

  auto signedSum = [](Sum::Figure f) { return std::make_shared<Sum>(f, true, false); };
  r[COL_VALUE] = signedSum([](const Position& p, const GroupPtr&) { return p.GetPositionValue().Get(0); });
  r[COL_DOLLAR_VALUE] = signedSum([](const Position& p, const GroupPtr&) { return p.GetDollarValue()[0]; });
  // A per-share figure cannot be added across members, so this column uses the average weighted by
  // the weight given to Update.
  r[COL_NETCHANGE] = std::make_shared<PosPriceSumPopulater<AverageCell>>(
      [](const Position& p, const GroupPtr&) { return p.GetChangePerShare(); }, true, false);
  r[COL_DYNDOLLAR] = signedSum(
      [](const Position& p, const GroupPtr&) { return p.GetMarkPrice() * p.GetMultiplier() * std::abs(p.shares); });
  r[COL_POS_PREMIUM] = signedSum([](const Position& p, const GroupPtr&) { return p.GetPositionPremium(); });
  r[COL_GREEKS_POS_DELTA] = signedSum([](const Position& p, const GroupPtr&) { return PositionGreek(p, &Quote::delta); });
  r[COL_GREEKS_POS_GAMMA] = signedSum([](const Position& p, const GroupPtr&) { return PositionGreek(p, &Quote::gamma); });
  r[COL_GREEKS_POS_RHO] = signedSum([](const Position& p, const GroupPtr&) { return PositionGreek(p, &Quote::rho); });
  r[COL_GREEKS_POS_THETA] = signedSum([](const Position& p, const GroupPtr&) { return PositionGreek(p, &Quote::theta); });
  r[COL_GREEKS_POS_VEGA] = signedSum([](const Position& p, const GroupPtr&) { return PositionGreek(p, &Quote::vega); });
  r[COL_GREEKS_POS_TW_VEGA] =
      signedSum([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionTimeWeightedVega(p); });
  // One hundredth of the COL_GREEKS_VAL_DELTA figure: a dollar delta of 50000 adds 500 here.
  r[COL_GREEKS_POS_PERC_DELTA] =
      signedSum([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionDollarDelta(p) * 0.01; });
  r[COL_GREEKS_VAL_DELTA] =
      signedSum([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionDollarDelta(p); });

  const SignFunction& valueSign = ValueSign();
  const SignFunction& belowLow = BelowHighSign();
  const SignFunction& aboveHigh = AboveLowSign();
  // Percentages are averaged by member weight too, and are read from the quote alone.
  r[COL_CHANGE_PERCENT_CLOSE] = std::make_shared<PercentSumPopulater>(
      [](const Quote& q) { return PercentChange(q.previousClose, q.last); }, 2, true, true, valueSign);
  r[COL_CHANGE_PERCENT_OPEN] = std::make_shared<PercentSumPopulater>(
      [](const Quote& q) { return PercentChange(q.openPrice, q.last); }, 2, true, true, valueSign);
  r[COL_CHANGE_PERCENT_HIGH] = std::make_shared<PercentSumPopulater>(
      [](const Quote& q) { return RangePercent(q, q.last, false); }, 0, true, true, aboveHigh);
  r[COL_CHANGE_PERCENT_LOW] = std::make_shared<PercentSumPopulater>(
      [](const Quote& q) { return RangePercent(q, q.last, true); }, 0, true, true, belowLow);
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
