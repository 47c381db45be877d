// The chart's order actions against the simulated executor over loopback: moving dragged
// orders (a drag under half a tick, an order that cannot be modified, one confirmation per
// order, the replacements' cancels at the simulator) and cancelling a mixed selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteParserState.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "tests/Business/accounts/OrderRoadSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/PostedLines.h"
#include "ui/chart/ChartOrders.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::CancelReplaceQuestion;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderRequest;
using nborders::Order;
using nborders::SymData;
using nborders::chart;
using nborders::chart_inc;

using nbconfig::QVConfig;
using nbquotes::QuoteParserState;
using nbnet::MarketCodeTable;

using nbui::chart::CancelChartOrders;
using nbui::chart::ChartTradingModify;

using nbmarketdata::GlobalQuoteData;

namespace chartorderstest {

using namespace accttest;

class ChartOrderActions : public OrderRoadFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    OrderRoadFixture::SetUp();
    config_ = std::make_unique<QVConfig>("TRADER", true, nbtest::QuietSectionHosts());
    config_->Trading().OrderReplaceConfirm.Set(true, false);
    OrderConfirmer::Instance().askCancelReplace = [this](const CancelReplaceQuestion& q) {
      asked.push_back(q.price[1]);
      return true;
    };
  }
  void TearDown() override {
    OrderConfirmer::Instance().askCancelReplace = nullptr;
    config_.reset();
    OrderRoadFixture::TearDown();
  }
  // A working order: placed, seen by the simulator and acknowledged.
  std::shared_ptr<Order> Working(Account& a, char side, double price) {
    std::shared_ptr<Order> order;
    const int sent = Sent(a.name);
    OrderRequest r = Request(a, "IBM", side, 100, price);
    EXPECT_EQ(a.PlaceOrder(r, order), 0);
    EXPECT_TRUE(PumpUntil([&] { return Sent(a.name) > sent; }));
    Acknowledge(a, order, SimKey(a.name, sent));
    return order;
  }
  int Sent(const std::string& account) {
    int n = 0;
    for (const auto& e : sim_.Ledger(account))
      n += !e.fromClient && e.line.size() >= 82 && e.line.compare(72, 4, "SENT") == 0;
    return n;
  }
  // Tasks for the user-interface thread, run at once.
  static void RunNow(std::function<void()> task) { task(); }

  std::unique_ptr<QVConfig> config_;
  std::vector<std::string> asked;
  nbtest::PostedLines told;  // the message log's lines
};

TEST_F(ChartOrderActions, DraggedOrdersMoveByWholeTicksOneConfirmationEach) {
  Account& a = Ready();
  auto first = Working(a, 'B', 10.00), second = Working(a, 'B', 9.80), held = Working(a, 'B', 9.50);
  held->isAcknowledged = false;  // not yet the executor's: cannot be replaced

  // Under half a tick: nothing is asked or sent.
  ChartTradingModify({first}, 0.004, config_.get(), &told.Log(), RunNow);
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(first->cancelPending);

  // Three orders, one not modifiable: told once, two confirmations, two replacements.
  ChartTradingModify({first, held, second}, 0.0512, config_.get(), &told.Log(), RunNow);
  // Read before the lines: reading them runs what is queued, the simulator's answers among it.
  for (const auto& o : {first, second}) {
    EXPECT_TRUE(o->cancelPending);
    EXPECT_NEAR(o->replacePriceOffset, 0.05, 1e-9);
    EXPECT_EQ(o->cancelType, chart_inc);
  }
  const std::vector<std::string> lines = told.Texts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Cannot modify this order"), 1);
  EXPECT_EQ(lines.size(), 3u);  // and the two replacements
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_FALSE(held->cancelPending);
  // The simulator sees the cancels of the replacements.
  EXPECT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 2; }));
}

// "ChartConfirm" asks about a drag while the order-window replace confirmation is off; with
// both off the drag replaces at once. Each replacement is told on the Messages window.
TEST_F(ChartOrderActions, ADragIsAskedWhileChartConfirmIsOnAndToldOnceSent) {
  config_->Trading().OrderReplaceConfirm.Set(false, false);
  Account& a = Ready();
  auto asked_about = Working(a, 'B', 10.00), at_once = Working(a, 'B', 9.80);

  ASSERT_TRUE(config_->Trading().ChartConfirm.value);  // on by default
  ChartTradingModify({asked_about}, 0.06, config_.get(), &told.Log(), RunNow);
  EXPECT_EQ(asked, std::vector<std::string>{"10.06"});
  EXPECT_TRUE(asked_about->cancelPending);

  config_->Trading().ChartConfirm.Set(false, false);
  ChartTradingModify({at_once}, -0.10, config_.get(), &told.Log(), RunNow);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(at_once->cancelPending);
  EXPECT_NEAR(at_once->replacePriceOffset, -0.10, 1e-9);
  EXPECT_EQ(told.Texts(), (std::vector<std::string>{"Chart Replace Order: IBM Buy 100 10.00 -> 10.06 ARCA-NB",
                                             "Chart Replace Order: IBM Buy 100 9.80 -> 9.70 ARCA-NB"}));

  // A refused question leaves the order and tells nothing more.
  config_->Trading().ChartConfirm.Set(true, false);
  auto refused = Working(a, 'B', 9.60);
  OrderConfirmer::Instance().askCancelReplace = [](const CancelReplaceQuestion&) { return false; };
  ChartTradingModify({refused}, 0.02, config_.get(), &told.Log(), RunNow);
  EXPECT_FALSE(refused->cancelPending);
  EXPECT_EQ(told.Texts().size(), 2u);
}

// The replacement of a dragged order goes where the order went ("NSDQ", a market of the quote
// data, with the revert to "SOES" on), at the new price.
TEST_F(ChartOrderActions, TheReplacementOfADraggedOrderKeepsItsRoute) {
  config_->Settings().MMPrefsRevertToSoes.Set(true, false);
  accountServices.marketStatus = [] { return 'F'; };
  // ARCA's book and the quote service's built-in market and ECN names.
  GlobalQuoteData::IdSet markets;
  for (const MarketCodeTable& table : {QuoteParserState::BuiltInExchangeCodes(), QuoteParserState::BuiltInEcnCodes()})
    for (const auto& [code, name] : table) markets.insert(name);
  GlobalQuoteData::RebuildForMarkets(nbmarketdata::NoSessionMarketData(), {"ARCA"}, {"ARCA"}, &markets);
  Account& a = Ready();
  std::shared_ptr<Order> order;
  OrderRequest r = Request(a, "IBM", 'B', 100, 10.00, "NSDQ");
  ASSERT_EQ(a.PlaceOrder(r, order), 0);
  ASSERT_TRUE(PumpUntil([&] { return order->key != 0 && order->isAcknowledged; }));
  ChartTradingModify({order}, 0.06, config_.get(), &told.Log(), RunNow);
  ASSERT_TRUE(WaitForSimOrders(2));
  const std::vector<SimOrder> orders = SimOrders();
  EXPECT_EQ(orders[0].market, "NSDQ");
  EXPECT_EQ(orders[1].market, "NSDQ");
  EXPECT_EQ(orders[1].contra, orders[0].contra);
  EXPECT_NEAR(orders[1].price, 10.06, 1e-9);
  EXPECT_EQ(orders[1].shares, 100);
  EXPECT_EQ(orders[1].timeInForce, orders[0].timeInForce);
  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(nullptr);
  accountServices.marketStatus = nullptr;
}

// A dragged order moves to its price plus the drag, on the symbol's step: a buy rounds down,
// any other side to the nearest step; kind "O" and prices below 1.01 go in ten-thousandths.
// A move that rounds back to the order's price sends nothing.
TEST_F(ChartOrderActions, TheMovedPriceIsOnTheSymbolsStepDownForABuy) {
  struct Case {
    char side;
    double price;
    double distance;
    const char* kind;
    bool moves;
    double offset;
  } cases[] = {
      {'B', 10.00, 0.007, "", false, 0},        // down to 10.00
      {'B', 10.00, -0.004, "", true, -0.01},    // down to 9.99
      {'S', 10.00, 0.007, "", true, 0.01},      // nearest: 10.01
      {'S', 10.00, 0.004, "", false, 0},        // nearest: 10.00
      {'S', 2.50, 0.0123, "O", true, 0.0123},   // ten-thousandths
      {'B', 0.80, 0.01237, "", true, 0.0123},   // below 1.01, down
  };
  Account& a = Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.side) + " " + std::to_string(c.price) + " " + std::to_string(c.distance));
    auto order = Working(a, 'B', c.price);
    order->side = c.side;
    auto data = std::make_shared<SymData>("IBM");
    data->securityType = c.kind;
    order->symData = data;
    asked.clear();
    ChartTradingModify({order}, c.distance, config_.get(), &told.Log(), RunNow);
    EXPECT_EQ(order->cancelPending, c.moves) << c.side << " " << c.price << " " << c.distance;
    EXPECT_EQ(asked.size(), c.moves ? 1u : 0u);
    if (c.moves) EXPECT_NEAR(order->replacePriceOffset, c.offset, 1e-9) << c.side << " " << c.distance;
  }
}

TEST_F(ChartOrderActions, CancellingAMixedSelectionCancelsOnlyTheWorkingOrder) {
  Account& a = Ready();
  auto working = Working(a, 'B', 10.00), filled = Working(a, 'B', 10.10);
  filled->activeShares = 0;
  filled->executedShares = 100;
  CancelChartOrders(commands_, {filled, working});
  EXPECT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; }));
  EXPECT_EQ(working->cancelType, chart);
  EXPECT_EQ(filled->cancelTime, 0);
}

}  // namespace chartorderstest
