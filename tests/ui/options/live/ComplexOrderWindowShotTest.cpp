// The complex order window on an X server, opened from its window type: its labels and the
// leg table's caption band drawn over the black background; the picture is written beside
// the test for a look.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

#include "tests/support/QtBackendOnDisplay.h"
#include "tests/support/QtWindowShot.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::ModuleWindow;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SetModuleWindowCreator;

using nbconfig::QVConfig;
using plat::RECT;
using nbui::options::InstallComplexOrderEntryWindow;
using nbui::options::InstallOptionWindows;
using nbui::options::NBComplexOptionOrderEntryWnd;
namespace coentry = nbui::options::coentry;

namespace {

using ShotHost = nbtest::HostFrameWnd;

// The window is reached by its type name: the name gives a layout, the layout's creator gives the
// window, and Create places it under the host. The grabbed picture is then checked by counting
// pixels in three bands taken from the window's own geometry.
TEST(ComplexOrderWindowShot, TheNewWindowShowsItsLabelsAndCaptions) {
  plat::WindowBackend* previous = nullptr;
  nbtest::UseQtBackendOnDisplay(previous);
  // A skip or fatal failure inside the helper returns only from the helper, so the test has to
  // leave by itself.
  if (IsSkipped() || HasFatalFailure()) return;
  auto config = std::make_unique<QVConfig>("shot", true, nbtest::QuietSectionHosts());
  config->Rights().MarketPerm.value.insert("OPTIONS");
  InstallOptionWindows();
  InstallComplexOrderEntryWindow();
  {
    // Declared before the window so that it is destroyed after it; the enclosing block ends both
    // before the backend is switched back.
    ShotHost host;
    ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 800, 400}, nullptr, 0));
    auto layout = CreateLayoutForType("Complex Options Order Entry", config.get());
    ASSERT_NE(layout, nullptr);
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 800, 400};
    // The cast yields null if the creator made another kind of window, which the next assertion
    // catches.
    std::unique_ptr<NBComplexOptionOrderEntryWnd> window(
        dynamic_cast<NBComplexOptionOrderEntryWnd*>(layout->creator(nbtest::TestContext())));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Create(layout));
    host.ShowWindow(SW_SHOW);
    window->InvalidateClient();
    nbtest::SettleQtShot();
    const QImage shot = plat::QtWindowBackend::WidgetOf(*window)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The loops below read pixels up to 799, 399, so the size must hold first.
    ASSERT_EQ(shot.width(), 800);
    ASSERT_EQ(shot.height(), 400);
    const PngImage image = nbtest::ToPngImage(shot);
    EXPECT_TRUE(WritePng(std::string(NB_SHOT_DIR) + "/complex_order_window.png", image));

    // The label colour above row 1, the header background in the caption band, black below.
    const QRgb header = qRgb(70, 88, 75);
    int labelPixels = 0, headerPixels = 0, litBelow = 0;
    const coentry::COELayout& L = window->geometry;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 800; ++x) {
        // Masking drops the alpha byte, so opaque black compares equal to 0 and the header colour
        // becomes 0x46584B.
        const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
        if (y >= L.quantityLabel.top && y < L.quantityLabel.bottom && x < L.orderType.right && p != 0) ++labelPixels;
        if (y >= L.legTableTop && y < L.legTableTop + L.captionBand && p == (header & 0xFFFFFF)) ++headerPixels;
        // Two row heights are left out below the captions: with a table top of 100, a band of 20
        // and h of 16, counting starts at y = 153.
        if (y > L.legTableTop + L.captionBand + 2 * L.h && y < L.footer.top && p != 0) ++litBelow;
      }
    EXPECT_GT(labelPixels, 30);
    // One full row is 800 pixels, so the header colour must appear on at least two rows.
    EXPECT_GT(headerPixels, 800);
    EXPECT_EQ(litBelow, 0);
    // The child goes before its parent.
    window->DestroyWindow();
    host.DestroyWindow();
  }
  plat::SetBackend(previous);
  SetLayoutTypeMaker("Complex Options Order Entry", nullptr);
  SetModuleWindowCreator(ModuleWindow::kComplexOrderEntry, nullptr);
  // Released last because the layout was made with a raw pointer to it.
  config.reset();
}

}  // namespace
