// The executor's day against nimbrel-sim's executor and configuration server over loopback:
// an executor restarted (a new day, its numbers, order keys and execution ids from the start
// again) and stray fill records must not stop the account from booking the real fills.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/OpenOrdersKeeper.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "OrderRoadSupport.h"
#include "config/ConfigMessages.h"
#include "config/QVConfig.h"
#include "config/ServiceConfig.h"
#include "sim/ConfigServer.h"
#include "tests/support/Files.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::OpenOrdersKeeper;
using nbaccounts::SendResults;
using nbaccounts::SymDataQuotes;
using nborders::Order;
using nborders::ServiceExecutor;
using nborders::SymData;
namespace ExecutorWire = nborders::ExecutorWire;

using nbconfig::MakeMsgReqReconnect;
using nbconfig::QVConfig;
using nbconfig::ServiceConfig;

namespace {

using namespace accttest;

class ExecutorDaySimTest : public OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    env().multiLink = true;
    SymDataQuotes::Set(std::make_shared<InsideQuotes>(9.99, 10.01, 10));
    config_.AddUser("ACCT1", "pw");
    // The configuration server keeps the day of the executor that runs now.
    config_.SetHistorySource(
        [this](const std::string& account, int32_t from) { return day_->DayHistory(account, account, from); });
    cport_ = config_.Start(0);
    ASSERT_NE(cport_, 0);
  }
  void TearDown() override {
    if (configService_) StopAndWait(*configService_);
    OrderRoadFixture::TearDown();
    configService_.reset();
    PumpPending();
    nextDay_.reset();
    SymDataQuotes::Set(nullptr);
  }

  // The account logged in to the configuration server and on to the executor.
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
    executor_->Configure("127.0.0.1", port_, false, false);
    a.OnExecutorIpChange(executor_);
    executor_->Start();
    EXPECT_TRUE(PumpUntil([&] { return a.CurrentLink() && a.CurrentLink()->loggedOn && a.WriteLink(); })) << Lines();
    a.Attach(NewRecorder(), {nbrt::ObserverSet::kAll});
    PumpPending();
    return a;
  }

  // Buys of 100 shares at 10.00, each filled whole by the executor's offers.
  std::vector<std::shared_ptr<Order>> FilledBuys(Account& a, const std::string& symbol, int n) {
    std::vector<std::shared_ptr<Order>> orders;
    for (int i = 0; i < n; ++i) {
      SendResults sent = a.SendOrder(Request(a, symbol, 'B', 100, 10.00));
      EXPECT_EQ(sent.size(), 1u);
      if (sent.size() != 1 || sent[0].first != 0) return orders;
      orders.push_back(sent[0].second);
    }
    EXPECT_TRUE(PumpUntil([&] {
      for (auto& o : orders)
        if (o->executedShares != 100) return false;
      return a.impl->dependencyQueue->IsEmpty();
    })) << Lines();
    return orders;
  }

  // The executor killed and started again on a port of its own: a new day with none of the
  // old day's orders; the account's link connects to it.
  nbsim::ExecutorServer& RestartExecutor(Account& a) {
    executor_->Stop();
    EXPECT_TRUE(PumpUntil([&] { return !executor_->IsConnected() && !a.CurrentLink()->loggedOn; }));
    nextDay_ = std::make_unique<nbsim::ExecutorServer>();
    nextDay_->AddAccount("ACCT1", "pw");
    const uint16_t port = nextDay_->Start(0);
    EXPECT_NE(port, 0);
    day_ = nextDay_.get();
    executor_->Configure("127.0.0.1", port, false, false);
    executor_->Start();
    EXPECT_TRUE(PumpUntil([&] { return a.CurrentLink()->loggedOn && a.impl->dependencyQueue->IsEmpty(); }))
        << Lines();
    return *nextDay_;
  }

  // An execution report as the executor writes it, in the short form (no execution id).
  static std::string Executed(int32_t key, int32_t sequence, const std::string& symbol, int32_t shares) {
    namespace W = ExecutorWire;
    std::string r(100, ' ');
    W::PutNumber(r, 0, 10, key);
    W::PutNumber(r, 10, 10, sequence);
    W::PutText(r, 20, 6, "ACCT1");
    W::PutText(r, 26, 6, symbol);
    W::PutTextRight(r, 32, 9, std::to_string(shares));
    r[41] = 'B';
    W::PutTextRight(r, 42, 20, "10.0000");
    W::PutText(r, 66, 6, "NSDQ");
    W::PutText(r, 72, 10, "EXECUTED");
    return r + "\r\n";
  }

  nbsim::ConfigServer config_;
  uint16_t cport_ = 0;
  std::unique_ptr<ServiceConfig> configService_;
  ServiceExecutor* executor_ = nullptr;
  nbsim::ExecutorServer* day_ = &sim_;
  std::unique_ptr<nbsim::ExecutorServer> nextDay_;
};

// Three orders filled and one working on the first day; the executor restarts. The new day's
// four fills are booked on the new day's orders (whose keys are the old day's again), the
// old day's working order ends, and the trader is told the day was reset.
TEST_F(ExecutorDaySimTest, TheFillsOfARestartedExecutorsNewDayAreBooked) {
  SymData::Make("MSFT", {}, nullptr, {}, 10, 10, 100, {});
  SymData::Make("IBM", {}, nullptr, {}, 10, 10, 100, {});
  sim_.AddLiquidity("MSFT", 'S', 10.00, 300);
  Account& a = LogIn();
  const std::vector<std::shared_ptr<Order>> firstDay = FilledBuys(a, "MSFT", 3);
  ASSERT_EQ(firstDay.size(), 3u);
  SendResults resting = a.SendOrder(Request(a, "IBM", 'B', 100, 9.00));
  ASSERT_EQ(resting.size(), 1u);
  std::shared_ptr<Order> working = resting[0].second;
  ASSERT_TRUE(PumpUntil([&] { return working->key != 0; })) << Lines();
  ASSERT_GT(a.configSequence, 0);
  lines.clear();

  nbsim::ExecutorServer& newDay = RestartExecutor(a);
  newDay.AddLiquidity("MSFT", 'S', 10.00, 400);
  EXPECT_EQ(working->activeShares, 0) << "the old day's order is no longer at the executor";
  EXPECT_EQ(working->killedShares, 100);
  EXPECT_EQ(a.FindPosition("IBM")->pendingBuyShares, 0);
  const std::vector<std::string> told = AccountMessages();
  EXPECT_TRUE(std::any_of(told.begin(), told.end(),
                          [](const std::string& t) { return t.find("The server's day was reset") == 0; }))
      << Lines();

  const std::vector<std::shared_ptr<Order>> secondDay = FilledBuys(a, "MSFT", 4);
  ASSERT_EQ(secondDay.size(), 4u);
  EXPECT_EQ(secondDay[0]->key, firstDay[0]->key) << "the new day numbers its orders afresh";
  for (const auto& o : secondDay) EXPECT_EQ(o->executions.size(), 1u) << o->ToString();
  for (const auto& o : firstDay) EXPECT_EQ(o->executions.size(), 1u) << o->ToString();
  EXPECT_EQ(a.FindPosition("MSFT")->shares, 700);
  EXPECT_EQ(a.FindPosition("MSFT")->pendingBuyShares, 0);
  EXPECT_EQ(CountLines("Duplicate execution"), 0) << Lines();
  EXPECT_EQ(CountLines("OUTOFSEQUENCE"), 0) << Lines();

  // The open-orders file written now lists the new day's orders, each filled, and every fill.
  {
    char folder[] = "/tmp/nbdayfileXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ::setenv("NB_DATA_DIR", folder, 1);
    QVConfig config("dayfile", false, nbtest::QuietSectionHosts());
    auto keeper = std::make_unique<OpenOrdersKeeper>(a, config);
    const bool written = PumpUntil([&] { return keeper->Writes() == 1; });
    const std::string text = nbtest::ReadFile(config.OpenOrdersPath());
    keeper.reset();
    PumpPending();
    ::unsetenv("NB_DATA_DIR");
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(written);
    std::map<std::string, std::vector<std::string>> orders;
    int filledMsft = 0;
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find("\r\n", at), text.size());
      std::vector<std::string> f;
      for (size_t from = at; from <= end;) {
        const size_t bar = std::min(text.find('|', from), end);
        f.push_back(text.substr(from, bar - from));
        from = bar + 1;
      }
      if (f.size() > 9 && f[0] == "O") orders[f[1]] = f;
      if (f.size() > 6 && f[0] == "X" && f[6] == "MSFT") filledMsft += std::stoi(f[2]);
      at = end + 2;
    }
    for (const auto& o : secondDay) {
      const auto listed = orders.find(std::to_string(o->key));
      ASSERT_NE(listed, orders.end()) << o->key << "\n" << text;
      EXPECT_EQ(listed->second[2], "MSFT");
      EXPECT_EQ(listed->second[9], "100") << "filled whole";
    }
    EXPECT_EQ(filledMsft, 700) << text;
  }

  // The new day's replay at the next reconnect books nothing twice.
  executor_->Stop();
  ASSERT_TRUE(PumpUntil([&] { return !executor_->IsConnected() && !a.CurrentLink()->loggedOn; }));
  a.configSequence = 1;  // behind the executor: the day is asked for
  executor_->Start();
  ASSERT_TRUE(PumpUntil([&] { return a.CurrentLink()->loggedOn && a.impl->dependencyQueue->IsEmpty(); })) << Lines();
  PumpPending();
  EXPECT_EQ(a.FindPosition("MSFT")->shares, 700);
  for (const auto& o : secondDay) EXPECT_EQ(o->executions.size(), 1u) << o->ToString();
}

// A stray fill record of an order no one placed, numbered far ahead of the executor's day,
// is booked as an execution made elsewhere; the real fills after it are booked, and a repeat
// of the stray record is still refused.
TEST_F(ExecutorDaySimTest, AStrayFillRecordDoesNotBlockTheFillsAfterIt) {
  SymData::Make("MSFT", {}, nullptr, {}, 10, 10, 100, {});
  sim_.AddLiquidity("MSFT", 'S', 10.00, 500);
  Account& a = LogIn();
  sim_.SendRaw(Executed(555555, 999999, "MSFT", 1));
  ASSERT_TRUE(PumpUntil([&] {
    auto p = a.FindPosition("MSFT");
    return p && p->shares == 1 && a.impl->dependencyQueue->IsEmpty();
  })) << Lines();
  const std::vector<std::shared_ptr<Order>> orders = FilledBuys(a, "MSFT", 5);
  ASSERT_EQ(orders.size(), 5u);
  EXPECT_EQ(a.FindPosition("MSFT")->shares, 501);
  EXPECT_EQ(CountLines("Duplicate execution"), 0) << Lines();
  sim_.SendRaw(Executed(555555, 999999, "MSFT", 1));
  ASSERT_TRUE(PumpUntil([&] { return CountLines("Duplicate execution ACCT1|SEQUENCE:999999") == 1; })) << Lines();
  PumpPending();
  EXPECT_EQ(a.FindPosition("MSFT")->shares, 501);
}

}  // namespace
