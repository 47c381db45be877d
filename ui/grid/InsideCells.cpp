/*
 * Formats, compares and draws cells that hold a bid and an ask value. Price cells keep the
 * inherited Draw, which halves the rectangle, sets each half's colour and calls DrawFirst and
 * DrawSecond. Size cells replace it with a layout around a central "x".
 */
#include "ui/grid/InsideCells.h"

#include "ui/grid/GridCells.h"
#include "ui/grid/NumberText.h"
#include "runtime/DpiPoints.h"

using plat::RECT;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::FormatIntegerText;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::SignMode;

namespace nbui::grid {

namespace {
// A negative minimum overrides both limits, so (-1, 5) formats with exactly two decimals.
NumberStyle InsidePriceStyle(int32_t mn, int32_t mx) {
  if (mn < 0) mn = mx = 2;
  return {mn, mx, false, true, SignMode::kMinusOnly};
}
}  // namespace

std::string InsidePriceCell::GetText() const {
  NumberBuffer a, b;
  return std::string(FormatNumberText(a, value.first, InsidePriceStyle(minDecimals, maxDecimals))) + " " +
         std::string(FormatNumberText(b, value.second, InsidePriceStyle(minDecimals, maxDecimals)));
}

// The limits reach DrawPrice as stored; the fallback of InsidePriceStyle applies to GetText alone.
void InsidePriceCell::DrawFirst(CellDrawContext& ctx, const RECT& rect, double price) const {
  PriceCellBase::DrawPrice(ctx, rect, price, minDecimals, maxDecimals, false, false, true);
}

void InsidePriceCell::DrawSecond(CellDrawContext& ctx, const RECT& rect, double price) const {
  PriceCellBase::DrawPrice(ctx, rect, price, minDecimals, maxDecimals, false, false, true);
}

// The type check must precede the cast. Only the sums count: 10 and 12 tie with 11 and 11.
int InsidePriceCell::Compare(const CellData& other) const {
  if (other.ValueType() != Type()) return 0;
  const auto& o = static_cast<const InsidePriceCell&>(other).value;
  const double a = value.first + value.second, b = o.first + o.second;
  return a < b ? -1 : (b < a ? 1 : 0);
}

int InsideSizeCell::Compare(const CellData& other) const {
  if (other.ValueType() != Type()) return 0;
  const auto& o = static_cast<const InsideSizeCell&>(other).value;
  // Widened before adding, since two sizes of 2,000,000,000 sum to more than an int32 holds.
  const int64_t a = int64_t{value.first} + value.second, b = int64_t{o.first} + o.second;
  return a < b ? -1 : (b < a ? 1 : 0);
}

void InsideSizeCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const int32_t w = DpiPoints::ToPixels(12);
  const int32_t centre = rect.left + (rect.right - rect.left) / 2;
  // Drawn before the half colours are applied, so the "x" keeps the caller's text colour.
  ctx.Text("x", rect, 1);
  const COLORREF text = ctx.textColor;
  // A side whose rule gives a colour colours both sizes; the ask side's first.
  ctx.textColor = HalfColour(ctx, 1, HalfColour(ctx, 0, text));
  NumberBuffer a, b;
  // With w at 16 and a cell from 0 to 200, the bid ends at 84 and the ask starts at 116.
  ctx.Text(FormatIntegerText(a, value.first, true, SignMode::kMinusOnly), RECT{rect.left, rect.top, centre - w, rect.bottom}, 2);
  ctx.Text(FormatIntegerText(b, value.second, true, SignMode::kMinusOnly), RECT{centre + w, rect.top, rect.right, rect.bottom}, 0);
  // The context is shared with the caller, so its colour is put back.
  ctx.textColor = text;
}

std::string InsideSizeCell::GetText() const {
  NumberBuffer a, b;
  return std::string(FormatIntegerText(a, value.first, true, SignMode::kMinusOnly)) + " " +
         std::string(FormatIntegerText(b, value.second, true, SignMode::kMinusOnly));
}

// The size cell's own Draw does not come through here; this draws one half alone, aligned towards
// the middle.
void InsideSizeCell::DrawFirst(CellDrawContext& ctx, const RECT& rect, int32_t size) const {
  NumberBuffer buf;
  ctx.TextTop(FormatIntegerText(buf, size, true, SignMode::kMinusOnly), rect, 2);
}

void InsideSizeCell::DrawSecond(CellDrawContext& ctx, const RECT& rect, int32_t size) const {
  NumberBuffer buf;
  ctx.TextTop(FormatIntegerText(buf, size, true, SignMode::kMinusOnly), rect, 0);
}

}  // namespace nbui::grid
