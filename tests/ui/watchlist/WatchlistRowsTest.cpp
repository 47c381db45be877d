// Watchlist lines: which row a line makes, the order cells, ordering by section and position,
// the divider's height and drawing, the quote cells' click table and the sum line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/secmaster/MarketData.h"
#include "platform/gui/GuiApplication.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SumPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "ui/watchlist/WatchlistRows.h"

using nbui::grid::COL_INSIDE;
using nbui::grid::COL_INSIDE_ASK;
using nbui::grid::COL_INSIDE_BID_SIZE;
using nbui::grid::COL_INSIDE_MID;
using nbui::grid::COL_INSIDE_SIZE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_MM_INSIDE;
using nbui::grid::COL_MM_INSIDE_ASK;
using nbui::grid::COL_MM_INSIDE_BID;
using nbui::grid::COL_ORDER_PRICE;
using nbui::grid::COL_ORDER_SIDE;
using nbui::grid::COL_ORDER_SIZE;
using nbui::grid::COL_SYMBOL;
using nbui::grid::CellDrawContext;
using nbui::grid::CellPtr;
using nbui::grid::ColumnIDPtr;
using nbui::grid::GridColorResolver;
using nbui::grid::RowDrawArgs;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;

using nbui::watchlist::DividerWatchlistRow;
using nbui::watchlist::IndexWatchlistRow;
using nbui::watchlist::MakeWatchlistRow;
using nbui::watchlist::RecomputeSumRow;
using nbui::watchlist::SelectQuoteCell;
using nbui::watchlist::SymbolWatchlistRow;
using nbui::watchlist::WatchlistSumRow;
using nbui::watchlist::WatchlistSumsTestSymbols;
namespace watchlist = nbui::watchlist;

using nbconfig::WatchlistItem;
namespace watchlist_price = nbconfig::watchlist_price;
using plat::RECT;
using nbui::controls::GetDrawFont;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

namespace MarketData = nbsecmaster::MarketData;

namespace {

// Type 1 makes a symbol or index line and type 0 a divider, whose caption travels in the symbol
// field. The default keeps the calls for ordinary lines short.
WatchlistItem RowLine(const std::string& symbol, int32_t type = 1) { return WatchlistItem(symbol, type); }

TEST(WatchlistRows, EachLineMakesItsRow) {
  // A leading dot is what picks the index row: the same letters without it give a plain symbol
  // row. The empty symbol also gives a symbol row, so looking at the first character has to cope
  // with text that has none.
  EXPECT_TRUE(nb_adt::is<IndexWatchlistRow>(*MakeWatchlistRow(RowLine(".SPX"))));
  EXPECT_TRUE(nb_adt::is<SymbolWatchlistRow>(*MakeWatchlistRow(RowLine("SPX"))));
  EXPECT_TRUE(nb_adt::is<SymbolWatchlistRow>(*MakeWatchlistRow(RowLine(""))));
  // For a divider the type decides alone; its text is a caption and is not examined for a leading
  // dot here.
  auto divider = MakeWatchlistRow(RowLine("Tech", 0));
  ASSERT_TRUE(nb_adt::is<DividerWatchlistRow>(*divider));
  EXPECT_FALSE(divider->IsSelectable());
  // 17 * 1.5 is 25.5, a half, so this height tells rounding to 26 from cutting off to 25. An even
  // row height would give a whole number and show nothing.
  EXPECT_EQ(divider->GetHeight(17), 26) << "1.5 times, halves away from zero";
  WatchlistItem odd = RowLine("X");
  // A type that is neither 0 nor 1 yields a null pointer instead of a default row, so code that
  // builds rows from stored items has to check the result.
  odd.type = 2;
  EXPECT_EQ(MakeWatchlistRow(odd), nullptr);
}

TEST(WatchlistRows, OrderCellsShowTheLinesOrderTerms) {
  WatchlistItem bid = RowLine("XYZ");
  // With a price base the cell shows the base's name and the signed offset, so 0.05 reads "bid
  // +0.05". The price field plays no part in that text.
  bid.priceBase = watchlist_price::kBid;
  bid.offset = 0.05;
  bid.size = 100;
  // Without a base the fixed price is shown with two decimals, 12.5 as "12.50". Its size stays 0,
  // and a size of 0 shows as an empty cell, not as "0".
  WatchlistItem fixed = RowLine("XYZ");
  fixed.price = 12.5;
  fixed.side = 1;
  WatchlistItem odd = RowLine("XYZ");
  // A side that is neither 0 nor 1 is shown as its number, which keeps an unexpected stored value
  // visible. A price of 0 without a base leaves the price cell empty.
  odd.side = 7;
  struct Case {
    WatchlistItem item;
    const char* price;
    const char* size;
    const char* side;
  } cases[] = {{bid, "bid +0.05", "100", "Buy"}, {fixed, "12.50", "", "Sell"}, {odd, "", "", "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    auto row = MakeWatchlistRow(c.item);
    EXPECT_EQ(row->GetCell(COL_ORDER_PRICE)->GetText(), c.price);
    EXPECT_EQ(row->GetCell(COL_ORDER_SIZE)->GetText(), c.size);
    EXPECT_EQ(row->GetCell(COL_ORDER_SIDE)->GetText(), c.side);
  }
  // A change of price and size shows in one update of the window's columns; columns the
  // window does not show are left alone.
  auto row = MakeWatchlistRow(fixed);
  // Writing to the item alone changes no cell. The cells keep their old texts until
  // UpdateOrderCells is called with their columns.
  row->item.price = 13;
  row->item.size = 200;
  row->item.side = 0;
  // All three order terms differ by now, yet the answer is false, because the result speaks only
  // of the columns that were passed in.
  EXPECT_FALSE(row->UpdateOrderCells({COL_SYMBOL}));
  EXPECT_TRUE(row->UpdateOrderCells({COL_ORDER_PRICE, COL_ORDER_SIZE}));
  EXPECT_EQ(row->GetCell(COL_ORDER_PRICE)->GetText(), "13.00");
  EXPECT_EQ(row->GetCell(COL_ORDER_SIZE)->GetText(), "200");
  // The item's side is already 0, but its column was not among those updated, so the cell still
  // holds the text made from side 1.
  EXPECT_EQ(row->GetCell(COL_ORDER_SIDE)->GetText(), "Sell");
  EXPECT_FALSE(row->UpdateOrderCells({COL_ORDER_PRICE, COL_ORDER_SIZE})) << "nothing changed since";
  // The new price differs from 13 by 1e-9 and counts as equal, so rounding noise in a computed
  // price causes no cell change and no repaint.
  row->item.price = 13 + 1e-9;
  EXPECT_FALSE(row->UpdateOrderCells({COL_ORDER_PRICE})) << "within the tolerance";
}

TEST(WatchlistRows, LinesOrderBySectionThenPosition) {
  // The names run against the positions on purpose: the line that sorts last by name gets position
  // 0, so a comparison by symbol would turn both results round.
  auto a = MakeWatchlistRow(RowLine("ZZZ")), b = MakeWatchlistRow(RowLine("AAA")), d = MakeWatchlistRow(RowLine("T", 0));
  a->position = 0;
  b->position = 2;
  d->sectionNumber = 1;
  d->position = 1;
  EXPECT_EQ(a->CompareSequence(*b), -1);
  EXPECT_EQ(b->CompareSequence(*a), 1);
  EXPECT_EQ(d->GetKind(), 1);
  // Even a row compared with itself gives 1 and not 0. Callers can therefore read -1 as "comes
  // before", but must not wait for 0 to recognise the same place.
  EXPECT_EQ(a->CompareSequence(*a), 1) << "equal numbers: 1";
}

TEST(WatchlistRows, ADividerDrawsItsCaptionBetweenTwoRulesAndNothingWithoutOne) {
  // The application object is created before the first canvas and font are used.
  plat::GuiApplication::EnsureCreated();
  struct Colors : GridColorResolver {
    // Only the label colour resolves to green and everything else to white. This lets the test
    // tell the rules from the caption by pixel colour alone.
    COLORREF ResolveColor(uint32_t c) const override { return c == watchlist::kLabelColor ? 0x00FF00 : 0xFFFFFF; }
  } colors;
  const auto draw = [&](const std::string& caption) {
    auto canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 300, 30});
    // The canvas starts black all over, so any pixel of another colour was put there by the row.
    canvas->GetView().FillRectColorRef(RECT{0, 0, 300, 30}, 0);
    CellDrawContext ctx;
    ctx.canvas = canvas.get();
    ctx.font = GetDrawFont("Arial", 13, false, false);
    ctx.textColor = 0xFFFFFF;
    ctx.colors = &colors;
    RowDrawArgs args;
    args.ctx = &ctx;
    args.rowRect = RECT{0, 0, 300, 30};
    // The update rectangle covers the whole row, so no part of the drawing is left out because it
    // lies outside the area to repaint.
    args.updateRect = args.rowRect;
    MakeWatchlistRow(RowLine(caption, 0))->DrawRow(args);
    // The pixel values of the background and of the rules' colour.
    nbui::draw::Canvas probe(RECT{0, 0, 2, 1});
    // The two reference values are read back from a canvas painted with the same colours. The
    // comparison then does not depend on how a canvas pixel lays out its colour bytes.
    probe.GetView().FillRectColorRef(RECT{0, 0, 1, 1}, 0);
    probe.GetView().FillRectColorRef(RECT{1, 0, 2, 1}, 0x00FF00);
    const uint32_t black = probe.GetView().At(0, 0), green = probe.GetView().At(1, 0);
    int rule = 0, text = 0;
    auto view = canvas->GetView();
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 300; ++x) {
        const uint32_t c = view.At(x, y);
        rule += c == green;
        // Everything that is neither background nor rule colour counts as text, including softened
        // edge pixels of the letters. That is why the checks below use lower bounds and not exact
        // counts.
        text += c != black && c != green;
      }
    return std::pair{rule, text};
  };
  const auto [rule, text] = draw("Tech");
  EXPECT_GT(rule, 200) << "the short and the long rule";
  EXPECT_GT(text, 10) << "the caption";
  // Without a caption the counts must be exactly zero: a divider with empty text leaves out its
  // rules as well and works as a blank gap between lines.
  EXPECT_EQ(draw(""), (std::pair{0, 0}));
}

TEST(WatchlistRows, QuoteCellsSelectTheirSideWholeOrByHalf) {
  rt_test::AttachMain();
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  quote->symbol = "IBM";
  quote->l1Valid = true;
  // The inside prices 10.0 and 10.2 differ from the venue entries 9.99 and 10.25 added below. The
  // price in a result therefore shows which of the two sources it was taken from.
  quote->bid = 10.0;
  quote->ask = 10.2;
  quote->bidSize = 3;
  quote->askSize = 4;
  quote->primaryMarket = "NYSE";
  quote->bids.emplace_back(quote.get(), "NYSE", 9.99, 500, true, false, false, false, 0, false, 9.99, 'N', ' ');
  quote->asks.emplace_back(quote.get(), "ARCA", 10.25, 200, false, false, false, false, 0, false, 10.25, 'P', ' ');
  // For a column that shows both sides the left half means bid and the right half ask; a one-sided
  // column ignores the half. The mid is (10.0 + 10.2) / 2 = 10.1 with size 0. A venue without an
  // entry on the wanted side falls back to the inside and an empty venue name. The last case gives
  // no expected figures, because nothing is selected there.
  struct Case {
    const ColumnIDPtr* column;
    std::string argument;
    bool right;
    bool selects;
    std::string venue;
    double price;
    int32_t size;
    bool bid;
  } cases[] = {
      {&COL_INSIDE, "", false, true, "", 10.0, 3, true},
      {&COL_INSIDE, "", true, true, "", 10.2, 4, false},
      {&COL_INSIDE_SIZE, "", true, true, "", 10.2, 4, false},
      {&COL_INSIDE_BID_SIZE, "", true, true, "", 10.0, 3, true},  // the whole cell
      {&COL_INSIDE_ASK, "", false, true, "", 10.2, 4, false},
      {&COL_INSIDE_MID, "", false, true, "", 10.1, 0, true},
      {&COL_MM_INSIDE_BID, "Primary", false, true, "NYSE", 9.99, 500, true},
      {&COL_MM_INSIDE_ASK, "Primary", false, true, "", 10.2, 4, false},  // no NYSE ask: the inside
      {&COL_MM_INSIDE, "ARCA", true, true, "ARCA", 10.25, 200, false},
      {&COL_MM_INSIDE, "ARCA", false, true, "", 10.0, 3, true},
      {&COL_LAST_TRADE_PRICE, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((*c.column)->GetName() + ":" + c.argument + (c.right ? " right" : " left"));
    auto s = SelectQuoteCell(c.column->get(), c.argument, c.right, quote.get(), nullptr);
    // This has to be an ASSERT: the lines after it read the selection, which is there only when a
    // cell selects something.
    ASSERT_EQ(s.has_value(), c.selects);
    if (!s) continue;
    EXPECT_EQ(s->venue, c.venue);
    EXPECT_DOUBLE_EQ(s->price, c.price);
    EXPECT_EQ(s->size, c.size);
    EXPECT_EQ(s->bid, c.bid);
  }
  // "Primary" of a symbol not listed on NYSE has no venue.
  quote->primaryMarket = "NSDQ";
  // The bid entry for the old primary market is still in the quote, yet the price is the inside
  // 10.0 and not 9.99. The changed primary market alone switches the lookup off.
  auto s = SelectQuoteCell(COL_MM_INSIDE_BID.get(), "Primary", false, quote.get(), nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->venue, "");
  EXPECT_DOUBLE_EQ(s->price, 10.0);
  // Without a quote of its own the level 1 record gives the inside.
  MarketData::Data data(nbmarketdata::NoSessionMarketData(), "IBM");
  data.impl->bid = 20;
  data.impl->ask = 20.5;
  // The flag marks the record's prices as present; the two assignments before it only fill in the
  // figures.
  data.impl->hasLevel1 = true;
  s = SelectQuoteCell(COL_INSIDE_ASK.get(), "", false, nullptr, &data);
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->price, 20.5);
}

// Returns -1 when the size cell is missing or is not a summing cell. Sizes in these tests are not
// negative, so -1 cannot be mistaken for a sum. The type check comes first because the static_cast
// does none.
int64_t SizeSum(const WatchlistSumRow& sum) {
  const CellPtr& cell = sum.GetCell(COL_ORDER_SIZE);
  return cell && nb_adt::is<SymbolRowLayoutDetails::SumCell<int64_t>>(*cell)
             ? static_cast<const SymbolRowLayoutDetails::SumCell<int64_t>&>(*cell).Result()
             : -1;
}

TEST(WatchlistRows, TheSumLineLeavesTestSymbolsOutUnlessTheyAreSummed) {
  rt_test::AttachMain();
  SymbolRowLayoutDetails::Init();
  // The function is shared by the whole process, so it is kept here and put back on the last line.
  // The checks between are EXPECTs, which do not leave the test early and skip that line.
  const auto saved = WatchlistSumsTestSymbols();
  WatchlistSumsTestSymbols() = [] { return false; };
  WatchlistSumRow sum("Sum");
  EXPECT_EQ(sum.GetCell(COL_SYMBOL)->GetText(), "Sum");
  EXPECT_FALSE(sum.IsSelectable());
  const SymbolRowLayoutDetails::ColumnSet columns{COL_SYMBOL, COL_ORDER_SIZE};
  std::vector<std::shared_ptr<SymbolWatchlistRow>> rows;
  // Three lines of 100 each: 200 with the test symbol left out and 300 with it counted, so each
  // result names its rule.
  for (const char* s : {"IBM", "MSFT", "ABC.TEST"}) {
    WatchlistItem item(s, 1);
    item.size = 100;
    rows.push_back(std::static_pointer_cast<SymbolWatchlistRow>(MakeWatchlistRow(item)));
  }
  // The lookup answers null for every symbol. The size total must come from the lines' own order
  // terms and do without market data.
  EXPECT_TRUE(RecomputeSumRow(sum, columns, rows, [](const std::string&) { return nullptr; }));
  EXPECT_EQ(SizeSum(sum), 200) << "the test symbol is left out";
  EXPECT_EQ(sum.GetCell(COL_SYMBOL)->GetText(), "Sum") << "the caption stays";
  WatchlistSumsTestSymbols() = [] { return true; };
  // The same sum row is computed a second time. A result of 300 and not 500 shows that the earlier
  // total is replaced, not added to.
  RecomputeSumRow(sum, columns, rows, [](const std::string&) { return nullptr; });
  EXPECT_EQ(SizeSum(sum), 300);
  WatchlistSumsTestSymbols() = saved;
}

}  // namespace
