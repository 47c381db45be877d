// The windows the main frame makes after a login read that login's accounts through their
// context: another application made meanwhile (the process-wide one then) leaves them the
// login's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "ProgramLoginFixture.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "app/CQuivaraApp.h"
#include "config/QVConfig.h"
#include "config/QVConfigStyle.h"
#include "config/WindowState.h"
#include "platform/gui/GuiApplication.h"
#include "sim/ConfigServer.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/NoCurrentConfig.h"
#include "ui/controls/FormStyle.h"
#include "ui/account/QVAccountWnd2.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/messages/QVMessagesWnd2.h"
#include "ui/orders/OrderWindows.h"
#include "ui/orders/QVOrderWnd.h"
#include "ui/positions/QVPositionsWnd2.h"
#include "tests/support/FakeConfigHosts.h"

namespace {

using namespace apptest;
using nbaccounts::Account;
using nbapp::CQuivaraApp;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVFrameWnd;

// Logs in through the program's own run against a simulated configuration server, then makes a
// second application or configuration inside the login callback and checks that windows, restored
// frames and form colours still follow the login. The callback runs within Run, so each test
// gathers what it saw in locals captured by reference and judges them once Run has returned. The
// port has to be in the store before Run starts. Each callback ends by requesting exit code 0,
// which the test compares with Run's result.
class WindowSessionLoginTest : public ProgramLoginFixture {
 protected:
  nbtest::TestCommandManager commands_;
};

TEST_F(WindowSessionLoginTest, TheFramesAccountAndPositionsWindowsShowTheLoginsAccounts) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  // Two accounts are linked to the one user, so the row comparison at the end covers a list and
  // not just the selected account.
  server.AddLink("demo", "demo", 4, "Desk", 9, "");
  server.AddLink("demo", "SWING2", 5, "Swing", 9, "demo");
  // Start(0) leaves the choice of port to the system, and the port it returns is stored for the
  // program to connect to.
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
    // Leaving here keeps seen.expected null, which the ASSERT_NE after the run reports.
    if (!frame || !login) {
      app.RequestExit(0, "Test exit");
      return;
    }
    // Read before the second application exists. With no account selected, the default account is
    // the one the windows should show.
    seen.expected = login->SelectedAccount() ? login->SelectedAccount() : &login->DefaultAccount();
    // Null entries and accounts of kind 2 are left out. The ids keep the order of the account map,
    // and the row list is later compared in that same order.
    for (const auto& [id, account] : login->Accounts())
      if (account && account->kind != 2) seen.logins.push_back(id);
    {
      // The process-wide application is another one from here on.
      std::filesystem::create_directories(DataFolder() / "other");
      // Making this object replaces the process-wide application, as the next line confirms. It is
      // declared before the two windows, so they are destroyed first, while it still exists.
      Application other(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
      seen.elsewhere = Application::Get() == &other;
      // The window belongs to the caller, hence the unique_ptr. The same holds for the positions
      // window below.
      std::unique_ptr<QVBaseWnd> accounts(frame->InstantiateWindow(std::make_shared<nbui::account::LayoutAccount2>(), false));
      std::unique_ptr<QVBaseWnd> positions(
          frame->InstantiateWindow(std::make_shared<nbui::positions::LayoutPositions2>(), false));
      // A window of another type leaves the pointer null, and the comparison with the expected
      // account then fails.
      if (auto* w = dynamic_cast<QVBaseWnd2*>(accounts.get())) seen.accountWindows = w->account;
      if (auto* w = dynamic_cast<nbui::positions::QVPositionsWnd2*>(positions.get())) {
        seen.positionsWindows = w->account;
        w->LoadColumns();
        // Filters the login's ids by whether they have a row, keeping their order. With logins
        // {demo, SWING2} and a row for demo only, rows becomes {demo} and differs from logins.
        for (const std::string& id : seen.logins)
          if (w->impl->accountRowNames.count(id)) seen.rows.push_back(id);
      }
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(seen.elsewhere);
  // Must stop the test: with a null expected account, two windows that were never made would
  // compare equal to it.
  ASSERT_NE(seen.expected, nullptr);
  EXPECT_EQ(seen.accountWindows, seen.expected) << "the account window shows the login's account";
  EXPECT_EQ(seen.positionsWindows, seen.expected) << "the positions window works for the login's account";
  // Without this, two empty lists would pass the row comparison below.
  EXPECT_GE(seen.logins.size(), 2u);
  EXPECT_EQ(seen.rows, seen.logins) << "the positions window has a row of each of the login's accounts";
}

// Column captions of a grid window's column set.
template <class GridLayout>
std::vector<std::string> Captions(nbui::frame::QVBaseWnd* window, const std::string& set) {
  std::vector<std::string> captions;
  // A null window or a layout of another kind gives an empty list, so the caller's caption check
  // fails instead of the test crashing.
  auto* grid = window ? nbcommon::nb_adt::case_cast<GridLayout>(window->GetLayout().get()) : nullptr;
  if (!grid) return captions;
  for (const auto& spec : grid->columnSets[set]) captions.push_back(spec.caption);
  return captions;
}

// Compares whole captions: a list holding only "AccountId" does not have "Account".
bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The saved frames the login's frame makes again after another application came show the
// account column of the login's two accounts, and its windows' group records name its user.
TEST_F(WindowSessionLoginTest, SavedOrdersAndMessagesFramesAndGroupRecordsFollowTheLogin) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddLink("demo", "demo", 4, "Desk", 9, "");
  server.AddLink("demo", "SWING2", 5, "Swing", 9, "demo");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  // The last argument 0 keeps a platform already chosen in the environment. It has to come before
  // EnsureCreated, because Qt reads the variable when its application object is made.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::GuiApplication::EnsureCreated();
  // As the program's start does.
  nbui::orders::InstallOrderWindows();
  nbui::messages::InstallMessagesWnd();
  struct Seen {
    bool elsewhere = false;
    size_t accounts = 0;
    std::vector<std::string> orders, messages;
    std::string record;
  } seen;
  int code = Run(
      {"demo", "Pa55-word"},
      [&](CQuivaraApp& app) {
        QVFrameWnd* frame = QVFrameWnd::Get();
        Application* login = app.GetApplication();
        // Restoring frames needs a main frame with a real window. Without one the body is skipped
        // and seen.accounts stays 0.
        if (frame && login && frame->GetSafeHwnd()) {
          seen.accounts = login->Accounts().size();
          std::filesystem::create_directories(DataFolder() / "other");
          Application other(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
          // The other application has fewer than two accounts, so a window reading it instead of
          // the login's would not find two.
          seen.elsewhere = Application::Get() == &other && other.Accounts().size() < 2;
          // Makes a detached frame from a minimal saved state: the type name and a rectangle from
          // (10, 10) to (400, 200), that is 390 by 190. Gives the hosted window, or null if no
          // frame was made.
          auto restore = [&](const char* type) {
            nbconfig::DetachedWindowState state;
            state.window.identity = type;
            state.left = 10;
            state.top = 10;
            state.right = 400;
            state.bottom = 200;
            nbui::frame::QVDetachedFrame* made = frame->RestoreDetachedFrame(state, 0);
            return made ? made->Hosted() : nullptr;
          };
          seen.orders = Captions<nbui::orders::LayoutOrder>(restore("Orders"), "Standard");
          QVBaseWnd* messages = restore("Messages3");
          seen.messages = Captions<nbui::messages::LayoutMessages2>(messages, "Default");
          if (messages) {
            // The group record is read only after the window has published its group.
            messages->PublishGroup();
            if (auto* record = messages->InfoWindow()) seen.record = record->RecordText();
          }
        }
        app.RequestExit(0, "Test exit");
      },
      true);
  // The makers are set through a free function and so are not tied to this test's objects. They
  // are cleared before the first assertion that can return early, so that they do not carry over
  // to later tests in the process.
  for (const char* type : {"Blotter", "Orders", "Orders2", "Messages2", "Messages3"})
    nbui::frame::SetLayoutTypeMaker(type, nullptr);
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(seen.elsewhere);
  // Also stops the test when the callback's body was skipped, before the empty lists give
  // misleading failures.
  ASSERT_GE(seen.accounts, 2u);
  EXPECT_TRUE(Has(seen.orders, "AccountId")) << "the orders window's standard set has the account column";
  EXPECT_TRUE(Has(seen.messages, "Account")) << "the messages window's default set has the account column";
  // The commas on both sides make the user name a whole field: "demo2" would not match.
  EXPECT_NE(seen.record.find(",demo,"), std::string::npos) << seen.record;
}

// Drawn forms take the colours and face of the login's window style, whichever other
// configuration the process made current after it.
TEST_F(WindowSessionLoginTest, DrawnFormsFollowTheLoginsWindowStyle) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  const COLORREF formFill = 0x1000041;  // a mix of the style's text and background
  bool styled = false;
  COLORREF expected = 0, seen = 0;
  std::string expectedFace, seenFace;
  int code = Run({"demo", "Pa55-word"}, [&](CQuivaraApp& app) {
    // Stays null when there is no application, in which case styled remains false and the test
    // stops below.
    nbconfig::QVConfig* login = app.GetApplication() ? app.GetApplication()->CurrentConfig() : nullptr;
    if (login && login->Style()) {
      // The trader picks a white style.
      login->Style()->StoreStyle("Paper", nbconfig::QVConfigStyle::BuiltInStyle("White"));
      // The style is stored under its name first, then chosen by that name.
      login->Style()->SetWindowDefaultStyle("Paper");
      const auto& style = login->Style()->CurrentWindowStyle();
      // Colour and face are copied here, before the other configuration is made, so nothing done
      // later can change what is expected.
      expected = style.GetColor(formFill);
      expectedFace = style.chart.textFace;
      // The chosen style must differ from the default theme in this colour, or a form falling back
      // to the default would look right.
      styled = expected != nbui::controls::DefaultThemeColor(formFill);
      // Declared before the other configuration, so it is destroyed after it.
      nbtest::NoCurrentConfig none;
      nbconfig::QVConfig other("other", true, nbtest::QuietSectionHosts());
      // ThemeColor and ThemeFontFace are given no configuration, so they have to find the login's
      // style themselves.
      seen = nbui::controls::ThemeColor(formFill);
      seenFace = nbui::controls::ThemeFontFace();
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  // Needed before the comparisons: had the style block been skipped, both colours would be 0 and
  // both faces empty, and they would match.
  ASSERT_TRUE(styled);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seenFace, expectedFace);
}

}  // namespace
