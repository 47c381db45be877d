/*
 * Builds applications inside the test process, each over the test's private data folder, and
 * checks how they wire up ports, logs, uploads, accounts, services and timed work. Work that
 * crosses threads is awaited by pumping the interface queue until a condition holds, and log files
 * are read only after the log session is drained. Delayed work is not waited for: an injected
 * scheduler records each step, and the test runs it by hand, with a manual clock where the time of
 * day matters. The current application, the network environment, the clock and the order settings
 * are shared by the whole process, so a test that replaces the clock or the order settings puts
 * them back.
 */
#include "Business/Application.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/orders/OrderSettings.h"
#include "Business/accounts/Account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "AppTestSupport.h"
#include "Business/ApplicationImpl.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/ServiceAppServ.h"
#include "Business/ServiceAppServDetails.h"
#include <boost/asio.hpp>
#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/ServiceConfig.h"
#include "net/EasternTime.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/RawCrashReport.h"
#include "tests/support/SeededTimeZones.h"
#include "platform/core/Clock.h"
#include "platform/core/DataPaths.h"
#include "net/NetEnvironment.h"
#include "net/InternalMessages.h"
#include "net/StreamConnection.h"
#include "runtime/ObserverSet.h"
#include "runtime/ContextPort.h"
#include "sim/ConfigServer.h"
#include "sim/peers/LoopbackServer.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;

using nbaccounts::Account;
using nborders::OrderSettings;

using nbconfig::ServiceConfig;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::MakeMessage;
using nbnet::RequestTextMessage;
using nbnet::Service;
using nbnet::StreamConnection;
using nbbusiness::AppDebugLog;
using nbbusiness::AppLog;
using nbbusiness::Application;
using nbbusiness::ApplicationImpl;
using nbbusiness::LogFile;
using nbbusiness::LoginSequence;
using nbbusiness::ProcessUniqueName;
using nbbusiness::ServiceAppServ;
using nbbusiness::ServiceAppServDetails;
using nbbusiness::StartupSettings;
using nbbusiness::UploadContext;
using nbrt::ObserverQueue;

using nbrt::Strand;

using nbrt::CurrentDayNumber;
using nbrt::CurrentUtcDay;
using nbrt::RenewCurrentDayNumber;

namespace {

using namespace apptest;

using ApplicationTest = AppFixture;

// The rows fit three quarters of the processors, rounded down and kept between 1 and 12: 6
// processors give 4.5 and so 4 workers, 1 gives 0 and is raised to 1, and 64 give 48 and are held
// at 12.
TEST_F(ApplicationTest, NetworkPortWorkersFollowTheProcessorCount) {
  struct Case {
    int processors, workers;
  } cases[] = {{1, 1}, {2, 1}, {4, 3}, {6, 4}, {8, 6}, {16, 12}, {64, 12}};
  for (const Case& c : cases) EXPECT_EQ(Application::NetworkWorkersFor(c.processors), c.workers) << c.processors;
}

TEST_F(ApplicationTest, NetworkModeChoosesTheNetworkPortAndTheEnvironmentFollowsTheSettings) {
  // Each round's application is destroyed before the next is made, so the second round also shows
  // that a new application replaces the network mode the first one left in the process-wide
  // environment.
  for (int mode : {0, 1}) {
    StartupSettings settings;
    settings.networkMode = mode;
    settings.rcvbuf = 4096;
    settings.tracesent = 1;
    Application app(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    EXPECT_EQ(Application::Get(), &app);
    EXPECT_EQ(app.GetNetworkMode(), mode);
    EXPECT_EQ(app.NetworkPortIsContextPort(), mode == 1);
    // Only mode 1 runs on a context port, so only there is there a thread count to hold against
    // the worker count.
    if (mode == 1) {
      EXPECT_EQ(app.NetworkContextPort()->ThreadCount(), app.NetworkWorkerCount());
    }
    EXPECT_EQ(nbnet::Net().networkMode, mode);
    EXPECT_EQ(nbnet::Net().rcvbuf, 4096);
    EXPECT_EQ(nbnet::Net().tracesent, 1);
    EXPECT_EQ(nbnet::Net().networkPort, app.NetworkContextPort());
    EXPECT_EQ(app.GetConfigService().ServiceName(), "Config");
    EXPECT_EQ(Application::GetVersionText(), "0.1.0");
    EXPECT_EQ(app.DefaultAccount().kind, 0);
    // Before any user is known the default account already has a configuration, but one that is
    // not current. The application reports no current configuration until a user's is created.
    EXPECT_NE(app.DefaultAccount().config, nullptr);
    EXPECT_FALSE(app.DefaultAccount().config->IsCurrent());
    EXPECT_EQ(app.CurrentConfig(), nullptr);
    // Work posted to the general strand runs.
    std::atomic<bool> ran{false};
    app.GeneralStrand()->Post([&] { ran = true; });
    EXPECT_TRUE(PumpUntil([&] { return ran.load(); }));
  }
  // The last round's application has gone out of scope here, and its destruction must have cleared
  // the process-wide pointer.
  EXPECT_EQ(Application::Get(), nullptr);
}

TEST_F(ApplicationTest, ChartStrandsAreReusedAfterEightPerProcessor) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  // hardware_concurrency may return 0 when the count is unknown, so the limit is at least 8. With
  // 4 processors it is 32.
  size_t limit = 8 * std::max(1u, std::thread::hardware_concurrency());
  std::set<Strand*> seen;
  // The returned pointer is dropped at once and only the address is kept. The addresses can be
  // relied on to differ only because the application itself keeps the strands alive; a freed
  // strand's address could come up again.
  for (size_t i = 0; i < limit; ++i) seen.insert(app.NewChartStrand().get());
  EXPECT_EQ(seen.size(), limit);
  // One request past the limit must hand back a strand already seen rather than make another.
  EXPECT_TRUE(seen.count(app.NewChartStrand().get()));
}

TEST_F(ApplicationTest, LogsGoToTheDebugLogUntilTheApplicationLogIsOpen) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  AppLog("Early", "before the user");
  AppDebugLog("Dbg", "debug line");
  // From this call on, AppLog lines go to the user's own log, while the line logged before it
  // stays in the debug log. The name is hostile on purpose, with a parent folder and a separator
  // in it.
  app.OpenLogFile("../escape/user");
  AppLog("Late", "after");
  // Draining writes out what is still queued; without it the files could be read before the lines
  // are in them.
  app.GetLogSession().Drain();
  std::string debug = ReadFile(DataFolder() / "DebugLog_DEFAULT.log");
  EXPECT_NE(debug.find("   Early before the user\r\n"), std::string::npos);
  EXPECT_NE(debug.find("   Dbg debug line\r\n"), std::string::npos);
  EXPECT_EQ(debug.find("Late"), std::string::npos);
  // A user name never leads out of the data folder.
  std::string safe = plat::SafeFileName("../escape/user");
  EXPECT_EQ(safe.find('/'), std::string::npos);
  EXPECT_NE(ReadFile(DataFolder() / (safe + ".log")).find("   Late after"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(DataFolder().parent_path() / "escape"));
}

// The time is given in ticks of 100 nanoseconds since the epoch: 10'000'000 make a second, so the
// 420'000 added at the end are the 42 milliseconds of the expected line.
TEST(LogFileTest, LinesCarryTheEasternTime) {
  // 5 March 2024 09:07:03.042 Eastern standard time is 14:07:03.042 UTC.
  int64_t utc = (nbnet::DaysFromCivil(2024, 3, 5) * 86400 + 14 * 3600 + 7 * 60 + 3) * 10'000'000 + 420'000;
  EXPECT_EQ(LogFile::FormatLine(utc, "CAT", "text"), "240305_09:07:03.042   CAT text");
  // Summer: UTC-4.
  int64_t july = (nbnet::DaysFromCivil(2026, 7, 1) * 86400 + 3 * 3600) * 10'000'000;
  // Four hours back from 03:00 UTC on 1 July is 23:00 on 30 June, so the date in front of the line
  // has to move back along with the hour.
  EXPECT_EQ(LogFile::FormatLine(july, "A", "b"), "260630_23:00:00.000   A b");
}

// Log lines follow the zone's rules of each year: before 2007 daylight time began on the first
// Sunday of April and ended on the last Sunday of October.
TEST(LogFileTest, LinesFollowTheRulesOfEachYear) {
  LoadSeededTimeZones();
  // The rows stand on both sides of each change. On 2 April 2006, 06:59 UTC is 01:59 and a minute
  // later it is 03:00; on 29 October 01:59 is followed by 01:00, and the line does not tell the
  // repeated hour apart. The same 14:00 UTC on 15 March is 09:00 in 2006 but 10:00 in 2007, which
  // a single set of rules for both years would get wrong.
  struct Case {
    int y, mo, d, h, mi;  // UTC
    const char* line;
  } cases[] = {
      {2006, 3, 15, 14, 0, "060315_09:00:00.000   C t"},
      {2006, 4, 2, 6, 59, "060402_01:59:00.000   C t"},
      {2006, 4, 2, 7, 0, "060402_03:00:00.000   C t"},
      {2006, 10, 29, 5, 59, "061029_01:59:00.000   C t"},
      {2006, 10, 29, 6, 0, "061029_01:00:00.000   C t"},
      {2006, 11, 1, 14, 0, "061101_09:00:00.000   C t"},
      {2007, 3, 15, 14, 0, "070315_10:00:00.000   C t"},
      {2007, 11, 1, 14, 0, "071101_10:00:00.000   C t"},
  };
  for (const auto& c : cases) {
    // Days are turned into minutes first (1440 a day), then the sum into seconds and ticks.
    const int64_t utc = (nbnet::DaysFromCivil(c.y, c.mo, c.d) * 1440 + c.h * 60 + c.mi) * 60 * plat::kTicksPerSecond;
    EXPECT_EQ(LogFile::FormatLine(utc, "C", "t"), c.line);
  }
}

// Being volatile, the sink keeps the store in the function below from being optimised away, and
// noinline keeps that function a frame of its own with an address that can be looked up by name.
volatile int crashSentSink = 0;
__attribute__((noinline)) void AFrameOfACrashSent() { crashSentSink = 149; }

// The dumps go with their frames named.
TEST_F(ApplicationTest, UploadTakesTheNewestCrashDumpsAndThePlainFtpSetting) {
  StartupSettings settings;
  settings.usageFtpAllowPlain = true;
  Application app(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  const std::filesystem::path dumps = DataFolder() / "CrashDumps";
  std::filesystem::create_directories(dumps);
  // Two dumps and one file of another extension: the text file must not appear in the list. Each
  // stream is a temporary, so the file is closed and complete at the end of its statement.
  for (const char* name : {"a.dmp", "b.dmp", "notes.txt"}) std::ofstream(dumps / name) << name;
  const std::filesystem::path report = dumps / "Nimbrel.20000101-000000.1.dmp";
  // The report is written with the bare address of the function above. Its name can get into the
  // file only through the application's own handling of the dumps.
  std::ofstream(report) << nbtest::RawCrashReport(reinterpret_cast<const void*>(&AFrameOfACrashSent));
  UploadContext context = app.MakeUploadContext();
  ASSERT_TRUE(context.crashDumps);
  std::vector<std::filesystem::path> found = context.crashDumps();
  // The order in which a folder is listed is not fixed, so the list is sorted before comparing.
  // The report comes first because an upper-case N sorts before a lower-case a.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::filesystem::path>{report, dumps / "a.dmp", dumps / "b.dmp"}));
  std::stringstream sent;
  sent << std::ifstream(report).rdbuf();
  // By now the report on disk must carry the function's name. The match ends at the start of the
  // offset, whose digits are left unchecked.
  EXPECT_NE(sent.str().find(" in (anonymous namespace)::AFrameOfACrashSent()+0x"), std::string::npos) << sent.str();
  EXPECT_TRUE(context.settings().allowPlainFtp);
  // The settings are the session's own, also while another application exists.
  {
    // This application is newer and has the opposite setting. The first context is asked again
    // while both exist, so it would answer false if it read whichever application was made last.
    // The separate folder keeps their files apart.
    StartupSettings strict;
    strict.usageFtpAllowPlain = false;
    Application other(strict, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
    EXPECT_TRUE(context.settings().allowPlainFtp);
    EXPECT_FALSE(other.MakeUploadContext().settings().allowPlainFtp);
  }
}

// The upload the log session was handed at the start reads the logged-in trader's usage-file
// server when it runs: a server that refuses the connection fails the transfer, not the settings.
TEST_F(ApplicationTest, TheSessionsOwnUploadReadsTheTradersUsageFileServer) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  std::shared_ptr<nbconfig::QVConfig> config = app.CreateUserConfig("up1");
  ASSERT_EQ(app.CurrentConfig(), config.get());
  // The address is set only after the application and its log session exist, so the upload can
  // know it only by reading the configuration at the time it runs.
  config->Settings().UsageFtpServer.Set("127.0.0.1:1");
  // sent starts out true so that only the callback can make the later check pass. The callback
  // sets done last, so once done is seen the result is final; both are atomic because it may run
  // on another thread.
  std::atomic<bool> done{false}, sent{true};
  app.GetLogSession().UploadLogs({}, [&](bool ok) {
    sent = ok;
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  EXPECT_FALSE(sent);
  app.GetLogSession().Drain();
  std::string logged;
  // Logs are picked by the start of their name: rfind with position 0 matches at the very
  // beginning or not at all.
  for (const auto& f : std::filesystem::directory_iterator(DataFolder()))
    if (f.path().filename().string().rfind("DebugLog_", 0) == 0) logged += ReadFile(f.path());
  EXPECT_NE(logged.find("Upload to 127.0.0.1:1 failed"), std::string::npos) << logged;
}

TEST_F(ApplicationTest, ANewDayStartsWithADayMarker) {
  std::ofstream(DataFolder() / "old.log") << "yesterday\n";
  // Two full days back falls on an earlier date whatever the hour of the test run and whatever the
  // time zone.
  auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(DataFolder() / "old.log", old);
  std::ofstream(DataFolder() / "today.log") << "earlier today\n";
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app.GetLogSession().GetLogFile("old", DataFolder() / "old.log")->OnLogMessage("C", "t");
  app.GetLogSession().GetLogFile("today", DataFolder() / "today.log")->OnLogMessage("C", "t");
  app.GetLogSession().Drain();
  std::string oldText = ReadFile(DataFolder() / "old.log");
  // The marker must come straight after the old text, which shows both that the file was appended
  // to rather than emptied and that the marker precedes the first new line.
  EXPECT_EQ(oldText.rfind("yesterday\n@NBDATE\r\n", 0), 0u) << oldText;
  EXPECT_EQ(ReadFile(DataFolder() / "today.log").find("@NBDATE"), std::string::npos);
  // Logs hold configuration rows: an older file others could read becomes the user's alone.
  for (const char* name : {"old.log", "today.log"})
    EXPECT_EQ(std::filesystem::status(DataFolder() / name).permissions(), std::filesystem::perms(0600)) << name;
}

// The reconnection check, stepped through its injected scheduler.
TEST_F(ApplicationTest, ReconnectionCheckReconnectsServicesThatAreStillDown) {
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  uint16_t port = server.Start(0);
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  // One recorded request of the scheduler. A null service stands for a pass over the application
  // as a whole, and a set one for a step that concerns that service alone.
  struct Step {
    Service* service;
    std::function<void()> fn;
    int64_t delay;
  };
  std::vector<Step> steps;
  // Steps are only stored, so nothing runs until the test calls it, and the delays can be checked
  // without waiting for them.
  app.Impl().SetScheduler([&](Service* s, std::function<void()> fn, int64_t delay) {
    steps.push_back({s, std::move(fn), delay});
  });
  // The random part is pinned to the largest value below its bound, so a delay made of a base and
  // a random part up to that base is expected to be exactly twice the base less one tick.
  app.Impl().SetRandom([](int64_t bound) { return bound - 1; });
  std::vector<std::string> warnings;
  // The warning is acknowledged at once by calling closed, as if the trader had dismissed it.
  app.warningSink = [&](const std::string& text, std::function<void()> closed) {
    warnings.push_back(text);
    closed();
  };
  auto config = app.CreateUserConfig("trader7");
  config->Trading().WarnConfigConnLost.Set(true, false);
  bool ended = false, ok = false;
  LoginSequence login(app, [&](bool success, const std::string&) { ended = true; ok = success; });
  login.Start("127.0.0.1", port, false, "trader7", "pw");
  ASSERT_TRUE(PumpUntil([&] { return ended; }));
  ASSERT_TRUE(ok);

  // Armed at login: half a second plus the random part; then the midnight reset.
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].service, nullptr);
  EXPECT_EQ(steps[0].delay, ApplicationImpl::kFirstCheckDelay + ApplicationImpl::kFirstCheckDelay - 1);
  EXPECT_GT(steps[1].delay, 0);
  // The upper bound is 25 hours because the day on which daylight time ends is that long; a bound
  // of 24 would fail on that day.
  EXPECT_LE(steps[1].delay, 25 * 3600 * plat::kTicksPerSecond);
  // The midnight step is not needed further, so it is dropped and the reconnection check is left
  // as the only entry.
  steps.pop_back();

  // Nothing is down: the pass schedules only the next check.
  auto check = std::move(steps[0].fn);
  // The function was moved out before this, because running the check appends to steps, and a
  // vector that grows may relocate a function that is still executing from inside it.
  steps.clear();
  check();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].delay, ApplicationImpl::kCheckPeriod + ApplicationImpl::kCheckPeriod - 1);
  steps.clear();

  // The configuration connection goes down: a step one second later reconnects it.
  ServiceConfig& service = app.GetConfigService();
  server.ForceDisconnect("trader7", "test", "X");
  ASSERT_TRUE(PumpUntil([&] { return service.IsConnectionDown(); }));
  // The alerter warns once, as the trader's setting asks.
  EXPECT_TRUE(PumpUntil([&] { return !warnings.empty(); }));
  EXPECT_EQ(warnings, std::vector<std::string>{"Warning: Connection to config server has been lost"});
  // The configuration root reports the loss: the connection check runs after the grace period.
  ASSERT_TRUE(PumpUntil([&] { return !steps.empty(); }));
  EXPECT_NE(app.ConfigLossTime(), 0);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].service, nullptr);
  // The grace period is 300100 milliseconds, that is five minutes and a tenth of a second. Unlike
  // the periodic check, the expected delay has no random part.
  EXPECT_EQ(steps[0].delay, (300000 + 100) * plat::kTicksPerMs);
  auto connectionCheck = std::move(steps[0].fn);
  steps.clear();
  connectionCheck();
  ASSERT_EQ(steps.size(), 1u);
  // The check does not reconnect by itself: it schedules a separate step for the service that is
  // down, and running that step makes the connection.
  EXPECT_EQ(steps[0].service, &service);
  EXPECT_EQ(steps[0].delay, ApplicationImpl::kReconnectStepDelay);
  steps[0].fn();
  // The server counts logins over the whole test: the first was the login sequence's, the second
  // is the one made by the reconnection step.
  EXPECT_TRUE(PumpUntil([&] { return server.Logins() == 2; }));
  EXPECT_FALSE(service.IsConnectionDown());
  EXPECT_EQ(app.ConfigLossTime(), 0);  // forgotten with the re-login

  // A step that finds the service up again does nothing; none is made while shutting down.
  steps.clear();
  // The check is then called directly, so the empty list shows that the check itself declines
  // during shutdown, not merely that its timer is gone.
  app.Shutdown("test", false);
  app.Impl().CheckReconnections();
  EXPECT_TRUE(steps.empty());
}

// A stop signal reaches the accounts at once, from the thread that took it, before the stop
// itself runs on the interface thread: they book nothing more. A new application starts
// without it.
TEST_F(ApplicationTest, AStopAskedForStopsTheAccountsBookingAtOnce) {
  {
    Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    EXPECT_FALSE(app.ServicesForAccounts().Stopping());
    // The call is made on a different thread and joined, and the queue is not pumped before the
    // next check. The flag must therefore be visible at once and not travel as a posted message.
    std::thread([] { Application::NoteStopAsked(); }).join();
    EXPECT_TRUE(app.ServicesForAccounts().Stopping());
    EXPECT_FALSE(Application::IsShuttingDown()) << "the services still run until the stop itself";
  }
  Application next(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  EXPECT_FALSE(next.ServicesForAccounts().Stopping());
}

TEST_F(ApplicationTest, AppServCodecListensForFiveAndKeepsAHandlerPerConnection) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  // The details are made without a service, and the connections below without a network behind
  // them: the bookkeeping of handlers is tested alone, through the same added and removed calls.
  ServiceAppServDetails details(nullptr);
  EXPECT_EQ(details.GetDriverKind(), 1);
  EXPECT_EQ(details.GetMaxConnections(), 5);
  std::vector<std::unique_ptr<StreamConnection>> conns;
  for (int i = 0; i < 3; ++i) conns.push_back(std::make_unique<StreamConnection>(app.DefaultQueue(), nullptr));
  for (auto& c : conns) details.OnConnectionAdded(c.get());
  EXPECT_EQ(details.ConnectionCount(), 3u);
  auto handler = details.HandlerOf(conns[1].get());
  ASSERT_NE(handler, nullptr);
  // The length of 7 covers exactly the text HELLO|1; the end mark that a client sends over a
  // socket is not part of what is parsed here.
  NBPtr::buffer_ptr m = details.parseMessage("HELLO|1", 7);
  // Notifying the connection reaches the handler through the application's queue, so the count
  // changes only once the queue is pumped.
  conns[1]->Notify(m);
  EXPECT_TRUE(PumpUntil([&] { return handler->received == 1; }));
  details.OnConnectionRemoved(conns[1].get());
  details.OnConnectionRemoved(conns[1].get());  // unknown now: nothing happens
  EXPECT_EQ(details.ConnectionCount(), 2u);
  EXPECT_EQ(details.HandlerOf(conns[1].get()), nullptr);
}

}  // namespace

namespace {

using namespace apptest;

// The application-server listener on loopback, over real sockets.
TEST_F(ApplicationTest, AppServListenerAcceptsFiveLocalConnections) {
  StartupSettings settings;
  settings.networkMode = 1;
  Application app(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  auto service = std::make_unique<ServiceAppServ>(app.NewServiceStrand());
  // Port 0 lets the system choose a free port. The test has to learn it from the local endpoint,
  // which is why the wait below parses that text.
  service->Listen(0);
  uint16_t port = 0;
  ASSERT_TRUE(PumpUntil([&] {
    std::string ep = service->GetLocalEndpoint();
    if (ep.rfind("127.0.0.1:", 0) != 0) return false;
    port = static_cast<uint16_t>(std::stoi(ep.substr(10)));
    return port != 0;
  }));
  ServiceAppServDetails& details = service->Details();
  boost::asio::io_context io;
  std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> clients;
  // All six connects succeed, because the system completes a connection in the listener's backlog
  // before the program accepts it. The count of served connections is what must stop at five.
  for (int i = 0; i < 6; ++i) {
    clients.push_back(std::make_unique<boost::asio::ip::tcp::socket>(io));
    clients.back()->connect({boost::asio::ip::make_address("127.0.0.1"), port});
  }
  ASSERT_TRUE(PumpUntil([&] { return details.ConnectionCount() == 5; }));
  boost::asio::write(*clients[0], boost::asio::buffer(std::string("HELLO|1@")));
  boost::asio::write(*clients[1], boost::asio::buffer(std::string("HELLO|2@")));
  // Messages reach the handlers of their connections.
  ASSERT_TRUE(PumpUntil([&] {
    int total = 0;
    for (auto& h : details.Handlers()) total += h->received.load();
    return total == 2;
  }));
  EXPECT_EQ(details.ConnectionCount(), 5u);
  // The sixth client is closed as well, so even if it is taken in when a place becomes free, it
  // leaves again and the count still falls to zero.
  for (auto& c : clients) c->close();
  EXPECT_TRUE(PumpUntil([&] { return details.ConnectionCount() == 0; }));
  // The service goes while the application that supplied its strand is still alive, and the queue
  // is then pumped for whatever its end left there.
  service.reset();
  PumpPending();
}

}  // namespace

namespace {

using namespace apptest;

TEST_F(ApplicationTest, MockAccountsAndShortAccountIds) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  EXPECT_EQ(app.FindAccount("ABCDEF00"), nullptr);
  const std::shared_ptr<Account>& added = app.AddAccount("ABCDEF00", "First mock");
  // Accounts made by AddAccount are of kind 2, while the default account is of kind 0.
  EXPECT_EQ(added->kind, 2);
  EXPECT_EQ(added->config->OwnerId(), "ABCDEF00");
  EXPECT_FALSE(added->config->IsCurrent());
  ASSERT_NE(app.FindAccount("ABCDEF00"), nullptr);
  EXPECT_EQ(app.FindAccount("ABCDEF00")->name, "ABCDEF00");
  EXPECT_EQ(app.FindAccount("ABCDEF00")->secondaryName, "First mock");
  // Its log goes to the data folder under the mock log name.
  EXPECT_EQ(added->logPath, DataFolder() / "ABCDEF00.log");
  // Takes the first candidate for the text AB, so that the case below has to move on to AB000001.
  app.AddAccount("AB000000", "");
  // An id is eight characters: up to six from the text, filled with zeros, with the end counting
  // up while the id is taken. ABCDEFGH gives ABCDEF00, which is in use, and then ABCDEF01. Case is
  // kept, so ab000000 does not collide with the existing AB000000.
  struct Case {
    const char* text;
    const char* id;
  } cases[] = {
      {"ABCDEFGH", "ABCDEF01"},  // the first candidate is taken
      {"a b", "ab000000"},       // blanks are skipped
      {"AB", "AB000001"},
      {"", "00000000"},
      {"XYZ", "XYZ00000"},
  };
  for (const Case& c : cases) EXPECT_EQ(app.ShortAccountId(c.text), c.id) << c.text;
}

TEST_F(ApplicationTest, TheConfigurationsVpnSwitchReachesTheApplication) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  auto config = app.CreateUserConfig("trader7");
  EXPECT_FALSE(app.useVpn);
  // Creating the user's configuration is what connects these hooks to the application; no login is
  // needed for it.
  ASSERT_TRUE(config->NeighbourHooks().vpnSwitch);
  config->NeighbourHooks().vpnSwitch(true);
  EXPECT_TRUE(app.useVpn);
  app.Impl().SetMarketStatus('I');
  // The status handed in is not the one read back: 'I' is reported as 'F'.
  EXPECT_EQ(config->NeighbourHooks().applicationMarketStatus(), 'F');
  // Route command descriptions name markets by the order settings' display texts.
  auto saved = OrderSettings::Instance().smartMarketTranslation;
  // The order settings are one instance for the process, so the translation put in here is undone
  // at the end of the test; otherwise later tests would see it.
  OrderSettings::Instance().smartMarketTranslation = [] { return std::map<std::string, std::string>{{"ARCA", "Arca"}}; };
  ASSERT_TRUE(config->NeighbourHooks().marketAlias);
  EXPECT_EQ(config->NeighbourHooks().marketAlias("ARCA"), "Arca");
  // A market without an entry keeps its own name instead of coming out empty.
  EXPECT_EQ(config->NeighbourHooks().marketAlias("EDGX"), "EDGX");
  OrderSettings::Instance().smartMarketTranslation = saved;
}

}  // namespace

namespace {

using namespace apptest;

// The midnight reset renews the day number at the next midnight in the market zone.
TEST_F(ApplicationTest, MidnightResetRenewsTheDayAndArmsForTheNextMidnight) {
  // 2026-03-07 23:00 Eastern standard time = 2026-03-08 04:00 UTC; the next midnight is one hour on.
  int64_t utc = (nbnet::DaysFromCivil(2026, 3, 8) * 86400 + 4 * 3600) * plat::kTicksPerSecond;
  plat::ManualUtcClock clock(utc);
  plat::SetUtcClock(&clock);
  RenewCurrentDayNumber();  // an earlier test may have read the day from the real clock
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  std::vector<std::pair<std::function<void()>, int64_t>> steps;
  app.Impl().SetScheduler([&](Service*, std::function<void()> fn, int64_t delay) { steps.emplace_back(fn, delay); });
  // Arming is called directly, without a login. It schedules two steps in a fixed order, the
  // reconnection check first and the midnight reset second, and the test relies on that order for
  // its indices.
  app.Impl().ArmReconnectionCheck();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].second, 3600 * plat::kTicksPerSecond);
  // Other threads read the clock: a second one takes over rather than changing this one.
  plat::ManualUtcClock later(utc + 3600 * plat::kTicksPerSecond);
  plat::SetUtcClock(&later);
  steps[1].first();
  // The day renewed is the new Eastern day, whatever an earlier reading left cached.
  EXPECT_EQ(CurrentDayNumber(), nbnet::DaysFromCivil(2026, 3, 8));
  // The next one is a day of 23 hours: daylight time begins on 8 March 2026.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[2].second, 23 * 3600 * plat::kTicksPerSecond);
  // The manual clocks are locals of this test, so they must not stay installed once it returns.
  plat::SetUtcClock(nullptr);
}

// 23:00 Eastern the evening before: the day that follows lasts as the rules of its year say.
TEST_F(ApplicationTest, MidnightResetFollowsTheRulesOfEachYear) {
  LoadSeededTimeZones();
  // The UTC hour follows the offset in force the evening before: 23:00 is 04:00 UTC at five hours
  // behind and 03:00 at four. The length is that of the day that then begins, 23 hours when
  // daylight time starts and 25 when it ends.
  struct Case {
    int y, mo, d;  // 04:00 or 03:00 UTC of this day is 23:00 Eastern the day before
    int utcHour, hoursOfDay;
  } cases[] = {
      {2006, 3, 12, 4, 24},  // the second Sunday of March: no change before 2007
      {2006, 4, 2, 4, 23},
      {2006, 10, 29, 3, 25},
      {2007, 3, 11, 4, 23},
      {2007, 11, 4, 3, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
    const int64_t utc = (nbnet::DaysFromCivil(c.y, c.mo, c.d) * 86400 + c.utcHour * 3600) * plat::kTicksPerSecond;
    plat::ManualUtcClock clock(utc);
    plat::SetUtcClock(&clock);
    // Puts the real clock back even when an ASSERT leaves the test early. Declared after the
    // clock, it is destroyed before it, and the application in the inner block has gone by then.
    struct Restore {
      ~Restore() { plat::SetUtcClock(nullptr); }
    } restore;
    {
      Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
      std::vector<std::pair<std::function<void()>, int64_t>> steps;
      app.Impl().SetScheduler([&](Service*, std::function<void()> fn, int64_t delay) { steps.emplace_back(fn, delay); });
      app.Impl().ArmReconnectionCheck();
      ASSERT_EQ(steps.size(), 2u);
      EXPECT_EQ(steps[1].second, 3600 * plat::kTicksPerSecond);
      // The clock is moved to midnight before the step is run, because the step works out the new
      // day and the next delay from the time it reads.
      clock.Advance(3600 * plat::kTicksPerSecond);
      steps[1].first();
      ASSERT_EQ(steps.size(), 3u);
      EXPECT_EQ(steps[2].second, c.hoursOfDay * 3600 * plat::kTicksPerSecond);
      // The day is kept as the UTC instant at which the Eastern day began, here one hour after the
      // starting time.
      EXPECT_EQ(CurrentUtcDay(), utc + 3600 * plat::kTicksPerSecond);
    }
  }
}

}  // namespace

namespace {

using namespace apptest;

TEST_F(ApplicationTest, StartersKeepAServiceStartedWhileHeld) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  nbsim::LoopbackServer server;
  ServiceConfig service(app.NewServiceStrand(), "Other");
  service.Configure("127.0.0.1", server.Port(), false, false);
  auto first = app.StartService(&service);
  auto second = app.StartService(&service);
  // Starting a service that is already held gives back the same starter, so the two variables are
  // two holders of one object.
  EXPECT_EQ(first, second);
  ASSERT_TRUE(server.WaitForConnections(1));
  EXPECT_TRUE(PumpUntil([&] { return service.IsConnected(); }));
  first.reset();
  // Pumping gives a stop that might have been queued the chance to act; without it the next check
  // could pass too early.
  PumpPending();
  EXPECT_TRUE(service.IsConnected());
  second.reset();
  // Releasing the last holder stops the service, which the server sees as its client closing.
  EXPECT_TRUE(PumpUntil([&] { return server.ClientClosed(); }));
  // A new starter starts it again.
  auto again = app.StartService(&service);
  // The server's count includes the earlier connection, so 2 means one new connection.
  EXPECT_TRUE(server.WaitForConnections(2));
  again.reset();
  Application::StopAndRelease(service);
}

// Keeps the type of each message in the order of arrival, so a test can check both how many came
// and which they were.
struct Counter : Observer {
  explicit Counter(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  void HandleMessage(const Message* m) override { types.push_back(m->type); }
  std::vector<uint32_t> types;
};

TEST_F(ApplicationTest, SubscribersReceiveTheApplicationsNotificationsUntilDetached) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  Counter counter(app.DefaultQueue());
  {
    // The subscription lasts as long as this attachment: leaving the block detaches the counter.
    attachment a = app.Subscribe(&counter);
    NBPtr::buffer_ptr m = MakeMessage<RequestTextMessage>(7406, "");
    app.Notifier().Notify(m);
    EXPECT_TRUE(PumpUntil([&] { return counter.types.size() == 1; }));
  }
  NBPtr::buffer_ptr m = MakeMessage<RequestTextMessage>(7407, "");
  app.Notifier().Notify(m);
  // The second message is given its chance to arrive before the check, so a list that still holds
  // only 7406 shows that the detached counter was passed over.
  PumpPending();
  EXPECT_EQ(counter.types, std::vector<uint32_t>{7406});
}

TEST_F(ApplicationTest, SubscribersHearOfTheMarketStatus) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  Counter counter(app.DefaultQueue());
  attachment a = app.Subscribe(&counter);
  // One change of status must produce one notification, under the message type that quote messages
  // use for the market status.
  app.SetMarketStatus('H');
  EXPECT_TRUE(PumpUntil([&] { return counter.types.size() == 1; }));
  EXPECT_EQ(counter.types, std::vector<uint32_t>{QuoteMessages::kRspMarketStatus});
}

}  // namespace

namespace {

// A process id of 1234 gives 4321NimbrelTraderHost. The last check compares addresses, not texts:
// the name is made once and each call returns that same string.
TEST(ProcessUniqueNameTest, ProcessIdDigitsReversedThenTheHostName) {
  std::string pid = std::to_string(static_cast<long>(getpid()));
  EXPECT_EQ(ProcessUniqueName(), std::string(pid.rbegin(), pid.rend()) + "NimbrelTraderHost");
  EXPECT_EQ(&ProcessUniqueName(), &ProcessUniqueName());
}

}  // namespace
