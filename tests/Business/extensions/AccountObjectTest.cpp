// The account object's mirror fed by hand through the loader: a fresh object's answers, the
// position changes it passes on and the ones it drops, and the begin and end objects.
#include <gtest/gtest.h>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/extensions/ApiAccount.h"
#include "Business/extensions/ApiApplication.h"
#include "ExtensionTestSupport.h"
#include "runtime/PooledMessage.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::BuildMessage;

using nbaccounts::Account;
using nbaccounts::ChangingPositionData;
using nborders::Order;
using nborders::OrderArgs;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbrt::CurrentUtcDay;

using nbextensions::ApiAccount;
using nbextensions::ApiOrder;
using nbextensions::ApiOrderRouting;
using nbextensions::ApiPosition;
namespace ExtensionMessages = nbextensions::ExtensionMessages;
using nbextensions::ExtensionSettings;
using nbextensions::RouteApiOrder;

namespace {

using namespace exttest;

struct AccountObjectTest : ExtensionFixture {
  Account account{nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0};
  std::unique_ptr<Runner> runner;
  const SampleCounters* c = nullptr;
  ApiAccount* mirror = nullptr;

  void SetUp() override {
    ExtensionFixture::SetUp();
    ExtensionSettings settings;
    settings.account = &account;
    runner = std::make_unique<Runner>(SamplePath("sample"), settings);
    runner->Start();
    ASSERT_TRUE(runner->WaitForLoad());
    c = runner->Counters();
    ASSERT_NE(c, nullptr);
    mirror = runner->extension->Application()->AccountObject();
    ASSERT_NE(mirror, nullptr);
  }
  void TearDown() override {
    if (runner) EXPECT_TRUE(runner->Stop());
  }
  // A position notice as a position sends it (figures when shares are given).
  void PositionChange(const std::string& symbol, double mark, std::optional<int32_t> shares) {
    NBPtr::buffer_ptr p = AccountMessages::MsgPositionChange::Make(nullptr);
    auto* m = const_cast<AccountMessages::MsgPositionChange*>(MessageIn<AccountMessages::MsgPositionChange>(p));
    m->text = symbol;
    m->markPrice = mark;
    if (shares) m->SetFigures(*shares, 0, 0, "", -1);
    runner->extension->PostToMainAccount(std::move(p));
  }
  // Waits until the extension has heard every message posted so far, with a marker it hears.
  void Settle() {
    static int32_t marker = 0;
    runner->extension->PostToMainAccount(
        ExtensionMessages::Make<ExtensionMessages::MsgShortLimitChange>("MARK", ++marker, 0));
    ASSERT_TRUE(rt_test::PumpUntil([&] { return c->lastLocate == marker; }));
  }
};

TEST_F(AccountObjectTest, AFreshObjectAnswersNothingItDoesNotHold) {
  EXPECT_EQ(mirror->N_GetOpenPositionCount(), 0);
  EXPECT_EQ(mirror->N_GetActiveOrderCount(), 0);
  EXPECT_EQ(mirror->N_GetSharesTraded(), 0);
  EXPECT_EQ(mirror->N_GetClosedPL(), 0);
  for (double figure : {mirror->N_GetOpenPL(), mirror->N_GetMarkedPL(), mirror->N_GetNetMarkedPL(),
                        mirror->N_GetValueHigh(), mirror->N_GetDollarValueHigh(), mirror->N_GetValue(),
                        mirror->N_GetLongValue(), mirror->N_GetNetDollarValue()})
    EXPECT_EQ(figure, 0);
  for (int32_t count : {mirror->N_GetTradeCount(), mirror->N_GetExecutionCount(), mirror->N_GetAddedLiquidity(),
                        mirror->N_GetRemovedLiquidityExecutions()})
    EXPECT_EQ(count, 0);
  EXPECT_EQ(mirror->N_GetLocateShares("ANY"), -1);
  EXPECT_EQ(mirror->N_FindPosition("ANY"), nullptr);
  EXPECT_EQ(mirror->N_FindOrder(1), nullptr);
  EXPECT_STREQ(mirror->N_GetMarginGroup(), "XQJT");
  EXPECT_EQ(mirror->N_GetLeverage(), 4.0);
  EXPECT_TRUE(mirror->N_OrdersBegin()->N_Equals(mirror->N_OrdersEnd()));
  EXPECT_TRUE(mirror->N_PositionsBegin()->N_Equals(mirror->N_PositionsEnd()));
  EXPECT_TRUE(mirror->N_LocateSymbolsBegin()->N_Equals(mirror->N_LocateSymbolsEnd()));
  EXPECT_EQ(mirror->N_OrdersBegin()->N_Get(), nullptr);
}

// A position change of an option or index symbol, or with price 0, changes nothing and is
// not passed on; another takes the mark price and, with figures, the shares.
// The load copies floating buying power and every order of a position, keyed or not; a buying
// power change keeps buying power a figure of its own, not the base.
TEST_F(AccountObjectTest, TheLoadCopiesFloatingBPAndEveryOrderAndABPChangeKeepsBuyingPowerApart) {
  ASSERT_TRUE(runner->Stop());
  runner.reset();
  nbtest::FakeAccountServices services;
  services.nightTradingAllowed = [] { return true; };
  Account night{services, nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0};
  night.baseBP.Set(1, 1000);
  night.impl->executorBP.Set(1, 250);
  night.figures.nightAdjustment = 100;  // night buying power 100 × leverage 4
  ASSERT_EQ(night.GetBuyingPower()[0], 1400);
  auto data = std::make_shared<nborders::SymData>();
  data->symbol = "XYZ";
  data->valid = true;
  night.GetOrCreatePosition(data);
  const auto order = [&](int32_t key, int32_t id) {
    OrderArgs args;
    args.account = &night;
    args.key = key;
    args.orderId = id;
    args.symData = data;
    args.symbol = "XYZ";
    args.shares = 100;
    args.price = 10;
    auto o = std::make_shared<Order>(args);
    if (key) night.ordersByKey[key] = o;
    night.ordersById[id] = o;
    return o;
  };
  order(5, 11);
  order(0, 12);  // filed without a key
  const size_t unheard = night.Set()->SlotCount();
  ExtensionSettings settings;
  settings.account = &night;
  runner = std::make_unique<Runner>(SamplePath("sample"), settings);
  runner->Start();
  ASSERT_TRUE(runner->WaitForLoad());
  c = runner->Counters();
  mirror = runner->extension->Application()->AccountObject();
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->N_GetBuyingPower(), 1400);
  EXPECT_EQ(mirror->N_GetBaseBP(), 1000);
  EXPECT_EQ(mirror->N_GetFloatingBP(), 250);
  std::set<int32_t> ids;
  auto* it = mirror->N_OrdersBegin()->N_Clone();
  for (; !it->N_Equals(mirror->N_OrdersEnd()); it->N_Next()) ids.insert(it->N_Get()->N_GetOrderId());
  it->N_Release();
  EXPECT_EQ(ids, (std::set<int32_t>{11, 12}));
  // A new multiplier: base 250 × 2, buying power that plus the night's 400.
  ASSERT_TRUE(rt_test::PumpUntil([&] { return night.Set()->SlotCount() > unheard; }));  // the object is attached
  nborders::BPAmount twice;
  twice.Set(1, 2);
  night.SetBPMultiplier(twice);
  Settle();
  EXPECT_EQ(mirror->N_GetBaseBP(), 500);
  EXPECT_EQ(mirror->N_GetBuyingPower(), 900);
  EXPECT_EQ(mirror->N_GetFloatingBP(), 250);
  EXPECT_TRUE(runner->Stop());
  runner.reset();
}

TEST_F(AccountObjectTest, PositionChangesOfOptionsIndexesOrPriceZeroAreDropped) {
  const struct {
    const char* symbol;
    double mark;
    std::optional<int32_t> shares;
    bool passed;
  } cases[] = {
      {"!ABC", 2.5, 10, false}, {".IDX", 100, 1, false}, {"ABC", 0, 100, false},
      {"ABC", 5.0, -100, true}, {"ABC", 6.0, std::nullopt, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.symbol) + " " + std::to_string(k.mark));
    Settle();
    const int32_t before = c->accountMessages;
    PositionChange(k.symbol, k.mark, k.shares);
    Settle();
    EXPECT_EQ(c->accountMessages - before, k.passed ? 2 : 1);  // the marker counts one
    const NimbrelTrader::N_Position* p = mirror->N_FindPosition(k.symbol);
    EXPECT_EQ(p != nullptr, k.passed);
  }
  const NimbrelTrader::N_Position* abc = mirror->N_FindPosition("ABC");
  ASSERT_NE(abc, nullptr);
  EXPECT_EQ(abc->N_GetMarkPrice(), 6.0);
  EXPECT_EQ(abc->N_GetShares(), -100);  // a notice without figures keeps the shares
  EXPECT_EQ(mirror->N_GetShortPositionCount(), 1);
  // The begin object stands at the map's begin as it fills; given back, it stays.
  mirror->N_PositionsBegin()->N_Release();
  NimbrelTrader::N_PositionListIterator* walk = mirror->N_PositionsBegin()->N_Clone();
  EXPECT_STREQ(walk->N_Get()->N_GetSymbol(), "ABC");
  walk->N_Next();
  EXPECT_TRUE(walk->N_Equals(mirror->N_PositionsEnd()));
  walk->N_Next();  // a copy at the end stays there
  EXPECT_TRUE(walk->N_Equals(mirror->N_PositionsEnd()));
  walk->N_Release();
}

}  // namespace

namespace {

// The order type table of the order requests over listed, Nasdaq and over-the-counter symbols.
TEST(ApiOrderRouting, TypesRoutesLettersPricesAndRefusals) {
  const struct {
    int32_t type;
    const char* market;
    bool otc;
    const char* route;  // as sent; "" with a refusal
    const char* typeText;
    double price;
    const char* refusal;
  } cases[] = {
      {0, "NSDQ", false, "ISLD", "API", 0, ""},
      {1, "NSDQ", false, "ISLD", "API", 1234.5, ""},
      {0, "NSDQ", true, "ARCA", "API", 0, ""},
      {1, "NSDQ", true, "ARCA", "API", 1234.5, ""},
      {2, "NSDQ", true, "", "", 0, "Invalid Order Type (2) for OTCBB Symbol: XYZ 1,234.50"},
      {2, "NYSE", false, "STOP", "XAPI", 1234.5, ""},
      {3, "NSDQ", false, "SIZE", "MAPI", 0, ""},
      {3, "NYSE", false, "NYSE", "MAPI", 0, ""},
      {4, "AMEX", false, "AMEX", "MAPI", 1234.5, ""},
      {5, "NSDQ", false, "NYSE", "cAPI", 1234.5, ""},
      {6, "NSDQ", false, "SIZE", "MIAPI", 1234.5, ""},
      {6, "NYSE", false, "", "", 0, "Invalid Order Type (LOCI) for Listed Symbol: XYZ 1,234.50"},
      {7, "NSDQ", false, "SIZE", "OAPI", 0, ""},
      {8, "NYSE", false, "NYSE", "OAPI", 1234.5, ""},
      {9, "NSDQ", false, "SIZE", "OIAPI", 1234.5, ""},
      {9, "AMEX", false, "", "", 0, "Invalid Order Type (LOOI) for Listed Symbol: XYZ 1,234.50"},
      {10, "NSDQ", false, "ARCA", "2API", 1234.5, ""},
      {11, "NSDQ", false, "ISLD", "1API", 1234.5, ""},
      {12, "NSDQ", false, "ISLD", "PAPI", 1234.5, ""},
      {13, "NSDQ", false, "ISLD", "QAPI", 1234.5, ""},
      {14, "NSDQ", false, "ISLD", "API", 1234.5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.market + (c.otc ? " otc" : ""));
    const ApiOrderRouting r = RouteApiOrder(c.type, "XYZ", 1234.5, "ISLD", "", c.otc, c.market);
    EXPECT_EQ(r.refusal, c.refusal);
    EXPECT_EQ(r.route, c.route);
    EXPECT_EQ(r.typeText, c.typeText);
    EXPECT_EQ(r.price, c.price);
  }
  // The suffix follows the route after "#"; the refusal prices keep four decimals at most.
  EXPECT_EQ(RouteApiOrder(1, "XYZ", 10, "ARCA", "EDGX", false, "NSDQ").route, "ARCA#EDGX");
  EXPECT_EQ(RouteApiOrder(2, "XYZ", 0.123456, "", "", true, "").refusal,
            "Invalid Order Type (2) for OTCBB Symbol: XYZ 0.1235");
}

// The position's figures from its snapshot: flat, short, and a marked profit whose averages
// are not scaled by the multiplier.
TEST(ApiPositionFigures, FlatShortAndMarked) {
  const auto snapshotted = [](int32_t net, double value, int32_t bought, double averageBought, double mark) {
    ChangingPositionData d;
    d.shares = net;
    d.positionValue[0] = value;
    d.lotAmount[0] = net * 10.0;
    d.boughtShares = bought;
    d.avgBuyValue = averageBought;
    auto position = std::make_unique<ApiPosition>("XYZ", nullptr, nullptr);
    position->TakeSnapshot(NBPtr::buffer_ptr::Adopt(BuildMessage<AccountMessages::PositionSnapshot>(d, 1.0)));
    position->shares = net;
    position->markPrice = mark;
    return position;
  };
  const struct {
    int32_t net;
    double value;
    int32_t bought;
    double averageBought, mark;
    double averageCost, longValue, shortValue, markedPL;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-100, 5000, 0, 0, 50, 10, 0, 5000, 0},
      {10, 20, 10, 1.5, 2.0, 10, 20, 0, 5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.net);
    auto p = snapshotted(k.net, k.value, k.bought, k.averageBought, k.mark);
    EXPECT_DOUBLE_EQ(p->N_GetAverageCost(), k.averageCost);
    EXPECT_DOUBLE_EQ(p->N_GetCostBasis(), 0);
    EXPECT_DOUBLE_EQ(p->N_GetLongValue(), k.longValue);
    EXPECT_DOUBLE_EQ(p->N_GetShortValue(), k.shortValue);
    EXPECT_DOUBLE_EQ(p->N_GetMarkedPL(), k.markedPL);
  }
  // Empty fill lists: begin equals end, and the begin object of an empty list yields the blank fill.
  auto p = snapshotted(0, 0, 0, 0, 0);
  EXPECT_TRUE(p->N_ExecutionsBegin()->Equals(*p->N_ExecutionsEnd()));
  EXPECT_TRUE(p->N_OpenLotsBegin()->Equals(*p->N_OpenLotsEnd()));
  EXPECT_EQ(p->N_ExecutionsBegin()->Get()->GetShares(), 0);
}

// The order's fixed terms and its snapshot: the price as the average without fills, the
// direct book test, whole seconds and milliseconds since the day's start.
TEST(ApiOrderFigures, AverageDirectBookAndTimes) {
  const struct {
    const char* contra;
    char status;
    bool direct;
  } cases[] = {{"NSDQ", 'N', true}, {"BATS", 'N', true}, {"NSDQX", 'N', false}, {"NSDQ", 'Y', false},
               {"ARCA", 'N', false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.contra) + " " + k.status);
    OrderArgs args;
    args.symbol = "XYZ";
    args.shares = 100;
    args.price = 10.25;
    args.enterTime = 125'000'000;
    Order order(args);
    order.contra = k.contra;
    order.statusCode = k.status;
    ApiOrder mirrored(7, order, AccountMessages::MakeOrderSnapshot(order));
    EXPECT_EQ(mirrored.N_IsDirectBookOrder(), k.direct);
    EXPECT_EQ(mirrored.N_GetAveragePrice(), 10.25);
    EXPECT_EQ(mirrored.N_GetExecutedShares(), 0);
    EXPECT_EQ(mirrored.N_GetEnterTime(), 12);
    EXPECT_TRUE(mirrored.N_ExecutionsBegin()->Equals(*mirrored.N_ExecutionsEnd()));
  }
  OrderArgs args;
  args.symbol = "XYZ";
  args.enterTime = CurrentUtcDay() + 125'000'000;
  args.displaySize = 300;
  args.secondaryPrice = 10.1;
  args.bpPrice = 10.5;
  Order order(args);
  order.replyTime = CurrentUtcDay() + 130'000'000;
  order.cancelTime = CurrentUtcDay() + 140'000'000;
  order.canceledTime = CurrentUtcDay() + 150'000'000;
  ApiOrder mirrored(1, order, AccountMessages::MakeOrderSnapshot(order));
  EXPECT_EQ(mirrored.N_GetEnterMillis(), 12'500);
  EXPECT_EQ(mirrored.N_GetTime2Millis(), 13'000);
  EXPECT_EQ(mirrored.N_GetCancelMillis(), 14'000);
  EXPECT_EQ(mirrored.N_GetTime3Millis(), 15'000);
  EXPECT_EQ(mirrored.N_GetAuxValue(), 300);
  EXPECT_EQ(mirrored.N_GetAuxPrice1(), 10.1);
  EXPECT_EQ(mirrored.N_GetAuxPrice2(), 10.5);
}

}  // namespace
