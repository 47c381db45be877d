// The main frame's caption area and fields strip under the offscreen platform with the
// pinned test font, at UI style 1 with a message and the default strip, at style 0 and at
// style 3, against kept pictures.
#include <gtest/gtest.h>

#include "tests/support/FakeWindowClock.h"
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/QueuePump.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/Colors.h"
#include "ui/controls/FrameMenuPopups.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVTimeWnd.h"

#include "tests/support/QtWindowShot.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::MenuBarButton;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using nbconfig::UIVersion;
using plat::CRect;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using nbui::draw::ClearUIStyleSettings;
namespace Colors = nbui::controls::Colors;
using nbui::controls::InstallFrameMenuPopups;

using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;

namespace {

// Paints the strip's fields until none changes its width (each tile fits itself once).
void SettleStrip(QVFrameWnd& frame) {
  // One round repaints every field and compares widths; the first round without a change ends the
  // work. Five is the upper bound, so a field whose width keeps changing cannot hold the test in
  // this loop.
  for (int round = 0; round < 5; ++round) {
    bool changed = false;
    for (const auto& [n, w] : frame.fieldWindows) {
      // The list can hold an empty entry or a field whose window does not exist; neither can be
      // painted or measured.
      if (!w || !w->GetSafeHwnd()) continue;
      CRect before, after;
      w->GetWindowRect(&before);
      w->Invalidate(FALSE);
      w->UpdateWindow();
      // The width is read only after the queue is pumped: before that the fit has not run, both
      // rectangles would match and the loop would stop after its first round.
      nbtest::PumpPending();  // the posted fit
      w->GetWindowRect(&after);
      // Only the width counts as a change. A field that merely moved because a neighbour grew does
      // not ask for another round.
      changed = changed || before.Width() != after.Width();
    }
    if (!changed) return;
  }
}
constexpr const char* kMainFramePinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

// Takes three pictures with one config and a new frame for each. Font, Arial substitution, classic
// colours and window backend are process-wide, so they are set before the first frame and put back
// after the last one has gone.
TEST(MainFrameScreenshot, CaptionAreaAtStylesOneZeroAndThree) {
  NB_NEED(std::filesystem::exists(kMainFramePinnedFont), "pinned test font missing: " << kMainFramePinnedFont);
  plat::GuiApplication::EnsureCreated();
  const int id = QFontDatabase::addApplicationFont(kMainFramePinnedFont);
  // Qt returns -1 for a font it cannot load, and that id would have no family for at(0) to read.
  ASSERT_GE(id, 0);
  const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
  const QFont saved = QGuiApplication::font();
  QGuiApplication::setFont(QFont(family, 9));
  // The frame's layout asks for Arial by name. The substitution leads that request to the pinned
  // family on a machine without Arial, so text widths do not hang on the installed fonts.
  QFont::insertSubstitution("Arial", family);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::InstallPlatformServices(nullptr);
  QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  // The monitors are enumerated after the backend switch, so the screen's list comes from the
  // backend the frames will use.
  QVScreen::Instance()->Impl().EnumerateMonitors();
  {
    // The config lives in this inner block: frames and config are both gone before the old backend
    // returns below.
    QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
    QVConfig::current = &config;
    const struct {
      int style;
      const char* name;
      bool message;
    } shots[] = {{1, "main_frame_style1_message", true}, {0, "main_frame_style0", false}, {3, "main_frame_style3", false}};
    for (const auto& shot : shots) {
      SCOPED_TRACE(shot.name);
      // Style and right are set before the frame is built, because the frame is made for the style
      // it finds then.
      config.Settings().NewIndexBarStyle.Set(UIVersion{shot.style}, false);
      config.Rights().UserRightNewUICapable.Set(true, false);  // the newer look is allowed
      ClearUIStyleSettings();
      // The strip's clock at the same time as the frame's.
      const nbtest::FakeWindowClock stripTime(DaysFromCivil(2026, 3, 9) * kTicksPerDay +
                                              (14 * 3600 + 5 * 60 + 7) * 10'000'000LL);
      auto environment = nbtest::TestFrameEnvironment(&config);
      // WithClock gives a new window environment, which is stored back before the frame is built
      // from it; the strip's windows then read the fixed clock.
      environment.windows = environment.windows.WithClock(stripTime);
      QVFrameWnd frame{environment};
      frame.postModifierText = [](const std::string&) {};
      // The frame reads the same instant as its strip: the day's ticks plus 50,707 seconds
      // (14:05:07) at 10,000,000 ticks a second. The picture therefore does not change with the
      // hour of the run. The clock is captured by reference and is declared before the frame, so
      // it outlives it.
      frame.utcNow = [&] { return stripTime.UtcNowTicks(); };
      ASSERT_TRUE(frame.CreateMainWindow());
      if (shot.message) frame.ShowMessage("Server restarts at 18:00 for maintenance");
      // The strip's tiles fit their widths at their first paint and move the fields after
      // them: the picture is taken once the strip has settled.
      SettleStrip(frame);
      PngImage image = nbtest::WindowPicture(frame);
      EXPECT_GT(image.width, 0);
      EXPECT_EQ(CompareWithGolden(shot.name, image, nbtest::kWindowShotTolerance), "");
    }
    // Cleared while the config still exists, so the global pointer never refers to a destroyed
    // object.
    QVConfig::current = nullptr;
  }
  QVWnd::SetClassicColors({});
  QFont::removeSubstitutions("Arial");
  plat::SetBackend(previous);
  QGuiApplication::setFont(saved);
}

// Opens the page menu by a message to the frame, as a click would, then checks the popup's place
// and takes two pictures: the popup alone, and the frame with the menu still open.
TEST(MainFrameScreenshot, PageMenuOpenBelowItsButton) {
  NB_NEED(std::filesystem::exists(kMainFramePinnedFont), "pinned test font missing: " << kMainFramePinnedFont);
  plat::GuiApplication::EnsureCreated();
  const int id = QFontDatabase::addApplicationFont(kMainFramePinnedFont);
  ASSERT_GE(id, 0);
  const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
  const QFont saved = QGuiApplication::font();
  QGuiApplication::setFont(QFont(family, 9));
  QFont::insertSubstitution("Arial", family);
  // A second face is led to the pinned family here, so the clean-up at the end has two
  // substitutions to remove.
  QFont::insertSubstitution("Calibri", family);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::InstallPlatformServices(nullptr);
  QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  QVScreen::Instance()->Impl().EnumerateMonitors();
  {
    QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
    QVConfig::current = &config;
    config.Settings().NewIndexBarStyle.Set(UIVersion{1}, false);
    ClearUIStyleSettings();
    // The strip's clock at a fixed time.
    const nbtest::FakeWindowClock stripTime(DaysFromCivil(2026, 3, 9) * kTicksPerDay +
                                            (14 * 3600 + 5 * 60 + 7) * 10'000'000LL);
    auto environment = nbtest::TestFrameEnvironment(&config);
    environment.windows = environment.windows.WithClock(stripTime);
    QVFrameWnd frame{environment};
    frame.postModifierText = [](const std::string&) {};
    frame.utcNow = [&] { return stripTime.UtcNowTicks(); };
    ASSERT_TRUE(frame.CreateMainWindow());
    // Installed before the message below, since that message has to find something that can open
    // the menu.
    InstallFrameMenuPopups(frame);
    frame.ShowPage(0);
    const MenuBarButton& page = frame.MenuBar().Buttons().at(0);
    // The two parameters carry the middle of the first button in the frame's client coordinates: a
    // button from 10 to 50 would give x = 30.
    frame.SendMessage(1824, static_cast<WPARAM>((page.rect.left + page.rect.right) / 2),
                      static_cast<LPARAM>((page.rect.top + page.rect.bottom) / 2));
    ASSERT_TRUE(frame.OpenFrameMenu());
    CWnd* popup = frame.OpenFrameMenu()->Window();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(frame.OpenFrameMenu()->ItemCount(), 5u);
    // The button under the open menu is lit; the popup opens at the button's bottom left.
    EXPECT_TRUE(frame.MenuBar().Buttons().at(0).hot);
    RECT r;
    popup->GetWindowRect(&r);
    POINT at{page.rect.left, page.rect.bottom};
    // The button's rectangle is in client coordinates and GetWindowRect answers in screen
    // coordinates, so the corner is converted before the two are compared.
    frame.ClientToScreen(&at);
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y);
    EXPECT_EQ(CompareWithGolden("main_frame_page_menu", nbtest::WindowPicture(*popup), nbtest::kWindowShotTolerance),
              "");
    // The strip settles while the menu is open, so the second picture has final field widths and
    // still shows the lit button.
    SettleStrip(frame);
    EXPECT_EQ(CompareWithGolden("main_frame_page_menu_bar", nbtest::WindowPicture(frame), nbtest::kWindowShotTolerance),
              "");
    // The menu is closed while its frame and the current config still exist.
    frame.closeFrameMenu();
    QVConfig::current = nullptr;
  }
  QVWnd::SetClassicColors({});
  QFont::removeSubstitutions("Arial");
  QFont::removeSubstitutions("Calibri");
  plat::SetBackend(previous);
  QGuiApplication::setFont(saved);
}
