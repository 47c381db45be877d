// Index rows fed from an index record: figures, colours and tick strings.
#include <memory>
#include <string>

#include "Business/marketdata/MarketDataHost.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbui::grid::COL_BIDTICK;
using nbui::grid::COL_CHANGE;
using nbui::grid::COL_CHANGE_PERCENT_CLOSE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_LAST_TRADE_PRICE_C;
using nbui::grid::COL_PREVIOUS_CLOSE;
using nbui::grid::COL_TRADETICK;
using nbui::grid::COL_TRADETICKSTRING;
using nbui::grid::SymbolRowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;

using nbsecmaster::IndexQuote;
namespace MarketData = nbsecmaster::MarketData;

namespace {

using namespace SymbolRowLayoutDetails;
using rowtest::PlainRow;

// The base fixture is set up before Init enters the populaters. Init runs again for each test in
// the same process, so it must bear repeating without adding columns twice; the count of 17 at the
// end of the file depends on that.
struct IndexPopulatersTest : rowtest::StrandFixture {
  void SetUp() override {
    StrandFixture::SetUp();
    Init();
  }
};

TEST_F(IndexPopulatersTest, FiguresOfAnIndexRow) {
  Run([&] {
    auto index = std::make_shared<IndexQuote>(".SPX", nullptr);
    // The feed gives the value and its change, and the previous close follows from them: 4510.25 +
    // 12.50 = 4522.75. The percentage is -12.50 / 4522.75, or -0.276%, shown as -0.28%.
    rowtest::FeedIndex(*index, 4510.25, -12.50);
    SymbolRowData holder(std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), ".SPX"));
    holder.indexQuote = index;
    const ColumnSet columns{COL_PREVIOUS_CLOSE, COL_CHANGE, COL_CHANGE_PERCENT_CLOSE, COL_LAST_TRADE_PRICE_C,
                            COL_LAST_TRADE_PRICE};
    PlainRow row;
    EXPECT_TRUE(holder.UpdateCells(columns, 0, row, nullptr));
    EXPECT_EQ(row.GetCell(COL_PREVIOUS_CLOSE)->GetText(), "4,522.75");
    EXPECT_EQ(row.GetCell(COL_CHANGE)->GetText(), "-12.50");
    EXPECT_EQ(row.GetCell(COL_CHANGE)->colorMode, 1);
    EXPECT_EQ(row.GetCell(COL_CHANGE)->GetSign(), -1);
    EXPECT_EQ(row.GetCell(COL_CHANGE_PERCENT_CLOSE)->GetText(), "-0.28%");
    EXPECT_EQ(row.GetCell(COL_LAST_TRADE_PRICE_C)->colorMode, 0);
    EXPECT_EQ(row.GetCell(COL_LAST_TRADE_PRICE)->GetText(), "4,510.25");

    // A stock row takes no index quote, so its same columns never come from the index.
    rowtest::WindowObserver window;
    // The observer is declared before this row and so outlives it, and Detach takes the row off
    // the same window that UpdateAll was given.
    SymbolRowData ibm(std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM"));
    ibm.UpdateAll(&window, columns, {});
    EXPECT_FALSE(ibm.indexQuote);
    ibm.Detach(&window);
  });
}

TEST_F(IndexPopulatersTest, TickStringsSkipUnchangedValuesButReportThem) {
  Run([&] {
    auto index = std::make_shared<IndexQuote>(".SPX", nullptr);
    // The first value has nothing to be compared with and adds no letter; 101 after 100 gives the
    // first U.
    rowtest::FeedIndex(*index, 100, 0);
    rowtest::FeedIndexValue(*index, 101);  // U
    const ColumnSet columns{COL_TRADETICKSTRING, COL_BIDTICK, COL_TRADETICK};
    PlainRow row;
    UpdateIndexCells(columns, row, ".SPX", index);
    EXPECT_EQ(row.GetCell(COL_TRADETICKSTRING)->GetText(), "U");
    struct Step {
      double value;
      const char* ticks;
    };
    // The string keeps the last three moves: 102 makes UU, 101 makes UUD, a repeated 101 adds
    // nothing, and the next 102 pushes out the oldest letter, leaving UDU. The repeated 101 must
    // still return true although the text stays the same.
    for (const Step& s : {Step{102, "UU"}, Step{101, "UUD"}, Step{101, "UUD"}, Step{102, "UDU"}}) {
      rowtest::FeedIndexValue(*index, s.value);
      EXPECT_TRUE(UpdateIndexCells(columns, row, ".SPX", index)) << s.value;
      EXPECT_EQ(row.GetCell(COL_TRADETICKSTRING)->GetText(), s.ticks) << s.value;
      // An index row shows one and the same text in its bid tick and trade tick columns.
      EXPECT_EQ(row.GetCell(COL_BIDTICK)->GetText(), row.GetCell(COL_TRADETICK)->GetText());
    }
  });
}

// The count is exact, so adding or removing an index column means changing it here too. There is
// no fixture, hence the direct call to Init.
TEST(IndexRegistryTest, SeventeenIndexColumns) {
  Init();
  EXPECT_EQ(IndexPopulaters().size(), 17u);
}

}  // namespace
