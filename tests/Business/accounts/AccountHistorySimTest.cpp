// The day's history over loopback: nimbrel-sim's executor keeps the day's ledger, its
// configuration server replays it at login and on request, and an account whose sequence
// number is behind the executor's at logon asks for the rest and logs on once it has it.
#include <algorithm>

#include "AccountTestSupport.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/ConfigMessages.h"
#include "config/ServiceConfig.h"
#include "net/NetEnvironment.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"

namespace {

using namespace accttest;
using namespace ExecutorMessages;

template <class M>
M* Edit(const NBPtr::buffer_ptr& p) {
  return const_cast<M*>(static_cast<const M*>(MessageOf(p)));
}

// Quotes answered at once: every symbol has an inside quote.
class InstantQuotes : public SymDataQuotes {
 public:
  attachment Level1StaticSubscription(const std::string&, const Observer* o) override {
    QuoteMessages::MsgRspL1 reply;
    reply.bid = 169.9;
    reply.ask = 170.1;
    reply.prevClose = 170;
    const_cast<Observer*>(o)->HandleMessage(&reply);
    return {};
  }
  attachment IndexStaticSubscription(const std::string&, const Observer*) override { return {}; }
  attachment OptionInfoSubscription(const std::string&, const Observer*) override { return {}; }
};

class HistorySimTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    env().multiLink = true;
    strand_ = Strand::Create(AppRuntime::AppPort());
    side_ = Strand::Create(AppRuntime::AppPort());
    nbnet::Net().sideQueue = side_->Queue();
    SymData::Make("IBM", {}, nullptr, {}, 170, 170, 100, {});
    SymDataQuotes::Set(std::make_shared<InstantQuotes>());
    executor_.AddAccount("HIST1", "pw");
    executor_.AddLiquidity("IBM", 'S', 170.05, 400);
    eport_ = executor_.Start(0);
    ASSERT_NE(eport_, 0);
    config_.AddUser("HIST1", "pw");
    config_.SetHistorySource([this](const std::string& account, int32_t from) {
      return executor_.DayHistory(account, account, from);
    });
    cport_ = config_.Start(0);
    ASSERT_NE(cport_, 0);
  }
  void TearDown() override {
    if (executorService_) {
      executorService_->Stop();
      PumpUntil([&] { return !executorService_->IsConnected(); });
    }
    if (configService_) {
      configService_->Stop();
      PumpUntil([&] { return !configService_->IsConnected(); });
    }
    PumpPending();
    accounts_.clear();
    PumpPending();
    executorService_.reset();
    configService_.reset();
    PumpPending();
    SymDataQuotes::Set(nullptr);
    nbnet::Net().sideQueue.reset();
    AccountFixture::TearDown();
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
  void ConnectExecutor(Account& a) {
    executorService_ = std::make_unique<ServiceExecutor>(strand_);
    executorService_->Details().multiLink = true;
    executorService_->Configure("127.0.0.1", eport_, false, false);
    a.OnExecutorIpChange(executorService_.get());
    executorService_->Start();
    ASSERT_TRUE(PumpUntil([&] { return executorService_->IsConnected(); }));
  }
  NBPtr::buffer_ptr Order(Account& a, double price, int32_t shares, int32_t reference) {
    auto p = MsgReqCreateOrder::Make(a.name);
    auto* m = Edit<MsgReqCreateOrder>(p);
    m->symbol = "IBM";
    m->side = 'B';
    m->price = price;
    m->shares = shares;
    m->timeInForce = 99999;
    m->referenceId = reference;
    m->linkId = 1;
    return p;
  }
  int32_t ExecutorSequence() {
    int32_t s = 0;
    for (auto& e : executor_.Ledger("HIST1")) s = std::max(s, e.sequence);
    return s;
  }

  nbsim::ExecutorServer executor_;
  nbsim::ConfigServer config_;
  uint16_t eport_ = 0, cport_ = 0;
  StrandPtr strand_, side_;
  std::unique_ptr<ServiceConfig> configService_;
  std::unique_ptr<ServiceExecutor> executorService_;
};

TEST_F(HistorySimTest, AnAccountBehindTheExecutorCatchesUpFromTheReplayAndLogsOn) {
  Account& a = LogIn();
  ConnectExecutor(a);
  AccountLink& link = *a.linksById.at(1);
  ASSERT_TRUE(PumpUntil([&] { return link.loggedOn && a.WriteLink() == &link; })) << Lines();
  // The executor address in use is reported to the configuration server.
  EXPECT_TRUE(PumpUntil([&] { return !config_.ServiceIpReports().empty(); }));
  EXPECT_EQ(config_.ServiceIpReports().at(0), (ConfigRow{"HIST1", "127.0.0.1", "E"}));

  // A filled order and one left working; then the link drops and the day goes on without it.
  ASSERT_TRUE(a.PostToExecutor(Order(a, 170.10, 100, 1)));
  ASSERT_TRUE(a.PostToExecutor(Order(a, 160.00, 50, 2)));
  ASSERT_TRUE(PumpUntil([&] { return ExecutorSequence() >= 3 && a.configSequence >= 2; })) << Lines();
  const int32_t c = a.configSequence;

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
  a.configSequence = c - 1;
  const int32_t e = ExecutorSequence();
  lines.clear();
  executorService_->Start();
  ASSERT_TRUE(PumpUntil([&] { return link.loggedOn; })) << Lines();
  EXPECT_EQ(CountLines("ExecutorConfigResync HIST1|Executor syncing enabled (Executor sequence #: " +
                       std::to_string(e) + ", Config sequence #: " + std::to_string(c - 1) + ")"),
            1)
      << Lines();
  EXPECT_EQ(CountLines("Rerequesting config messages"), 1);
  EXPECT_EQ(CountLines("Retrying"), 0);
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  EXPECT_EQ(a.configSequence, e);
}

}  // namespace
