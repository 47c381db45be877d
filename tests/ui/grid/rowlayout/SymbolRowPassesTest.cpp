// The cell passes of symbol rows over populaters a test scripts: creation, refresh,
// removal, foreign cells, colouring, index rows, market-maker and position columns.
#include <memory>
#include <string>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/accounts/Position.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbaccounts::Position;

using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_SYMBOL_C;
using nbui::grid::CellPtr;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::PriceCell;
using nbui::grid::RowData;
using nbui::grid::SymbolRowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

using nbsecmaster::IndexQuote;
namespace MarketData = nbsecmaster::MarketData;

namespace {

using namespace SymbolRowLayoutDetails;
using rowtest::PlainRow;
using rowtest::ScriptedDataPopulater;

struct SymbolRowPassesTest : rowtest::StrandFixture {
  void SetUp() override {
    StrandFixture::SetUp();
    Init();
    MarketDataPopulaters()[column] = populater;
  }
  std::string TextOf(const RowData& row, const ColumnIDPtr& id) {
    const CellPtr& cell = row.GetCell(id);
    return cell ? cell->GetText() : "<none>";
  }
  ColumnIDPtr column = ColumnID::Get("ROWTEST_DATA");
  std::shared_ptr<ScriptedDataPopulater> populater = std::make_shared<ScriptedDataPopulater>();
};

TEST_F(SymbolRowPassesTest, CellStepCreatesRefreshesRemovesAndLeavesForeignCells) {
  Run([&] {
    auto data = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM");
    PlainRow row;
    const ColumnIDPtr windowed = column->WithArgument("05");
    const ColumnSet columns{column, windowed};
    struct Step {
      const char* what;
      std::string text;
      bool makeCell, remove, changed;
      const char* shown;
    };
    const Step steps[] = {
        {"absent: made", "a", true, false, true, "a"},
        {"present, same value", "a", true, false, false, "a"},
        {"present, new value", "b", true, false, true, "b"},
        {"empty result: removed", "b", true, true, true, "<none>"},
        {"absent again: made again", "c", true, false, true, "c"},
    };
    for (const Step& s : steps) {
      populater->text = s.text;
      populater->makeCell = s.makeCell;
      populater->remove = s.remove;
      EXPECT_EQ(UpdateMarketDataCells(columns, 0, row, data, nullptr, ""), s.changed) << s.what;
      EXPECT_EQ(TextOf(row, column), s.shown) << s.what;
      // The column with an argument shares its base's populater.
      EXPECT_EQ(TextOf(row, windowed), s.shown) << s.what;
    }
    // No cell made: the row stays without one.
    row.RemoveCell(column);
    row.RemoveCell(windowed);
    populater->makeCell = false;
    EXPECT_FALSE(UpdateMarketDataCells(columns, 0, row, data, nullptr, ""));
    EXPECT_FALSE(row.GetCell(column));
    // A cell of another type is never replaced.
    populater->makeCell = true;
    auto foreign = std::make_shared<PriceCell>(1.5, std::pair{2, 2});
    row.SetCell(column, foreign);
    populater->text = "d";
    UpdateMarketDataCells({column}, 0, row, data, nullptr, "");
    EXPECT_EQ(row.GetCell(column), foreign);
  });
}

TEST_F(SymbolRowPassesTest, ColourOnlyChangesMoveTheOverrideWithoutReportingAChange) {
  Run([&] {
    auto data = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM");
    PlainRow row;
    int sign = 1;
    populater->colourFunction = std::make_shared<MarketDataCellPopulater::ColourFunction>(
        [&](unsigned long argument, const DataPtr&) { return argument == 7 ? 0 : sign; });
    EXPECT_TRUE(UpdateMarketDataCells({column}, 0, row, data, nullptr, ""));
    const CellPtr cell = row.GetCell(column);
    EXPECT_EQ(cell->colorMode, 1);
    EXPECT_EQ(cell->GetSign(), 1);
    sign = -1;
    EXPECT_FALSE(UpdateMarketDataCells({column}, 0, row, data, nullptr, ""));
    EXPECT_EQ(cell->GetSign(), -1);
    EXPECT_FALSE(UpdateMarketDataCells({column}, 7, row, data, nullptr, ""));
    EXPECT_EQ(cell->GetSign(), 0);
    populater->colourFunction.reset();
  });
}

TEST_F(SymbolRowPassesTest, IndexRowsTakeIndexColumnsFromTheIndexPassOnly) {
  Run([&] {
    // A column that both the index and the market-data registries know.
    IndexPopulaters()[column] = std::make_shared<COL_SYMBOL_C_IndexPopulater>();
    auto index = std::make_shared<IndexQuote>(".SPX", nullptr);
    SymbolRowData holder(std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), ".SPX"));
    holder.indexQuote = index;
    PlainRow row;
    const ColumnSet columns{column, COL_SYMBOL_C};

    // Not live: no index cells; the symbol-text pass still makes the plain symbol.
    EXPECT_TRUE(holder.UpdateCells(columns, 0, row, nullptr));
    EXPECT_FALSE(row.GetCell(column));
    EXPECT_EQ(row.GetCell(COL_SYMBOL_C)->colorMode, 0);
    EXPECT_EQ(populater->inits, 0);
    // The plain symbol cell is removed by the index pass and made again on every update.
    const CellPtr before = row.GetCell(COL_SYMBOL_C);
    EXPECT_TRUE(holder.UpdateCells(columns, 0, row, nullptr));
    EXPECT_NE(row.GetCell(COL_SYMBOL_C), before);

    // Live: the index pass colours the symbol by the net change.
    rowtest::FeedIndex(*index, 4510.25, -12.5);
    PlainRow live;
    EXPECT_TRUE(holder.UpdateCells(columns, 0, live, nullptr));
    ASSERT_TRUE(live.GetCell(column));
    EXPECT_EQ(live.GetCell(column)->GetSign(), -1);
    EXPECT_EQ(live.GetCell(COL_SYMBOL_C)->colorMode, 1);
    EXPECT_FALSE(holder.UpdateCells(columns, 0, live, nullptr));
    EXPECT_EQ(populater->inits, 0);

    // Another symbol's row fills the same column from market data.
    PlainRow plain;
    EXPECT_TRUE(UpdateMarketDataCells(columns, 0, plain, std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM"), nullptr, ""));
    EXPECT_EQ(TextOf(plain, column), "a");
    IndexPopulaters().erase(column);
  });
}

TEST_F(SymbolRowPassesTest, PositionCellsGoWithThePositionAndMarketMakerCellsOutliveTheBook) {
  Run([&] {
    const ColumnIDPtr maker = ColumnID::Get("ROWTEST_MAKER");
    const ColumnIDPtr held = ColumnID::Get("ROWTEST_POSITION");
    MarketMakerPopulaters()[maker] = std::make_shared<rowtest::ScriptedSymbolPopulater>();
    PositionPopulaters()[held] = std::make_shared<rowtest::ScriptedSymbolPopulater>();
    const ColumnSet columns{maker, held};
    auto quote = nbmarketdata::NoSessionMarketData().Quotes().GetFixed("IBM", true);
    auto position = std::make_shared<Position>(nullptr, nullptr);
    PlainRow row;

    // Without a valid book or a position nothing is made.
    EXPECT_FALSE(UpdateMarketMakerAndPositionCells(columns, 0, row, "IBM", quote, nullptr));
    EXPECT_TRUE(row.Cells().empty());

    quote->bookValid = true;
    quote->bids.push_back(MMQuote{});
    EXPECT_TRUE(UpdateMarketMakerAndPositionCells(columns, 0, row, "IBM", quote, position));
    EXPECT_TRUE(row.GetCell(maker) && row.GetCell(held));

    // The book goes invalid and the position goes: the market-maker cell stays.
    quote->bids.clear();
    EXPECT_TRUE(UpdateMarketMakerAndPositionCells(columns, 0, row, "IBM", quote, nullptr));
    EXPECT_TRUE(row.GetCell(maker));
    EXPECT_FALSE(row.GetCell(held));
    EXPECT_FALSE(UpdateMarketMakerAndPositionCells(columns, 0, row, "IBM", nullptr, nullptr));
    MarketMakerPopulaters().erase(maker);
    PositionPopulaters().erase(held);
  });
}

// The market-maker columns follow the book's own valid flag and its entries, not the level 1 flag.
TEST_F(SymbolRowPassesTest, MarketMakerColumnsApplyWhileTheBookIsValidAndHoldsEntries) {
  Run([&] {
    const ColumnIDPtr maker = ColumnID::Get("ROWTEST_MAKER");
    MarketMakerPopulaters()[maker] = std::make_shared<rowtest::ScriptedSymbolPopulater>();
    const ColumnSet columns{maker};
    struct Case {
      bool level1Valid, bookValid, bid, ask, made;
    };
    const Case cases[] = {
        {false, true, true, false, true},   // the book before the first level 1
        {false, true, false, true, true},   // asks only
        {true, false, true, true, false},   // level 1 without a valid book
        {true, true, false, false, false},  // a valid book without entries
    };
    for (const Case& c : cases) {
      auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
      quote->l1Valid = c.level1Valid;
      quote->bookValid = c.bookValid;
      if (c.bid) quote->bids.push_back(MMQuote{});
      if (c.ask) quote->asks.push_back(MMQuote{});
      PlainRow row;
      EXPECT_EQ(UpdateMarketMakerAndPositionCells(columns, 0, row, "IBM", quote, nullptr), c.made)
          << c.level1Valid << c.bookValid << c.bid << c.ask;
      EXPECT_EQ(row.GetCell(maker) != nullptr, c.made);
    }
    MarketMakerPopulaters().erase(maker);
  });
}

TEST_F(SymbolRowPassesTest, InitFillsTheRegistriesOnce) {
  ASSERT_EQ(SymbolTextPopulaters().size(), 2u);
  const CellPopulater* symbol = Find(SymbolTextPopulaters(), COL_SYMBOL.get());
  Init();
  EXPECT_EQ(SymbolTextPopulaters().size(), 2u);
  EXPECT_EQ(Find(SymbolTextPopulaters(), COL_SYMBOL.get()), symbol);
  EXPECT_NE(Find(SymbolTextPopulaters(), COL_SYMBOL_C.get()), symbol);
}

// Every registry holds each of its columns once; the test programs' own ROWTEST_ columns
// are left out.
TEST_F(SymbolRowPassesTest, RegistriesHoldTheirColumns) {
  const auto bound = [](const auto& registry) {
    size_t n = 0;
    for (const auto& entry : registry) n += entry.first->GetName().rfind("ROWTEST_", 0) != 0;
    return n;
  };
  const size_t before[] = {bound(SymbolTextPopulaters()), bound(MarketDataPopulaters()), bound(IndexPopulaters()),
                           bound(MarketMakerPopulaters()), bound(PositionPopulaters()), bound(SumPopulaters())};
  const size_t expected[] = {2, 186, 17, 27, 65, 39};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(before[i], expected[i]) << "registry " << i;
  Init();
  EXPECT_EQ(bound(MarketDataPopulaters()), 186u);
}

}  // namespace

namespace {

// A layout that never calls Init (the scanner's) still finds the registries filled: run in
// a fresh process, where nothing has filled them yet.
TEST(SymbolRowPassesDeathTest, PassesFillTheRegistriesWithoutAnExplicitInit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        rowtest::PlainRow row;
        SymbolRowLayoutDetails::UpdateSymbolTextCells({COL_SYMBOL}, row, "IBM");
        std::exit(row.GetCell(COL_SYMBOL) && SymbolRowLayoutDetails::IndexPopulaters().size() == 17 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
