// Market-data populaters over market-data objects filled from short scenario tables.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/Position.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/InsideCells.h"
#include "ui/grid/rowlayout/MarketDataPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nborders::OptionInfo;

using nbui::grid::COL_BIDTICK;
using nbui::grid::COL_BID_L1;
using nbui::grid::COL_BORROWABLE;
using nbui::grid::COL_CLOSE;
using nbui::grid::COL_HIGH;
using nbui::grid::COL_INSIDE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_LAST_TRADE_TIME;
using nbui::grid::COL_LAST_TRADE_TIME_C;
using nbui::grid::COL_MARGIN_REQUIREMENT;
using nbui::grid::COL_MID_L1;
using nbui::grid::COL_SPREAD;
using nbui::grid::COL_STRATEGY;
using nbui::grid::COL_TIER;
using nbui::grid::COL_TRADETICKSTRING;
using nbui::grid::COL_VOLUME;
using nbui::grid::COL_VOLUME_SHARES;
using nbui::grid::CellPtr;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::PriceCell;
using nbui::grid::RowData;
namespace GridColor = nbui::grid::GridColor;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
namespace MarketData = nbsecmaster::MarketData;

namespace {

using namespace SymbolRowLayoutDetails;
using rowtest::PlainRow;

// One symbol's figures.
struct Figures {
  // The ask of 999999999.0 is also the figure the level 1 test gives to an option without an ask,
  // so a scenario that leaves the asks out has no usable ask in either pair.
  const char* symbol;
  double last = 0, bid = 0, ask = 999999999.0, secondBid = 0, secondAsk = 999999999.0;
  int64_t volume = 0;
  char tick = 'N';
  bool level1 = true;
};

// Builds market data that belongs to no session and copies the scenario into it. The second pair
// lands in staticBid and staticAsk. The symbol class, the option details and summary.last are not
// touched, so a test that depends on them sets them afterwards.
DataPtr Make(const Figures& f) {
  auto data = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), f.symbol);
  auto& d = *data->impl;
  d.last = f.last;
  d.bid = f.bid;
  d.ask = f.ask;
  d.staticBid = f.secondBid;
  d.staticAsk = f.secondAsk;
  // The volume is written in both places, so a scenario yields the same count whichever of the two
  // a populater reads.
  d.volume = d.summary.volume = f.volume;
  d.tick = f.tick;
  d.hasLevel1 = f.level1;
  return data;
}

struct MarketDataPopulatersTest : rowtest::StrandFixture {
  void SetUp() override {
    StrandFixture::SetUp();
    // Init has to come before any lookup, because the feed tests dereference what Find returns
    // without checking it.
    Init();
  }
  // Runs the market-data pass for one column on a row.
  bool Pass(RowData& row, const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position = nullptr) {
    // The result tells whether the pass changed the row, which covers a new cell, a removed cell
    // and a change of style alone. The tests rely on it as much as on the text.
    return UpdateMarketDataCells({column}, 0, row, data, position, "");
  }
};

TEST_F(MarketDataPopulatersTest, AutomaticDecimalsAreDecidedPerCellFromTheRowsOwnData) {
  Run([&] {
    const ColumnIDPtr column = ColumnID::Get("ROWTEST_AUTO_PRICE");
    // The minimum of -1 in the last pair asks for decimals chosen from the figure, with 6 as the
    // upper bound. One populater serves all three rows here, so a choice remembered in the
    // populater would give the penny stock the decimals of the first row.
    MarketDataPopulaters()[column] = std::make_shared<PriceFromMarketDataPopulater>(
        [](const DataPtr& d) { return d->impl->last; }, false, false, true, nullptr, Feeds({0}), false, nullptr,
        std::pair{-1, 6});
    // A $100 stock is ready first; a sub-penny stock's cell must still show its digits.
    auto stock = Make({"IBM", 100.25});
    auto penny = Make({"PNY", 0.0042});
    // With hasLevel1 false and a last of 0 there is nothing to choose decimals from yet, and the
    // cell is expected to start with 2 and 2.
    auto early = Make({"NEW", 0, 0, 999999999.0, 0, 999999999.0, 0, 'N', false});
    PlainRow a, b, c;
    Pass(a, column, stock);
    Pass(b, column, penny);
    Pass(c, column, early);
    auto decimalsOf = [&](const RowData& row) {
      const auto& p = static_cast<const PriceCell&>(*row.GetCell(column));
      return std::pair{p.minDecimals, p.maxDecimals};
    };
    // 100.25 gets 2 to 2 decimals and .0042 gets 2 to 4. The later 0.5 also gets 2 to 4 although
    // one digit would do, so the range depends on the size of the price and not on the digits it
    // needs.
    EXPECT_EQ(decimalsOf(a), (std::pair{2, 2}));
    EXPECT_EQ(decimalsOf(b), (std::pair{2, 4}));
    EXPECT_EQ(decimalsOf(c), (std::pair{2, 2}));
    EXPECT_EQ(b.GetCell(column)->GetText(), ".0042");
    // A cell made before its data was ready takes its decimals once it is.
    early->impl->hasLevel1 = true;
    early->impl->last = 0.5;
    EXPECT_TRUE(Pass(c, column, early));
    EXPECT_EQ(decimalsOf(c), (std::pair{2, 4}));
    // The registry is shared beyond this test, so the test column must be taken out again. EXPECT
    // checks carry on after a failure and reach this line, whereas a failing ASSERT above it would
    // leave the column behind.
    MarketDataPopulaters().erase(column);
  });
}

TEST_F(MarketDataPopulatersTest, SubstituteValuesAreMutedAndGoBack) {
  Run([&] {
    const ColumnIDPtr column = ColumnID::Get("ROWTEST_SUBSTITUTE");
    // The predicate decides when the substitute is used: a last of 0 makes the cell take the bid
    // instead. With a last of 0 and a bid of 99.5 the cell shows 99.50 in the neutral colour, and
    // once last is 100 it shows that in the default colour.
    MarketDataPopulaters()[column] = std::make_shared<PriceFromMarketDataPopulater>(
        [](const DataPtr& d) { return d->impl->last; }, false, true, true,
        [](const DataPtr& d) { return d->impl->bid; }, Feeds({0}), false,
        [](double v, const DataPtr&) { return v == 0; }, std::pair{2, 4});
    auto data = Make({"IBM", 0, 99.5});
    PlainRow row;
    Pass(row, column, data);
    // The same cell is checked after each later pass, so the populater has to update it in place.
    // A replacement cell would leave this pointer with the old style and the checks would fail.
    const CellPtr cell = row.GetCell(column);
    EXPECT_EQ(cell->GetText(), "99.50");
    EXPECT_EQ(cell->colorMode, 4);
    EXPECT_EQ(cell->textColor, GridColor::kNeutral);
    data->impl->last = 100;
    EXPECT_TRUE(Pass(row, column, data));
    EXPECT_EQ(cell->colorMode, 1);
    EXPECT_EQ(cell->textColor, GridColor::kDefault);
    EXPECT_FALSE(Pass(row, column, data));
    // Back to the substitute with the same figure: the style alone is a change.
    data->impl->last = 0;
    // The bid is set to the 100 already on display, so a comparison of values alone would find
    // nothing new and the cell would keep the style of a real last price.
    data->impl->bid = 100;
    EXPECT_TRUE(Pass(row, column, data));
    EXPECT_EQ(cell->colorMode, 4);
    MarketDataPopulaters().erase(column);
  });
}

TEST_F(MarketDataPopulatersTest, SpecificColumnsBySymbolKind) {
  struct Case {
    const char* what;
    ColumnIDPtr column;
    Figures figures;
    const char* text;
  };
  // Thousands are shown with one decimal, so 1234567 becomes 1,234.6 and 2500 becomes 2.5. The
  // inside moves to the second pair as a whole when the first has no ask: 9.50 is a valid first
  // bid, yet the cell shows 9.25 9.50.
  const Case cases[] = {
      {"volume in thousands", COL_VOLUME, {"IBM", 10, 0, 999999999.0, 0, 999999999.0, 1234567}, "1,234.6"},
      {"option volume from trades", COL_VOLUME, {"!IBM C150", 1, 0, 999999999.0, 0, 999999999.0, 2500}, "2.5"},
      {"index volume: an empty price", COL_VOLUME, {".SPX", 4510.25, 0, 999999999.0, 0, 999999999.0, 900}, ""},
      {"volume in shares", COL_VOLUME_SHARES, {"IBM", 10, 0, 999999999.0, 0, 999999999.0, 1234567}, "1,234,567"},
      {"inside", COL_INSIDE, {"IBM", 10, 9.5, 9.75}, "9.50 9.75"},
      {"inside from the second pair", COL_INSIDE, {"IBM", 10, 9.5, 999999999.0, 9.25, 9.5}, "9.25 9.50"},
      {"spread", COL_SPREAD, {"IBM", 10, 9.5, 9.75}, "0.25"},
  };
  for (const Case& c : cases) {
    Run([&] {
      // A new row for each case means the pass has to create the cell, which is why true is
      // expected throughout.
      PlainRow row;
      EXPECT_TRUE(Pass(row, c.column, Make(c.figures))) << c.what;
      // A failing ASSERT returns from the lambda only, so it protects the dereference below while
      // the remaining cases still run.
      ASSERT_TRUE(row.GetCell(c.column)) << c.what;
      EXPECT_EQ(row.GetCell(c.column)->GetText(), c.text) << c.what;
    });
  }
}

TEST_F(MarketDataPopulatersTest, IndexVolumeCellIsLeftAloneAndDerivativeSpreadIsMadeAgainOnAlternatePasses) {
  Run([&] {
    auto index = Make({".SPX", 4510.25, 0, 999999999.0, 0, 999999999.0, 900});
    index->impl->symbolClass = 2;
    PlainRow row;
    Pass(row, COL_VOLUME, index);
    const CellPtr volume = row.GetCell(COL_VOLUME);
    // The volume goes from 900 to 5000 and the pass must still report no change and keep the same
    // cell object, since an index has no volume to show.
    index->impl->volume = 5000;
    EXPECT_FALSE(Pass(row, COL_VOLUME, index));
    EXPECT_EQ(row.GetCell(COL_VOLUME), volume);

    auto option = Make({"!IBM C150", 1, 0.95, 1.05});
    std::vector<bool> present;
    // The figures stay the same over the four passes. A pass that finds no spread cell makes one
    // and a pass that finds one takes it away, and both count as a change, so a caller can't treat
    // true as a sign that the cell exists.
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(Pass(row, COL_SPREAD, option));
      present.push_back(row.GetCell(COL_SPREAD) != nullptr);
    }
    EXPECT_EQ(present, (std::vector<bool>{true, false, true, false}));
  });
}

TEST_F(MarketDataPopulatersTest, TradeTickStringKeepsTheLastThreeTicks) {
  struct Case {
    const char* before;
    char tick;
    const char* after;
  };
  // The new tick is appended and the oldest is dropped once there are more than three: UUD with N
  // becomes UUDN and is cut to UDN. An N is kept like any other tick.
  for (const Case& c : {Case{"", 'U', "U"}, Case{"U", 'U', "UU"}, Case{"UU", 'D', "UUD"}, Case{"UUD", 'N', "UDN"},
                        Case{"UDN", 'N', "DNN"}})
    EXPECT_EQ(NextTickString(c.before, c.tick), c.after) << c.before << c.tick;

  Run([&] {
    auto data = Make({"IBM", 10});
    data->impl->tick = 'U';
    PlainRow row;
    Pass(row, COL_TRADETICKSTRING, data);
    EXPECT_EQ(row.GetCell(COL_TRADETICKSTRING)->GetText(), "U");
    EXPECT_EQ(row.GetCell(COL_TRADETICKSTRING)->colorMode, 1);
    // A tick is added on every refresh, also an unchanged one.
    EXPECT_TRUE(Pass(row, COL_TRADETICKSTRING, data));
    // Two passes with U have left UU by now. D makes it UUD, and the N that follows pushes out the
    // first U, which gives UDN.
    data->impl->tick = 'D';
    Pass(row, COL_TRADETICKSTRING, data);
    data->impl->tick = 'N';
    Pass(row, COL_TRADETICKSTRING, data);
    EXPECT_EQ(row.GetCell(COL_TRADETICKSTRING)->GetText(), "UDN");
  });
}

TEST_F(MarketDataPopulatersTest, StrategyTexts) {
  struct Case {
    int32_t glyph;
    const char* text;
  };
  // The codes are not one running sequence: 1 and 5 share a text, 0 and 4 are closed in different
  // words, and calls and puts have their own groups of three. The code 3 shows the fallback text.
  for (const Case& c : {Case{0, "Closed Position"}, Case{1, "Long"}, Case{5, "Long"}, Case{6, "Short"},
                        Case{4, "Closed"}, Case{72, "Closed Option Call"}, Case{73, "Long Call"},
                        Case{74, "Short Call"}, Case{104, "Closed Option Put"}, Case{105, "Long Put"},
                        Case{106, "Short Put"}, Case{3, "None/Unknown"}})
    EXPECT_STREQ(StrategyText(c.glyph), c.text) << c.glyph;
  Run([&] {
    PlainRow row;
    // No position is passed, and the column then shows the text of code 0 instead of staying
    // blank.
    Pass(row, COL_STRATEGY, Make({"IBM", 10}));
    EXPECT_EQ(row.GetCell(COL_STRATEGY)->GetText(), "Closed Position");
  });
}

TEST_F(MarketDataPopulatersTest, FeedRules) {
  struct Case {
    ColumnIDPtr column;
    const char* symbol;
    MarketData::FieldMask feed;
  };
  // What a column subscribes to can depend on the symbol: volume needs feed 0 for a stock but
  // feeds 0 and 3 for an option. An empty mask means the column asks for no feed at all.
  const Case cases[] = {
      {COL_VOLUME, "IBM", MarketData::FieldMaskOf({0})},
      {COL_VOLUME, "!IBM C150", MarketData::FieldMaskOf({0, 3})},
      {COL_VOLUME_SHARES, ".SPX", MarketData::FieldMaskOf({0, 3})},
      {COL_LAST_TRADE_TIME, "IBM", MarketData::FieldMaskOf({3})},
      {COL_TIER, "IBM", MarketData::FieldMaskOf({7})},
      {COL_BIDTICK, "IBM", MarketData::FieldMask()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(MarketDataPopulaters(), c.column.get())->MakeSubscription(c.column, c.symbol), c.feed)
        << c.column->GetName() << " " << c.symbol;
  // This populater is built directly with its flag set, and it asks for feed 0 on top of the feed
  // 3 that the plain time column needs.
  EXPECT_EQ(COL_LAST_TRADE_TIME_Populater(true).MakeSubscription(COL_LAST_TRADE_TIME_C, "IBM"),
            MarketData::FieldMaskOf({0, 3}));
}

}  // namespace

namespace {

using namespace SymbolRowLayoutDetails;

TEST_F(MarketDataPopulatersTest, BorrowLettersAndMarginWithoutSymbolData) {
  struct Case {
    int32_t status;
    const char* letter;
  };
  // Only 0 and 2 have letters of their own here. The other two statuses, 1 and the negative one,
  // both read as L.
  for (const Case& c : {Case{0, "E"}, Case{2, "T"}, Case{1, "L"}, Case{-1, "L"}})
    EXPECT_STREQ(BorrowLetter(c.status), c.letter) << c.status;
  Run([&] {
    auto data = Make({"IBM", 10});
    // The group listed here has status 2, which would read as T. The L expected below therefore
    // shows that a row without an account doesn't borrow the status of some other group.
    data->impl->borrowableByGroup["XQJT"] = 2;
    rowtest::PlainRow row;
    UpdateMarketDataCells({COL_BORROWABLE, COL_MARGIN_REQUIREMENT}, 0, row, data, nullptr, "");
    // No account anywhere: the unlisted empty group reads as "L".
    EXPECT_EQ(row.GetCell(COL_BORROWABLE)->GetText(), "L");
    // No symbol data: 100 long and the same short, shown once.
    EXPECT_EQ(row.GetCell(COL_MARGIN_REQUIREMENT)->GetText(), "100%");
    EXPECT_EQ(MarginRequirements(*data, nullptr, "XQJT"), (std::pair{100.0, 0.0}));
  });
}

}  // namespace

namespace {

using namespace SymbolRowLayoutDetails;

TEST_F(MarketDataPopulatersTest, Level1BindingsBySymbolKind) {
  struct Case {
    const char* what;
    ColumnIDPtr column;
    const char* symbol;
    const char* text;
    int32_t colorMode;
  };
  const Case cases[] = {
      {"equity last from level 1", COL_LAST_TRADE_PRICE, "IBM", "20.25", 0},
      {"option last from trades", COL_LAST_TRADE_PRICE, "!IBM C150", "1.05", 0},
      {"equity bid", COL_BID_L1, "IBM", "1.00", 0},
      {"option without an ask: second bid, faded", COL_BID_L1, "!IBM C150", "0.90", 4},
      {"index bid: its last", COL_BID_L1, ".SPX", "1.05", 0},
      {"mid", COL_MID_L1, "IBM", "1.50", 0},
  };
  for (const Case& c : cases) {
    Run([&] {
      auto data = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), c.symbol);
      auto& d = *data->impl;
      // Each source gets its own figure, so the text reveals which one was read: 20.25 is the
      // summary last, 1.05 the trade last, 1.00 the bid and 0.90 the second bid. The mid is (1 +
      // 2) / 2 = 1.50.
      d.summary.last = 20.25;
      d.last = 1.05;
      d.bid = 1;
      d.ask = 2;
      d.staticBid = 0.9;
      d.staticAsk = 1.1;
      // Options get their details and lose their ask, which makes the bid column fall back to the
      // second bid of 0.90 with colour mode 4, although the first bid of 1 is still there.
      if (c.symbol[0] == '!') {
        d.optionInfo = std::make_shared<OptionInfo>();
        d.ask = 999999999.0;
      }
      rowtest::PlainRow row;
      UpdateMarketDataCells({c.column}, 0, row, data, nullptr, "");
      ASSERT_TRUE(row.GetCell(c.column)) << c.what;
      EXPECT_EQ(row.GetCell(c.column)->GetText(), c.text) << c.what;
      EXPECT_EQ(row.GetCell(c.column)->colorMode, c.colorMode) << c.what;
    });
  }
  // The symbol's first character is enough to choose the feeds, so these made-up symbols do as
  // well as real ones.
  EXPECT_EQ(Find(MarketDataPopulaters(), COL_CLOSE.get())->MakeSubscription(COL_CLOSE, "!X"),
            MarketData::FieldMaskOf({3}));
  EXPECT_EQ(Find(MarketDataPopulaters(), COL_HIGH.get())->MakeSubscription(COL_HIGH, ".X"),
            MarketData::FieldMaskOf({0, 3}));
}

}  // namespace
