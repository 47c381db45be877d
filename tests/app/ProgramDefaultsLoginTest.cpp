// Slots the program leaves empty because their readers fall back on the running program's own
// service: each fallback, reached in a program logged in against the simulated configuration
// server, does what the filled slot would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/alerts/FIFORowCache.h"
#include "commands/CommandWMessage.h"
#include "Business/alerts/LiveAlert.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "app/CQuivaraApp.h"
#include "commands/CommandEnvironment.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigAlerts.h"
#include "config/QVConfigLayout.h"
#include "platform/core/Clock.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Wnd.h"
#include "ui/alerts/QVAlertDlg.h"
#include "ui/account/ExecutionsReport.h"
#include "ui/account/NBExecutionsWnd.h"
#include "ui/devtools/QVTraceWnd.h"
#include "ui/extensions/NBGrayBoxWnd.h"
#include "Business/extensions/NBExtension.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "config/QVConfigTrading.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/scanner/NBVexscanWnd.h"
#include "sim/ConfigServer.h"
#include "sim/QuoteServer.h"
#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/ScenarioBook.h"
#include "sim/TickerAlertServer.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/WaitingSecurityMaster.h"
#include "ui/frame/main/QVDkidxWnd.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "ui/account/NBMockTradeWnd.h"
#include "Business/accounts/AccountMessages.h"
#include "runtime/ObserverSet.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/MessageRecorder.h"
#include "config/ServiceConfig.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "ui/orderentry/LOEOrderConfirm.h"
#include "ui/orderentry/OrderEntrySend.h"
#include "config/QVConfigSettings.h"
// Last: its "slots" keyword would rename members of the headers above.
#include <QTimer>

namespace {

using namespace apptest;
using nbaccounts::Account;
using nbalerts::LiveAlert;
using nbalerts::MessagesCache;
using nbapp::CQuivaraApp;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbcommands::CommandEnvironment;
using nbcommands::QVConfigCommands;
using nbconfig::AlertDesc;
using nbconfig::AlertParams;
using nbconfig::QVConfig;
namespace msgcat = nbalerts::msgcat;
namespace messagecols = nbalerts::messagecols;
namespace msgrows = nbalerts::msgrows;
namespace executions_report = nbui::account::executions_report;
using nbui::frame::QVFrameWnd;
using nbui::grid::GridFrameState;
using nbui::grid::QVColumnedWnd2;
using nbui::quote::QVQuoteWnd;

// A grid window that keeps the commands it is sent.
struct GridSink : QVColumnedWnd2 {
  using QVColumnedWnd2::QVColumnedWnd2;
  // Command ids in order of arrival. A test compares the whole vector, so a command delivered
  // twice shows up as well as one that never came.
  std::vector<UINT> commands;
  // WM_COMMAND is recorded and ends here with 0. The other messages go straight to
  // CWnd::WindowProc, which skips the grid class's own handling, so the sink does nothing a real
  // grid would do with a paging key. The command id sits in the low word of wParam; the high word
  // is dropped.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_COMMAND) return CWnd::WindowProc(message, wParam, lParam);
    commands.push_back(static_cast<UINT>(LOWORD(wParam)));
    return 0;
  }
};

// Base of the login tests. Each one starts a simulated configuration server, writes its port to
// the fixture's store, runs a CQuivaraApp against that store and does its work inside onLoggedIn,
// which Run calls once the login is through. What the callback finds is left in locals that are
// checked after Run returns, so those locals, and the servers, are declared before the app.
class ProgramDefaultsLogin : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The last argument 0 keeps a platform already set in the environment, so a developer can
    // still choose a visible one. The variable has to be set before the GUI application exists,
    // because Qt picks its platform plugin when the application object is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // a fired alert's popup is made, not looked at
    plat::GuiApplication::EnsureCreated();
  }
  nbtest::TestCommandManager commands_;
  // Left empty, so a read from it meets end of input at once.
  std::istringstream in_;
  // What the program writes to err_ is printed with the failure when Run does not return 0. The
  // streams belong to the fixture, so text gathers over several runs in one test.
  std::ostringstream out_, err_;
};

// The notice lines of the messages cache.
std::vector<std::string> NoticeLines(MessagesCache& cache) {
  // Stays empty when the cache has no notice category yet. A waiting caller then simply finds no
  // line and keeps pumping.
  std::vector<std::string> out;
  if (msgrows::FIFORowCache* notices = cache.Category(msgcat::kNotice))
    for (const msgrows::RowPtr& r : notices->Rows()) out.push_back(r->Cell(messagecols::kMessage));
  return out;
}

// True when some line begins with start. The rfind with position 0 can match at the beginning
// only: "ZQZQ reached $12.50" matches the line "ZQZQ reached $12.50 check it", but "check it" does
// not. An empty list gives false.
bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

// Runs the table below, one fresh program and login for each row, with a single configuration
// server behind them.
TEST_F(ProgramDefaultsLogin, EachEmptySlotsFallbackWorksInTheLoggedInProgram) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  // Start returns the port in use, and the program finds the server through this stored setting,
  // so it must be written before Run.
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  // One slot to try out. The run function returns a short text rather than asserting, so that a
  // mismatch with expected names the step that stopped it, such as "no live alert" or "no
  // scanner".
  struct Case {
    const char* slot;
    // Called inside onLoggedIn, while the session is up. The references are good for that call
    // only.
    std::function<std::string(Application&, QVConfig&)> run;  // what the program did
    std::string expected;
  };
  const Case cases[] = {
      // A fired alert's line goes to the messages cache.
      {"a fired alert's line",
       [](Application& app, QVConfig& config) -> std::string {
         // The shared pointer is held until the case ends, so the cache is there when the alert's
         // line arrives.
         std::shared_ptr<MessagesCache> cache = app.Messages().Cache(true);
         if (!cache || !config.Alerts()) return "no cache";
         AlertDesc desc;
         desc.symbol = "ZQZQ";
         desc.price = 12.5;
         AlertParams params;
         params.note = "check it";
         // The alert goes in through the configured map, and the live alert is looked up after the
         // changes are flushed, under the same description that served as key here.
         nbconfig::AddAlert(config.Alerts()->AlertMap, desc, params);
         config.FlushChanges();
         const auto& live = config.Alerts()->LiveAlerts();
         auto it = live.find(desc);
         // A description that is not in the map and an entry of another type both end as null, and
         // so as "no live alert".
         auto* alert = it == live.end() ? nullptr : dynamic_cast<LiveAlert*>(it->second.get());
         if (!alert) return "no live alert";
         // Fired by hand, so the test needs no market data to bring the symbol to 12.50.
         alert->Fire();
         // The line may come only as messages are processed. The wait asks for the price part
         // alone, without the note, so a line that lacks the note ends the wait and is then judged
         // below.
         PumpUntil([&] { return HasLine(NoticeLines(*cache), "ZQZQ reached $12.50"); });
         // The test has no pointer to the alert's popup, so it looks through the top-level windows
         // by type. A window of another class, or a handle with no object, gives a null cast and
         // is passed over.
         for (HWND window : plat::TopLevelWindowsInZOrder())
           if (auto* popup = dynamic_cast<nbui::alerts::QVAlertDlg*>(plat::CWnd::FromHandle(window)))
             popup->DestroyWindow();  // it deletes itself
         // The longer prefix also demands the note from the alert's parameters. "ZQZQ reached
         // $12.50" by itself gives "not posted".
         return HasLine(NoticeLines(*cache), "ZQZQ reached $12.50 check it") ? "posted" : "not posted";
       },
       "posted"},
      // Saving the executions asks the program's file dialog where.
      {"the executions report's file dialog",
       [this](Application& app, QVConfig&) -> std::string {
         // The target lies in the test's data folder. The file's existence after the command is
         // what proves that the answer of the dialog was used.
         const std::filesystem::path target = DataFolder() / "executions.txt";
         std::string asked;
         // Stands in for the file dialog: it notes which kind was asked for and answers with the
         // target path. If the command never asks, the text stays empty and the result cannot
         // equal the expected one.
         plat::SetFileDialogHandler([&](plat::FileDialogRequest& request) {
           asked = request.kind == plat::FileDialogRequest::Kind::Save ? "asked to save" : "asked to open";
           request.chosen = {target.string()};
         });
         app.DefaultAccount().initialized = true;  // its historical executions are in
         executions_report::RunCommand(executions_report::kCmdSaveExecutions, nbui::frame::QVFrameWnd::Get(), &app);
         // The handler refers to locals of this case, so it is taken out before they go.
         plat::SetFileDialogHandler(nullptr);
         return asked + (std::filesystem::exists(target) ? ": saved" : ": not saved");
       },
       "asked to save: saved"},
      // A quote window's paging keys, and listener 9 of the window-message commands, go to the
      // grid window whose selection changed last, as the main frame keeps it.
      {"a quote window's paging keys",
       [](Application&, QVConfig&) -> std::string {
         QVFrameWnd* frame = QVFrameWnd::Get();
         if (!frame) return "no frame";
         // The creator is a program-wide registration. It is put in just for the InstantiateWindow
         // call and cleared straight after, so no later part of the test depends on it.
         nbui::quote::InstallQuoteWndCreator();
         std::unique_ptr<nbui::frame::QVBaseWnd> window(
             frame->InstantiateWindow(nbui::frame::CreateQuoteLayout(false, frame->UserConfig().Get()), false));
         nbui::frame::SetQuoteWndCreator(nullptr);
         auto* quote = dynamic_cast<QVQuoteWnd*>(window.get());
         // The cast gives null both for no window and for a window of another class. The handle is
         // checked too, because the grid needs a real parent.
         if (!quote || !quote->GetSafeHwnd()) return "no quote window";
         GridSink grid{quote->Context()};
         // CWnd::Create is named explicitly, so the plain child window is made without the grid
         // class's own creation. The grid is a child of the quote window but is never that
         // window's own grid, so a command can reach it only by way of the frame's record.
         if (!grid.CWnd::Create(nullptr, "grid", WS_CHILD, plat::RECT{0, 0, 50, 50}, quote, 8)) return "no grid window";
         // Plays the part of a selection change in the grid. It must come before the key is sent,
         // since the quote window looks for the latest grid then.
         GridFrameState(frame->GridState()).SetLatestSelection(&grid);
         // SendMessage returns after the message has been handled, so the sink can be read on the
         // next line without pumping.
         quote->SendMessage(WM_COMMAND, 30426, 0);  // Page Up
         // Exactly one command with the same id is accepted. An empty vector or {30426, 30426}
         // counts as not paged.
         const bool reached = grid.commands == std::vector<UINT>{30426};
         // The hook may be unset, so it is tested before it is called. The comparison is with the
         // sink's address, not with some window of the same kind.
         const auto& listenerNine = nbcommands::WindowMessageHooks::Instance().lastActiveGridWindow;
         const bool picked = listenerNine && listenerNine() == &grid;
         // The grid is an object on the stack. Its window is destroyed here, while the parent
         // quote window still exists.
         grid.DestroyWindow();
         return std::string(reached ? "paged" : "not paged") + (picked ? ", listener 9 picks it" : ", listener 9 does not");
       },
       "paged, listener 9 picks it"},
      // An executions window the program's maker makes announces its model edits to its
      // account's observers: the maker hands the memory the notices take.
      {"the executions window's notice memory",
       [](Application& app, QVConfig&) -> std::string {
         QVFrameWnd* frame = QVFrameWnd::Get();
         if (!frame) return "no frame";
         nbui::quote::InstallQuoteWndCreator();
         // The quote window serves as a source of a window context made by the login's frame;
         // nothing else of it is used in this case.
         std::unique_ptr<nbui::frame::QVBaseWnd> window(
             frame->InstantiateWindow(nbui::frame::CreateQuoteLayout(false, frame->UserConfig().Get()), false));
         nbui::frame::SetQuoteWndCreator(nullptr);
         if (!window) return "no context";
         // Declared after the window that lent its context, so it is destroyed first.
         std::unique_ptr<nbui::frame::QVWnd> made(nbui::account::NewNBExecutionsWnd(window->Context()));
         auto* executions = dynamic_cast<nbui::account::NBExecutionsWnd*>(made.get());
         if (!executions) return "no executions window";
         Account& account = app.DefaultAccount();
         executions->account = &account;
         nbtest::MessageRecorder recorder;
         // The attachment lasts as long as this local. As it is declared after the recorder, it is
         // released before the recorder goes.
         nbrt::attachment attached = account.AttachReturningAttachment(&recorder, {nbrt::ObserverSet::kAll});
         executions->NotifyModelEdit();
         const uint32_t edit = nbaccounts::AccountMessages::kBPModelEdit;
         // The notice is waited for, not expected at once. If none comes, the wait ends and the
         // count of 0 gives "not announced".
         PumpUntil([&] { return recorder.Count(edit) > 0; });
         // One edit must give one notice: a count of 2 at this point fails just as 0 does.
         return recorder.Count(edit) == 1 ? "announced" : "not announced";
       },
       "announced"},
      // A scanner window the catalogue makes ranks with the session's market sorter, on the
      // sorter's strand.
      {"the scanner window's sorting",
       [](Application& app, QVConfig&) -> std::string {
         QVFrameWnd* frame = QVFrameWnd::Get();
         if (!frame) return "no frame";
         nbui::quote::InstallQuoteWndCreator();
         std::unique_ptr<nbui::frame::QVBaseWnd> window(
             frame->InstantiateWindow(nbui::frame::CreateQuoteLayout(false, frame->UserConfig().Get()), false));
         nbui::frame::SetQuoteWndCreator(nullptr);
         if (!window) return "no context";
         // Checked first because the comparisons below are between pointers: with no sorter in the
         // session, an empty slot would equal an empty slot and the case would pass for nothing.
         if (!app.RootMarketSorter() || !app.MarketSortStrand()) return "no sorter";
         auto layout = std::make_shared<nbui::scanner::LayoutVexscan>(frame->UserConfig().Get());
         nbui::frame::WindowContext context = window->Context();
         // The layout's own creator is called directly, as the catalogue's way to make this
         // window, so the settings seen below are those it filled in.
         std::unique_ptr<nbui::frame::QVWnd> made(layout->creator(context));
         auto* scanner = dynamic_cast<nbui::scanner::NBVexscanWnd*>(made.get());
         if (!scanner) return "no scanner";
         const nbui::scanner::VexscanSorting& sorting = scanner->impl->sorting;
         // Compares identity. A second sorter with the same contents would still be the wrong one.
         if (sorting.sorter != app.RootMarketSorter()) return "another sorter";
         return sorting.strand == app.MarketSortStrand() ? "the session's" : "another strand";
       },
       "the session's"},
      // A trace window traces the session's connections.
      {"a trace window's connections",
       [](Application& app, QVConfig& config) -> std::string {
         QVFrameWnd* frame = QVFrameWnd::Get();
         if (!frame) return "no frame";
         nbui::devtools::InstallTraceWnd();  // as the program's start-up does
         std::unique_ptr<nbui::frame::QVBaseWnd> window(
             frame->InstantiateWindow(nbui::frame::CreateLayoutForType("Trace", &config), false));
         nbui::frame::SetTraceWndCreator(nullptr);
         auto* trace = dynamic_cast<nbui::devtools::QVTraceWnd*>(window.get());
         if (!trace) return "no trace window";
         // The count before the command is the base line, so watchers that are already there do
         // not matter. The second reading is taken between the two identical commands, so only the
         // first decides the result.
         const int32_t before = app.GetConfigService().Impl()->rawWatchers.load();
         trace->OnCommand(17009, 0);  // Config
         const bool traced = app.GetConfigService().Impl()->rawWatchers.load() > before;
         trace->OnCommand(17009, 0);
         window->DestroyWindow();
         return traced ? "traced" : "not traced";
       },
       "traced"},
      // An extension started in a window the login's frame makes takes the session's log and
      // services.
      {"an extension's settings",
       [](Application& app, QVConfig&) -> std::string {
         QVFrameWnd* frame = QVFrameWnd::Get();
         // Without a frame the pointer is null, and the cast below then yields null as well, so
         // "no window" covers both a missing frame and a window that was not made.
         std::unique_ptr<nbui::frame::QVBaseWnd> window(
             frame ? frame->InstantiateWindow(std::make_shared<nbui::extensions::LayoutGrayBoxWnd>(), false) : nullptr);
         auto* grayBox = dynamic_cast<nbui::extensions::NBGrayBoxWnd*>(window.get());
         if (!grayBox) return "no window";
         const nbextensions::ExtensionSettings given = grayBox->Impl().Settings();
         // Both members must point at the session's own objects; one that matches is not enough.
         return given.logSession == &app.GetLogSession() && given.marketData == &app.MarketData() ? "the session's"
                                                                                                  : "not the session's";
       },
       "the session's"},
      // A complex order reads the trader's confirmation settings through its account.
      {"a complex order's settings",
       [](Application& app, QVConfig& config) -> std::string {
         // Flipping the setting, whatever it was, makes it differ from its former value. A
         // launcher that answered with that former value would be found out, where a fixed true or
         // false might agree by luck.
         config.Trading().ConfirmLegData.value = !config.Trading().ConfirmLegData.value;
         config.Trading().WarnSpreadOpt.value = 0.35;
         // Nothing here hands the launcher the configuration. It gets the account, and the
         // settings have to be found from there.
         auto launcher = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(0, "IBM", &app.DefaultAccount(), nullptr);
         const nbcomplexorders::ComplexOrderSettings s = launcher->Settings();
         // The exact comparison of a double holds because 0.35 is the same literal on both sides
         // and is only passed along, not calculated.
         return s.confirmLegData == config.Trading().ConfirmLegData.value && s.warnSpreadOpt == 0.35 ? "the trader's"
                                                                                                      : "not the trader's";
       },
       "the trader's"},
  };
  for (const Case& c : cases) {
    // Adds the slot's name to a failure in this pass, since the checks below are on the same lines
    // for the whole table.
    SCOPED_TRACE(c.slot);
    // Still empty if the login never happens, and no row expects an empty text, so that case fails
    // too.
    std::string done;
    // A program of its own for each row, so settings changed and windows opened by one row act on
    // a session that has ended before the next begins.
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = [&](CQuivaraApp& running) {
      Application* application = running.GetApplication();
      // A null configuration is reported as "no login" and the case is not run, which is why the
      // cases may take references.
      QVConfig* config = application ? application->CurrentConfig() : nullptr;
      done = config ? c.run(*application, *config) : "no login";
      // Asked for on either outcome, so that Run comes back even when the case could not run. The
      // code 0 is what Run is then expected to return.
      running.RequestExit(0, "Test exit");
    };
    // An EXPECT, not an ASSERT, so one failing row does not keep the later ones from running.
    EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
    EXPECT_EQ(done, c.expected);
  }
}

// The windows of the logged-in program read the system's clock through their context, and a
// list order line reaches the Messages window.
TEST_F(ProgramDefaultsLogin, WindowsReadTheSystemClockAndListOrderLinesReachTheMessagesWindow) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  // Both start false, so a callback that is never reached, or finds no frame or cache, fails the
  // checks at the end.
  bool clockRead = false, lineShown = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    if (QVFrameWnd* frame = QVFrameWnd::Get()) {
      nbui::quote::InstallQuoteWndCreator();
      std::unique_ptr<nbui::frame::QVBaseWnd> window(
          frame->InstantiateWindow(nbui::frame::CreateQuoteLayout(false, frame->UserConfig().Get()), false));
      nbui::frame::SetQuoteWndCreator(nullptr);
      if (window) {
        // The window's clock is read between two direct readings and must lie within them. Equal
        // values pass, as the clock may not advance between calls: 1000, 1000, 1001 is in order,
        // 1000, 999, 1001 is not. The steady clock has a pair of its own, because its ticks need
        // not share a starting point with UTC.
        const int64_t before = plat::UtcNowTicks();
        const int64_t read = window->Context().Clock().UtcNowTicks();
        const int64_t after = plat::UtcNowTicks();
        const int64_t steadyBefore = plat::SteadyNowTicks();
        const int64_t steadyRead = window->Context().Clock().SteadyNowTicks();
        clockRead = before <= read && read <= after && steadyBefore <= steadyRead &&
                    steadyRead <= plat::SteadyNowTicks();
      }
    }
    // The Messages window's cache, as while that window is open.
    std::shared_ptr<MessagesCache> cache = running.GetApplication()->Messages().Cache(true);
    if (cache) {
      // The text is given without the prefix; the line looked for below is the full "LOE:Executor
      // Not Connected".
      nbui::watchlist::LogLOE(&running.GetApplication()->Messages(), "Executor Not Connected", nullptr);
      // Looks for an exact line in category 0, not for a prefix as HasLine does. A category that
      // does not exist yet counts as not shown.
      const auto shown = [&] {
        if (msgrows::FIFORowCache* rows = cache->Category(0))
          for (const msgrows::RowPtr& r : rows->Rows())
            if (r->Cell(messagecols::kMessage) == "LOE:Executor Not Connected") return true;
        return false;
      };
      PumpUntil(shown);
      // Asked again after the wait, so a wait that ran out leaves false here.
      lineShown = shown();
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  EXPECT_TRUE(clockRead);
  EXPECT_TRUE(lineShown);
}

// A quote window the frame makes, as the program's own catalogue would.
std::unique_ptr<nbui::frame::QVBaseWnd> QuoteWindowOf(QVFrameWnd* frame) {
  // Returns null for a missing frame, a window that was not made, or a window whose context has no
  // configuration. Callers therefore need one test, and may use the configuration through the
  // context afterwards.
  if (!frame) return nullptr;
  nbui::quote::InstallQuoteWndCreator();
  std::unique_ptr<nbui::frame::QVBaseWnd> window(
      frame->InstantiateWindow(nbui::frame::CreateQuoteLayout(false, frame->UserConfig().Get()), false));
  nbui::frame::SetQuoteWndCreator(nullptr);
  // The move has to be written out: inside a conditional expression the local is not moved by
  // itself, and a unique_ptr cannot be copied.
  return window && window->Context().Config().Get() ? std::move(window) : nullptr;
}

// A batch of the trader's stored list command "Buy", started through the window's context.
std::shared_ptr<nbui::watchlist::ListCommandLauncher> StoredBuyCommand(nbui::frame::QVBaseWnd& window) {
  // Needs a window from QuoteWindowOf, as the configuration is used without a check. The command
  // must be stored first, because the launcher is then looked up under the same name. The result
  // may be null, which the callers test.
  window.Context().Config().Get()->Settings().LOECommands.Put("Buy", nbconfig::LOECommand{});
  return nbui::watchlist::ListCommandLauncher::ForStoredCommand("Buy", window.Context());
}

// A window the frame makes starts its stored list commands with the session's order entry
// outlet, whose confirmation of a batch runs as a modal dialog the trader answers.
TEST_F(ProgramDefaultsLogin, AListCommandBatchIsConfirmedInTheProgramsModalDialog) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  bool launched = false, ranModally = false;
  int answer = 0;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    std::unique_ptr<nbui::frame::QVBaseWnd> window = QuoteWindowOf(frame);
    if (window) {
      auto launcher = StoredBuyCommand(*window);
      launched = launcher != nullptr;
      // The batch is finished with before the dialog is tried. The dialog below has its own row
      // and does not depend on the launcher.
      if (launcher) launcher->Finalize();
      {
        nbui::orderentry::LOEOrderConfirm dialog(frame);
        // The figures agree with each other: 100 at 150.25 comes to 15025.
        dialog.rows.push_back({"IBM", 100, 150.25, 15025, 'B'});
        // The trader cancels from inside the dialog's loop.
        QTimer::singleShot(0, [&] {
          // A timer of 0 fires when the event loop next runs, and that is inside
          // ConfirmListOrders, which blocks until the dialog ends. The state is noted before
          // EndDialog, while the loop is still running. The references to locals hold because the
          // call has not returned yet.
          ranModally = plat::ModalLoopRunning();
          dialog.EndDialog(plat::IDCANCEL);
        });
        answer = window->Context().OrderEntry().ConfirmListOrders(dialog);
      }
    }
    // The window goes while its session is still up, since its context refers to the session's
    // services.
    window.reset();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  EXPECT_TRUE(launched) << "the window's context holds the session's outlet";
  EXPECT_TRUE(ranModally);
  EXPECT_EQ(answer, plat::IDCANCEL);
}

// A list order batch still waiting for its symbols when the session ends is dropped with it:
// nothing keeps it, so no late reply reaches the order entry outlet or message log after
// they went.
TEST_F(ProgramDefaultsLogin, AListBatchStillWaitingWhenTheSessionEndsGoesWithIt) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  // A weak pointer, so the test itself does not keep the batch alive. The strong one in the
  // callback ends with its block, and whatever holds the batch after that is the program.
  std::weak_ptr<nbui::watchlist::ListCommandLauncher> waiting;
  bool made = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    std::unique_ptr<nbui::frame::QVBaseWnd> window = QuoteWindowOf(frame);
    if (window) {
      auto launcher = StoredBuyCommand(*window);
      made = launcher != nullptr;
      waiting = launcher;
    }
    window.reset();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  // Has to come before the next check: a weak pointer that was never set also reports expired, so
  // without a batch the test would pass for nothing.
  ASSERT_TRUE(made);
  EXPECT_TRUE(waiting.expired()) << "the batch outlived the session's outlet";
  // Read after Run has returned but while the app object still exists, so the session's end must
  // have emptied the registry, not the app's destructor.
  EXPECT_EQ(nbui::watchlist::ListCommandLauncher::RegistrySize(), 0u);
}

// The user index field a frame's window makes shows ".DKIDX" from the session's ticker alert
// evaluator, fed by the ticker alert server.
TEST_F(ProgramDefaultsLogin, TheUserIndexFieldShowsTheSessionsTickerAlertIndex) {
  // Started before the configuration server is filled, because its port is one of the rows the
  // user receives at login.
  nbsim::TickerAlertServer talert;
  const uint16_t tport = talert.Start(0);
  ASSERT_NE(tport, 0);
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"SRV_Ip_TickerAlert", "127.0.0.1"}, {"SRV_Port_TickerAlert", std::to_string(tport)}});
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  std::string shown;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    nbui::quote::InstallQuoteWndCreator();
    std::unique_ptr<nbui::frame::QVBaseWnd> window(
        frame ? frame->InstantiateWindow(nbui::frame::CreateQuoteLayout(false, frame->UserConfig().Get()), false) : nullptr);
    nbui::frame::SetQuoteWndCreator(nullptr);
    if (window) {
      // The symbol's permission is the test's to give; the evaluator is the session's.
      nbtest::WaitingSecurityMaster master;
      nbtest::HostFrameWnd host;
      host.CWnd::CreateEx(0, nullptr, "frame", WS_POPUP, plat::RECT{0, 0, 800, 100}, nullptr, 0);
      auto layout = std::make_shared<nbui::frame::LayoutDkIndex>();
      // The field is 160 wide and 16 high (260 - 100 and 18 - 2) and lies within the 800 by 100
      // host.
      layout->rect = plat::RECT{100, 2, 260, 18};
      layout->parentWindow = &host;
      // Chosen before the field is made, so the field finds the symbol in the settings from the
      // start.
      if (QVConfig* trader = window->Context().Config().Get()) trader->Settings().UserIndex.Set(".DKIDX", false);
      // A copy of the window's context with one service exchanged. The remaining services are
      // still the session's, which is what the test is about.
      nbui::frame::WindowContext context = window->Context().WithSecurityMaster(master.Master());
      std::unique_ptr<nbui::frame::QVWnd> field(nbui::frame::CreateWindowTree(layout, context));
      if (auto* dkidx = dynamic_cast<nbui::frame::QVDkidxWnd*>(field.get())) {
        // Permission is given before the index line is sent, so the field is already allowed to
        // show the symbol when the value comes.
        master.Answer(".DKIDX", true);
        // The server waits for the program's connection first; a line sent with nobody connected
        // would reach no one. If either step fails the wait is skipped and the comparison with "42
        // -7" fails.
        if (talert.WaitForSessions(1) && talert.Send(nbsim::TickerAlertServer::IndexLine(42, -7)))
          PumpUntil([&] { return dkidx->Texts().main == "42"; });
        shown = dkidx->Texts().main + " " + dkidx->Texts().change;
      }
      // The field is a child of the host, so it is released before the host's window is destroyed.
      field.reset();
      host.DestroyWindow();
    }
    window.reset();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  EXPECT_EQ(shown, "42 -7");
}

// A tool window the program could not make is logged under "WINDOWS:".
TEST_F(ProgramDefaultsLogin, AToolWindowThatCannotBeMadeIsLogged) {
  // A window whose creation fails every time, so the failure path is reached without depending on
  // the platform.
  struct Unmade : nbui::frame::PlaceholderWnd {
    using PlaceholderWnd::PlaceholderWnd;
    bool Create(std::shared_ptr<nbui::frame::Layout>) override { return false; }
  };
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  bool tried = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    if (QVFrameWnd* frame = QVFrameWnd::Get()) {
      auto layout = std::make_shared<nbui::frame::LayoutTestWnd2>();
      // The name the log line must carry, which ties the line to this layout.
      layout->windowTypeName = "Test-Unmade";
      layout->creator = [](nbui::frame::WindowContext& context) -> nbui::frame::QVWnd* { return new Unmade(context); };
      nbui::quote::InstallQuoteWndCreator();
      std::unique_ptr<nbui::frame::QVBaseWnd> window(
          frame->InstantiateWindow(nbui::frame::CreateQuoteLayout(false, frame->UserConfig().Get()), false));
      nbui::frame::SetQuoteWndCreator(nullptr);
      // True only if there was a context to work with and the tree came back null. The test can
      // then tell "never tried" from "tried and not logged".
      tried = window && nbui::frame::CreateWindowTree(layout, window->Context()) == nullptr;
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_TRUE(tried);
  // Read after Run has returned. The log is searched for the text anywhere in it, so what stands
  // before the message on its line does not matter.
  EXPECT_NE(ReadFile(DataFolder() / "demo.log").find("window creation failed: Test-Unmade"), std::string::npos);
}

// The mock trade window's symbol data comes from the program's own request to the quote server,
// and its accounts are the session's.
TEST_F(ProgramDefaultsLogin, AMockTradeSymbolGetsItsDataThroughTheProgramsRequest) {
  nbsim::QuoteServer quotes;
  const uint16_t qport = quotes.Start(0);
  ASSERT_NE(qport, 0);
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  nbui::account::InstallMockTradeWnd();  // as the program's start-up does
  // Undoes both program-wide registrations when the test function is left, including by a failed
  // ASSERT. It is declared before the app and so runs after the app is destroyed.
  struct Uninstall {
    ~Uninstall() {
      nbui::frame::SetLayoutTypeMaker("Mock Trade", nullptr);
      nbconfig::QVConfigLayout::MockTradePopupDefault() = nullptr;
    }
  } uninstall;
  bool opened = false, answered = false, listed = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    // A mock account of the session, which the window lists.
    if (Application* session = running.GetApplication()) session->AddAccount("MOCK0001", "Practice");
    // The account was added first, so it is there when the list is filled. The window is not owned
    // by the test, which keeps no pointer to it after the callback.
    if (nbui::account::NBMockTradeWnd* w = nbui::account::NBMockTradeWnd::OpenPopup(QVFrameWnd::Get())) {
      opened = true;
      w->impl->FillAccounts();  // as the shown window does
      listed = w->impl->accountNames.count("MOCK0001") != 0;
      w->impl->NewSymbol("IBM");
      // The symbol is requested from the quote server, so the data arrives later, while messages
      // are pumped. PumpUntil's result tells whether it came in time.
      answered = PumpUntil([&] { return w->impl->symData != nullptr; });
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(listed) << "the window lists its session's accounts";
}

// A mock trade window the program opens looks a typed option description up in the session's
// option chains, as the quote server lists them, and asks for the option it names.
TEST_F(ProgramDefaultsLogin, AMockTradeOptionDescriptionIsLookedUpInTheSessionsChains) {
  nbsim::Universe universe;
  universe.stocks = {{"AAA", "NSDQ", 12.50, 1'000'000}};
  // Days since 1970 in UTC, by dropping the part of a day: 490000 hours / 24 gives 20416.
  const int64_t today =
      std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now().time_since_epoch()).count() / 24;
  // Uses the same stock and price as the universe above, so the option chain and the streamed
  // market agree on AAA.
  auto series = std::make_shared<nbsim::OptionSeries>(7, std::vector<std::pair<std::string, double>>{{"AAA", 12.50}}, today);
  auto market = std::make_shared<nbsim::LiveMarket>(7, universe, std::make_shared<nbsim::ScenarioBook>());
  nbsim::QuoteServer quotes;
  const uint16_t qport = quotes.Start(0);
  ASSERT_NE(qport, 0);
  quotes.Stream(market, 0);
  quotes.ListOptions(series);
  // The chain's first call, described as a trader types it: its day, year, strike and type.
  const nbsim::OptionContract* call = nullptr;
  // Takes the first contract in the chain with right 'C'. Names that Find does not know are passed
  // over.
  for (const std::string& option : series->Chain("AAA"))
    if (const nbsim::OptionContract* c = series->Find(option); c && c->right == 'C') {
      call = c;
      break;
    }
  // The contract is used through the pointer from here on, so an empty chain must stop the test
  // now.
  ASSERT_NE(call, nullptr);
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  char typed[64];
  // The expiry is split as year, month and day digits. With 20250321, / 100 % 100 gives 3, less 1
  // is index 2, "MAR"; % 100 gives 21; / 10000 % 100 gives 25. At a strike of 12.50 the text is
  // "AAA MAR 21, '25 12.50 CALL".
  std::snprintf(typed, sizeof typed, "AAA %s %d, '%02d %.2f CALL", kMonths[call->expiry / 100 % 100 - 1], call->expiry % 100,
                call->expiry / 10000 % 100, call->strike);
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  nbui::account::InstallMockTradeWnd();  // as the program's start-up does
  struct Uninstall {
    ~Uninstall() {
      nbui::frame::SetLayoutTypeMaker("Mock Trade", nullptr);
      nbconfig::QVConfigLayout::MockTradePopupDefault() = nullptr;
    }
  } uninstall;
  std::string asked;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    if (nbui::account::NBMockTradeWnd* w = nbui::account::NBMockTradeWnd::OpenPopup(QVFrameWnd::Get())) {
      w->impl->NewSymbol(typed);
      // Waits for the lookup to name a symbol, not for that option's data. If the description is
      // not understood the symbol stays empty and the comparison fails.
      PumpUntil([&] { return !w->impl->requestedSymbol.empty(); });
      asked = w->impl->requestedSymbol;
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  // Both sides are brought to one form first, so a difference in spelling alone does not fail the
  // test. The typed text is printed because it changes with the day of the run.
  EXPECT_EQ(nbsim::OptionSeries::Canonical(asked), nbsim::OptionSeries::Canonical(call->symbol)) << typed;
}

// An executions window's filter symbol gets its record through the program's own request to the
// quote server, which the window's market data host makes.
TEST_F(ProgramDefaultsLogin, AnExecutionsFilterSymbolGetsItsDataThroughTheProgramsRequest) {
  nbsim::QuoteServer quotes;
  const uint16_t qport = quotes.Start(0);
  ASSERT_NE(qport, 0);
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  bool opened = false, answered = false;
  std::string filtered;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    std::unique_ptr<nbui::frame::QVBaseWnd> window(
        QVFrameWnd::Get() ? QVFrameWnd::Get()->InstantiateWindow(std::make_shared<nbui::account::LayoutExecutionsWnd>(), false)
                          : nullptr);
    if (auto* w = dynamic_cast<nbui::account::NBExecutionsWnd*>(window.get())) {
      opened = true;
      // The symbol is put where typing would leave it, and InitLines is what then acts on it, so
      // the order matters.
      w->impl->typedSymbol = "IBM";
      w->impl->InitLines();
      answered = PumpUntil([&] { return w->impl->filterData != nullptr; });
      // Copied out while the window lives, and only after the wait succeeded, since filterData is
      // null otherwise.
      if (answered) filtered = w->impl->filterData->symbol;
    }
    window.reset();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(answered);
  EXPECT_EQ(filtered, "IBM");
}

// A level 1 window the frame makes asks the session's security master whether a symbol may be
// shown: a stock of a market the login has the right to is shown, an option without the options
// right is refused.
TEST_F(ProgramDefaultsLogin, ALevel1WindowShowsOnlyTheSymbolsTheSessionsRightsPermit) {
  nbsim::QuoteServer quotes;
  const uint16_t qport = quotes.Start(0);
  ASSERT_NE(qport, 0);
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  // The rights of the login: one market, and no row that grants options. The two symbols below
  // fall on either side of that line.
  server.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}, {"MarketPerm", "NASDAQ"}});
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  bool made = false, shown = false, left = false;
  std::string after;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.onLoggedIn = [&](CQuivaraApp& running) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    nbui::quote::InstallQuoteWndCreator();
    std::unique_ptr<nbui::frame::QVBaseWnd> window(
        frame ? frame->InstantiateWindow(nbui::frame::CreateQuoteLayout(false, frame->UserConfig().Get()), false) : nullptr);
    nbui::frame::SetQuoteWndCreator(nullptr);
    if (auto* quote = dynamic_cast<QVQuoteWnd*>(window.get())) {
      made = true;
      // An empty text stands for no quote at all, so it can be called at any moment, even before
      // the first symbol has been answered.
      const auto symbol = [&] { return quote->GetQuote() ? quote->GetQuote()->symbol : std::string(); };
      quote->ChangeSymbol("MSFT");  // answered by the quote server as a NASDAQ stock
      // MSFT must be seen first. Without that, the later wait for "not MSFT" would be met at once
      // by a window that had never shown anything.
      shown = PumpUntil([&] { return symbol() == "MSFT"; });
      quote->ChangeSymbol("!IBM");  // an option
      left = PumpUntil([&] { return symbol() != "MSFT"; });
      // Tells a refusal from a change: "" means nothing is shown, while "!IBM" would mean the
      // option had been let through.
      after = symbol();
    }
    window.reset();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  // The text in after starts out empty, so the last check would also pass with no window made.
  // This one, with shown and left, rules that out.
  ASSERT_TRUE(made);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(left);
  EXPECT_EQ(after, "") << "the refused symbol is not shown";
}

}  // namespace
