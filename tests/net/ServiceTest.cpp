#include "net/Service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <mutex>
#include <condition_variable>
#include <thread>

#include "ServiceTestSupport.h"
#include "net/ServiceDriverFactory.h"
#include "net/ServiceDriverTCP.h"
#include "sim/peers/LoopbackServer.h"
#include "sim/peers/StreamBuilders.h"
#include "tests/net/ServiceStrands.h"
#include "tests/support/Files.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbnet::DriverRef;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::RequestTextMessage;
using nbnet::Service;
using nbnet::ServiceDetails;
using nbnet::ServiceDriver;
using nbnet::ServiceHold;
using nbnet::ServiceLife;

using nbrt::StrandPtr;

namespace {

using nbnet::ServiceDriverFactory;

using namespace nettest;
using namespace InternalMessages;

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::OpenServiceStrands(strand_, side_);
    nbnet::Net().networkMode = 0;
    // A connection traced on its own switch writes into the data folder: a test's own.
    dataFolder_ = nbtest::MakeTempFolder("nbsvc_data_");
    ASSERT_FALSE(dataFolder_.empty());
    nbnet::Net().dataFolder = dataFolder_.string();
    recorder_ = std::make_unique<Recorder>(strand_->Queue());
  }
  void TearDown() override {
    PumpPending();
    recorder_.reset();
    nbnet::Net().sideQueue.reset();
    nbnet::Net().dataFolder.clear();
    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
  }

  std::unique_ptr<TestService> MakeService(int kind = 0, bool binary = false) {
    auto s = std::make_unique<TestService>("Quote", strand_, kind, binary);
    lastSerial_ = s->Impl()->serial;
    s->Attach(recorder_.get(), {ObserverSet::kAll});
    return s;
  }

  // Sends through the service's own strand, as an observer posting to it would.
  void SendOnStrand(Service& s, NBPtr::buffer_ptr m) {
    auto holder = std::make_shared<NBPtr::buffer_ptr>(std::move(m));
    strand_->Post([&s, holder] { s.SendIfConnected(MessageOf(*holder)); });
  }

  uint64_t ServiceSerialOfLastTest() const { return lastSerial_; }

  StrandPtr strand_, side_;
  std::unique_ptr<Recorder> recorder_;
  uint64_t lastSerial_ = 0;
  std::filesystem::path dataFolder_;
};

TEST_F(ServiceTest, ReceivesFramesSendsAndReportsTheLoss) {
  LogCapture log;
  nbsim::LoopbackServer server;
  auto s = MakeService();
  s->Configure("127.0.0.1", server.Port(), false, true);
  EXPECT_EQ(s->GetStatusText(), "Service Quote");
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  EXPECT_EQ(s->GetStatusText(), "Service Quote Started Online");
  EXPECT_EQ(s->GetSecurityText(), "LOCAL");
  EXPECT_EQ(s->GetRemoteEndpoint(), "127.0.0.1:" + std::to_string(server.Port()));
  ASSERT_TRUE(server.WaitForConnections(1));

  // Pieces arrive as the test sends them: split messages, and a block after text in one read.
  ASSERT_TRUE(server.Send("A|1@B|"));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 1; }));
  ASSERT_TRUE(server.Send("2@C|3@" + nbsim::CompressedBlock("D|4@E|5@")));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 5; }));
  EXPECT_EQ(recorder_->Texts(), (std::vector<std::string>{"A|1", "B|2", "C|3", "D|4", "E|5"}));

  SendOnStrand(*s, MakeMessage<RequestTextMessage>(kLoginType, "LOGIN|trader|secret-password"));
  SendOnStrand(*s, MakeMessage<RequestTextMessage>(kTextType, "SUB|AAPL"));
  ASSERT_TRUE(PumpUntil([&] { return server.Received() == "LOGIN|trader|secret-password@SUB|AAPL@"; }));
  PumpPending();
  EXPECT_EQ(s->Details().afterSend, 2);
  EXPECT_EQ(log.Count("secret-password"), 0);  // the login is sent, never traced
  EXPECT_GE(log.Count("Sending  :SUB|AAPL@"), 1);

  server.Reset();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
  EXPECT_TRUE(s->IsConnectionDown());
  s->Reconnect();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 2; }));
  EXPECT_TRUE(PumpUntil([&] { return server.Connections() == 2; }));
  s->Stop();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 2; }));
  EXPECT_FALSE(s->IsConnectionDown());
  EXPECT_TRUE(PumpUntil([&] { return server.ClientClosed(); }));
  // The connection's own trace switch wrote its lines into the data folder.
  const std::string serial = std::to_string(ServiceSerialOfLastTest());
  EXPECT_NE(nbtest::ReadFile(dataFolder_ / ("tracesent_Quote_" + serial + ".txt")).find(": SUB|AAPL@"),
            std::string::npos);
}

// Login requests carry the password: they reach the server but no trace file or log line.
TEST_F(ServiceTest, TraceFilesKeepTrafficButNoLogin) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("nbsvc_trace_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  nbnet::Net().dataFolder = dir.string();
  nbnet::Net().loginUser = "../trader";
  nbnet::Net().tracesent = 1;
  nbnet::Net().tracercvd = 1;
  {
    nbsim::LoopbackServer server;
    auto s = MakeService();
    s->Configure("127.0.0.1", server.Port(), false, false);
    s->Start();
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
    ASSERT_TRUE(server.WaitForConnections(1));
    SendOnStrand(*s, MakeMessage<RequestTextMessage>(kLoginType, "LOGIN|trader|hunter2"));
    SendOnStrand(*s, MakeMessage<RequestTextMessage>(kTextType, "SUB|AAPL"));
    ASSERT_TRUE(PumpUntil([&] { return server.Received() == "LOGIN|trader|hunter2@SUB|AAPL@"; }));
    ASSERT_TRUE(server.Send("Q|AAPL|1@"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 1; }));
    EXPECT_EQ(s->Impl()->statistic->ReportThreshold(), 20002u);
    EXPECT_EQ(s->Impl()->statistic->PrintThreshold(), 30003u);
    s->Stop();
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
  }  // the service closes its trace files
  std::string serial = std::to_string(ServiceSerialOfLastTest());
  std::ifstream sent(dir / ("tracesent_.._traderQuote_" + serial + ".txt"));
  std::ifstream rcvd(dir / ("tracercvd_.._traderQuote_" + serial + ".txt"));
  std::stringstream a, b;
  a << sent.rdbuf();
  b << rcvd.rdbuf();
  EXPECT_NE(a.str().find(" 127.0.0.1 "), std::string::npos);
  EXPECT_NE(a.str().find(": SUB|AAPL@"), std::string::npos);
  EXPECT_EQ(a.str().find("hunter2"), std::string::npos);
  EXPECT_NE(b.str().find(": Q|AAPL|1@"), std::string::npos);
  for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().parent_path(), dir);
  nbnet::Net().tracesent = 0;
  nbnet::Net().tracercvd = 0;
  nbnet::Net().dataFolder.clear();
  nbnet::Net().loginUser.clear();
  nbnet::TraceSwitches::sent = false;
  nbnet::TraceSwitches::received = false;
  fs::remove_all(dir);
}

// Observers holding more than 40,000 messages pause reading; releasing them resumes it, nothing lost.
TEST_F(ServiceTest, ReadingPausesAboveTheOutstandingLimitAndResumes) {
  nbsim::LoopbackServer server;
  auto s = std::make_unique<TestService>("Quote", strand_);
  TextHolder holder(strand_->Queue());
  s->Attach(&holder, {ObserverSet::kAll});
  s->Configure("127.0.0.1", server.Port(), false, false);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return s->IsConnected(); }));
  ASSERT_TRUE(server.WaitForConnections(1));
  std::string burst;
  for (int i = 0; i < 45000; ++i) burst += "M@";
  ASSERT_TRUE(server.Send(burst + "LAST@"));
  // Reading stops once more than 40,000 are alive (a read already under way still completes).
  ASSERT_TRUE(PumpUntil([&] { return holder.held.size() > 40000; }));
  DriverRef d = s->CurrentDriver();
  EXPECT_EQ(static_cast<size_t>(d->Outstanding().load()), holder.held.size());
  holder.hold = false;
  holder.held.clear();
  EXPECT_EQ(d->Outstanding().load(), 0);
  ASSERT_TRUE(PumpUntil([&] { return holder.last == "LAST"; }));
  EXPECT_EQ(holder.texts, 45001u);
}

// A window on a thread of its own keeps the messages past the limit and lets go of them there:
// the read paused behind the limit resumes, and every message arrives.
TEST_F(ServiceTest, ReadingResumesWhenAWindowThreadLetsGoOfItsMessages) {
  class Keeper : public Observer {
   public:
    using Observer::Observer;
    void HandleMessage(const Message* m) override {
      if (m->type != kTextType) return;
      if (hold) held.emplace_back(m->buffer_from_this());
      if (m->text == "LAST") lastSeen = true;
      texts.fetch_add(1);
    }
    bool hold = true;                     // its thread
    std::vector<NBPtr::buffer_ptr> held;  // its thread
    std::atomic<size_t> texts{0};
    std::atomic<bool> lastSeen{false};
  };
  nbrt::WindowThreadPort* port = nbrt::WindowThreadPort::Create(nbrt::AppRuntime::AppGroup(), nbrt::PortService::OwnThread);
  StrandPtr window = nbrt::Strand::Create(port);
  auto* keeper = new Keeper(window->Queue());
  nbsim::LoopbackServer server;
  auto s = std::make_unique<TestService>("Quote", strand_);
  s->Attach(keeper, {ObserverSet::kAll});
  s->Configure("127.0.0.1", server.Port(), false, false);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return s->IsConnected(); }));
  ASSERT_TRUE(server.WaitForConnections(1));
  DriverRef d = s->CurrentDriver();
  auto* tcp = dynamic_cast<nbnet::ServiceDriverTCP*>(d.get());
  ASSERT_NE(tcp, nullptr);
  ASSERT_TRUE(PauseReadingBehindTheLimit(server, [&] { return keeper->texts.load(); }));
  ASSERT_TRUE(PumpUntil([&] { return tcp->ReceivePending(); }));  // "LAST" waits behind the limit
  EXPECT_FALSE(keeper->lastSeen.load());
  window->Post([keeper] {
    keeper->hold = false;
    keeper->held.clear();
  });
  EXPECT_TRUE(PumpUntil([&] { return keeper->lastSeen.load(); })) << d->Outstanding().load() << " still outstanding";
  EXPECT_EQ(keeper->texts.load(), 45001u);
  d.reset();
  StopAndRelease(s);
  std::atomic<bool> gone{false};
  window->Post([keeper, &gone] {
    delete keeper;  // on its own thread
    gone = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return gone.load(); }));
  window.reset();
  port->Release();
}

// Sending waits while a receive is pending: a request made while reading is paused behind the
// outstanding limit stays queued, and goes out once the receive has run.
TEST_F(ServiceTest, SendingWaitsWhileAReceiveIsPending) {
  nbsim::LoopbackServer server;
  auto s = std::make_unique<TestService>("Quote", strand_);
  TextHolder holder(strand_->Queue());
  s->Attach(&holder, {ObserverSet::kAll});
  s->Configure("127.0.0.1", server.Port(), false, false);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return s->IsConnected(); }));
  ASSERT_TRUE(server.WaitForConnections(1));
  DriverRef d = s->CurrentDriver();
  auto* tcp = dynamic_cast<nbnet::ServiceDriverTCP*>(d.get());
  ASSERT_NE(tcp, nullptr);
  ASSERT_TRUE(PauseReadingBehindTheLimit(server, holder));
  ASSERT_TRUE(PumpUntil([&] { return tcp->ReceivePending(); }));  // its read waits: too many alive
  SendOnStrand(*s, MakeMessage<RequestTextMessage>(kTextType, "SUB|AAPL"));
  ASSERT_TRUE(PumpUntil([&] { return tcp->QueuedBytes() == 9; }));
  PumpPending();
  EXPECT_EQ(tcp->QueuedBytes(), 9u) << "sent while the receive was pending";
  const size_t pausedAt = holder.texts;
  holder.hold = false;
  holder.held.clear();
  ASSERT_TRUE(PumpUntil([&] { return server.Received() == "SUB|AAPL@"; }));
  EXPECT_GT(holder.texts, pausedAt);  // the receive ran first
  ASSERT_TRUE(PumpUntil([&] { return holder.texts == 45001; }));
}

// Messages still held after their service and transport are gone release their count safely
// (the count lives as long as the last message that points to it).
TEST_F(ServiceTest, MessagesOutliveTheirTransport) {
  class Holder : public Observer {
   public:
    using Observer::Observer;
    void HandleMessage(const Message* m) override {
      if (m->type == kTextType) held.emplace_back(m->buffer_from_this());
    }
    std::vector<NBPtr::buffer_ptr> held;
  };
  nbsim::LoopbackServer server;
  auto s = std::make_unique<TestService>("Quote", strand_);
  Holder holder(strand_->Queue());
  s->Attach(&holder, {ObserverSet::kAll});
  s->Configure("127.0.0.1", server.Port(), false, false);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return s->IsConnected(); }));
  ASSERT_TRUE(server.WaitForConnections(1));
  ASSERT_TRUE(server.Send("A@B@C@"));
  ASSERT_TRUE(PumpUntil([&] { return holder.held.size() == 3; }));
  const auto* counted = Message::FromItem(holder.held[0].get());
  EXPECT_EQ(counted->outstanding->Load(), 3);
  s->Stop();
  s.reset();
  PumpPending();
  holder.held.pop_back();
  EXPECT_EQ(counted->outstanding->Load(), 2);
  holder.held.clear();  // the last release frees the count
}

TEST_F(ServiceTest, RefusedConnectsAreReportedEachTimeAndLoggedOnce) {
  LogCapture log;
  auto s = MakeService();
  s->Configure("127.0.0.1", nbsim::RefusingPort(), false, false);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionFailed) == 1; }));
  s->Reconnect();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionFailed) == 2; }));
  PumpUntil([&] { return log.Count("Failed Connect: ") >= 1; });
  for (auto& seen : recorder_->seen)
    if (seen.type == kConnectionFailed) {
      EXPECT_EQ(seen.text, "The attempt to connect was forcefully rejected");
    }
  EXPECT_EQ(log.Count("Failed Connect: The attempt to connect was forcefully rejected"), 1);
  EXPECT_TRUE(s->IsConnectionDown());
}

// Malformed framing used to stall the stream for good; the connection is dropped with a log line.
TEST_F(ServiceTest, MalformedFramingDropsTheConnection) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"binary length below header", "A|1@" + nbsim::BinaryMessageClaiming(3, "xxxx@")},
      {"block without closing Z", "A|1@" + nbsim::CompressedBlockWithoutZ("B|2@")},
  };
  for (auto& c : cases) {
    LogCapture log;
    recorder_->seen.clear();
    nbsim::LoopbackServer server;
    auto s = MakeService(0, true);
    s->Configure("127.0.0.1", server.Port(), false, false);
    s->Start();
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; })) << c.name;
    ASSERT_TRUE(server.WaitForConnections(1));
    ASSERT_TRUE(server.Send(c.bytes));
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; })) << c.name;
    EXPECT_EQ(recorder_->Texts(), std::vector<std::string>{"A|1"}) << c.name;
    EXPECT_EQ(log.Count("Dropping connection"), 1) << c.name;
    EXPECT_TRUE(PumpUntil([&] { return server.ClientClosed(); })) << c.name;
    s.reset();
    PumpPending();
  }
}

TEST_F(ServiceTest, ReconfigureReplacesAndReleasesTheTransport) {
  nbsim::LoopbackServer a, b;
  int liveBefore = ServiceDriver::LiveDrivers();
  auto s = MakeService();
  s->Configure("127.0.0.1", a.Port(), false, false);
  s->Configure("127.0.0.1", a.Port(), false, true);  // same end point: nothing rebuilt
  EXPECT_EQ(ServiceDriver::LiveDrivers(), liveBefore + 1);
  EXPECT_TRUE(s->Impl()->traceToLog);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  s->Configure("127.0.0.1", b.Port(), false, false);
  EXPECT_EQ(s->Details().changingServers, 1);
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 2; }));
  EXPECT_EQ(recorder_->Count(kConnectionLost), 1);
  EXPECT_TRUE(PumpUntil([&] { return b.Connections() == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return a.ClientClosed(); }));
  // The replaced transport is freed once its last step has run.
  ASSERT_TRUE(PumpUntil([&] { return ServiceDriver::LiveDrivers() == liveBefore + 1; }));
  s.reset();
  ASSERT_TRUE(PumpUntil([&] { return ServiceDriver::LiveDrivers() == liveBefore; }));
}

TEST_F(ServiceTest, FactoryPicksByDriverKindAndMode) {
  struct Case {
    int kind;
    uint16_t port;
    int mode;
    bool secure;
    bool built;
    const char* type;
  } cases[] = {
      {0, 0, 0, false, false, ""},          {0, 5000, 0, false, true, "Stream"},
      {1, 5000, 0, false, false, ""},       {2, 0, 0, false, false, ""},
      {3, 5000, 0, false, true, "NullStream"}, {7, 5000, 0, false, false, ""},
  };
  for (auto& c : cases) {
    nbnet::Net().networkMode = c.mode;
    auto s = MakeService(c.kind);
    DriverRef d = ServiceDriverFactory::Create(s.get(), s->EnsureDetails(), "127.0.0.1", c.port, c.secure);
    EXPECT_EQ(static_cast<bool>(d), c.built) << c.kind << " " << c.port;
    if (d) {
      EXPECT_EQ(d->GetTypeName(), c.type);
      EXPECT_EQ(d->RefCount(), 2);
    }
  }
  nbnet::Net().networkMode = 0;
}

TEST_F(ServiceTest, MissingTransportIsReportedWhenStarted) {
  auto s = MakeService();
  EXPECT_EQ(s->GetSecurityText(), "NO");
  EXPECT_EQ(s->GetLocalEndpoint(), "no connection");
  s->Start();  // nothing to start without a transport
  EXPECT_EQ(s->GetStatusText(), "Service Quote");
  s->Configure("127.0.0.1", nbsim::RefusingPort(), false, false);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionFailed) == 1; }));
  s->Configure("127.0.0.1", 0, false, false);  // no transport can be built for port 0
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionFailed) == 2; }));
  EXPECT_EQ(recorder_->seen.back().text, "failed building driver");
  EXPECT_FALSE(s->IsConnectionDown());
}

TEST_F(ServiceTest, NullStreamConnectsInProcess) {
  auto s = MakeService(3);
  s->Configure("ignored", 1, false, false);
  EXPECT_EQ(s->GetHost(), "manualexecutor");
  EXPECT_EQ(s->GetSecurityText(), "LOCAL");
  s->Stop();  // before any start: nothing
  PumpPending();
  EXPECT_EQ(recorder_->Count(kConnectionLost), 0);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  EXPECT_EQ(recorder_->seen.back().text, "manualexecutor");
  s->Start();  // already connected: ignored
  PumpPending();
  EXPECT_EQ(recorder_->Count(kConnectionEstablished), 1);
  SendOnStrand(*s, MakeMessage<RequestTextMessage>(kTextType, "ORDER"));
  ASSERT_TRUE(PumpUntil([&] { return s->Details().afterSend == 1; }));
  EXPECT_FALSE(s->MarkRemotelyLoggedOff());
  EXPECT_TRUE(s->MarkRemotelyLoggedOff());
  s->Stop();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
  s->Stop();
  PumpPending();
  EXPECT_EQ(recorder_->Count(kConnectionLost), 1);
}

TEST_F(ServiceTest, ProcessReceivedFeedsTextThroughTheCodec) {
  auto s = MakeService();
  s->ProcessReceived("X|1@Y|2@partial");
  PumpPending();
  EXPECT_EQ(recorder_->Texts(), (std::vector<std::string>{"X|1", "Y|2"}));
  auto first = Service::Make<TestService>("Quote", strand_);
  auto second = Service::Make<TestService>("Config", strand_);
  auto all = Service::AllServices();
  ASSERT_EQ(all.size(), 2u);  // a service made without Make is not listed
  EXPECT_EQ(all[0].get(), second.get());  // ordered by name
  EXPECT_EQ(all[1].get(), first.get());
}

// Raw-text notices go out while any watcher is left; a stop with none left keeps the count at 0.
TEST_F(ServiceTest, RawTextNoticesLastWhileAnyWatcherIsLeft) {
  auto s = MakeService();
  const auto noticesFor = [&](const std::string& text) {
    const int before = recorder_->Count(kMessageReceived);
    s->ProcessReceived(text);
    PumpPending();
    return recorder_->Count(kMessageReceived) - before;
  };
  EXPECT_EQ(noticesFor("A|1@"), 0);
  s->WatchRawMessages();
  s->WatchRawMessages();
  EXPECT_EQ(noticesFor("B|1@"), 1);
  s->StopWatchingRawMessages();
  EXPECT_EQ(noticesFor("C|1@"), 1) << "one watcher is left";
  s->StopWatchingRawMessages();
  EXPECT_EQ(noticesFor("D|1@"), 0);
  s->StopWatchingRawMessages();
  s->WatchRawMessages();
  EXPECT_EQ(noticesFor("E|1@"), 1) << "an extra stop does not leave the count below 0";
}

// A point a thread stops at until the test lets it on.
class Gate {
 public:
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  bool WaitInside() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return inside_; });
  }
  bool Inside() {
    std::lock_guard<std::mutex> lock(mutex_);
    return inside_;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool inside_ = false, open_ = false;
};

bool Listed(const std::string& name) {
  for (const ServiceHold& s : Service::AllServices())
    if (s->ServiceName() == name) return true;
  return false;
}

// Another thread (the reconnection check) walks the registry and calls virtuals on what it
// finds: a service is listed only once its own constructor is done, is no longer listed once
// its destruction began, and a thread still holding it keeps its destructor from starting.
TEST_F(ServiceTest, TheRegistryListsOnlyWholeServicesAndHoldsWhatItHandsOut) {
  class GatedService : public TestService {
   public:
    GatedService(StrandPtr strand, Gate* built, Gate* destroyed)
        : TestService("Gated", std::move(strand)), destroyed_(destroyed) {
      built->Pass();
    }
    ~GatedService() override { destroyed_->Pass(); }

   private:
    Gate* destroyed_;
  };
  Gate built, destroyed;
  std::shared_ptr<GatedService> made;
  std::thread maker([&] { made = Service::Make<GatedService>(strand_, &built, &destroyed); });
  ASSERT_TRUE(built.WaitInside());
  EXPECT_FALSE(Listed("Gated"));  // half built
  built.Open();
  maker.join();
  EXPECT_TRUE(Listed("Gated"));

  std::vector<ServiceHold> held = Service::AllServices();
  std::shared_ptr<std::atomic<bool>> alive = made->Alive();
  std::thread destroyer([&] { made.reset(); });
  ASSERT_TRUE(PumpUntil([&] { return !alive->load(); }));
  EXPECT_FALSE(Listed("Gated"));  // being destroyed
  EXPECT_FALSE(destroyed.Inside());  // the hold keeps the whole object
  EXPECT_TRUE(std::any_of(held.begin(), held.end(), [](const ServiceHold& s) { return s->ServiceName() == "Gated"; }));
  held.clear();
  EXPECT_TRUE(destroyed.WaitInside());
  destroyed.Open();
  destroyer.join();
}

// A transport thread in the middle of using its service keeps it: the destructor marks
// it gone at once (no new use begins) but waits until the use is over.
TEST_F(ServiceTest, DestructionWaitsForATransportThreadStillUsingTheService) {
  auto owned = MakeService();
  TestService* s = owned.get();
  std::shared_ptr<ServiceLife> life = s->Life();
  std::shared_ptr<std::atomic<bool>> alive = s->Alive();
  std::atomic<bool> destroyed{false};
  std::thread destroyer;
  {
    ServiceLife::Use use(life.get());
    ASSERT_TRUE(use);
    destroyer = std::thread([&] {
      owned.reset();
      destroyed = true;
    });
    while (alive->load()) std::this_thread::yield();
    EXPECT_FALSE(ServiceLife::Use(life.get()));
    EXPECT_FALSE(destroyed.load());
    EXPECT_EQ(s->ServiceName(), "Quote");
    auto m = MakeMessage<RequestTextMessage>(kTextType, "after");
    s->NotifyMessage(m);
  }
  destroyer.join();
  EXPECT_TRUE(destroyed.load());
}

// A use on the destroying thread itself (an observer called inline deleting the service)
// does not hold the destructor up.
TEST_F(ServiceTest, DestructionFromInsideAUseOnTheSameThreadGoesAhead) {
  auto s = MakeService();
  std::shared_ptr<ServiceLife> life = s->Life();
  ServiceLife::Use use(life.get());
  ASSERT_TRUE(use);
  s.reset();
  EXPECT_FALSE(ServiceLife::Use(life.get()));
}

// A start still queued when the service goes is dropped: the codec it would read belongs
// to the service's parts, which are gone by then.
TEST_F(ServiceTest, AStartQueuedWhenTheServiceGoesIsDropped) {
  struct CountingDetails : TestDetails {
    CountingDetails(Service* s, std::shared_ptr<int> reads) : TestDetails(s, 0, false), reads(std::move(reads)) {}
    int32_t GetReceiveBufferSetting() override {
      ++*reads;
      return TestDetails::GetReceiveBufferSetting();
    }
    std::shared_ptr<int> reads;
  };
  struct CountingService : TestService {
    using TestService::TestService;
    std::shared_ptr<ServiceDetails> CreateDetails() override { return std::make_shared<CountingDetails>(this, reads); }
    std::shared_ptr<int> reads = std::make_shared<int>(0);
  };
  auto s = std::make_unique<CountingService>("Quote", strand_);
  std::shared_ptr<int> reads = s->reads;
  s->Configure("127.0.0.1", 1, false, false);
  const int atConfigure = *reads;
  s->Start();
  s.reset();
  PumpPending();
  EXPECT_EQ(*reads, atConfigure);
}

}  // namespace
