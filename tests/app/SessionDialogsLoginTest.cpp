// The dialogs and confirmations a logged-in program opens: each, reached in a program logged
// in against the simulated configuration server, opens over the program's main frame or
// reads the program's session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "AppTestSupport.h"
#include "Business/StartupSettings.h"
#include "app/CQuivaraApp.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WinThread.h"
#include "platform/gui/Wnd.h"
#include "sim/ConfigServer.h"
#include "tests/support/PressKey.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace {

using namespace apptest;
using nbapp::CQuivaraApp;
using nbbusiness::StartupSettings;
using nbui::frame::QVFrameWnd;

class SessionDialogsLogin : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::GuiApplication::EnsureCreated();
    server_.AddUser("demo", "Pa55-word");
    ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server_.Start(0)));
  }
  void TearDown() override {
    nbui::controls::SetFormShownHook(nullptr);
    AppFixture::TearDown();
  }
  nbsim::ConfigServer server_;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

// A message box of a caller with no window of its own opens over the program's main frame,
// also while another window of the program is the active one.
TEST_F(SessionDialogsLogin, AMessageBoxOpensOverTheMainFrame) {
  plat::CWnd* mainFrame = nullptr;
  plat::CWnd* owner = nullptr;
  bool shown = false;
  int answer = 0;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;
  app.onLoggedIn = [&](CQuivaraApp& running) {
    mainFrame = QVFrameWnd::Get();
    plat::CWnd other;
    if (other.CreateEx(0, "Other", "Other", WS_POPUP | WS_VISIBLE, plat::CRect(0, 0, 50, 50), nullptr, 0))
      other.SetActiveWindow();
    nbui::controls::SetFormShownHook([&](nbui::controls::QVForm& form) {
      shown = true;
      owner = form.GetOwner();
      nbtest::PressKey(form, VK_ESCAPE);
    });
    answer = nbui::controls::QVMessageBox("The page is saved.", 0);
    nbui::controls::SetFormShownHook(nullptr);
    other.DestroyWindow();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_NE(mainFrame, nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(owner, mainFrame);
  EXPECT_EQ(plat::AfxGetMainWnd(), nullptr);  // the frame has gone with the program
}

}  // namespace
