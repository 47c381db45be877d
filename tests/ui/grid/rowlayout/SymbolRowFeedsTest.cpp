// Index rows subscribe and cancel their feed at the quote service; the requests are read in
// the simulated quote server's log over loopback.
#include <memory>
#include <string>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/secmaster/MarketData.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"

using nbrt::Observer;

using nbui::grid::COL_CHANGE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_VOLUME;
using nbui::grid::SymbolRowData;
using nbui::grid::SymbolRowFeeds;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

namespace MarketData = nbsecmaster::MarketData;

namespace {

// One index row is taken through its subscription at a simulated quote server, and the outcome is
// judged by the requests that reach the server. Row and window are created, changed and destroyed
// in functions posted to the ui_ strand, while the test body pumps until the expected request is
// logged. The feed hooks belong to a singleton, so they are reset before the base fixture is torn
// down.
class FeedWindow : public Observer {
 public:
  explicit FeedWindow(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
};

class SymbolRowFeedsTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    ui_ = Strand::Create(AppRuntime::AppPort());
  }
  void TearDown() override {
    SymbolRowFeeds::Instance().Reset();
    ServiceQuoteFixture::TearDown();
  }
  // Callers pass lambdas that capture locals by reference and use the results right after, so the
  // posted function has to have run by the time the pump returns.
  void OnUi(std::function<void()> fn) {
    ui_->Post(std::move(fn));
    nettest::PumpPending();
  }
  int IndexRequests() {
    int n = 0;
    // The comparison adds 0 or 1, so a request counts once wherever the symbol stands in it.
    for (const std::string& r : server_.Requests()) n += r.find(".SPX") != std::string::npos;
    return n;
  }
  StrandPtr ui_;
};

TEST_F(SymbolRowFeedsTest, IndexColumnsSubscribeAndCancelTheIndexFeed) {
  auto service = Connect("Quote", server_);
  server_.SetIndexSource(".SPX", "CBOE");
  SymbolRowFeeds::Instance().shuttingDown = [] { return false; };
  // The session whose quote service the row's market data comes from.
  nbtest::FakeMarketDataHost session;
  // The lambda refers to the local service, which is declared before the session and so outlives
  // it.
  session.quoteService = [&] { return service; };
  std::unique_ptr<FeedWindow> window;
  std::unique_ptr<SymbolRowData> row;
  OnUi([&] {
    window = std::make_unique<FeedWindow>(ui_->Queue());
    row = std::make_unique<SymbolRowData>(std::make_shared<MarketData::Data>(session, ".SPX"));
    row->UpdateAll(window.get(), {COL_CHANGE, COL_LAST_TRADE_PRICE}, {});
  });
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("DD.SPX") == 1; }));
  // A column change that drops every index column cancels the feed.
  OnUi([&] { row->UpdateAll(window.get(), {COL_VOLUME}, {}); });
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("DX.SPX") == 1; }));
  // One subscribe and one cancel: the two index columns shared a single subscription, and no other
  // request has named the symbol so far.
  EXPECT_EQ(IndexRequests(), 2);
  OnUi([&] {
    EXPECT_FALSE(row->indexQuote);
    // Detach takes the window's pointer, so the window is destroyed last.
    row->Detach(window.get());
    row.reset();
    window.reset();
  });
}

}  // namespace
