// The open-orders file when the main frame closes: an account that keeps no file writes none
// and logs nothing about it; a write that fails is logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/TestFrameEnvironment.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/Files.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TraderAppFixture.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "ui/frame/main/QVFrameWnd.h"

using nbui::frame::QVFrameWnd;
using plat::RECT;

namespace fs = std::filesystem;

namespace {

constexpr const char* kNotWritten = "The open-orders file was not written";

class OpenOrdersAtExitTest : public nbtest::TraderAppFixture {
 protected:
  void SetUp() override {
    TraderAppFixture::SetUp();
    UseOneFullHdMonitor(fake);
  }
  // The log lines that say so, in all the application's log files.
  int NotWrittenLines() {
    app->GetLogSession().Drain();
    int n = 0;
    for (const auto& e : fs::directory_iterator(DataFolder())) {
      if (e.path().extension() != ".log") continue;
      const std::string text = nbtest::ReadFile(e.path());
      for (size_t at = text.find(kNotWritten); at != std::string::npos; at = text.find(kNotWritten, at + 1)) ++n;
    }
    return n;
  }
  void MakeAndCloseAFrame() {
    auto env = nbtest::TestFrameEnvironment();
    env.app = app.get();
    auto frame = std::make_unique<QVFrameWnd>(std::move(env));
    ASSERT_TRUE(frame->CreateFrame(RECT{0, 0, 800, 96}, true));
    frame.reset();
    nbtest::PumpPending();
  }

  plat::WindowLayerFakeBackend fake;
};

TEST_F(OpenOrdersAtExitTest, OnlyAWriteThatFailsIsLogged) {
  struct Case {
    const char* name;
    bool otherAccount;  // the current account is one that keeps no file
    bool blocked;       // a folder stands where the file goes: its write fails
    int lines;
    bool written;
  } cases[] = {
      {"written", false, false, 0, true},
      {"an account without the file", true, false, 0, false},
      {"an account without the file, the path blocked", true, true, 0, false},
      {"a write that fails", false, true, 1, false},
  };
  std::string own;
  for (const auto& [id, a] : app->Accounts())
    if (a == account) own = id;
  ASSERT_FALSE(own.empty());
  app->SetUser(own, "pw");  // named as at the login
  ASSERT_TRUE(app->AddAccount("ACC2", "Second Desk"));
  ASSERT_TRUE(app->FindAccount("ACC2")->OpenOrdersFileDisabled());
  const fs::path path = config->OpenOrdersPath();
  for (const Case& c : cases) {
    fs::remove_all(path);
    if (c.blocked) fs::create_directories(path);
    app->SelectAccount(app->FindAccount(c.otherAccount ? "ACC2" : own));
    const int before = NotWrittenLines();
    MakeAndCloseAFrame();
    EXPECT_EQ(NotWrittenLines() - before, c.lines) << c.name;
    EXPECT_EQ(fs::is_regular_file(path), c.written) << c.name;
  }
  fs::remove_all(path);
}

// The program's exit closes the logs before the frame goes: a failed write is said on
// standard error, where the closed logs would drop it.
TEST_F(OpenOrdersAtExitTest, AWriteThatFailsAfterTheExitIsSaidOnStandardError) {
  std::string own;
  for (const auto& [id, a] : app->Accounts())
    if (a == account) own = id;
  ASSERT_FALSE(own.empty());
  app->SetUser(own, "pw");
  app->SelectAccount(app->FindAccount(own));
  const fs::path path = config->OpenOrdersPath();
  fs::remove_all(path);
  fs::create_directories(path);
  nbui::frame::GroupManager frameGroups(app->MarketData());
  QVFrameWnd::Environment env = nbtest::FrameEnvironmentWith(app->MarketData(), frameGroups);
  env.app = app.get();
  auto frame = std::make_unique<QVFrameWnd>(std::move(env));
  ASSERT_TRUE(frame->CreateFrame(RECT{0, 0, 800, 96}, true));
  frame->ExitProgram(3);
  testing::internal::CaptureStderr();
  frame.reset();
  nbtest::PumpPending();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(kNotWritten), std::string::npos) << said;
  fs::remove_all(path);
}

}  // namespace
