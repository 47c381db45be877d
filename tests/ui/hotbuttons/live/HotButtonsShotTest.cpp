// The hot button bar on an X server: three buttons in their colours over the bar's
// background, laid out as the grid says; the picture is written beside the test for a look.
#include <gtest/gtest.h>

#include "tests/support/TestGroups.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>

#include "config/QVConfig.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/frame/groups/Group.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"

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
using nbui::frame::GroupManager;
using nbui::frame::SetLayoutTypeMaker;

using nbconfig::QVConfig;
using nbconfig::rgb_color;
using plat::RECT;
using nbui::hotbuttons::InstallHotButtonsWnd;
using nbui::hotbuttons::QVHotButtonsWnd;

namespace {

using ShotHost = nbtest::HostFrameWnd;

// Swaps the low and high bytes and keeps the middle one, turning 0x00BBGGRR into the 0xRRGGBB
// order of a masked QImage pixel: 0x402010 becomes 0x102040.
uint32_t Rgb(uint32_t colorref) { return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF); }

TEST(HotButtonsShot, ThreeButtonsInTheirColours) {
  plat::WindowBackend* previous = nullptr;
  nbtest::UseQtBackendOnDisplay(previous);
  // A skip or fatal failure inside the helper returns only from the helper, so the test has to
  // look for it and leave by itself.
  if (IsSkipped() || HasFatalFailure()) return;
  auto config = std::make_unique<QVConfig>("shot", true, nbtest::QuietSectionHosts());
  nbtest::TestGroups().Reset();
  InstallHotButtonsWnd();
  {
    ShotHost host;
    ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 400, 100}, nullptr, 0));
    auto layout = CreateLayoutForType("HotButtons", config.get());
    ASSERT_NE(layout, nullptr);
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 400, 100};
    // The creator's window is taken over by the unique_ptr; a window of another type would cast to
    // null and stop at the next assertion.
    std::unique_ptr<QVHotButtonsWnd> bar(dynamic_cast<QVHotButtonsWnd*>(layout->creator(nbtest::TestContext())));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Create(layout));
    host.ShowWindow(SW_SHOW);
    nbtest::SettleQtShot();
    bar->BC.Set(rgb_color(0x402010));
    bar->CN.Set({"Buy100", "Sell100", "CancelAll"});
    bar->DN.Set({"Buy 100", "Sell 100", "Cancel All"});
    bar->COLORS.Set({0x00A000, 0x0000C0, QVHotButtonsWnd::kNewButtonColour});
    bar->FONTCOLORS.Set({0xFFFFFF, 0xFFFFFF, 0});
    bar->UpdateWnd();
    bar->InvalidateClient();
    nbtest::SettleQtShot();
    const QImage shot = plat::QtWindowBackend::WidgetOf(*bar)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The pixel positions below are window coordinates, so the picture must match the window one
    // to one; a scaled grab would shift every sample.
    ASSERT_EQ(shot.width(), 400);
    ASSERT_EQ(shot.height(), 100);
    const PngImage image = nbtest::ToPngImage(shot);
    EXPECT_TRUE(WritePng(std::string(NB_SHOT_DIR) + "/hot_buttons.png", image));

    // Background in the margin; each button's face beside its label in its own colour (the
    // face is shaded from top to bottom: near, not equal).
    EXPECT_EQ(shot.pixel(3, 3) & 0xFFFFFF, Rgb(0x402010));
    // Compares the three colour bytes separately and accepts a difference of up to 64 in each: a
    // green of 0xA0 passes from 0x60 to 0xE0. The casts to int come before the subtraction, since
    // an unsigned difference would wrap instead of going negative.
    const auto near = [](uint32_t a, uint32_t b) {
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 64) return false;
      return true;
    };
    for (int i = 0; i < 3; ++i) {
      const RECT r = bar->grid.ButtonRect(i);
      // Six pixels in from the left edge at half height, to hit the face and not the caption; the
      // mask drops the alpha byte, which the expected colours lack.
      const uint32_t face = shot.pixel(r.left + 6, (r.top + r.bottom) / 2) & 0xFFFFFF;
      EXPECT_TRUE(near(face, Rgb(bar->COLORS.value[i]))) << "button " << i << ": " << std::hex << face;
    }
    EXPECT_EQ(shot.pixel(200, 50) & 0xFFFFFF, Rgb(0x402010)) << "the gap between the columns";
    bar->DestroyWindow();
    host.DestroyWindow();
  }
  // The inner block has ended by now, so the bar, its layout pointer and the host are gone before
  // the backend they were made on is replaced.
  plat::SetBackend(previous);
  SetLayoutTypeMaker("HotButtons", nullptr);
  SetLayoutTypeMaker("Shortcuts", nullptr);
  nbtest::TestGroups().Reset();
  // Released last, because the layout was created with a raw pointer to this configuration.
  config.reset();
}

}  // namespace
