// The executor service against the simulated executor over loopback: logon, orders and
// fills, keep-alive with an injected clock, the liveness drop, malformed lines and TLS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Business/orders/ExecutorWire.h"
#include "ExecutorTestSupport.h"
#include "sim/ExecutorServer.h"
#include "sim/peers/TestCertificateAuthority.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::AccountKey;
using nborders::ServiceExecutor;
using nborders::ServiceExecutorDetails;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;

namespace {

using namespace ordertest;
using namespace ExecutorMessages;
using namespace InternalMessages;

// Every test gets its own simulated executor with the accounts and the book below; the test starts
// it on a free port, then drives the service through Connect, Logon and SendVia and reads the
// answers from the recorder.
class ServiceExecutorTest : public ExecutorFixture {
 protected:
  // The base fixture is set up first. The book then offers 100 IBM at 10.00 and 200 at 10.05 and
  // bids 100 at 9.95, and the fills expected below follow from these numbers.
  void SetUp() override {
    ExecutorFixture::SetUp();
    sim_.AddAccount("ACCT1", "s3cr|t", true, 1e6);
    sim_.AddAccount("NOSHRT", "pw", false);
    sim_.AddLiquidity("IBM", 'S', 10.00, 100);
    sim_.AddLiquidity("IBM", 'S', 10.05, 200);
    sim_.AddLiquidity("IBM", 'B', 9.95, 100);
  }

  // The service connects asynchronously, so the queue is pumped until it reports the link as up. A
  // failed assertion returns from this helper only; the test itself goes on with the failure
  // recorded.
  void Connect(ServiceExecutor& s, uint16_t port, bool tls = false) {
    s.Configure("127.0.0.1", port, tls, false);
    s.Start();
    ASSERT_TRUE(PumpUntil([&] { return s.IsConnected(); }));
  }
  // `expected` is the total of accepted and denied replies since the recorder began, not the
  // number this call adds. A second logon in one test has to pass 2, or the wait would end at once
  // on the earlier reply.
  void Logon(ServiceExecutor& s, const std::string& account, const std::string& password, int expected = 1) {
    auto p = MakeMessage<MsgReqLogon>(account);
    auto* m = Edit<MsgReqLogon>(p);
    m->primaryAccount = account;
    m->password = password;
    m->deviceId = "DESK";
    m->autoCancelAtLogoff = true;
    ServiceExecutor* svc = &s;
    // The send runs on the strand. Capturing the buffer by value keeps the message alive until the
    // posted task has run.
    strand_->Post([svc, p] { svc->SendIfConnected(MessageOf(p)); });
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kLogonAccepted) + recorder_->Count(kLogonDenied) >= expected; }));
  }
  // The returned buffer owns the order that `m` edits, so the caller must hold it until it is
  // sent. `linkId` has to match the link the account logged on with, as the SWING order does with
  // 2.
  NBPtr::buffer_ptr NewOrder(const std::string& account, const std::string& symbol, char side, int32_t shares,
                             double price, int32_t tif = 99999, int32_t linkId = 1) {
    auto p = MsgReqCreateOrder::Make(account);
    auto* m = Edit<MsgReqCreateOrder>(p);
    m->symbol = symbol;
    m->side = side;
    m->shares = shares;
    m->price = price;
    // A price of exactly 0 makes a market order; 10.05 makes a limit order.
    m->isMarket = price == 0.0;
    m->timeInForce = tif;
    // Incremented before use: the first order of a test carries 1, the next 2, so no two orders of
    // a test share a reference.
    m->referenceId = ++reference_;
    m->linkId = linkId;
    return p;
  }
  void SendVia(ServiceExecutor& s, NBPtr::buffer_ptr p) {
    ServiceExecutor* svc = &s;
    strand_->Post([svc, p] { svc->SendIfConnected(MessageOf(p)); });
  }
  // Shares and price of each execution, in the order the recorder holds them, so a comparison
  // checks the sequence of fills as well as their sizes.
  std::vector<std::pair<int32_t, double>> Fills() const {
    std::vector<std::pair<int32_t, double>> out;
    for (auto& p : recorder_->held)
      if (MessageOf(p)->type == kOrderExecuted) {
        // The static cast relies on the type test just above; other held messages have other
        // layouts.
        auto* e = static_cast<const MsgRspOrderExecuted*>(MessageOf(p));
        out.emplace_back(e->shares, e->price);
      }
    return out;
  }

  nbsim::ExecutorServer sim_;
  // Starts over at 0 in each test, since gtest builds a new fixture object for every one.
  int32_t reference_ = 0;
};

// A second account logged on over the trader's link: the reply names the trader's account and
// the link's own; from then on the codec's log lines carry the link's account.
TEST_F(ServiceExecutorTest, LogLinesCarryTheLinkAccountOfTheLastLogonReply) {
  sim_.AddAccount("SWING", "pw2");
  uint16_t port = sim_.Start(0);
  ASSERT_NE(port, 0);
  Connect(*service_, port);
  Logon(*service_, "ACCT1", "s3cr|t");
  // Built by hand because Logon uses one name for both account and primary account, while here
  // they differ and the link is number 2.
  auto p = MakeMessage<MsgReqLogon>(std::string("SWING"));
  auto* m = Edit<MsgReqLogon>(p);
  m->account = "SWING";
  m->primaryAccount = "ACCT1";
  m->password = "pw2";
  m->deviceId = "DESK";
  m->linkId = 2;
  SendVia(*service_, p);
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kLogonAccepted) == 2; }));
  // Nth counts from 0, so 1 is the second logon reply.
  auto* second = recorder_->Nth<MsgRspLogonAccepted>(kLogonAccepted, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->account, "ACCT1");
  EXPECT_EQ(second->linkAccount, "SWING");

  // The order for 100 at 10.00 is filled whole by the first offer, which gives exactly one
  // execution to wait for.
  SendVia(*service_, NewOrder("SWING", "IBM", 'B', 100, 10.00, 99999, 2));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kOrderExecuted) == 1; }));
  EXPECT_EQ(log_.Count("Received(Executor ACCT1):|"), 1);  // the first logon reply only
  EXPECT_EQ(log_.Count("Received(Executor SWING):|"), 3);  // its own logon reply, sent, the fill
  EXPECT_EQ(log_.Count("CreateOrder(SWING):|R"), 1);
  EXPECT_EQ(log_.Count("CreateOrder(ACCT1):"), 0);
}

TEST_F(ServiceExecutorTest, LogsOnSendsOrdersAndReadsFills) {
  uint16_t port = sim_.Start(0);
  ASSERT_NE(port, 0);
  Connect(*service_, port);
  Logon(*service_, "ACCT1", "s3cr|t");
  auto* accepted = recorder_->Nth<MsgRspLogonAccepted>(kLogonAccepted);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->linkAccount, "ACCT1");
  EXPECT_EQ(accepted->linkId, 1);
  EXPECT_EQ(accepted->writeLinkId, 1);
  EXPECT_EQ(accepted->logonValue, 0);
  EXPECT_EQ(details_->accountText, "ACCT1");
  // Looks through every log line for the start of the password, which must not appear in any of
  // them.
  EXPECT_EQ(log_.All().find("s3cr"), std::string::npos);

  // 150 at 10.05 takes all 100 offered at 10.00 and then 50 of the 200 at 10.05, hence two
  // executions.
  SendVia(*service_, NewOrder("ACCT1", "IBM", 'B', 150, 10.05));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kOrderExecuted) == 2; }));
  auto* sent = recorder_->Nth<MsgRspOrderReceived>(kOrderReceived);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->shares, 150);  // known from the acknowledgement alone
  EXPECT_EQ(sent->side, 'B');
  EXPECT_DOUBLE_EQ(sent->price, 10.05);
  EXPECT_FALSE(sent->isMarket);
  EXPECT_EQ(sent->key, AccountKey("ACCT1"));
  EXPECT_EQ(Fills(), (std::vector<std::pair<int32_t, double>>{{100, 10.00}, {50, 10.05}}));
  auto* fill = recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, 1);
  EXPECT_EQ(fill->liquidity, 'R');
  EXPECT_EQ(fill->orderKey, sent->orderKey);
  // Both fills belong to one order and share its key, so only the execution id tells them apart.
  EXPECT_NE(fill->executionId, recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, 0)->executionId);
  EXPECT_EQ(log_.Count("CreateOrder(ACCT1):|R"), 1);
  EXPECT_EQ(log_.Count("Received(Executor ACCT1):|"), 4);  // logon, sent, two fills

  auto ledger = sim_.Ledger("ACCT1");
  // Stops the test before ledger[0] and back() are read from a ledger that is too short.
  ASSERT_GE(ledger.size(), 4u);
  EXPECT_TRUE(ledger[0].fromClient);  // the logon, its password masked
  EXPECT_EQ(ledger[0].line.find("s3cr"), std::string::npos);
  EXPECT_EQ(ledger.back().sequence, 3);
}

// One ping a second while up; one outstanding at a time; a silent executor is dropped.
TEST_F(ServiceExecutorTest, KeepAliveAndLivenessDrop) {
  // Time moves only when the test adds to `now`, and arming a timer only records the delay, so no
  // tick comes unless the test calls OnKeepAlive. Both hooks are set before the connection,
  // because the logon already arms the timer.
  int64_t now = 1'000'000'000;
  std::vector<int64_t> armed;
  details_->steadyNow = [&] { return now; };
  details_->armTimer = [&](int64_t d) { armed.push_back(d); };
  Connect(*service_, sim_.Start(0));
  // An observer of the replies without an account, as every account is: pings pass it by.
  Recorder accountless(strand_->Queue());
  service_->Attach(&accountless, {0});
  Logon(*service_, "ACCT1", "s3cr|t");
  ASSERT_EQ(armed.size(), 1u);
  EXPECT_TRUE(details_->KeepAliveArmed());

  // Counts every ping line the executor has received, the service's own questions and its answers
  // alike. The total only grows: 3 after the loop, 4 after one answer, 204 after the storm.
  auto pings = [&] {
    int n = 0;
    for (auto& l : sim_.Received()) n += ExecutorWire::Text(l, 72, 10) == "PING";
    return n;
  };
  // Each tick sends one ping and arms the timer once more. With the one from the logon, `armed`
  // holds 2, 3 and then 4 entries.
  for (int i = 1; i <= 3; ++i) {
    now += ServiceExecutorDetails::kKeepAlivePeriod;
    details_->OnKeepAlive();  // the timer's action
    ASSERT_TRUE(PumpUntil([&] { return pings() == i && armed.size() == static_cast<size_t>(i + 1); }));
  }
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kPingReply) == 3; }));
  EXPECT_EQ(accountless.Count(kPingReply), 0);
  // The last line received is still the service's third ping, a question marked 'Q'; it must be
  // read before the executor's own pings bring 'R' answers.
  std::string ping = sim_.Received().back();
  EXPECT_EQ(ping[41], 'Q');
  EXPECT_EQ(ping.substr(20, 6), "ACCT1 ");
  EXPECT_EQ(ping[99], 'Y');

  // The executor asks as well: answered with 'R', the timer stays single.
  sim_.SendPing();
  ASSERT_TRUE(PumpUntil([&] { return pings() == 4; }));
  EXPECT_EQ(sim_.Received().back()[41], 'R');
  EXPECT_EQ(armed.size(), 4u);
  // A storm of questions: each answered, still one timer.
  for (int i = 0; i < 200; ++i) sim_.SendPing();
  ASSERT_TRUE(PumpUntil([&] { return pings() == 204; }));
  EXPECT_EQ(armed.size(), 4u);
  EXPECT_TRUE(service_->IsConnected());

  // Half-open: nothing comes back. Pings go out until the executor has been silent too long.
  sim_.GoSilent(true);
  // The clock has not moved since the third tick, so the silence is measured from there. One unit
  // under the limit keeps the link; reaching the limit exactly drops it.
  now += ServiceExecutorDetails::kLivenessTimeout - 1;
  details_->OnKeepAlive();
  // Lets a wrongly posted disconnect arrive before the check that there was none.
  PumpPending();
  EXPECT_TRUE(service_->IsConnected());
  now += 1;
  details_->OnKeepAlive();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
  EXPECT_EQ(log_.Count("ERROR|Executor(ACCT1): nothing received for 5 s"), 1);
  sim_.GoSilent(false);
  service_->Reconnect();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 2; }));
  // The logon from before the drop is still counted, so this one waits for 2.
  Logon(*service_, "ACCT1", "s3cr|t", 2);
  EXPECT_EQ(recorder_->Count(kLogonAccepted), 2);
}

TEST_F(ServiceExecutorTest, MalformedLinesAreLoggedAndTheConnectionStays) {
  Connect(*service_, sim_.Start(0));
  Logon(*service_, "ACCT1", "s3cr|t");
  // A well-formed acknowledgement of 112 blanks with its columns filled in. The cases below are
  // made by damaging copies of it, and it also serves as the good line behind each case.
  std::string sent(112, ' ');
  sent.replace(0, 4, "4242");
  sent.replace(20, 5, "ACCT1");
  sent.replace(26, 3, "IBM");
  sent.replace(72, 4, "SENT");
  sent.replace(82, 9, "      100");
  sent[91] = 'B';
  sent.replace(92, 20, "             10.0000");
  // 99 characters is one short of the 100 an EXECUTED line needs, so this hits the limit exactly.
  std::string executed99 = sent.substr(0, 99);
  executed99.replace(72, 8, "EXECUTED");
  std::string unknown = sent;
  unknown.replace(72, 10, "WHATEVER  ");
  std::string letters = sent;
  letters.replace(0, 10, "  12AB3456");
  std::string noAccount = sent;
  noAccount.replace(20, 6, "      ");
  std::string withNul = sent;
  withNul[30] = '\0';
  struct Case {
    const char* name;
    std::string bytes;
    int messages;  // order-received messages it gives
    std::string logged;
  } cases[] = {
      {"short", "SENT\r\n", 0, "less than expected 82 chars:"},
      {"executed under 100", executed99 + "\r\n", 0, "less than expected 100 chars:"},
      {"unknown word", unknown + "\r\n", 0, "Unknown status in executor message:|WHATEVER"},
      {"letters in numbers", letters + "\r\n", 1, "Received(Executor ACCT1):|  12AB3456"},
      {"empty account", noAccount + "\r\n", 1, "Received(Executor ACCT1):|" + noAccount.substr(0, 32)},
      {"NUL", withNul + "\r\n", 1, "Received(Executor ACCT1):|4242"},
      // The LF-only line runs on to the next CR: one line of both.
      {"mixed line ends", sent + "\n" + sent + "\r\n", 1, "Received(Executor ACCT1):|" + sent + "\n"},
  };
  for (const auto& c : cases) {
    int before = recorder_->Count(kOrderReceived);
    // The same text may already be in the log from an earlier line, so only a growing count shows
    // that this case was logged.
    int logged = log_.Count(c.logged);
    sim_.SendRaw(c.bytes);
    // A good line behind each case shows that everything before it was read.
    sim_.SendRaw(sent + "\r\n");
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kOrderReceived) >= before + c.messages + 1; })) << c.name;
    PumpPending();
    EXPECT_EQ(recorder_->Count(kOrderReceived), before + c.messages + 1) << c.name;
    EXPECT_GT(log_.Count(c.logged), logged) << c.name;
    EXPECT_TRUE(service_->IsConnected()) << c.name;
  }
  // Index 3 because the first three cases give no message and leave only their good lines at 0, 1
  // and 2; the damaged line of the fourth case comes next.
  auto* letter = recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, 3);
  EXPECT_EQ(letter->orderKey, 12);  // reading stops at the first letter

  // One byte per segment.
  int before = recorder_->Count(kOrderReceived);
  for (char ch : sent + "\r\n") sim_.SendRaw(std::string(1, ch));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kOrderReceived) == before + 1; }));

  // A line longer than the receive buffer cannot be framed: the connection goes.
  sim_.SendRaw(std::string(3 << 20, 'x'));
  // The 3 MiB sent above (3 << 20 = 3,145,728 bytes) hold no line end at all.
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
}

TEST_F(ServiceExecutorTest, ServesTlsWhenAsked) {
  namespace fs = std::filesystem;
  nbsim::TestCertificateAuthority ca;
  auto cert = ca.Issue({});
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("nbexec_tls_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the certificate is fully on
  // disk before the connection needs it.
  std::ofstream(dir / "ca.pem") << ca.CertPem();
  ::setenv("SSL_CERT_FILE", (dir / "ca.pem").c_str(), 1);
  nbnet::Net().dataFolder = dir.string();
  uint16_t port = sim_.Start(0, nbsim::ExecutorTls{cert.CertPem(), cert.KeyPem()});
  Connect(*service_, port, true);
  EXPECT_EQ(service_->GetSecurityText(), "SSL");
  Logon(*service_, "ACCT1", "s3cr|t");
  EXPECT_EQ(recorder_->Count(kLogonAccepted), 1);
  service_->Stop();
  // Waits for the link to be down before the certificate settings and the folder are taken away.
  PumpUntil([&] { return !service_->IsConnected(); });
  ::unsetenv("SSL_CERT_FILE");
  nbnet::Net().dataFolder.clear();
  fs::remove_all(dir);
}

}  // namespace
