// The day's history over loopback: nimbrel-sim's executor keeps the day's ledger, its
// configuration server replays it at login and on request, and an account whose sequence
// number is behind the executor's at logon asks for the rest and logs on once it has it.
#include <algorithm>
#include <functional>
#include <map>

#include "SimAccountSupport.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/ConfigMessages.h"
#include "config/ServiceConfig.h"
#include "net/NetEnvironment.h"
#include "platform/core/Clock.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"
#include "tests/e2e/Reconciler.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nborders::Order;
using nborders::SymData;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbconfig::ConfigRow;
using nbconfig::MakeMsgReqReconnect;
using nbconfig::ServiceConfig;
using nbnet::EditMessage;
using nbnet::MessageOf;

namespace {

using namespace accttest;
using namespace ExecutorMessages;

class HistorySimTest : public SimAccountFixture {
 protected:
  HistorySimTest() : SimAccountFixture("HIST1") {}
  void ServeAccount() override {
    config_.SetHistorySource([this](const std::string& account, int32_t from) {
      return executor_.DayHistory(account, account, from);
    });
  }
  // The account logs in to the configuration server and receives its day.
  Account& LogIn() {
    configService_ = std::make_unique<ServiceConfig>(strand_);
    env().configService = configService_.get();
    Account& a = Make();
    a.OpenLog("HIST1", 1, "pw", "", "device", 0, nullptr);
    configService_->Configure("127.0.0.1", cport_, false, false);
    configService_->Start();
    EXPECT_TRUE(PumpUntil([&] { return configService_->IsConnected(); }));
    configService_->Login(MakeMsgReqReconnect("HIST1", "pw", "host", "127.0.0.1", ""));
    EXPECT_TRUE(PumpUntil([&] { return a.initialized; })) << Lines();
    return a;
  }
  NBPtr::buffer_ptr Order(Account& a, double price, int32_t shares, int32_t reference) {
    return IbmBuyRequest(a.name, price, shares, reference, 1);
  }
  int32_t ExecutorSequence() {
    int32_t s = 0;
    for (auto& e : executor_.Ledger("HIST1")) s = std::max(s, e.sequence);
    return s;
  }
};

TEST_F(HistorySimTest, AnAccountBehindTheExecutorCatchesUpFromTheReplayAndLogsOn) {
  Account& a = LogIn();
  ConnectExecutor(a);
  AccountLink& link = *a.linksById.at(1);
  ASSERT_TRUE(PumpUntil([&] { return link.loggedOn && a.WriteLink() == &link; })) << Lines();
  // The executor address in use is reported to the configuration server.
  EXPECT_TRUE(PumpUntil([&] { return !config_.ServiceIpReports().empty(); }));
  EXPECT_EQ(config_.ServiceIpReports().at(0), (ConfigRow{"HIST1", "127.0.0.1", "E"}));

  // Another device of the account enters a filled order and one left working; then the link
  // drops.
  for (auto [price, shares, reference] : {std::tuple{170.10, 100, 1}, std::tuple{160.00, 50, 2}}) {
    std::string record;
    auto order = Order(a, price, shares, reference);
    EditMessage<MsgReqCreateOrder>(order)->linkId = 9;
    ExecutorWire::WriteCreateOrder(*static_cast<const MsgReqCreateOrder*>(MessageOf(order)), false, record);
    executor_.DeviceOrder("HIST1", record);
  }
  ASSERT_TRUE(PumpUntil([&] { return ExecutorSequence() >= 3 && a.configSequence >= 2; })) << Lines();

  auto rows = executor_.DayHistory("HIST1", "HIST1", 0);
  ASSERT_EQ(rows.size(), 4u);  // two acknowledgements, one execution, the end
  EXPECT_EQ(rows[0][0], "HA");
  EXPECT_EQ(rows[0][10], "");     // filled: no longer working
  EXPECT_EQ(rows[0][11], "100");  // executed
  EXPECT_EQ(rows[1][0], "HX");
  EXPECT_EQ(rows[1][7], "170.050000");
  EXPECT_EQ(rows[2][0], "HA");
  EXPECT_EQ(rows[2][10], "P");  // the open mark of a working order
  EXPECT_EQ(rows[3][0], "HE");

  executorService_->Stop();
  ASSERT_TRUE(PumpUntil([&] { return !link.loggedOn; }));
  // The account's sequence number is now behind the executor's.
  a.configSequence = 1;
  const int32_t e = ExecutorSequence();
  lines.clear();
  executorService_->Start();
  ASSERT_TRUE(PumpUntil([&] { return link.loggedOn; })) << Lines();
  EXPECT_EQ(CountLines("ExecutorConfigResync HIST1|Executor syncing enabled (Executor sequence #: " +
                       std::to_string(e) + ", Config sequence #: 1)"),
            1)
      << Lines();
  EXPECT_EQ(CountLines("Rerequesting config messages"), 1);
  EXPECT_EQ(CountLines("Retrying"), 0);
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  EXPECT_EQ(a.configSequence, e);
  PumpPending();
  auto faults = nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();
}

}  // namespace

namespace {

TEST_F(HistorySimTest, AnAccountAheadOfTheExecutorLogsOnWithoutWaiting) {
  Account& a = LogIn();
  a.configSequence = 100;  // the executor's day started again below the account's number
  ConnectExecutor(a);
  AccountLink& link = *a.linksById.at(1);
  ASSERT_TRUE(PumpUntil([&] { return link.loggedOn; })) << Lines();
  EXPECT_EQ(CountLines("ExecutorConfigResync HIST1|Ignoring some executor messages"), 1) << Lines();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  auto faults = nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults);
}

}  // namespace

namespace {

TEST_F(HistorySimTest, ALoginRebuildsRefusedAndComplexOrdersFromTheReplay) {
  // Before this login another device made the day: an order the risk check refused and a
  // two-leg order (one IBM bought for two MSFT sold) filled three times in ratio.
  SymData::Make("MSFT", {}, nullptr, {}, 415, 415, 100, {});
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 10000, 170, 1, 0, false));
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 5, 1, 2, 0, true));
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 1, 170.05, 2, 1, true));
  executor_.DeviceOrder("HIST1", Record("MSFT", 'S', 2, 415, 2, 2, true));
  ASSERT_TRUE(executor_.FillComplex("HIST1", 2, 3));

  Account& a = LogIn();
  PumpPending();
  std::shared_ptr<::Order> refused, spread;
  for (const auto& [key, o] : a.ordersByKey) (o->legs.empty() ? refused : spread) = o;
  ASSERT_TRUE(refused && spread) << Lines();
  EXPECT_EQ(refused->shares, 10000);
  EXPECT_EQ(refused->rejectedShares, 10000) << "rejected, not killed, at the end of the replay";
  EXPECT_EQ(refused->activeShares, 0);

  ASSERT_EQ(spread->legs.size(), 2u);
  struct Leg {
    const char* symbol;
    char side;
    int32_t ratio;
  } legs[] = {{"IBM", 'B', 1}, {"MSFT", 'S', 2}};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(spread->legs[i].symData);
    EXPECT_EQ(spread->legs[i].symData->symbol, legs[i].symbol);
    EXPECT_EQ(spread->legs[i].side, legs[i].side);
    EXPECT_EQ(spread->legs[i].shares, legs[i].ratio);
  }
  EXPECT_GT(spread->activeShares, 0) << "two units still work";
  EXPECT_EQ(a.positions.at("IBM")->shares, 3);
  EXPECT_EQ(a.positions.at("MSFT")->shares, -6);
  auto faults = nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();

  // Logged on, the rebuilt order fills again, live, in ratio.
  ConnectExecutor(a);
  ASSERT_TRUE(PumpUntil([&] { return a.linksById.at(1)->loggedOn && a.impl->dependencyQueue->IsEmpty(); }))
      << Lines();
  ASSERT_TRUE(executor_.FillComplex("HIST1", 2, 1));
  ASSERT_TRUE(PumpUntil([&] {
    return a.positions.at("IBM")->shares == 4 && a.positions.at("MSFT")->shares == -8 &&
           a.impl->dependencyQueue->IsEmpty();
  })) << Lines();
  EXPECT_EQ(spread->executedShares, 4);
  faults = nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();
}

}  // namespace

namespace {

// The link drops while the executor goes on with the account's day; on the reconnect the
// account asks for what it missed and ends up where the executor is.
TEST_F(HistorySimTest, WhatHappensWhileTheLinkIsDownIsRecoveredOnTheReconnect) {
  struct Case {
    const char* name;
    std::function<void(const std::string& symbol)> whileDown;
  } cases[] = {
      {"the working order fills in part",
       [&](const std::string& symbol) { executor_.DeviceOrder("HIST1", Record(symbol, 'S', 20, 160, 11)); }},
      {"the working order is killed", [&](const std::string& symbol) { executor_.Halt(symbol); }},
      {"a new order fills",
       [&](const std::string& symbol) {
         executor_.AddLiquidity(symbol, 'S', 161, 100);
         executor_.DeviceOrder("HIST1", Record(symbol, 'B', 100, 161, 12));
       }},
  };
  Account& a = LogIn();
  ConnectExecutor(a);
  AccountLink& link = *a.linksById.at(1);
  ASSERT_TRUE(PumpUntil([&] { return link.loggedOn; })) << Lines();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    const std::string symbol = "DROP" + std::to_string(++n);
    SymData::Make(symbol, {}, nullptr, {}, 160, 160, 100, {});
    // A working order from before the drop.
    executor_.DeviceOrder("HIST1", Record(symbol, 'B', 50, 160, 10));
    ASSERT_TRUE(PumpUntil([&] {
      auto p = a.positions.find(symbol);
      return p != a.positions.end() && p->second->pendingBuyShares == 50;
    })) << Lines();
    executorService_->Stop();
    ASSERT_TRUE(PumpUntil([&] { return !link.loggedOn && !executorService_->IsConnected(); }));
    c.whileDown(symbol);
    executorService_->Start();
    ASSERT_TRUE(PumpUntil([&] { return link.loggedOn && a.impl->dependencyQueue->IsEmpty(); })) << Lines();
    ASSERT_TRUE(PumpUntil([&] { return nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines).empty(); }))
        << nbrecon::Describe(nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines)) << Lines();
    EXPECT_EQ(CountLines("Rerequesting config messages"), 1) << Lines();
  }
}

}  // namespace

namespace {

// A two-leg order another device enters while the account is logged on: its records come
// whole first, then the legs; the account takes them in as one set and its fills in ratio
// move both legs' positions.
TEST_F(HistorySimTest, ALiveComplexOrderOfAnotherDeviceIsTakenInAsOneSet) {
  SymData::Make("MSFT", {}, nullptr, {}, 415, 415, 100, {});
  Account& a = LogIn();
  ConnectExecutor(a);
  ASSERT_TRUE(PumpUntil([&] { return a.linksById.at(1)->loggedOn; })) << Lines();
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 4, 1, 3, 0, true));
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 1, 170.05, 3, 1, true));
  executor_.DeviceOrder("HIST1", Record("MSFT", 'S', 2, 415, 3, 2, true));
  ASSERT_TRUE(executor_.FillComplex("HIST1", 3, 1));
  ASSERT_TRUE(executor_.FillComplex("HIST1", 3, 2));
  ASSERT_TRUE(PumpUntil([&] {
    auto ibm = a.positions.find("IBM"), msft = a.positions.find("MSFT");
    return ibm != a.positions.end() && msft != a.positions.end() && ibm->second->shares == 3 &&
           msft->second->shares == -6 && a.impl->dependencyQueue->IsEmpty();
  })) << Lines();
  std::shared_ptr<::Order> spread;
  for (const auto& [key, o] : a.ordersByKey) spread = o;
  ASSERT_TRUE(spread);
  EXPECT_EQ(spread->legs.size(), 2u);
  EXPECT_EQ(spread->executedShares, 3);
  EXPECT_EQ(CountLines("Invalid symbol"), 0) << Lines();
  EXPECT_EQ(CountLines("BP Check External Link"), 1) << Lines();
  auto faults = nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();
}

}  // namespace

namespace {

// After another device's live complex order, a fill whose legs are not even by their ratios
// waits for the rest of the set, holding what comes after it; after the account time-out it
// is booked with what came, and the messages behind it go on; what comes later makes a set
// of its own.
TEST_F(HistorySimTest, AnUnevenComplexFillIsBookedAfterTheTimeOut) {
  plat::ManualUtcClock clock{plat::UtcNowTicks()};
  plat::SetUtcClock(&clock);
  struct Restore {
    ~Restore() { plat::SetUtcClock(nullptr); }
  } restore;
  SymData::Make("MSFT", {}, nullptr, {}, 415, 415, 100, {});
  Account& a = LogIn();
  ConnectExecutor(a);
  ASSERT_TRUE(PumpUntil([&] { return a.linksById.at(1)->loggedOn; })) << Lines();
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 4, 1, 4, 0, true));
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 1, 170.05, 4, 1, true));
  executor_.DeviceOrder("HIST1", Record("MSFT", 'S', 2, 415, 4, 2, true));
  // Its legs came after it: the set takes legs until another message comes.
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 10, 150, 5));
  std::shared_ptr<::Order> spread;
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& [key, o] : a.ordersByKey)
      if (!o->legs.empty()) spread = o;
    return spread && a.ordersByKey.size() == 2 && a.impl->dependencyQueue->IsEmpty();
  })) << Lines();
  ASSERT_TRUE(executor_.FillComplexLegs("HIST1", 4, {1, 1}));  // leg 2 owes a share
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 10, 150, 6));
  ASSERT_TRUE(PumpUntil([&] { return a.impl->dependencyQueue->Size() >= 3; })) << Lines();
  EXPECT_EQ(a.positions.at("IBM")->shares, 0) << "the set waits for the rest";
  EXPECT_EQ(a.ordersByOrderId.size(), 0u) << "what came after waits behind it";
  clock.Advance(int64_t{env().accountTimeoutMs} * 10000 + 1);
  RunDelayed();
  ASSERT_TRUE(PumpUntil([&] { return a.impl->dependencyQueue->IsEmpty(); })) << Lines();
  EXPECT_EQ(CountLines("ComplexExec HIST1|Uneven complex execution timeout, order " + std::to_string(spread->key) +
                       " IBM"),
            1)
      << Lines();
  EXPECT_EQ(a.positions.at("IBM")->shares, 1);
  EXPECT_EQ(a.positions.at("MSFT")->shares, -1);
  EXPECT_EQ(spread->executedShares, 1);
  EXPECT_EQ(spread->activeShares, 3);
  EXPECT_EQ(a.positions.at("IBM")->pendingBuyShares, 3 + 10 + 10);
  EXPECT_EQ(a.positions.at("MSFT")->pendingSellShares, 7);
  auto faults = nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();

  // The share leg 2 owed comes late: a set of its own, uneven too, booked at its time-out.
  lines.clear();
  ASSERT_TRUE(executor_.FillComplexLegs("HIST1", 4, {0, 1}));
  ASSERT_TRUE(PumpUntil([&] { return a.impl->dependencyQueue->Size() == 1 && !delayed.empty(); })) << Lines();
  clock.Advance(int64_t{env().accountTimeoutMs} * 10000 + 1);
  RunDelayed();
  ASSERT_TRUE(PumpUntil([&] { return a.impl->dependencyQueue->IsEmpty(); })) << Lines();
  EXPECT_EQ(CountLines("Uneven complex execution timeout"), 1) << Lines();
  EXPECT_EQ(a.positions.at("MSFT")->shares, -2);
  EXPECT_EQ(a.positions.at("MSFT")->pendingSellShares, 6);
  EXPECT_EQ(spread->executedShares, 1) << "leg 2 changes no counts of the order";
  faults = nbrecon::Reconcile(a, executor_.Ledger("HIST1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();
}

}  // namespace

namespace {

// A login after the day began (a restart): the orders and fills that the replay brings back
// keep the times the executor gave them, not the time of the login.
TEST_F(HistorySimTest, ALoginKeepsTheTimesOfTheDaysOrdersAndFills) {
  plat::ManualUtcClock clock(1'700'000'000 * plat::kTicksPerSecond);
  plat::SetUtcClock(&clock);
  struct Restore {
    ~Restore() { plat::SetUtcClock(nullptr); }
  } restore;
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 100, 170.10, 1));  // fills
  clock.Advance(7 * plat::kTicksPerSecond);
  executor_.DeviceOrder("HIST1", Record("IBM", 'B', 50, 160, 2));  // works
  // What the executor stamped: each order's SENT and the fill.
  std::map<int32_t, int64_t> sent;
  int64_t filled = 0;
  for (const auto& e : executor_.Ledger("HIST1")) {
    if (e.fromClient) continue;
    const std::string word = ExecutorWire::TextTrimmed(e.line, 72, 10);
    if (word == "SENT") sent[ExecutorWire::Number(e.line, 0, 10)] = e.time;
    if (word == "EXECUTED") filled = e.time;
  }
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_NE(filled, 0);

  clock.Advance(3600 * plat::kTicksPerSecond);  // the workstation starts an hour later
  Account& a = LogIn();
  PumpPending();
  ASSERT_EQ(a.ordersByKey.size(), 2u) << Lines();
  for (const auto& [key, order] : a.ordersByKey) EXPECT_EQ(order->enterTime, sent.at(order->key)) << key;
  ASSERT_EQ(a.executions.size(), 1u) << Lines();
  EXPECT_EQ(a.executions[0]->time, filled);
}

}  // namespace
