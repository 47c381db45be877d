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
#include "tests/support/QueuePump.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/settings/QVFormKeyboardMapping2.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) {
    nbtest::PumpPending();
    QCoreApplication::processEvents();
  }
}

PngImage Grab(CWnd& wnd) {
  const QImage shot = plat::QtWindowBackend::WidgetOf(wnd)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  PngImage image;
  image.width = shot.width();
  image.height = shot.height();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) image.pixels.push_back(shot.pixel(x, y));
  return image;
}

struct KeyPagesShot : testing::Test {
  plat::WindowBackend* previous = nullptr;
  std::unique_ptr<QVConfig> config;
  QVConfig* saved = QVConfig::current;

  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    plat::GuiApplication::EnsureCreated();
    rt_test::AttachMain();
    OffDrawGraphics::InstallPlatformServices(nullptr);
    previous = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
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
    Settle();
    const PngImage image = Grab(host);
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

}  // namespace
