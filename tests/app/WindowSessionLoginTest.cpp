// The windows the main frame makes after a login read that login's accounts through their
// context: another application made meanwhile (the process-wide one then) leaves them the
// login's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "app/CQuivaraApp.h"
#include "sim/ConfigServer.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "ui/account/QVAccountWnd2.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/positions/QVPositionsWnd2.h"

namespace {

using namespace apptest;
using nbaccounts::Account;
using nbapp::CQuivaraApp;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVFrameWnd;

class WindowSessionLoginTest : public AppFixture {
 protected:
  nbtest::TestCommandManager commands_;
  int Run(std::vector<std::string> args, std::function<void(CQuivaraApp&)> onLoggedIn) {
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = std::move(onLoggedIn);
    return app.Run(args);
  }
  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(WindowSessionLoginTest, TheFramesAccountAndPositionsWindowsShowTheLoginsAccounts) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddLink("demo", "demo", 4, "Desk", 9, "");
  server.AddLink("demo", "SWING2", 5, "Swing", 9, "demo");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  struct Seen {
    bool elsewhere = false;
    Account* expected = nullptr;
    Account* accountWindows = nullptr;
    Account* positionsWindows = nullptr;
    std::vector<std::string> logins, rows;
  } seen;
  int code = Run({"demo", "Pa55-word"}, [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    Application* login = app.GetApplication();
    if (!frame || !login) {
      app.RequestExit(0, "Test exit");
      return;
    }
    seen.expected = login->SelectedAccount() ? login->SelectedAccount() : &login->DefaultAccount();
    for (const auto& [id, account] : login->Accounts())
      if (account && account->kind != 2) seen.logins.push_back(id);
    {
      // The process-wide application is another one from here on.
      std::filesystem::create_directories(DataFolder() / "other");
      Application other(StartupSettings(), nbtest::PlainAccountHost(), DataFolder() / "other");
      seen.elsewhere = Application::Get() == &other;
      std::unique_ptr<QVBaseWnd> accounts(frame->InstantiateWindow(std::make_shared<nbui::account::LayoutAccount2>(), false));
      std::unique_ptr<QVBaseWnd> positions(
          frame->InstantiateWindow(std::make_shared<nbui::positions::LayoutPositions2>(), false));
      if (auto* w = dynamic_cast<QVBaseWnd2*>(accounts.get())) seen.accountWindows = w->account;
      if (auto* w = dynamic_cast<nbui::positions::QVPositionsWnd2*>(positions.get())) {
        seen.positionsWindows = w->account;
        w->LoadColumns();
        for (const std::string& id : seen.logins)
          if (w->impl->accountRowNames.count(id)) seen.rows.push_back(id);
      }
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(seen.elsewhere);
  ASSERT_NE(seen.expected, nullptr);
  EXPECT_EQ(seen.accountWindows, seen.expected) << "the account window shows the login's account";
  EXPECT_EQ(seen.positionsWindows, seen.expected) << "the positions window works for the login's account";
  EXPECT_GE(seen.logins.size(), 2u);
  EXPECT_EQ(seen.rows, seen.logins) << "the positions window has a row of each of the login's accounts";
}

}  // namespace
