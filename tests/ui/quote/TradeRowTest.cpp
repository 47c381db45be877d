/*
 * Checks how a trade print becomes a grid row and how the row's special cells are written, drawn
 * and ordered. LivePrint and HistoryPrint supply the records, and TradeRow turns one into cells
 * chosen by its kind and tick mark, with colours looked up through an optional layout. The cells
 * that combine two values are also tested alone: a canvas draws them and hands back each text with
 * its place and colour. No window or shared setup is involved, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../grid/GridTestSupport.h"
#include "Business/marketdata/Quote.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/InsideCells.h"
#include "ui/quote/TradeRow.h"

using nbui::grid::ColumnIDPtr;
using nbui::grid::InsideSizeCell;
using nbui::grid::SizeCell;
namespace GridColor = nbui::grid::GridColor;

using plat::RECT;
using nbui::quote::COL_BOOK;
using nbui::quote::COL_INSIDE_MARKET;
using nbui::quote::COL_INSIDE_MARKET_DEPTH;
using nbui::quote::COL_MARKET;
using nbui::quote::COL_SALE_CONDITION;
using nbui::quote::COL_TICK;
using nbui::quote::COL_TRADE_PRICE;
using nbui::quote::COL_TRADE_PRICE_SIZE_EMB;
using nbui::quote::COL_TRADE_SIZE;
using nbui::quote::COL_TRADE_TIME;
using nbui::quote::TradeEmbedded;
using nbui::quote::TradeRow;
using nbui::quote::TradeRowColors;
using nbui::quote::TradeRowKind;
using nbmarketdata::Quote;
using nbmarketdata::Trade;

namespace {

using gridtest::CellCanvas;
using gridtest::DrawnText;

// A live print at the ask of a 10.00 x 10.05 market.
Trade LivePrint() {
  // The price equals the ask, which agrees with the position of 1.
  return Trade(" F  ", 10.05, 1250, 1, 123'456'789'000'000'000, 10.00, 300, 10.05, 500, 'O', 0, "NSDQ", 1);
}

// A history print: no inside market.
Trade HistoryPrint(int32_t size) {
  // Both sides have to be absent for a print to count as having no inside market: a zero bid
  // together with kNoAsk. With a zero bid and a real ask, the row still gets an inside cell.
  return Trade("    ", 9.5, size, 0, 0, 0, 0, Quote::kNoAsk, 0, ' ', 0, "", 0);
}

TEST(TradeRowTest, RecordConstructorsAndView) {
  const Trade none;
  EXPECT_EQ(none.ask, 0);
  EXPECT_EQ(none.marketStatus, ' ');
  EXPECT_EQ(none.condition, "    ");
  EXPECT_EQ(none.GetSaleCondition(), ' ');
  EXPECT_STREQ(none.GetMarket(), "");

  const Trade t = LivePrint();
  EXPECT_EQ(t.GetSaleCondition(), 'F');  // blank, 'F', two blanks
  // The time is stored in units of 100 nanoseconds: 123,456,789,000,000,000 divided by 10,000,000
  // is 12,345,678,900 seconds.
  EXPECT_EQ(t.GetTimeSeconds(), 12'345'678'900);
  EXPECT_STREQ(t.GetMarket(), "NSDQ");
  EXPECT_EQ(t.GetFlags(), 1);
  EXPECT_EQ(t.GetSize(), 1250);
  // Copies a print while replacing its position; the other fields carry over and the source stays
  // as it was.
  const Trade moved(t, -2);
  EXPECT_EQ(moved.insidePosition, -2);
  EXPECT_EQ(moved.price, t.price);
  EXPECT_EQ(moved.condition, t.condition);
}

TEST(TradeRowTest, CellsByKind) {
  struct Case {
    const char* name;
    Trade print;
    TradeRowKind kind;
    char tick;
    // Pointers to the shared column ids, so a case can list columns without copying the ids.
    std::vector<const ColumnIDPtr*> present;
    std::vector<const ColumnIDPtr*> absent;
  };
  const std::vector<Case> cases = {
      {"live full row with an up tick", LivePrint(), TradeRowKind::Full, 'U',
       {&COL_TICK, &COL_TRADE_PRICE, &COL_TRADE_SIZE, &COL_TRADE_TIME, &COL_INSIDE_MARKET, &COL_INSIDE_MARKET_DEPTH,
        &COL_MARKET, &COL_SALE_CONDITION, &COL_BOOK},
       {&COL_TRADE_PRICE_SIZE_EMB}},
      {"no tick cell for 'N'", LivePrint(), TradeRowKind::Full, 'N', {&COL_TRADE_PRICE}, {&COL_TICK}},
      {"history print: no inside, no depth", HistoryPrint(100), TradeRowKind::Full, 'D',
       {&COL_TICK, &COL_MARKET}, {&COL_INSIDE_MARKET, &COL_INSIDE_MARKET_DEPTH}},
      {"one-sided market still has an inside cell",
       Trade("    ", 10, 100, 0, 0, 0, 0, 10.05, 0, 'O', 0, "", 0), TradeRowKind::Full, 'N',
       {&COL_INSIDE_MARKET}, {&COL_INSIDE_MARKET_DEPTH}},
      {"narrow rows", LivePrint(), TradeRowKind::PriceSize, 'U', {&COL_TRADE_PRICE_SIZE_EMB, &COL_TRADE_TIME},
       {&COL_TICK, &COL_TRADE_PRICE, &COL_INSIDE_MARKET, &COL_BOOK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row is built without a layout, so the set of cells does not depend on one.
    const TradeRow row(c.print, c.kind, nullptr, c.tick);
    EXPECT_EQ(row.GetKind(), static_cast<int32_t>(c.kind));
    for (const ColumnIDPtr* id : c.present) EXPECT_TRUE(row.GetCell(*id)) << (*id)->GetName();
    // A column the row has no value for yields a null cell, not an empty one.
    for (const ColumnIDPtr* id : c.absent) EXPECT_FALSE(row.GetCell(*id)) << (*id)->GetName();
  }
  const TradeRow up(LivePrint(), TradeRowKind::Full, nullptr, 'U');
  EXPECT_EQ(up.GetCell(COL_TICK)->GetTextColor(), GridColor::kUp);
  EXPECT_EQ(up.GetCell(COL_SALE_CONDITION)->GetText(), " F  ");  // blanks kept
  // This cell exists but has no text, so a cell being present does not mean that it shows
  // something.
  EXPECT_EQ(up.GetCell(COL_BOOK)->GetText(), "");
}

// The lots kind divides by 100 and drops the remainder: 99 shares give 0 and 1250 give 12. The
// size kind keeps the shares as they are.
TEST(TradeRowTest, LotsTruncate) {
  for (auto [shares, lots] : {std::pair{99, 0}, std::pair{1250, 12}, std::pair{250, 2}}) {
    const TradeRow row(HistoryPrint(shares), TradeRowKind::PriceLots, nullptr, 'N');
    // The cell comes back as its base type; the cast holds because both narrow kinds put a
    // TradeEmbedded in this column.
    EXPECT_EQ(static_cast<const TradeEmbedded&>(*row.GetCell(COL_TRADE_PRICE_SIZE_EMB)).value.second, lots) << shares;
    const TradeRow plain(HistoryPrint(shares), TradeRowKind::PriceSize, nullptr, 'N');
    EXPECT_EQ(static_cast<const TradeEmbedded&>(*plain.GetCell(COL_TRADE_PRICE_SIZE_EMB)).value.second, shares);
  }
}

TEST(TradeRowTest, RowColoursFollowThePosition) {
  TradeRow row(LivePrint(), TradeRowKind::Full, nullptr, 'N');
  EXPECT_EQ(row.GetTextColor(), GridColor::kDefault);  // no Layout
  EXPECT_EQ(row.GetBackgroundColor(), GridColor::kDefault);
  auto colors = std::make_shared<TradeRowColors>();
  row.layout = colors;
  EXPECT_EQ(row.GetTextColor(), GridColor::kUp);  // at the ask
  EXPECT_EQ(row.GetBackgroundColor(), GridColor::kBackground);
  // Colours are looked up on each call, so changing the position on an existing row is enough to
  // recolour it.
  row.insidePosition = -2;
  EXPECT_EQ(row.GetTextColor(), GridColor::kText);
  EXPECT_EQ(row.GetBackgroundColor(), 0x100000Cu);
}

TEST(TradeRowTest, EmbeddedCellTextDrawingAndOrder) {
  // The text form pads the price to the given decimals, so 0.5 with two becomes "0.50".
  EXPECT_EQ(TradeEmbedded(12.34, 500, 2).GetText(), "12.34/500");
  EXPECT_EQ(TradeEmbedded(0.5, 7, 2).GetText(), "0.50/7");
  CellCanvas canvas;
  struct Case {
    double price;
    int32_t decimals;
    const char* shown;
  };
  // Drawing treats the decimals as a minimum and stops at four: 12.3456 keeps all four despite
  // asking for two, 12.34567 is rounded to 12.3457, and a request for six still gives 1234.5000.
  for (const Case& c : {Case{12.3, 2, "12.30"}, Case{12.3456, 2, "12.3456"}, Case{12.34567, 2, "12.3457"},
                        Case{0.5, 3, "0.500"}, Case{1234.5, 6, "1234.5000"}}) {
    EXPECT_EQ(canvas.Draw(TradeEmbedded(c.price, 1200, c.decimals), RECT{0, 0, 100, 20}),
              (std::vector<DrawnText>{{c.shown, 10, 0, 0x102030}, {"1200", 94, 2, 0x102030}}))
        << c.price;
  }
  // The price decides first and the size breaks ties, while the number of decimals plays no part.
  EXPECT_EQ(TradeEmbedded(10, 5, 2).Compare(TradeEmbedded(10, 6, 2)), -1);
  EXPECT_EQ(TradeEmbedded(10.01, 5, 2).Compare(TradeEmbedded(10, 6, 2)), 1);
  EXPECT_EQ(TradeEmbedded(10, 5, 2).Compare(TradeEmbedded(10, 5, 4)), 0);
}

TEST(TradeRowTest, InsideSizeCellDrawsAroundTheCentre) {
  CellCanvas canvas;
  // The "x" sits at the middle, 50, and the sizes 12 to either side, at 38 and 62. Unlike the
  // embedded cell, this one groups thousands.
  EXPECT_EQ(canvas.Draw(InsideSizeCell(1500, 200), RECT{0, 0, 100, 20}),
            (std::vector<DrawnText>{{"x", 50, 6, 0x102030}, {"1,500", 38, 2, 0x102030}, {"200", 62, 0, 0x102030}}));
  InsideSizeCell coloured(-1500, 200);
  // A rule set for one side colours both sizes, and the "x" keeps its own colour.
  coloured.SetHalfColor(0, 2, 0x0000FF);
  EXPECT_EQ(canvas.Draw(coloured, RECT{0, 0, 100, 20}),
            (std::vector<DrawnText>{{"x", 50, 6, 0x102030}, {"-1,500", 38, 2, 0x0000FF}, {"200", 62, 0, 0x0000FF}}));
  coloured.SetHalfColor(1, 4, 0x00FF00);  // the ask side's rule wins
  // Entry 1 is the left size, drawn right after the "x"; it takes the new colour although the
  // first rule is still set.
  EXPECT_EQ(canvas.Draw(coloured, RECT{0, 0, 100, 20})[1].colour, 0x00FF00u);
  // Ordered by the sum of the sizes.
  EXPECT_EQ(InsideSizeCell(100, 900).Compare(InsideSizeCell(600, 500)), -1);
  // Both sums are 1000, so cells with quite different halves compare as equal.
  EXPECT_EQ(InsideSizeCell(500, 500).Compare(InsideSizeCell(900, 100)), 0);
  EXPECT_EQ(InsideSizeCell(500, 501).Compare(InsideSizeCell(900, 100)), 1);
  // Against another kind of cell there is no order, and the result is 0.
  EXPECT_EQ(InsideSizeCell(500, 501).Compare(SizeCell(5)), 0);
  EXPECT_EQ(InsideSizeCell(1, 2).GetTextColor(), GridColor::kDefault);
}

}  // namespace
