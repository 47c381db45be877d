// The key mapping pages on an X server: the keyboard tab with a mapped key and the order
// pop-up's key page; the pictures are written beside the test for a look.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "commands/CommandCustom.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/frame/Group.h"
#include "ui/hotbuttons/HotButtonsButtonsPage.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/settings/QVFormKeyboardMapping2.h"

#include "tests/support/QtBackendOnDisplay.h"
#include "tests/support/QtWindowShot.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"

namespace {

struct KeyPagesShot : testing::Test {
  plat::WindowBackend* previous = nullptr;
  std::unique_ptr<QVConfig> config;
  QVConfig* saved = QVConfig::current;

  void SetUp() override {
    nbtest::UseQtBackendOnDisplay(previous);
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterCommandsLibrary();
    QVConfigCommands::Hooks().removeHotKey = [] {};
    config = std::make_unique<QVConfig>("shot", true);
    config->Init();
    QVConfig::current = config.get();
    auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
    section->UserCommands.Set({{"Buy 100", MakeCommand<CommandCustom>("Buy 100")},
                               {"Sell 100", MakeCommand<CommandCustom>("Sell 100")}},
                              true);
    section->CommandMap.Set({{QVKeyStroke::Of(113, 0), "Buy 100"}, {QVKeyStroke::Of(113, 3), "Sell 100"}}, true);
    config->Settings().CommandCategoryDisplayed.Set(9, true);
  }
  void TearDown() override {
    if (previous) plat::SetBackend(previous);
    QVConfig::current = saved;
    config.reset();
    QVConfigCommands::Hooks() = {};
  }

  void Shoot(KeyMappingPage& page, const char* file) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 780, 300}, nullptr, 0));
    page.parent = &host;
    page.Activate(0);
    host.ShowWindow(SW_SHOW);
    nbtest::SettleQtShot();
    const PngImage image = nbtest::WindowPicture(host);
    EXPECT_GT(image.width, 0);
    EXPECT_TRUE(WritePng(std::string(NB_SHOT_DIR) + "/" + file, image));
    page.DestroyWindow();
    host.DestroyWindow();
  }
};

TEST_F(KeyPagesShot, KeyboardTab) {
  QVFormKeyboardMapping2 page(nullptr);
  Shoot(page, "keyboard_page.png");
}

TEST_F(KeyPagesShot, OrderPopupKeys) {
  FormMouseStyleKeyboardMapping page(nullptr, nullptr);
  Shoot(page, "popup_keys_page.png");
}

using BarHost = nbtest::HostFrameWnd;

TEST_F(KeyPagesShot, HotButtonsButtonsPage) {
  GroupManager::Instance().Reset();
  InstallHotButtonsWnd();
  {
    BarHost barHost;
    ASSERT_TRUE(barHost.CWnd::CreateEx(0, "B", "", WS_POPUP, RECT{0, 0, 400, 100}, nullptr, 0));
    auto layout = Layout::CreateForType("HotButtons");
    layout->parentWindow = &barHost;
    layout->rect = RECT{0, 0, 400, 100};
    std::unique_ptr<QVHotButtonsWnd> bar(dynamic_cast<QVHotButtonsWnd*>(layout->creator()));
    ASSERT_TRUE(bar->Create(layout));
    bar->CN.Set({"Buy 100", "Gone", "Sell 100"});
    bar->DN.Set({"Buy", "Old", "Sell 100"});
    bar->COLORS.Set({0x00A000, QVHotButtonsWnd::kNewButtonColour, 0x0000C0});
    QVFormWindowsHotButtonsButtons page(*bar, nullptr);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 620, 280}, nullptr, 0));
    page.parent = &host;
    page.Activate(0);
    page.buttonList.SetCurSel(0);
    page.UpdateControls();
    host.ShowWindow(SW_SHOW);
    nbtest::SettleQtShot();
    EXPECT_TRUE(WritePng(std::string(NB_SHOT_DIR) + "/buttons_page.png", nbtest::WindowPicture(host)));
    page.DestroyWindow();
    host.DestroyWindow();
    bar->DestroyWindow();
    barHost.DestroyWindow();
  }
  HotButtonsHooks::Instance() = HotButtonsHooks{};
  Layout::SetTypeMaker("HotButtons", nullptr);
  Layout::SetTypeMaker("Shortcuts", nullptr);
  GroupManager::Instance().Reset();
}

}  // namespace
