// The login's security master reaches what the main frame makes after the login: its windows
// and its groups ask that master, though another security master was made meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/SecurityMaster.h"
#include "app/CQuivaraApp.h"
#include "runtime/Observer.h"
#include "sim/ConfigServer.h"
#include "sim/QuoteServer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/watchlist/LayoutWatchlist.h"
#include "ui/watchlist/QVWatchlistWnd.h"

namespace {

using namespace apptest;
using nbapp::CQuivaraApp;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbsecmaster::SecurityMaster;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVFrameWnd;
using nbui::watchlist::QVWatchlistWndCommon;
using nbui::watchlist::WatchlistEnvironment;

class SecurityMasterLoginTest : public AppFixture {
 protected:
  // Logs in against the quote server; then runs the check and ends the program.
  int Run(nbsim::QuoteServer& quote, std::function<void(CQuivaraApp&, QVFrameWnd&)> check) {
    const uint16_t qport = quote.Start(0);
    EXPECT_NE(qport, 0);
    server_.AddUser("demo", "Pa55-word");
    server_.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
    EXPECT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server_.Start(0)));
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = [&](CQuivaraApp& running) {
      QVFrameWnd* frame = QVFrameWnd::Get();
      Application* login = running.GetApplication();
      if (frame && login && login->GetSecurityMaster()) {
        ran_ = true;
        // Another security master from here on.
        SecurityMaster other(nullptr, [login] { return login->CurrentConfig(); });
        check(running, *frame);
      }
      running.RequestExit(0, "Test exit");
    };
    return app.Run({"demo", "Pa55-word"});
  }
  static bool Asked(nbsim::QuoteServer& quote, const std::string& prefix, const std::string& part) {
    for (const std::string& r : quote.Requests())
      if (r.rfind(prefix, 0) == 0 && r.find(part) != std::string::npos) return true;
    return false;
  }
  nbsim::ConfigServer server_;
  bool ran_ = false;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

// An option typed into a watchlist the frame makes as a query asks the login's security master
// for the underlier's chain at the quote server.
TEST_F(SecurityMasterLoginTest, AFrameMadeWatchlistsOptionQueryAsksTheLoginsMasterForTheChain) {
  nbsim::QuoteServer quote;
  bool accepted = false, asked = false;
  const int code = Run(quote, [&](CQuivaraApp& app, QVFrameWnd& frame) {
    ASSERT_TRUE(PumpUntil([&] { return app.GetApplication()->QuoteService()->IsLoginAccepted(); }));
    std::unique_ptr<QVBaseWnd> window(frame.InstantiateWindow(std::make_shared<nbui::watchlist::LayoutWatchlist>(), false));
    auto* watchlist = dynamic_cast<QVWatchlistWndCommon*>(window.get());
    ASSERT_NE(watchlist, nullptr);
    WatchlistEnvironment::Instance().Reset();
    accepted = WatchlistEnvironment::Instance().lookupOptionSymbol("IBM JAN 150 C", [](const std::string&) {}, watchlist);
    asked = PumpUntil([&] { return Asked(quote, "MX", "|IBM"); });
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_);
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(asked) << "the chain is asked for at the login's quote server";
}

// A symbol the session's groups check is looked up at the login's quote server, rather than
// refused for want of a security master.
TEST_F(SecurityMasterLoginTest, TheSessionsGroupsCheckSymbolsWithTheLoginsMaster) {
  nbsim::QuoteServer quote;
  bool asked = false;
  std::vector<bool> answers;
  auto answer = std::make_shared<std::function<void(const std::string&, bool)>>(
      [&](const std::string&, bool permitted) { answers.push_back(permitted); });
  const int code = Run(quote, [&](CQuivaraApp& app, QVFrameWnd&) {
    ASSERT_TRUE(PumpUntil([&] { return app.GetApplication()->QuoteService()->IsLoginAccepted(); }));
    ASSERT_NE(app.Groups(), nullptr);
    app.Groups()->checkSymbol("ZQTK", answer);
    EXPECT_EQ(answers, std::vector<bool>{}) << "no answer before the server's";
    asked = PumpUntil([&] { return Asked(quote, "", "ZQTK"); });
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_);
  EXPECT_TRUE(asked) << "the symbol is looked up at the login's quote server";
}

}  // namespace
