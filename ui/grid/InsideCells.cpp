#include "ui/grid/InsideCells.h"

#include "ui/grid/GridCells.h"
#include "ui/grid/NumberText.h"

namespace {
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

void InsidePriceCell::DrawFirst(CellDrawContext& ctx, const RECT& rect, double price) const {
  PriceCellBase::DrawPrice(ctx, rect, price, minDecimals, maxDecimals, false, false, true);
}

void InsidePriceCell::DrawSecond(CellDrawContext& ctx, const RECT& rect, double price) const {
  PriceCellBase::DrawPrice(ctx, rect, price, minDecimals, maxDecimals, false, false, true);
}

std::string InsideSizeCell::GetText() const {
  NumberBuffer a, b;
  return std::string(FormatIntegerText(a, value.first, true, SignMode::kMinusOnly)) + " " +
         std::string(FormatIntegerText(b, value.second, true, SignMode::kMinusOnly));
}

void InsideSizeCell::DrawFirst(CellDrawContext& ctx, const RECT& rect, int32_t size) const {
  NumberBuffer buf;
  ctx.TextTop(FormatIntegerText(buf, size, true, SignMode::kMinusOnly), rect, 2);
}

void InsideSizeCell::DrawSecond(CellDrawContext& ctx, const RECT& rect, int32_t size) const {
  NumberBuffer buf;
  ctx.TextTop(FormatIntegerText(buf, size, true, SignMode::kMinusOnly), rect, 0);
}
