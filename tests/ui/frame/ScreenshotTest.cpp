// One offscreen screenshot of a placeholder window and the clock through the Qt backend,
// with a pinned font, against a golden image within a tolerance. Both paint through their
// window service into a canvas: the placeholder's content and an element of its service,
// the clock in its style's font and colour.
#include <gtest/gtest.h>

#include "tests/support/FakeWindowClock.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/Colors.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVTimeWnd.h"

#include "tests/support/QtWindowShot.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateWindowTree;
using nbui::frame::LayoutTimeIndex;
using nbui::frame::LayoutWatchlistStandIn;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVWnd;
using nbui::frame::TimeWndEnvironment;

using plat::POINT;
using plat::RECT;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::DEBackground;
namespace Colors = nbui::controls::Colors;

using nbrt::DaysFromCivil;

namespace {
constexpr const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Host = nbtest::HostFrameWnd;
}  // namespace

TEST(Screenshot, PlaceholderAndClock) {
  NB_NEED(std::filesystem::exists(kPinnedFont), "pinned test font missing: " << kPinnedFont);
  plat::GuiApplication::EnsureCreated();
  const int id = QFontDatabase::addApplicationFont(kPinnedFont);
  ASSERT_GE(id, 0);
  const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
  const QFont saved = QGuiApplication::font();
  QGuiApplication::setFont(QFont(family, 9));
  // The clock's "Arial" is the pinned font too, whatever the machine's fonts.
  QFont::insertSubstitution("Arial", family);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::InstallPlatformServices(nullptr);
  QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });
  ClearUIStyleSettings();  // style 1: the clock's bold Arial and its text colour
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  auto& env = TimeWndEnvironment::Instance();
  // The frame's index strip behind the clock.
  env.paintFrameBackground = [](nbui::draw::Canvas& canvas, POINT) {
    canvas.GetView().FillRectColorRef(canvas.GetRect(), 0x6F806C);
  };
  const nbtest::FakeWindowClock time((DaysFromCivil(2026, 1, 16) * 86400 + 14 * 3600 + 30 * 60 + 5) * 10000000LL);
  {
    Host host;
    ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 240, 40}, nullptr, 0));
    auto placeholder = std::make_shared<LayoutWatchlistStandIn>();
    placeholder->windowTypeName = "Watchlist3";
    placeholder->background = 0x402010;
    placeholder->rect = RECT{0, 0, 150, 40};
    placeholder->parentWindow = &host;
    std::unique_ptr<QVWnd> wnd(CreateWindowTree(placeholder, nbtest::TestContext()));
    auto clockLayout = std::make_shared<LayoutTimeIndex>();
    clockLayout->rect = RECT{160, 10, 236, 30};
    clockLayout->parentWindow = &host;
    nbui::frame::WindowContext clockContext = nbtest::TestContext().WithClock(time);
    std::unique_ptr<QVWnd> clock(CreateWindowTree(clockLayout, clockContext));
    ASSERT_TRUE(wnd && clock);
    auto* base = dynamic_cast<QVBaseWnd*>(wnd.get());
    ASSERT_TRUE(base);
    base->AddElement(std::make_shared<DEBackground>(RECT{130, 4, 146, 12}, 0x00C0FF));
    host.ShowWindow(SW_SHOW);
    const QImage shot = plat::QtWindowBackend::WidgetOf(host)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const PngImage image = nbtest::ToPngImage(shot);
    EXPECT_EQ(CompareWithGolden("placeholder_and_clock", image, nbtest::kWindowShotTolerance), "");
    // The placeholder's background shows where no text is drawn.
    EXPECT_EQ(shot.pixelColor(140, 35), QColor(0x10, 0x20, 0x40));
    // The window service's element lies over the content.
    EXPECT_EQ(shot.pixelColor(138, 8), QColor(0xFF, 0xC0, 0x00));
    clock.reset();
    wnd.reset();
    host.DestroyWindow();
  }
  env = {};
  QVWnd::SetClassicColors({});
  QFont::removeSubstitutions("Arial");
  plat::SetBackend(previous);
  QGuiApplication::setFont(saved);
}
