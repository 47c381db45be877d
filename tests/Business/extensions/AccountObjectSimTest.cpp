// The account object against the simulated executor over loopback: the trader sample, loaded
// through the real loader with a logged-on account, sends a basic buy for the linked symbol;
// the simulator fills it; the extension sees the order executed and its position through its
// account object's mirror and observer. Short-locate limits reach the mirror, changes reach
// the extension's observer.
#include "tests/Business/accounts/OrderRoadSupport.h"

#include "Business/accounts/AccountFills.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/extensions/ApiAccount.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/Summary.h"
#include "tests/Business/extensions/ExtensionTestSupport.h"

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <optional>

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Observer;
using nbrt::attachment;

using nbaccounts::Account;
using nbaccounts::Position;
using nbaccounts::SymDataQuotes;
using nborders::SymData;
using nborders::SymbolDataTable;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbmarketdata::Quote;

using nbsecmaster::Summary;

using nbextensions::ApiAccount;
namespace ExtensionMessages = nbextensions::ExtensionMessages;
using nbextensions::ExtensionSettings;

namespace {

using namespace accttest;
using namespace ExtensionMessages;

// The symbols' data is in the table already: nothing is looked up.
class TableQuotes : public SymDataQuotes {
 public:
  attachment Level1StaticSubscription(const std::string&, const Observer*) override { return {}; }
  attachment IndexStaticSubscription(const std::string&, const Observer*) override { return {}; }
  attachment OptionInfoSubscription(const std::string&, const Observer*) override { return {}; }
};

class AccountObjectSimTest : public OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    SymDataQuotes::Set(std::make_shared<TableQuotes>());
  }
  void TearDown() override {
    OrderRoadFixture::TearDown();
    SymDataQuotes::Set(nullptr);
  }
  // A symbol the account can price: its position holds an inside market from a valid quote
  // with a valid book.
  void Priced(Account& a, const std::string& symbol) {
    if (!SymbolDataTable::Find(symbol)) SymData::Make(symbol, {}, nullptr, {}, 10, 10, 100, {});
    auto position = a.GetOrCreatePosition(SymbolDataTable::Find(symbol));
    position->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), symbol);
    position->quote->symData = SymbolDataTable::Find(symbol);
    position->quote->l1Valid = position->quote->bookValid = true;
    position->quote->bids.emplace_back();
    position->bid = 9.99;
    position->ask = 10.01;
  }
  // f's answer as the extension's own thread gives it (the mirror is that thread's).
  template <class F>
  auto OnExtension(exttest::Runner& runner, F f) -> decltype(f()) {
    using R = decltype(f());
    std::optional<R> out;
    std::atomic<bool> done{false};
    runner.extension->GetStrand()->Post([&] {
      out.emplace(f());
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    return out ? *out : R{};
  }
  std::unique_ptr<exttest::Runner> Load(Account& a) {
    ExtensionSettings settings;
    settings.account = &a;
    auto runner = std::make_unique<exttest::Runner>(exttest::SamplePath("sample_trader"), settings);
    runner->Start();
    EXPECT_TRUE(runner->WaitForLoad());
    EXPECT_EQ(runner->Refusal(), "");
    return runner;
  }
};

TEST_F(AccountObjectSimTest, AnExtensionsBasicBuyIsFilledAndItsOrderAndPositionAreSeen) {
  Account& a = Ready();
  Priced(a, "XBX");
  sim_.AddLiquidity("XBX", 'S', 10.00, 100);
  auto runner = Load(a);
  const SampleCounters* c = runner->Counters();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->accountSeen);
  EXPECT_EQ(c->activeOrders, -1);  // nothing heard yet

  runner->extension->PostToApplication(ExtensionMessages::Make<MsgSymbolChanged>("XBX"));
  ASSERT_TRUE(PumpUntil([&] { return c->sendQueued.load(); }));
  EXPECT_GT(c->sentReferenceId, 0);
  // Filled at the simulator: the extension reads the order executed and its position long,
  // and its walk of the active orders finds none.
  ASSERT_TRUE(PumpUntil([&] { return c->orderExecutedShares == 100 && c->positionShares == 100; }));
  EXPECT_EQ(c->lastRequestCode, 0);
  EXPECT_DOUBLE_EQ(c->orderAveragePrice, 10.00);
  ASSERT_TRUE(PumpUntil([&] { return c->activeOrders == 0; }));
  // The simulator received the order the extension asked for.
  ASSERT_TRUE(WaitForSimOrders(1));
  const std::vector<SimOrder> orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].symbol, "XBX");
  EXPECT_EQ(orders[0].side, 'B');
  EXPECT_EQ(orders[0].shares, 100);
  EXPECT_DOUBLE_EQ(orders[0].price, 10.00);

  // The mirror as the extension's thread keeps it.
  ASSERT_NE(runner->extension->Application(), nullptr) << "not loaded";
  ApiAccount* mirror = runner->extension->Application()->AccountObject();
  ASSERT_NE(mirror, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return OnExtension(*runner, [&] { return mirror->N_GetLongPositionCount(); }) == 1; }));
  struct Seen {
    int32_t open = 0, active = -1, traded = 0, shares = 0;
    std::string symbol;
    bool found = false, usable = false;
  };
  const Seen seen = OnExtension(*runner, [&] {
    Seen out;
    out.open = mirror->N_GetOpenPositionCount();
    out.active = mirror->N_GetActiveOrderCount();
    out.traded = mirror->N_GetSharesTraded();
    if (const NimbrelTrader::N_Order* order = mirror->N_FindOrder(c->sentReferenceId)) {
      out.found = true;
      out.symbol = order->N_GetSymbol();
      out.shares = order->N_GetOrderShares();
    }
    // A begin object given back by mistake stays usable.
    mirror->N_OrdersBegin()->N_Release();
    out.usable = !mirror->N_OrdersBegin()->N_Equals(mirror->N_OrdersEnd());
    return out;
  });
  EXPECT_EQ(seen.open, 1);
  EXPECT_EQ(seen.active, 0);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.symbol, "XBX");
  EXPECT_EQ(seen.shares, 100);
  EXPECT_EQ(seen.traded, 100);
  EXPECT_TRUE(seen.usable);
  EXPECT_TRUE(runner->Stop());
}

TEST_F(AccountObjectSimTest, ShortLimitsReachTheMirrorAndOnlyChangesReachTheExtension) {
  Account& a = Ready();
  auto runner = Load(a);
  const SampleCounters* c = runner->Counters();
  ASSERT_NE(c, nullptr);
  const struct {
    int32_t limit, initial;
    int32_t seen;  // the locate limit the extension read, -2: not told
  } cases[] = {{300, 1, -2}, {500, 0, 500}, {0, 0, 0}, {-1, 0, -1}};
  int32_t told = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.limit);
    runner->extension->PostToMainAccount(ExtensionMessages::Make<MsgShortLimitChange>("XSL", k.limit, k.initial));
    // A marker the extension always hears, after the change.
    runner->extension->PostToMainAccount(ExtensionMessages::Make<MsgShortLimitChange>("MARK", told, 0));
    ASSERT_TRUE(PumpUntil([&] { return c->lastLocate == told; }));
    const int32_t heard = c->locateChanges;
    ++told;
    if (k.seen != -2) {
      runner->extension->PostToMainAccount(ExtensionMessages::Make<MsgShortLimitChange>("XSL", k.limit, 0));
      ASSERT_TRUE(PumpUntil([&] { return c->locateChanges == heard + 1; }));
      // The extension counts the change before it stores what it read: wait for the value too.
      EXPECT_TRUE(PumpUntil([&] { return c->lastLocate == k.seen; })) << c->lastLocate;
    }
  }
  ASSERT_NE(runner->extension->Application(), nullptr) << "not loaded";
  ApiAccount* mirror = runner->extension->Application()->AccountObject();
  const auto locate = [&](const char* symbol) {
    return OnExtension(*runner, [&] { return mirror->N_GetLocateShares(symbol); });
  };
  ASSERT_TRUE(PumpUntil([&] { return locate("XSL") == -1; }));
  EXPECT_EQ(locate("MARK"), told - 1);
  EXPECT_TRUE(runner->Stop());
}

// The extension cancels its resting buy, and later closes its filled position out: the
// cancel and the closing sell reach the simulator, and the extension sees the order end and
// the position go flat.
TEST_F(AccountObjectSimTest, AnExtensionsCancelAndCloseOutReachTheSimulator) {
  Account& a = Ready();
  Priced(a, "XCX");
  auto runner = Load(a);
  const SampleCounters* c = runner->Counters();
  ASSERT_NE(c, nullptr);
  const auto link = [&](const char* symbol) {
    runner->extension->PostToApplication(ExtensionMessages::Make<MsgSymbolChanged>(symbol));
  };
  link("XCX");  // nothing offered: it rests
  ASSERT_TRUE(PumpUntil([&] { return c->activeOrders == 1; }));
  // A cancel goes out once the executor has acknowledged the order.
  ASSERT_TRUE(PumpUntil([&] { return !a.ordersByKey.empty() && a.ordersByKey.begin()->second->isAcknowledged; }));
  // The resting buy holds buying power, as the account's order notices tell the mirror.
  ASSERT_TRUE(PumpUntil([&] { return c->bpInUse > 0; }));
  EXPECT_DOUBLE_EQ(c->bpInUse, a.GetBPInUse()[0]);
  link("-");
  ASSERT_TRUE(PumpUntil([&] { return c->cancelQueued.load(); }));
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return c->activeOrders == 0; }));
  EXPECT_EQ(c->orderExecutedShares, 0);
  // Canceled: the power is free again and the canceled time follows the cancel request.
  ASSERT_TRUE(PumpUntil([&] { return c->bpInUse == 0; }));
  EXPECT_GE(c->orderTime3Millis, c->orderCancelMillis);

  sim_.AddLiquidity("XCX", 'S', 10.00, 100);
  sim_.AddLiquidity("XCX", 'B', 10.00, 100);
  Priced(a, "XCX");  // the flat position went with its last order, and its quote with it
  link("XCX");
  ASSERT_TRUE(PumpUntil([&] { return c->positionShares == 100; }));
  link("*");
  ASSERT_TRUE(PumpUntil([&] { return c->closeQueued.load(); }));
  ASSERT_TRUE(WaitForSimOrders(3));
  const SimOrder close = SimOrders()[2];
  EXPECT_EQ(close.symbol, "XCX");
  EXPECT_EQ(close.side, 'S');
  EXPECT_EQ(close.shares, 100);
  ASSERT_TRUE(PumpUntil([&] { return c->positionShares == 0; }));
  EXPECT_TRUE(runner->Stop());
}

// The full order request from a summary: buy to cover ("C") and "F" go out as buys, as "B"
// does, each with the next reference id; a summary the quote service has not answered, or
// answered as no symbol, sends nothing.
TEST_F(AccountObjectSimTest, SendOrderCountsBuyToCoverAndFAsBuys) {
  Account& a = Ready();
  Priced(a, "XSD");
  auto runner = Load(a);
  ASSERT_NE(runner->extension->Application(), nullptr) << "not loaded";
  ApiAccount* mirror = runner->extension->Application()->AccountObject();
  ASSERT_NE(mirror, nullptr);
  Summary summary("XSD");  // bound to this thread, the caller's
  summary.symData = SymbolDataTable::Find("XSD");
  summary.primaryMarket = "NSDQ";
  summary.bid = 9.99;
  summary.ask = 10.01;
  const auto send = [&] {
    int32_t id = 0;
    mirror->N_SendOrder(&summary, 1, 'B', 100, 10.00, "ARCA", 0, 0, 0, 0, "ARCA", &id, "");
    return id;
  };
  for (const auto& [answered, valid] : {std::pair{false, true}, std::pair{true, false}}) {
    summary.answered = answered;
    summary.valid = valid;
    EXPECT_EQ(send(), 0);
  }
  summary.answered = summary.valid = true;
  int32_t last = 0;
  for (const char side : {'B', 'C', 'F'}) {
    int32_t id = 0;
    mirror->N_SendOrder(&summary, 1, side, 100, 10.00, "ARCA", 0, 0, 0, 0, "ARCA", &id, "");
    EXPECT_GT(id, last);
    last = id;
  }
  ASSERT_TRUE(WaitForSimOrders(3));
  for (const SimOrder& o : SimOrders()) {
    EXPECT_EQ(o.symbol, "XSD");
    EXPECT_EQ(o.side, 'B');
    EXPECT_EQ(o.typeLetters, "API");
  }
  EXPECT_EQ(SimOrders().size(), 3u);
  // Each request is logged as it goes: side, shares, symbol, price, route and the time.
  const std::string line = "APIOrder_Send ACCT1|buy 100 XSD 10.00 ARCA#ARCA ";
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }), 3);
  EXPECT_TRUE(runner->Stop());
}


// A buy of 100 at 10.00 and a sell of 40 at 10.50, filled at the simulator: the mirror's
// position and account figures equal the account's own, the fill lists hold the two fills by
// side and the open lot of 60, and the fee rates take their share of the net marked profit.
TEST_F(AccountObjectSimTest, FiguresAndFillListsFollowTheAccountsOwn) {
  Account& a = Ready();
  Priced(a, "XFG");
  sim_.AddLiquidity("XFG", 'S', 10.00, 100);
  sim_.AddLiquidity("XFG", 'B', 10.50, 40);
  auto runner = Load(a);
  ASSERT_NE(runner->extension->Application(), nullptr) << "not loaded";
  ApiAccount* mirror = runner->extension->Application()->AccountObject();
  ASSERT_NE(mirror, nullptr);
  Summary summary("XFG");
  summary.symData = SymbolDataTable::Find("XFG");
  summary.primaryMarket = "NSDQ";
  summary.bid = 9.99;
  summary.ask = 10.01;
  summary.answered = summary.valid = true;
  int32_t buyId = 0, sellId = 0;
  // Sent from this thread, the summary's own.
  const auto send = [&](char side, int32_t shares, double price, int32_t* id) {
    mirror->N_SendOrder(&summary, 1, side, shares, price, "ARCA", 0, 0, 0, 0, "", id, "");
  };
  send('B', 100, 10.00, &buyId);
  const auto position = [&] { return a.FindPosition("XFG"); };
  ASSERT_TRUE(PumpUntil([&] { return position() && position()->shares == 100; }));
  send('S', 40, 10.50, &sellId);
  ASSERT_TRUE(PumpUntil([&] { return position()->shares == 60 && a.activeOrders.empty(); }));
  const Position& p = *position();

  const NimbrelTrader::N_Position* mp = nullptr;
  struct Row {
    const char* name;
    std::function<double()> mirror, account;
  };
  const std::vector<Row> rows = {
      {"shares", [&] { return mp->N_GetShares(); }, [&] { return p.shares; }},
      {"cost", [&] { return mp->N_GetCost(); }, [&] { return p.lotAmount[0]; }},
      {"average cost", [&] { return mp->N_GetAverageCost(); }, [&] { return p.GetAverageCost(); }},
      {"closed P&L", [&] { return mp->N_GetClosedPL(); }, [&] { return p.GetLotRealizedPL()[0]; }},
      {"average closed P&L", [&] { return mp->N_GetCBClosedPL(); }, [&] { return p.closedPL[0] * p.GetMultiplier(); }},
      {"marked P&L", [&] { return mp->N_GetMarkedPL(); }, [&] { return p.GetMarkedPL()[0]; }},
      {"open P&L", [&] { return mp->N_GetOpenPL(); }, [&] { return p.GetOpenPL()[0]; }},
      {"cost basis", [&] { return mp->N_GetCostBasis(); }, [&] { return p.GetCostBasis(); }},
      {"value", [&] { return mp->N_GetValue(); }, [&] { return p.positionValue[0]; }},
      {"long value", [&] { return mp->N_GetLongValue(); }, [&] { return p.positionValue[0]; }},
      {"short value", [&] { return mp->N_GetShortValue(); }, [] { return 0.0; }},
      {"dollar value", [&] { return mp->N_GetDollarValue(); }, [&] { return p.dollarValue[0]; }},
      {"margin requirement", [&] { return mp->N_GetMarginRequirement(); }, [&] { return p.marginRate; }},
      {"shares traded", [&] { return mp->N_GetSharesTraded(); }, [&] { return p.tradedShares; }},
      {"trades", [&] { return mp->N_GetTradeCount(); }, [&] { return p.filledOrders; }},
      {"executions", [&] { return mp->N_GetExecutionCount(); }, [&] { return p.executionCount; }},
      {"added", [&] { return mp->N_GetAddedLiquidity(); }, [&] { return p.addedLiquidityShares; }},
      {"removed", [&] { return mp->N_GetRemovedLiquidity(); }, [&] { return p.removedLiquidityShares; }},
      {"account closed P&L", [&] { return mirror->N_GetClosedPL(); }, [&] { return a.GetClosedPL()[0]; }},
      {"account open P&L", [&] { return mirror->N_GetOpenPL(); }, [&] { return a.GetOpenPL()[0]; }},
      {"account long value", [&] { return mirror->N_GetLongValue(); }, [&] { return a.GetLongValue()[0]; }},
      {"account short value", [&] { return mirror->N_GetShortValue(); }, [&] { return a.GetShortValue()[0]; }},
      {"account net dollar value", [&] { return mirror->N_GetNetDollarValue(); },
       [&] { return a.GetNetDollarValue()[0]; }},
      {"account shares traded", [&] { return mirror->N_GetSharesTraded(); },
       [&] { return a.Fills().Fees()[0][0] + a.Fills().Fees()[1][0]; }},
      {"account trades", [&] { return mirror->N_GetTradeCount(); },
       [&] { return a.Fills().Fees()[0][3] + a.Fills().Fees()[1][3]; }},
      {"account executions", [&] { return mirror->N_GetExecutionCount(); },
       [&] { return a.Fills().Fees()[0][4] + a.Fills().Fees()[1][4]; }},
      {"account added", [&] { return mirror->N_GetAddedLiquidity(); },
       [&] { return a.Fills().Fees()[0][1] + a.Fills().Fees()[1][1]; }},
      {"account removed", [&] { return mirror->N_GetRemovedLiquidity(); },
       [&] { return a.Fills().Fees()[0][2] + a.Fills().Fees()[1][2]; }},
  };
  // The mirror's side of every row, read on its own thread (empty without the position).
  const auto mirrored = [&] {
    return OnExtension(*runner, [&] {
      std::vector<double> v;
      mp = mirror->N_FindPosition("XFG");
      if (mp)
        for (const Row& r : rows) v.push_back(r.mirror());
      return v;
    });
  };
  const auto near = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
  std::vector<double> seen;
  const auto agree = [&] {
    seen = mirrored();
    if (seen.size() != rows.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i)
      if (!near(seen[i], rows[i].account())) return false;
    return true;
  };
  // The extension's thread catches up with the last notices.
  PumpUntil(agree);
  ASSERT_EQ(seen.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(seen[i], rows[i].account(), 1e-9) << rows[i].name;

  // The fill lists: both fills, one a side, and the open lot of 60.
  const auto walk = [](const NimbrelTrader::N_ExecutionListIterator* begin,
                       const NimbrelTrader::N_ExecutionListIterator* end) {
    std::vector<int32_t> shares;
    std::unique_ptr<NimbrelTrader::N_ExecutionListIterator> it(begin->Clone());
    for (; !it->Equals(*end); it->Next()) shares.push_back(it->Get()->GetShares());
    return shares;
  };
  struct Lists {
    double closed = 0, averageCost = 0, value = 0, valueHigh = 0;
    std::vector<int32_t> all, buys, sells, lots, orderFills;
    int32_t firstOrderFill = 0;
    bool orderFound = false;
  };
  const Lists l = OnExtension(*runner, [&] {
    Lists out;
    out.closed = mp->N_GetClosedPL();
    out.averageCost = mp->N_GetAverageCost();
    out.value = mirror->N_GetValue();
    out.valueHigh = mirror->N_GetValueHigh();
    out.all = walk(mp->N_ExecutionsBegin(), mp->N_ExecutionsEnd());
    out.buys = walk(mp->N_BuyExecutionsBegin(), mp->N_BuyExecutionsEnd());
    out.sells = walk(mp->N_SellExecutionsBegin(), mp->N_SellExecutionsEnd());
    out.lots = walk(mp->N_OpenLotsBegin(), mp->N_OpenLotsEnd());
    if (const NimbrelTrader::N_Order* buy = mirror->N_FindOrder(buyId)) {
      out.orderFound = true;
      out.orderFills = walk(buy->N_ExecutionsBegin(), buy->N_ExecutionsEnd());
      out.firstOrderFill = buy->N_ExecutionsBegin()->Get()->GetShares();
    }
    return out;
  });
  EXPECT_NEAR(l.closed, 20.0, 1e-9);  // 40 x 0.50
  EXPECT_NEAR(l.averageCost, 10.00, 1e-9);
  EXPECT_GE(l.valueHigh, l.value);
  EXPECT_EQ(l.all.size(), 2u);
  EXPECT_EQ(l.buys, std::vector<int32_t>{100});
  EXPECT_EQ(l.sells.size(), 1u);
  EXPECT_EQ(l.lots, std::vector<int32_t>{60});
  ASSERT_TRUE(l.orderFound);
  EXPECT_EQ(l.orderFills, std::vector<int32_t>{100});
  EXPECT_EQ(l.firstOrderFill, 100);

  // Fee rates: 5.00 a thousand equity shares of the 140 traded come off the net marked P&L.
  const double rates[6] = {5.0, 0, 0, 0, 0, 0};
  runner->extension->PostToMainAccount(AccountMessages::MsgAccountPLRates::Make(rates, false));
  const auto marked = [&] {
    return OnExtension(*runner, [&] {
      return std::array<double, 4>{mirror->N_GetMarkedPL(), mirror->N_GetNetMarkedPL(), mirror->N_GetClosedPL(),
                                   mirror->N_GetOpenPL()};
    });
  };
  std::array<double, 4> m{};
  ASSERT_TRUE(PumpUntil([&] {
    m = marked();
    return near(m[0] - m[1], 0.7);
  }));
  EXPECT_NEAR(m[0], m[2] + m[3], 1e-9);
  EXPECT_TRUE(runner->Stop());
}

}  // namespace
