/*
 * Fills grid cells from a position and its underlier group, and binds each position column to the
 * function that supplies its value. PositionPopulaterBase turns the grid's calls into two steps:
 * Make builds a cell with its format and first value, and Store later writes a new value into that
 * cell and reports whether it changed. The generic populaters hold a plain function pointer, so
 * one class serves many columns, while the specific ones have their source built in.
 * RegisterPositionPopulaters ties columns to populaters and must run before the columns are looked
 * up in PositionPopulaters.
 */
#include "ui/grid/rowlayout/PositionPopulaters.h"

#include <cmath>
#include <cstdlib>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"
#include "runtime/PriceTolerance.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/rowlayout/SymbolRowCells.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowMath.h"

using nbaccounts::Account;
using nbaccounts::Position;
using nbaccounts::UnderlierSums;

using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

namespace {

// Letters other than 'U' and 'D', lower case included, count as neutral.
int TickSign(char c) { return c == 'U' ? 1 : (c == 'D' ? -1 : 0); }

}  // namespace

int QuoteColourRule(unsigned long colourArgument, const Quote& q) {
  // Higher bits of the argument are ignored: 0x13 selects rule 3 just as 3 does.
  switch (colourArgument & 0xF) {
    case 1: return TickSign(q.tick);
    case 2: return TickSign(q.level1Char2);
    case 3:
      // With a flat range the last price would be at the high and the low at once, so no colour is
      // given. The negated test also catches a NaN range, for which a plain <= would be false.
      if (!(std::fabs(q.high - q.low) > kPriceTolerance)) return 0;
      // With a high of 10 and a low of 9, a last price of 10 gives 1, 9 gives -1 and 9.5 gives 0.
      // In a range so narrow that both tests hold, the high wins.
      if (std::fabs(q.last - q.high) <= kPriceTolerance) return 1;
      if (std::fabs(q.last - q.low) <= kPriceTolerance) return -1;
      return 0;
    // Changes within the tolerance on either side of zero stay neutral, so rounding noise does not
    // colour a cell.
    default: return q.netChange > kPriceTolerance ? 1 : (q.netChange < -kPriceTolerance ? -1 : 0);
  }
}

const std::shared_ptr<const SymbolCellPopulater::ColourFunction>& QuoteColourFunction() {
  // Built on the first call and never deleted, so the returned reference stays valid even while
  // other statics are destroyed at exit. The function gives 0 when there is no quote.
  static const auto* rule = new std::shared_ptr<const SymbolCellPopulater::ColourFunction>(
      std::make_shared<const SymbolCellPopulater::ColourFunction>(
          [](unsigned long argument, const QuotePtr& quote) { return quote ? QuoteColourRule(argument, *quote) : 0; }));
  return *rule;
}

CellPtr PositionPopulaterBase::InitCell(const ColumnIDPtr&, const std::string&, const QuotePtr& quote,
                                        const PositionPtr& position, const GroupPtr& group) {
  // Without a position there is no cell at all, and UpdateCell accepts that null cell later.
  return position ? Make(*position, group, quote) : nullptr;
}

CellUpdate PositionPopulaterBase::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const std::string&,
                                             const QuotePtr&, const PositionPtr& position, const GroupPtr& group) {
  // False means that nothing changed. Once a cell exists only the position and the group feed it;
  // the quote is used in Make alone.
  if (!cell || !position) return false;
  return Store(*cell, *position, group);
}

// ---- generic

PriceFromPositionPopulater::PriceFromPositionPopulater(Value value, bool plusSign, int32_t colourMode, bool showZero,
                                                       int32_t maxDecimals)
    : value_(value), plusSign_(plusSign), colourMode_(colourMode), showZero_(showZero), maxDecimals_(maxDecimals) {}

CellPtr PriceFromPositionPopulater::Make(const Position& position, const GroupPtr& group, const QuotePtr& quote) {
  // Decided once, when the cell is made: a quote that arrives later does not widen a cell from 2
  // to 3 decimals, because Store writes only the value. Any setting of 0 or more is taken as
  // given.
  const int32_t maxDecimals = maxDecimals_ >= 0 ? maxDecimals_ : (quote ? 3 : 2);
  auto cell = std::make_shared<PriceCell>(value_(position, group), std::pair{2, maxDecimals});
  // One flag drives both the plus sign and the leading zero, so a column cannot have one without
  // the other.
  cell->showPlus = cell->leadingZero = plusSign_;
  cell->colorMode = colourMode_;
  cell->showZero = showZero_;
  return cell;
}

// Writes the value and leaves the format set by Make as it is. A cell of another type is refused
// before the cast.
bool PriceFromPositionPopulater::Store(CellData& cell, const Position& position, const GroupPtr& group) {
  if (!nb_adt::is<PriceCell>(cell)) return false;
  auto& p = static_cast<PriceCell&>(cell);
  const double v = value_(position, group);
  // The comparison is exact, so even a tiny difference counts as a change. A NaN never equals
  // itself and is therefore reported as changed on every call.
  if (p.value == v) return false;
  p.value = v;
  return true;
}

PercentageFromPositionPopulater::PercentageFromPositionPopulater(Value value, bool plusSign, int32_t colourMode,
                                                                 int32_t decimals)
    : value_(value), plusSign_(plusSign), colourMode_(colourMode), decimals_(decimals) {}

CellPtr PercentageFromPositionPopulater::Make(const Position& position, const GroupPtr& group, const QuotePtr&) {
  auto cell = std::make_shared<PercentageCell>(value_(position, group), decimals_, plusSign_, true);
  cell->colorMode = colourMode_;
  return cell;
}

// Follows the same contract as the price version: type test, exact comparison, and true only when
// a new value was written.
bool PercentageFromPositionPopulater::Store(CellData& cell, const Position& position, const GroupPtr& group) {
  if (!nb_adt::is<PercentageCell>(cell)) return false;
  auto& p = static_cast<PercentageCell&>(cell);
  const double v = value_(position, group);
  if (p.value == v) return false;
  p.value = v;
  return true;
}

CellPtr SizeFromPositionPopulater::Make(const Position& position, const GroupPtr&, const QuotePtr&) {
  return std::make_shared<SizeCell>(value_(position));
}

bool SizeFromPositionPopulater::Store(CellData& cell, const Position& position, const GroupPtr&) {
  // The type test must come first, since && then skips the cast for a cell of another kind.
  return nb_adt::is<SizeCell>(cell) && static_cast<SizeCell&>(cell).SetIfChanged(value_(position));
}

CellPtr StringFromPositionPopulater::Make(const Position& position, const GroupPtr&, const QuotePtr&) {
  return std::make_shared<StringCell>(value_(position));
}

bool StringFromPositionPopulater::Store(CellData& cell, const Position& position, const GroupPtr&) {
  // The text is built anew on each update and handed over as a temporary; the result tells whether
  // it differed from the cell's.
  return nb_adt::is<StringCell>(cell) && static_cast<StringCell&>(cell).SetIfChangedMove(value_(position));
}

// ---- specific

CellPtr COL_POSITION_Populater::Make(const Position& position, const GroupPtr&, const QuotePtr&) {
  return std::make_shared<PositionCell>(position.shares);
}
bool COL_POSITION_Populater::Store(CellData& cell, const Position& position, const GroupPtr&) {
  return nb_adt::is<PositionCell>(cell) && static_cast<PositionCell&>(cell).SetIfChanged(position.shares);
}

// Buys come first, then sells: no pending buys and 200 pending sells read "0, 200". Both numbers
// are written even when they are zero.
std::string PendingSharesText(const Position& position) {
  return std::to_string(position.pendingBuyShares) + ", " + std::to_string(position.pendingSellShares);
}
CellPtr COL_POSITION_PENDINGSHARES_Populater::Make(const Position& position, const GroupPtr&, const QuotePtr&) {
  return std::make_shared<StringCell>(PendingSharesText(position));
}
bool COL_POSITION_PENDINGSHARES_Populater::Store(CellData& cell, const Position& position, const GroupPtr&) {
  return nb_adt::is<StringCell>(cell) && static_cast<StringCell&>(cell).SetIfChangedMove(PendingSharesText(position));
}

// Open shares win over the day's trading, so a position traded today but still held reads "Open".
// With 0 shares and 200 traded today it reads "Closed", and with neither it is empty. The results
// are string literals, so the pointers stay valid.
const char* PositionStateText(const Position& position) {
  if (position.shares != 0) return "Open";
  return position.dayTradedShares != 0 ? "Closed" : "";
}
CellPtr COL_POSITION_STATE_Populater::Make(const Position& position, const GroupPtr&, const QuotePtr&) {
  return std::make_shared<StringCell>(PositionStateText(position));
}
bool COL_POSITION_STATE_Populater::Store(CellData& cell, const Position& position, const GroupPtr&) {
  return nb_adt::is<StringCell>(cell) && static_cast<StringCell&>(cell).SetIfChangedCStr(PositionStateText(position));
}

CellPtr COL_POSITION_TIME_Populater::Make(const Position& position, const GroupPtr&, const QuotePtr&) {
  return std::make_shared<ExecutionTimeCell>(CellTime(CellTicks(position.lastExecutionTime)));
}
bool COL_POSITION_TIME_Populater::Store(CellData& cell, const Position& position, const GroupPtr&) {
  // Uses the same conversion as Make, so an unchanged execution time compares equal to the one
  // already in the cell.
  return nb_adt::is<ExecutionTimeCell>(cell) &&
         static_cast<ExecutionTimeCell&>(cell).SetIfChanged(CellTime(CellTicks(position.lastExecutionTime)));
}

// ---- bindings

namespace {

// The sign is dropped, so the result is a price: -5000 over 100 shares and 5000 over -100 shares
// both give 50. No shares give 0 instead of a division by zero.
double Ratio(double value, int32_t shares) { return shares != 0 ? std::fabs(value / shares) : 0; }
// Dividing by the absolute share count keeps the sign of the gain: a short position of -200 shares
// that gained 50 gives 0.25.
double PerShare(const Position& p) {
  return p.shares != 0 ? p.GetGainsFigures().Get(0) / std::abs(p.shares) : 0;
}
// The pointer leads into the group itself, so it is good only while the caller holds the group. It
// is null without one.
const UnderlierSums* SumsOf(const GroupPtr& g) { return g ? &g->Sums() : nullptr; }
// The member pointer selects the sum to read, which lets one helper serve all the group columns. A
// position without a group shows 0.
double GroupTotal(const GroupPtr& g, double UnderlierSums::*field) {
  const UnderlierSums* s = SumsOf(g);
  return s ? s->*field : 0;
}
// A divisor within the tolerance of zero, of either sign, gives 0 instead of a huge or infinite
// ratio.
double Quotient(double a, double b) { return std::fabs(b) > kPriceTolerance ? a / b : 0; }

}  // namespace

void RegisterPositionPopulaters() {
  // Has to be a reference, or the entries would go into a local copy. Assigning to a column that
  // already has an entry replaces it.
  auto& r = PositionPopulaters();
  using Price = PriceFromPositionPopulater;
  // Profit and loss columns have a plus sign, colour mode 3 and at most 2 decimals whether or not
  // there is a quote. The helpers take function pointers, so the lambdas passed to them cannot
  // capture anything.
  auto pnl = [](Price::Value v) { return std::make_shared<Price>(v, true, 3, true, 2); };
  // The -1 leaves the decimals to Make, which allows 3 with a quote and 2 without.
  auto price = [](Price::Value v, bool plusSign = false, int32_t mode = 0) {
    return std::make_shared<Price>(v, plusSign, mode, true, -1);
  };
  auto count = [](SizeFromPositionPopulater::Value v) { return std::make_shared<SizeFromPositionPopulater>(v); };

  // The coloured column needs an instance of its own: setting the colour function on a shared one
  // would colour COL_POSITION as well.
  auto colourised = std::make_shared<COL_POSITION_Populater>();
  colourised->colourFunction = QuoteColourFunction();
  r[COL_POSITION_C] = colourised;
  r[COL_POSITION] = std::make_shared<COL_POSITION_Populater>();
  r[COL_POSITION_STATE] = std::make_shared<COL_POSITION_STATE_Populater>();
  r[COL_POSITION_TIME] = std::make_shared<COL_POSITION_TIME_Populater>();
  r[COL_POSITION_PENDINGSHARES] = std::make_shared<COL_POSITION_PENDINGSHARES_Populater>();

  r[COL_MARKEDPNL] = pnl([](const Position& p, const GroupPtr&) { return p.GetMarkedPL().Get(0); });
  r[COL_OPENPNL] = pnl([](const Position& p, const GroupPtr&) { return p.GetGainsFigures().Get(0); });
  r[COL_CLOSEDPNL] = pnl([](const Position& p, const GroupPtr&) { return p.GetClosedPLByMethod().Get(0); });
  r[COL_CBMARKEDPNL] = pnl([](const Position& p, const GroupPtr&) { return p.GetCBMarkedPL().Get(0); });
  r[COL_CBOPENPNL] = pnl([](const Position& p, const GroupPtr&) { return p.GetCBOpenPL().Get(0); });
  r[COL_CBCLOSEDPNL] = pnl([](const Position& p, const GroupPtr&) { return p.GetCBClosedPL().Get(0); });
  r[COL_MARKEDPNL_WITHOUT_OVERNIGHT] =
      pnl([](const Position& p, const GroupPtr&) { return p.GetMarkedPLWithoutOvernight(); });
  r[COL_NET_MARKEDPL] = pnl([](const Position& p, const GroupPtr&) { return p.GetNetMarkedPL().Get(0); });
  r[COL_NET_OPENPL] = pnl([](const Position& p, const GroupPtr&) { return p.GetNetOpenPL(); });
  r[COL_NET_CLOSEDPL] = pnl([](const Position& p, const GroupPtr&) { return p.GetNetClosedPL().Get(0); });
  // Written out because it differs from the pnl helper in its colour mode, 0 instead of 3.
  r[COL_DYNDOLLAR] = std::make_shared<Price>(
      [](const Position& p, const GroupPtr&) { return p.GetDynamicDollarValue(); }, true, 0, true, 2);

  r[COL_PRICE] = price([](const Position& p, const GroupPtr&) { return p.GetPositionPrice(); });
  r[COL_COSTBASIS] = price([](const Position& p, const GroupPtr&) { return p.GetCostBasis(); });
  r[COL_DOLLAR_VALUE] = price([](const Position& p, const GroupPtr&) { return p.GetDollarValueFigure(); });
  // The day's averages divide a traded value by its own share count, so each shows 0 until there
  // are shares of that kind.
  r[COL_AVERAGE_PRICE] =
      price([](const Position& p, const GroupPtr&) { return Ratio(p.dayTradedValue, p.dayTradedShares); });
  r[COL_BUYPRICE] = price([](const Position& p, const GroupPtr&) { return Ratio(p.dayBoughtValue, p.dayBoughtShares); });
  r[COL_SELLPRICE] = price([](const Position& p, const GroupPtr&) { return Ratio(p.daySoldValue, p.daySoldShares); });
  r[COL_NETCHANGE] = price([](const Position& p, const GroupPtr&) { return PerShare(p); }, true, 1);
  r[COL_VALUE] = price([](const Position& p, const GroupPtr&) { return p.GetPositionValue().Get(0); });
  r[COL_OGPS] = price(
      [](const Position& p, const GroupPtr&) {
        // Tested first because the division below would otherwise be by zero.
        if (p.shares == 0) return 0.0;
        const double v = p.GetGainsFigures().Get(0) / p.shares;
        // A short position turns the sign back: a gain of 50 over -200 shares is -0.25 and becomes
        // 0.25, the same result as PerShare.
        return p.shares < 0 ? -v : v;
      },
      true, 1);
  r[COL_OVERNIGHTPL] = price([](const Position& p, const GroupPtr&) { return p.overnightPL; });

  r[COL_CHANGE_PERCENT_CB] = std::make_shared<PercentageFromPositionPopulater>(
      [](const Position& p, const GroupPtr&) { return p.GetPercentChangeCB(); }, true, 3, 2);
  r[COL_CHANGE_PERCENT_CB_OPEN] = std::make_shared<PercentageFromPositionPopulater>(
      [](const Position& p, const GroupPtr&) { return p.GetPercentChangeCBOpenPL(); }, true, 3, 2);

  r[COL_PHANTOM] = count([](const Position& p) { return p.phantomShares; });
  r[COL_BUYSHARES] = count([](const Position& p) { return p.dayBoughtShares; });
  r[COL_SELLSHARES] = count([](const Position& p) { return p.daySoldShares; });
  // The sell queues feed the long-sale columns and the buy queues the short-buy ones. Stop orders
  // come from queues of their own, so the plain and the stop column have to be added to get both.
  r[COL_LONGSALESHARES] = count([](const Position& p) { return p.sellQueue.queuedShares; });
  r[COL_LONGSALESHARES_STOP] = count([](const Position& p) { return p.sellStopQueue.queuedShares; });
  r[COL_SHORTBUYSHARES] = count([](const Position& p) { return p.buyQueue.queuedShares; });
  r[COL_SHORTBUYSHARES_STOP] = count([](const Position& p) { return p.buyStopQueue.queuedShares; });
  r[COL_SHARESTRADED] = count([](const Position& p) { return p.dayTradedShares; });
  r[COL_REMOVED_LIQUIDITY] = count([](const Position& p) { return p.removedLiquidityShares; });
  r[COL_REMOVED_LIQUIDITY_EXEC] = count([](const Position& p) { return p.removedLiquidityExecutions; });
  r[COL_NUM_EXECUTIONS] = count([](const Position& p) { return p.executionCount; });
  r[COL_NUM_TRADES] = count([](const Position& p) { return p.filledOrders; });
  r[COL_ADDED_LIQUIDITY] = count([](const Position& p) { return p.addedLiquidityShares; });
  r[COL_ADDED_LIQUIDITY_EXEC] = count([](const Position& p) { return p.addedLiquidityExecutions; });

  r[COL_POS_PREMIUM] = price([](const Position& p, const GroupPtr&) { return p.GetPositionPremium(); });
  // The greek columns differ only in the quote member they name, and PositionGreek does the work
  // for each.
  r[COL_GREEKS_POS_DELTA] = price([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionGreek(p, &Quote::delta); });
  r[COL_GREEKS_POS_GAMMA] = price([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionGreek(p, &Quote::gamma); });
  r[COL_GREEKS_POS_RHO] = price([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionGreek(p, &Quote::rho); });
  r[COL_GREEKS_POS_THETA] = price([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionGreek(p, &Quote::theta); });
  r[COL_GREEKS_POS_VEGA] = price([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionGreek(p, &Quote::vega); });
  r[COL_GREEKS_POS_TW_VEGA] =
      price([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionTimeWeightedVega(p); });
  // One hundredth of the dollar delta shown in COL_GREEKS_VAL_DELTA: 25000 there is 250 here.
  r[COL_GREEKS_POS_PERC_DELTA] =
      price([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionDollarDelta(p) * 0.01; });
  r[COL_GREEKS_VAL_DELTA] =
      price([](const Position& p, const GroupPtr&) { return SymbolRowMath::PositionDollarDelta(p); });
  // The account's identifier and description: its name and its secondary name.
  r[COL_ACCOUNTID] = std::make_shared<StringFromPositionPopulater>([](const Position& p) {
    // A position may have no owner, or an owner that is not an account. Both cases give an empty
    // text.
    const Account* a = p.owner ? p.owner->AsAccount() : nullptr;
    return a ? a->name : std::string();
  });
  r[COL_ACCOUNTDESC] = std::make_shared<StringFromPositionPopulater>([](const Position& p) {
    const Account* a = p.owner ? p.owner->AsAccount() : nullptr;
    return a ? a->secondaryName : std::string();
  });
  r[COL_GREEKS_POS_PERC_THETA] = std::make_shared<Price>(
      [](const Position& p, const GroupPtr&) {
        // Without a quote the premium is passed as 0, so Quotient yields 0 and GetPositionPremium
        // is not called. A theta of -5 on a premium of 250 gives -0.02. Such ratios are small, and
        // this column allows 3 decimals even without a quote.
        return Quotient(SymbolRowMath::PositionGreek(p, &Quote::theta), p.quote ? p.GetPositionPremium() : 0);
      },
      false, 0, true, 3);
  // The group columns ignore the position and read the group's sums, so positions that share a
  // group show the same totals.
  r[COL_UPOS_PREMIUM] = price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::premium); });
  r[COL_GREEKS_UPOS_DELTA] = price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::delta); });
  r[COL_GREEKS_UPOS_GAMMA] = price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::gamma); });
  r[COL_GREEKS_UPOS_RHO] = price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::rho); });
  r[COL_GREEKS_UPOS_THETA] = price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::theta); });
  r[COL_GREEKS_UPOS_VEGA] = price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::vega); });
  // Scaled like the position's own column, so a group's figure can be compared with those of its
  // positions.
  r[COL_GREEKS_UPOS_PERC_DELTA] =
      price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::dollarDelta) * 0.01; });
  r[COL_GREEKS_UPOS_TW_VEGA] =
      price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::timeWeightedVega); });
  r[COL_GREEKS_UPOS_DOL_DELTA] =
      price([](const Position&, const GroupPtr& g) { return GroupTotal(g, &UnderlierSums::dollarDelta); });
  r[COL_GREEKS_UPOS_PERC_THETA] = std::make_shared<Price>(
      [](const Position&, const GroupPtr& g) {
        // Divides the sums and does not add up the positions' ratios: thetas of -5 and -1 on
        // premiums of 100 and 20 give -6 / 120 = -0.05. Without a group both sums are 0 and so is
        // the result.
        return Quotient(GroupTotal(g, &UnderlierSums::theta), GroupTotal(g, &UnderlierSums::premium));
      },
      false, 0, true, 3);
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
