/*
 * Turns one set of measurements and window flags into the rectangles of the whole order window,
 * without touching any control. LayOutCOE works from top to bottom: header, order terms, amount
 * block, tables, footer and diagram, and later parts are placed from earlier ones, so the order of
 * the steps matters. Editor sizes come from the font size G, gaps from the screen DPI. Leg rows go
 * through LegRowTop, which reads fields that LayOutCOE must have filled first.
 */
#include "ui/options/coe/COEWindowLayout.h"

#include <algorithm>
#include <cmath>

#include "runtime/DpiPoints.h"

using plat::RECT;

namespace nbui::options {

namespace DpiPoints = nbrt::DpiPoints;

namespace coentry {

namespace {

int32_t Dip(double n) { return DpiPoints::ToPixels(n); }

// Takes a width and height, where RECT itself holds right and bottom edges.
RECT At(int32_t left, int32_t top, int32_t width, int32_t height) { return RECT{left, top, left + width, top + height}; }

RECT Up(const RECT& r, int32_t by) { return RECT{r.left, r.top - by, r.right, r.bottom - by}; }

RECT Shift(const RECT& r, int32_t dx) { return RECT{r.left + dx, r.top, r.right + dx, r.bottom}; }

}  // namespace

// A height of 20 gives 22, and 15 gives 17 (16.5 rounded up). Zero or less, meaning no header
// font, still leaves a band of one pixel.
int32_t CaptionBandHeight(int32_t headerTextHeight) {
  if (headerTextHeight <= 0) return 1;
  return static_cast<int32_t>(std::floor(headerTextHeight * 1.1 + 0.5));
}

// Valid once legTableTop, captionBand and h are set; r is not checked. Rows lie h plus 2 dips
// apart.
int32_t COELayout::LegRowTop(int r) const { return legTableTop + Dip(2) + captionBand + r * (h + Dip(2)); }

COELayout LayOutCOE(const COELayoutInput& in) {
  COELayout L;
  const int32_t G = in.G;
  // Integer division: G = 12 gives 24 - 4 = 20.
  const int32_t h = 2 * G - G / 3;
  L.G = G;
  L.h = h;
  const RECT& c = in.client;

  // Header line: the symbol editor and the underlier's level 1 bar.
  const int32_t th = in.symbolTextHeight;
  // The floor of 1 keeps a margin when the text is less than 8 pixels high.
  const int32_t pad = std::max(1, th / 8);
  L.symbol = At(c.left + th / 3, c.top + pad, in.symbolTextWidth * 6 / 5 + th / 3, th + pad);
  L.level1 = RECT{L.symbol.right + Dip(12), L.symbol.top, c.right, L.symbol.bottom};

  // Row 1: the order terms, their labels a row higher.
  const int32_t gap = Dip(6);
  const int32_t row1 = c.top + Dip(4) + 3 * G;
  int32_t x = c.left + Dip(12);
  // Each call moves x past the editor it has placed, so the order of the calls below is the order
  // on screen.
  const auto next = [&](int32_t width) {
    const RECT r = At(x, row1, width, h);
    x = r.right + gap;
    return r;
  };
  L.quantity = next(4 * G);
  L.netPrice = next(7 * G);
  L.tif = next(static_cast<int32_t>(8.5 * G));
  L.route = next(6 * G);
  L.orderType = next(6 * G);
  L.quantityLabel = Up(L.quantity, h);
  L.netPriceLabel = Up(L.netPrice, h);
  L.tifLabel = Up(L.tif, h);
  L.marketLabel = Up(L.route, h);
  L.orderTypeLabel = Up(L.orderType, h);
  // Without a stop limit the stop price rectangles stay all zero; this flag tells the caller
  // whether to use them.
  L.stopPriceShown = in.stopLimit;
  if (in.stopLimit) {
    L.stopPrice = At(L.orderType.right + gap, row1, 7 * G, h);
    L.stopPriceLabel = Up(L.stopPrice, h);
  }

  // Rows 2 and 3 under the quantity, net price and time in force.
  const int32_t row2 = row1 + h + gap, row3 = row2 + h + gap;
  // Keeps the left and right edges of the editor above, so the button columns follow any change of
  // the row 1 widths.
  const auto under = [&](const RECT& r, int32_t top) { return RECT{r.left, top, r.right, top + h}; };
  L.reset = under(L.quantity, row2);
  L.reverse = under(L.netPrice, row2);
  L.addEquity = under(L.tif, row2);
  L.saveAs = under(L.quantity, row3);
  L.savedSpreads = under(L.netPrice, row3);
  L.strategies = under(L.tif, row3);

  // The amount block at the right edge, pushed right when it would crowd the order terms.
  const int32_t blockWidth = L.netPrice.right - L.netPrice.left;
  L.pay = RECT{c.right - Dip(12) - blockWidth, row1, c.right - Dip(12), row1 + h};
  if (in.multiple) {
    // The Pay block must start two gaps and one Pay text to the right of the last editor. The
    // shift keeps its width, so in a narrow client the block runs past the right edge.
    const int32_t least = (in.stopLimit ? L.stopPrice.right : L.orderType.right) + gap + gap + in.payTextWidth;
    if (L.pay.left < least) L.pay = Shift(L.pay, least - L.pay.left);
  }
  L.receive = RECT{L.pay.left, row2, L.pay.right, row2 + h};
  L.mode = RECT{L.pay.left, L.pay.top - h - gap, L.pay.right, L.pay.top - gap};
  const int32_t goWidth = blockWidth + (in.modifying ? Dip(10) : 0);
  // With several legs Go sits under Pay and Receive on row 3; a single leg has it on row 1.
  const int32_t goTop = in.multiple ? row3 : row1;
  if (in.modifying) {
    L.cancelOrder = RECT{L.pay.right - goWidth, goTop, L.pay.right, goTop + h};
    // In a modification Cancel takes the right edge and Go stands one gap to its left, both 10
    // dips wider than the block.
    L.go = RECT{L.cancelOrder.left - gap - goWidth, goTop, L.cancelOrder.left - gap, goTop + h};
  } else {
    L.go = RECT{L.pay.right - goWidth, goTop, L.pay.right, goTop + h};
  }
  if (!in.multiple && !in.modifying) L.go = Shift(L.go, -(blockWidth + gap));  // beside the Pay marker

  // Tables.
  L.tableTop = row3 + h + G - (in.multiple ? 0 : 2 * (h + gap));
  L.captionBand = CaptionBandHeight(in.headerTextHeight);
  // For a single leg tableTop comes to row1 + h + G: rows 2 and 3 are taken off again, and the
  // tables move up into their place.
  L.equityTop = L.tableTop;
  L.legTableTop = in.equityLeg ? L.equityTop + L.captionBand + h + Dip(7) + Dip(2) + Dip(2) : L.tableTop;
  const int32_t widths[kLegColumns] = {2 * G, 5 * G, 8 * G, 7 * G, 5 * G, 7 * G, in.multiple ? 4 * G : 0,
                                       5 * G, 4 * G, 4 * G, 4 * G, 4 * G};
  std::array<int32_t, kLegColumns> lefts{}, rights{};
  int32_t edge = c.left;
  for (int col = 0; col < kLegColumns; ++col) {
    L.columnWidths[col] = widths[col];
    // The ratio column has no width for a single leg. It gets an empty rectangle and leaves edge
    // alone, so the price column closes up.
    if (widths[col] == 0) {
      lefts[col] = rights[col] = edge;
      continue;
    }
    lefts[col] = col == 0 ? c.left + Dip(1) : edge + Dip(2);
    rights[col] = edge + widths[col] - (col >= kColBid ? Dip(2) : 0);
    edge += widths[col];
  }
  for (int r = 0; r < 4; ++r) {
    const int32_t top = L.LegRowTop(r);
    for (int col = 0; col < kLegColumns; ++col) L.legCells[r][col] = RECT{lefts[col], top, rights[col], top + h};
  }
  const int32_t eqTop = L.equityTop + L.captionBand + Dip(2);
  // Must keep the order of EquityCell, as i indexes both. The equity cells borrow the leg columns'
  // edges so the two tables line up; shares sit in the ratio column.
  const int eqColumns[kEquityCells] = {kColSide, kColRatio, kColPrice, kColBid, kColMid, kColAsk, kColLast};
  for (int i = 0; i < kEquityCells; ++i)
    L.equityCells[i] = RECT{lefts[eqColumns[i]], eqTop, rights[eqColumns[i]], eqTop + h};

  // Footer and diagram.
  L.footerHeight = static_cast<int32_t>(1.5 * G);
  L.footer = RECT{c.left, c.bottom - L.footerHeight, c.right, c.bottom};
  // Values outside -1..3 are pulled in. No data (-1) is laid out like data in row 0: that row plus
  // one empty row. With row 3 in use there is no further row to leave space for.
  const int last = std::clamp(in.lastRowWithData, -1, 3);
  const int row = last < 0 ? 0 : last;
  int32_t bottom = L.LegRowTop(row) + h;
  if (row != 3) bottom += h + Dip(2);  // the empty row for the next leg
  L.diagramTop = bottom + h / 3;
  L.diagramBottom = L.footer.top;
  L.rowsBottom = bottom - h / 3;

  // Covers the order terms, one block (two when modifying) and some air; a stop limit adds one
  // more G in single mode.
  L.minimumWidth = (in.modifying ? 2 : 1) * blockWidth + (L.orderType.right - c.left) + Dip(30) +
                   ((!in.multiple && in.stopLimit) ? 6 * G : 5 * G);
  return L;
}

}  // namespace coentry

}  // namespace nbui::options
