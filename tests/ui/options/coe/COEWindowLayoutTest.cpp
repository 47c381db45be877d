// The complex order window's layout as a pure function: sizes from G and the DPI, the amount
// block, the equity block, the diagram's top and the minimum width.
#include "ui/options/coe/COEWindowLayout.h"

#include <gtest/gtest.h>

#include "runtime/DpiPoints.h"

using plat::RECT;

namespace coentry = nbui::options::coentry;

using nbrt::SetScreenDpiProvider;

namespace {

// Sets the process-wide DPI for one scope. The destructor does not bring back the earlier provider
// but leaves one that reports 96.
struct DpiScope {
  explicit DpiScope(int dpi) {
    SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; });
  }
  ~DpiScope() { SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; }); }
};

// The text sizes are given as numbers, so the layout needs no font and the expected values can be
// worked out by hand. Tests change single fields of this base case.
coentry::COELayoutInput Input(int G) {
  coentry::COELayoutInput in;
  in.client = RECT{0, 0, 900, 500};
  in.G = G;
  in.symbolTextWidth = 50;
  in.symbolTextHeight = 16;
  in.payTextWidth = 40;
  in.headerTextHeight = 10;
  return in;
}

TEST(COEWindowLayout, RowOneAndTheRowHeightFollowGAndTheDpi) {
  struct Case {
    int dpi, G;
    // The expected numbers follow G: the quantity starts at G and is 4G wide, the price starts at
    // 5.5G and is 7G wide. For G 12 that gives 12, 48, 66 and 84. The first row's top is twice the
    // row height.
    int h, row1Top, qtyLeft, qtyWidth, priceLeft, priceWidth;
  };
  // 9 points: G 12 at 96 DPI, 18 at 144 DPI.
  for (const Case& c : {Case{96, 12, 20, 40, 12, 48, 66, 84}, Case{144, 18, 30, 60, 18, 72, 99, 126}}) {
    // The layout reads the DPI from the provider but takes G as input, so a case has to give both
    // as a matching pair.
    DpiScope dpi(c.dpi);
    const coentry::COELayout L = coentry::LayOutCOE(Input(c.G));
    EXPECT_EQ(L.h, c.h) << c.dpi;
    EXPECT_EQ(L.quantity.top, c.row1Top) << c.dpi;
    EXPECT_EQ(L.quantity.left, c.qtyLeft) << c.dpi;
    EXPECT_EQ(L.quantity.right - L.quantity.left, c.qtyWidth) << c.dpi;
    EXPECT_EQ(L.netPrice.left, c.priceLeft) << c.dpi;
    EXPECT_EQ(L.netPrice.right - L.netPrice.left, c.priceWidth) << c.dpi;
    EXPECT_EQ(L.quantityLabel.bottom, L.quantity.top) << c.dpi;  // the label a row higher
    // 8.5 times G is 102 for G 12 and 153 for G 18.
    EXPECT_EQ(L.tif.right - L.tif.left, static_cast<int>(8.5 * c.G)) << c.dpi;
  }
}

TEST(COEWindowLayout, HeaderAmountBlockAndFooter) {
  const coentry::COELayout L = coentry::LayOutCOE(Input(12));
  EXPECT_EQ(L.symbol.left, 5);                 // a third of the text height
  EXPECT_EQ(L.symbol.top, 2);                  // max(1, 16 / 8)
  EXPECT_EQ(L.symbol.right - L.symbol.left, 60 + 5);
  EXPECT_EQ(L.level1.left, L.symbol.right + 12);
  EXPECT_EQ(L.level1.right, 900);
  EXPECT_EQ(L.pay.right, 900 - 12);
  // The amount block takes the net price's width, 84 for G 12, so with its right edge at 888 it
  // starts at 804.
  EXPECT_EQ(L.pay.right - L.pay.left, L.netPrice.right - L.netPrice.left);
  EXPECT_EQ(L.receive.top, L.pay.bottom + 6);
  EXPECT_EQ(L.mode.bottom, L.pay.top - 6);
  EXPECT_EQ(L.footerHeight, 18);
  EXPECT_EQ(L.footer.bottom, 500);
  EXPECT_EQ(L.diagramBottom, L.footer.top);
  // A narrow window pushes the block right of the order terms.
  coentry::COELayoutInput narrow = Input(12);
  narrow.client.right = 300;
  const coentry::COELayout N = coentry::LayOutCOE(narrow);
  // Aligned to the right edge, the block would start at 300 - 12 - 84 = 204. Here it starts 52
  // pixels after the order type instead, 40 of them the width of the pay text, and may run past
  // the window's edge.
  EXPECT_EQ(N.pay.left, N.orderType.right + 6 + 6 + 40);
}

TEST(COEWindowLayout, EquityLegMovesTheLegTableAndTheDiagramFollowsTheLastRow) {
  const coentry::COELayout plain = coentry::LayOutCOE(Input(12));
  coentry::COELayoutInput withEquity = Input(12);
  withEquity.equityLeg = true;
  const coentry::COELayout eq = coentry::LayOutCOE(withEquity);
  EXPECT_EQ(plain.captionBand, 11);  // 1.1 x 10
  // With a row height of 20 the leg table moves down by 11 + 20 + 7 + 2 + 2 = 42 pixels.
  EXPECT_EQ(eq.legTableTop - plain.legTableTop, eq.captionBand + eq.h + 7 + 2 + 2);
  EXPECT_EQ(eq.equityCells[coentry::kEqShares].left, eq.legCells[0][coentry::kColRatio].left);
  EXPECT_EQ(eq.equityCells[coentry::kEqSide].top, eq.equityTop + eq.captionBand + 2);

  struct Case {
    // The shown row is the one after the last row with data, kept between 1 and 3: no data at all
    // (-1) still shows two rows, and row 3 has none after it.
    int lastRow, shownBottomRow;
  };
  // A row that is not the fourth leaves room for the empty row below it.
  for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{2, 3}, Case{3, 3}}) {
    coentry::COELayoutInput in = Input(12);
    in.lastRowWithData = c.lastRow;
    const coentry::COELayout L = coentry::LayOutCOE(in);
    const int bottom = L.LegRowTop(c.shownBottomRow) + L.h;
    // A third of the row height is cut to a whole number, 6 for a height of 20. The rows end 6
    // pixels above the last row's bottom and the diagram starts 6 below it, 12 pixels apart.
    EXPECT_EQ(L.diagramTop, bottom + L.h / 3) << c.lastRow;
    EXPECT_EQ(L.rowsBottom, bottom - L.h / 3) << c.lastRow;
  }
}

TEST(COEWindowLayout, ColumnsMinimumWidthAndSingleMode) {
  coentry::COELayoutInput in = Input(12);
  const coentry::COELayout L = coentry::LayOutCOE(in);
  const auto& row = L.legCells[0];
  EXPECT_EQ(row[coentry::kColDelete].left, 1);
  EXPECT_EQ(row[coentry::kColDelete].right, 24);
  EXPECT_EQ(row[coentry::kColType].left, 26);
  EXPECT_EQ(row[coentry::kColType].right, 24 + 60);
  EXPECT_EQ(row[coentry::kColBid].right, row[coentry::kColPrice].right + 48 - 2);
  EXPECT_EQ(L.legCells[1][0].top - row[0].top, L.h + 2);
  EXPECT_EQ(L.minimumWidth, 84 + L.orderType.right + 30 + 60);
  // The same input is changed step by step, so modifying has to be switched off again before the
  // single mode is laid out.
  in.modifying = true;
  const coentry::COELayout M = coentry::LayOutCOE(in);
  EXPECT_EQ(M.minimumWidth, L.minimumWidth + 84);
  EXPECT_LT(M.go.right, M.cancelOrder.left);
  // Single mode: no ratio column, the table two rows higher, 6G more for a stop limit.
  in.modifying = false;
  in.multiple = false;
  in.stopLimit = true;
  const coentry::COELayout S = coentry::LayOutCOE(in);
  // The ratio column keeps its place in the array with no width, so the column indexes mean the
  // same in both modes. The price then follows the side directly.
  EXPECT_EQ(S.legCells[0][coentry::kColRatio].right - S.legCells[0][coentry::kColRatio].left, 0);
  EXPECT_EQ(S.legCells[0][coentry::kColPrice].left, S.legCells[0][coentry::kColSide].right + 2);
  // For a row height of 20 the table moves up by 2 x 26 = 52 pixels.
  EXPECT_EQ(L.tableTop - S.tableTop, 2 * (L.h + 6));
  EXPECT_TRUE(S.stopPriceShown);
  EXPECT_EQ(S.minimumWidth, 84 + S.orderType.right + 30 + 72);
}

}  // namespace
