// SymbolRowData: the market-data mask follows the columns, the level 2 quote is held with
// one observer slot per row while a market-maker column is shown, and index rows subscribe
// their feed (none while the application shuts down).
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "RowLayoutTestSupport.h"
#include "runtime/ObserverSet.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbrt::Observer;

using nbui::grid::COL_HIDDEN;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::SymbolRowData;
using nbui::grid::SymbolRowFeeds;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;

using nbmarketdata::Quote;

namespace MarketData = nbsecmaster::MarketData;

namespace {

using namespace SymbolRowLayoutDetails;

// Rows are driven through changing column sets on the fixture's strand, and what they hold is read
// back from the observer masks, the quote's slot count and a log of index requests. The fixture
// enters scripted populaters for its own ROWTEST_ columns in the shared registries and points the
// hooks of the SymbolRowFeeds singleton at lambdas that write to that log. Registries and
// singleton outlive a test, so TearDown has to undo what SetUp put there. A row is taken through
// one or more UpdateAll calls and finished with Detach while its window still exists.
struct SymbolRowDataTest : rowtest::StrandFixture {
  void SetUp() override {
    StrandFixture::SetUp();
    Init();
    level1->feed = MarketData::FieldMask(MarketData::FieldMask::kLevel1);
    trades->feed = MarketData::FieldMask(MarketData::FieldMask::kTrades);
    MarketDataPopulaters()[level1Column] = level1;
    MarketDataPopulaters()[tradesColumn] = trades;
    MarketMakerPopulaters()[makerColumn] = std::make_shared<rowtest::ScriptedSymbolPopulater>();
    IndexPopulaters()[indexColumn] = std::make_shared<COL_SYMBOL_C_IndexPopulater>();
    SymbolRowFeeds& feeds = SymbolRowFeeds::Instance();
    // The hook reads the fixture's flag at each call, so a test can flip shuttingDown without
    // installing it again. These lambdas hold this, so the feeds must be reset before the fixture
    // is destroyed.
    feeds.shuttingDown = [this] { return shuttingDown; };
    // The observer and the quote are ignored: the log keeps a sign and the symbol, in call order.
    feeds.subscribeIndex = [this](const std::string& s, const Observer*, nbquotes::ServiceQuote*) {
      requests.push_back("+" + s);
    };
    feeds.unsubscribeIndex = [this](const std::string& s, const Observer*, nbquotes::ServiceQuote*) {
      requests.push_back("-" + s);
    };
  }
  void TearDown() override {
    SymbolRowFeeds::Instance().Reset();
    MarketDataPopulaters().erase(level1Column);
    MarketDataPopulaters().erase(tradesColumn);
    MarketMakerPopulaters().erase(makerColumn);
    IndexPopulaters().erase(indexColumn);
    StrandFixture::TearDown();
  }
  static MarketData::FieldMask MaskOf(const SymbolRowData& row, Observer* observer) {
    // Looked up with find, so that a window without an entry reads as an empty mask and the lookup
    // itself adds none.
    auto& masks = row.marketData->impl->observerMasks;
    auto it = masks.find(observer);
    return it == masks.end() ? MarketData::FieldMask() : it->second;
  }

  ColumnIDPtr level1Column = ColumnID::Get("ROWTEST_L1");
  ColumnIDPtr tradesColumn = ColumnID::Get("ROWTEST_TRADES");
  ColumnIDPtr makerColumn = ColumnID::Get("ROWTEST_MM");
  ColumnIDPtr indexColumn = ColumnID::Get("ROWTEST_INDEX");
  std::shared_ptr<rowtest::ScriptedDataPopulater> level1 = std::make_shared<rowtest::ScriptedDataPopulater>();
  std::shared_ptr<rowtest::ScriptedDataPopulater> trades = std::make_shared<rowtest::ScriptedDataPopulater>();
  bool shuttingDown = false;
  std::vector<std::string> requests;
};

TEST_F(SymbolRowDataTest, MaskIsTheWindowsOwnPlusEveryColumnsFeed) {
  Run([&] {
    rowtest::WindowObserver window;
    SymbolRowData row(std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM"));
    const MarketData::FieldMask own(MarketData::FieldMask::kOptionInfo);
    // The trades populater is registered under the bare column, so its feed counts here only if a
    // column with an argument resolves to its base. COL_HIDDEN must add no bit.
    row.UpdateAll(&window, {level1Column, tradesColumn->WithArgument("05"), COL_HIDDEN}, own);
    EXPECT_EQ(MaskOf(row, &window), MarketData::FieldMaskOf({0, 3, 8}));
    // A column change drops the feeds no column needs.
    row.UpdateAll(&window, {level1Column}, own);
    // Bit 3 was the trades feed. Bits 0 and 8 stay: one comes from the level 1 column, the other
    // from the window's own mask, which is passed again on each call.
    EXPECT_EQ(MaskOf(row, &window), MarketData::FieldMaskOf({0, 8}));
    row.Detach(&window);
    // An empty union needs the window's own fields gone too, not just those its columns asked for.
    EXPECT_TRUE(row.marketData->impl->unionMask.Empty());
  });
}

TEST_F(SymbolRowDataTest, LevelTwoQuoteIsHeldWithOneSlotWhileAMarketMakerColumnShows) {
  for (const char* symbol : {"IBM", "!IBM 250117C00150000"}) {
    Run([&] {
      rowtest::WindowObserver window;
      SymbolRowData row(std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), symbol));
      row.UpdateAll(&window, {level1Column}, {});
      EXPECT_FALSE(row.levelTwoQuote) << symbol;

      // Every column change calls UpdateAll again: still one slot.
      for (int i = 0; i < 3; ++i) row.UpdateAll(&window, {level1Column, makerColumn->WithArgument("ARCA")}, {});
      // This reference keeps the quote alive after the row lets go of it, so that its slot count
      // can still be read below.
      const std::shared_ptr<Quote> quote = row.levelTwoQuote;
      // A failed ASSERT leaves only this lambda; the loop still goes on to the next symbol.
      ASSERT_TRUE(quote) << symbol;
      EXPECT_EQ(quote, nbmarketdata::NoSessionMarketData().Quotes().GetFixed(symbol, false));
      EXPECT_EQ(quote->Set()->SlotCount(), 1u) << symbol;

      // Dropping the column takes the slot off and lets the quote go.
      row.UpdateAll(&window, {level1Column}, {});
      EXPECT_FALSE(row.levelTwoQuote);
      EXPECT_EQ(quote->Set()->SlotCount(), 0u) << symbol;

      // A removed row leaves the window unsubscribed.
      row.UpdateAll(&window, {makerColumn}, {});
      // The count is read on the quote held from before, so this also shows that the row took up
      // the same object again.
      EXPECT_EQ(quote->Set()->SlotCount(), 1u);
      row.Detach(&window);
      EXPECT_FALSE(row.levelTwoQuote);
      EXPECT_EQ(quote->Set()->SlotCount(), 0u) << symbol;
    });
  }
}

TEST_F(SymbolRowDataTest, IndexRowsFollowTheirIndexColumnsAlsoWhileShuttingDown) {
  struct Case {
    bool shuttingDown;
    std::vector<std::string> requests;
  };
  // The expected log covers the row's whole life. Both subscribes come before the first cancel, so
  // the feed is never given up between the two column sets that show the index column, and every
  // subscribe is matched by a cancel. While shutting down the log must stay empty.
  for (const Case& c : {Case{false, {"+.SPX", "+.SPX", "-.SPX", "-.SPX"}}, Case{true, {}}}) {
    requests.clear();
    shuttingDown = c.shuttingDown;
    Run([&] {
      rowtest::WindowObserver window;
      SymbolRowData row(std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), ".SPX"));
      row.UpdateAll(&window, {indexColumn, makerColumn}, {});
      // Holds in both cases: shutting down suppresses the requests, not the row's index quote.
      ASSERT_TRUE(row.indexQuote);
      EXPECT_FALSE(row.levelTwoQuote);  // index rows take no book
      row.UpdateAll(&window, {indexColumn}, {});
      row.UpdateAll(&window, {}, {});
      // Checked before Detach, so it is the empty column set that releases the quote.
      EXPECT_FALSE(row.indexQuote);
      row.Detach(&window);
    });
    EXPECT_EQ(requests, c.requests) << c.shuttingDown;
  }
}

}  // namespace
