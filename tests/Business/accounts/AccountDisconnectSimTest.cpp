// The account's own orders when the executor link drops: placed through the sending road to
// nimbrel-sim's executor, the link lost before the order's SENT or between SENT and its fills
// (closed, or left half-open until the keep-alive gives it up), the executor going on
// meanwhile; on the reconnect one resynchronisation with the configuration server's replay
// brings every order to where the executor has it.
#include <functional>

#include "Business/accounts/AccountIntake.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/quotes/QuoteMessages.h"
#include "OrderRoadSupport.h"
#include "config/ConfigMessages.h"
#include "config/ServiceConfig.h"
#include "sim/ConfigServer.h"
#include "tests/e2e/Reconciler.h"

using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::SendResults;
using nbaccounts::SymDataQuotes;
using nborders::Order;
using nborders::ServiceExecutor;
using nborders::ServiceExecutorDetails;
using nborders::SymData;
using nborders::general;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbconfig::MakeMsgReqReconnect;
using nbconfig::ServiceConfig;
using nbnet::EditMessage;

namespace {

using namespace accttest;
using DropFault = nbsim::ExecutorServer::Fault;

// What the executor does with the order while the link is down.
struct WhileDown {
  const char* name;
  int32_t liquidity;  // offered at the order's price before it is sent
  bool halt;          // the symbol halts while the link is down: the rest is killed
  bool otherSells;    // another account sells 30 into the resting order while the link is down
  int32_t executed, killed, active;
};

void CheckOrder(Account& a, const std::shared_ptr<Order>& order, const WhileDown& c) {
  EXPECT_NE(order->key, 0);
  EXPECT_EQ(order->executedShares, c.executed) << order->ToString();
  EXPECT_EQ(order->killedShares, c.killed) << order->ToString();
  EXPECT_EQ(order->activeShares, c.active) << order->ToString();
  EXPECT_EQ(order->executions.size(), static_cast<size_t>((c.liquidity > 0) + (c.executed > c.liquidity)));
  EXPECT_EQ(a.activeOrders.count(order->key), c.active ? 1u : 0u);
  auto position = a.FindPosition(order->symbol);
  ASSERT_TRUE(position);
  EXPECT_EQ(position->shares, c.executed);
  EXPECT_EQ(position->pendingBuyShares, c.active);
}

class DisconnectSimTest : public OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    env().multiLink = true;
    SymDataQuotes::Set(std::make_shared<InsideQuotes>(9.99, 10.01, 10));
    config_.AddUser("ACCT1", "pw");
    config_.SetHistorySource(
        [this](const std::string& account, int32_t from) { return sim_.DayHistory(account, account, from); });
    cport_ = config_.Start(0);
    ASSERT_NE(cport_, 0);
  }
  void TearDown() override {
    if (configService_) StopAndWait(*configService_);
    OrderRoadFixture::TearDown();
    configService_.reset();
    PumpPending();
    SymDataQuotes::Set(nullptr);
  }

  // The account logs in to the configuration server, receives its day and logs on to the
  // executor through its own service.
  Account& LogIn() {
    configService_ = std::make_unique<ServiceConfig>(strand_);
    env().configService = configService_.get();
    Account& a = Make();
    a.OpenLog("ACCT1", 1, "pw", "", "device", 0, nullptr);
    configService_->Configure("127.0.0.1", cport_, false, false);
    configService_->Start();
    EXPECT_TRUE(PumpUntil([&] { return configService_->IsConnected(); }));
    configService_->Login(MakeMsgReqReconnect("ACCT1", "pw", "host", "127.0.0.1", ""));
    EXPECT_TRUE(PumpUntil([&] { return a.initialized; })) << Lines();
    a.baseBP[0] = a.baseBP[2] = 1e9;
    a.impl->now = [this] { return now; };
    services_.push_back(std::make_unique<ServiceExecutor>(strand_));
    executor_ = services_.back().get();
    executor_->Details().multiLink = true;
    if (beforeStart_) beforeStart_(*executor_);
    executor_->Configure("127.0.0.1", port_, false, false);
    a.OnExecutorIpChange(executor_);
    executor_->Start();
    EXPECT_TRUE(PumpUntil([&] { return a.CurrentLink() && a.CurrentLink()->loggedOn && a.WriteLink(); })) << Lines();
    a.Attach(NewRecorder(), {ObserverSet::kAll});
    PumpPending();
    return a;
  }

  // The link is down (the executor closed it); the executor goes on, then the service
  // connects again and the account catches up.
  void Reconnect(Account& a) {
    ASSERT_TRUE(PumpUntil([&] { return !executor_->IsConnected() && !a.CurrentLink()->loggedOn; })) << Lines();
    executor_->Reconnect();
    ASSERT_TRUE(PumpUntil([&] {
      return a.CurrentLink()->loggedOn && a.impl->dependencyQueue->IsEmpty() && a.ordersByOrderId.empty();
    })) << Lines();
  }

  // Another account sells into the symbol's resting buy orders (what does not cross is canceled).
  void OtherAccountSells(const std::string& symbol, int32_t shares, int32_t reference) {
    auto p = ExecutorMessages::MsgReqCreateOrder::Make("ACCT2");
    auto* m = EditMessage<ExecutorMessages::MsgReqCreateOrder>(p);
    m->symbol = symbol;
    m->side = 'S';
    m->price = 10.00;
    m->shares = shares;
    m->timeInForce = 0;
    m->referenceId = reference;
    m->linkId = 9;
    std::string record;
    ASSERT_TRUE(ExecutorWire::WriteCreateOrder(*m, false, record));
    sim_.DeviceOrder("ACCT2", record);
  }

  // A case's own symbol, the prefix numbered, with `liquidity` offered at the order's price;
  // the log lines start afresh.
  std::string CaseSymbol(const std::string& prefix, int n, int32_t liquidity) {
    lines.clear();
    const std::string symbol = prefix + std::to_string(n);
    SymData::Make(symbol, {}, nullptr, {}, 10, 10, 100, {});
    if (liquidity) sim_.AddLiquidity(symbol, 'S', 10.00, liquidity);
    return symbol;
  }

  // After the reconnect: the order as the case leaves it, the history asked for again that
  // many times, syncing enabled once and the account even with the executor's ledger.
  void ExpectRecovered(Account& a, const std::shared_ptr<Order>& order, const WhileDown& c, int rerequests) {
    CheckOrder(a, order, c);
    EXPECT_EQ(CountLines("Rerequesting config messages"), rerequests) << Lines();
    EXPECT_EQ(CountLines("Executor syncing enabled"), 1) << Lines();
    auto faults = nbrecon::Reconcile(a, sim_.Ledger("ACCT1"), lines);
    EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();
  }

  nbsim::ConfigServer config_;
  uint16_t cport_ = 0;
  std::unique_ptr<ServiceConfig> configService_;
  ServiceExecutor* executor_ = nullptr;
  std::function<void(ServiceExecutor&)> beforeStart_;
};

// The link drops with the order taken by the executor but before its SENT: the order waits
// unacknowledged, and the replay after the reconnect acknowledges it with what the executor
// did meanwhile.
TEST_F(DisconnectSimTest, LinkLostBeforeTheAcknowledgement) {
  const WhileDown cases[] = {
      {"rests", 0, false, false, 0, 0, 100},
      {"fills in part", 40, false, false, 40, 0, 60},
      {"fills whole", 100, false, false, 100, 0, 0},
      {"is killed", 0, true, false, 0, 100, 0},
      {"fills in part and is killed", 40, true, false, 40, 60, 0},
  };
  Account& a = LogIn();
  int n = 0;
  for (const WhileDown& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string symbol = CaseSymbol("DBS", ++n, c.liquidity);
    sim_.AddFault(DropFault::kDisconnectBeforeSent);
    SendResults sent = a.SendOrder(Request(a, symbol, 'B', 100, 10.00));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].first, 0);
    std::shared_ptr<Order> order = sent[0].second;
    ASSERT_TRUE(order);
    ASSERT_TRUE(PumpUntil([&] { return !executor_->IsConnected(); }));
    EXPECT_EQ(order->key, 0) << "the SENT never came";
    if (c.halt) sim_.Halt(symbol);
    Reconnect(a);
    ExpectRecovered(a, order, c, 1);
    if (!c.active) continue;
    // Acknowledged by the replay, the order goes on as a live one.
    OtherAccountSells(symbol, 20, 800 + n);
    ASSERT_TRUE(PumpUntil([&] { return order->executedShares == c.executed + 20; })) << Lines();
    EXPECT_EQ(a.FindPosition(symbol)->shares, c.executed + 20);
    EXPECT_EQ(a.FindPosition(symbol)->pendingBuyShares, c.active - 20);
    auto faults = nbrecon::Reconcile(a, sim_.Ledger("ACCT1"), lines);
    EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();
  }
}

// The link drops after the order's SENT, before (more of) its fills: the replay brings the
// fills, kills and the order's counts.
TEST_F(DisconnectSimTest, LinkLostBetweenTheAcknowledgementAndTheFills) {
  const WhileDown cases[] = {
      {"fills in part", 0, false, true, 30, 0, 70},
      {"is killed", 0, true, false, 0, 100, 0},
      {"fills in part and is killed", 0, true, true, 30, 70, 0},
      {"filled in part live, then while down", 20, false, true, 50, 0, 50},
      {"filled in part live, then while down, then killed", 20, true, true, 50, 50, 0},
  };
  Account& a = LogIn();
  int n = 0;
  for (const WhileDown& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string symbol = CaseSymbol("DBE", ++n, c.liquidity);
    SendResults sent = a.SendOrder(Request(a, symbol, 'B', 100, 10.00));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].first, 0);
    std::shared_ptr<Order> order = sent[0].second;
    ASSERT_TRUE(PumpUntil([&] { return order->key != 0 && order->executedShares == c.liquidity; }));
    sim_.DisconnectAll();
    ASSERT_TRUE(PumpUntil([&] { return !executor_->IsConnected(); }));
    if (c.otherSells) OtherAccountSells(symbol, 30, 700 + n);
    if (c.halt) sim_.Halt(symbol);
    Reconnect(a);
    ExpectRecovered(a, order, c, 1);
  }
}

// A cancel asked for while the link is down reaches no executor; after the reconnect the
// replayed acknowledgement sends it, and the order ends canceled.
TEST_F(DisconnectSimTest, ACancelAskedForWhileTheLinkIsDownGoesOutAfterTheReconnect) {
  Account& a = LogIn();
  SymData::Make("DBC1", {}, nullptr, {}, 10, 10, 100, {});
  SendResults sent = a.SendOrder(Request(a, "DBC1", 'B', 100, 10.00));
  ASSERT_EQ(sent.size(), 1u);
  std::shared_ptr<Order> order = sent[0].second;
  ASSERT_TRUE(order);
  ASSERT_TRUE(PumpUntil([&] { return order->key != 0; }));
  sim_.DisconnectAll();
  ASSERT_TRUE(PumpUntil([&] { return !executor_->IsConnected() && !a.CurrentLink()->loggedOn; }));
  ASSERT_TRUE(a.CancelOrder(order, general, now));
  EXPECT_TRUE(order->cancelPending);
  Reconnect(a);
  ASSERT_TRUE(PumpUntil([&] { return order->activeShares == 0; })) << Lines();
  EXPECT_EQ(order->canceledShares, 100) << order->ToString();
  EXPECT_FALSE(order->cancelPending);
  EXPECT_EQ(a.FindPosition("DBC1")->pendingBuyShares, 0);
  auto faults = nbrecon::Reconcile(a, sim_.Ledger("ACCT1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();
}

// The executor stops answering right after the order's SENT, its socket left open: what the
// account sends is lost and nothing comes back. The keep-alive goes on pinging; once nothing
// has been received for the liveness time-out the service drops the connection, the account
// loses its link, and the reconnect resynchronises once.
TEST_F(DisconnectSimTest, AHalfOpenLinkIsGivenUpByTheKeepAliveAndResynchronised) {
  const WhileDown cases[] = {
      {"rests", 0, false, false, 0, 0, 100},
      {"fills in part as the link goes quiet", 40, false, false, 40, 0, 60},
      {"fills in part while quiet", 0, false, true, 30, 0, 70},
      {"fills in part and is killed while quiet", 0, true, true, 30, 70, 0},
  };
  int64_t ticks = 0;
  int keepAlivesArmed = 0;
  beforeStart_ = [&](ServiceExecutor& s) {
    s.Details().steadyNow = [&] { return ticks; };
    s.Details().armTimer = [&](int64_t) { ++keepAlivesArmed; };
  };
  std::vector<std::string> codecErrors;
  ServiceExecutorDetails::SetLogSink([&](const std::string& c, const std::string& t, bool) {
    if (c == "ERROR") codecErrors.push_back(t);
  });
  struct SinkReset {
    ~SinkReset() { ServiceExecutorDetails::SetLogSink(nullptr); }
  } sinkReset;
  Account& a = LogIn();
  ServiceExecutorDetails& codec = executor_->Details();
  ASSERT_GT(keepAlivesArmed, 0) << "the logon arms the keep-alive";
  int n = 0;
  for (const WhileDown& c : cases) {
    SCOPED_TRACE(c.name);
    codecErrors.clear();
    const std::string symbol = CaseSymbol("DBH", ++n, c.liquidity);
    sim_.AddFault(DropFault::kHalfOpenAfterSent);
    SendResults sent = a.SendOrder(Request(a, symbol, 'B', 100, 10.00));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].first, 0);
    std::shared_ptr<Order> order = sent[0].second;
    ASSERT_TRUE(PumpUntil([&] { return order->key != 0; })) << Lines();
    if (c.otherSells) OtherAccountSells(symbol, 30, 600 + n);
    if (c.halt) sim_.Halt(symbol);
    const size_t received = sim_.Received().size();

    // Quiet for one tick less than the time-out: the link stands and the order looks untouched.
    ticks += ServiceExecutorDetails::kLivenessTimeout - 1;
    codec.OnKeepAlive();
    PumpPending();
    EXPECT_TRUE(executor_->IsConnected());
    EXPECT_TRUE(a.CurrentLink()->loggedOn);
    EXPECT_EQ(order->executedShares, 0);
    EXPECT_EQ(order->activeShares, 100);
    EXPECT_TRUE(codecErrors.empty());

    ticks += 1;
    codec.OnKeepAlive();
    ASSERT_TRUE(PumpUntil([&] { return !executor_->IsConnected() && !a.CurrentLink()->loggedOn; })) << Lines();
    ASSERT_EQ(codecErrors.size(), 1u);
    EXPECT_NE(codecErrors[0].find("nothing received for 5 s, dropping the connection"), std::string::npos)
        << codecErrors[0];
    EXPECT_EQ(sim_.Received().size(), received) << "the half-open link lost the account's pings";
    ASSERT_TRUE(sim_.WaitUntil([&] { return sim_.Connections() == 0; })) << "the executor saw the close";

    Reconnect(a);
    // The history is asked for again only when the executor moved on while the link was quiet.
    const bool movedOn = c.executed || c.killed;
    ExpectRecovered(a, order, c, movedOn ? 1 : 0);
  }
}

// Orders written to a half-open link never reach the executor. Once the reconnect's
// resynchronisation shows the executor without them they are rejected, their pending shares
// and buying power given back; an order the executor did take and one placed after the
// reconnect are kept. Without (rests) and with (fills) the executor moving on meanwhile.
TEST_F(DisconnectSimTest, OrdersWrittenToAHalfOpenLinkAreRejectedAfterTheResynchronisation) {
  int64_t ticks = 0;
  beforeStart_ = [&](ServiceExecutor& s) {
    s.Details().steadyNow = [&] { return ticks; };
    s.Details().armTimer = [](int64_t) {};
  };
  Account& a = LogIn();
  ServiceExecutorDetails& codec = executor_->Details();
  int n = 0;
  for (bool movesOn : {false, true}) {
    SCOPED_TRACE(movesOn ? "the executor fills meanwhile" : "the executor rests");
    const std::string symbol = CaseSymbol("DBL", ++n, 0);
    sim_.AddFault(DropFault::kHalfOpenAfterSent);
    std::shared_ptr<Order> taken = a.SendOrder(Request(a, symbol, 'B', 100, 10.00))[0].second;
    ASSERT_TRUE(PumpUntil([&] { return taken->key != 0; })) << Lines();
    SendResults sent = a.SendOrder(Request(a, symbol, 'B', 50, 10.00));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].first, 0);
    std::shared_ptr<Order> lost = sent[0].second;
    PumpPending();
    EXPECT_EQ(a.FindPosition(symbol)->pendingBuyShares, 150);
    if (movesOn) OtherAccountSells(symbol, 30, 500 + n);
    // Keep-alive rounds on time until the executor has been silent for the time-out.
    for (int64_t quiet = 0; quiet < ServiceExecutorDetails::kLivenessTimeout;
         quiet += ServiceExecutorDetails::kKeepAlivePeriod) {
      ticks += ServiceExecutorDetails::kKeepAlivePeriod;
      codec.OnKeepAlive();
    }
    ASSERT_TRUE(PumpUntil([&] { return !executor_->IsConnected() && !a.CurrentLink()->loggedOn; })) << Lines();
    Reconnect(a);
    EXPECT_EQ(lost->activeShares, 0) << lost->ToString();
    EXPECT_EQ(lost->rejectedShares, 50) << lost->ToString();
    EXPECT_EQ(taken->executedShares, movesOn ? 30 : 0);
    EXPECT_EQ(taken->activeShares, movesOn ? 70 : 100);
    EXPECT_EQ(a.FindPosition(symbol)->pendingBuyShares, taken->activeShares);
    EXPECT_EQ(CountLines("Not received by the executor, rejecting:"), 1) << Lines();
    auto faults = nbrecon::Reconcile(a, sim_.Ledger("ACCT1"), lines);
    EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();

    // The next order goes out on the new connection and is kept.
    std::shared_ptr<Order> next = a.SendOrder(Request(a, symbol, 'B', 10, 10.00))[0].second;
    ASSERT_TRUE(PumpUntil([&] { return next->key != 0; })) << Lines();
    EXPECT_EQ(next->activeShares, 10);
    EXPECT_FALSE(a.Intake().AnyLostWithLink());
  }
}

// A cancel written to a half-open link is lost with it. After the reconnect the order still
// waits for its cancel, and the repeat-cancel job sends it again on the new connection.
TEST_F(DisconnectSimTest, ACancelLostOnAHalfOpenLinkIsRepeatedAfterTheReconnect) {
  int64_t ticks = 0;
  beforeStart_ = [&](ServiceExecutor& s) {
    s.Details().steadyNow = [&] { return ticks; };
    s.Details().armTimer = [](int64_t) {};
  };
  Account& a = LogIn();
  SymData::Make("DBR1", {}, nullptr, {}, 10, 10, 100, {});
  sim_.AddFault(DropFault::kHalfOpenAfterSent);
  std::shared_ptr<Order> order = a.SendOrder(Request(a, "DBR1", 'B', 100, 10.00))[0].second;
  ASSERT_TRUE(PumpUntil([&] { return order->key != 0; })) << Lines();
  ASSERT_TRUE(a.CancelOrder(order, general, now));
  PumpPending();
  EXPECT_EQ(SimReceived("CANCEL"), 0);
  ticks += ServiceExecutorDetails::kLivenessTimeout;
  executor_->Details().OnKeepAlive();
  Reconnect(a);
  EXPECT_TRUE(order->cancelPending);
  EXPECT_EQ(order->activeShares, 100);
  now += 2001 * plat::kTicksPerMs;
  a.RepeatCancels();
  ASSERT_TRUE(PumpUntil([&] { return order->activeShares == 0; })) << Lines();
  EXPECT_EQ(SimReceived("CANCEL"), 1);
  EXPECT_EQ(order->canceledShares, 100) << order->ToString();
  EXPECT_FALSE(order->cancelPending);
  EXPECT_EQ(a.FindPosition("DBR1")->pendingBuyShares, 0);
  auto faults = nbrecon::Reconcile(a, sim_.Ledger("ACCT1"), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines();
}

}  // namespace
