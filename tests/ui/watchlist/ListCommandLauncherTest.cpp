// The list command launcher against accounts logged on to the simulated executor over
// loopback: orders worked out per symbol (routes, tags, prices by order type and primary
// market), the close-size rules, data arriving late or failing, the 15 s time-out in virtual
// time (the launcher's later calls wait on a scheduler the test drives), the confirmation with
// each order's cost through the order entry outlet the launcher is handed, the list order
// limit, duplicates, and the executor link down or lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "OrderRoadSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/MessageLines.h"
#include "ui/orderentry/LOEOrderConfirm.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nborders::SymData;

using nbui::watchlist::ListCommandLauncher;
using nbui::watchlist::ListCommandOrderParam;
using nbconfig::LOECommand;
using nbconfig::QVConfig;
using nbconfig::WatchlistItem;
namespace watchlist_price = nbconfig::watchlist_price;
using plat::IDCANCEL;
using plat::IDOK;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::orderentry::LOEConfirmRow;
using nbui::orderentry::LOEOrderConfirm;

using nbmarketdata::Quote;

namespace {

using accttest::SimOrder;

class ListLauncherTest : public accttest::OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    QVConfig::current = &config;
    plat::SetUtcClock(&clock);
    sched.Install();
    outlet.confirmListOrders = [this](LOEOrderConfirm& dialog) {
      confirmations.push_back(dialog.rows);
      totals.push_back(dialog.totalRequirement);
      return answer;
    };
  }
  void TearDown() override {
    RunPosted(kForever);
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
    quotes.clear();
    QVConfig::current = nullptr;
    OrderRoadFixture::TearDown();
  }
  // Past every time-out a batch waits for.
  static constexpr int64_t kForever = 2 * ListCommandLauncher::kTimeoutTicks;
  // The launcher's posted calls, and its delayed ones once the clock has moved on by ticks,
  // with those they post.
  void RunPosted(int64_t ticks) {
    Settle();
    if (ticks == 0) return;
    clock.Advance(ticks);
    if (sched.timer) sched.timer->Fire();
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 100; ++i) {
      int ran = sched.port.Drain();
      plat::MSG msg;
      while (PeekMessage(&msg, PM_REMOVE)) {
        DispatchMessage(&msg);
        ++ran;
      }
      if (ran == 0 && !sched.port.HasWork()) break;
    }
  }
  // A streaming quote of the symbol with its inside and primary market ("O" type for OTC).
  std::shared_ptr<Quote> Known(const std::string& symbol, double bid, double ask, const std::string& primary,
                               const std::string& type = "") {
    auto q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
    auto data = std::make_shared<SymData>();
    data->symbol = symbol;
    data->valid = true;
    data->primaryMarket = primary;
    data->securityType = type;
    q->symData = data;
    q->l1Valid = true;
    q->bid = bid;
    q->ask = ask;
    q->last = (bid + ask) / 2;
    q->primaryMarket = primary;
    q->securityType = type;
    quotes.push_back(q);
    return q;
  }
  // The level 1 reply of a pending symbol: its data objects filled, the reply handed over.
  void Arrive(ListCommandLauncher& l, const std::string& symbol, double bid, double ask, const std::string& primary) {
    auto it = l.pending.find(symbol);
    ASSERT_NE(it, l.pending.end()) << symbol;
    for (auto& p : it->second) {
      auto& d = *p->marketData->impl;
      d.hasLevel1 = true;
      d.bid = bid;
      d.ask = ask;
      d.primaryMarket = primary;
      d.summary.symData = Valid(symbol);
    }
    QuoteMessages::MsgRspL1 reply;
    reply.text = symbol;
    l.HandleMessage(&reply);
  }
  void Fail(ListCommandLauncher& l, const std::string& symbol) {
    for (auto& p : l.pending[symbol]) p->marketData->errorSeen = true;
    QuoteMessages::MsgRspError reply;
    reply.text = symbol;
    l.HandleMessage(&reply);
  }
  std::shared_ptr<ListCommandLauncher> Launcher(const LOECommand& c) {
    return ListCommandLauncher::Create(c, nbmarketdata::NoSessionMarketData(), &config, &messageLog.Log(), outlet,
                                       [this] { ++doneCalls; });
  }

  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  // The order entry outlet the launchers are handed: it answers their confirmations.
  nbtest::FakeOrderEntryOutlet outlet;
  // The Messages window's lines.
  nbtest::MessageLines messageLog;
  std::vector<std::vector<LOEConfirmRow>> confirmations;
  std::vector<double> totals;
  int answer = IDOK;
  int doneCalls = 0;
  std::vector<std::shared_ptr<Quote>> quotes;
};

// Each order type on symbols of each kind of market: route, tags, market price and refusals.
TEST_F(ListLauncherTest, EveryOrderTypeTakesItsRouteAndTagsByPrimaryMarket) {
  Known("OTCX", 1.10, 1.20, "OTCB", "O");
  Known("NQ", 10.00, 10.10, "NSDQ");
  Known("NY", 20.00, 20.10, "NYSE");
  Known("AR", 30.00, 30.10, "ARCA");
  struct Case {
    const char* type;
    const char* symbol;
    bool valid;
    const char* route;
    const char* tags;
    double price;  // the ask offset 0: the ask, or 0 for market types
    const char* message;
  } cases[] = {
      {"Limit", "OTCX", true, "ARCA", "[L]", 1.20, nullptr},
      {"Market", "OTCX", true, "ARCA", "[L]", 0, nullptr},
      {"Stop", "OTCX", false, "", "", 0, "LOE:Invalid Order Type (Stop) for OTCBB Symbol: OTCX 1.20"},
      {"Limit", "NY", true, "LST", "[L]", 20.10, nullptr},
      {"Limit", "NQ", true, "OTH", "[L]", 10.10, nullptr},
      {"Stop", "NQ", true, "STOP", "[X][L]", 10.10, nullptr},
      {"Market On Close", "NQ", true, "SIZE", "[M][L]", 0, nullptr},
      {"Market On Close", "AR", true, "ARCA", "[M][L]", 0, nullptr},
      {"Limit On Close", "NY", true, "NYSE", "[M][L]", 20.10, nullptr},
      {"Closing Offset", "NQ", true, "NYSE", "[c][L]", 10.10, nullptr},
      {"LOC Imbalance", "NQ", true, "SIZE", "[M][I][L]", 10.10, nullptr},
      {"LOC Imbalance", "NY", false, "", "", 0, "LOE:Invalid Order Type (LOCI) for Listed Symbol: NY 20.10"},
      {"Market On Open", "NQ", true, "SIZE", "[O][L]", 0, nullptr},
      {"Limit On Open", "AR", true, "ARCA", "[O][L]", 30.10, nullptr},
      {"LOO Imbalance", "AR", true, "SIZE", "[O][I][L]", 30.10, nullptr},
      {"LOO Imbalance", "NY", false, "", "", 0, "LOE:Invalid Order Type (LOOI) for Listed Symbol: NY 20.10"},
      {"Add Only", "NQ", true, "ARCA", "[2][L]", 10.10, nullptr},
      {"Non-Routable", "NQ", true, "OTH", "[1][L]", 10.10, nullptr},
      {"Primary Peg", "NY", true, "LST", "[P][L]", 20.10, nullptr},
      {"Midpoint Peg", "NY", true, "LST", "[Q][L]", 20.10, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.symbol);
    messageLog.Clear();
    ListCommandOrderParam p;
    p.symbol = c.symbol;
    p.quote = nbmarketdata::NoSessionMarketData().Quotes().Get(c.symbol, false);
    p.command = std::make_shared<LOECommand>();
    p.command->type = c.type;
    p.command->listedMarket = "LST";
    p.command->otcMarket = "OTH";
    p.command->priceBase = watchlist_price::kAsk;
    p.messages = &messageLog.Log();
    p.Evaluate();
    EXPECT_EQ(p.valid, c.valid);
    if (c.valid) {
      EXPECT_EQ(p.route, c.route);
      EXPECT_EQ(p.tags, c.tags);
      EXPECT_NEAR(p.price, c.price, 1e-9);
      EXPECT_TRUE(messageLog.Lines().empty());
    } else {
      EXPECT_EQ(messageLog.Lines(), std::vector<std::string>{c.message});
    }
  }
}

// Quotes known for every symbol: the batch goes at once, confirmed with each order's cost, and
// every order reaches the simulated executor with its route, price, side, size and tags.
TEST_F(ListLauncherTest, KnownQuotesSendAtOnceAfterTheConfirmation) {
  Account& a = Ready();
  Known("NQ", 10.00, 10.10, "NSDQ");
  Known("NY", 20.00, 20.10, "NYSE");
  LOECommand c;
  c.type = "Limit On Close";
  c.listedMarket = "NYSE";
  c.otcMarket = "NSDQ";
  c.side = 1;
  c.size = 300;
  c.priceBase = watchlist_price::kBid;
  c.offset = -0.05;
  auto l = Launcher(c);
  l->AddSymbol("NQ", &a);
  l->AddSymbol("NY", &a);
  l->AddSymbol("!OPT", &a);
  l->AddSymbol(".IDX", &a);
  EXPECT_EQ(l->ready.size(), 2u);  // options and indexes are never added
  l->Send();
  ASSERT_EQ(confirmations.size(), 1u);
  ASSERT_EQ(confirmations[0].size(), 2u);
  EXPECT_EQ(confirmations[0][0].symbol, "NQ");
  EXPECT_EQ(confirmations[0][0].size, 300);
  EXPECT_NEAR(confirmations[0][0].price, 9.95, 1e-9);
  EXPECT_EQ(confirmations[0][1].side, 'S');
  EXPECT_GT(confirmations[0][0].requirement, 0);
  EXPECT_NEAR(totals[0], confirmations[0][0].requirement + confirmations[0][1].requirement, 1e-6);
  EXPECT_EQ(CountLines("ListCommandLauncher_Send|"), 0);  // nothing waited for
  ASSERT_TRUE(WaitForSimOrders(2));
  std::vector<SimOrder> orders = SimOrders();
  std::sort(orders.begin(), orders.end(), [](auto& x, auto& y) { return x.symbol < y.symbol; });
  EXPECT_EQ(orders[0].symbol, "NQ");
  EXPECT_EQ(orders[0].market, "SIZE");
  EXPECT_NEAR(orders[0].price, 9.95, 1e-9);
  EXPECT_EQ(orders[0].side, 'T');  // a sell without shares goes short
  EXPECT_EQ(orders[0].shares, 300);
  EXPECT_NE(orders[0].typeLetters.find('M'), std::string::npos);
  EXPECT_EQ(orders[1].symbol, "NY");
  EXPECT_EQ(orders[1].market, "NYSE");
  EXPECT_NEAR(orders[1].price, 19.95, 1e-9);
  EXPECT_EQ(CountLines("ListCommandLauncher|"), 1);
  EXPECT_NE(Lines().find("\tNQ, 9.95, 10.00 x 10.10, Sell 300, Limit On Close"), std::string::npos) << Lines();
  RunPosted(0);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_FALSE(ListCommandLauncher::IsRegistered(l.get()));
}

TEST_F(ListLauncherTest, ARefusedConfirmationSendsNothingAndLogsNothing) {
  Account& a = Ready();
  Known("NQ", 10.00, 10.10, "NSDQ");
  answer = IDCANCEL;
  auto l = Launcher(LOECommand{});
  l->AddSymbol("NQ", &a);
  l->Send();
  EXPECT_EQ(confirmations.size(), 1u);
  RunPosted(0);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_EQ(CountLines("ListCommandLauncher|"), 0);
  EXPECT_TRUE(SimOrders().empty());
}

// Data arriving later, a failing symbol, and the time-out: a batch missing data is dropped
// after 15 s; a time-out after the batch ended does nothing.
TEST_F(ListLauncherTest, MissingDataIsWaitedForUpToFifteenSeconds) {
  Account& a = Ready();
  config.Trading().LOEConfirm.Set(false, false);
  {
    auto l = Launcher(LOECommand{});
    l->AddSymbol("LATE", &a);
    l->AddSymbol("BAD", &a);
    l->Send();
    EXPECT_EQ(CountLines("ListCommandLauncher_Send|"), 1);
    RunPosted(ListCommandLauncher::kTimeoutTicks - 1);  // just short of the time-out: still waiting
    EXPECT_EQ(doneCalls, 0);
    EXPECT_EQ(l->pending.size(), 2u);
    Arrive(*l, "LATE", 5.00, 5.05, "NSDQ");
    EXPECT_TRUE(SimOrders().empty());
    Fail(*l, "BAD");  // the last missing symbol: the rest goes
    ASSERT_TRUE(WaitForSimOrders(1));
    EXPECT_EQ(SimOrders()[0].symbol, "LATE");
    EXPECT_NEAR(SimOrders()[0].price, 5.00, 1e-9);
    RunPosted(kForever);  // the late time-out finds the batch ended
    EXPECT_EQ(doneCalls, 1);
    for (auto& m : messageLog.Lines()) EXPECT_EQ(m.find("Timeout"), std::string::npos);
  }
  auto l = Launcher(LOECommand{});
  l->AddSymbol("NEVER", &a);
  l->Send();
  RunPosted(ListCommandLauncher::kTimeoutTicks - 1);
  EXPECT_EQ(doneCalls, 1);
  RunPosted(kForever);
  EXPECT_EQ(doneCalls, 2);
  EXPECT_EQ(messageLog.Lines().back(), "LOE:Timeout, Some Orders Not Sent");
  EXPECT_TRUE(l->pending.empty());
  EXPECT_EQ(SimOrders().size(), 1u);
}

// A refused batch is ended (its registry entry and data let go, its done callback run); a link
// lost while a batch waits ends it with its message.
TEST_F(ListLauncherTest, AnExecutorLinkDownOrLostEndsTheBatch) {
  Account& a = Ready();
  auto down = Launcher(LOECommand{});
  Account& offline = Make();
  down->AddSymbol("WAIT", &offline);
  down->Send();
  EXPECT_EQ(messageLog.Lines(), std::vector<std::string>{"LOE:Executor Not Connected"});
  EXPECT_TRUE(down->pending.empty());
  RunPosted(0);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_FALSE(ListCommandLauncher::IsRegistered(down.get()));

  auto lost = Launcher(LOECommand{});
  lost->AddSymbol("WAIT", &a);
  lost->Send();
  ASSERT_TRUE(lost->sending);
  services_.back()->Stop();
  ASSERT_TRUE(nbtest::PumpUntil([&] { return !lost->sending; }));
  EXPECT_EQ(messageLog.Lines().back(), "LOE:Executor Disconnected, Some Orders Not Sent");
  RunPosted(0);
  EXPECT_EQ(doneCalls, 2);
  EXPECT_FALSE(ListCommandLauncher::IsRegistered(lost.get()));
}

// Beyond "ListOrderLimit" nothing is placed; the log lists up to the last one handed over and
// the trader is told how many were left.
TEST_F(ListLauncherTest, OrdersBeyondTheListOrderLimitAreToldAndNotSent) {
  Account& a = Ready();
  config.Trading().LOEConfirm.Set(false, false);
  auto l = Launcher(LOECommand{});
  for (int i = 0; i < 60; ++i) {
    const std::string symbol = "S" + std::to_string(100 + i);
    Known(symbol, 1 + i, 1.01 + i, "NSDQ");
    l->AddSymbol(symbol, &a);
  }
  l->Send();
  ASSERT_TRUE(WaitForSimOrders(50));
  EXPECT_EQ(SimOrders().size(), 50u);
  EXPECT_EQ(messageLog.Lines(), std::vector<std::string>{"LOE:List Order Limit 50 Reached, 10 Orders Not Sent"});
  const std::string log = Lines();
  EXPECT_NE(log.find("\tS149, "), std::string::npos);
  EXPECT_EQ(log.find("\tS150, "), std::string::npos);
}

// AddSymbol skips a symbol already there for the account; another account gets its own order.
// A close command without a position makes a size-0 order: listed, never placed.
TEST_F(ListLauncherTest, DuplicatesAndCloseCommandsWithoutAPosition) {
  Account& a = Ready();
  Account& b = Ready("ACCT2");
  config.Trading().LOEConfirm.Set(false, false);
  Known("NQ", 10.00, 10.10, "NSDQ");
  auto l = Launcher(LOECommand{});
  l->AddSymbol("NQ", &a);
  l->AddSymbol("NQ", &a);
  EXPECT_EQ(l->ready.size(), 1u);
  l->AddSymbol("NQ", &b);
  EXPECT_EQ(l->ready.size(), 2u);
  l->AddSymbol("LATE", &a);
  l->AddSymbol("LATE", &a);
  EXPECT_EQ(l->pending["LATE"].size(), 1u);
  l->Finalize();

  LOECommand close;
  close.close = true;
  auto c = Launcher(close);
  c->AddSymbol("NQ", &a);
  ASSERT_EQ(c->ready.size(), 1u);
  EXPECT_EQ(c->ready[0]->size, 0);
  c->Send();
  EXPECT_NE(Lines().find("\tNQ, 0.00, 10.00 x 10.10, Buy 0"), std::string::npos);
  EXPECT_EQ(Lines().find("(notvalid)"), std::string::npos);
  EXPECT_TRUE(SimOrders().empty());
}

// Lines of the list order entry window keep their own price rule, size and side.
TEST_F(ListLauncherTest, ListLinesKeepTheirOwnPriceSizeAndSide) {
  Account& a = Ready();
  config.Trading().LOEConfirm.Set(false, false);
  Known("NQ", 10.00, 10.10, "NSDQ");
  auto l = Launcher(LOECommand{});
  WatchlistItem line("NQ", 1);
  line.priceBase = watchlist_price::kRAsk;
  line.offset = 0.10;
  line.size = 700;
  line.side = 1;
  l->AddLine("NQ", nullptr, &a, line);
  l->AddLine("NODATA", nullptr, &a, WatchlistItem("NODATA", 1));  // no data, no quote: nothing
  EXPECT_TRUE(l->pending.empty());
  l->Send();
  ASSERT_TRUE(WaitForSimOrders(1));
  EXPECT_NEAR(SimOrders()[0].price, 11.11, 1e-9);
  EXPECT_EQ(SimOrders()[0].shares, 700);
  EXPECT_EQ(SimOrders()[0].side, 'T');  // a sell without shares goes short
  EXPECT_NE(Lines().find(", rask 0.10"), std::string::npos);
}

// A list line without a size or a price never reaches the confirmation: the trader is told
// what it lacks, it is listed as not valid, and only complete lines are asked about and sent.
TEST_F(ListLauncherTest, LinesWithoutSizeOrPriceAreRefusedBeforeTheConfirmation) {
  Account& a = Ready();
  Known("NQ", 10.00, 10.10, "NSDQ");
  Known("AAPL", 22.20, 22.30, "NSDQ");
  Known("MSFT", 30.00, 30.10, "NSDQ");
  Known("IBM", 40.00, 40.10, "NYSE");
  const auto line = [](const std::string& symbol, int32_t size, double price) {
    WatchlistItem item(symbol, 1);
    item.priceBase = watchlist_price::kAbs;
    item.price = price;
    item.size = size;
    return item;
  };
  auto l = Launcher(LOECommand{});
  l->AddLine("AAPL", nullptr, &a, line("AAPL", 0, 0));
  l->AddLine("MSFT", nullptr, &a, line("MSFT", 0, 30.05));
  l->AddLine("IBM", nullptr, &a, line("IBM", 200, 0));
  l->AddLine("NQ", nullptr, &a, line("NQ", 300, 10.05));
  l->Send();
  EXPECT_EQ(messageLog.Lines(), (std::vector<std::string>{"LOE:No Size for List Order: AAPL",
                                                "LOE:Invalid Price for Limit Order: AAPL 0.00",
                                                "LOE:No Size for List Order: MSFT",
                                                "LOE:Invalid Price for Limit Order: IBM 0.00"}));
  ASSERT_EQ(confirmations.size(), 1u);
  ASSERT_EQ(confirmations[0].size(), 1u);
  EXPECT_EQ(confirmations[0][0].symbol, "NQ");
  ASSERT_TRUE(WaitForSimOrders(1));
  EXPECT_EQ(SimOrders().size(), 1u);
  EXPECT_EQ(SimOrders()[0].symbol, "NQ");
  EXPECT_NE(Lines().find("\tAAPL, 0.00, 22.20 x 22.30, Buy 0, Limit, 100.00, 100.00, ACCT1, abs 0.00(notvalid)"),
            std::string::npos)
      << Lines();

  // Nothing complete: no confirmation at all.
  messageLog.Clear();
  auto none = Launcher(LOECommand{});
  none->AddLine("AAPL", nullptr, &a, line("AAPL", 0, 0));
  none->Send();
  EXPECT_EQ(confirmations.size(), 1u);
  EXPECT_EQ(messageLog.Lines().size(), 2u);
}

}  // namespace
