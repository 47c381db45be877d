// Offscreen screenshots of real detached frames through the Qt backend, with a pinned font:
// normal and thin frames, active and inactive, stacked into one image and compared with a
// golden image within a tolerance.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TestWindowContext.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/Colors.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVDetachedFrame.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"

using nbui::frame::CaptionColors;
using nbui::frame::DetachedFrameArgs;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutWatchlistStandIn;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::StandInWindowManager;

using plat::RECT;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::GetUIStyle;
namespace Colors = nbui::controls::Colors;

namespace {
// Glyph shapes end up in the golden image, so the test names one font file instead of using the
// system's default.
constexpr const char* kFramesPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A fixed frame palette: dark frame, mauve thick borders, grey, green and red thin borders.
COLORREF ShotTheme(COLORREF id) {
  // COLORREF keeps red in the lowest byte, so 0x896A6F is red 0x6F, green 0x6A, blue 0x89.
  switch (id) {
    case 0x1000002: return 0x202020;
    case 0x1000018: return 0xF0F0F0;
    case 0x100001B: return 0x4B5846;
    case 0x100002D: return 0x896A6F;
    case 0x100002E: return 0xC8B4B8;
    case 0x100002F: return 0x54464A;
    case 0x1000030: return 0xE0E0E0;
    case 0x1000031: return 0xFFFFFF;
    case 0x1000032: return 0x808080;
    case 0x1000033: return 0x505050;
    case 0x1000034: return 0xAAAAAA;
    default: break;
  }
  // The range holds twelve ids, three rows of four colours. Id 0x100003A gives k = 5, hence row 1,
  // column 1: 0x40A040.
  if (id >= 0x1000035 && id <= 0x1000040) {
    static constexpr COLORREF thin[3][4] = {{0x303030, 0x707070, 0xB0B0B0, 0x404040},
                                            {0x103010, 0x40A040, 0x90E090, 0x205020},
                                            {0x101030, 0x4040A0, 0x9090E0, 0x202050}};
    const COLORREF k = id - 0x1000035;
    return thin[k / 4][k % 4];
  }
  return Colors::ClassicColor(id);
}

std::shared_ptr<Layout> ShotLayout() {
  auto l = std::make_shared<LayoutWatchlistStandIn>();
  l->windowTypeName = "Watchlist3";
  // As red, green, blue this is 0x10, 0x20, 0x40, the colour the test looks for inside the host;
  // change both together.
  l->background = 0x402010;
  l->rect = RECT{0, 0, 180, 60};
  return l;
}
}  // namespace

TEST(FrameScreenshot, NormalAndThinFramesActiveAndInactive) {
  NB_NEED(std::filesystem::exists(kFramesPinnedFont), "pinned test font missing: " << kFramesPinnedFont);
  plat::GuiApplication::EnsureCreated();
  // Qt's font database needs the application object created above. A font that fails to load
  // yields -1, which the ASSERT catches before at(0) is applied to an empty family list.
  const int id = QFontDatabase::addApplicationFont(kFramesPinnedFont);
  ASSERT_GE(id, 0);
  const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
  const QFont saved = QGuiApplication::font();
  QGuiApplication::setFont(QFont(family, 9));
  QFont::insertSubstitution("Arial", family);  // the title font
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::InstallPlatformServices(nullptr);
  QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });
  // Clearing first makes GetUIStyle return the default rather than a style left over from another
  // test, and the colours are then loaded for that style.
  ClearUIStyleSettings();
  CaptionColors::Reload(ShotTheme, GetUIStyle());
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  {
    // The manager lives in an inner scope so that it is gone before the backend, font and colours
    // are restored below.
    StandInWindowManager manager{nbtest::StandInHosts()};
    nbtest::UseWindowManager(&manager);
    PngImage image;
    for (const bool thin : {false, true}) {
      for (const bool active : {true, false}) {
        SCOPED_TRACE(std::string(thin ? "thin" : "normal") + (active ? " active" : " inactive"));
        DetachedFrameArgs args;
        args.x = 20;
        args.y = 20;
        args.width = 200;
        args.height = 90;
        args.thin = thin;
        QVDetachedFrame* f = manager.CreateDetachedFrame(ShotLayout(), 0, args);
        ASSERT_NE(f, nullptr);
        // Activation is sent as a message, so the result does not depend on which window really
        // has the focus. The check after it confirms that the frame took the state.
        f->SendMessage(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
        ASSERT_EQ(f->Impl().active, active);
        // The fixed ARGB32 format makes the pixel values independent of the format that grab
        // delivers. The size checks that follow also fail if the shot is scaled, as with a device
        // pixel ratio of 2.
        const QImage shot = plat::QtWindowBackend::WidgetOf(*f)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shot.width(), 200);
        ASSERT_EQ(shot.height(), 90);
        image.width = shot.width();
        // All shots are 200 wide, so appending their rows stacks them: four times 90 gives 200 by
        // 360, in the order normal active, normal inactive, thin active, thin inactive.
        image.height += shot.height();
        for (int y = 0; y < shot.height(); ++y)
          for (int x = 0; x < shot.width(); ++x) image.pixels.push_back(shot.pixel(x, y));
        // The hosted window's background fills the host rectangle below the caption.
        EXPECT_EQ(shot.pixelColor(100, 70), QColor(0x10, 0x20, 0x40));
        // The shot is already copied, so the frame can go; f must not be used after this.
        manager.CloseAll();
      }
    }
    EXPECT_EQ(CompareWithGolden("frames_normal_thin_active_inactive", image, nbtest::kWindowShotTolerance), "");
    // The manager is unregistered before its scope ends, so no pointer to a destroyed object stays
    // behind.
    nbtest::UseWindowManager(nullptr);
  }
  // From here the process-wide settings are put back, since later tests in the same process would
  // otherwise inherit them.
  QVWnd::SetClassicColors({});
  QFont::removeSubstitutions("Arial");
  plat::SetBackend(previous);
  QGuiApplication::setFont(saved);
}
