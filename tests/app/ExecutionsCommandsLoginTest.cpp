// The catalogue's save and print executions commands, run through the session's command manager in a
// program logged in against the simulated configuration server, reach the main frame and from there the
// reports: saving asks the file dialog and writes the file, printing asks the print dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "app/CQuivaraApp.h"
#include "commands/Command.h"
#include "commands/CommandManager.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Printing.h"
#include "sim/ConfigServer.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace {

using namespace apptest;
using nbapp::CQuivaraApp;
using nbbusiness::StartupSettings;
using nbcommands::CommandManager;

class ExecutionsCommandsLogin : public AppFixture {
 protected:
  void TearDown() override {
    plat::SetFileDialogHandler(nullptr);
    plat::SetPrintDialogHandler(nullptr);
    AppFixture::TearDown();
  }
  nbtest::TestCommandManager commands_;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(ExecutionsCommandsLogin, TheCommandsReachTheReportsThroughTheMainFrame) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  const std::filesystem::path target = DataFolder() / "executions.txt";
  std::string saveAsked, printAsked;
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& request) {
    saveAsked = request.kind == plat::FileDialogRequest::Kind::Save ? "save" : "open";
    request.chosen = {target.string()};
  });
  plat::SetPrintDialogHandler([&](plat::PrintDialogRequest& request) {
    printAsked = request.caption;
    request.accepted = false;  // the trader cancels
  });
  bool ran = false;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;  // the window-message commands reach the frame's window
  app.onLoggedIn = [&](CQuivaraApp& running) {
    auto save = CommandManager::FindByName("SaveExecutionsToFile");
    auto print = CommandManager::FindByName("PrintExecutions");
    if (save && print && nbui::frame::QVFrameWnd::Get() && running.GetApplication()) {
      running.GetApplication()->DefaultAccount().initialized = true;  // its historical executions are in
      running.Commands()->ExecuteStandalone("Test", save);
      running.Commands()->ExecuteStandalone("Test", print);
      ran = true;
    }
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_TRUE(ran);
  EXPECT_EQ(saveAsked, "save");
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(printAsked, "Print NimBrel Executions");
}

}  // namespace
