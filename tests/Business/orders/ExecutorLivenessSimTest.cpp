// The executor link's liveness while the user-interface thread is held (a modal confirmation
// holding back the posted calls): the service on a thread of its own, as in the program, its
// observer on the test thread, which is not pumped meanwhile. nimbrel-sim over loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Business/orders/ExecutorWire.h"
#include "ExecutorTestSupport.h"
#include "sim/ExecutorServer.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nborders::Order;
using nborders::ServiceExecutor;
using nborders::ServiceExecutorDetails;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbnet::DriverRef;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::ServiceDriver;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbrt::PortService;
using nbrt::WindowThreadPort;

namespace {

using namespace ordertest;
using namespace ExecutorMessages;

// Counts what reaches it; keeps nothing, so the count of messages in flight falls once it ran.
class Counter : public Observer {
 public:
  explicit Counter(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  void HandleMessage(const Message* m) override {
    if (m->type == kPingReply) pings.fetch_add(1);
    if (m->type == kLogonAccepted) logons.fetch_add(1);
    if (m->type == kOrderReceived) sent.fetch_add(1);
    if (m->type == kPosition) positions.fetch_add(1);
    if (m->type == kOrderExecuted) executed.fetch_add(1);
  }
  std::string GetName() const override { return "LivenessCounter"; }
  std::atomic<int> pings{0}, logons{0}, sent{0}, positions{0}, executed{0};
};

// A start-of-day position line of the account, without its line end.
std::string PositionLine(int shares) {
  std::string line(102, ' ');
  ExecutorWire::PutText(line, 20, 6, "ACCT1");
  ExecutorWire::PutText(line, 26, 6, "IBM");
  ExecutorWire::PutNumber(line, 32, 9, shares);
  ExecutorWire::PutText(line, 72, 10, "POSITION");
  ExecutorWire::PutText(line, 82, 20, "17000000000000000");
  return line;
}

// Waits without running the test thread's queue (the held thread); the bound only turns a
// hang into a failure.
bool WaitHeld(const std::function<bool()>& pred) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!pred() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return pred();
}

class ExecutorLivenessTest : public ExecutorFixture {
 protected:
  void SetUp() override {
    ExecutorFixture::SetUp();
    sim_.AddAccount("ACCT1", "pw", true, 1e6);
    sim_.AddLiquidity("IBM", 'S', 10.00, 100);
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
    linkPort_ = WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::OwnThread);
    linkStrand_ = Strand::Create(linkPort_);
    linkSide_ = new Counter(linkStrand_->Queue());
    ui_ = std::make_unique<Counter>(strand_->Queue());
    link_ = std::make_unique<ServiceExecutor>(linkStrand_);
    link_->Attach(linkSide_, {ObserverSet::kAll});
    link_->Attach(ui_.get(), {ObserverSet::kAll});
    codec_ = &link_->Details();
    codec_->multiLink = false;
    codec_->steadyNow = [this] { return ticks_.load(); };
    codec_->armTimer = [](int64_t) {};  // the rounds below stand for the timer
  }
  void TearDown() override {
    link_->Stop();
    PumpUntil([&] { return !link_->IsConnected(); });
    PumpPending();
    link_.reset();
    PumpPending();
    std::atomic<bool> gone{false};
    OnLink([this, &gone] {
      delete linkSide_;  // on its own thread
      gone = true;
    });
    WaitHeld([&] { return gone.load(); });
    linkStrand_.reset();
    if (linkPort_) linkPort_->Release();
    ExecutorFixture::TearDown();
  }
  void OnLink(std::function<void()> fn) { linkStrand_->Post(std::move(fn)); }
  void SendOnLink(NBPtr::buffer_ptr p) {
    ServiceExecutor* s = link_.get();
    OnLink([s, p] { s->SendIfConnected(MessageOf(p)); });
  }
  void LogOn() {
    link_->Configure("127.0.0.1", port_, false, false);
    link_->Start();
    ASSERT_TRUE(PumpUntil([&] { return link_->IsConnected(); }));
    auto p = MakeMessage<MsgReqLogon>("ACCT1");
    Edit<MsgReqLogon>(p)->primaryAccount = "ACCT1";
    Edit<MsgReqLogon>(p)->password = "pw";
    SendOnLink(p);
    ASSERT_TRUE(PumpUntil([&] { return ui_->logons.load() == 1; }));
    PumpPending();
  }
  // One keep-alive period passes on the codec's clock and its timer fires on the link's
  // thread; waits for that round (and, with an executor that answers, for the answer).
  void KeepAliveRound(bool answered) {
    const int pings = linkSide_->pings.load();
    ticks_ += ServiceExecutorDetails::kKeepAlivePeriod;
    std::atomic<bool> ran{false};
    ServiceExecutorDetails* codec = codec_;
    OnLink([codec, &ran] {
      codec->OnKeepAlive();
      ran = true;
    });
    ASSERT_TRUE(WaitHeld([&] { return ran.load(); }));
    if (answered && link_->IsConnected()) {
      ASSERT_TRUE(WaitHeld([&] { return linkSide_->pings.load() > pings; })) << log_.All();
    }
  }
  NBPtr::buffer_ptr Order() {
    auto p = MsgReqCreateOrder::Make("ACCT1");
    auto* m = Edit<MsgReqCreateOrder>(p);
    m->symbol = "IBM";
    m->side = 'B';
    m->shares = 100;
    m->price = 10.00;
    m->timeInForce = 99999;
    m->referenceId = 1;
    return p;
  }
  // Asked on the link's thread, as its reading asks it.
  bool ReadingHeld() {
    std::atomic<int> held{-1};
    ServiceExecutor* s = link_.get();
    OnLink([s, &held] {
      DriverRef d = s->CurrentDriver();
      held = d && d->ThrottleReceive() ? 1 : 0;
    });
    WaitHeld([&] { return held.load() >= 0; });
    return held.load() != 0;
  }
  int Drops() { return log_.Count("dropping the connection"); }

  nbsim::ExecutorServer sim_;
  uint16_t port_ = 0;
  WindowThreadPort* linkPort_ = nullptr;
  StrandPtr linkStrand_;
  Counter* linkSide_ = nullptr;  // on the link's thread
  std::unique_ptr<Counter> ui_;
  std::unique_ptr<ServiceExecutor> link_;
  ServiceExecutorDetails* codec_ = nullptr;
  std::atomic<int64_t> ticks_{1'000'000'000};
};

// The user-interface thread held for twice the time-out: the executor answers every ping on
// the link's thread, the link stands, and the order confirmed afterwards goes out.
TEST_F(ExecutorLivenessTest, AHeldInterfaceThreadLeavesAHealthyLinkStanding) {
  LogOn();
  const int rounds = 2 * ServiceExecutorDetails::kLivenessTimeout / ServiceExecutorDetails::kKeepAlivePeriod;
  for (int i = 0; i < rounds; ++i) KeepAliveRound(true);
  EXPECT_TRUE(link_->IsConnected());
  EXPECT_EQ(Drops(), 0) << log_.All();
  EXPECT_EQ(ui_->pings.load(), 0) << "the held thread ran nothing meanwhile";

  PumpPending();  // the confirmation closes
  SendOnLink(Order());
  ASSERT_TRUE(PumpUntil([&] { return ui_->sent.load() == 1; })) << log_.All();
  EXPECT_EQ(ui_->pings.load(), rounds);
}

// The executor sends more while the thread is held than the link lets its observers keep
// waiting, so the link stops reading until they catch up; the executor answers every ping
// meanwhile. The link stands, reads the answers once the thread runs again, and from then on
// gives up a silent executor at the time-out.
TEST_F(ExecutorLivenessTest, ReadingHeldForABehindInterfaceThreadLeavesTheLinkStanding) {
  LogOn();
  const int burst = ServiceDriver::kOutstandingLimit + 100;
  std::string lines;
  for (int i = 0; i < burst; ++i) lines += PositionLine(i + 1) + "\r\n";
  sim_.SendRaw(lines);
  ASSERT_TRUE(WaitHeld([&] { return linkSide_->positions.load() > ServiceDriver::kOutstandingLimit; }));
  const int rounds = 2 * ServiceExecutorDetails::kLivenessTimeout / ServiceExecutorDetails::kKeepAlivePeriod;
  for (int i = 0; i < rounds; ++i) KeepAliveRound(false);
  EXPECT_TRUE(link_->IsConnected());
  EXPECT_EQ(Drops(), 0);
  EXPECT_EQ(linkSide_->pings.load(), 0) << "the answers wait unread";

  ASSERT_TRUE(PumpUntil([&] { return ui_->positions.load() == burst && ui_->pings.load() == rounds; }))
      << "positions " << ui_->positions.load() << " of " << burst << ", answers " << ui_->pings.load() << " of "
      << rounds << ", link side " << linkSide_->positions.load() << " / " << linkSide_->pings.load() << "\n"
      << log_.All();
  SendOnLink(Order());
  // Its fill too: a reply read once the silence below has begun would count it again from there.
  ASSERT_TRUE(PumpUntil([&] { return ui_->sent.load() == 1 && ui_->executed.load() == 1; }));
  EXPECT_TRUE(link_->IsConnected());

  ASSERT_TRUE(WaitHeld([&] { return !ReadingHeld(); })) << "the link counts its observers caught up";
  sim_.GoSilent(true);
  const int timeOut = ServiceExecutorDetails::kLivenessTimeout / ServiceExecutorDetails::kKeepAlivePeriod;
  for (int i = 0; i < timeOut - 1; ++i) KeepAliveRound(false);
  EXPECT_TRUE(link_->IsConnected());
  KeepAliveRound(false);
  ASSERT_TRUE(PumpUntil([&] { return !link_->IsConnected(); }));
  EXPECT_EQ(Drops(), 1);
}

// The same hold with an executor gone silent: the link is still given up at the time-out.
TEST_F(ExecutorLivenessTest, ASilentExecutorIsStillDroppedAtTheTimeOut) {
  LogOn();
  sim_.GoSilent(true);
  const int rounds = ServiceExecutorDetails::kLivenessTimeout / ServiceExecutorDetails::kKeepAlivePeriod;
  for (int i = 0; i < rounds - 1; ++i) KeepAliveRound(false);
  EXPECT_TRUE(link_->IsConnected());
  EXPECT_EQ(Drops(), 0);
  KeepAliveRound(false);
  ASSERT_TRUE(PumpUntil([&] { return !link_->IsConnected(); }));
  EXPECT_EQ(log_.Count("nothing received for 5 s, dropping the connection"), 1) << log_.All();
}

// A connect whose report waits on the held thread and a logon the executor never answers:
// the silence counts from the logon on this connection, so the link is given up at the
// time-out after it, not later.
TEST_F(ExecutorLivenessTest, ASilenceAfterAConnectReportedLateIsCountedFromTheLogon) {
  sim_.GoSilent(true);
  link_->Configure("127.0.0.1", port_, false, false);
  link_->Start();
  ASSERT_TRUE(WaitHeld([&] { return link_->IsConnected(); }));
  auto p = MakeMessage<MsgReqLogon>("ACCT1");
  Edit<MsgReqLogon>(p)->primaryAccount = "ACCT1";
  Edit<MsgReqLogon>(p)->password = "pw";
  SendOnLink(p);
  ASSERT_TRUE(WaitHeld([&] { return codec_->KeepAliveArmed(); }));
  const int rounds = ServiceExecutorDetails::kLivenessTimeout / ServiceExecutorDetails::kKeepAlivePeriod;
  for (int i = 0; i < rounds - 1; ++i) KeepAliveRound(false);
  EXPECT_TRUE(link_->IsConnected());
  KeepAliveRound(false);
  ASSERT_TRUE(WaitHeld([&] { return !link_->IsConnected(); })) << log_.All();
  EXPECT_EQ(log_.Count("nothing received for 5 s, dropping the connection"), 1) << log_.All();
}

}  // namespace

// A line end that comes in two reads ("\r", then "\n" with the next line): both lines are
// read as they were sent, and the split is no error.
TEST_F(ExecutorLivenessTest, ALineEndThatComesInTwoReadsLosesNoLine) {
  LogOn();
  sim_.SendRaw(PositionLine(1) + "\r");
  ASSERT_TRUE(WaitHeld([&] { return linkSide_->positions.load() == 1; })) << log_.All();
  sim_.SendRaw("\n" + PositionLine(2) + "\r\n");
  ASSERT_TRUE(WaitHeld([&] { return linkSide_->positions.load() == 2; })) << log_.All();
  EXPECT_EQ(log_.Count("ERROR"), 0) << log_.All();
}

namespace {

// The link's own thread held (the whole program stood still, for as long as the stalls seen on
// loaded machines): its next round comes late, with the last answer long ago because no ping
// went out meanwhile. The executor is healthy: the link stands and the pings are answered;
// and an executor that then falls silent is still given up at the time-out.
TEST_F(ExecutorLivenessTest, ALateRoundAfterTheLinkWasHeldLeavesAHealthyLinkStanding) {
  LogOn();
  for (int i = 0; i < 3; ++i) KeepAliveRound(true);
  for (const int64_t held : {ServiceExecutorDetails::kLivenessTimeout, 22 * plat::kTicksPerSecond}) {
    ticks_ += held;
    KeepAliveRound(true);
    EXPECT_TRUE(link_->IsConnected()) << log_.All();
    EXPECT_EQ(Drops(), 0) << log_.All();
    for (int i = 0; i < 3; ++i) KeepAliveRound(true);
  }
  ticks_ += 22 * plat::kTicksPerSecond;
  sim_.GoSilent(true);
  const int rounds = ServiceExecutorDetails::kLivenessTimeout / ServiceExecutorDetails::kKeepAlivePeriod;
  for (int i = 0; i < rounds; ++i) KeepAliveRound(false);
  EXPECT_TRUE(link_->IsConnected());
  KeepAliveRound(false);
  ASSERT_TRUE(PumpUntil([&] { return !link_->IsConnected(); }));
  EXPECT_EQ(log_.Count("nothing received for 5 s, dropping the connection"), 1) << log_.All();
}

}  // namespace
