// The local control service over loopback: a client of this user sends symbol changes and
// pings; groups move, pings are answered, faulty records are logged.
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestGroups.h"
#include "ui/frame/groups/ServiceControl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <boost/asio.hpp>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "net/NetEnvironment.h"
#include "net/ServiceDriver.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "config/QVConfig.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigServers.h"
#include "platform/gui/InterProcessWindows.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TestWindowContext.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/GroupFrameHost.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;

namespace Control = nbui::frame::Control;
using nbui::frame::GroupFrameHost;
using nbui::frame::GroupManager;
using nbui::frame::GroupMemberWindow;
using nbui::frame::GroupMemberWindowImpl;
using nbui::frame::PublishedRecords;
using nbui::frame::RecordingGroupFrameHost;
using nbui::frame::ServiceControl;
using nbui::frame::ServiceControlDetails;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

using nbrt::ContextPort;

namespace {

namespace asio = boost::asio;
using nbtest::PumpPending;
using nbtest::PumpUntil;

// Keeps the port and the thread it came on.
class FrameHost : public RecordingGroupFrameHost {
 public:
  FrameHost() : RecordingGroupFrameHost(nbtest::StandInHosts()) {}
  void SetControlPort(int p) override {
    port = p;
    thread = std::this_thread::get_id();
  }
  void PublishApplication() override { ++publications; }
  // Stays at -1 until the service reports a bound port; the tests wait for a value above 0.
  std::atomic<int> port{-1};
  // Lets a test check that the report came on the thread that owns the groups.
  std::thread::id thread;
  int publications = 0;
};

struct ControlTest : testing::Test {
  // Runs once, ahead of the fixtures, because their constructor hands port_ to the network
  // settings. TearDownTestSuite releases it after the last test.
  static void SetUpTestSuite() {
    AppRuntime::AttachMainThread();
    port_ = ContextPort::Create(AppRuntime::AppGroup(), 2);
  }
  static void TearDownTestSuite() { port_->Release(); }

  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  StrandPtr side = Strand::Create(AppRuntime::AppPort());
  FrameHost host;
  std::mutex logMutex;
  std::vector<std::pair<std::string, std::string>> logs;
  GroupManager& manager = nbtest::TestGroups();
  std::shared_ptr<ServiceControl> service;

  // The network settings are global and have to be in place before a service starts; the
  // destructor puts them back to empty.
  ControlTest() {
    nbnet::Net().sideQueue = side->Queue();
    nbnet::Net().networkMode = 1;
    nbnet::Net().networkPort = port_;
    manager.Reset();
    nbtest::UseWindowManager(&host);
    service = std::make_shared<ServiceControl>(strand, host);
    service->log = [this](const std::string& c, const std::string& t) {
      // Guards logs, which Logged reads under the same mutex, so log lines may come in from
      // another thread.
      std::lock_guard<std::mutex> lock(logMutex);
      logs.emplace_back(c, t);
    };
    manager.SetControlService(service);
  }
  // The order matters. The manager lets go first, then the service stops, and pumping runs what is
  // still queued while the service and host exist. After the reset a second pump runs work queued
  // by the release, before the globals are cleared.
  ~ControlTest() override {
    manager.SetControlService(nullptr);
    service->Stop();
    PumpPending();
    service.reset();
    PumpPending();
    nbtest::UseWindowManager(nullptr);
    manager.Reset();
    nbnet::Net().networkMode = 0;
    nbnet::Net().networkPort = nullptr;
    nbnet::Net().sideQueue.reset();
  }
  uint16_t Listen(const std::string& host = "") {
    // Port 0 asks the system for a free port, so the number is known once SetControlPort has been
    // called. If that does not happen in time the function returns 0, which callers must check
    // before connecting.
    service->ConfigureListener(host, 0);
    service->Start();
    if (!PumpUntil([&] { return this->host.port > 0; })) return 0;
    return static_cast<uint16_t>(this->host.port.load());
  }
  int Logged(const std::string& category, const std::string& text) {
    std::lock_guard<std::mutex> lock(logMutex);
    // Counts exact pairs of category and text, so a message logged twice gives 2 and fails an
    // expected 1.
    return static_cast<int>(std::count(logs.begin(), logs.end(), std::make_pair(category, text)));
  }

  static ContextPort* port_;
};
ContextPort* ControlTest::port_ = nullptr;

TEST_F(ControlTest, RecordsMoveGroupsAndPingsAreAnswered) {
  auto g2 = manager.GetGroup(2);
  auto g0 = manager.GetGroupZero();
  const uint16_t port = Listen();
  ASSERT_NE(port, 0);
  // The port reached the frame on the groups' thread.
  EXPECT_EQ(host.thread, std::this_thread::get_id());
  EXPECT_EQ(host.publications, 1);
  EXPECT_EQ(port, service->CurrentDriver()->GetListenPort());

  asio::io_context io;
  asio::ip::tcp::socket client(io);
  client.connect({asio::ip::make_address("127.0.0.1"), port});
  // Several records in one write, handled in order.
  asio::write(client, asio::buffer(std::string("CS|ABC|2@CS|XYZ|2@CS|ABC@CS|DEF|@XX|1@PI@PI|hello@")));
  // Records end in '@' and fields are split by '|'. Group 2 gets ABC and then XYZ, so XYZ shows
  // the order was kept. "CS|ABC" lacks the group field and is logged, while the empty group in
  // "CS|DEF|" means group 0.
  ASSERT_TRUE(PumpUntil([&] { return g0->GetSymbol() == "DEF" && client.available() >= 4; }));
  EXPECT_EQ(g2->GetSymbol(), "XYZ");
  char reply[4];
  // The wait above saw at least 4 bytes, the length of "PO|@", so this blocking read returns
  // without the thread having to pump.
  asio::read(client, asio::buffer(reply));
  EXPECT_EQ(std::string(reply, 4), "PO|@");
  EXPECT_EQ(Logged("ERROR PARSING CONTROL MESSAGE", "CS|ABC"), 1);
  EXPECT_EQ(Logged("ERROR PARSING CONTROL MESSAGE", "PI"), 1);
  EXPECT_EQ(Logged("UNKNOWN CONTROL MESSAGE", "XX|1"), 1);
  client.close();
}

// A symbol far longer than any option symbol is refused as an option before it is read; the
// records after it are still handled.
TEST_F(ControlTest, AVeryLongSymbolIsNotReadAsAnOption) {
  auto g1 = manager.GetGroup(1);
  const uint16_t port = Listen();
  ASSERT_NE(port, 0);
  asio::io_context io;
  asio::ip::tcp::socket client(io);
  client.connect({asio::ip::make_address("127.0.0.1"), port});
  // The tail gives 30000 letters the shape of an option symbol, so the length is what has to turn
  // it away.
  const std::string huge = std::string(30000, 'A') + " 240119 C 150";
  asio::write(client, asio::buffer("CS|" + huge + "|1@CS|NEXT|1@"));
  // Records are handled in order, so NEXT arriving also means the long one has been dealt with.
  ASSERT_TRUE(PumpUntil([&] { return g1->GetSymbol() == "NEXT"; }));
  client.close();
}

TEST_F(ControlTest, TheRecordsFileHoldsTheApplicationRecordWithTheBoundPort) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("nbcontrol_" + std::to_string(::getpid())) / "Nimbrel";
  fs::create_directories(folder.parent_path());
  PublishedRecords& records = PublishedRecords::Instance();
  // The records object is shared by the process. It is pointed at a temporary folder before a
  // frame can publish, and set back at the end.
  records.SetFolder(folder);
  GroupMemberWindowImpl::UserNameOverride() = "trader";
  plat::WindowLayerFakeBackend fake;
  UseOneFullHdMonitor(fake);
  // Gives an empty string while the file does not exist yet, which the wait below takes as not yet
  // published.
  const auto file = [&] {
    std::ifstream in(records.FilePath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  {
    nbui::frame::QVFrameWnd frame(nbtest::TestFrameEnvironment());  // keeps the port and the record on its window
    ASSERT_TRUE(frame.CreateFrame(plat::RECT{0, 0, 800, 96}, false));
    std::ostringstream id;
    // The record starts with the window id in hex without a prefix: id 0x1f and port 5000 would
    // give "1f application,trader,5000" and a line feed.
    id << std::hex << plat::TopLevelWindowId(frame);
    auto own = std::make_shared<ServiceControl>(strand, frame);
    // Takes the place of the fixture's service for this block. The old one is put back before own
    // is stopped, so the manager is not left with a stopped service.
    manager.SetControlService(own);
    own->ConfigureListener("", 0);
    own->Start();
    // Waits for both the port and the file, since having the port does not yet prove that the
    // record was written.
    const bool published = PumpUntil([&] { return GroupMemberWindow::ControlPort() > 0 && !file().empty(); });
    EXPECT_TRUE(published);
    // A plain if and not an ASSERT, which would return at once and skip the clean-up of the shared
    // state below.
    if (published) {
      EXPECT_EQ(GroupMemberWindow::ControlPort(), own->CurrentDriver()->GetListenPort());
      EXPECT_EQ(file(), id.str() + " application,trader," + std::to_string(GroupMemberWindow::ControlPort()) + "\n");
    }
    manager.SetControlService(service);
    own->Stop();
    PumpPending();
  }
  // Must come before the folder is switched back, so that the removal works on the temporary
  // folder.
  records.RemoveAll();
  records.SetFolder(PublishedRecords::DefaultFolder());
  GroupMemberWindowImpl::UserNameOverride().clear();
  // Later tests wait for a port above 0, and an old value left here would end their wait too
  // early.
  GroupMemberWindow::SetControlPort(0);
  std::error_code ec;
  fs::remove_all(folder.parent_path(), ec);
}

// A service handed the window manager's stand-in (a program without a main frame) still
// gives the group members the bound port (the stand-in has no window to publish a record
// on); no other host hears of it.
TEST_F(ControlTest, HandedTheStandInTheBoundPortStillReachesTheGroupMembers) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("nbcontrol_alone_" + std::to_string(::getpid())) / "Nimbrel";
  fs::create_directories(folder.parent_path());
  PublishedRecords& records = PublishedRecords::Instance();
  records.SetFolder(folder);
  GroupMemberWindow::SetControlPort(0);
  {
    // Declared before own, so the host that the service was given outlives this reference to the
    // service.
    nbui::frame::StandInWindowManager standIn{nbtest::StandInHosts()};
    auto own = std::make_shared<ServiceControl>(strand, standIn);
    manager.SetControlService(own);
    own->ConfigureListener("", 0);
    own->Start();
    const bool reached = PumpUntil([&] { return GroupMemberWindow::ControlPort() > 0; });
    EXPECT_TRUE(reached);
    if (reached) EXPECT_EQ(GroupMemberWindow::ControlPort(), own->CurrentDriver()->GetListenPort());
    // The fixture's host is still the window manager but not the host of own, so it keeps its
    // starting values.
    EXPECT_EQ(host.publications, 0);
    EXPECT_EQ(host.port, -1);
    manager.SetControlService(service);
    own->Stop();
    PumpPending();
  }
  records.RemoveAll();
  records.SetFolder(PublishedRecords::DefaultFolder());
  GroupMemberWindow::SetControlPort(0);
  std::error_code ec;
  fs::remove_all(folder.parent_path(), ec);
}

// After the login the control connection takes host and port from the "Control" settings and
// runs without TLS and without tracing, whatever their switches hold.
TEST_F(ControlTest, AfterTheLoginItListensWithoutTlsOrTracingWhateverTheSwitchesHold) {
  nbconfig::QVConfig config("trader", true, nbtest::QuietSectionHosts());
  nbconfig::QVConfigServers::Server* control = nbconfig::ServersOf(&config)->Find("Control");
  ASSERT_NE(control, nullptr);
  // Port 0 again, so the real port comes from the system and must be waited for.
  control->port->Set({}, 0, false);
  // TLS here and tracing on the next line are switched on, so the two false results below must
  // come from StartAfterLogin and not from defaults.
  control->ssl->Set({}, true, false);
  control->trace->value = true;
  std::shared_ptr<ServiceControl> started = ServiceControl::StartAfterLogin(strand, &config, nbtest::TestGroups(), host);
  ASSERT_TRUE(PumpUntil([&] { return host.port > 0; }));
  EXPECT_FALSE(started->Impl()->traceToLog.load());
  EXPECT_FALSE(started->IsSecure());
  EXPECT_EQ(started->CurrentDriver()->GetLocalAddress(), "127.0.0.1");
  started->Stop();
  PumpPending();
}

TEST_F(ControlTest, AnotherConfiguredHostStillListensOnLoopbackOnly) {
  // Straight to the transport, past the service's own mapping.
  service->Configure("0.0.0.0", 0, false, false);
  service->Start();
  ASSERT_TRUE(PumpUntil([&] { return host.port > 0; }));
  const auto port = static_cast<uint16_t>(host.port.load());
  // The wildcard address was asked for, which would accept connections from other machines; the
  // driver must report the loopback address in its place.
  EXPECT_EQ(service->CurrentDriver()->GetLocalAddress(), "127.0.0.1");
  auto g4 = manager.GetGroup(4);
  asio::io_context io;
  asio::ip::tcp::socket client(io);
  client.connect({asio::ip::make_address("127.0.0.1"), port});
  asio::write(client, asio::buffer(std::string("CS|IBM|4,1@")));
  // The reference "4,1" moves group 4, the number before the comma.
  ASSERT_TRUE(PumpUntil([&] { return g4->GetSymbol() == "IBM"; }));
}

// Another program hands the main frame a symbol at the control port, as the data of the
// frame's own message: kind 1, a symbol for group 0 or "group;symbol"; a group that is no
// number is group 0, a negative one names none, and other kinds are not the frame's.
TEST_F(ControlTest, HandedOverSymbolsMoveTheirGroupsThroughTheMainFrame) {
  plat::WindowLayerFakeBackend fake;
  UseOneFullHdMonitor(fake);
  nbconfig::QVConfig config("trader", true, nbtest::QuietSectionHosts());
  // Points at a local object, so it has to be cleared before the test returns.
  nbconfig::QVConfig::current = &config;
  {
    nbui::frame::QVFrameWnd frame(nbtest::TestFrameEnvironment());
    ASSERT_TRUE(frame.CreateMainWindow());
    auto g3 = manager.GetGroup(3), g5 = manager.GetGroup(5);
    auto g0 = manager.GetGroupZero();
    // Clears the static port, so the wait below ends on the port that own reports.
    GroupMemberWindow::SetControlPort(0);
    auto own = std::make_shared<ServiceControl>(strand, frame);  // the frame is the service's host
    manager.SetControlService(own);
    own->ConfigureListener("", 0);
    own->Start();
    ASSERT_TRUE(PumpUntil([&] { return GroupMemberWindow::ControlPort() > 0; }));
    asio::io_context io;
    asio::ip::tcp::socket client(io);
    client.connect({asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(GroupMemberWindow::ControlPort())});
    asio::write(client, asio::buffer(std::string("CD|1|3;IBM@CD|1|MSFT@")));
    // The text with "3;" in front goes to group 3, and the one without a separator to group 0.
    ASSERT_TRUE(PumpUntil([&] { return g3->GetSymbol() == "IBM" && g0->GetSymbol() == "MSFT"; }));
    asio::write(client, asio::buffer(std::string("CD|2|5;GE@CD|1|-1;T@CD|1|x;AAPL@")));
    // The third record is the one waited for. As records are handled in order, the kind 2 record
    // and the negative group have passed by then, and the checks that groups 5 and 3 did not move
    // mean something.
    ASSERT_TRUE(PumpUntil([&] { return g0->GetSymbol() == "AAPL"; }));
    EXPECT_EQ(g5->GetSymbol(), "");
    EXPECT_EQ(g3->GetSymbol(), "IBM");
    client.close();
    manager.SetControlService(service);
    own->Stop();
    PumpPending();
  }
  GroupMemberWindow::SetControlPort(0);
  // Makes the fixture's host the window manager again after the frame has been destroyed, as the
  // fixture's constructor had it.
  nbtest::UseWindowManager(&host);
  nbconfig::QVConfig::current = nullptr;
}

TEST_F(ControlTest, SerializesItsMessages) {
  ServiceControlDetails details(service.get());
  // Shared by the calls below: a successful Serialize appends its record, so the final text also
  // shows their order.
  std::string out;
  Control::MsgReqSymbolChange change;
  change.symbol = "IBM";
  change.groupReference = "3,1";
  // The constructor argument turns this message into a request, written as PI with its text. The
  // default one, answer, is written as PO with an empty text.
  Control::MsgRspPing ping(Control::kReqPing), answer;
  ping.text = "x";
  Control::MsgReqCopyData data;
  data.data = 1;
  data.text = "3;IBM";
  Message other(4711);
  EXPECT_TRUE(details.Serialize(&change, out));
  EXPECT_TRUE(details.Serialize(&ping, out));
  EXPECT_TRUE(details.Serialize(&answer, out));
  EXPECT_TRUE(details.Serialize(&data, out));
  // A message type the control protocol does not know gives false and adds nothing to out.
  EXPECT_FALSE(details.Serialize(&other, out));
  EXPECT_EQ(out, "CS|IBM|3,1@PI|x@PO|@CD|1|3;IBM@");
}

}  // namespace
