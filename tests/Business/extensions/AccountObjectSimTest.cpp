// The account object against the simulated executor over loopback: the trader sample, loaded
// through the real loader with a logged-on account, sends a basic buy for the linked symbol;
// the simulator fills it; the extension sees the order executed and its position through its
// account object's mirror and observer. Short-locate limits reach the mirror, changes reach
// the extension's observer.
#include "tests/Business/accounts/OrderRoadSupport.h"

#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/extensions/ApiAccount.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/Summary.h"
#include "tests/Business/extensions/ExtensionTestSupport.h"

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
  // A symbol the account can price: its position holds an inside market.
  void Priced(Account& a, const std::string& symbol) {
    if (!SymbolDataTable::Find(symbol)) SymData::Make(symbol, {}, nullptr, {}, 10, 10, 100, {});
    auto position = a.GetOrCreatePosition(SymbolDataTable::Find(symbol));
    position->quote = std::make_shared<Quote>(symbol);
    position->bid = 9.99;
    position->ask = 10.01;
  }
  std::unique_ptr<exttest::Runner> Load(Account& a) {
    ExtensionSettings settings;
    settings.account = &a;
    auto runner = std::make_unique<exttest::Runner>(exttest::SamplePath("sample_trader"), settings);
    runner->Start();
    EXPECT_TRUE(runner->WaitForLoad());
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
  ApiAccount* mirror = runner->extension->Application()->AccountObject();
  ASSERT_NE(mirror, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return mirror->N_GetLongPositionCount() == 1; }));
  EXPECT_EQ(mirror->N_GetOpenPositionCount(), 1);
  EXPECT_EQ(mirror->N_GetActiveOrderCount(), 0);
  const NimbrelTrader::N_Order* order = mirror->N_FindOrder(c->sentReferenceId);
  ASSERT_NE(order, nullptr);
  EXPECT_STREQ(order->N_GetSymbol(), "XBX");
  EXPECT_EQ(order->N_GetOrderShares(), 100);
  EXPECT_EQ(mirror->N_GetSharesTraded(), 100);
  // A begin object given back by mistake stays usable.
  mirror->N_OrdersBegin()->N_Release();
  EXPECT_FALSE(mirror->N_OrdersBegin()->N_Equals(mirror->N_OrdersEnd()));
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
      EXPECT_EQ(c->lastLocate, k.seen);
    }
  }
  ApiAccount* mirror = runner->extension->Application()->AccountObject();
  ASSERT_TRUE(PumpUntil([&] { return mirror->N_GetLocateShares("XSL") == -1; }));
  EXPECT_EQ(mirror->N_GetLocateShares("MARK"), told - 1);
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
  link("-");
  ASSERT_TRUE(PumpUntil([&] { return c->cancelQueued.load(); }));
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return c->activeOrders == 0; }));
  EXPECT_EQ(c->orderExecutedShares, 0);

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
  EXPECT_TRUE(runner->Stop());
}

}  // namespace
