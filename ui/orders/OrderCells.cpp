/*
 * Turns an order, one of its legs or a supervised order into the values the orders grid draws,
 * sorts and gives out as text. A fill works out the new value, compares it with the stored one and
 * then stores it; the rows fold that answer into their own "changed" flag. Prices are compared
 * NaN-aware, because a plain comparison would report a NaN price as changed on each refresh. The
 * average fill price and the stop limit test stand here once, so the price cells and the rows
 * decide alike.
 */
#include "ui/orders/OrderCells.h"

#include <algorithm>
#include <cmath>

#include "Business/accounts/OrderSupervisor.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Order.h"
#include "runtime/PriceGrid.h"
#include "runtime/PriceTolerance.h"
#include "ui/grid/NumberText.h"

using nbaccounts::OrderSupervisor;
using nborders::LegFill;
using nborders::Order;

using nbui::grid::CellData;
using nbui::grid::CellDataAtomic;
using nbui::grid::CellDrawContext;
using nbui::grid::CellMargin;
using nbui::grid::CompareDoubles;
using nbui::grid::PriceCellBase;
using plat::RECT;
namespace nbui::orders {

using nbrt::FormatIntegerText;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::SignMode;
using nbrt::kPriceTolerance;

namespace {

constexpr int kLeft = 0, kCentre = 1, kRight = 2;
// A leg's cost has to exceed this before it is divided into an average; a smaller amount counts as
// no fill price.
constexpr double kLegCostFloor = kPriceTolerance;

// Differs, NaN-aware: two NaNs are the same price.
bool PriceDiffers(double a, double b) { return a != b && !(std::isnan(a) && std::isnan(b)); }

std::string_view Whole(NumberBuffer& buf, int64_t v) { return FormatIntegerText(buf, v, false, SignMode::kMinusOnly); }

// 2 to 4 decimals, a leading zero, no grouping, no plus.
std::string_view PairPrice(NumberBuffer& buf, double v) {
  return FormatNumberText(buf, v, NumberStyle{2, 4, true, false, SignMode::kMinusOnly});
}

// Both sides get the same width and the slash the rest, so the slashes line up down the column
// whatever the numbers' lengths. With a 10 pixel margin, a 90 pixel cell splits into 40, 10 and
// 40.
void DrawBands(CellDrawContext& ctx, const RECT& rect, std::string_view first, std::string_view second) {
  const int32_t a = PairBandWidth(rect.right - rect.left);
  ctx.Text(first, RECT{rect.left, rect.top, rect.left + a, rect.bottom}, kRight);
  ctx.Text("/", RECT{rect.left + a, rect.top, rect.right - a, rect.bottom}, kCentre);
  ctx.Text(second, RECT{rect.right - a, rect.top, rect.right, rect.bottom}, kLeft);
}

double EntryPrice(const Order& o) { return IsStopLimitOrder(o) ? o.secondaryPrice : o.price; }

}  // namespace

// A cell narrower than the slash's margin gives side bands of 0, not of negative width.
int32_t PairBandWidth(int32_t width) { return std::max(0, (width - CellMargin(10)) / 2); }

// The sum may be negative, so its absolute value is taken: parts of -1500 and -500 over 100 shares
// give 20. The early return also guards the division.
double OrderAverageFillPrice(const Order& o) {
  if (o.executedShares == 0) return 0;
  return std::abs((o.executedAmount[0] + o.executedAmount[1]) / o.executedShares);
}

// An "X" type whose second price is 0 does not count, while an "LX" type counts even then.
bool IsStopLimitOrder(const Order& o) {
  const std::string& t = o.orderType;
  return (t.find('X') != std::string::npos && o.secondaryPrice != 0) || t.find("LX") != std::string::npos;
}

// ---- price

OrderPriceCell::OrderPriceCell(OrderSupervisor& supervisor) : PriceCellBase(0, 2, 6) { FillFromSupervisor(supervisor); }

bool OrderPriceCell::Store(double price, bool market) {
  const bool changed = market != showMarket || PriceDiffers(price, value);
  showMarket = market;
  value = price;
  return changed;
}

// Below a dollar the number of decimals is fixed; otherwise the order brings its own minimum and
// maximum.
bool OrderPriceCell::FillFromOrder(const Order& o) {
  if (PriceGrid::IsSubDollar(o.price)) {
    minDecimals = maxDecimals = PriceGrid::kSubDollarDecimals;
  } else {
    minDecimals = o.requestValues.first;
    maxDecimals = o.requestValues.second;
  }
  // From the first execution on, the average decides and isMarket no longer does: a filled market
  // order shows its price, and "Market" remains just for an average of 0.
  if (o.executedShares != 0) {
    const double average = OrderAverageFillPrice(o);
    return Store(average, average == 0);
  }
  return Store(EntryPrice(o), o.isMarket);
}

bool OrderPriceCell::FillFromLeg(const Order& o, int32_t legNumber) {
  minDecimals = maxDecimals = 2;
  double average = 0;
  // The test for 1 comes first, so neither the cast nor the subtraction can wrap around. A leg
  // without a fill entry keeps an average of 0.
  if (legNumber >= 1 && static_cast<size_t>(legNumber) <= o.legFills.size()) {
    const LegFill& fill = o.legFills[static_cast<size_t>(legNumber) - 1];
    if (fill.amount > kLegCostFloor && fill.shares != 0) average = fill.amount / fill.shares;
  }
  return Store(average, o.executedShares != 0 ? average == 0 : o.isMarket);
}

// Without a quote the cell keeps the decimals it had.
bool OrderPriceCell::FillFromSupervisor(OrderSupervisor& s) {
  if (s.quote) {
    const auto decimals = s.quote->GetDecimals();
    minDecimals = decimals[0];
    maxDecimals = decimals[1];
  }
  const double price = s.GetPrice();
  return Store(price == 0 ? s.GetAveragePrice() : price, false);
}

void OrderPriceCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (showMarket) {
    ctx.Text("Market", rect, kCentre);
    return;
  }
  PriceCellBase::Draw(ctx, rect);
}

// ---- pairs of whole numbers

int SizesCellBase::Compare(const CellData& other) const {
  // The tag must be checked before the cast below, which is unchecked.
  if (other.kindTag != kindTag) return -1;  // another class sorts after
  const int64_t mine = value.first, theirs = static_cast<const SizesCellBase&>(other).value.first;
  return mine < theirs ? -1 : (theirs < mine ? 1 : 0);
}

std::string SizesCellBase::GetText() const {
  NumberBuffer a, b;
  std::string out(Whole(a, value.first));
  out += '/';
  out += Whole(b, value.second);
  return out;
}

void SizesCellBase::Draw(CellDrawContext& ctx, const RECT& rect) const {
  NumberBuffer a, b;
  DrawBands(ctx, rect, Whole(a, value.first), Whole(b, value.second));
}

// One number above 0 is enough for the bands, as in "100 / 0". The text form is inherited and
// reads "0/0" where the cell draws dashes.
void LiquidityCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value.first == 0 && value.second == 0) {
    ctx.Text("---", rect, kCentre);
    return;
  }
  SizesCellBase::Draw(ctx, rect);
}

// ---- entry-order prices

OrderEOPriceCell::OrderEOPriceCell(OrderSupervisor& s) : CellDataAtomic(std::pair{s.GetPrice(), s.GetAveragePrice()}) {}

// An "LX" order with price 22.00 and second price 21.90 gives (22.00, 21.90) before a fill, and
// (21.95, 21.90) once it has filled at an average of 21.95.
bool OrderEOPriceCell::FillFromOrder(const Order& o) {
  const double entry = EntryPrice(o);
  // Mend: before a fill a stop limit's current price is its limit. Taken as the entry price
  // (its stop), the row read "21.90 / 21.90" and the limit was shown nowhere.
  const double unfilled = IsStopLimitOrder(o) ? o.price : entry;
  const double current = o.executedShares != 0 ? OrderAverageFillPrice(o) : unfilled;
  const bool changed = PriceDiffers(current, value.first) || PriceDiffers(entry, value.second);
  value = {current, entry};
  return changed;
}

int OrderEOPriceCell::Compare(const CellData& other) const {
  if (other.kindTag != kindTag) return -1;  // another class sorts after
  return CompareDoubles(value.first, static_cast<const OrderEOPriceCell&>(other).value.first);
}

std::string OrderEOPriceCell::GetText() const {
  // The text has exactly two decimals while the drawn cell has up to four, so 0.1234 is drawn in
  // full but reads "0.12" as text.
  const NumberStyle two{2, 2, true, false, SignMode::kMinusOnly};
  NumberBuffer a, b;
  std::string out(FormatNumberText(a, value.first, two));
  out += '/';
  out += FormatNumberText(b, value.second, two);
  return out;
}

void OrderEOPriceCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  NumberBuffer a, b;
  DrawBands(ctx, rect, PairPrice(a, value.first), PairPrice(b, value.second));
}

// ---- state

int StateCell::Compare(const CellData& other) const {
  if (other.kindTag != kindTag) return -1;  // another class sorts after
  const char theirs = static_cast<const StateCell&>(other).value;
  if (value == theirs) return 0;
  // Only 'A' is ranked. 'E' and 'C' tie, which leaves their order to whatever the grid compares
  // next.
  if (value == 'A') return 1;
  if (theirs == 'A') return -1;
  return 0;
}

void StateCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (value) ctx.Text(std::string_view(&value, 1), rect, kCentre);
}

}  // namespace nbui::orders
