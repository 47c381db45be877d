// The configuration the main frame hands the windows it makes: the logged-in trader's, held
// with its account, so that a window outliving the account lets go of it and reads none, not
// even the next login's.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/TestFrameEnvironment.h"
#include "Business/Application.h"
#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TraderAppFixture.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Layout;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::RECT;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace {

class WindowConfigurationTest : public nbtest::TraderAppFixture {
 protected:
  void SetUp() override {
    TraderAppFixture::SetUp();
    UseOneFullHdMonitor(fake);
    auto env = nbtest::TestFrameEnvironment();
    env.app = app.get();
    frame = std::make_unique<QVFrameWnd>(std::move(env));
    ASSERT_TRUE(frame->CreateFrame(RECT{0, 0, 800, 96}, true));
  }
  void TearDown() override {
    frame.reset();
    TraderAppFixture::TearDown();
  }
  static std::shared_ptr<Layout> Placeholder() {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    l->rect = RECT{0, 0, 192, 172};
    return l;
  }

  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVFrameWnd> frame;
};

TEST_F(WindowConfigurationTest, AWindowOpenedByTypeReadsTheTradersConfigurationWithTheGlobalCleared) {
  ASSERT_EQ(QVConfig::current, config.get());
  QVDetachedFrame* opened = frame->OpenWindowOfType(Placeholder(), 0);
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened->Hosted(), nullptr);
  nbtest::NoCurrentConfig none;
  EXPECT_EQ(opened->Hosted()->Config(), config.get());
}

TEST_F(WindowConfigurationTest, AWindowOutlivingTheLoginLetsGoOfItsConfigurationAndReadsNoOther) {
  std::unique_ptr<QVBaseWnd> window(frame->InstantiateWindow(Placeholder(), false));
  ASSERT_NE(window, nullptr);
  {
    nbtest::NoCurrentConfig none;
    EXPECT_EQ(window->Config(), config.get());
  }

  // The logout: the frame, the trader's account and the application go; the window stays.
  frame.reset();
  nbtest::PumpPending();
  account.reset();
  config.reset();
  app.reset();
  ASSERT_EQ(QVConfig::current, nullptr);
  EXPECT_EQ(window->Config(), nullptr);

  // Nor does it take the next login's: it was handed none of it.
  app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  config = app->CreateUserConfig("trader");
  account = app->Accounts().begin()->second;
  ASSERT_EQ(QVConfig::current, config.get());
  EXPECT_EQ(window->Config(), nullptr);
  window.reset();
}

}  // namespace
