// Market-centre columns over a level 2 quote: the market of a cell, faded substitutes,
// the last-trade-time cell that comes and goes, inside halves and the range percentages.
#include <memory>
#include <string>

#include "Business/accounts/Position.h"
#include "Business/marketdata/QuoteDetail.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/InsideCells.h"
#include "ui/grid/rowlayout/MarketMakerPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbaccounts::Position;

using nbui::grid::COL_HIDDEN;
using nbui::grid::COL_MM_CHANGE_PERCENT_HIGH;
using nbui::grid::COL_MM_CHANGE_PERCENT_LOW;
using nbui::grid::COL_MM_INSIDE;
using nbui::grid::COL_MM_INSIDE_ASK;
using nbui::grid::COL_MM_LAST_TRADE_PRICE;
using nbui::grid::COL_MM_LAST_TRADE_SIZE;
using nbui::grid::COL_MM_LAST_TRADE_TIME;
using nbui::grid::ColumnIDPtr;
using nbui::grid::InsidePriceCell;
using nbui::grid::PercentageCell;
using nbui::grid::RowData;
namespace GridColor = nbui::grid::GridColor;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

namespace {

using namespace SymbolRowLayoutDetails;
using rowtest::PlainRow;

// Every test starts from one IBM quote whose sources differ on purpose: the last is 20.50, the
// visible pair is 20.45 and 20.55, and the book holds a single ARCA bid at 20.40. The ask side of
// the book stays empty, and no market has printed until a test calls Print.
struct MarketMakerPopulatersTest : rowtest::StrandFixture {
  void SetUp() override {
    StrandFixture::SetUp();
    Init();
    Run([&] {
      quote = nbmarketdata::NoSessionMarketData().Quotes().GetFixed("IBM", true);
      quote->l1Valid = quote->bookValid = true;
      quote->last = 20.50;
      quote->lastSize = 300;
      quote->previousClose = 20;
      quote->high = 21;
      quote->low = 20;
      quote->visibleBid = 20.45;
      quote->visibleAsk = 20.55;
      MMQuote bid;
      bid.mmid = "ARCA";
      bid.price = 20.40;
      bid.size = 500;
      quote->bids.push_back(bid);  // the book is valid
    });
  }
  void TearDown() override {
    // The quote is let go before the base class tears down, so the fixture holds no market data
    // past that point.
    quote.reset();
    StrandFixture::TearDown();
  }
  // Records a last trade for one market. The price, size and time maps hold the figures, but
  // membership in printedMarkets is what makes them count, so a print needs all four writes.
  void Print(const std::string& market, double price, int32_t size, int64_t time) {
    quote->detail->lastPriceByMarket[market] = price;
    quote->detail->lastSizeByMarket[market] = size;
    quote->detail->lastTimeByMarket[market] = time;
    quote->detail->printedMarkets.insert(market);
  }
  bool Pass(RowData& row, const ColumnIDPtr& column) {
    return UpdateMarketMakerAndPositionCells({column}, 0, row, "IBM", quote, nullptr);
  }
  QuotePtr quote;
};

TEST_F(MarketMakerPopulatersTest, PrimaryIsNyseForNyseListingsElseTheConsolidatedFigure) {
  Run([&] {
    // Primary is resolved for each quote: a NYSE listing reads the NYSE print of 20.25, any other
    // reads the consolidated last of 20.50. Both count as the column's proper figure, unlike the
    // same 20.50 standing in for a silent market, which is faded.
    const ColumnIDPtr primary = COL_MM_LAST_TRADE_PRICE->WithArgument("Primary");
    Print("NYSE", 20.25, 100, 1);
    struct Case {
      bool nyse;
      const char* text;
    };
    for (const Case& c : {Case{true, "20.25"}, Case{false, "20.50"}}) {
      // The flag on the quote is the negative one, hence the inversion.
      quote->notNyse = !c.nyse;
      EXPECT_EQ(MarketCentreKey(*primary, *quote), c.nyse ? "NYSE" : "");
      PlainRow row;
      Pass(row, primary);
      EXPECT_EQ(row.GetCell(primary)->GetText(), c.text) << c.nyse;
      EXPECT_EQ(row.GetCell(primary)->colorMode, 0) << c.nyse;  // the market's own: not faded
    }
  });
}

TEST_F(MarketMakerPopulatersTest, AMarketWithoutFiguresIsFadedUntilItHasThem) {
  Run([&] {
    const ColumnIDPtr price = COL_MM_LAST_TRADE_PRICE->WithArgument("ARCA");
    const ColumnIDPtr time = COL_MM_LAST_TRADE_TIME->WithArgument("ARCA");
    const ColumnIDPtr size = COL_MM_LAST_TRADE_SIZE->WithArgument("ARCA");
    PlainRow row;
    // The three columns treat a market without a print differently: the price shows the
    // consolidated last in faded form, while the time has no cell at all, as a substitute time
    // would be taken for the market's own.
    const ColumnSet columns{price, time, size};
    UpdateMarketMakerAndPositionCells(columns, 0, row, "IBM", quote, nullptr);
    EXPECT_EQ(row.GetCell(price)->GetText(), "20.50");
    EXPECT_EQ(row.GetCell(price)->colorMode, 4);
    EXPECT_EQ(row.GetCell(price)->textColor, GridColor::kNeutral);
    EXPECT_FALSE(row.GetCell(time));

    // A size of 0 still counts as a print, so the price loses its fade and the time cell appears
    // while the size cell stays blank.
    Print("ARCA", 20.30, 0, 42);
    EXPECT_TRUE(UpdateMarketMakerAndPositionCells(columns, 0, row, "IBM", quote, nullptr));
    EXPECT_EQ(row.GetCell(price)->GetText(), "20.30");
    EXPECT_EQ(row.GetCell(price)->colorMode, 0);
    EXPECT_EQ(row.GetCell(price)->textColor, GridColor::kDefault);
    ASSERT_TRUE(row.GetCell(time));
    EXPECT_EQ(row.GetCell(size)->GetText(), "");  // a size of 0 shows nothing

    // The market loses its figures: the time cell goes again.
    quote->detail->printedMarkets.erase("ARCA");
    // The maps still hold 20.30 and 42 for ARCA. Leaving printedMarkets is enough to fade the
    // price and remove the time cell.
    EXPECT_TRUE(UpdateMarketMakerAndPositionCells(columns, 0, row, "IBM", quote, nullptr));
    EXPECT_FALSE(row.GetCell(time));
    EXPECT_EQ(row.GetCell(price)->colorMode, 4);
  });
}

TEST_F(MarketMakerPopulatersTest, InsideHalvesComeFromTheMarketOrTheVisibleQuote) {
  Run([&] {
    const ColumnIDPtr inside = COL_MM_INSIDE->WithArgument("ARCA");
    const ColumnIDPtr ask = COL_MM_INSIDE_ASK->WithArgument("ARCA");
    PlainRow row;
    UpdateMarketMakerAndPositionCells({inside, ask}, 0, row, "IBM", quote, nullptr);
    // This reference is read again after the second pass, which works only because the cell is
    // updated in place and not replaced.
    const auto& cell = static_cast<const InsidePriceCell&>(*row.GetCell(inside));
    // Each half is chosen by itself. ARCA has a bid in the book, so 20.40 is its own with mode 1;
    // it has no ask, so the visible 20.55 stands in with mode 2 and the neutral colour.
    EXPECT_EQ(cell.value, (std::pair{20.40, 20.55}));
    EXPECT_EQ(cell.halfMode[0], 1);
    EXPECT_EQ(cell.halfMode[1], 2);
    EXPECT_EQ(cell.halfColor[1], GridColor::kNeutral);
    EXPECT_EQ(row.GetCell(ask)->colorMode, 4);
    EXPECT_EQ(row.GetCell(ask)->GetText(), "20.55");
    // A colour-only change of the halves is not reported.
    MMQuote entry;
    entry.mmid = "ARCA";
    // The new ARCA ask equals the visible ask already shown, so the pair of values stays the same
    // and only the half's mode moves from 2 to 1. Another price would make the pass return true.
    entry.price = 20.55;
    quote->asks.push_back(entry);
    EXPECT_FALSE(UpdateMarketMakerAndPositionCells({inside}, 0, row, "IBM", quote, nullptr));
    EXPECT_EQ(cell.halfMode[1], 1);
  });
}

TEST_F(MarketMakerPopulatersTest, RangePercentagesAndTheirDirection) {
  struct Case {
    double arca;
    const char* text;
    int sign;
  };
  // The percentage is the distance from the low divided by the range of 20 to 21: 20.25 gives 0.25
  // / 1 = 25 % and 19.90 gives -10 %. The sign is -1 below the low and 0 otherwise, so a positive
  // figure carries no direction.
  for (const Case& c : {Case{20.25, "+25%", 0}, Case{19.90, "-10%", -1}, Case{21, "+100%", 0}}) {
    Run([&] {
      Print("ARCA", c.arca, 100, 1);
      const ColumnIDPtr low = COL_MM_CHANGE_PERCENT_LOW->WithArgument("ARCA");
      PlainRow row;
      Pass(row, low);
      EXPECT_EQ(row.GetCell(low)->GetText(), c.text) << c.arca;
      EXPECT_EQ(row.GetCell(low)->GetSign(), c.sign) << c.arca;
    });
  }
  Run([&] {
    // With equal high and low the range is zero and can't be divided by, so the value has to come
    // out as exactly 0.
    quote->high = quote->low;  // no range: 0
    const ColumnIDPtr high = COL_MM_CHANGE_PERCENT_HIGH->WithArgument("ARCA");
    PlainRow row;
    Pass(row, high);
    EXPECT_EQ(static_cast<const PercentageCell&>(*row.GetCell(high)).value, 0.0);
  });
}

TEST_F(MarketMakerPopulatersTest, HiddenFlagFollowsThePosition) {
  Run([&] {
    auto position = std::make_shared<Position>(nullptr, nullptr);
    PlainRow row;
    // The hidden flag comes from the position alone, so the pass has to cope with a null quote.
    UpdateMarketMakerAndPositionCells({COL_HIDDEN}, 0, row, "IBM", nullptr, position);
    EXPECT_EQ(row.GetCell(COL_HIDDEN)->GetText(), "0");
    position->hidden = true;
    EXPECT_TRUE(UpdateMarketMakerAndPositionCells({COL_HIDDEN}, 0, row, "IBM", nullptr, position));
    EXPECT_EQ(row.GetCell(COL_HIDDEN)->GetText(), "1");
  });
}

// A plain test without the fixture, so it calls Init itself. Earlier tests in the same process may
// have done so already, and a repeated Init must not add entries. Registering another
// market-centre column means raising this count.
TEST(MarketMakerRegistryTest, TwentySevenMarketCentreColumns) {
  SymbolRowLayoutDetails::Init();
  EXPECT_EQ(MarketMakerPopulaters().size(), 27u);
}

}  // namespace
