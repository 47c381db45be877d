#include "app/CQuivaraApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/AppLogLines.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestGroups.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/NamedThread.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MMQuote.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/quotes/KeyedMaps.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/SecurityMaster.h"
#include "Business/orders/SymData.h"
#include "app/SelfTests.h"
#include "commands/Command.h"
#include "commands/ExecutedCommand.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandCustom.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "commands/CommandsSection.h"
#include "commands/CommandStop.h"
#include "commands/QVConfigCommands.h"
#include "config/ConfigRecords.h"
#include "config/KeyboardMapping.h"
#include "config/QVKeyStroke.h"
#include "config/ConfigSectionHosts.h"
#include "config/QVConfig.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigWindows.h"
#include "platform/core/CrashDumpSettings.h"
#include "platform/core/CrashReporter.h"
#include "runtime/TimeZoneInfo.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/ConfigServer.h"
#include "sim/QuoteServer.h"
#include "ui/account/NBMockTradeWnd.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "app/WindowHooks.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/base/ThreadedWindow.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/scanner/QVImbalanceWnd.h"
#include "ui/settings/QVFormAbout.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/controls/NoBrowserText.h"
#include "platform/gui/Shell.h"
#include "ui/settings/SettingsDialogHooks.h"
#include "ui/draw/UIStyle.h"
#include "ui/orderentry/OEPopup.h"
#include "ui/orderentry/MouseStylePopup.h"
#include "ui/orderentry/OrderEntryDlg2.h"
#include "ui/orderentry/OrderEntrySend.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "sim/peers/LoopbackServer.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/PressKey.h"
#include "ui/controls/NBEditInput.h"
#include "tests/support/RawCrashReport.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::CreateQuoteLayout;
using nbui::frame::GroupManager;
using nbui::frame::QVFrameWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using nbaccounts::OrderSupervisor;
using nbaccounts::Position;
using nbaccounts::SupervisorRegistry;
using nborders::BPCount;
using nborders::SymData;
using nbconfig::KeyboardMapping;
using nbconfig::QVKeyStroke;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using plat::IDCANCEL;
using plat::IDOK;
using plat::MB_OK;
using plat::MB_TYPEMASK;
using nbui::quote::QVQuoteWnd;
using nbui::account::InstallMockTradeWnd;
using nbui::account::NBMockTradeWnd;
using nbcommands::Command;
using nbcommands::CommandManager;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

using nbrt::CentralTimeZone;
using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::SeedTimeZones;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerMinute;
using nbrt::kTimeZonesKey;

using nbmarketdata::MMQuote;

using nbalerts::MessagesCache;
namespace messagecols = nbalerts::messagecols;
namespace msgrows = nbalerts::msgrows;

using nbapp::CQuivaraApp;

namespace {

using namespace apptest;

// The layout of a plain tool window (a placeholder base window).
std::shared_ptr<nbui::frame::LayoutTestWnd2> PlaceholderLayout() {
  auto layout = std::make_shared<nbui::frame::LayoutTestWnd2>();
  layout->windowTypeName = "Test-Base2";
  layout->creator = [](nbui::frame::WindowContext& context) {
    return static_cast<nbui::frame::QVWnd*>(new nbui::frame::PlaceholderWnd(context));
  };
  return layout;
}

// The order entry window's maker put in as the program's start does, taken out at the end.
struct TicketWndMaker {
  TicketWndMaker() { nbui::orderentry::InstallOrderEntryWndCreator(); }
  ~TicketWndMaker() { nbui::frame::SetOrderEntryWndCreator(nullptr); }
};

class CQuivaraAppTest : public AppFixture {
 protected:
  nbtest::TestCommandManager commands_;
  nbapp::SelfTestRunners selfTests_;
  int Run(std::vector<std::string> args, const std::string& input = "",
          std::function<void(CQuivaraApp&)> onLoggedIn = nullptr) {
    in_.str(input);
    in_.clear();
    out_.str("");
    err_.str("");
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = std::move(onLoggedIn);
    app.selfTests = selfTests_;
    return app.Run(args);
  }
  void PointAt(uint16_t port) { ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", port)); }
  // The login "demo" whose quote server is the simulator's over loopback.
  // The login's rows point at the quote server; with listed markets, the symbol check of a
  // group's new symbol permits them.
  void PointAtWithQuotes(nbsim::ConfigServer& server, nbsim::QuoteServer& quotes, bool listedMarkets = false) {
    const uint16_t qport = quotes.Start(0);
    ASSERT_NE(qport, 0);
    server.AddUser("demo", "Pa55-word");
    server.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
    if (listedMarkets) server.AddRows("demo", {{"MarketPerm", "NASDAQ/NYSE/AMEX"}});
    PointAt(server.Start(0));
  }
  // The level 1 window's maker, as the program's start installs it, taken out again after.
  struct QuoteWndMaker {
    QuoteWndMaker() { nbui::quote::InstallQuoteWndCreator(); }
    ~QuoteWndMaker() { nbui::frame::SetQuoteWndCreator(nullptr); }
  };

  std::istringstream in_;
  std::ostringstream out_, err_;
};

// The market zones come from the application's store at start-up, seeded there when missing.
TEST_F(CQuivaraAppTest, StartUpLoadsTheZonesFromItsStore) {
  const std::string eastern = std::string(kTimeZonesKey) + "Eastern Standard Time";
  const std::string central = std::string(kTimeZonesKey) + "Central Standard Time";
  ASSERT_FALSE(store_->KeyExists(central));
  SeedTimeZones(*store_);
  store_->SetString(eastern, "Std", "Market Test Time");
  store_->DeleteKey(central);
  EXPECT_EQ(Run({"-h"}), 0);
  EXPECT_STREQ(MarketTimeZone().standardName, "Market Test Time");
  EXPECT_STREQ(CentralTimeZone().standardName, "Central Standard Time");
  EXPECT_TRUE(store_->KeyExists(central));
  // The same rules as seeded: 1 July 2024 16:00 UTC is noon Eastern daylight time.
  const int64_t noonUtc = (DaysFromCivil(2024, 7, 1) * 24 + 16) * 60 * kTicksPerMinute;
  EXPECT_EQ(ConvertTime(noonUtc, UtcTimeZone(), MarketTimeZone()), noonUtc - 4 * 60 * kTicksPerMinute);
}

TEST_F(CQuivaraAppTest, CommandLineFormsThatEndBeforeTheLogin) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int code;
    const char* out;  // expected in standard output
    const char* err;  // expected in standard error
  } cases[] = {
      {{"-h"}, "", 0, "Usage: Nimbrel", ""},
      {{"--help"}, "", 0, "Usage: Nimbrel", ""},
      {{"-?"}, "", 0, "Usage: Nimbrel", ""},
      {{"--bogus"}, "", 2, "", "Nimbrel: unknown option '--bogus'"},
      {{"a", "b", "c"}, "", 2, "", "too many arguments"},
      {{"-t"}, "", 0, "", ""},
      {{"-ts"}, "", 0, "", ""},
      {{}, "", 2, "", "no login given"},
      {{"--restart"}, "only-a-user\n", 2, "", "--restart expects the user name and the password"},
      {{"demo"}, "", 2, "", "no password given for demo"},
      {{"-setint", "rcvbuf", "0x2000"}, "", 0, "", ""},
      {{"-setint", "rcvbuf"}, "", 2, "", "-setint needs a value name and a number"},
      {{"demo", "demo"}, "", 1, "", "no configuration server is set"},
  };
  for (const Case& c : cases) {
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(Run(c.args, c.input), c.code) << label;
    EXPECT_NE(out_.str().find(c.out), std::string::npos) << label << ": " << out_.str();
    EXPECT_NE(err_.str().find(c.err), std::string::npos) << label << ": " << err_.str();
  }
  EXPECT_EQ(store_->GetDword(StartupSettings::kKey, "rcvbuf"), 0x2000u);
}

TEST_F(CQuivaraAppTest, SelfTestsExitWithTheRunnersResult) {
  int coreRuns = 0, calcRuns = 0;
  bool pass = true;
  selfTests_ = {.core = [&] { ++coreRuns; return pass; }, .calc = [&] { ++calcRuns; return pass; }};
  EXPECT_EQ(Run({"-t"}), 0);
  EXPECT_EQ(Run({"-ts"}), 0);
  pass = false;
  EXPECT_EQ(Run({"-t"}), -1);
  EXPECT_EQ(coreRuns, 2);
  EXPECT_EQ(calcRuns, 1);
}

TEST_F(CQuivaraAppTest, CrashDumpSettingsAreInstalledAndRemoved) {
  EXPECT_EQ(Run({"-doinstalldebug"}), 0);
  auto settings = plat::CrashDumpSettings::Load(*store_, "Nimbrel");
  ASSERT_TRUE(settings.has_value());
  EXPECT_NE(out_.str().find("Crash dumps go to " + settings->Folder()), std::string::npos);
  EXPECT_EQ(Run({"-douninstalldebug"}), 0);
  EXPECT_FALSE(plat::CrashDumpSettings::Load(*store_, "Nimbrel").has_value());
  // -debug installs them and goes on with the start-up.
  EXPECT_EQ(Run({"-debug"}), 2);
  EXPECT_TRUE(plat::CrashDumpSettings::Load(*store_, "Nimbrel").has_value());
}

volatile int earlierRunSink = 0;
__attribute__((noinline)) void AFrameOfAnEarlierRun() { earlierRunSink = 149; }

// Installing again keeps a folder and a count set before; a start with the settings names the
// frames of the reports there and arms the crash reports on their folder, one without them
// arms nothing.
TEST_F(CQuivaraAppTest, CrashDumpSettingsArmTheReportsOnTheirFolder) {
  const std::string folder = (DataFolder() / "dumps").string();
  plat::CrashDumpSettings mine;
  mine.dumpFolder = folder;
  mine.dumpCount = 4;
  ASSERT_TRUE(mine.Save(*store_, "Nimbrel"));
  // An earlier run's report, its frames not named yet: the start names them.
  std::filesystem::create_directories(folder);
  const std::string earlier = folder + "/Nimbrel.20000101-000000.1.dmp";
  std::ofstream(earlier) << nbtest::RawCrashReport(reinterpret_cast<const void*>(&AFrameOfAnEarlierRun));
  for (const std::vector<std::string>& install : {std::vector<std::string>{"-doinstalldebug"},
                                                  std::vector<std::string>{"-debug", "demo", "demo"}}) {
    plat::CrashReporter::Uninstall();
    Run(install);
    auto kept = plat::CrashDumpSettings::Load(*store_, "Nimbrel");
    ASSERT_TRUE(kept.has_value()) << install[0];
    EXPECT_EQ(kept->Folder(), folder) << install[0];
    EXPECT_EQ(kept->dumpCount, 4u) << install[0];
  }
  EXPECT_TRUE(plat::CrashReporter::Installed()) << err_.str();
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  plat::CrashReporter::Uninstall();
  std::stringstream report;
  report << std::ifstream(earlier).rdbuf();
  EXPECT_NE(report.str().find(" in (anonymous namespace)::AFrameOfAnEarlierRun()+0x"), std::string::npos)
      << report.str();

  ASSERT_TRUE(plat::CrashDumpSettings::Remove(*store_, "Nimbrel"));
  EXPECT_EQ(Run({"demo", "demo"}), 1);
  EXPECT_FALSE(plat::CrashReporter::Installed());
  // A folder it cannot use is said, and the start goes on.
  mine.dumpFolder = "relative/dumps";
  ASSERT_TRUE(mine.Save(*store_, "Nimbrel"));
  EXPECT_EQ(Run({"demo", "demo"}), 1);
  EXPECT_FALSE(plat::CrashReporter::Installed());
  EXPECT_NE(err_.str().find("no crash reports: the crash-dump folder 'relative/dumps' is not an absolute path"),
            std::string::npos)
      << err_.str();
}

TEST_F(CQuivaraAppTest, LogsInRunsUntilAskedToExitAndStopsInOrder) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"DefaultSymbol", "AAPL"}});
  PointAt(server.Start(0));

  // Each login form: positional, password on standard input, --restart.
  struct Case {
    std::vector<std::string> args;
    std::string input;
  } cases[] = {
      {{"demo", "Pa55-word"}, ""},
      {{"demo"}, "Pa55-word\n"},
      {{"--restart"}, "demo\nPa55-word\n"},
  };
  for (const Case& c : cases) {
    bool threadsRunning = false;
    std::string user;
    int code = Run(c.args, c.input, [&](CQuivaraApp& app) {
      Application* core = app.GetApplication();
      user = core->UserName();
      threadsRunning = core->FindNamedThread("ExecutorThread") && core->FindNamedThread("QuoteServiceThread") &&
                       core->FindNamedThread("ScannerServiceThread");
      app.RequestExit(0, "Test exit");
    });
    EXPECT_EQ(code, 0) << err_.str();
    EXPECT_EQ(user, "demo");
    EXPECT_TRUE(threadsRunning);
    EXPECT_NE(out_.str().find("Logged in as demo"), std::string::npos);
    EXPECT_TRUE(Application::IsShuttingDown());
  }
  EXPECT_EQ(server.Logins(), 3);
  std::string log = ReadFile(DataFolder() / "demo.log");
  EXPECT_NE(log.find("Shutdown Test exit, orders: 0, positions: 0"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(DataFolder() / "demo.nbc"));
  EXPECT_TRUE(FilesContaining(DataFolder(), "Pa55-word").empty());
  EXPECT_TRUE(FilesContaining(folder_.Path(), "Pa55-word").empty());
}

// The main frame maps keys through the configuration's main key map, the one the stored key
// table binds its commands in.
TEST_F(CQuivaraAppTest, TheMainFrameMapsKeysThroughTheStoredKeyTable) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"DefaultSymbol", "AAPL"}});
  PointAt(server.Start(0));
  bool framed = false;
  const KeyboardMapping* frameMap = nullptr;
  const KeyboardMapping* mainMap = nullptr;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* config = app.GetApplication()->CurrentConfig();
    framed = frame != nullptr && config != nullptr;
    if (framed) {
      frameMap = frame->keyMapping;
      mainMap = config->GetKeyMap(1);
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(framed);
  EXPECT_NE(frameMap, nullptr);
  EXPECT_EQ(frameMap, mainMap);
}

// The group keys of the main key table reach the application's groups through the main frame:
// Alt+3 activates group 3, Shift+Tab the previous group, Tab the next one.
TEST_F(CQuivaraAppTest, TheGroupKeysActivateTheApplicationsGroups) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::GuiApplication::EnsureCreated();
  struct Member : nbui::frame::GroupMember {
    int GetLinkOrder() override { return 1; }
    void FocusMember() override { ++focused; }
    int focused = 0;
  };
  std::vector<int> focus;
  std::vector<int> focused;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the commands reach the frame's window
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    nbui::frame::GroupManager* groups = running.Groups();
    if (frame && frame->GetSafeHwnd() && groups && frame->keyMapping) {
      std::map<int, Member> members;
      for (int n : {1, 3, 5}) members[n].SetGroup(groups->GetGroup(n));
      for (QVKeyStroke key : {QVKeyStroke::Of('3', QVKeyStroke::kAlt), QVKeyStroke::Of(9, QVKeyStroke::kShift),
                              QVKeyStroke::Of(9, 0)}) {
        if (std::shared_ptr<Command> command = frame->keyMapping->Find(key))
          running.Commands()->ExecuteStandalone("Test", command);
        std::shared_ptr<nbui::frame::Group> now = groups->GetFocusGroup();
        focus.push_back(now ? now->GetNumber() : 0);
      }
      for (int n : {1, 3, 5}) focused.push_back(members[n].focused);
      for (int n : {1, 3, 5}) members[n].SetGroup(nullptr);
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  EXPECT_EQ(focus, (std::vector<int>{3, 1, 3}));
  EXPECT_EQ(focused, (std::vector<int>{1, 2, 0}));
}

// The windows the frame makes after a login keep the application's market data host: a level 1
// window without a symbol shows a quote of its own made with that host, which answers from the
// login's quote service.
TEST_F(CQuivaraAppTest, TheFramesWindowsMakeTheirQuotesWithTheApplicationsMarketDataHost) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
  QuoteWndMaker maker;
  bool made = false, contextsHost = false, quotesHost = false, quotesService = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    Application* application = app.GetApplication();
    std::unique_ptr<nbui::frame::QVBaseWnd> window(
        frame ? frame->InstantiateWindow(CreateQuoteLayout(false, frame->UserConfig().Get()), false) : nullptr);
    if (auto* quote = dynamic_cast<QVQuoteWnd*>(window.get())) {
      made = true;
      nbmarketdata::MarketDataHost& host = application->MarketData();
      contextsHost = &quote->Context().MarketData() == &host;
      if (const std::shared_ptr<nbmarketdata::Quote>& shown = quote->GetQuote()) {
        quotesHost = &shown->Host() == &host;
        quotesService = application->QuoteService() && shown->Host().QuoteService().get() == application->QuoteService();
      }
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_TRUE(contextsHost);
  EXPECT_TRUE(quotesHost);
  EXPECT_TRUE(quotesService);
}

// A window the frame makes posts its lines to the session's message log: they reach the
// session's Messages window cache in the window's category and colour.
TEST_F(CQuivaraAppTest, AWindowsLinesReachTheSessionsMessagesCache) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  QuoteWndMaker maker;
  bool made = false, shown = false;
  std::vector<std::string> lines;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* login = app.GetApplication()->CurrentConfig();
    // Held as a Messages window holds it.
    std::shared_ptr<MessagesCache> cache = app.GetApplication()->Messages().Cache(true);
    std::unique_ptr<nbui::frame::QVBaseWnd> window(
        frame && login ? frame->InstantiateWindow(CreateQuoteLayout(false, login), false) : nullptr);
    if (auto* quote = dynamic_cast<QVQuoteWnd*>(window.get()); quote && cache) {
      made = true;
      const bool equities = login->Rights().UserRightsEquityCommands.value;
      login->Rights().UserRightsEquityCommands.Set(false, false);
      quote->OnSymbolPermission("IBM", true);  // no right to equities: said in category 1
      login->Rights().UserRightsEquityCommands.Set(equities, false);
      shown = PumpUntil([&] {
        lines.clear();
        if (msgrows::FIFORowCache* rows = cache->Category(1))
          for (const auto& row : rows->Rows())
            lines.push_back(row->Cell(messagecols::kMessage) + "/" + std::to_string(row->ColorId()));
        return std::find(lines.begin(), lines.end(),
                         "Cannot view Equities in Quote Window (IBM)/" + std::to_string(0x1000000)) != lines.end();
      });
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_TRUE(shown) << ::testing::PrintToString(lines);
}

// The registry quote a level 1 window asks for is its application's: two applications made one
// after the other in the process share none, and the first one's quote, kept past it, reaches
// no quote service any more.
TEST_F(CQuivaraAppTest, EachApplicationsWindowsTakeTheirRegistryQuotesFromItsOwnRegistry) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
  QuoteWndMaker maker;
  std::shared_ptr<nbmarketdata::Quote> kept[2];
  bool theRegistrys[2] = {false, false}, serviced[2] = {false, false};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("application " + std::to_string(run + 1));
    int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
      QVFrameWnd* frame = QVFrameWnd::Get();
      Application* application = app.GetApplication();
      std::unique_ptr<nbui::frame::QVBaseWnd> window(
          frame ? frame->InstantiateWindow(CreateQuoteLayout(false, frame->UserConfig().Get()), false) : nullptr);
      if (auto* quote = dynamic_cast<QVQuoteWnd*>(window.get())) {
        quote->Impl().SetSymbol("IBM");
        kept[run] = quote->GetQuote();
        theRegistrys[run] = kept[run] && kept[run] == application->MarketData().Quotes().Get("IBM", false);
        serviced[run] = kept[run] && application->QuoteService() &&
                        kept[run]->Host().QuoteService().get() == application->QuoteService();
      }
      window.reset();
      app.RequestExit(0, "Test exit");
    });
    EXPECT_EQ(code, 0) << err_.str();
    EXPECT_TRUE(theRegistrys[run]);
    EXPECT_TRUE(serviced[run]);
  }
  ASSERT_TRUE(kept[0] && kept[1]);
  EXPECT_NE(kept[0].get(), kept[1].get());
  EXPECT_EQ(kept[0]->symbol, "IBM");
  EXPECT_EQ(kept[0]->Host().QuoteService(), nullptr);
}

// Each application's window groups are its own, handed to the windows its frame makes, and a
// group's quote after a symbol change comes from that application's registry: two logins one
// after the other each get their own.
TEST_F(CQuivaraAppTest, EachApplicationsGroupsTakeTheirQuotesFromItsOwnRegistry) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes, true));
  std::shared_ptr<nbmarketdata::Quote> kept[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("application " + std::to_string(run + 1));
    bool handed = false, theRegistrys = false;
    int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
      QVFrameWnd* frame = QVFrameWnd::Get();
      Application* application = app.GetApplication();
      auto layout = PlaceholderLayout();
      std::unique_ptr<nbui::frame::QVBaseWnd> window(frame ? frame->InstantiateWindow(layout, false) : nullptr);
      nbui::frame::GroupManager* groups = app.Groups();
      handed = groups && window && &window->Context().Groups() == groups && &frame->Groups() == groups;
      window.reset();
      if (groups) {
        std::shared_ptr<nbui::frame::Group> group = groups->GetGroup(3);
        group->SetSymbol("IBM", 0, {}, nullptr);
        PumpUntil([&] { return group->impl->quote != nullptr; });
        kept[run] = group->impl->quote;
        theRegistrys = kept[run] && kept[run] == application->MarketData().Quotes().Get("IBM", false);
      }
      app.RequestExit(0, "Test exit");
    });
    EXPECT_EQ(code, 0) << err_.str();
    EXPECT_TRUE(handed) << "the frame and its windows have the application's groups";
    EXPECT_TRUE(theRegistrys);
  }
  ASSERT_TRUE(kept[0] && kept[1]);
  EXPECT_NE(kept[0].get(), kept[1].get());
  EXPECT_EQ(kept[0]->Host().QuoteService(), nullptr) << "the first application's quote answers no service";
}

// The global quote data's direct book depths are kept by the application's rights: a depth
// change of an entitled direct book (one the quote service lists) stays in the record, one
// without the right goes.
TEST_F(CQuivaraAppTest, TheGlobalQuoteDataKeepsTheDepthsTheApplicationsRightsAllow) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
  server.AddRows("demo", {{"MarketPerm", "NASDAQ/NYSE/AMEX/ECN:ARCA"}, {"MMB_IntegrateEcn", "ARCA", "10"}});
  bool listed = false;
  std::map<std::string, int32_t, std::less<>> depths, later;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    Application* application = app.GetApplication();
    QVConfig* config = application->CurrentConfig();
    nbconfig::QVConfigMMBoxes* boxes = config ? config->MMBoxes() : nullptr;
    // The direct books as the quote service's list hands them (the list comes when a book asks).
    if (nbquotes::ServiceQuote* service = application->QuoteService())
      service->Hooks().ecnListChanged({"ARCA", "ISLD"}, {});
    auto hasBooks = [application] {
      auto record = application->MarketData().Quotes().QuoteData();
      return record && record->directBookNames.count("ARCA") && record->directBookNames.count("ISLD");
    };
    PumpUntil(hasBooks);
    listed = hasBooks();
    if (boxes && listed) {
      nbmarketdata::QuoteRegistry& quotes = application->MarketData().Quotes();
      const auto seen = quotes.QuoteData();
      boxes->MMB_IntegrateEcn.Set(decltype(boxes->MMB_IntegrateEcn.value){{"ARCA", 5}, {"ISLD", 4}}, true);
      PumpUntil([&] { return quotes.QuoteData() != seen; });
      depths = quotes.QuoteData()->directBookDepths;
      // Each later change of the configuration's depths reaches the record too.
      boxes->MMB_IntegrateEcn.Set(decltype(boxes->MMB_IntegrateEcn.value){{"ARCA", 7}, {"ISLD", 4}}, true);
      PumpUntil([&] { return quotes.QuoteData()->directBookDepths.count("ARCA") &&
                             quotes.QuoteData()->directBookDepths.at("ARCA") == 7; });
      later = quotes.QuoteData()->directBookDepths;
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(listed) << "the quote service's direct books reach the record";
  EXPECT_EQ(depths, (std::map<std::string, int32_t, std::less<>>{{"ARCA", 5}}));
  EXPECT_EQ(later, (std::map<std::string, int32_t, std::less<>>{{"ARCA", 7}}));
}

// The global quote data is each application's own: the record a window of its frame reads (and
// its settings pages) is the one its quote service's direct books built, and a quote of the
// first application kept past it never takes the second one's record while it runs.
TEST_F(CQuivaraAppTest, EachApplicationsWindowsReadItsOwnGlobalQuoteData) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
  const std::set<std::string, std::less<>> books[2] = {{"ARCA", "ISLD"}, {"EDGX"}};
  std::set<std::string, std::less<>> read[2];
  bool theApplications[2] = {false, false}, thePages[2] = {false, false}, ownQuotes[2] = {false, false};
  std::shared_ptr<nbmarketdata::Quote> kept;
  bool keptTookTheSeconds = true;
  std::set<std::string, std::less<>> keptBooks;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("application " + std::to_string(run + 1));
    int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
      QVFrameWnd* frame = QVFrameWnd::Get();
      Application* application = app.GetApplication();
      auto layout = PlaceholderLayout();
      std::unique_ptr<nbui::frame::QVBaseWnd> window(frame ? frame->InstantiateWindow(layout, false) : nullptr);
      if (!window) {
        app.RequestExit(0, "Test exit");
        return;
      }
      nbmarketdata::QuoteRegistry& windows = window->Context().MarketData().Quotes();
      std::shared_ptr<nbmarketdata::Quote> quote = windows.Get("IBM", true);
      // The service's books are announced as its list arrives; the login's own list from the
      // server can come after the one announced here and replace it: announced again then.
      const nbmarketdata::GlobalQuoteData* announcedOver = nullptr;
      PumpUntil([&] {
        auto record = windows.QuoteData();
        if (record && record->directBookNames == books[run] && quote && quote->globalRecord == record.get()) return true;
        if (record.get() != announcedOver) {
          announcedOver = record.get();
          if (nbquotes::ServiceQuote* service = application->QuoteService())
            service->Hooks().ecnListChanged(std::set<std::string>(books[run].begin(), books[run].end()), {});
        }
        return false;
      });
      const auto record = windows.QuoteData();
      if (record) read[run] = record->directBookNames;
      theApplications[run] = record && record == application->MarketData().Quotes().QuoteData();
      thePages[run] = record && record == nbbusiness::SessionQuoteData(application);
      ownQuotes[run] = record && quote && quote->globalRecord == record.get();
      if (run == 0) {
        kept = quote;
      } else if (kept && kept->globalRecord) {
        keptTookTheSeconds = kept->globalRecord == record.get();
        keptBooks = kept->globalRecord->directBookNames;
      }
      window.reset();
      app.RequestExit(0, "Test exit");
    });
    EXPECT_EQ(code, 0) << err_.str();
    EXPECT_EQ(read[run], books[run]) << "the window reads the books its application's quote service listed";
    EXPECT_TRUE(theApplications[run]) << "the window's record is its application's";
    EXPECT_TRUE(thePages[run]) << "the settings pages read their application's";
    EXPECT_TRUE(ownQuotes[run]) << "the application's quotes take its record";
  }
  ASSERT_TRUE(kept);
  EXPECT_FALSE(keptTookTheSeconds) << "the first application's quote took the second one's record";
  EXPECT_EQ(keptBooks.count("EDGX"), 0u) << ::testing::PrintToString(keptBooks);
}

// Position events follow the canonical quote of the application's own registry: a symbol's
// position event subscription through the login's quote service makes its canonical quote in
// the application's registry, not in the registry of no session.
TEST_F(CQuivaraAppTest, PositionEventsFollowTheCanonicalQuoteOfTheApplicationsRegistry) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
  bool subscribed = false, theRegistrys = false;
  // Kept past the run: its subscription goes with the quote service at the exit.
  auto events = nbrt::Observer::make_shared_d<nbrt::Observer>();
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    Application* application = app.GetApplication();
    if (nbquotes::ServiceQuote* service = application->QuoteService()) {
      subscribed = true;
      nbmarketdata::QuoteRegistry& own = application->MarketData().Quotes();
      nbmarketdata::QuoteRegistry& other = nbmarketdata::NoSessionMarketData().Quotes();
      // Done when either registry gains the quote (the other one may keep it from before).
      const bool otherHad = other.GetCanonical("PEVT", false) != nullptr;
      service->SubscribePosMan("PEVT", events.get());
      PumpUntil([&] { return own.GetCanonical("PEVT", false) || (!otherHad && other.GetCanonical("PEVT", false)); });
      theRegistrys = own.GetCanonical("PEVT", false) != nullptr;
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(subscribed);
  EXPECT_TRUE(theRegistrys);
}

// A position that follows its symbol's position events as the application ends, whether it
// unsubscribed just before the exit or still holds its subscription: the quote service goes
// with the application, and the unsubscribe that comes after it reaches nothing.
TEST_F(CQuivaraAppTest, APositionsEventSubscriptionAtTheExitLeavesNoQuoteServiceBehind) {
  for (const bool unsubscribed : {true, false}) {
    SCOPED_TRACE(unsubscribed ? "unsubscribed before the exit" : "held at the exit");
    nbsim::QuoteServer quotes;
    nbsim::ConfigServer server;
    ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
    std::weak_ptr<nbquotes::ServiceQuote> service;
    bool followed = false;
    int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
      Application* application = app.GetApplication();
      service = application->MarketData().QuoteService();
      auto data = std::make_shared<SymData>();
      data->symbol = "PEXIT";
      data->valid = true;
      std::shared_ptr<Position> held = application->DefaultAccount().GetOrCreatePosition(data);
      held->AttachMarketData();
      // Followed once the position-event map holds the symbol's canonical quote.
      auto events = std::dynamic_pointer_cast<nbquotes::PosManSubscriptionMap>(application->QuoteService()->Map("posMan"));
      followed = events && PumpUntil([&] { return events->QuoteCount() == 1; });
      events.reset();
      if (unsubscribed) held->DetachMarketData();
      app.RequestExit(0, "Test exit");
    });
    EXPECT_EQ(code, 0) << err_.str();
    EXPECT_TRUE(followed);
    PumpPending();
    EXPECT_TRUE(service.expired());
  }
}

// A window the frame makes after a login reads the login's configuration, handed by the frame:
// with the process-wide one cleared it still reads the trader's rows.
TEST_F(CQuivaraAppTest, TheFramesWindowsReadTheLoginsConfiguration) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"IndexWindowStyle", "Trader Style"}});
  PointAt(server.Start(0));
  bool made = false, theLogins = false;
  std::string style;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* login = app.GetApplication()->CurrentConfig();
    auto layout = PlaceholderLayout();
    layout->rect = plat::RECT{0, 0, 192, 172};
    std::unique_ptr<nbui::frame::QVBaseWnd> window(frame ? frame->InstantiateWindow(layout, false) : nullptr);
    if (window && login) {
      made = true;
      nbtest::NoCurrentConfig none;
      QVConfig* read = window->Config();
      theLogins = read == login;
      if (read) style = read->Settings().IndexWindowStyle.value;
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_TRUE(theLogins);
  EXPECT_EQ(style, "Trader Style");
}

// After a login, with the process-wide configuration cleared, a symbol box on a window the
// frame makes turns Space into Tab by the login's "SpaceToTab", and the login's main key map
// reads the key with the login's forced modifiers.
TEST_F(CQuivaraAppTest, TheFramesSymbolBoxesAndTheKeyMapsReadTheLoginsTradingSettings) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"SpaceToTab", "1"}});
  PointAt(server.Start(0));
  bool made = false;
  int tabs = 0;
  std::shared_ptr<Command> bound, found;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* login = app.GetApplication()->CurrentConfig();
    auto layout = PlaceholderLayout();
    layout->rect = plat::RECT{0, 0, 192, 172};
    std::unique_ptr<nbui::frame::QVBaseWnd> window(frame ? frame->InstantiateWindow(layout, false) : nullptr);
    if (window && login && login->GetKeyMap(1)) {
      made = true;
      nbtest::NoCurrentConfig none;
      nbui::controls::EditWithOnChar box(nbui::controls::NBEditInput::kAllowed, "", "", [&] { return ++tabs, true; }, {},
                                         {}, {}, {}, {}, {});
      auto boxLayout = std::make_shared<nbui::controls::LayoutNBEditInput>(100, window.get(), 20);
      boxLayout->rect = plat::RECT{0, 0, 120, 20};
      if (box.Create(boxLayout)) {
        box.symbolEntry = true;
        nbtest::PressKey(box, VK_SPACE);
        box.DestroyWindow();
      }
      KeyboardMapping& main = *login->GetKeyMap(1);
      bound = nbcommands::MakeCommand<nbcommands::CommandCustom>("AltF5");
      const auto altF5 = nbconfig::QVKeyStroke::Of(0x74, nbconfig::QVKeyStroke::kAlt);
      main.Map(altF5, bound);
      login->Trading().ForcedModifiers.Set(nbconfig::QVKeyStroke::kAlt);
      login->AddMappableKey(0x74, nbconfig::QVKeyStroke::kAlt);
      plat::MSG msg{};
      msg.message = 0x100;
      msg.wParam = 0x74;
      found = main.FromMessage(msg, nullptr, nullptr);
      main.Unmap(altF5);
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_EQ(tabs, 1) << "Space moves on as Tab does";
  EXPECT_EQ(found.get(), bound.get()) << "a bare F5 is read with the forced Alt";
}

// A key of a window the login's frame made answers with its closeout twin while the login's
// session is in closeout mode (Alt Alt turns it on), and with itself otherwise.
TEST_F(CQuivaraAppTest, AWindowsKeyTakesItsCloseoutTwinWhileTheLoginIsInCloseoutMode) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  std::shared_ptr<Command> tier, twin, off, on;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    Application* session = app.GetApplication();
    QVConfig* login = session ? session->CurrentConfig() : nullptr;
    auto* section = login ? dynamic_cast<nbcommands::QVConfigCommands*>(login->Commands()) : nullptr;
    std::unique_ptr<nbui::frame::QVBaseWnd> window(frame ? frame->InstantiateWindow(PlaceholderLayout(), false) : nullptr);
    auto& keys = nbui::frame::QVWnd::Environment();
    if (window && section && login->GetKeyMap(1) && keys.commandFor) {
      KeyboardMapping& main = *login->GetKeyMap(1);
      twin = nbcommands::MakeCommand<nbcommands::CommandCustom>("Twin");
      section->RegisterCommand("SOESBuyCloseoutFull", twin);
      tier = nbcommands::MakeCommand<nbcommands::CommandCustom>("SB");
      tier->SetDescription("SOESBuyTier");
      const QVKeyStroke f2 = QVKeyStroke::Of(0x71, 0);
      main.Map(f2, tier);
      plat::MSG msg{};
      msg.message = 0x100;
      msg.wParam = 0x71;
      off = keys.commandFor(window.get(), main, msg);
      session->closeoutMode = true;
      on = keys.commandFor(window.get(), main, msg);
      session->closeoutMode = false;
      main.Unmap(f2);
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(tier && twin);
  EXPECT_EQ(off.get(), tier.get()) << "out of closeout mode the key runs its own command";
  EXPECT_EQ(on.get(), twin.get()) << "in the login's closeout mode it runs the twin";
}

// The application's groups read the login's stored groups, with the process-wide
// configuration cleared: a new group skips every number the login stores a symbol for.
TEST_F(CQuivaraAppTest, TheGroupsReadTheLoginsStoredGroups) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  int number = 0;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVConfig* login = app.GetApplication()->CurrentConfig();
    if (login && login->Groups() && app.Groups()) {
      std::map<int32_t, std::string> stored;
      for (int32_t n = 1; n <= 20; ++n) stored[n] = "AAPL";
      login->Groups()->GR_Symbols.Set(stored, false);
      nbtest::NoCurrentConfig none;
      number = app.Groups()->NewGroup()->GetNumber();
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_GT(number, 20);
}

// The chart and the imbalance window the frame makes after a login read the login's settings
// and no other: with the process-wide configuration cleared once they are made, the chart
// follows a change of the trader's "AChartShared" and the imbalance window offers only the
// markets of the trader's "MarketPerm".
TEST_F(CQuivaraAppTest, TheFramesChartAndImbalanceWindowReadTheLoginsSettings) {
  nbconfig::AChartShared shared;
  shared.spikeStdDev = 2.5;
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"AChartShared", nbconfig::recordtext::Write(shared)}, {"MarketPerm", "IMBALANCE:N"}});
  PointAt(server.Start(0));
  // The two windows' makers, as the program's start installs them.
  nbui::chart::InstallChartWindows();
  nbui::scanner::InstallImbalanceWnd();
  struct Uninstall {
    ~Uninstall() {
      nbui::frame::SetAChartWndCreator(nullptr);
      SetLayoutTypeMaker("Order Imbalances", nullptr);
    }
  } uninstall;
  bool made = false, chartsLogin = false, followed = false, closed = false, listed = false, arca = true;
  double madeWith = 0;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* login = app.GetApplication()->CurrentConfig();
    std::unique_ptr<nbui::frame::QVBaseWnd> chart, imbalances;
    if (frame && login) {
      chart.reset(frame->InstantiateWindow(nbui::frame::CreateLayoutForType("NB Chart", login), false));
      imbalances.reset(frame->InstantiateWindow(nbui::frame::CreateLayoutForType("Order Imbalances", login), false));
    }
    auto* c = dynamic_cast<nbui::chart::NBAChartWnd*>(chart.get());
    auto* i = dynamic_cast<nbui::scanner::QVImbalanceWnd*>(imbalances.get());
    if (c && i) {
      made = true;
      nbtest::NoCurrentConfig none;
      chartsLogin = c->Impl().Config() == login;
      if (auto param = c->Impl().DrawParam()) madeWith = param->shared.spikeStdDev;
      nbconfig::AChartShared changed = login->Settings().AChartShared.value;
      changed.spikeStdDev = 3;
      login->Settings().AChartShared.Set(changed, true);
      followed = PumpUntil([c] {
        auto param = c->Impl().DrawParam();
        return param && param->shared.spikeStdDev == 3;
      });
      listed = i->Entitled('N');
      arca = i->Entitled('P');
    }
    if (c) {
      // Destroyed only once its drawing has stopped, as its frame would wait for it.
      struct StopParent : nbui::frame::IThreadedWindowParent {
        void OnThreadedWindowStopped() override { stopped = true; }
        bool stopped = false;
      } parent;
      c->DestroyWindowThreaded(&parent);
      closed = PumpUntil([&] { return parent.stopped; }) && c->Impl().IsClosed();
    }
    chart.reset();
    imbalances.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_TRUE(chartsLogin);
  EXPECT_EQ(madeWith, 2.5);
  EXPECT_TRUE(followed);
  EXPECT_TRUE(listed);
  EXPECT_FALSE(arca);
  EXPECT_TRUE(closed);
}

// After a login the application, its frame and the order popup a confirmed command from a
// level 1 window makes read the login's configuration, whichever one the process-wide pointer
// names (the trader's "TS_OentryNumKeysPrice" of 2 is the popup's).
TEST_F(CQuivaraAppTest, TheOrderPopupOfAConfirmedCommandReadsTheLoginsSettings) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"TS_OentryNumKeysPrice", "2"}});
  PointAt(server.Start(0));
  QuoteWndMaker quoteWindows;
  nbui::orderentry::InstallOEPopupMaker();  // as the program's start does
  struct Uninstall {
    ~Uninstall() {
      nbcommands::OEPopup::ReleaseInstance();
      nbcommands::OEPopup::Maker() = nullptr;
    }
  } uninstall;
  bool applications = false, frames = false, made = false, popups = false;
  int64_t numKeys = 0;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVConfig* login = app.GetApplication()->CurrentConfig();
    QVFrameWnd* frame = QVFrameWnd::Get();
    std::unique_ptr<nbui::frame::QVBaseWnd> window(
        frame ? frame->InstantiateWindow(CreateQuoteLayout(false, frame->UserConfig().Get()), false) : nullptr);
    auto* quoteWindow = dynamic_cast<QVQuoteWnd*>(window.get());
    if (login && quoteWindow) {
      nbtest::NoCurrentConfig none;
      QVConfig other("other", false, nbtest::QuietSectionHosts());
      QVConfig::current = &other;
      applications = app.GetApplication()->CurrentConfig() == login;
      frames = frame->Config() == login && frame->UserConfig().Get() == login;
      auto command = nbcommands::MakeCommand<nbcommands::CommandCustom>("BUYIT");
      command->ApplyParameterText("Custom:C:1,MM:ARCA");
      auto quote = std::make_shared<nbmarketdata::Quote>(app.GetApplication()->MarketData(), "IBM");
      quote->bid = quote->visibleBid = 10;
      quote->ask = quote->visibleAsk = 10.05;
      nbcommands::CommandEnvironment env;
      env.Store<nbcommands::CommandEnvironment::QuoteListPtr>(
          "QUOTES", std::make_shared<nbcommands::CommandEnvironment::QuoteList>(1, quote));
      env.Store<nbaccounts::Account*>("ACCOUNT", app.GetApplication()->FindAccount("demo"));
      env.Store<nbui::frame::GroupMemberWindow*>("GROUPMEMBERLEVEL2", quoteWindow);  // the key came from it
      app.Commands()->Execute("Test", command, env);
      auto dialog = std::dynamic_pointer_cast<nbui::orderentry::OrderEntryDlg2>(nbcommands::OEPopup::GetInstance(false));
      made = dialog != nullptr;
      if (QVConfig* read = dialog ? dialog->Config() : nullptr) {
        popups = read == login;
        numKeys = read->Settings().TS_OentryNumKeysPrice.value;
      }
      nbcommands::OEPopup::ReleaseInstance();
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(applications);
  EXPECT_TRUE(frames);
  ASSERT_TRUE(made);
  EXPECT_TRUE(popups);
  EXPECT_EQ(numKeys, 2);
}

// A confirmed command from a level 1 window of the login's frame opens the large popup as a
// frame of that frame, whichever other main frame the process made after it.
TEST_F(CQuivaraAppTest, TheLargePopupOfAConfirmedCommandIsAFrameOfTheWindowsFrame) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  QuoteWndMaker quoteWindows;
  nbui::orderentry::InstallOEPopupMaker();  // as the program's start does
  struct Uninstall {
    Uninstall() { nbui::orderentry::InstallOrderEntryWndCreator(); }  // the popup's ticket
    ~Uninstall() {
      nbcommands::OEPopup::ReleaseInstance();
      nbcommands::OEPopup::Maker() = nullptr;
      nbui::frame::SetOrderEntryWndCreator(nullptr);
    }
  } uninstall;
  bool elsewhere = false, onTheLogins = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVConfig* login = app.GetApplication()->CurrentConfig();
    QVFrameWnd* frame = QVFrameWnd::Get();
    std::unique_ptr<nbui::frame::QVBaseWnd> window(
        frame ? frame->InstantiateWindow(CreateQuoteLayout(false, frame->UserConfig().Get()), false) : nullptr);
    auto* quoteWindow = dynamic_cast<QVQuoteWnd*>(window.get());
    if (login && quoteWindow) {
      login->Settings().OrderEntryPopupStyle.Set(2, true);  // the large popup
      QVFrameWnd other(nbtest::TestFrameEnvironment(login));
      elsewhere = QVFrameWnd::Get() == &other;
      auto command = nbcommands::MakeCommand<nbcommands::CommandCustom>("BUYIT");
      command->ApplyParameterText("Custom:C:1,MM:ARCA");
      auto quote = std::make_shared<nbmarketdata::Quote>(app.GetApplication()->MarketData(), "IBM");
      quote->bid = quote->visibleBid = 10;
      quote->ask = quote->visibleAsk = 10.05;
      nbcommands::CommandEnvironment env;
      env.Store<nbcommands::CommandEnvironment::QuoteListPtr>(
          "QUOTES", std::make_shared<nbcommands::CommandEnvironment::QuoteList>(1, quote));
      env.Store<nbaccounts::Account*>("ACCOUNT", app.GetApplication()->FindAccount("demo"));
      env.SetGroup(quoteWindow->GetGroup(), quoteWindow);  // the key came from it
      app.Commands()->Execute("Test", command, env);
      auto popup = std::dynamic_pointer_cast<nbui::orderentry::MouseStylePopup>(nbcommands::OEPopup::GetInstance(false));
      onTheLogins = popup && popup->Frame() && &popup->Frame()->Manager() == frame && other.Frames().empty();
      popup.reset();
      nbcommands::OEPopup::ReleaseInstance();
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(onTheLogins);
}

// A ticket the frame makes after a login sends through the outlet the application handed with
// the frame's windows: a refused order's line reaches the Messages window, and a sent order
// runs through the session's command manager.
TEST_F(CQuivaraAppTest, ATicketTheFrameMakesSendsThroughTheSessionsOutlet) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  TicketWndMaker maker;
  std::vector<std::string> messages;
  bool made = false, refused = false, sent = false, posted = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    std::shared_ptr<nbui::frame::Layout> layout = nbui::frame::CreateLayoutForType("Order Entry 4", app.GetApplication()->CurrentConfig());
    std::unique_ptr<nbui::frame::QVBaseWnd> window(frame && layout ? frame->InstantiateWindow(layout, false) : nullptr);
    std::shared_ptr<MessagesCache> cache = app.GetApplication()->Messages().Cache(true);
    if (auto* ticket = dynamic_cast<nbui::orderentry::QVOrderEntryWnd2*>(window.get()); ticket && cache && app.Groups()) {
      made = true;
      std::shared_ptr<nbui::frame::Group> group = app.Groups()->GetGroup(layout->groupNumber);
      group->SetSymbol("MSFT", 0, "", nullptr);
      ticket->SetGroup(group);
      ticket->impl->currentSymbol = "MSFT";
      ticket->showMessageBoxes = false;
      nborderentry::OrderEntryDefaults& t = ticket->Ticket();
      t.symbol = "MSFT";
      t.side = 'B';
      t.size = 100;
      t.route = "ARCA";
      t.orderType = "Stop";
      t.price = 0;
      refused = !ticket->SendOrder();
      posted = PumpUntil([&] {
        messages.clear();
        if (msgrows::FIFORowCache* rows = cache->Category(0))
          for (const auto& row : rows->Rows()) messages.push_back(row->Cell(messagecols::kMessage));
        return std::find(messages.begin(), messages.end(), nbui::orderentry::kZeroPriceText) != messages.end();
      });
      t.orderType = "Limit";
      t.price = 10.00;
      sent = ticket->SendOrder();
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  // The session's runs trace to its application log.
  const std::vector<std::string> commands = nbtest::AppLogTexts(DataFolder(), "COMMAND");
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(posted) << ::testing::PrintToString(messages);
  EXPECT_TRUE(sent);
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const std::string& l) { return l.rfind("OEW2:", 0) == 0; }),
            1)
      << ::testing::PrintToString(commands);
}

// A command whose run says one line: shown in the Messages window and written to the log.
class SayingCommand : public Command {
 public:
  using Command::Command;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Saying"; }
  nbcommands::ExecutedPtr DoExecute(nbcommands::CommandEnvironment&) override {
    return std::make_shared<nbcommands::ExecutedCommandSimple>("Sayer said this");
  }
};

// A command the session's manager runs after a login writes to that session: its trace and its
// result's log line to the application log, its result's line to the Messages window.
TEST_F(CQuivaraAppTest, ASessionCommandsLinesReachItsLogAndItsMessagesWindow) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  std::vector<std::string> messages;
  bool ran = false, shown = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    std::shared_ptr<MessagesCache> cache = app.GetApplication()->Messages().Cache(true);
    if (CommandManager* commands = app.Commands(); commands && cache) {
      ran = commands->ExecuteStandalone("Probe key", std::make_shared<SayingCommand>("Sayer")) != nullptr;
      shown = PumpUntil([&] {
        messages.clear();
        if (msgrows::FIFORowCache* rows = cache->Category(CommandManager::kMessageCategory))
          for (const auto& row : rows->Rows()) messages.push_back(row->Cell(messagecols::kMessage));
        return std::find(messages.begin(), messages.end(), "Sayer said this") != messages.end();
      });
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(shown) << ::testing::PrintToString(messages);
  const std::vector<std::string> traced = nbtest::AppLogTexts(DataFolder(), "COMMAND");
  EXPECT_NE(std::find(traced.begin(), traced.end(), "Probe key Sayer "), traced.end()) << ::testing::PrintToString(traced);
  const std::vector<std::string> said = nbtest::AppLogTexts(DataFolder(), "Sayer");
  EXPECT_NE(std::find(said.begin(), said.end(), "Sayer said this"), said.end()) << ::testing::PrintToString(said);
}

// The session's positions mark by the profit-and-loss rule of the session's configuration, as
// it is when they are marked: a change after the login is followed.
TEST_F(CQuivaraAppTest, TheSessionsPositionsMarkByTheSessionsProfitAndLossRule) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  std::vector<double> marks;  // by rule: 0 inside, 1 last
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    Application& session = *app.GetApplication();
    if (QVConfig* config = session.CurrentConfig()) {
      session.SetMarketStatus('F');
      auto data = std::make_shared<SymData>();
      data->symbol = "MARKED";
      data->valid = true;
      std::shared_ptr<Position> position = session.DefaultAccount().GetOrCreatePosition(data);
      position->shares = 100;
      position->bid = 10.00;
      position->ask = 10.10;
      position->last = 11.00;
      for (int32_t rule : {0, 1}) {
        config->Trading().PNLMode.Set(rule, false);
        marks.push_back(position->GetMarkPrice());
      }
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_EQ(marks, (std::vector<double>{10.00, 11.00}));
}

// The order entry window the frame opens after a login, as "New" opens it, paints with the order
// entry colours of the configuration the login loaded: background, field, text, and its Buy and
// Sell buttons.
TEST_F(CQuivaraAppTest, ATicketTheFrameOpensTakesTheConfigurationsOrderEntryColours) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  TicketWndMaker maker;
  constexpr COLORREF kBack = 0x102030, kField = 0x405060, kText = 0x708090, kBuy = 0x00A000, kSell = 0x0000A0;
  bool made = false;
  COLORREF back = 0, field = 0, text = 0, buy = 0, sell = 0, buyFace = 0, sellFace = 0;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* config = app.GetApplication()->CurrentConfig();
    nbconfig::QVConfigWindows& w = *config->Windows();
    w.OEClrBackground.Set(kBack, false);
    w.OEClrForeground.Set(kField, false);
    w.OEClrText.Set(kText, false);
    w.OEClrBuy.Set(kBuy, false);
    w.OEClrSell.Set(kSell, false);
    std::shared_ptr<nbui::frame::Layout> layout = nbui::frame::CreateLayoutForType("Order Entry 4", config);
    nbui::frame::QVDetachedFrame* opened = frame && layout ? frame->OpenWindowOfType(layout, MAKELPARAM(120, 300)) : nullptr;
    if (auto* ticket = dynamic_cast<nbui::orderentry::QVOrderEntryWnd2*>(opened ? opened->Hosted() : nullptr)) {
      const auto& i = *ticket->impl;
      made = PumpUntil([&] { return ticket->IsSettingsActive() && i.buyButton && i.sellButton; });
      back = i.backgroundColour;
      field = i.foregroundColour;
      text = i.textColour;
      buy = i.buyColour;
      sell = i.sellColour;
      if (made) {
        buyFace = i.buyButton->pictureColour;
        sellFace = i.sellButton->pictureColour;
      }
    }
    if (frame) frame->CloseAllDetachedFrames();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_EQ(back, kBack);
  EXPECT_EQ(field, kField);
  EXPECT_EQ(text, kText);
  EXPECT_EQ(buy, kBuy);
  EXPECT_EQ(sell, kSell);
  EXPECT_EQ(buyFace, kBuy);
  EXPECT_EQ(sellFace, kSell);
}

// The order entry window the frame opens offers in its "Market" list only the markets the
// login's configuration lists for it, and follows each change of that list; an empty list
// offers every market.
TEST_F(CQuivaraAppTest, ATicketTheFrameOpensOffersTheConfigurationsMarkets) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  TicketWndMaker maker;
  plat::WindowLayerFakeBackend fake;  // the settings apply's timer runs in virtual time
  using Keys = std::vector<std::string>;
  Keys listed, changed, everyMarket;
  bool offered = false, followed = false, followedEmpty = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* config = app.GetApplication()->CurrentConfig();
    config->Quotes()->AdditionalECNs.Set({"ARCA", "BATS", "EDGX"}, false);
    config->Trading().OEWMarkets.Set({"ARCA", "EDGX", "IEXG"}, false);
    std::shared_ptr<nbui::frame::Layout> layout = nbui::frame::CreateLayoutForType("Order Entry 4", config);
    nbui::frame::QVDetachedFrame* opened = frame && layout ? frame->OpenWindowOfType(layout, MAKELPARAM(120, 300)) : nullptr;
    if (auto* ticket = dynamic_cast<nbui::orderentry::QVOrderEntryWnd2*>(opened ? opened->Hosted() : nullptr)) {
      auto keys = [&] {
        Keys out;
        for (const auto& entry : ticket->impl->routeState.machine.params.route.entries) out.push_back(entry.key);
        return out;
      };
      auto until = [&](const std::function<bool()>& done) {
        return PumpUntil([&] {
          fake.Advance(25);
          return done();
        });
      };
      // A limit ticket: its "Market" list is the venues' list.
      offered = until([&] { return ticket->IsSettingsActive() && !keys().empty(); });
      listed = keys();
      config->Trading().OEWMarkets.Set({"BATS"}, true);
      followed = until([&] { return keys() == Keys{"BATS"}; });
      changed = keys();
      config->Trading().OEWMarkets.Set({}, true);
      followedEmpty = until([&] { return keys().size() == 3; });
      everyMarket = keys();
    }
    if (frame) frame->CloseAllDetachedFrames();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(offered);
  EXPECT_EQ(listed, (Keys{"ARCA", "EDGX"}));
  EXPECT_TRUE(followed) << ::testing::PrintToString(changed);
  EXPECT_TRUE(followedEmpty) << ::testing::PrintToString(everyMarket);
  EXPECT_EQ(everyMarket, (Keys{"ARCA", "BATS", "EDGX"}));
}

// An open order entry window follows a change of the settings it watches, each on its own: a
// switch of the settings, a right, a trading list and the trader's commands.
TEST_F(CQuivaraAppTest, AnOpenTicketFollowsEachSettingItWatches) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  struct TicketWndMaker {
    TicketWndMaker() { nbui::orderentry::InstallOrderEntryWndCreator(); }
    ~TicketWndMaker() { nbui::frame::SetOrderEntryWndCreator(nullptr); }
  } maker;
  plat::WindowLayerFakeBackend fake;  // the settings apply's timer runs in virtual time
  using nbui::orderentry::QVOrderEntryWnd2;
  auto offers = [](QVOrderEntryWnd2& ticket, const std::string& type) {
    for (const auto& entry : ticket.impl->routeState.machine.params.orderType.entries)
      if (entry.key == type) return true;
    return false;
  };
  struct Row {
    const char* value;
    std::function<void(QVConfig&)> change;
    std::function<bool(QVOrderEntryWnd2&)> followed;
  };
  bool goButton = true;
  const std::vector<Row> rows = {
      {"OEWindowUseGoButton", [&](QVConfig& c) { c.Settings().OEWindowUseGoButton.Set(!goButton, true); },
       [&](QVOrderEntryWnd2& t) { return t.useGoButton == !goButton; }},
      {"UserRightsSmartOrders", [](QVConfig& c) { c.Rights().UserRightsSmartOrders.Set(true, true); },
       [&](QVOrderEntryWnd2& t) { return offers(t, "Smart"); }},
      {"DoneTradeAccounts", [](QVConfig& c) { c.Trading().DoneTradeAccounts.Set({"DT1"}, true); },
       [&](QVOrderEntryWnd2& t) { return offers(t, "Done Trade"); }},
      {"UserCommands",
       [](QVConfig& c) {
         auto* section = dynamic_cast<nbcommands::QVConfigCommands*>(c.Commands());
         ASSERT_NE(section, nullptr);
         auto commands = section->UserCommands.value;
         commands["STOP1"] = nbcommands::MakeCommand<nbcommands::CommandStop>("STOP1");
         section->UserCommands.Set(commands, true);
       },
       [&](QVOrderEntryWnd2& t) { return offers(t, "Stop Command"); }},
  };
  bool opened = false;
  std::vector<std::string> missed;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* config = app.GetApplication()->CurrentConfig();
    goButton = config->Settings().OEWindowUseGoButton.value;
    config->Rights().UserRightsSmartOrders.Set(false, false);
    config->Rights().UserRightsDoneTrades.Set(true, false);
    config->Trading().DoneTradeAccounts.Set({}, false);
    config->Rights().UserRightsStopOrders.Set(true, false);
    std::shared_ptr<nbui::frame::Layout> layout = nbui::frame::CreateLayoutForType("Order Entry 4", config);
    nbui::frame::QVDetachedFrame* window = frame && layout ? frame->OpenWindowOfType(layout, MAKELPARAM(120, 300)) : nullptr;
    if (auto* ticket = dynamic_cast<QVOrderEntryWnd2*>(window ? window->Hosted() : nullptr)) {
      auto until = [&](const std::function<bool()>& done) {
        return PumpUntil([&] {
          fake.Advance(25);
          return done();
        });
      };
      opened = until([&] { return ticket->IsSettingsActive() && offers(*ticket, "Limit"); });
      for (const Row& row : rows) {
        if (!opened || row.followed(*ticket)) {
          missed.push_back(std::string(row.value) + " (before the change)");
          continue;
        }
        row.change(*config);
        if (!until([&] { return row.followed(*ticket); })) missed.push_back(row.value);
      }
    }
    if (frame) frame->CloseAllDetachedFrames();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

// What a command saw of its run: the manager running it, its configuration and market data.
struct SeenRun {
  CommandManager* manager = nullptr;
  QVConfig* config = nullptr;
  nbmarketdata::MarketDataHost* marketData = nullptr;
  int runs = 0;
};
class SeesItsRun : public Command {
 public:
  explicit SeesItsRun(std::shared_ptr<SeenRun> seen) : Command("SEES"), seen_(std::move(seen)) {}
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Sees"; }
  nbcommands::ExecutedPtr DoExecute(nbcommands::CommandEnvironment& env) override {
    seen_->manager = env.Manager();
    seen_->config = env.GetConfig();
    seen_->marketData = env.MarketData();
    ++seen_->runs;
    return nullptr;
  }

 private:
  std::shared_ptr<SeenRun> seen_;
};

// A window the frame makes after a login runs its commands through the session's command
// manager, made with the program's option windows and security master: a hot button's run
// reads the trader's configuration and the application's market data.
TEST_F(CQuivaraAppTest, AWindowTheFrameMakesRunsItsCommandsThroughTheSessionsManager) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  nbui::hotbuttons::InstallHotButtonsWnd();  // as the program's start does
  auto seen = std::make_shared<SeenRun>();
  CommandManager* session = nullptr;
  QVConfig* login = nullptr;
  nbmarketdata::MarketDataHost* marketData = nullptr;
  bool made = false, hosts = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    session = app.Commands();
    login = app.GetApplication()->CurrentConfig();
    marketData = &app.GetApplication()->MarketData();
    // The session's security master answers as the login's own (the full requirement while it
    // has none).
    const nbsecmaster::SecurityMaster* own = app.GetApplication()->GetSecurityMaster();
    hosts = session && &session->OptionWindows() == &nbui::options::OptionsQuoteWindowHost() &&
            session->SecurityMaster().GetMarginRequirement("", false) ==
                (own ? own->GetMarginRequirement("", false) : 100);
    QVFrameWnd* frame = QVFrameWnd::Get();
    nbcommands::QVConfigCommands* section = nbcommands::CommandsSectionOf(login);
    std::shared_ptr<nbui::frame::Layout> layout = nbui::frame::CreateLayoutForType("HotButtons", login);
    std::unique_ptr<nbui::frame::QVBaseWnd> window(frame && layout ? frame->InstantiateWindow(layout, false) : nullptr);
    if (auto* bar = dynamic_cast<nbui::hotbuttons::QVHotButtonsWnd*>(window.get()); bar && section) {
      made = true;
      auto probe = std::make_shared<SeesItsRun>(seen);
      probe->Init();
      section->UserCommands.Set({{"SEES", probe}}, false);
      bar->CN.Set({"SEES"});
      bar->ClickButton(0);
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(hosts);
  ASSERT_TRUE(made);
  EXPECT_EQ(seen->runs, 1);
  EXPECT_EQ(seen->manager, session);
  EXPECT_EQ(seen->config, login);
  EXPECT_EQ(seen->marketData, marketData);
}

// The session's command manager answers the NYSE question from the login's symbol lists,
// whichever other application the process made after it.
TEST_F(CQuivaraAppTest, TheSessionsCommandsAskTheLoginsSecurityMasterWhicheverApplicationCameLater) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
  bool listed = false, elsewhere = false, nyse = false, nasdaq = true;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    Application* login = app.GetApplication();
    listed = login && app.Commands() &&
             PumpUntil([&] { return login->GetSecurityMaster() && login->GetSecurityMaster()->IsNyseSymbol("IBM"); });
    if (listed) {
      std::filesystem::create_directories(DataFolder() / "other");
      Application other(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
      elsewhere = Application::Get() == &other;
      nyse = app.Commands()->SecurityMaster().IsNyseSymbol("IBM");
      nasdaq = app.Commands()->SecurityMaster().IsNyseSymbol("AAPL");
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(listed);
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(nyse);
  EXPECT_FALSE(nasdaq);
}

// The frame's settings commands open the settings dialog on the login's configuration,
// whichever one the process-wide pointer names: on every tab the trader is offered, the
// dialog and the page it shows read the login's.
TEST_F(CQuivaraAppTest, TheFramesSettingsDialogAndItsPagesEditTheLoginsConfiguration) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::GuiApplication::EnsureCreated();  // the dialog's fonts
  nbui::settings::RegisterSettingsPages();  // as the program's start does
  std::vector<UINT> tabs, opened, theLogins;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the commands reach the frame's window
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVConfig* login = running.GetApplication()->CurrentConfig();
    QVFrameWnd* frame = QVFrameWnd::Get();
    if (login && frame && frame->GetSafeHwnd()) {
      nbtest::NoCurrentConfig none;
      QVConfig other("other", false, nbtest::QuietSectionHosts());
      QVConfig::current = &other;
      tabs = nbui::settings::QVOptionsDlg::AvailableTabs(login);
      for (UINT tab : tabs) {
        // Looked at from inside the dialog's own loop, then closed.
        plat::PostToMessageLoop([&, tab] {
          auto* dialog = nbui::settings::QVOptionsDlg::OpenDialog();
          if (!dialog) return;
          opened.push_back(tab);
          if (dialog->Config() == login && dialog->currentPage && dialog->currentPage->Config() == login)
            theLogins.push_back(tab);
          dialog->EndDialog(IDCANCEL);
        });
        frame->SendMessage(WM_COMMAND, tab, 0);
      }
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_FALSE(tabs.empty());
  EXPECT_EQ(opened, tabs);
  EXPECT_EQ(theLogins, tabs);
}

// The frame's settings commands open the dialog on the login's configuration over the login's
// frame, whichever other main frame the process made after it.
TEST_F(CQuivaraAppTest, TheFramesSettingsCommandsOpenOverTheLoginsFrameWhicheverFrameCameLater) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::GuiApplication::EnsureCreated();  // the dialog's fonts
  nbui::settings::RegisterSettingsPages();  // as the program's start does
  bool elsewhere = false, opened = false, theLogins = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the commands reach the frame's window
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVConfig* login = running.GetApplication()->CurrentConfig();
    QVFrameWnd* frame = QVFrameWnd::Get();
    const std::vector<UINT> tabs = login ? nbui::settings::QVOptionsDlg::AvailableTabs(login) : std::vector<UINT>{};
    if (frame && frame->GetSafeHwnd() && !tabs.empty()) {
      QVFrameWnd other(nbtest::TestFrameEnvironment());
      elsewhere = QVFrameWnd::Get() == &other;
      plat::PostToMessageLoop([&] {
        auto* dialog = nbui::settings::QVOptionsDlg::OpenDialog();
        if (!dialog) return;
        opened = true;
        theLogins = dialog->Config() == login;
        dialog->EndDialog(IDCANCEL);
      });
      frame->SendMessage(WM_COMMAND, tabs.front(), 0);
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(theLogins);
}

// The settings dialog the login's frame opens places itself below that frame, and its About
// page says an address no browser takes on that frame's message line and writes a refused one
// to the login's debug log, whichever other main frame the process made after it.
TEST_F(CQuivaraAppTest, TheSettingsDialogStandsBelowTheLoginsFrameWhicheverFrameCameLater) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::GuiApplication::EnsureCreated();  // the dialog's fonts
  nbui::settings::RegisterSettingsPages();  // as the program's start does
  bool elsewhere = false, opened = false, below = false;
  std::string line, debugLog;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the dialog stands below the frame's window
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    if (frame && frame->GetSafeHwnd()) {
      QVFrameWnd other(nbtest::TestFrameEnvironment());
      elsewhere = QVFrameWnd::Get() == &other;
      plat::SetAddressOpener([](const std::string&) { return false; });
      plat::PostToMessageLoop([&] {
        auto* dialog = nbui::settings::QVOptionsDlg::OpenDialog();
        if (!dialog) return;
        opened = true;
        below = dialog->MainFrame() == frame;
        for (nbui::settings::QVTabForm* page : dialog->pages)
          if (auto* about = dynamic_cast<nbui::settings::QVFormAbout*>(page)) {
            nbui::settings::QVFormAbout::OpenDownload(*about, "https://download.example/new.pkg");
            nbui::settings::QVFormAbout::OpenDownload(*about, "file:///usr/bin/xterm");
          }
        line = frame->StandingMessage();
        dialog->EndDialog(IDCANCEL);
      });
      frame->SendMessage(WM_COMMAND, nbui::settings::QVOptionsDlg::kAbout, 0);
      plat::SetAddressOpener(nullptr);
      running.GetApplication()->GetLogSession().Drain();
      for (const auto& f : std::filesystem::directory_iterator(DataFolder()))
        if (f.path().filename().string().rfind("DebugLog_", 0) == 0) debugLog += ReadFile(f.path());
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(below);
  EXPECT_NE(line.find(nbui::controls::NoBrowserText("https://download.example/new.pkg")), std::string::npos) << line;
  EXPECT_NE(debugLog.find("CONFIG DLG: Download address refused: file:///usr/bin/xterm"), std::string::npos)
      << debugLog;
}

// The hooks the login's frame services install reach that frame, whichever other main frame
// the process makes after it: the hot key goes to its window and the configuration's reports
// land in its message history.
TEST_F(CQuivaraAppTest, TheHooksReachTheLoginsFrameWhicheverFrameCameLater) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  bool elsewhere = false, window = false, reported = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the frame has a window to take the hot key
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    Application* login = running.GetApplication();
    QVConfig* config = login ? login->CurrentConfig() : nullptr;
    const auto& commands = nbcommands::QVConfigCommands::Hooks();
    if (frame && frame->GetSafeHwnd() && config && commands.mainFrameWindow) {
      QVFrameWnd other(nbtest::TestFrameEnvironment());
      elsewhere = QVFrameWnd::Get() == &other;
      window = commands.mainFrameWindow() == frame->GetSafeHwnd();
      config->Screen().FrameMessage("Settings copied to the desk", 30);
      reported = PumpUntil([&] {
        for (const std::string& item : frame->MessageHistoryItems())
          if (item.find("Settings copied to the desk") != std::string::npos) return true;
        return false;
      });
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(window);
  EXPECT_TRUE(reported);
}

// With the market summary right the frame's catalogue offers the scanner window over the
// login's scanner, whichever other application the process made after it.
TEST_F(CQuivaraAppTest, TheCatalogueOffersTheScannerOfTheLoginWhicheverApplicationCameLater) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
  bool elsewhere = false, offered = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the catalogue is the frame's window layout's
  app.onLoggedIn = [&](CQuivaraApp& running) {
    Application* login = running.GetApplication();
    QVFrameWnd* frame = QVFrameWnd::Get();
    QVConfig* config = login ? login->CurrentConfig() : nullptr;
    if (frame && config && frame->Catalogue()) {
      config->Rights().UserRightsMarketSummary.value = true;
      std::filesystem::create_directories(DataFolder() / "other");
      Application other(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
      elsewhere = Application::Get() == &other;
      frame->BuildPaletteCatalogue();
      offered = frame->Catalogue()->FindEntry("Vex Scan") != nullptr;
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(offered);
}

// The control service started at the login hands what another program hands over at the
// control port to the login's frame, whichever other main frame the process makes: "CD|1|MSFT"
// moves the application's group 0 to MSFT.
TEST_F(CQuivaraAppTest, SymbolsHandedOverAtTheControlPortReachTheLoginsFrame) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes, true));
  // The control port listens on the completion-port transport only.
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "NetworkMode", 1));
  nbui::frame::GroupMemberWindow::SetControlPort(0);
  bool listening = false, moved = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the frame takes the handed-over data on its window
  app.onLoggedIn = [&](CQuivaraApp& running) {
    // Another main frame, made after the login's, with groups of its own.
    QVFrameWnd other(nbtest::TestFrameEnvironment());
    listening = PumpUntil([] { return nbui::frame::GroupMemberWindow::ControlPort() > 0; });
    nbui::frame::GroupManager* groups = running.Groups();
    if (listening && groups) {
      boost::asio::io_context io;
      boost::asio::ip::tcp::socket client(io);
      client.connect({boost::asio::ip::make_address("127.0.0.1"),
                      static_cast<uint16_t>(nbui::frame::GroupMemberWindow::ControlPort())});
      boost::asio::write(client, boost::asio::buffer(std::string("CD|1|MSFT@")));
      moved = PumpUntil([&] { return groups->GetGroupZero()->GetSymbol() == "MSFT"; });
      client.close();
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  nbui::frame::GroupMemberWindow::SetControlPort(0);
  ASSERT_TRUE(listening);
  EXPECT_TRUE(moved);
}

// Without a bound control listener (the default transport has none) the application record
// the login's frame publishes names port 0, never a negative one.
TEST_F(CQuivaraAppTest, TheFramesApplicationRecordNamesNoPortWhileNoListenerIsBound) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  nbui::frame::PublishedRecords& records = nbui::frame::PublishedRecords::Instance();
  const std::filesystem::path folder = DataFolder().parent_path() / "records";
  records.SetFolder(folder);
  std::string published;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the frame publishes the record on its window
  app.onLoggedIn = [&](CQuivaraApp& running) {
    PumpUntil([&] {
      std::ifstream in(records.FilePath());
      std::ostringstream text;
      text << in.rdbuf();
      published = text.str();
      return published.find("application,") != std::string::npos;
    });
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  records.RemoveAll();
  records.SetFolder(nbui::frame::PublishedRecords::DefaultFolder());
  const size_t at = published.find(' ');
  ASSERT_NE(at, std::string::npos) << published;
  EXPECT_EQ(published.substr(at), " application,demo,0\n");
}

// A window the frame makes after a login is handed that frame as its window manager: a window
// it opens lands in a detached frame of the main frame, itself handed the same manager.
TEST_F(CQuivaraAppTest, TheFramesWindowsOpenTheirWindowsInThatFrame) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  auto placeholder = [](int width) {
    auto layout = PlaceholderLayout();
    layout->rect = plat::RECT{0, 0, width, 172};
    return layout;
  };
  bool made = false, handed = false, inTheFrame = false, openedHanded = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    std::unique_ptr<nbui::frame::QVBaseWnd> window(frame ? frame->InstantiateWindow(placeholder(192), false)
                                                          : nullptr);
    if (window) {
      made = true;
      handed = &window->Context().Windows() == frame;
    }
    if (handed) {
      const nbui::frame::IWindowManager::Opened opened =
          window->Context().Windows().OpenDetachedWindow(placeholder(200), plat::POINT{120, 140});
      auto* detached = dynamic_cast<nbui::frame::QVDetachedFrame*>(opened.frame);
      inTheFrame = detached && frame->Frames().count(detached) && &detached->Manager() == frame;
      if (auto* hosted = detached ? detached->Hosted() : nullptr)
        openedHanded = &hosted->Context().Windows() == frame;
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_TRUE(handed);
  EXPECT_TRUE(inTheFrame);
  EXPECT_TRUE(openedHanded);
}

// A window the frame makes after a login is handed the session's own hosts: its groups, its
// command manager, its application with that application's market data and message log, and
// the system's clock.
TEST_F(CQuivaraAppTest, TheFramesWindowsAreHandedTheSessionsHosts) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  std::vector<std::string> strangers;
  bool made = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    std::unique_ptr<nbui::frame::QVBaseWnd> window(frame ? frame->InstantiateWindow(PlaceholderLayout(), false)
                                                          : nullptr);
    if (window) {
      made = true;
      const nbui::frame::WindowContext& context = window->Context();
      nbbusiness::Application* session = app.GetApplication();
      const std::vector<std::pair<const char*, bool>> hosts = {
          {"groups", &context.Groups() == app.Groups()},
          {"commands", &context.Commands() == app.Commands()},
          {"session", context.Session() == session},
          {"market data", session && &context.MarketData() == &session->MarketData()},
          {"message log", session && &context.MessageLog() == &session->Messages()},
          {"clock", &context.Clock() == &nbui::frame::WindowClock::System()},
      };
      for (const auto& [name, same] : hosts)
        if (!same) strangers.push_back(name);
    }
    window.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_THAT(strangers, testing::IsEmpty());
}

// The drawn look is the logged-in trader's "NewIndexBarStyle" under the right to the newer
// look: a style of 2 and up without the right falls back to 1, 0 and 1 stand either way. The
// main frame goes by the same rule; a later change of the setting or the right is followed;
// after the session there is no configuration, which is style 1.
TEST_F(CQuivaraAppTest, TheUIStyleIsTheTradersSettingUnderTheRightToTheNewerLook) {
  using nbui::draw::GetUIStyle;
  struct Case {
    const char* style;
    const char* right;
    int32_t want;
  } cases[] = {{"3", "1", 3}, {"3", "0", 1}, {"2", "0", 1}, {"0", "0", 0}, {"0", "1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " right " + c.right);
    nbsim::ConfigServer server;
    server.AddUser("demo", "Pa55-word");
    server.AddRows("demo", {{"NewIndexBarStyle", c.style}, {"UserRightNewUICapable", c.right}});
    PointAt(server.Start(0));
    bool framed = false;
    int32_t atLogin = -1, frameStyle = -1, rightGranted = -1, styleZero = -1;
    int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
      QVFrameWnd* frame = QVFrameWnd::Get();
      QVConfig* config = app.GetApplication()->CurrentConfig();
      framed = frame != nullptr && config != nullptr;
      atLogin = GetUIStyle();
      if (framed && atLogin == c.want) {  // a wrong start fails below without the waits
        frameStyle = frame->UiStyle();
        config->Rights().UserRightNewUICapable.Set(true, true);
        config->Settings().NewIndexBarStyle.Set(3, true);
        if (PumpUntil([] { return GetUIStyle() == 3; })) rightGranted = GetUIStyle();
        config->Settings().NewIndexBarStyle.Set(0, true);
        if (PumpUntil([] { return GetUIStyle() == 0; })) styleZero = frame->UiStyle();
      }
      app.RequestExit(0, "Test exit");
    });
    EXPECT_EQ(code, 0) << err_.str();
    ASSERT_TRUE(framed);
    EXPECT_EQ(atLogin, c.want);
    EXPECT_EQ(frameStyle, c.want);
    EXPECT_EQ(rightGranted, 3) << "the granted right and style 3 are followed";
    EXPECT_EQ(styleZero, 0) << "the classic style is followed by the frame too";
    EXPECT_EQ(GetUIStyle(), 1) << "no configuration after the session";
  }
}

// The "Load Predefined Layout" list is the ".nbp" files of the data folder's "layouts"
// folder at start-up, in name order; other files and folders are not layouts.
TEST_F(CQuivaraAppTest, ThePredefinedLayoutsAreTheLayoutFilesFoundAtStartUp) {
  const std::filesystem::path folder = DataFolder() / "layouts";
  std::filesystem::create_directories(folder / "Folder.nbp");
  for (const char* name : {"Swing.nbp", "Day.nbp", "notes.txt"}) std::ofstream(folder / name) << "x\r\n";
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  std::vector<std::string> names;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    if (QVFrameWnd* frame = QVFrameWnd::Get()) names = frame->predefinedLayoutNames;
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_EQ(names, (std::vector<std::string>{"Day", "Swing"}));
  std::filesystem::remove_all(folder);
}

// The user's configuration is joined to the windows: the ids its stored window states hold
// are reserved, and, with "CancelOnCloseEvents" on, the close after a trading session runs
// "CancelAll-NonGTC" through the command manager under the source "Trading Events", once.
TEST_F(CQuivaraAppTest, TheUsersConfigurationReservesWindowIdsAndCancelsAtTheClose) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  int32_t firstFreeId = -1;
  // Two level 1 windows registered against their group order, and what the frame's
  // collection leaves: every registered window in group order, numbered by position.
  QVQuoteWnd* inGroup30 = nullptr;
  QVQuoteWnd* inGroup10 = nullptr;
  std::vector<QVQuoteWnd*> collected;
  std::vector<int> ordinals;
  std::vector<int> groupNumbers;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    QVConfig* config = app.GetApplication()->CurrentConfig();
    if (config) {
      QVFrameWnd* frame = QVFrameWnd::Get();
      std::vector<std::unique_ptr<QVQuoteWnd>> quotes;
      for (int number : {30, 10}) {
        auto w = std::make_unique<QVQuoteWnd>(nbtest::TestContext());
        if (!w->Create(CreateQuoteLayout(false, w->Config()))) break;
        w->SetGroup(nbtest::TestGroups().GetGroup(number));
        (number == 30 ? inGroup30 : inGroup10) = w.get();
        quotes.push_back(std::move(w));
      }
      // Recreating the saved frames leaves the quote windows in group order.
      if (frame) frame->ProcessDetachedFrames(0, false, false, false);
      collected = QVQuoteWnd::QuoteWindows();
      for (QVQuoteWnd* w : collected) {
        ordinals.push_back(w->WindowOrdinal());
        groupNumbers.push_back(w->GetGroup() ? w->GetGroup()->GetNumber() : 0);
      }
      quotes.clear();
      ConfigEmbed::ClearIds();
      config->MarkWindowIdAllocated(0);
      firstFreeId = ConfigEmbed::AllocateId();
      ConfigEmbed::ClearIds();
      config->Trading().CancelOnCloseEvents.Set(true, false);
      // As the quote service's market status reaches the application and the configuration.
      for (char letter : {'F', 'D', 'D'}) {
        app.GetApplication()->SetMarketStatus(letter);
        config->OnMarketStatus(letter);
      }
    }
    app.RequestExit(0, "Test exit");
  });
  const std::vector<std::string> commands = nbtest::AppLogTexts(DataFolder(), "COMMAND");
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_EQ(firstFreeId, 1);
  // The frame renumbers the quote windows in group order after recreating frames.
  ASSERT_NE(inGroup30, nullptr);
  ASSERT_NE(inGroup10, nullptr);
  const auto at = [&](QVQuoteWnd* w) { return std::find(collected.begin(), collected.end(), w) - collected.begin(); };
  EXPECT_LT(at(inGroup10), at(inGroup30));
  EXPECT_TRUE(std::is_sorted(groupNumbers.begin(), groupNumbers.end())) << ::testing::PrintToString(groupNumbers);
  for (size_t i = 0; i < ordinals.size(); ++i) EXPECT_EQ(ordinals[i], static_cast<int>(i));
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& l) { return l.rfind("Trading Events CancelAll-NonGTC", 0) == 0; }),
            1)
      << ::testing::PrintToString(commands);
}

// Switching the page dismisses the open mock-trade popup: the next one asked for is new.
TEST_F(CQuivaraAppTest, APageSwitchDismissesTheOpenMockTradePopup) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  InstallMockTradeWnd();  // as the program's start-up does
  struct Uninstall {
    ~Uninstall() {
      SetLayoutTypeMaker("Mock Trade", nullptr);
      QVConfigLayout::MockTradePopupDefault() = nullptr;
    }
  } uninstall;
  NBMockTradeWnd* first = nullptr;
  NBMockTradeWnd* same = nullptr;
  NBMockTradeWnd* afterSwitch = nullptr;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    if (QVFrameWnd* frame = QVFrameWnd::Get()) {
      first = NBMockTradeWnd::OpenPopup(frame);
      same = NBMockTradeWnd::OpenPopup(frame);
      frame->ShowPage(1, false);
      afterSwitch = NBMockTradeWnd::OpenPopup(frame);
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(same, first);
  EXPECT_NE(afterSwitch, nullptr);
  EXPECT_NE(afterSwitch, first);
}

namespace {

// A working supervisor reduced to its symbol, its shares left and its account.
class WorkingSupervisorProbe : public OrderSupervisor {
 public:
  WorkingSupervisorProbe(std::string s, Account* owner) {
    symbol = std::move(s);
    account = owner;
  }
  int GetExecutedShares() const override { return 0; }
  int GetOriginalShares() const override { return 100; }
  int GetPendingShares() const override { return 100; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override { return 1; }
  std::string GetTypeName() const override { return "Probe"; }
  bool IsBuy() const override { return true; }
  void CancelWorkingOrders() override {}
};

}  // namespace

// An account's and a command's quotes are their application's: a position of the default
// account watches its application's registry quote, a close-out of a position without a quote
// prices from that registry, a supervisor started without a quote subscribes its own through
// the login's quote service, and a command run's quote of a symbol it was not handed is the
// registry's.
TEST_F(CQuivaraAppTest, TheAccountsAndCommandsTakeTheirQuotesFromTheApplicationsRegistry) {
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(PointAtWithQuotes(server, quotes));
  bool ran = false, positions = false, closeouts = false, supervisors = false, commands = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    Application* application = app.GetApplication();
    Account& account = application->DefaultAccount();
    nbmarketdata::QuoteRegistry& own = application->MarketData().Quotes();
    const auto symbolData = [](const char* symbol) {
      auto data = std::make_shared<SymData>();
      data->symbol = symbol;
      data->valid = true;
      return std::shared_ptr<const SymData>(data);
    };
    if (application->QuoteService()) {
      ran = true;
      std::shared_ptr<Position> held = account.GetOrCreatePosition(symbolData("AQPOS"));
      held->AttachMarketData();
      positions = held->quote && held->quote == own.Get("AQPOS", false);
      held->DetachMarketData();
      auto unquoted = std::make_shared<Position>(symbolData("AQCLS"), &account);
      std::shared_ptr<nbmarketdata::Quote> closing = nbaccounts::CloseoutQuote(*unquoted);
      closeouts = closing && closing == own.Get("AQCLS", false);
      auto probe = std::make_shared<WorkingSupervisorProbe>("AQSUP", &account);
      if (probe->Start() && probe->quote)
        supervisors = probe->quote->Host().QuoteService().get() == application->QuoteService();
      probe->Detach();
      nbcommands::CommandEnvironment run;
      run.SetManager(app.Commands());  // a run of the session's manager
      std::shared_ptr<nbmarketdata::Quote> asked = run.GetSymbolQuote("AQCMD");
      commands = asked && asked == own.Get("AQCMD", false);
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(positions);
  EXPECT_TRUE(closeouts);
  EXPECT_TRUE(supervisors);
  EXPECT_TRUE(commands);
}

// A supervisor that starts or ends makes every open quote window recount the working
// supervised orders of its symbol.
TEST_F(CQuivaraAppTest, SupervisorChangesMakeTheQuoteWindowsRecountTheirOrders) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  PointAt(server.Start(0));
  int before = -1, started = -1, ended = -1, expected = -1;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    Account& account = app.GetApplication()->DefaultAccount();
    auto w = std::make_unique<QVQuoteWnd>(nbtest::TestContext());
    if (w->Create(CreateQuoteLayout(false, w->Config()))) {
      auto sym = std::make_shared<SymData>();
      sym->symbol = "MSFT";
      sym->valid = true;
      w->GetQuote()->symbol = "MSFT";
      w->GetQuote()->symData = sym;
      w->GetQuote()->l1Valid = true;
      MMQuote e;
      e.mmid = "ARCA";
      e.price = 25.10;
      e.isBid = true;
      w->GetQuote()->bids.push_back(e);
      w->SetAccount(&account);
      w->SetPosition(std::make_shared<Position>(nullptr, &account));
      before = w->OpenOrderCount();
      const BPCount counters = account.GetOrderCounts();
      expected = 1 + counters.equity + counters.second + counters.option;
      auto probe = std::make_shared<WorkingSupervisorProbe>("MSFT", &account);
      SupervisorRegistry::Working().insert(probe);
      SupervisorRegistry::Instance().PendingChangedUpdateAll();
      started = w->OpenOrderCount();
      SupervisorRegistry::Working().erase(probe);
      SupervisorRegistry::Instance().PendingChangedUpdateAll();
      ended = w->OpenOrderCount();
      w->GetQuote()->bids.clear();
      w->SetPosition(nullptr);
      w->SetAccount(nullptr);
    }
    w.reset();
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_EQ(before, 0);
  EXPECT_EQ(started, expected);
  EXPECT_EQ(ended, expected - 1);
}

// The catalogue's "SubscriptionCount" run in the program reports, on the main frame's queue,
// the number of detached frames and the three subscription counts on the Messages window.
TEST_F(CQuivaraAppTest, TheSubscriptionCountCommandReportsOnTheMainFrame) {
  nbsim::QuoteServer quote;
  const uint16_t qport = quote.Start(0);
  ASSERT_NE(qport, 0);
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}, {"SRV_SSL_Quote", "0"}});
  PointAt(server.Start(0));
  std::vector<std::string> lines;
  bool ran = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    std::shared_ptr<MessagesCache> cache = app.GetApplication()->Messages().Cache(true);
    std::shared_ptr<Command> command = CommandManager::FindByName("SubscriptionCount");
    if (cache && command && QVFrameWnd::Get()) {
      ran = app.Commands()->ExecuteStandalone("Test", command) != nullptr;
      const auto collect = [&] {
        lines.clear();
        if (msgrows::FIFORowCache* rows = cache->Category(0))
          for (const auto& row : rows->Rows()) lines.push_back(row->Cell(messagecols::kMessage));
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("Equity Trade subscriptions: ", 0) == 0; });
      };
      PumpUntil(collect);
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(ran);
  for (const char* label : {"Windows: 0", "Equity Level 1 subscriptions: ", "All Level 2 subscriptions: ",
                            "Equity Trade subscriptions: "})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(label, 0) == 0; }))
        << label << " in " << ::testing::PrintToString(lines);
}

// The same report comes from the login's frame when another main frame came after it.
TEST_F(CQuivaraAppTest, TheSubscriptionCountCommandReportsOnTheLoginsFrameWhicheverFrameCameLater) {
  nbsim::QuoteServer quote;
  const uint16_t qport = quote.Start(0);
  ASSERT_NE(qport, 0);
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}, {"SRV_SSL_Quote", "0"}});
  PointAt(server.Start(0));
  bool elsewhere = false, reported = false;
  int code = Run({"demo", "Pa55-word"}, "", [&](CQuivaraApp& app) {
    std::shared_ptr<MessagesCache> cache = app.GetApplication()->Messages().Cache(true);
    std::shared_ptr<Command> command = CommandManager::FindByName("SubscriptionCount");
    if (cache && command && QVFrameWnd::Get()) {
      QVFrameWnd other(nbtest::TestFrameEnvironment());
      elsewhere = QVFrameWnd::Get() == &other;
      app.Commands()->ExecuteStandalone("Test", command);
      reported = PumpUntil([&] {
        if (msgrows::FIFORowCache* rows = cache->Category(0))
          for (const auto& row : rows->Rows())
            if (row->Cell(messagecols::kMessage).rfind("Equity Level 1 subscriptions: ", 0) == 0) return true;
        return false;
      });
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(reported);
}

TEST_F(CQuivaraAppTest, FailedLoginsExitNonZeroWithAClearMessage) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "right");
  uint16_t port = server.Start(0);
  PointAt(port);
  EXPECT_EQ(Run({"demo", "wrong"}), CQuivaraApp::kLoginFailed);
  EXPECT_NE(err_.str().find("Nimbrel: login failed: Login refused"), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "demo.nbc"));

  PointAt(nbsim::RefusingPort());
  EXPECT_EQ(Run({"demo", "right"}), CQuivaraApp::kLoginFailed);
  EXPECT_NE(err_.str().find("Cannot reach the configuration server"), std::string::npos) << err_.str();
}

// A quote connection lost after the login: the trader gets the warning box and the log its
// alert line; the orderly stop that follows shows none.
TEST_F(CQuivaraAppTest, ALostQuoteConnectionShowsTheWarningBox) {
  nbsim::QuoteServer quote;
  const uint16_t qport = quote.Start(0);
  ASSERT_NE(qport, 0);
  nbsim::ConfigServer server;
  server.AddUser("demo", "pw");
  server.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}, {"SRV_SSL_Quote", "0"}});
  PointAt(server.Start(0));
  struct Box {
    std::string text, caption;
    UINT type;
  };
  std::vector<Box> boxes;
  CQuivaraApp* running = nullptr;
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string& caption, UINT type) {
    boxes.push_back({text, caption, type});
    if (running) running->RequestExit(0, "Test exit");
    return IDOK;
  });
  // The quote service logs on while the program runs; the server then drops it.
  std::thread dropper;
  bool loggedOn = false;
  int code = Run({"demo", "pw"}, "", [&](CQuivaraApp& app) {
    running = &app;
    dropper = std::thread([&] {
      loggedOn = quote.WaitForRequests("OQ");
      if (loggedOn)
        quote.Disconnect();
      else
        app.RequestExit(0, "Test exit");
    });
  });
  if (dropper.joinable()) dropper.join();
  plat::SetMessageBoxHandler(nullptr);
  EXPECT_TRUE(loggedOn);
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Warning: Connection to quote server has been lost");
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  EXPECT_NE(ReadFile(DataFolder() / "demo.log").find("Connection Alert"), std::string::npos);
}

TEST_F(CQuivaraAppTest, ForcedDisconnectAfterTheLoginEndsTheProgramThroughTheStop) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "pw");
  PointAt(server.Start(0));
  int code = Run({"demo", "pw"}, "", [&](CQuivaraApp&) { server.ForceDisconnect("demo", "taken over", "M"); });
  EXPECT_EQ(code, CQuivaraApp::kEndedByServer);
  EXPECT_NE(err_.str().find("ended by the server: Phone Logging In"), std::string::npos) << err_.str();
  EXPECT_NE(ReadFile(DataFolder() / "demo.log").find("Shutdown Phone Logging In"), std::string::npos);
}

TEST_F(CQuivaraAppTest, UnfinishedLoginsAndUnsavedSnapshotsExitNonZero) {
  {  // interrupted while the server stays silent
    nbsim::LoopbackServer silent;
    PointAt(silent.Port());
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    std::thread interrupt([&] {
      if (silent.WaitForConnections(1)) app.RequestExit(0, "SIGINT");
    });
    int code = app.Run({"demo", "pw"});
    interrupt.join();
    EXPECT_EQ(code, CQuivaraApp::kLoginInterrupted);
    EXPECT_NE(err_.str().find("Nimbrel: Login interrupted (SIGINT)"), std::string::npos) << err_.str();
  }
  {  // timed out
    nbsim::LoopbackServer silent;
    PointAt(silent.Port());
    ASSERT_TRUE(StartupSettings::WriteInt(*store_, "LoginTimeout", 1));
    EXPECT_EQ(Run({"demo", "pw"}), CQuivaraApp::kLoginFailed);
    EXPECT_NE(err_.str().find("Nimbrel: login failed: Login timed out after 1 ms"), std::string::npos) << err_.str();
    ASSERT_TRUE(StartupSettings::WriteInt(*store_, "LoginTimeout", 30000));
  }
  {  // logged in and out, but the snapshot could not replace the earlier one
    nbsim::ConfigServer server;
    server.AddUser("demo", "pw");
    PointAt(server.Start(0));
    std::ofstream(DataFolder() / "demo.nbc") << "Config Snapshot 1\r\nearlier\r\n";
    auto blocker = DataFolder() / ("demo.nbc.tmp" + std::to_string(::getpid()));
    std::filesystem::create_directory(blocker);  // the new snapshot cannot be made, even by root
    int code = Run({"demo", "pw"}, "", [](CQuivaraApp& app) { app.RequestExit(0, "Test exit"); });
    EXPECT_EQ(code, CQuivaraApp::kNotSaved);
    EXPECT_NE(err_.str().find("the configuration snapshot could not be written"), std::string::npos) << err_.str();
    EXPECT_EQ(ReadFile(DataFolder() / "demo.nbc"), "Config Snapshot 1\r\nearlier\r\n");
    EXPECT_NE(ReadFile(DataFolder() / "demo.log").find("Configuration snapshot not written"), std::string::npos);
    std::filesystem::remove(blocker);
  }
}

}  // namespace
