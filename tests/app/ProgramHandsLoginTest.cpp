// Slots of the windows that the logged-in program fills itself: each, reached in a program
// logged in against the simulated configuration server, reaches what the program hands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "net/InternalMessages.h"
#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/news/TickerAlertMessages.h"
#include "Business/alerts/LiveAlert.h"
#include "app/CQuivaraApp.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Wnd.h"
#include "config/QVConfig.h"
#include "config/QVConfigAlerts.h"
#include "config/QVConfigRights.h"
#include "sim/ConfigServer.h"
#include "tests/support/FakeAccountHost.h"
#include "ui/alerts/QVAlertDlg.h"
#include "ui/browser/ContentWindows.h"
#include "ui/extensions/NBGrayBoxWnd.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/news/QVTickerAlertWnd2.h"
#include "ui/news/TickerAlertCache.h"
#include "tests/support/FakeConfigHosts.h"

namespace {

using namespace apptest;
using nbapp::CQuivaraApp;
using nbbusiness::StartupSettings;

// A ticker alert window the session's frame makes, then one line of each market on the
// session's ticker alert connection: the markets of the lines its cache kept.
std::string TickerAlertsKept(nbbusiness::Application& session, const std::vector<std::string>& markets,
                             std::weak_ptr<nbui::news::TickerAlertCache>& seen) {
  nbui::frame::QVFrameWnd* frame = nbui::frame::QVFrameWnd::Get();
  if (!frame || !session.TickerAlertService()) return std::string("no frame or connection");
  nbui::news::InstallTickerAlertWnd();  // as the program's start does
  std::unique_ptr<nbui::frame::QVBaseWnd> window(
      frame->InstantiateWindow(nbui::frame::CreateLayoutForType("Ticker Alert", session.CurrentConfig()), false));
  if (!dynamic_cast<nbui::news::QVTickerAlertWnd2*>(window.get())) return std::string("no window");
  std::shared_ptr<nbui::news::TickerAlertCache> cache = nbui::news::TickerAlertCache::ForSession(&session);
  seen = cache;
  for (const std::string& market : markets) {
    nbrt::NBPtr::buffer_ptr line = nbnet::MakeMessage<nbnews::TickerAlertMessages::MsgAlertQuoteLine>();
    auto* m = nbnet::EditMessage<nbnews::TickerAlertMessages::MsgAlertQuoteLine>(line);
    m->symbol = "ZQ" + market;
    m->kind = 1;
    m->price = 10;
    m->market = market;
    session.TickerAlertService()->Notify(line);
  }
  // The last line was sent last: once it is in, every line kept is.
  const std::string last = "ZQ" + markets.back();
  const bool lastKept = nbtest::PumpUntil([&] { return !cache->Rows().empty() && cache->Rows().back()->line.symbol == last; });
  std::string kept;
  for (const auto& row : cache->Rows()) kept += row->line.market;
  return lastKept ? kept : "not all kept: " + kept;
}

class ProgramHandsLogin : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // the popup is made, not looked at
    plat::GuiApplication::EnsureCreated();
  }
  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(ProgramHandsLogin, TheWindowsSlotsReachWhatTheLoggedInProgramHands) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  struct Case {
    const char* slot;
    std::function<std::string(nbbusiness::Application&)> run;  // in the logged-in program
    std::string expected;
    std::string logged;  // a line the trader's log then holds (empty: none looked for)
  };
  std::weak_ptr<nbui::news::TickerAlertCache> tickerCache;
  const Case cases[] = {
      // The content windows' page events and launches go to the application log.
      {"ContentWindowHooks::log",
       [](nbbusiness::Application&) {
         const auto& log = nbui::browser::ContentWindowHooks::Instance().log;
         if (!log) return std::string("empty");
         log("News Launch Url:", "https%3A%2F%2Fexample.test%2F");
         return std::string("logged");
       },
       "logged", "https%3A%2F%2Fexample.test%2F"},
      // The libraries started by hand are remembered in the program's own store, the one an
      // extension runner the frame makes is handed.
      {"the extension runners' store",
       [this](nbbusiness::Application& session) {
         nbui::frame::QVFrameWnd* frame = nbui::frame::QVFrameWnd::Get();
         if (!frame) return std::string("no frame");
         nbui::extensions::InstallGrayBoxWnd();  // as the program's start does
         session.CurrentConfig()->Rights().UserRightsGrayBox.value = true;  // the trader may run one
         std::unique_ptr<nbui::frame::QVBaseWnd> runner(
             frame->InstantiateWindow(nbui::frame::CreateLayoutForType("Gray Box", session.CurrentConfig()), false));
         if (!runner) return std::string("no runner");
         plat::RegistryStore* store = &runner->Context().Store();
         return std::string(store == store_.get() ? "the program's store" : "another store");
       },
       "the program's store", ""},
      // The ticker alert window's cache listens to the session's ticker alert connection.
      {"the ticker alert cache's connection",
       [&](nbbusiness::Application& session) { return TickerAlertsKept(session, {"Z"}, tickerCache); },
       "Z", ""},
      // It takes the alerts the session's trader is entitled to: NASDAQ's, not NYSE's.
      {"the ticker alert cache's entitlements",
       [&](nbbusiness::Application& session) {
         std::set<std::string>& entitled = session.CurrentConfig()->Rights().MarketPerm.value;
         entitled.erase("NYSE");
         entitled.insert("NASDAQ");
         return TickerAlertsKept(session, {"N", "Q"}, tickerCache);
       },
       "Q", ""},
      // A fired alert's popup opens over the program's main frame.
      {"the alert popups' owner",
       [](nbbusiness::Application& session) {
         nbalerts::AlertPopups* popups = session.AlertPopupOutlet();
         if (!popups) return std::string("empty");
         const int before = nbui::alerts::QVAlertDlg::OpenCount();
         nbalerts::AlertPopupRequest request;
         request.symbol = "ZQZQ";
         request.price = 12.5;
         popups->Show(request);
         if (nbui::alerts::QVAlertDlg::OpenCount() != before + 1) return std::string("not shown");
         std::string owner = "no popup window";
         for (HWND window : plat::TopLevelWindowsInZOrder())
           if (auto* shown = dynamic_cast<nbui::alerts::QVAlertDlg*>(plat::CWnd::FromHandle(window))) {
             owner = shown->owner == nbui::frame::QVFrameWnd::Get() ? "over the main frame" : "over another window";
             shown->DestroyWindow();  // it deletes itself
           }
         return owner;
       },
       "over the main frame", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    std::string done;
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = [&](CQuivaraApp& running) {
      done = running.GetApplication() ? c.run(*running.GetApplication()) : "no session";
      running.RequestExit(0, "Test exit");
    };
    EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
    EXPECT_EQ(done, c.expected);
    if (!c.logged.empty()) EXPECT_NE(ReadFile(DataFolder() / "demo.log").find(c.logged), std::string::npos);
    // The frame has gone: its popups are taken back from the session.
    EXPECT_FALSE(app.GetApplication() && app.GetApplication()->AlertPopupOutlet());
  }
  // Once the program has ended nothing is left to reach its store or its session.
  EXPECT_TRUE(tickerCache.expired()) << "the ticker alert cache went with its window";
  EXPECT_EQ(nbui::alerts::QVAlertDlg::OpenCount(), 0);
}

// A personal alert of the logged-in trader, made by the session, shows its popup over the
// program's frame when it fires, and its row goes from the trader's alerts; a second session
// made meanwhile (as a catalogue check makes one) takes none of the first one's alerts.
TEST_F(ProgramHandsLogin, AFiringAlertOfTheSessionShowsItsPopupOverTheFrame) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  for (const bool secondSession : {false, true}) {
    SCOPED_TRACE(secondSession ? "with a second session" : "alone");
    std::string done;
    std::unique_ptr<nbbusiness::Application> second;  // goes after the program
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = [&](CQuivaraApp& running) {
      running.RequestExit(0, "Test exit");
      nbbusiness::Application* session = running.GetApplication();
      nbconfig::QVConfig* config = session ? session->CurrentConfig() : nullptr;
      if (!config || !config->Alerts()) {
        done = "no trader's configuration";
        return;
      }
      if (secondSession) {
        second = std::make_unique<nbbusiness::Application>(StartupSettings{}, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(),
                                                           DataFolder() / "second");
        second->CreateServices();
        second->CreateUserConfig("other");
      }
      nbconfig::QVConfigAlerts& alerts = *config->Alerts();
      const nbconfig::AlertDesc desc{"ZQZQ", 12.5, 0, 0};
      nbconfig::AlertParams params;
      params.note = "over the frame";
      nbconfig::AddAlert(alerts.AlertMap, desc, params);
      config->FlushChanges();
      auto found = alerts.LiveAlerts().find(desc);
      auto* live = found == alerts.LiveAlerts().end() ? nullptr : dynamic_cast<nbalerts::LiveAlert*>(found->second.get());
      if (!live) {
        done = "no running alert";
        return;
      }
      const int before = nbui::alerts::QVAlertDlg::OpenCount();
      live->Fire();  // the alert goes with its row
      done = alerts.AlertMap.Find(desc) ? "row kept; " : "row gone; ";
      if (nbui::alerts::QVAlertDlg::OpenCount() != before + 1) {
        done += "no popup";
        return;
      }
      for (HWND window : plat::TopLevelWindowsInZOrder())
        if (auto* shown = dynamic_cast<nbui::alerts::QVAlertDlg*>(plat::CWnd::FromHandle(window))) {
          done += shown->owner && shown->owner == nbui::frame::QVFrameWnd::Get() ? "over the main frame"
                                                                                  : "over another window";
          shown->DestroyWindow();  // it deletes itself
        }
    };
    EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
    EXPECT_EQ(done, "row gone; over the main frame");
  }
  EXPECT_EQ(nbui::alerts::QVAlertDlg::OpenCount(), 0);
}

// A saved alert that fires before the frame is made (at logon) shows its popup over the frame
// once the frame's popups are handed to the session.
TEST_F(ProgramHandsLogin, AnAlertFiredBeforeTheFrameShowsItsPopupOnceTheFrameIsThere) {
  struct Popups : nbalerts::AlertPopups {
    void Show(const nbalerts::AlertPopupRequest& request) override { shown.push_back(request.symbol); }
    std::vector<std::string> shown;
  } popups;
  nbbusiness::Application session(StartupSettings{}, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  auto config = session.CreateUserConfig("trader");
  nbconfig::QVConfigAlerts& alerts = *config->Alerts();
  const nbconfig::AlertDesc desc{"ZQZQ", 12.5, 0, 0};
  nbconfig::AddAlert(alerts.AlertMap, desc, nbconfig::AlertParams{});
  config->FlushChanges();
  auto found = alerts.LiveAlerts().find(desc);
  ASSERT_NE(found, alerts.LiveAlerts().end());
  auto* live = dynamic_cast<nbalerts::LiveAlert*>(found->second.get());
  ASSERT_NE(live, nullptr) << "the session makes the trader's running alerts";
  live->Fire();
  EXPECT_EQ(alerts.AlertMap.Find(desc), nullptr);
  session.HandAlertPopups(&popups);
  EXPECT_EQ(popups.shown, std::vector<std::string>{"ZQZQ"});
  session.HandAlertPopups(nullptr);
  session.HandAlertPopups(&popups);
  EXPECT_EQ(popups.shown.size(), 1u) << "shown once";
  session.HandAlertPopups(nullptr);
  config.reset();
}

}  // namespace
