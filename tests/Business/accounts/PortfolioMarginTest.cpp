// The portfolio-margin codec, and an account's subscription against the simulated server
// over loopback: wire forms, batching, replies for other names, errors, losses and the
// positions that left the account or fell to zero.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AccountTestSupport.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/PMSubscriptionImpl.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/ServicePortfolioMargin.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "sim/PortfolioMarginServer.h"
#include "platform/core/Clock.h"
#include "runtime/ObserverScheduler.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "tests/support/NetLogLines.h"
#include "tests/support/QueuePump.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbaccounts::Account;
using nbaccounts::PMSubscriptionImpl;
using nbaccounts::Position;
using nbaccounts::ServicePortfolioMargin;
using nbaccounts::ServicePortfolioMarginDetails;
using nborders::Execution;
using nborders::OptionInfo;
using nborders::RootInfo;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace PortfolioMarginMessages = nbaccounts::PortfolioMarginMessages;

using nbnet::MessageOf;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;

using nbrt::Strand;
using nbrt::StrandPtr;

// The fuzz target's body, replayed over the corpus below.
int PortfolioMarginFuzzOne(const uint8_t* data, size_t size);

namespace portfolio_margin_test {
using namespace PortfolioMarginMessages;
using namespace accttest;
using nbtest::PumpPending;
using nbtest::PumpUntil;

namespace {

// Returns the frame as written, closing @ included, so the tests below compare whole requests and
// not just their fields.
std::string Wire(NBPtr::buffer_ptr p) {
  std::string out;
  ServicePortfolioMarginDetails::WriteRequest(MessageOf(p), out);
  return out;
}

// Puts the closing @ in the buffer but passes the length without it, so the parser gets a text
// whose terminator lies one past the end. The log callback joins its two strings with a bar. The
// framed text dies on return while the rows read the message's strings afterwards, so a parsed
// message must not point into its input.
NBPtr::buffer_ptr ParseText(const std::string& text, std::vector<std::string>* log = nullptr) {
  std::string framed = text + "@";
  return ServicePortfolioMarginDetails::Parse(framed.data(), text.size(), nullptr,
                                              [log](const std::string& c, const std::string& t) {
                                                if (log) log->push_back(c + "|" + t);
                                              });
}

TEST(PortfolioMarginCodec, RequestsOnTheWire) {
  // An empty list still carries its count, 0, and the two closing 1 fields that the AD form does
  // not have.
  EXPECT_EQ(Wire(MsgReqUpdate::New(nullptr, "ACCT1", std::vector<PMPosition>{})), "PU|ACCT1|0|1|1|@");
  // The count comes before the symbol and share pairs, which keep the order of the vector; a short
  // goes out as a negative number.
  EXPECT_EQ(Wire(MsgReqUpdate::New(nullptr, "ACCT1",
                                   std::vector<PMPosition>{{".$SPX 240315C4500000", 2}, {"IBM", -300}})),
            "PU|ACCT1|2|.$SPX 240315C4500000|2|IBM|-300|1|1|@");
  // A quantity of 0 is written like any other. The subscription needs that to tell the server that
  // a position is gone.
  EXPECT_EQ(Wire(MsgReqAddPosition::New(nullptr, "ACCT1", std::vector<PMPosition>{{"IBM", 0}})), "AD|ACCT1|1|IBM|0|@");
  EXPECT_EQ(Wire(MsgReqRemoveUpdate::New(nullptr, "ACCT1")), "UX|ACCT1|@");
}

TEST(PortfolioMarginCodec, RepliesAndMalformedOnes) {
  struct Row {
    const char* text;
    uint32_t type;  // 0: no message
    const char* account;
    double value;
    bool logged;
  } rows[] = {
      {"RA|ACCT1|1234.5678901|", kRspAddPosition, "ACCT1", 1234.56789, false},
      {"PA|ACCT1|0|", kRspSnapshot, "ACCT1", 0, false},
      {"RU|ACCT1|-12.5|", kRspUpdate, "ACCT1", -12.5, false},
      {"RC|ACCT1|second|7|", kRspCheckAddPosition, "ACCT1", 7, false},
      {"ER|ACCT1|no such account", kRspError, "ACCT1", 0, false},
      {"XX|ACCT1|1|", 0, "", 0, false},                // unknown tag: dropped silently
      {"RA|ACCT1|not-a-number|", 0, "", 0, true},      // malformed value
      {"PA|ACCT1||", 0, "", 0, true},                  // empty value: no figure, not 0
      {"RA|ACCT1", 0, "", 0, true},                    // truncated
      {"LONGTAGX|ACCT1|1|", 0, "", 0, false},
  };
  // Each row is one frame. A tag the parser does not know gives no message and no log line, while
  // a known tag with a bad value gives no message and one ERROR line.
  for (const Row& r : rows) {
    std::vector<std::string> log;
    NBPtr::buffer_ptr p = ParseText(r.text, &log);
    EXPECT_EQ(log.size(), r.logged ? 1u : 0u) << r.text;
    if (r.logged && !log.empty()) {
      EXPECT_EQ(log[0].rfind("ERROR ", 0), 0u) << log[0];
    }
    if (!r.type) {
      EXPECT_FALSE(p) << r.text;
      continue;
    }
    ASSERT_TRUE(p) << r.text;
    const Message* m = MessageOf(p);
    EXPECT_EQ(m->type, r.type) << r.text;
    // The row's type also picks the class to cast to. An error carries text in place of a figure,
    // and the check reply has an extra string between the account and its value.
    if (r.type == kRspError) {
      EXPECT_EQ(static_cast<const MsgRspError*>(m)->error, "no such account");
    } else if (r.type == kRspCheckAddPosition) {
      EXPECT_EQ(static_cast<const MsgRspCheckAddPosition*>(m)->second, "second");
    } else {
      auto* s = static_cast<const MsgRspSimpleResult*>(m);
      EXPECT_EQ(s->account, r.account);
      // The first row sends 1234.5678901 and expects 1234.56789. That gap of 1e-7 is far more than
      // the few units in the last place this check forgives, so the parser must not keep the
      // seventh decimal.
      EXPECT_DOUBLE_EQ(s->value, r.value) << r.text;
    }
  }
}

// There is no expectation on the parse itself: an input passes when the fuzz body returns. Files
// are read in binary mode so that their bytes arrive unchanged.
TEST(PortfolioMarginCodec, FuzzCorpusReplays) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(NB_PM_CORPUS_DIR)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PortfolioMarginFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++n;
  }
  // An empty corpus directory would otherwise pass without having replayed anything.
  EXPECT_GT(n, 0u);
}

TEST(PortfolioMarginSim, GrossMarginIsTheWorstScanLoss) {
  using S = nbsim::PortfolioMarginServer;
  // 300 long at 100: the -15 % move loses 4,500.
  EXPECT_NEAR(S::GrossMargin({{"IBM", 300}}, {}), 4500, 1e-6);
  // A long put at 100 hedges the fall: the stock loses 1,500 at -15 %, the put gains 1,500.
  EXPECT_NEAR(S::GrossMargin({{"IBM", 100}, {".IBM 240315P100000", 1}}, {}), 0, 1e-6);
  // Short calls at 100 lose on the rise: 15 x 100 x 2.
  EXPECT_NEAR(S::GrossMargin({{".$SPX 240315C100000", -2}}, {{".SPX", 100}}), 3000, 1e-6);
  // The $ of an index option is dropped to find the underlier. The strike is in thousandths, so
  // 12500 in the next key means 12.5 and 4500000 here means 4500.
  EXPECT_EQ(S::ParseKey(".$SPX 240315C4500000").underlier, ".SPX");
  EXPECT_DOUBLE_EQ(S::ParseKey(".ABC 250117P12500").strike, 12.5);
}

// Runs the real service against the simulated server over a real socket. The delays run in real
// time here, so the tests wait for a condition with PumpUntil and do not count milliseconds.
class PortfolioMarginTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    StartLoopbackStrands(strand_, side_);
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
    service_ = std::make_shared<ServicePortfolioMargin>(strand_);
    // The service is published before a test makes its account, and the setup ends only once it is
    // connected, so the first request already has a connection to go out on.
    accountServices.portfolioMargin = service_;
    service_->Configure("127.0.0.1", port_, false, false);
    service_->Start();
    ASSERT_TRUE(PumpUntil([&] { return service_->IsConnected(); }));
  }
  void TearDown() override {
    // The accounts go first, while the service is still published and running, because an account
    // that leaves still sends its UX request. Each pump lets work already queued finish before the
    // next object is taken away.
    accounts_.clear();
    PumpPending();
    accountServices.portfolioMargin = nullptr;
    StopAndWait(*service_);
    PumpPending();
    service_.reset();
    PumpPending();
    nbnet::Net().sideQueue.reset();
    AccountFixture::TearDown();
  }
  // The clock tests dereference the account's pmSubscription right after this call, so it has to
  // exist once OpenLog returns.
  Account& Subscribed(const std::string& name = "PMACCT") {
    Account& a = Make();
    a.OpenLog(name, 1, "pw", "", "", 0, nullptr);
    return a;
  }
  // Puts the position straight into the account's map, replacing one under the same symbol. No
  // fill is booked and no observer is told, so a change made after the full list needs an
  // Execution call to be reported.
  std::shared_ptr<Position> Hold(Account& a, const std::shared_ptr<const SymData>& data, int32_t shares) {
    auto p = std::make_shared<Position>(data, &a);
    p->shares = shares;
    a.positions[data->symbol] = p;
    return p;
  }
  // Stands in for an execution by telling the account's observers of an order change. Change the
  // positions before calling it.
  void Execution(Account& a) { a.NotifyObservers(AccountMessages::MsgOrderChange::Create(3, nullptr, nullptr)); }
  // The count runs from the start of the server, so a test asks for running totals: the second
  // change report is AD with 2, not 1 again.
  bool Requests(const std::string& prefix, size_t n) {
    return PumpUntil([&] { return sim_.CountRequests(prefix) >= n; });
  }
  // The recorded requests come without the closing @, which is why the expected texts here end in
  // a bar.
  std::vector<std::string> Sent(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& r : sim_.Requests())
      if (r.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
  }
  // The symbol differs from the key on the wire: this option is sent as .$SPX 240315C4500000, with
  // the expiry 2024-03-15 as 240315 and the strike 4500 in thousandths.
  static std::shared_ptr<const SymData> SpxCall() {
    auto root = std::make_shared<RootInfo>();
    root->root = ".SPX";
    root->underlying = ".SPX";
    auto info = std::make_shared<OptionInfo>();
    info->root = root;
    info->strike = 4500;
    info->type = info->putCall = 'C';
    info->expiryLocal.year = 2024;
    info->expiryLocal.month = 3;
    info->expiryLocal.day = 15;
    auto d = std::make_shared<SymData>();
    d->symbol = "!SPX 240315C4500";
    d->option = info;
    return d;
  }

  nbtest::NetLogLines log_;
  nbsim::PortfolioMarginServer sim_;
  uint16_t port_ = 0;
  StrandPtr strand_, side_;
  std::shared_ptr<ServicePortfolioMargin> service_;
};

// The subscription's delays on a hand-driven UTC clock and scheduler timer: a delayed call
// runs only once the test has moved the clock past it.
class PortfolioMarginClockTest : public PortfolioMarginTest {
 protected:
  // kDelay is in clock ticks, while AdvanceMs takes milliseconds.
  static constexpr int64_t kDelayMs = PMSubscriptionImpl::kDelay / plat::kTicksPerMs;

  void SetUp() override {
    // The clock and the scheduler must be in place before the base setup, which starts the
    // service; delays set on the real ones would not answer to AdvanceMs. The scheduler owns the
    // timer, and timer_ is just a pointer to it for firing by hand.
    clock_.Set(plat::UtcNowTicks());
    plat::SetUtcClock(&clock_);
    sched_ = Strand::Create(AppRuntime::AppPort());
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(sched_.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer_)));
    PortfolioMarginTest::SetUp();
  }
  void TearDown() override {
    // The base teardown still pumps work that may use the scheduler, so the scheduler goes after
    // it. The clock is handed back last, as clock_ is a member and must not stay installed once
    // the fixture is gone.
    PortfolioMarginTest::TearDown();
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    PumpPending();
    plat::SetUtcClock(nullptr);
  }
  void AdvanceMs(int64_t ms) {
    // The clock moves before the timer fires; the other way round the scheduler would find nothing
    // due. The pump then runs what the timer posted.
    clock_.Advance(ms * plat::kTicksPerMs);
    timer_->Fire();
    PumpPending();
  }
  // The gross margin of the server's reply, once the subscription has handed it on.
  bool Margin(Account& a, double value) {
    PMSubscriptionImpl& sub = *a.impl->pmSubscription;
    // The reply comes over the socket in real time, so this first waits for the subscription's own
    // figure. The account's copy follows after a delay on the manual clock, which stands still
    // until the next step moves it.
    if (!PumpUntil([&] { return std::fabs(sub.GrossMargin() - value) < 1e-6; })) return false;
    AdvanceMs(kDelayMs);
    return std::fabs(a.impl->grossMargin - value) < 1e-6;
  }

  plat::ManualUtcClock clock_;
  StrandPtr sched_;
  nbtest::ManualSchedulerTimer* timer_ = nullptr;
};

TEST_F(PortfolioMarginClockTest, FullListThenOneChangeReportPerBatchOfExecutions) {
  Account& a = Subscribed();
  const PMSubscriptionImpl& sub = *a.impl->pmSubscription;
  Hold(a, EquityData("IBM"), 300);
  Hold(a, SpxCall(), 0);           // an option at 0 goes in
  Hold(a, EquityData(".DJI"), 5);  // an index is never sent
  AdvanceMs(kDelayMs);
  ASSERT_TRUE(Requests("PU", 1));
  // The count is 2 because .DJI is left out, and the keys come in sorted order, with the dot
  // before the letters.
  EXPECT_EQ(Sent("PU")[0], "PU|PMACCT|2|.$SPX 240315C4500000|0|IBM|300|1|1|");
  ASSERT_TRUE(Margin(a, 4500));
  // Two executions 10 ms apart: one change report, 50 ms after the first.
  const std::map<std::string, int32_t> full = sub.Sent();
  a.positions["IBM"]->shares = 200;
  Execution(a);
  AdvanceMs(10);
  EXPECT_EQ(sub.Sent(), full);
  Hold(a, EquityData("MSFT"), -100);
  Execution(a);
  // With a delay of 50 ms this makes 10 + 39 = 49 ms since the first execution, one short of the
  // report. The second execution must not start the delay anew, or the step of 1 ms below would
  // report nothing.
  AdvanceMs(kDelayMs - 11);
  EXPECT_EQ(sub.Sent(), full);
  AdvanceMs(1);
  EXPECT_EQ(sub.Sent().at("MSFT"), -100);
  ASSERT_TRUE(Requests("AD", 1));
  // MSFT stays in the map at 0, which is a different case from a position erased from it.
  a.positions["MSFT"]->shares = 0;
  Execution(a);
  AdvanceMs(kDelayMs);
  ASSERT_TRUE(Requests("AD", 2));
  // Only held positions count as sent: MSFT at 0 and the option at 0 are reported again at
  // every step that reports.
  a.positions["IBM"]->shares = 100;
  Execution(a);
  AdvanceMs(kDelayMs);
  ASSERT_TRUE(Requests("AD", 3));
  // The first report lacks the option although it is held at 0; from the second on it comes along
  // each time. IBM is missing from the second because its 200 had already been sent.
  EXPECT_EQ(Sent("AD"), (std::vector<std::string>{"AD|PMACCT|2|IBM|200|MSFT|-100|",
                                                  "AD|PMACCT|2|.$SPX 240315C4500000|0|MSFT|0|",
                                                  "AD|PMACCT|3|.$SPX 240315C4500000|0|IBM|100|MSFT|0|"}))
      << ::testing::PrintToString(sim_.Requests());
  // 100 shares at 100 lose 15 % of 10,000, which is 1500; the entries at 0 add nothing.
  ASSERT_TRUE(Margin(a, 1500));
}

TEST_F(PortfolioMarginTest, APositionThatLeftTheAccountIsReportedOnceWithZero) {
  Account& a = Subscribed();
  Hold(a, EquityData("IBM"), 300);
  Hold(a, EquityData("GE"), 10);
  // The full list must be out before IBM is erased. Otherwise the list would go without IBM and
  // there would be no departure to report.
  ASSERT_TRUE(Requests("PU", 1));
  a.positions.erase("IBM");
  Execution(a);
  ASSERT_TRUE(Requests("AD", 1));
  EXPECT_EQ(Sent("AD")[0], "AD|PMACCT|1|IBM|0|");
  // The server takes 0 shares as a removal and keeps no entry for the symbol.
  EXPECT_TRUE(sim_.Positions("PMACCT").count("IBM") == 0);
  a.positions["GE"]->shares = 20;
  Execution(a);
  ASSERT_TRUE(Requests("AD", 2));
  // IBM is not repeated: once its departure has been reported, later reports leave it out.
  EXPECT_EQ(Sent("AD")[1], "AD|PMACCT|1|GE|20|");
}

TEST_F(PortfolioMarginTest, RepliesForOtherNamesErrorsAndMalformedReplies) {
  Account& a = Subscribed();
  Hold(a, EquityData("IBM"), 100);
  ASSERT_TRUE(PumpUntil([&] { return std::fabs(a.impl->grossMargin - 1500) < 1e-6; }));
  using Fault = nbsim::PortfolioMarginServer::Fault;
  size_t ads = 0;
  // Each pass adds 100 shares, from 200 up to 500, because without a change there would be no
  // request for the server to answer wrongly. A fault spoils one reply: nothing resets it after
  // the loop, yet the next request gets a good one.
  for (Fault fault : {Fault::OtherAccount, Fault::PrefixAccount, Fault::Malformed, Fault::Truncated}) {
    sim_.SetFault(fault);
    a.positions["IBM"]->shares += 100;
    Execution(a);
    ASSERT_TRUE(Requests("AD", ++ads));
  }
  // A last good reply: everything before it was ignored or dropped.
  EXPECT_DOUBLE_EQ(a.impl->grossMargin, 1500);
  a.positions["IBM"]->shares = 600;
  Execution(a);
  ASSERT_TRUE(Requests("AD", ++ads));
  // 600 shares at 100 give 15 % of 60,000, which is 9000. The spoiled replies came earlier on the
  // same connection, so they have been dealt with by the time this figure shows.
  ASSERT_TRUE(PumpUntil([&] { return std::fabs(a.impl->grossMargin - 9000) < 1e-6; }));
  // The two errors are the malformed and the truncated reply; replies for another account are
  // passed over without an ERROR line.
  EXPECT_EQ(log_.Count("ERROR "), 2u);
  // Two frames in one send. Once the first has been logged, the extra pump gives the second time
  // to show up before its absence is checked.
  ASSERT_TRUE(sim_.Send("ER|PMACCT|position rejected@ER|OTHER|not ours@"));
  ASSERT_TRUE(PumpUntil([&] { return CountLines("PMSubscription|PMACCT - position rejected") == 1; }));
  PumpPending();
  EXPECT_EQ(CountLines("not ours"), 0);
  EXPECT_DOUBLE_EQ(a.impl->grossMargin, 9000);
}

TEST_F(PortfolioMarginTest, LossGivesNaNAndReconnectSendsTheFullListAgain) {
  Account& a = Subscribed();
  Hold(a, EquityData("IBM"), 100);
  Hold(a, EquityData("GE"), 0);  // a stock at 0 stays out of the full list
  ASSERT_TRUE(PumpUntil([&] { return std::fabs(a.impl->grossMargin - 1500) < 1e-6; }));
  sim_.Disconnect();
  // The old figure must not stay on display without a connection; NaN marks it as unknown, where 0
  // would read as no margin.
  ASSERT_TRUE(PumpUntil([&] { return std::isnan(a.impl->grossMargin); }));
  service_->Reconnect();
  ASSERT_TRUE(Requests("PU", 2));
  EXPECT_EQ(Sent("PU")[1], "PU|PMACCT|1|IBM|100|1|1|");
  // A comparison with NaN is false, so this wait can end only when a new figure has replaced the
  // NaN.
  ASSERT_TRUE(PumpUntil([&] { return std::fabs(a.impl->grossMargin - 1500) < 1e-6; }));
  // The server's prices move: "RU" brings the new figure.
  sim_.SetPrice("IBM", 200);
  // 100 shares at 200 give 15 % of 20,000, which is 3000. No execution is sent, so the figure
  // comes from the server unasked.
  ASSERT_TRUE(PumpUntil([&] { return std::fabs(a.impl->grossMargin - 3000) < 1e-6; }));
}

TEST_F(PortfolioMarginTest, ADisconnectInTheMiddleOfAReplyAndTheAccountLeaving) {
  Account& a = Subscribed();
  Hold(a, EquityData("IBM"), 100);
  ASSERT_TRUE(Requests("PU", 1));
  sim_.SetFault(nbsim::PortfolioMarginServer::Fault::Disconnect);
  // The server drops the connection while answering this change, so the account never gets a
  // figure for 200 shares.
  a.positions["IBM"]->shares = 200;
  Execution(a);
  ASSERT_TRUE(PumpUntil([&] { return std::isnan(a.impl->grossMargin); })) << ::testing::PrintToString(sim_.Requests());
  ASSERT_TRUE(PumpUntil([&] { return !service_->IsConnected(); }));
  PumpPending();
  service_->Reconnect();
  ASSERT_TRUE(Requests("PU", 2)) << ::testing::PrintToString(sim_.Requests()) << service_->IsConnected()
                                 << sim_.WaitForSessions(2);
  // The new list is built from the positions as they stand, so it carries 200, and the change
  // whose reply was lost needs no report of its own.
  EXPECT_EQ(Sent("PU")[1], "PU|PMACCT|1|IBM|200|1|1|");
  // The account goes: its list is dropped at the server.
  accounts_.clear();
  ASSERT_TRUE(Requests("UX", 1));
  EXPECT_EQ(Sent("UX")[0], "UX|PMACCT|");
}

}  // namespace

}  // namespace portfolio_margin_test
