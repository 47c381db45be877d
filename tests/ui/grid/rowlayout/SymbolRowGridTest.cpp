// A grid of 50 symbol rows fed by the simulated quote server over loopback: level 1,
// time-window and market-maker columns fill from the server's snapshots, and a column change
// gives back the feeds no remaining column needs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Business/secmaster/MarketData.h"
#include "RowLayoutTestSupport.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"

using nbrt::Observer;

using nbui::grid::COL_CHANGE;
using nbui::grid::COL_INSIDE_SIZE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_MID_L1;
using nbui::grid::COL_MM_LAST_TRADE_PRICE;
using nbui::grid::COL_TIME_HIGH_PRICE;
using nbui::grid::SymbolRowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;

using nbquotes::ServiceQuote;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbmarketdata::Quote;

namespace MarketData = nbsecmaster::MarketData;

namespace {

using namespace SymbolRowLayoutDetails;

class GridWindow : public Observer {
 public:
  explicit GridWindow(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  std::string GetName() const override { return "TestGrid"; }
};

struct GridRow {
  std::unique_ptr<SymbolRowData> data;
  rowtest::PlainRow cells;
};

class SymbolRowGridTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    ui_ = Strand::Create(AppRuntime::AppPort());
    marketData_.emplace();
    marketData_->quoteService = [this] { return service_; };
  }
  void TearDown() override {
    // None of the host's quotes outlives this test's service.
    OnUi([this] { marketData_->Quotes().ClearFixed(); });
    marketData_.reset();
    service_.reset();
    ServiceQuoteFixture::TearDown();
  }
  void OnUi(std::function<void()> fn) {
    ui_->Post(std::move(fn));
    nettest::PumpPending();
  }
  bool AllSubscribed(const std::string& kind, bool subscribed) {
    for (const std::string& s : symbols_)
      if (server_.IsSubscribed(kind, s) != subscribed) return false;
    return true;
  }

  StrandPtr ui_;
  std::optional<nbtest::FakeMarketDataHost> marketData_;
  std::shared_ptr<ServiceQuote> service_;
  std::vector<std::string> symbols_;
};

TEST_F(SymbolRowGridTest, FiftyRowsFillFromTheServerAndAColumnChangeDropsUnneededFeeds) {
  for (int i = 0; i < 50; ++i) symbols_.push_back("S" + std::to_string(100 + i));
  service_ = Connect("Quote", server_);
  server_.SetKnownSymbols({symbols_.begin(), symbols_.end()});
  server_.AnswerSubscriptionsWithSnapshots(true);

  const ColumnSet wide{COL_LAST_TRADE_PRICE, COL_MID_L1,           COL_CHANGE, COL_INSIDE_SIZE,
                       COL_TIME_HIGH_PRICE,  COL_MM_LAST_TRADE_PRICE};
  const ColumnSet narrow{COL_LAST_TRADE_PRICE, COL_CHANGE};
  std::unique_ptr<GridWindow> window;
  std::vector<GridRow> rows(symbols_.size());
  OnUi([&] {
    window = std::make_unique<GridWindow>(ui_->Queue());
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].data = std::make_unique<SymbolRowData>(std::make_shared<MarketData::Data>(*marketData_, symbols_[i]));
      rows[i].data->UpdateAll(window.get(), wide, {});
    }
  });
  // Level 1 and the chart feed of the time-window column for every symbol.
  ASSERT_TRUE(nettest::PumpUntil([&] { return AllSubscribed("1", true) && AllSubscribed("H", true); }));
  bool filled = false;
  ASSERT_TRUE(nettest::PumpUntil([&] {
    OnUi([&] {
      filled = true;
      // Level 1 and the level 2 book come in snapshots of their own.
      for (const GridRow& r : rows)
        filled = filled && r.data->marketData->impl->hasLevel1 && IsBookValid(r.data->levelTwoQuote.get());
    });
    return filled;
  }));
  OnUi([&] {
    for (GridRow& r : rows) {
      EXPECT_TRUE(r.data->levelTwoQuote) << r.data->GetSymbol();
      r.data->UpdateCells(wide, 0, r.cells, nullptr);
      // The server quotes a cent either side of the last, half a dollar above the close.
      const std::string last = r.cells.GetCell(COL_LAST_TRADE_PRICE)->GetText();
      EXPECT_FALSE(last.empty()) << r.data->GetSymbol();
      EXPECT_EQ(r.cells.GetCell(COL_MID_L1)->GetText(), last) << r.data->GetSymbol();
      EXPECT_EQ(r.cells.GetCell(COL_CHANGE)->GetText(), "+0.50") << r.data->GetSymbol();
      EXPECT_TRUE(r.cells.GetCell(COL_TIME_HIGH_PRICE)) << r.data->GetSymbol();
      EXPECT_TRUE(r.cells.GetCell(COL_MM_LAST_TRADE_PRICE)) << r.data->GetSymbol();
      // Nothing changed since: a second pass reports nothing.
      EXPECT_FALSE(r.data->UpdateCells(wide, 0, r.cells, nullptr)) << r.data->GetSymbol();
    }
  });

  // Dropping the time-window and market-maker columns gives back the chart feed and the
  // level 2 quote; level 1 stays.
  OnUi([&] {
    for (GridRow& r : rows) r.data->UpdateAll(window.get(), narrow, {});
  });
  ASSERT_TRUE(nettest::PumpUntil([&] { return AllSubscribed("H", false); }));
  EXPECT_TRUE(AllSubscribed("1", true));
  OnUi([&] {
    for (GridRow& r : rows) {
      EXPECT_FALSE(r.data->levelTwoQuote) << r.data->GetSymbol();
      r.data->Detach(window.get());
      // The row's market data asks for nothing more (the fixed level 2 quotes of the
      // symbols keep their own level 1).
      EXPECT_EQ(r.data->marketData->impl->unionMask, MarketData::FieldMask()) << r.data->GetSymbol();
      r.data.reset();
    }
    window.reset();
  });
}

}  // namespace
