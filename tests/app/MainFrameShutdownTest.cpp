// The main frame's way out against the simulated configuration server over loopback: the
// logout ping and its answers, refused logins and links, administrator commands, the
// restart's child and the layout position stored at exit.
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestGroups.h"
#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/ApplicationMessages.h"
#include "Business/LoginSequence.h"
#include "ui/controls/NoBrowserText.h"
#include "ui/draw/DEText.h"
#include "config/ConfigMessages.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigStyle.h"
#include "config/ServiceConfig.h"
#include "platform/core/Clock.h"
#include "platform/core/DataPaths.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Shell.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/WindowThread.h"
#include "sim/ConfigServer.h"
#include "tests/support/ChildWait.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/frame/main/FramePages.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVFrameWndImpl.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
namespace FramePages = nbui::frame::FramePages;
using nbui::frame::Layout;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nbaccounts::SupervisorRegistry;
using nbconfig::ConfigRows;
using nbconfig::DetachedWindowState;
using nbconfig::KeyPath;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::RECT;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;
namespace DpiPoints = nbrt::DpiPoints;

namespace {

using namespace apptest;
using Answer = nbsim::ConfigServer::PingAnswer;

class MainFrameShutdownTest : public AppWithLogin {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    server_.AddUser(User(), "s3cret-Pw");
    Seed();
    port_ = server_.Start(0);
    ASSERT_NE(port_, 0);
    StartupSettings settings;
    app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    ASSERT_TRUE(LogIn(port_, User(), "s3cret-Pw"));
    // Delayed calls from here on run on a hand-driven clock.
    clock_.Set(plat::UtcNowTicks());
    plat::SetUtcClock(&clock_);
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(AppRuntime::MainThread()->OwnStrand().get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer_)));
    plat::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    frame_.reset();
    PumpPending();
    plat::SetMessageBoxHandler(nullptr);
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    plat::SetUtcClock(nullptr);
    login_.reset();
    app_->GetLogSession().Drain();
    app_.reset();
    AppFixture::TearDown();
  }
  // Rows the server holds for the user before the login.
  virtual void Seed() {}
  virtual std::string User() const { return "trader7"; }
  QVFrameWnd& MakeFrame(std::filesystem::path program = {},
                        const std::function<void(QVFrameWnd::Environment&)>& more = nullptr) {
    auto env = nbtest::TestFrameEnvironment();
    env.app = app_.get();
    env.endProgram = [this](int32_t code) { ends_.push_back(code); };
    env.programPath = std::move(program);
    env.dataFolder = DataFolder();
    env.predefinedLayoutsFolder = DataFolder() / "predefined";
    env.chooseLayoutFile = [this](bool save, const std::filesystem::path& folder, const std::string& proposed) {
      chooserCalls_.push_back((save ? "save " : "open ") + folder.filename().string() + " " + proposed);
      return chosen_;
    };
    if (more) more(env);
    frame_ = std::make_unique<QVFrameWnd>(std::move(env));
    frame_->InitializeNB();
    return *frame_;
  }
  // The logged exit codes, in order.
  std::vector<int> ExitCodes() {
    std::vector<int> codes;
    app_->GetLogSession().Drain();
    std::string text = ReadFile(DataFolder() / "trader7.log");  // the application log
    for (size_t at = text.find("Exit code"); at != std::string::npos; at = text.find("Exit code", at + 1)) {
      size_t digit = text.find_first_of("0123456789", at + 9);
      if (digit != std::string::npos && digit < text.find('\n', at)) codes.push_back(std::stoi(text.substr(digit)));
    }
    return codes;
  }
  void AdvanceClock(int64_t ticks) {
    clock_.Advance(ticks);
    timer_->Fire();
    PumpPending();
  }

  nbsim::ConfigServer server_;
  uint16_t port_ = 0;
  std::unique_ptr<QVFrameWnd> frame_;
  plat::ManualUtcClock clock_{0};
  nbtest::ManualSchedulerTimer* timer_ = nullptr;
  std::vector<int32_t> ends_;
  std::vector<std::string> boxes_;
  std::vector<std::string> chooserCalls_;
  std::filesystem::path chosen_;
};

struct PingCase {
  const char* name;
  Answer answer;
  bool connected;
  bool secondPing;
  int32_t end;  // the code the program ends with
};

class LogoutPingTest : public MainFrameShutdownTest, public ::testing::WithParamInterface<PingCase> {};

TEST_P(LogoutPingTest, TheProgramEndsByTheAnswer) {
  const PingCase& c = GetParam();
  server_.SetPingAnswer(c.answer);
  QVFrameWnd& frame = MakeFrame();
  if (!c.connected) {
    app_->GetConfigService().Stop();
    ASSERT_TRUE(PumpUntil([&] { return !app_->GetConfigService().IsConnected(); }));
  }
  int pings = server_.Pings();
  frame.TerminateNB(QVFrameWnd::kTerminating);
  EXPECT_TRUE(frame.Observer().terminating);
  frame.TerminateNB(QVFrameWnd::kAdminExit);  // logged only
  if (c.secondPing) {
    ASSERT_TRUE(PumpUntil([&] { return frame.Observer().PingSent(); }));
    frame.Observer().SendLogoutPing();
    EXPECT_EQ(ExitCodes(), (std::vector<int>{5}));
  }
  if (c.answer == Answer::Silent) {
    ASSERT_TRUE(PumpUntil([&] { return server_.Pings() == pings + 1; }));
    PumpPending();
    EXPECT_TRUE(ends_.empty()) << "held back by the outstanding ping";
    uint32_t timeout = app_->CurrentConfig()->Layout()->ExitTimeout.value;
    AdvanceClock(static_cast<int64_t>(timeout) * 10'000 - 1);
    EXPECT_TRUE(ends_.empty());
    AdvanceClock(1);
  }
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  PumpPending();
  EXPECT_EQ(ends_, (std::vector<int32_t>{c.end}));
  std::vector<int> codes = ExitCodes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), c.end);
  EXPECT_EQ(frame.BusyCount(), 0);
  // The code is written as its decimal alone, to the application log and the debug log; the
  // exit closes both behind it: a task drained after the exit logs nothing more.
  bool ran = false;
  frame.PostToUIThread([&](QVFrameWnd*) {
    app_->Log("Late", "a drained task's line");
    app_->DebugLog("Late", "a drained task's line");
    ran = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return ran; }));
  app_->GetLogSession().Drain();
  const std::string line = "Exit code " + std::to_string(c.end) + "\r\n";
  for (const char* file : {"trader7.log", "DebugLog_trader7.log"}) {
    const std::string text = ReadFile(DataFolder() / file);
    EXPECT_NE(text.find(line), std::string::npos) << file << ":\n" << text;
    EXPECT_EQ(text.find("a drained task's line"), std::string::npos) << file;
  }
  // Nothing logged before the exit is lost.
  EXPECT_NE(ReadFile(DataFolder() / "trader7.log").find("   Terminating \r\n"), std::string::npos);
  // The server counts a ping when it reads it, on its own thread: the program may have ended
  // on the answer to the first before the server has read the second.
  const int wanted = pings + (c.connected ? (c.secondPing ? 2 : 1) : 0);
  EXPECT_TRUE(PumpUntil([&] { return server_.Pings() >= wanted; }));
  EXPECT_EQ(server_.Pings(), wanted);
}

INSTANTIATE_TEST_SUITE_P(Answers, LogoutPingTest,
                         ::testing::Values(PingCase{"Echo", Answer::Echo, true, false, 1},
                                           PingCase{"LastTimestamp", Answer::LastTimestamp, true, false, 1},
                                           PingCase{"Silence", Answer::Silent, true, false, 2},
                                           PingCase{"NoConnection", Answer::Echo, false, false, 3},
                                           PingCase{"SecondPing", Answer::Echo, true, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the login's layout is written, the new-version notice is offered when the
// configuration's release notes ("ProdVersionMac", the current version first) name a version
// newer than the program's, and not when they name the program's own.
TEST_F(MainFrameShutdownTest, TheNewVersionNoticeFollowsTheConfigurationsReleaseNotes) {
  QVConfig* config = app_->CurrentConfig();
  ASSERT_NE(config, nullptr);
  StartupSettings settings;
  std::vector<std::string> offered;
  QVFrameWnd& frame = MakeFrame({}, [&](QVFrameWnd::Environment& env) {
    env.settings = &settings;
    env.versionNotice = [&](const std::string& program, bool&) {
      offered.push_back(program);
      return IDCANCEL;
    };
  });
  // Nothing from the server: the built-in current version is the program's own.
  EXPECT_EQ(frame.ReleaseNotes(), std::vector<std::string>{Application::GetVersionText()});
  frame.WriteLoginSnapshot();
  PumpPending();
  EXPECT_TRUE(offered.empty()) << "the program is current";
  EXPECT_EQ(settings.noUpgradeDialog, "c");
  // No current version configured at all: the program is not older, "c" is stored.
  settings.noUpgradeDialog = "x";
  config->Settings().ProdVersionMac.value = {};
  frame.WriteLoginSnapshot();
  PumpPending();
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(settings.noUpgradeDialog, "c");
  config->Settings().ProdVersionMac.value = {"999.0.0", "Faster fills"};
  EXPECT_EQ(frame.ReleaseNotes(), (std::vector<std::string>{"999.0.0", "Faster fills"}));
  frame.WriteLoginSnapshot();
  EXPECT_TRUE(PumpUntil([&] { return !offered.empty(); }));
  EXPECT_EQ(offered, std::vector<std::string>{Application::GetVersionText()});
}

std::vector<std::string>& OpenedAddresses() {
  static std::vector<std::string> opened;
  return opened;
}
bool RecordOpen(const std::string& address) {
  OpenedAddresses().push_back(address);
  return true;
}

// OK on the new version notice (a newer release configured) opens the configured download
// address only when it is https; another is not opened and its refusal is logged.
TEST_F(MainFrameShutdownTest, TheNoticeOpensOnlyAnHttpsDownloadAddress) {
  QVConfig* config = app_->CurrentConfig();
  ASSERT_NE(config, nullptr);
  StartupSettings settings;
  int asked = 0;
  QVFrameWnd& frame = MakeFrame({}, [&](QVFrameWnd::Environment& env) {
    env.settings = &settings;
    env.versionNotice = [&](const std::string&, bool&) {
      ++asked;
      return IDOK;
    };
  });
  plat::SetAddressOpener(&RecordOpen);
  struct PutBack {
    ~PutBack() { plat::SetAddressOpener(nullptr); }
  } putBack;
  const struct {
    const char* address;
    bool opens;
  } cases[] = {
      {"https://download.example/new.pkg", true},
      {"http://download.example/new.pkg", false},
      {"file:///usr/bin/xterm", false},
  };
  config->Settings().ProdVersionMac.value = {"999.0.0", "Faster fills"};
  for (const auto& c : cases) {
    config->Settings().UpgradeUrlNimbrelMac.value = c.address;
    OpenedAddresses().clear();
    const int before = asked;
    frame.DoStartupVersionCheck();
    ASSERT_TRUE(PumpUntil([&] { return asked > before; })) << c.address;
    EXPECT_EQ(OpenedAddresses(), c.opens ? std::vector<std::string>{c.address} : std::vector<std::string>{})
        << c.address;
  }
  EXPECT_EQ(asked, 3);
  app_->GetLogSession().Drain();
  for (const auto& c : cases)
    EXPECT_EQ(FilesContaining(DataFolder(), std::string("Download address refused (not https): ") + c.address).empty(),
              c.opens)
        << c.address;
}

bool RefuseOpen(const std::string& address) {
  OpenedAddresses().push_back(address);
  return false;
}

// OK on the notice with no browser to take the download says so on the message line.
TEST_F(MainFrameShutdownTest, TheNoticesDownloadNoBrowserTakesIsSaidOnTheMessageLine) {
  QVConfig* config = app_->CurrentConfig();
  ASSERT_NE(config, nullptr);
  StartupSettings settings;
  int asked = 0;
  QVFrameWnd& frame = MakeFrame({}, [&](QVFrameWnd::Environment& env) {
    env.settings = &settings;
    env.versionNotice = [&](const std::string&, bool&) {
      ++asked;
      return IDOK;
    };
  });
  plat::SetAddressOpener(&RefuseOpen);
  struct PutBack {
    ~PutBack() { plat::SetAddressOpener(nullptr); }
  } putBack;
  const std::string address = "https://download.example/new.pkg";
  config->Settings().ProdVersionMac.value = {"999.0.0", "Faster fills"};
  config->Settings().UpgradeUrlNimbrelMac.value = address;
  OpenedAddresses().clear();
  frame.DoStartupVersionCheck();
  ASSERT_TRUE(PumpUntil([&] { return asked > 0; }));
  EXPECT_EQ(OpenedAddresses(), std::vector<std::string>{address});
  // The line's history holds what the message line showed, in every look.
  const std::vector<std::string> shown = config->Settings().PreviousAdminMessages.Get();
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& line) {
    return line.find(nbui::controls::NoBrowserText(address)) != std::string::npos;
  })) << testing::PrintToString(shown);
}

TEST_F(MainFrameShutdownTest, ARestartHandsTheLoginToOneNewProcess) {
  std::filesystem::path script = DataFolder() / "restart.sh";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\n[ \"$1\" = --restart ] || exit 3\ncat > \"$0.in\"\n";
  }
  ::chmod(script.c_str(), 0700);
  QVFrameWnd& frame = MakeFrame(script);
  frame.TerminateNB(QVFrameWnd::kRestarting);
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, (std::vector<int32_t>{1}));
  EXPECT_TRUE(frame.Observer().restart);
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(DataFolder() / "restart.sh.in").size() >= 18; }));
  EXPECT_EQ(ReadFile(DataFolder() / "restart.sh.in"), "trader7\ns3cret-Pw\n");
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  EXPECT_TRUE(FilesContaining(DataFolder(), "s3cret-Pw").size() == 1) << "only the child's file holds the password";
}

#ifdef NB_PROGRAM
// The program itself as the new process: it reads the login from the pipe, logs in to the
// same server over loopback and opens its main frame; a stop signal then ends it in order.
TEST_F(MainFrameShutdownTest, TheRestartedProgramLogsInAgain) {
  const std::filesystem::path root = DataFolder() / "second";
  // The new process inherits the environment: its own settings and data folders.
  struct ScopedEnv {
    const char* name;
    std::optional<std::string> saved;
    ScopedEnv(const char* n, const std::string& value) : name(n) {
      if (const char* old = std::getenv(n)) saved = old;
      ::setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv() {
      if (saved) {
        ::setenv(name, saved->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  };
  ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
  ScopedEnv data("NB_DATA_DIR", (root / "data").string());
  ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  const std::string setint = std::string("'") + NB_PROGRAM + "' -setint 'ConfigSvr Port' " + std::to_string(port_);
  ASSERT_EQ(std::system(setint.c_str()), 0);
  const int logins = server_.Logins();

  QVFrameWnd& frame = MakeFrame(NB_PROGRAM);
  frame.TerminateNB(QVFrameWnd::kRestarting);
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  app_->GetLogSession().Drain();
  const std::string log = ReadFile(DataFolder() / "trader7.log");
  const size_t at = log.find("Started process ");
  ASSERT_NE(at, std::string::npos) << log;
  const pid_t pid = std::stoi(log.substr(at + 16));
  ASSERT_GT(pid, 0);

  const std::filesystem::path childLog = root / "data" / "trader7.log";
  const std::filesystem::path childDebugLog = root / "data" / "DebugLog_trader7.log";
  const bool framed = PumpUntil([&] { return ReadFile(childDebugLog).find("Displaying Page") != std::string::npos; });
  EXPECT_TRUE(framed) << ReadFile(childDebugLog);
  EXPECT_GT(server_.Logins(), logins);
  int status = 0;
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(nbtest::WaitForChild(pid, std::chrono::seconds(120), status))
      << "the program did not end on SIGTERM: " << nbtest::EndChild(pid, 0, std::chrono::milliseconds(0), "it");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string second = ReadFile(childLog);
  EXPECT_NE(second.find("Shutdown Terminating"), std::string::npos) << second;
  EXPECT_EQ(second.find("s3cret-Pw"), std::string::npos);
}
#endif

TEST_F(MainFrameShutdownTest, RefusedLoginsAndLinksEndTheProgramOnceWithOneNotice) {
  MakeFrame();
  // A re-login the server refuses.
  server_.SetRefuseLogins(true);
  app_->GetConfigService().Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return !app_->GetConfigService().IsConnected(); }));
  app_->GetConfigService().Reconnect();
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, (std::vector<int32_t>{7}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "You are logged in elsewhere and will now be disconnected.");
  AdvanceClock(100'000'000);  // the 10-second fallback changes nothing more
  EXPECT_EQ(ends_.size(), 1u);

  // Links refused on reconnection: one notice listing them, one end.
  frame_.reset();
  ends_.clear();
  boxes_.clear();
  QVFrameWnd& again = MakeFrame();
  nbconfig::ConfigMessages::MsgRspReconnect2 reply({{12, "0", 'D'}, {3, "1", 'A'}, {15, "0", 'D'}});
  again.Observer().HandleMessage(&reply);
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, (std::vector<int32_t>{7}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "You are logged in elsewhere and will now be disconnected, (12 , 15 ).");
  // An accepted login reply is no refusal.
  nbconfig::ConfigMessages::MsgRspLogin accepted('A', "Logged in");
  again.Observer().HandleMessage(&accepted);
  PumpPending();
  EXPECT_EQ(boxes_.size(), 1u);
}

// A mid-session login reply whose status byte is garbage once ended the session as logged in
// elsewhere: only the server's refusal ends it, any other status is logged and the session
// goes on.
TEST_F(MainFrameShutdownTest, ALoginReplyOfAnUnknownStatusIsLoggedAndEndsNothing) {
  QVFrameWnd& frame = MakeFrame();
  const struct {
    char status;
    const char* line;
  } cases[] = {
      {'\x01', "Unknown status 0x01: junk"},
      {'\xff', "Unknown status 0xFF: junk"},
      {'Z', "Unknown status 0x5A 'Z': junk"},
      {'9', "Unknown status 0x39 '9': junk"},
      {' ', "Unknown status 0x20 ' ': junk"},
  };
  for (const auto& c : cases) {
    nbconfig::ConfigMessages::MsgRspLogin reply(c.status, "junk");
    frame.Observer().HandleMessage(&reply);
  }
  PumpPending();
  AdvanceClock(100'000'000);
  PumpPending();
  EXPECT_TRUE(ends_.empty());
  EXPECT_TRUE(boxes_.empty());
  app_->GetLogSession().Drain();
  std::string logs;
  for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
    if (entry.path().extension() == ".log") logs += ReadFile(entry.path());
  for (const auto& c : cases) EXPECT_NE(logs.find(c.line), std::string::npos) << c.line << "\n" << logs;
  // The server's refusal still ends the session.
  nbconfig::ConfigMessages::MsgRspLogin refused('R', "Invalid login name or password");
  frame.Observer().HandleMessage(&refused);
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, (std::vector<int32_t>{7}));
}

// The trader leaves the notice unanswered: ten seconds later the program ends all the same,
// the notice still up (its loop runs the frame's delayed calls), and the OK that follows ends
// nothing more.
TEST_F(MainFrameShutdownTest, AnUnansweredLoggedInElsewhereNoticeEndsTheProgramAfterTenSeconds) {
  MakeFrame();
  bool endedWhileShown = false;
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    boxes_.push_back(text);
    AdvanceClock(100'000'000);
    endedWhileShown = PumpUntil([&] { return !ends_.empty(); });
    return IDOK;
  });
  server_.SetRefuseLogins(true);
  app_->GetConfigService().Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return !app_->GetConfigService().IsConnected(); }));
  app_->GetConfigService().Reconnect();
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); }));
  PumpPending();
  EXPECT_TRUE(endedWhileShown);
  EXPECT_EQ(ends_, (std::vector<int32_t>{7}));
  EXPECT_EQ(ExitCodes(), (std::vector<int>{7}));
}

// "setconfigvalue" sets any key the administrator's text names, as a server row would, the
// port the control listener takes too; only keys naming a place to write, run or load are
// refused, each with its line in the log.
TEST_F(MainFrameShutdownTest, AdministratorCommandsSetAnyKeyButPlaces) {
  MakeFrame();
  QVConfig& config = *app_->CurrentConfig();
  nbconfig::QVConfigServers::Server& control = *config.Servers().Find("Control");
  ASSERT_NE(control.port->GetCurrent(), 9999);
  ASSERT_FALSE(config.Test().TestMode.value);
  struct Case {
    const char* text;
    uint32_t exitTimeout;
  } cases[] = {
      {"setconfigvalue ExitTimeout 5000", 5000},
      {"setconfigvalue@ExitTimeout@7000", 7000},
      {"setconfigvalue ExitTimeout", 7000},  // too few words
      {"setconfigvalue UsageFtpServer usage2.example", 7000},
      {"setconfigvalue TestMode 1", 7000},
      {"setconfigvalue SRV_Port_Control 9999", 7000},
      {"setconfigvalue ExtensionLogFolder /tmp", 7000},
      {"unknown ExitTimeout 1", 7000},
  };
  for (const Case& c : cases) {
    config.OnAdminInfo(std::string("note [cmd]: ") + c.text);
    EXPECT_EQ(config.Layout()->ExitTimeout.value, c.exitTimeout) << c.text;
  }
  EXPECT_EQ(config.Settings().UsageFtpServer.value, "usage2.example") << "a key outside the display settings";
  EXPECT_TRUE(config.Test().TestMode.value) << "the switch the frame's crash test and menus read";
  EXPECT_EQ(control.port->GetCurrent(), 9999) << "a listening port is set as any key";
  app_->GetLogSession().Drain();
  EXPECT_FALSE(FilesContaining(DataFolder(), "setconfigvalue refused for the key ExtensionLogFolder").empty());
  for (const char* key : {"SRV_Port_Control", "TestMode"})
    EXPECT_TRUE(FilesContaining(DataFolder(), std::string("setconfigvalue refused for the key ") + key).empty())
        << key;
}

// Entry name -> content of every file in a zip archive.
std::map<std::string, std::string> ZipEntries(const std::filesystem::path& archive) {
  std::map<std::string, std::string> out;
  unzFile z = unzOpen64(archive.c_str());
  if (!z) return out;
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
    char name[512];
    unz_file_info64 info;
    unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    std::string content(info.uncompressed_size, '\0');
    unzOpenCurrentFile(z);
    if (!content.empty()) unzReadCurrentFile(z, content.data(), static_cast<unsigned>(content.size()));
    unzCloseCurrentFile(z);
    out[name] = content;
  }
  unzClose(z);
  return out;
}

// "bulkfileupload" packs the full and the exportable settings export for the upload, neither
// with a password row of the configuration: the upload carries them in the clear.
TEST_F(MainFrameShutdownTest, TheBulkUploadPacksBothExportsWithoutPasswordRows) {
  MakeFrame();
  QVConfig& config = *app_->CurrentConfig();
  config.Settings().UsageFtpServer.Set("");  // the transfer fails at once; the archive stays
  config.Settings().UsageFtpPassword.Set("hunter2");
  config.Settings().AlertsLimit.Set(321);
  config.OnAdminInfo("note [cmd]: bulkfileupload");
  app_->GetLogSession().Drain();
  std::map<std::string, std::string> entries;
  for (const auto& f : std::filesystem::directory_iterator(DataFolder()))
    if (f.path().extension() == ".zip") entries = ZipEntries(f.path());
  const auto entry = [&](const std::string& suffix) -> const std::string* {
    for (const auto& [name, content] : entries)
      if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return &content;
    return nullptr;
  };
  const std::string* all = entry("settings.nbc");
  const std::string* exportable = entry("export.nbc");
  ASSERT_NE(all, nullptr) << testing::PrintToString(entries);
  ASSERT_NE(exportable, nullptr);
  EXPECT_NE(all->find("AlertsLimit|321"), std::string::npos) << "the full export";
  for (const std::string* text : {all, exportable}) {
    EXPECT_EQ(text->find("Password|"), std::string::npos) << *text;
    EXPECT_EQ(text->find("hunter2"), std::string::npos);
  }
}

TEST_F(MainFrameShutdownTest, ThePositionIsStoredInPointsAndOnlyWhenItChanged) {
  QVFrameWnd& frame = MakeFrame();
  QVConfigSettings& s = app_->CurrentConfig()->Settings();
  int requests = server_.Requests();
  frame.StoreLayoutToConfig();  // NaN before: always differs
  double x = 0;
  DpiPoints::FromPixels(0, x);
  EXPECT_EQ(s.NL_FrameX.value.value, x);
  ASSERT_TRUE(PumpUntil([&] { return server_.Requests() >= requests + 2; }));
  // Requests arrive in order: once a marker sent after the store has come, so has the store.
  s.AlertsLimit.Set(776);
  ASSERT_TRUE(PumpUntil([&] { return server_.Value("trader7", {"AlertsLimit"}) == "776"; }));
  int after = server_.Requests();
  frame.StoreLayoutToConfig();
  // A change sent after it arrives after anything the store would have sent.
  s.AlertsLimit.Set(777);
  ASSERT_TRUE(PumpUntil([&] { return server_.Value("trader7", {"AlertsLimit"}) == "777"; }));
  EXPECT_EQ(server_.Requests(), after + 1) << "an unchanged position sends nothing";
}

TEST_F(MainFrameShutdownTest, LayoutCommandsSaveImportAndReportBadFiles) {
  QVFrameWnd& frame = MakeFrame();
  QVConfig& config = *app_->CurrentConfig();
  ASSERT_TRUE(frame.EnsureSavedLayoutsFolder());
  EXPECT_TRUE(std::filesystem::is_directory(DataFolder() / "trader7_SavedLayouts"));

  chosen_ = DataFolder() / "trader7_SavedLayouts" / "mine.nbc";
  config.Settings().NewsSource.Set("saved-source");
  frame.SaveLayoutToFile();
  EXPECT_EQ(chooserCalls_, (std::vector<std::string>{"save trader7_SavedLayouts trader7settings.nbc"}));
  EXPECT_NE(ReadFile(chosen_).find("NewsSource|saved-source\r\n"), std::string::npos);

  config.Settings().NewsSource.Set("other");
  EXPECT_TRUE(frame.LoadLayout(false, 0));
  EXPECT_EQ(config.Settings().NewsSource.value, "saved-source") << "imported";

  struct Case {
    const char* file;    // written first, or null for none
    int id;
    std::string notice;
  } cases[] = {
      {"Version 2\r\nNewsSource|bad\r\n", 0, "The file " + chosen_.string() + "\n is not a valid saved layout"},
      {nullptr, QVFrameWnd::kPredefinedLayoutBase,
       "Load from File:\nCannot open file " + (DataFolder() / "predefined" / "Day.nbp").string()},
  };
  frame.predefinedLayoutNames = {"Day"};
  for (const Case& c : cases) {
    boxes_.clear();
    if (c.file) std::ofstream(chosen_, std::ios::binary | std::ios::trunc) << c.file;
    EXPECT_TRUE(frame.LoadLayout(false, c.id));
    EXPECT_EQ(boxes_, (std::vector<std::string>{c.notice}));
    EXPECT_EQ(config.Settings().NewsSource.value, "saved-source") << "unchanged";
  }
  boxes_.clear();
  chosen_ = DataFolder() / "no" / "such" / "folder.nbc";
  frame.SaveLayoutToFile();
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Save to File:\nCannot open file " + chosen_.string()}));

  // A file where the folder should be: logged, no saved layouts, no exception.
  std::filesystem::remove_all(DataFolder() / "trader7_SavedLayouts");
  std::ofstream(DataFolder() / "trader7_SavedLayouts") << "x";
  EXPECT_FALSE(frame.EnsureSavedLayoutsFolder());
}

}  // namespace

// A layout with a frame on each of the pages 0, 2 and 10, held by the server.
class SeededLayoutTest : public MainFrameShutdownTest {
 protected:
  void Seed() override {
    QVConfig seed("seed", true, nbtest::QuietSectionHosts());
    ConfigRows rows;
    for (int page : {0, 2, 10}) {
      DetachedWindowState state;
      state.left = 100 + 10 * page;
      state.top = 200;
      state.right = state.left + 300;
      state.bottom = 400;
      state.window.identity = "Test-Base2";
      auto* set = seed.Layout()->GetDetachedState(page);
      set->value = {{0u, state}};
      set->CollectRows(set->FullKeyPath(), rows);
    }
    server_.AddRows("trader7", rows);
  }
  std::optional<DetachedWindowState> ServerFrame(int page) {
    KeyPath path = app_->CurrentConfig()->Layout()->GetDetachedState(page)->FullKeyPath();
    path.push_back("0");
    std::optional<std::string> text = server_.Value("trader7", path);
    if (!text) return std::nullopt;
    return DetachedWindowState::FromText(*text);
  }
  // Every window type opens a placeholder window of one size.
  static std::shared_ptr<Layout> PlaceholderLayout(const std::string& type) {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    l->rect = RECT{0, 0, 192, 172};
    return l;
  }
  plat::WindowLayerFakeBackend fake_;
};

// A loaded layout rebuilds the frame for what it holds: the appearance of its window style
// (caption colours under the newer styles), the UI style's frame height and menu bar; the
// frame of the trace window stays open through the load.
TEST_F(SeededLayoutTest, ALoadedLayoutRebuildsTheFrameForItsStylesAndKeepsTheTraceWindow) {
  QVFrameWnd& frame = MakeFrame();
  frame.layoutForType = PlaceholderLayout;
  ASSERT_TRUE(frame.CreateMainWindow());
  frame.ProcessLayout(true);
  nbui::frame::DetachedFrameArgs args;
  args.x = 50;
  args.y = 300;
  args.width = 200;
  args.height = 200;
  QVDetachedFrame* trace = frame.CreateDetachedFrame(frame.layoutForType("Trace"), 0, args);
  ASSERT_NE(trace, nullptr);
  QVConfig& config = *app_->CurrentConfig();
  const auto specOf = [&](const std::string& name) { return config.Style()->GetStyleSpec(name); };
  ASSERT_NE(specOf("White").chart.background, frame.Caption().style.frame);
  ASSERT_NE(specOf("Manuscript").chart.background, specOf("White").chart.background);
  struct Case {
    int uiStyle;
    const char* style;
    int height;           // expected, pixels
    double menuTop;       // the menu bar's top, points
  } cases[] = {{0, "White", 500, 25}, {1, "Manuscript", DpiPoints::ToPixels(82), 65}};
  chosen_ = DataFolder() / "loaded.nbc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    std::ofstream(chosen_, std::ios::binary | std::ios::trunc)
        << "Version 1\r\nNewIndexBarStyle|" << c.uiStyle << "\r\nFrameHeight|500\r\nIndexWindowStyle|" << c.style
        << "\r\n";
    ASSERT_TRUE(frame.LoadLayout(false, 0));
    ASSERT_EQ(config.Settings().IndexWindowStyle.value, c.style);
    CRect r;
    frame.GetWindowRect(&r);
    EXPECT_EQ(r.Height(), c.height);
    EXPECT_EQ(frame.Caption().style.frame, specOf(c.style).chart.background);
    EXPECT_EQ(frame.Caption().style.text, specOf(c.style).chart.text);
    if (c.uiStyle != 0) EXPECT_EQ(frame.Caption().colours.text, specOf(c.style).chart.text);
    ASSERT_FALSE(frame.MenuBar().Buttons().empty());
    EXPECT_EQ(frame.MenuBar().Buttons().front().rect.top, DpiPoints::ToPixels(c.menuTop));
    EXPECT_EQ(frame.Frames().count(trace), 1u) << "the trace window's frame stays";
    EXPECT_TRUE(frame.IsWindowVisible());
  }
}

// A layout saved while group 1 showed MSFT and loaded while it shows IBM: the windows it
// brings back into group 1 show MSFT, as they do after a restart, though the group that
// showed IBM is still alive (the focus group outlives its closed windows).
TEST_F(SeededLayoutTest, ALoadedLayoutGivesItsGroupsTheSymbolsItWasSavedWith) {
  using nbui::frame::GroupManager;
  GroupManager& groups = nbtest::TestGroups();
  groups.Reset();
  QVFrameWnd& frame = MakeFrame();
  // The groups read the frame's configuration, as the program hands it once the frame is made.
  const auto savedConfig = std::exchange(groups.config, [held = frame.UserConfig()] { return held.Get(); });
  frame.layoutForType = PlaceholderLayout;
  ASSERT_TRUE(frame.CreateMainWindow());
  frame.ProcessLayout(true);
  {
    std::shared_ptr<nbui::frame::Group> one = groups.GetGroup(1);
    one->SetSymbol("MSFT", 0, {}, nullptr);
    groups.SetFocusGroup(one);
  }
  chosen_ = DataFolder() / "msft.nbc";
  frame.SaveLayoutToFile();
  ASSERT_NE(ReadFile(chosen_).find("MSFT"), std::string::npos) << ReadFile(chosen_);
  groups.GetGroup(1)->SetSymbol("IBM", 0, {}, nullptr);
  ASSERT_EQ(groups.GetGroup(1)->GetSymbol(), "IBM");

  ASSERT_TRUE(frame.LoadLayout(false, 0));
  EXPECT_EQ(groups.GetGroup(1)->GetSymbol(), "MSFT");
  // Reverting to the login layout, where group 1 had no symbol, empties it again.
  ASSERT_TRUE(frame.LoadLayout(true, 0));
  EXPECT_EQ(groups.GetGroup(1)->GetSymbol(), "");
  groups.Reset();
  groups.config = savedConfig;
}

TEST_F(SeededLayoutTest, TheRestoredLayoutIsShownByPageAndReachesTheServerAtExit) {
  QVFrameWnd& frame = MakeFrame();
  frame.layoutForType = PlaceholderLayout;
  ASSERT_TRUE(frame.CreateMainWindow());
  frame.ProcessLayout(true);
  // The normal pages' frames are made; page 0 is in view.
  EXPECT_EQ(frame.CurrentPage(), 0);
  ASSERT_EQ(frame.Frames().size(), 2u);
  QVDetachedFrame* home = nullptr;
  QVDetachedFrame* two = nullptr;
  for (QVDetachedFrame* f : frame.Frames()) (f->IsOnPage(0) ? home : two) = f;
  ASSERT_TRUE(home && two && two->IsOnPage(2));
  EXPECT_TRUE(home->IsWindowVisible());
  EXPECT_FALSE(two->IsWindowVisible());
  frame.SendMessage(WM_COMMAND, FramePages::kCmdPage0 + 2);
  EXPECT_EQ(frame.CurrentPage(), 2);
  EXPECT_FALSE(home->IsWindowVisible());
  EXPECT_TRUE(two->IsWindowVisible());
  // Reverting to the login layout rebuilds the frames from it, page 0 in view.
  frame.SendMessage(WM_COMMAND, FramePages::kCmdPage0 + 2);
  frame.StoreLayoutToConfig();
  ASSERT_TRUE(frame.LoadLayout(true, 0));
  EXPECT_EQ(frame.CurrentPage(), 0);
  ASSERT_EQ(frame.Frames().size(), 2u);
  home = two = nullptr;
  for (QVDetachedFrame* f : frame.Frames()) (f->IsOnPage(0) ? home : two) = f;
  ASSERT_TRUE(home && two);
  EXPECT_TRUE(home->IsWindowVisible());
  EXPECT_TRUE(frame.IsWindowVisible());
  frame.SendMessage(WM_COMMAND, FramePages::kCmdPage0 + 2);
  // Moved on its page, then the exit command: the new place reaches the server before the
  // logout ping is answered.
  CRect r;
  two->GetWindowRect(&r);
  r.OffsetRect(DpiPoints::ToPixels(50), 0);
  two->MoveWindow(&r, TRUE);
  frame.SendMessage(WM_COMMAND, QVFrameWnd::kCmdExit);
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  PumpPending();
  EXPECT_EQ(ends_, (std::vector<int32_t>{1}));
  EXPECT_EQ(ExitCodes(), (std::vector<int>{1}));
  std::optional<DetachedWindowState> stored = ServerFrame(2);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->left, 170);
  // The laptop set was never in view: the server keeps it as seeded.
  ASSERT_TRUE(ServerFrame(10));
  EXPECT_EQ(ServerFrame(10)->left, 200);
}

// Records the message types the configuration delivers.
class ConfigNoticeRecorder : public Observer {
 public:
  void HandleMessage(const Message* m) override { types.push_back(m->type); }
  std::string GetName() const override { return "ConfigNoticeRecorder"; }
  std::vector<uint32_t> types;
};

TEST_F(MainFrameShutdownTest, PendingChangesReachTheConfigurationAndTheOpenOrdersFileIsWrittenAtTheEnd) {
  MakeFrame();
  QVConfig* config = app_->CurrentConfig();
  ConfigNoticeRecorder recorder;
  attachment a = config->AttachReturningAttachment(&recorder, {ObserverSet::kAll});
  SupervisorRegistry::Instance().PendingChangedUpdateAll();
  ASSERT_TRUE(PumpUntil([&] {
    return std::count(recorder.types.begin(), recorder.types.end(), QVConfigMessages::kPendingChanged) == 1;
  }));
  a = attachment();
  const std::filesystem::path file = config->OpenOrdersPath();
  std::filesystem::remove(file);
  ASSERT_FALSE(app_->Accounts().empty());
  frame_.reset();
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadFile(file).substr(0, 6), "0\r\n0\r\n");
}

// A login name longer than a file name may be: every file named from it is still written,
// each with a name the file system takes.
class LongLoginNameTest : public MainFrameShutdownTest {
 protected:
  std::string User() const override { return std::string(300, 'L') + "7"; }
};

TEST_F(LongLoginNameTest, EveryFileNamedFromTheUserIsWritten) {
  QVFrameWnd& frame = MakeFrame();
  QVConfig* config = app_->CurrentConfig();
  ASSERT_NE(config, nullptr);
  const std::filesystem::path snapshot = config->SnapshotPath(), openOrders = config->OpenOrdersPath();
  frame.TerminateNB(QVFrameWnd::kTerminating);
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, (std::vector<int32_t>{QVFrameWnd::kExitPingAnswered}));
  frame_.reset();
  app_->GetLogSession().Drain();
  EXPECT_EQ(ReadFile(snapshot).substr(0, 17), "Config Snapshot 1") << snapshot;
  EXPECT_EQ(ReadFile(openOrders).substr(0, 6), "0\r\n0\r\n") << openOrders;
  const std::string appLog = ReadFile(DataFolder() / (plat::SafeFileName(User()) + ".log"));
  EXPECT_NE(appLog.find("Shutdown Terminating"), std::string::npos);
  EXPECT_EQ(appLog.find("snapshot not written"), std::string::npos) << appLog;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
    EXPECT_LE(entry.path().filename().string().size(), plat::kFileNameLimit) << entry.path();
  // Two long names that share their head name two sets of files.
  EXPECT_NE(plat::SafeFileName(std::string(300, 'L') + "8"), plat::SafeFileName(User()));
  EXPECT_EQ(plat::SafeFileName(std::string(300, 'L') + "8").size(), plat::kFileNameLimit - plat::kFileNameRoom);
}

TEST_F(MainFrameShutdownTest, TheDeveloperRestartCommandsEndInARestartAfterTheirDelays) {
  QVFrameWnd& frame = MakeFrame();
  std::map<std::string, std::function<void()>> commands = frame.RestartCommands();
  ASSERT_EQ(commands.size(), 3u);
  commands.at("DelayedRefresh")();  // 5 seconds
  commands.at("ReloadAccounts")();  // 2 seconds
  PumpPending();
  AdvanceClock(2 * 10'000'000 - 1);
  EXPECT_FALSE(frame.Observer().terminating);
  AdvanceClock(1);
  EXPECT_TRUE(frame.Observer().terminating);
  ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); }));
  EXPECT_TRUE(frame.Observer().restart) << "the restart waits for the logout reply";
  EXPECT_EQ(ends_, (std::vector<int32_t>{1}));
  auto restartingLines = [&] {
    app_->GetLogSession().Drain();
    const std::string log = ReadFile(DataFolder() / "trader7.log");
    size_t n = 0;
    for (size_t at = log.find("Restarting"); at != std::string::npos; at = log.find("Restarting", at + 1)) ++n;
    return n;
  };
  const size_t before = restartingLines();
  // The later one only logs its reason, and that after the exit has closed the logs: nothing
  // more is written and nothing more ends.
  AdvanceClock(3 * 10'000'000);
  EXPECT_EQ(restartingLines(), before);
  EXPECT_EQ(ends_, (std::vector<int32_t>{1}));
}

TEST_F(MainFrameShutdownTest, TheSelectedAccountReachesTheFrameByName) {
  QVFrameWnd& frame = MakeFrame();
  ASSERT_FALSE(app_->Accounts().empty());
  Account* account = app_->Accounts().begin()->second.get();
  app_->SelectAccount(nullptr);
  app_->SelectAccount(account);
  // The account drop-down's text starts with the selected account's name.
  auto shown = [&] {
    const std::string& text = frame.AccountDropdownText();
    return text.substr(0, text.find(' '));
  };
  ASSERT_TRUE(PumpUntil([&] { return shown() == account->name; })) << frame.AccountDropdownText();
}

TEST_F(MainFrameShutdownTest, TheNightSessionLabelFollowsTheTradingSession) {
  plat::WindowLayerFakeBackend fake;
  QVFrameWnd& frame = MakeFrame();
  ASSERT_TRUE(frame.CreateMainWindow());
  EXPECT_EQ(frame.NightSessionLabel()->visible, 0);
  app_->nightTradingGranted = app_->nightTradingReported = app_->nightTradingSwitch = true;
  struct Step {
    bool night;
    int visible;
  } steps[] = {{true, 1}, {false, 0}};
  for (const Step& s : steps) {
    app_->SetNightSession(s.night);
    Message change(ApplicationMessages::kTradingSessionChange);
    frame.Observer().HandleMessage(&change);
    EXPECT_EQ(frame.NightSessionLabel()->visible, s.visible) << s.night;
    EXPECT_EQ(frame.nightPicture->visible, s.visible) << s.night;
  }
  frame_.reset();  // before the backend goes
}
