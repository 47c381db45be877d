// The account's buying-power engine and settings: duplicate guard, unrealised-loss sampling,
// trading types and their margins, external order numbers, the buying power in use that
// cancels newest first, the repeat-cancel period, the order event log, buying power with the
// closed and unrealised losses, the what-if check, write access moving between links and
// the write-access time-out.
#include <cmath>

#include "AccountTestSupport.h"
#include "HandedUserConfig.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/OrderAllocation.h"
#include "Business/orders/Execution.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::AccountImpl;
using nbaccounts::AccountLink;
using nbaccounts::OrderDesc;
using nborders::AccountKey;
using nborders::BPAmount;
using nborders::Execution;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::RootInfo;
using nborders::SymData;
using nborders::bp_check;
using nborders::general;
using nborders::uninitiated;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::BPCalcParameters;
using nbconfig::QVConfig;
using nbnet::MakeMessage;
using nbnet::MessageOf;

namespace {

using namespace accttest;
using namespace ExecutorMessages;

// Adds three helpers to the shared fixture: a working order filed in both the account and its
// model, a create-order request built in place, and leverage set to 1 so a requirement can be read
// off as shares times price.
class EngineTest : public AccountFixture {
 protected:
  // An order working at the executor under its key; the model files it by its order number,
  // which differs from the key as the program's orders' do.
  std::shared_ptr<Order> AddActiveOrder(Account& a, int32_t key, double requirementPrice, int32_t shares = 100) {
    OrderArgs args;
    args.symbol = "IBM";
    args.key = key;
    // The key and the order number differ by 1000, so code that looks an order up by the wrong one
    // of the two finds nothing instead of passing by luck.
    args.orderId = key + 1000;
    args.shares = shares;
    auto order = std::make_shared<Order>(args);
    order->key = key;
    order->activeShares = shares;
    order->isAcknowledged = true;  // working at the executor
    a.activeOrders[key] = order;
    // The model gets its own entry beside the one in activeOrders. Both are needed: the check
    // reads the amount in use from the model but marks the cancel on the Order object. With unit
    // leverage, 100 shares at a requirement price of 5.0 count as 500.
    a.impl->bpModel->AddOrder(true, shares, args.orderId, EquityData("IBM"), 0, 0, requirementPrice);
    return order;
  }
  NBPtr::buffer_ptr CreateRequest(Account& a, const std::string& symbol, char side, double price, int32_t shares,
                                  int32_t reference) {
    auto p = MakeMessage<MsgReqCreateOrder>(a.name);
    // MessageOf gives a read-only view into the buffer, so the const is cast away to fill the
    // fields in place. The pointer is valid only while p keeps the buffer alive.
    auto* m = const_cast<MsgReqCreateOrder*>(static_cast<const MsgReqCreateOrder*>(MessageOf(p)));
    m->symbol = symbol;
    m->side = side;
    m->price = price;
    m->shares = shares;
    m->referenceId = reference;
    return p;
  }
  void UnitLeverage(Account& a) {
    // The current parameters are copied and the changed copy is handed back through
    // SetCalcParameters, so the setter sees the change and an object others may share is not
    // altered under them.
    auto p = std::make_shared<BPCalcParameters>(*a.impl->CalcParameters());
    p->leverage = 1.0;
    p->floatingMultiple = 1.0;
    a.impl->SetCalcParameters(p);
  }
};

TEST_F(EngineTest, DuplicateGuard) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  // Time is in ticks of 100 ns, so 10'000'000 make a second. This starts one tick into second
  // 1000.
  int64_t now = 1'000 * 10'000'000LL + 1;
  // The lambda captures by reference, so changing the local variable later moves the account's
  // clock.
  a.impl->now = [&] { return now; };
  a.SetDupOrderLimit(2);
  EXPECT_TRUE(a.impl->CheckDuplicate("IBM", 100, "NSDQ", 10.0, 'B'));  // a new second
  EXPECT_TRUE(a.impl->CheckDuplicate("IBM", 100, "NSDQ", 10.0, 'B'));
  // With a limit of 2 the third identical order within the second is refused. A different side or
  // price counts separately, as the next two calls show.
  EXPECT_FALSE(a.impl->CheckDuplicate("IBM", 100, "NSDQ", 10.0, 'B'));
  EXPECT_TRUE(a.impl->CheckDuplicate("IBM", 100, "NSDQ", 10.0, 'S'));  // the other side is apart
  EXPECT_TRUE(a.impl->CheckDuplicate("IBM", 100, "NSDQ", 10.01, 'B'));
  // A refusal also puts the symbol on the trading monitor's restricted list.
  EXPECT_EQ(a.tradingMonitor->Restricted().count("IBM"), 1u);
  now += 10'000'000;  // the next second empties the map
  EXPECT_TRUE(a.impl->CheckDuplicate("IBM", 100, "NSDQ", 10.0, 'B'));
  EXPECT_TRUE(a.impl->CheckDuplicate("IBM", 100, "NSDQ", 10.0, 'B'));
  // A limit of 0 turns the guard off: five more repeats pass although this second already holds
  // two.
  a.SetDupOrderLimit(0);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(a.impl->CheckDuplicate("IBM", 100, "NSDQ", 10.0, 'B'));
}

TEST_F(EngineTest, UnrealizedLossSampling) {
  Account& a = Make();
  a.InitUnrealizedBPMod(1000, 60);
  // Each call stands for one sampling step: it replaces the summary with a fresh one holding the
  // given figure and then takes the sample.
  auto tick = [&](double unrealized) {
    auto s = std::make_shared<AccountMessages::AccountSummary>();
    s->unrealizedPL[0][0] = unrealized;
    a.summary = s;
    a.impl->SampleUnrealized();
  };
  tick(-10);
  tick(-20);
  // The largest and smallest samples are dropped before averaging, so with fewer than three
  // nothing is left and the figure stays 0.
  EXPECT_DOUBLE_EQ(a.impl->unrealizedBPMod, 0);
  tick(-30);
  // Samples 10, 20 and 30 lose 10 and 30, leaving 20. That is scaled by the cube root of the
  // samples taken over the 60 configured: 20 x cbrt(0.05), about 7.37.
  EXPECT_NEAR(a.impl->unrealizedBPMod, 20 * std::cbrt(3.0 / 60.0), 1e-12);
  tick(5);  // a gain samples 0: (10 + 20 + 30 + 0 - 30 - 0) / 2
  EXPECT_NEAR(a.impl->unrealizedBPMod, 15 * std::cbrt(4.0 / 60.0), 1e-12);
  // Starting again with a sample count of 0 clears both the figure and the samples gathered so
  // far.
  a.InitUnrealizedBPMod(1000, 0);
  EXPECT_DOUBLE_EQ(a.impl->unrealizedBPMod, 0);
  EXPECT_TRUE(a.impl->unrealizedSamples.empty());
}

TEST_F(EngineTest, TradingTypes) {
  QVConfig current("TRADER", true, nbtest::QuietSectionHosts());
  env().multiLink = false;
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  // A test type of 0 or more overrides the configured one; -1 falls through to it, which is why
  // only the Cash row changes the configured value. Margin IRA allows margin yet keeps a leverage
  // of 1.0 and no shorts.
  struct Case {
    int32_t test, configured;
    const char* name;
    double leverage, overnight, margin;
    bool shortAllowed, marginAllowed;
  } cases[] = {
      {3, 3, "Day Trading Margin", 4.0, 2.0, 0.25, true, true},
      {-1, 1, "Cash", 1.0, 1.0, 1.0, false, false},
      {0, 3, "IRA", 1.0, 1.0, 1.0, false, false},
      {2, 3, "Margin", 2.0, 2.0, 0.25, true, true},
      {4, 3, "Margin IRA", 1.0, 1.0, 1.0, false, true},
  };
  // All rows run on one account, so each call has to overwrite everything the previous type set.
  // The last row also leaves the values that the unknown type below must not touch.
  for (const auto& c : cases) {
    current.Test().TestAccountTradingType.Set(c.test, false);
    current.Trading().AccountTradingType.Set(c.configured, false);
    a.SetTradingType();
    EXPECT_EQ(a.tradingTypeName, c.name);
    EXPECT_DOUBLE_EQ(a.leverage, c.leverage) << c.name;
    EXPECT_DOUBLE_EQ(a.overnightLeverage, c.overnight) << c.name;
    EXPECT_EQ(a.shortAllowed, c.shortAllowed) << c.name;
    EXPECT_EQ(a.marginAllowed, c.marginAllowed) << c.name;
    const BPCalcParameters& p = *a.impl->CalcParameters();
    EXPECT_DOUBLE_EQ(p.leverage, c.leverage) << c.name;
    // A cash account's margins are 1.0 whatever the settings say.
    EXPECT_DOUBLE_EQ(p.maintLongMargin, c.margin) << c.name;
    // The initial short margin depends on the leverage: 1.0 for the types without any, 0.5 for the
    // two that have it.
    EXPECT_DOUBLE_EQ(p.initialShortMargin, c.leverage <= 1 ? 1.0 : 0.5) << c.name;
    // The buying-power model must be given the new parameters too, or it would go on computing
    // with the previous type's leverage.
    EXPECT_DOUBLE_EQ(a.impl->bpModel->Parameters()->leverage, c.leverage) << c.name;
    EXPECT_TRUE(a.executionsEnabled);
  }
  EXPECT_NE(Lines().find("AccountTradingType: ACCT|Cash"), std::string::npos) << Lines();

  // An unknown type keeps the members, refuses orders and logs the links off once.
  a.link->logonSent = true;
  current.Test().TestAccountTradingType.Set(5, false);
  a.SetTradingType();
  EXPECT_FALSE(a.executionsEnabled);
  EXPECT_FALSE(a.link->logonSent);
  // These are still the values of the last row in the table, so a refused type does not leave the
  // account half changed.
  EXPECT_EQ(a.tradingTypeName, "Margin IRA");
  EXPECT_DOUBLE_EQ(a.leverage, 1.0);
}

TEST_F(EngineTest, PLMethod) {
  QVConfig current("TRADER", true, nbtest::QuietSectionHosts());
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  for (int32_t method : {0, 1, 2}) {
    current.Layout()->PLAlg.Set(method, false);
    a.SetPLMethod();
    EXPECT_EQ(a.plMethod, method);
  }
  // The comparison covers the whole log. Method 2 is stored like the others, but its line carries
  // no name after the bar.
  EXPECT_EQ(lines, (std::vector<std::string>{"PLAlg: ACCT|Traditional", "PLAlg: ACCT|Average", "PLAlg: ACCT|"}));
}

TEST_F(EngineTest, ExternalOrderNumbers) {
  env().multiLink = true;
  Account& a = Make();
  a.OpenLog("ACCT", 3, "pw", "", "", 0, nullptr);
  a.nextOrderId = 10;
  EXPECT_EQ(a.impl->MapExternalOrderId(3, 77), 77);  // the account's own link
  // Numbers from another link are replaced by the account's next one: the counter goes from 10 to
  // 11 and 11 is returned.
  EXPECT_EQ(a.impl->MapExternalOrderId(9, 100), 11);
  EXPECT_EQ(a.impl->MapExternalOrderId(9, 100), 11);
  EXPECT_EQ(a.nextOrderId, 11);  // the second number was given back
  EXPECT_EQ(a.impl->MapExternalOrderId(9, 101), 12);
  // Link and number together form the key: 100 from link 8 is a different order from 100 from link
  // 9 and gets its own number.
  EXPECT_EQ(a.impl->MapExternalOrderId(8, 100), 13);
  env().multiLink = false;
  // With a single link nothing is mapped, even for a link number that is not the account's.
  EXPECT_EQ(a.impl->MapExternalOrderId(9, 555), 555);
}

TEST_F(EngineTest, BuyingPowerInUseCancelsNewestFirst) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  UnitLeverage(a);
  a.initialized = true;
  auto o1 = AddActiveOrder(a, 1, 5.0);
  auto o2 = AddActiveOrder(a, 2, 5.0);
  auto o3 = AddActiveOrder(a, 3, 5.0);
  auto o4 = AddActiveOrder(a, 4, 5.0);
  o4->cancelType = general;  // already being canceled: passed over
  // Four orders of 100 x 5.0 make 2000. The one already being cancelled still counts, since its
  // buying power is not free yet.
  EXPECT_NEAR(a.GetBPInUse()[0], 2000, 1e-9);
  // Before the executor reports the buying power there is none to exceed: nothing is cancelled.
  a.impl->CheckBPInUse();
  for (const auto& o : {o1, o2, o3}) EXPECT_EQ(o->cancelType, uninitiated);
  EXPECT_EQ(CountLines("BP EXCEEDED"), 0);
  a.impl->executorBP.Set(1, 1100);
  // With 2000 in use and 1100 available, 900 must be freed.
  a.baseBP[0] = a.baseBP[2] = 1100;
  a.impl->CheckBPInUse();
  EXPECT_EQ(o3->cancelType, bp_check);
  // Going back from the newest, o4 is skipped, o3 frees 500, which is short of 900, and o2 brings
  // it to 1000. That is enough, so the oldest order is left working.
  EXPECT_EQ(o2->cancelType, bp_check);  // 500 freed does not exceed the 900 needed
  EXPECT_EQ(o1->cancelType, uninitiated);
  EXPECT_EQ(CountLines("BP EXCEEDED"), 1);
  EXPECT_NE(Lines().find("Need to free:900"), std::string::npos) << Lines();
  a.impl->CheckBPInUse();  // the same excess is not logged again
  EXPECT_EQ(CountLines("BP EXCEEDED"), 1);

  // Without a write link nothing is checked.
  Account& b = Make();
  b.initialized = true;
  AddActiveOrder(b, 1, 5.0);
  auto only = b.activeOrders[1];
  b.impl->CheckBPInUse();
  EXPECT_EQ(only->cancelType, uninitiated);
}

// Started at the logon max(2000, T / 20) + 50 ms ahead; re-armed after a run T + max(2000, T / 20).
TEST(EngineArming, RepeatCancelPeriod) {
  // A twentieth of the time-out counts only above 2000 ms. For 41000 it is 2050, giving a start of
  // 2100 and a period of 43050; for 40000 it equals the floor, and for 1000 or 0 the floor
  // applies.
  struct Case {
    int32_t timeout;
    int64_t start, period;
  } cases[] = {{40000, 2050, 42000}, {100000, 5050, 105000}, {1000, 2050, 3000}, {41000, 2100, 43050}, {0, 2050, 2000}};
  for (const auto& c : cases) {
    EXPECT_EQ(AccountImpl::RepeatCancelStartMs(c.timeout), c.start) << c.timeout;
    EXPECT_EQ(AccountImpl::RepeatCancelPeriodMs(c.timeout), c.period) << c.timeout;
  }
}

// The job runs at its start's time; while a cancel waits for its answer it re-arms itself the
// account time-out plus its twentieth (at least 2000 ms) after that run.
TEST_F(EngineTest, TheRepeatCancelJobReArmsItselfTheTimeOutAndItsTwentiethAfterItsRun) {
  plat::ManualUtcClock clock{plat::UtcNowTicks()};
  plat::SetUtcClock(&clock);
  // Resets the global clock on every way out, including the early return of a failed ASSERT. It is
  // declared after the clock and so destroyed before it; otherwise later tests would read a clock
  // that no longer exists.
  struct Restore {
    ~Restore() { plat::SetUtcClock(nullptr); }
  } restore;
  Account& a = Make();
  auto order = AddActiveOrder(a, 1, 5.0);
  // An unanswered cancel is what makes the job arm itself again after its run.
  order->cancelPending = true;
  const int64_t ms = plat::kTicksPerMs;
  const int64_t start = clock.NowTicks();
  a.impl->ArmRepeatCancel();
  ASSERT_TRUE(a.impl->repeatCancelArmed);
  // This start and the period below are the figures for a time-out of 40000 ms.
  EXPECT_EQ(a.impl->repeatCancelDue, start + 2050 * ms);
  clock.Advance(2050 * ms);
  // The job runs through the pump, so a changed due time is the sign that it has run and re-armed.
  ASSERT_TRUE(PumpUntil([&] { return a.impl->repeatCancelDue != start + 2050 * ms; }));
  // The manual clock stands still after the advance, so the new due time is exact: 42000 ms from
  // the run, not from the original start.
  EXPECT_EQ(a.impl->repeatCancelDue, start + 2050 * ms + 42000 * ms);
}

TEST_F(EngineTest, OrderEventLog) {
  Account& a = Make();
  a.OpenLog("A1", 1, "pw", "", "", 0, nullptr);
  a.configSequence = 1520;
  MsgRspOrderExecuted fill;
  fill.account = "A1";
  fill.text = "XYZ";
  fill.price = 12.5;
  fill.shares = 100;
  fill.market = "NSDQ";
  fill.side = 'B';
  fill.orderKey = 77;
  fill.linkNumber = 1521;
  a.LogEvent(fill);
  // A number above the last one seen is accepted silently and becomes the new high mark.
  EXPECT_EQ(a.configSequence, 1521);
  EXPECT_TRUE(lines.empty());
  // 1510 is below the mark of 1521, so this event is logged as out of sequence.
  fill.linkNumber = 1510;
  a.LogEvent(fill);
  // An event with number 0 is not checked, so it adds no line.
  fill.linkNumber = 0;
  a.LogEvent(fill);
  fill.linkNumber = 1500;
  fill.origin = 'C';  // a replayed execution
  a.LogEvent(fill);
  MsgRspOrderReceived ack;
  ack.sequenceNo = 1400;
  // Historical messages are exempt like replayed executions: 1400 is far below the mark yet is not
  // reported.
  ack.historical = true;
  a.LogEvent(ack);
  // The mark is set back by hand so that the kill's number 15 falls below it.
  a.configSequence = 20;
  MsgRspKill kill;
  kill.account = "A1";
  kill.symbol = "XYZ";
  kill.shares = 100;
  kill.orderKey = 77;
  kill.linkNumber = 15;
  a.LogEvent(kill);
  ASSERT_EQ(lines.size(), 2u) << Lines();
  EXPECT_EQ(lines[0], "OUTOFSEQUENCE A1|OrderExecuted 1510 <= 1521 A1 XYZ 12.50 100 NSDQ B 77");
  EXPECT_EQ(lines[1], "OUTOFSEQUENCE A1|OrderKill 15 <= 20 A1 XYZ 100 77");
  // With the check switched off the same late event leaves the log as it was.
  env().sequenceCheck = false;
  a.LogEvent(kill);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(EngineTest, BuyingPowerWithLosses) {
  HandedUserConfig current{accountServices};
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  a.baseBP[0] = 1000;
  a.baseBP[1] = 50;
  a.baseBP[2] = 900;
  a.baseBP[3] = 100;
  a.figures.lotClosedSum[0] = -100;
  a.impl->unrealizedBPMod = 50;
  // Losses count at four times their size. The closed loss of 100 takes 400 from 1000, the
  // unrealised figure of 50 takes 200, and both together leave 400. The second amount starts at
  // 50, less than any of these, and stops at 0 instead of going negative.
  struct Case {
    bool closed, unrealized;
    double main, second;
  } cases[] = {
      {false, false, 1000, 50}, {true, false, 600, 0}, {false, true, 800, 0}, {true, true, 400, 0},
  };
  for (const auto& c : cases) {
    current.Trading().BPClosedLoss.Set(c.closed, false);
    current.Trading().BPUnrealizedLoss.Set(c.unrealized, false);
    BPAmount bp = a.GetBuyingPower();
    EXPECT_DOUBLE_EQ(bp[0], c.main) << c.closed << c.unrealized;
    EXPECT_DOUBLE_EQ(bp[1], c.second) << c.closed << c.unrealized;
  }
  // A closed gain adds nothing.
  a.figures.lotClosedSum[0] = 300;
  current.Trading().BPClosedLoss.Set(true, false);
  current.Trading().BPUnrealizedLoss.Set(false, false);
  EXPECT_DOUBLE_EQ(a.GetBuyingPower()[0], 1000);

  // Night trading adds its figure until the session's second time reaches the first.
  current.Trading().BPClosedLoss.Set(false, false);
  accountServices.nightTradingAllowed = [] { return true; };
  std::pair<int64_t, int64_t> times{10, 5};
  // The session times are captured by reference, so the assignment further down moves the session
  // for this account.
  accountServices.sessionTimes = [&] { return times; };
  double* f = a.impl->overnightFigures;
  // The figures work in pairs, each first value less its second: 300 - 100, 50 - 20 and 10 - 5.
  // The last two differences are taken from the first.
  f[0] = 300, f[1] = 100, f[2] = 50, f[3] = 20, f[4] = 10, f[5] = 5;  // 200 - 30 - 5 = 165
  EXPECT_DOUBLE_EQ(a.GetNightTradingBP(), 165 * 4.0);
  BPAmount night = a.GetBuyingPower();
  EXPECT_DOUBLE_EQ(night[0], 1000 + 660);
  // Slot 2 is slot 0 less slot 3, so it must be worked out again after the night figure has been
  // added.
  EXPECT_DOUBLE_EQ(night[2], 1660 - 100);
  // Equality is already enough to end the night figure.
  times = {10, 10};
  EXPECT_DOUBLE_EQ(a.GetNightTradingBP(), 0);

  current.Trading().OvernightBP.Set(5000, false);
  current.Trading().BPClosedLoss.Set(true, false);
  a.figures.lotClosedSum[0] = -100;
  // Here the closed loss of 100 counts twice, not four times as in the daytime amount.
  EXPECT_DOUBLE_EQ(a.GetNightBP(), 5000 - 200);
}

TEST_F(EngineTest, CanPlaceOrdersSumsWhatEachOrderNeeds) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  UnitLeverage(a);
  a.baseBP[0] = a.baseBP[2] = 1500;
  std::vector<std::shared_ptr<OrderDesc>> descs{OrderDesc::Make(&a, EquityData("IBM"), 'B', 100, 10.0, 0, 0),
                                                OrderDesc::Make(&a, EquityData("MSFT"), 'S', 100, 5.0, 0, 0)};
  BPAmount projected, needed;
  // Each order alone would fit into 1500; it is the sum of 2000 that is refused.
  EXPECT_FALSE(a.CanPlaceOrders(descs, projected, needed));
  // IBM needs 1000; MSFT (a sell at 5.00, at the short intraday threshold) 1000 as well.
  EXPECT_NEAR(projected[0], 2000, 1e-9);
  EXPECT_NEAR(needed[0], 2000, 1e-9);
  ASSERT_EQ(lines.size(), 1u);
  const std::string& text = lines[0];
  // Searching backwards from position 0 can only match at the start, so this tests the line's
  // beginning.
  EXPECT_EQ(text.rfind("CanPlaceOrders ACCT|Symbol:IBM Buy:100@10.00\n neededthisdesc:", 0), 0u) << text;
  EXPECT_NE(text.find("Symbol:MSFT Sell:100@5.00\n"), std::string::npos) << text;
  BPAmount total;
  // Only slots 0 and 2 are filled, and the expected text comes from ToString, so the test follows
  // that format instead of repeating it.
  total[0] = total[2] = 2000;
  EXPECT_NE(text.find(" BPNeeded:" + total.ToString() + " "), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 10), " Exceding!");

  // Within the buying power: approved.
  lines.clear();
  EXPECT_TRUE(a.CanPlaceOrders({descs[0]}, projected, needed));
  EXPECT_EQ(lines[0].substr(lines[0].size() - 9), " Approved");
  // The check leaves the account's model as it was.
  EXPECT_DOUBLE_EQ(a.impl->bpModel->RequirementInUse(), 0);
}

TEST_F(EngineTest, SwitchWriteAccess) {
  env().multiLink = true;
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "one", 0, nullptr);
  a.OpenLog("ACCT", 2, "pw", "", "two", 0, nullptr);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();
  AccountLink& one = *a.linksById.at(1);
  AccountLink& two = *a.linksById.at(2);
  one.SendOrderOnWriteAccess(CreateRequest(a, "IBM", 'B', 10, 100, 1));
  // With several links an order is held on its link until that link has write access.
  EXPECT_EQ(one.pending.size(), 1u);

  a.SwitchWriteAccess(1);
  EXPECT_EQ(a.WriteLink(), &one);
  // 2 marks the link that holds write access; a link that has lost it goes back to 0.
  EXPECT_EQ(one.writeAccess, 2);
  EXPECT_TRUE(one.pending.empty());
  // The first grant, when no link held access before, evaluates both monitors once.
  EXPECT_EQ(a.riskMonitor->evaluations, 1);
  EXPECT_EQ(a.tradingMonitor->evaluations, 1);
  EXPECT_TRUE(a.impl->shortSaleQueuesRefreshed);
  EXPECT_EQ(lines.back(), "WriteRequest ACCT|Access granted, sending:\n\tIBM BUY 10.00 100\n");
  a.SwitchWriteAccess(1);  // already held: nothing
  EXPECT_EQ(a.riskMonitor->evaluations, 1);

  // Moving away rejects what the old link still holds.
  one.writeAccess = 2;
  // The request goes straight into the queue because the link holds write access, so the normal
  // call would not keep it waiting.
  one.pending.push_back(CreateRequest(a, "MSFT", 'S', 1234.5, 10, 2));
  a.SwitchWriteAccess(2);
  EXPECT_EQ(a.WriteLink(), &two);
  EXPECT_EQ(one.writeAccess, 0);
  EXPECT_EQ(two.writeAccess, 2);
  EXPECT_EQ(a.riskMonitor->evaluations, 1);  // an old link existed
  // Messages reach the recorder only when the queue is pumped, so the rejection can be counted
  // only after this.
  PumpPending();
  ASSERT_EQ(recorder.Count(kRejection), 1);
  auto* rejection = recorder.Nth<MsgRspRejection>(kRejection);
  EXPECT_EQ(rejection->reason, "Different device has write access");
  EXPECT_EQ(rejection->referenceId, 2);
  // The rejection repeats the request's reference as its order key, which lets the sender match it
  // to the order.
  EXPECT_EQ(rejection->orderKey, 2);
  EXPECT_EQ(rejection->symbol, "MSFT");
  EXPECT_EQ(rejection->linkId, 1);
  EXPECT_EQ(rejection->key, AccountKey("ACCT"));
  EXPECT_NE(Lines().find("Different device has write access, not sending:\n\tMSFT SELL 1,234.50 10\n"), std::string::npos);

  // To a device that is not one of the account's links: no write link.
  a.SwitchWriteAccess(9);
  EXPECT_EQ(a.WriteLink(), nullptr);
  // The number of the foreign device is still remembered, although no link object belongs to it.
  EXPECT_EQ(a.writeLinkId, 9);
  EXPECT_EQ(two.writeAccess, 0);
}

TEST_F(EngineTest, WriteAccessTimeout) {
  env().multiLink = true;
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "one", 0, nullptr);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();
  AccountLink& link = *a.linksById.at(1);

  // Two orders while no access is held: one request, one time-out of 5000 ms.
  link.SendOrderOnWriteAccess(CreateRequest(a, "IBM", 'B', 10, 100, 1));
  link.SendOrderOnWriteAccess(CreateRequest(a, "IBM", 'B', 10.5, 200, 2));
  ASSERT_EQ(delayed.size(), 1u);
  // Delays are in ticks of 100 ns, 10000 to the millisecond.
  EXPECT_EQ(delayed[0].delay, 5000 * 10000LL);
  EXPECT_TRUE(link.writeRequested);
  RunDelayed();
  PumpPending();
  // The one time-out rejects both held orders, each with its own message, while the log names them
  // together in one line.
  EXPECT_EQ(recorder.Count(kRejection), 2);
  EXPECT_TRUE(link.pending.empty());
  EXPECT_EQ(lines.back(),
            "WriteRequest ACCT|Write access request timeout, not sending:\n\tIBM BUY 10.00 100\n\tIBM BUY 10.50 200\n");

  // A grant answers the request: its time-out, run later, must not abort orders held by a
  // later request before their own time-out.
  link.SendOrderOnWriteAccess(CreateRequest(a, "IBM", 'B', 11, 100, 3));
  // A new time-out is armed, which shows that the expired request no longer counts as outstanding.
  ASSERT_EQ(delayed.size(), 1u);
  link.writeAccess = 2;
  link.OnWriteAccessGranted();
  link.writeAccess = 0;  // access moved away again
  link.SendOrderOnWriteAccess(CreateRequest(a, "IBM", 'B', 12, 100, 4));
  // The grant ended the first request, so this order starts a second one while the first one's
  // time-out is still queued.
  ASSERT_EQ(delayed.size(), 2u);
  // Both entries are moved out before the list is cleared, so they can be run by hand in a chosen
  // order.
  auto stale = std::move(delayed[0]);
  auto current = std::move(delayed[1]);
  delayed.clear();
  stale.fn();
  EXPECT_EQ(link.pending.size(), 1u);  // the stale time-out did nothing
  PumpPending();
  EXPECT_EQ(recorder.Count(kRejection), 2);
  current.fn();
  EXPECT_TRUE(link.pending.empty());
  PumpPending();
  // Only order 4 is added to the two earlier rejections; order 3 left the queue with the grant.
  EXPECT_EQ(recorder.Count(kRejection), 3);

  // Aborting with nothing held logs nothing.
  size_t before = lines.size();
  link.AbortPending("Write request rejected (x)");
  EXPECT_EQ(lines.size(), before);
}

TEST_F(EngineTest, SingleLinkSendsAtOnce) {
  env().multiLink = false;
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "one", 0, nullptr);
  // With a single link there is no one to ask for access: the order is not held, no request is
  // made and no time-out is armed.
  a.link->SendOrderOnWriteAccess(CreateRequest(a, "IBM", 'B', 10, 100, 1));
  EXPECT_TRUE(a.link->pending.empty());
  EXPECT_FALSE(a.link->writeRequested);
  EXPECT_TRUE(delayed.empty());
}

TEST(AccountLinkText, GroupedPrices) {
  // Prices have two to four decimals, with zeros beyond the second dropped. Rounding comes before
  // grouping, so 999.99995 carries over to 1,000.00 and gains a separator.
  struct Case {
    double price;
    const char* text;
  } cases[] = {{1234.5, "1,234.50"}, {0.123456, "0.1235"}, {410.25, "410.25"}, {1234567.891, "1,234,567.891"},
               {10, "10.00"},        {0.00005, "0.0001"},  {999.99995, "1,000.00"},
               {std::nan(""), "NaN"}, {-HUGE_VAL, "-Infinity"}};
  for (const auto& c : cases) EXPECT_EQ(AccountLink::FormatGroupedPrice(c.price), c.text) << c.price;
}

TEST_F(EngineTest, FillValuesAndSymbolMargin) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  UnitLeverage(a);
  auto fill = Execution::FromValues(1, 100, 10.0, true, EquityData("IBM", 50), &a, 0);
  // 1000 x max(0.5, 1 / 1) for a buy.
  EXPECT_DOUBLE_EQ(a.impl->bpModel->FillBPValue(fill), 1000);
  fill->isOvernight = true;
  // A fill marked as overnight takes none of the day's buying power.
  EXPECT_DOUBLE_EQ(a.impl->bpModel->FillBPValue(fill), 0);

  auto option = std::make_shared<SymData>();
  option->symbol = "!IBM";
  auto info = std::make_shared<OptionInfo>();
  info->contractMultiplier = 100;
  auto root = std::make_shared<RootInfo>();
  root->contractSize = 100;
  root->premiumMultiplier = 100;
  info->root = root;
  option->option = info;
  auto contracts = Execution::FromValues(2, 3, 2.0, true, option, &a, 0);
  // 3 contracts valued at 2.00 x the root's multiplier 100.
  EXPECT_DOUBLE_EQ(a.impl->bpModel->FillBPValue(contracts), 3 * 2.0 * 100);
  auto bare = std::make_shared<SymData>();
  bare->symbol = "!XYZ";
  // Without option data there is no multiplier, so the value is simply 3 x 2.0.
  EXPECT_DOUBLE_EQ(a.impl->bpModel->FillBPValue(Execution::FromValues(3, 3, 2.0, true, bare, &a, 0)), 6.0);

  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();
  // The account has no position in this symbol, so the refresh reports the account and the model
  // but no position.
  a.RefreshSymbolMargin(EquityData("NOTHERE"));
  PumpPending();
  EXPECT_EQ(recorder.Count(AccountMessages::kAccountChange), 1);
  EXPECT_EQ(recorder.Count(AccountMessages::kBPModelEdit), 1);
  EXPECT_EQ(recorder.Count(AccountMessages::kPositionChange), 0);
  // Schedule returns false when the job is already waiting, so this shows that the refresh armed
  // it.
  EXPECT_FALSE(a.impl->bpInUseJob.Schedule());  // the 25 ms job is armed
}

}  // namespace

namespace {

using namespace accttest;

TEST_F(AccountFixture, BuyingPowerMultiplier) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();
  a.impl->executorBP[0] = 1000;
  a.impl->executorBP[1] = 200;
  a.impl->executorBP[3] = 100;
  // The slots were written directly, so the flag that marks the amount as reported has to be set
  // by hand.
  a.impl->executorBP.valid = 1;
  BPAmount m;
  m[0] = 2;
  m[1] = 3;
  m[3] = 0.5;
  a.SetBPMultiplier(m);
  EXPECT_DOUBLE_EQ(a.baseBP[0], 2000);
  EXPECT_DOUBLE_EQ(a.baseBP[1], 600);
  EXPECT_DOUBLE_EQ(a.baseBP[3], 50);
  // Slot 2 is not multiplied but derived from the new values: 2000 - 50.
  EXPECT_DOUBLE_EQ(a.baseBP[2], 1950);
  EXPECT_TRUE(a.baseBP.IsValid());
  // The multiplier for slot 0 also becomes the floating multiple in the calculation parameters.
  EXPECT_DOUBLE_EQ(a.impl->CalcParameters()->floatingMultiple, 2);
  PumpPending();
  ASSERT_EQ(recorder.Count(AccountMessages::kAccountChange), 1);
  ASSERT_EQ(recorder.Count(AccountMessages::kBPChange), 1);
  auto* change = recorder.Nth<AccountMessages::MsgBPChange>(AccountMessages::kBPChange);
  EXPECT_DOUBLE_EQ(change->amounts[0][0], 2000);
  // The message carries the multipliers next to the resulting amounts: entry 0 holds the new base
  // and entry 4 the factors.
  EXPECT_DOUBLE_EQ(change->amounts[4][1], 3);
  // The account change comes first.
  EXPECT_EQ(MessageOf(recorder.held[0])->type, AccountMessages::kAccountChange);
}

}  // namespace
