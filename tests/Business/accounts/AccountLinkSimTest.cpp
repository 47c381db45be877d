// Account links against the simulated executor over loopback: one logon per cycle once the
// account is initialized, a longer account name reached by its 6-column form, held orders
// sent in order on a grant, given up on a refusal and on the time-out.
#include <algorithm>

#include "AccountTestSupport.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "net/NetEnvironment.h"
#include "sim/ExecutorServer.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nborders::Order;
using nborders::ServiceExecutor;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::MessageOf;

using nbrt::StrandPtr;

namespace {

using namespace accttest;
using namespace ExecutorMessages;

// Every service a test makes connects to the one simulator port, and the tests judge the traffic
// by counting lines in sim_.Received(). Work moves along only while a test pumps, so a result is
// waited for with PumpUntil before it is checked.
class LinkSimTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    StartLoopbackStrands(strand_, side_);
    sim_.AddAccount("ACCT1", "pw");
    sim_.AddAccount("TRADER", "pw");
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    // Services stop first, then the accounts go, then the services themselves, because an account
    // was handed a raw pointer to its service in Connect. The pumping between the steps runs work
    // already posted while the objects it refers to still exist.
    for (auto& s : services_) StopAndWait(*s);
    PumpPending();
    accounts_.clear();
    PumpPending();
    services_.clear();
    PumpPending();
    nbnet::Net().sideQueue.reset();
    AccountFixture::TearDown();
  }
  // The returned reference stays good when services_ grows, since the vector holds unique_ptrs.
  // The multiLink setting is taken from env() here, so a change made later does not reach an
  // existing service.
  ServiceExecutor& NewService() {
    services_.push_back(std::make_unique<ServiceExecutor>(strand_));
    ServiceExecutor& s = *services_.back();
    s.Details().multiLink = env().multiLink;
    s.Configure("127.0.0.1", port_, false, false);
    return s;
  }
  // An account connected to a new service of the simulator.
  Account& Connect(const std::string& name, int32_t linkId, bool initialized = true) {
    // The initialized flag is set before the service starts, so the connection already finds it.
    // Returning means connected, not logged on; callers pump for loggedOn or WriteLink()
    // themselves.
    Account& a = Make();
    a.OpenLog(name, linkId, "pw", "", "device", 0, nullptr);
    a.initialized = initialized;
    ServiceExecutor& s = NewService();
    a.OnExecutorIpChange(&s);
    s.Start();
    EXPECT_TRUE(PumpUntil([&] { return s.IsConnected(); }));
    return a;
  }
  int Received(const std::string& word) {
    int n = 0;
    // The word is matched at offset 72. The length test has to come first, because compare throws
    // std::out_of_range when the offset lies past the end of a short line.
    for (const std::string& line : sim_.Received()) n += line.size() >= 82 && line.compare(72, word.size(), word) == 0;
    return n;
  }
  static bool IsOrder(const std::string& line) { return !line.empty() && (line[0] == 'R' || line[0] == 'C'); }
  int Orders() {
    int n = 0;
    for (const std::string& line : sim_.Received()) n += IsOrder(line);
    return n;
  }
  NBPtr::buffer_ptr Order(Account& a, double price, int32_t shares, int32_t reference) {
    // CurrentLink() is dereferenced, so the account needs a current link even while it has no
    // write access.
    return IbmBuyRequest(a.name, price, shares, reference, a.CurrentLink()->linkId);
  }
  // A second device of the account logs on and takes write access.
  void SecondDeviceTakesAccess(const std::string& account) {
    // This device is a bare service with no Account behind it. The logon is posted before the
    // write request and both go through strand_ in that order. Nothing waits for the answers, so
    // callers pump until writeLinkId becomes 2.
    ServiceExecutor& s = NewService();
    s.Start();
    ASSERT_TRUE(PumpUntil([&] { return s.IsConnected(); }));
    auto logon = MakeMessage<MsgReqLogon>(account);
    EditMessage<MsgReqLogon>(logon)->primaryAccount = account;
    EditMessage<MsgReqLogon>(logon)->password = "pw";
    Send(s, logon);
    auto request = MakeMessage<MsgReqWriteRequest>(account);
    EditMessage<MsgReqWriteRequest>(request)->primaryAccount = account;
    Send(s, request);
  }
  void Send(ServiceExecutor& s, NBPtr::buffer_ptr p) {
    ServiceExecutor* svc = &s;
    // The lambda holds its own reference to the buffer until the strand runs it, but only a plain
    // pointer to the service, which services_ keeps alive until TearDown.
    strand_->Post([svc, p] { svc->SendIfConnected(MessageOf(p)); });
  }

  nbsim::ExecutorServer sim_;
  uint16_t port_ = 0;
  StrandPtr strand_, side_;
  std::vector<std::unique_ptr<ServiceExecutor>> services_;
};

TEST_F(LinkSimTest, LogsOnOncePerCycleOnceInitialized) {
  Account& a = Connect("ACCT1", 1, false);
  PumpPending();
  EXPECT_EQ(Received("LOGON"), 0);  // not initialized yet
  a.initialized = true;
  a.impl->LogonLinks();
  ASSERT_TRUE(PumpUntil([&] { return a.link->loggedOn; }));
  // Repeating the logon through the account and directly on the link must add nothing, so the
  // count below stays at 1.
  a.impl->LogonLinks();
  a.link->Logon();
  PumpPending();
  EXPECT_EQ(Received("LOGON"), 1);

  // A link that logs off and on again sends its logon again.
  a.impl->LogoffLinks("test");
  EXPECT_TRUE(PumpUntil([&] { return Received("LOGOUT") == 1; }));
  EXPECT_FALSE(a.link->loggedOn);
  EXPECT_FALSE(a.link->logonSent);
}

TEST_F(LinkSimTest, LongAccountNameIsReachedByItsSixColumnForm) {
  // The executor carries "TRADER01" as "TRADER" in its replies.
  Account& a = Connect("TRADER01", 1);
  // SetUp registered only "TRADER", so loggedOn can turn true only if the reply under that name
  // finds the account called "TRADER01".
  ASSERT_TRUE(PumpUntil([&] { return a.link->loggedOn; }));
  EXPECT_EQ(Received("LOGON"), 1);
}

class MultiLinkSimTest : public LinkSimTest {
 protected:
  void SetUp() override {
    LinkSimTest::SetUp();
    // Set after the base SetUp and before any Connect, so each service made in the test body
    // copies it.
    env().multiLink = true;
  }
};

TEST_F(MultiLinkSimTest, HeldOrdersGoOutInOrderOnTheGrant) {
  Account& a = Connect("ACCT1", 1);
  AccountLink& link = *a.linksById.at(1);
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == &link; }));  // the first device holds access
  SecondDeviceTakesAccess("ACCT1");
  // Link 2 is the other device, so access has a holder while this account has no write link of its
  // own.
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == nullptr && a.writeLinkId == 2; }));
  EXPECT_EQ(link.writeAccess, 0);

  // Both orders wait in pending behind a single write request. With the second device's request
  // that makes two OTQ lines, and only one time-out is queued in delayed.
  link.SendOrderOnWriteAccess(Order(a, 9.00, 100, 1));
  link.SendOrderOnWriteAccess(Order(a, 9.01, 200, 2));
  EXPECT_EQ(link.pending.size(), 2u);
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == &link && Orders() == 2; }));
  EXPECT_EQ(Received("OTQ"), 2);  // one from each device
  EXPECT_EQ(delayed.size(), 1u);
  std::vector<std::string> orders;
  for (const std::string& line : sim_.Received())
    if (IsOrder(line)) orders.push_back(line);
  ASSERT_EQ(orders.size(), 2u);
  // Shares, side and price sit side by side in the record, so 100 at 9.00 must be in the first
  // line and 200 at 9.01 in the second. The record carries four decimals, the log text two.
  EXPECT_NE(orders[0].find("100B        9.0000"), std::string::npos) << orders[0];
  EXPECT_NE(orders[1].find("200B        9.0100"), std::string::npos) << orders[1];
  EXPECT_NE(Lines().find("WriteRequest ACCT1|Access granted, sending:\n\tIBM BUY 9.00 100\n\tIBM BUY 9.01 200\n"),
            std::string::npos)
      << Lines();
  // The time-out of the answered request does nothing.
  RunDelayed();
  EXPECT_EQ(CountLines("timeout"), 0);
}

TEST_F(MultiLinkSimTest, HeldOrdersAreGivenUpOnRefusalAndTimeout) {
  sim_.SetRefuseWriteMoves(true);
  Account& a = Connect("ACCT1", 1);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  AccountLink& link = *a.linksById.at(1);
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == &link; }));
  // Refusal is lifted only while access moves to the second device. The wait for writeLinkId must
  // finish before refusal returns, or that move could be refused as well.
  sim_.SetRefuseWriteMoves(false);
  SecondDeviceTakesAccess("ACCT1");
  ASSERT_TRUE(PumpUntil([&] { return a.writeLinkId == 2; }));
  sim_.SetRefuseWriteMoves(true);

  link.SendOrderOnWriteAccess(Order(a, 9.00, 100, 7));
  ASSERT_TRUE(PumpUntil([&] { return recorder.Count(kRejection) == 1; }));
  EXPECT_EQ(recorder.Nth<MsgRspRejection>(kRejection)->reason, "Write request rejected (held by another device)");
  EXPECT_TRUE(link.pending.empty());
  EXPECT_EQ(Orders(), 0);

  // No answer at all: the time-out gives the order up.
  sim_.GoSilent(true);
  link.SendOrderOnWriteAccess(Order(a, 9.00, 100, 8));
  PumpPending();
  // One entry is left from the refused request and one belongs to the silent one. RunDelayed runs
  // both, yet rejections rise only from 1 to 2, so the time-out of the answered request adds none.
  ASSERT_EQ(delayed.size(), 2u);
  RunDelayed();
  PumpPending();
  ASSERT_EQ(recorder.Count(kRejection), 2);
  EXPECT_EQ(recorder.Nth<MsgRspRejection>(kRejection, 1)->reason, "Write access request timeout");
  // Nth counts from zero, so index 1 is the second rejection. Reference 8 ties it to the order
  // just given up and not to the refused order 7.
  EXPECT_EQ(recorder.Nth<MsgRspRejection>(kRejection, 1)->referenceId, 8);
  EXPECT_EQ(Orders(), 0);
  sim_.GoSilent(false);
}

}  // namespace
