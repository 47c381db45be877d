// The main frame's caption area on the fake window layer: the forced-modifier labels and
// the held keys, the round mask from UI style 3, the message line's fit and history, and
// the click post.
#include <gtest/gtest.h>

#include "tests/support/TestFrameEnvironment.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/main/FrameMessages.h"
#include "ui/frame/main/NBMessagesDropdown.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CaptionColorSlots;
using nbui::frame::CaptionColors;
using nbui::frame::NBMessagesDropdown;
using nbui::frame::PictureGeneration;
using nbui::frame::QVFrameWnd;

using nbconfig::QVConfig;
using nbconfig::UIVersion;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::draw::InterpolateColor;
using nbrt::DaysFromCivil;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kTicksPerDay;

namespace {

struct FrameCaptionAreaTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::unique_ptr<QVFrameWnd> frame;
  std::vector<std::string> reports;

  FrameCaptionAreaTest() {
    UseOneFullHdMonitor(fake);
    QVConfig::current = &config;
  }
  ~FrameCaptionAreaTest() override {
    frame.reset();
    plat::SetInputWatcher("heldModifiers", nullptr);
    plat::KeyState::Clear();
    QVConfig::current = nullptr;
  }
  QVFrameWnd& Make(int style) {
    config.Settings().NewIndexBarStyle.Set(UIVersion{style}, false);
    config.Rights().UserRightNewUICapable.Set(true, false);  // the trader may use the newer look
    frame = std::make_unique<QVFrameWnd>(nbtest::TestFrameEnvironment(&config));
    frame->postModifierText = [this](const std::string& t) { reports.push_back(t); };
    // 2026-03-09 14:05:07 UTC is 10:05:07 in New York (daylight time).
    frame->utcNow = [] { return DaysFromCivil(2026, 3, 9) * kTicksPerDay + (14 * 3600 + 5 * 60 + 7) * 10'000'000LL; };
    EXPECT_TRUE(frame->CreateMainWindow());
    return *frame;
  }
  static MSG Key(UINT message, UINT vk) {
    MSG m{};
    m.message = message;
    m.wParam = vk;
    return m;
  }
};

TEST_F(FrameCaptionAreaTest, HeldKeysUnlightTheForcedModifiersWithoutAnotherReport) {
  config.Trading().ForcedModifiers.Set(3u);
  QVFrameWnd& f = Make(1);
  const auto& labels = f.ForcedModifierLabels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_TRUE(labels[0]->enabled);
  EXPECT_TRUE(labels[1]->enabled);
  EXPECT_FALSE(labels[2]->enabled);
  const size_t reported = reports.size();  // the process-wide last value may already be 3

  // Shift held: the application's pre-translation unlights all three, nothing reported.
  plat::KeyState::SetDown(VK_SHIFT, true);
  MSG down = Key(WM_KEYDOWN, VK_SHIFT);
  plat::PreTranslateInput(down);
  for (const auto& l : labels) EXPECT_FALSE(l->enabled);
  plat::KeyState::SetDown(VK_SHIFT, false);
  MSG up = Key(WM_KEYUP, VK_SHIFT);
  plat::PreTranslateInput(up);
  EXPECT_TRUE(labels[0]->enabled);
  EXPECT_EQ(reports.size(), reported);

  // The setting changes: reported once.
  config.Trading().ForcedModifiers.Set(0u);
  f.UpdateModifierIndicator();
  ASSERT_EQ(reports.size(), reported + 1);
  EXPECT_EQ(reports.back(), "No lock");
  f.UpdateModifierIndicator();
  EXPECT_EQ(reports.size(), reported + 1);
}

TEST_F(FrameCaptionAreaTest, OnlyStyleThreeAndUpShapeTheWindow) {
  for (int style : {0, 1, 2, 3}) {
    QVFrameWnd& f = Make(style);
    auto* peer = plat::WindowLayerFakeBackend::PeerOf(f);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->hasMask, style >= 3) << style;
    ASSERT_TRUE(f.Caption().picture);
    EXPECT_EQ(f.Caption().picture->GetWidth(), DpiPoints::ToPixels(1024)) << style;
    frame.reset();
  }
}

TEST_F(FrameCaptionAreaTest, MessagesAreStampedFittedAndKeptOncePerText) {
  QVFrameWnd& f = Make(1);
  f.ShowMessage("Halt on XYZ");
  EXPECT_EQ(f.MessageLine()->text, " [10:05:07]  Halt on XYZ");
  f.ShowMessage(std::string(300, 'W'));
  const std::string& line = f.MessageLine()->text;
  ASSERT_GT(line.size(), 3u);
  EXPECT_EQ(line.substr(line.size() - 3), "...");
  EXPECT_LT(line.size(), 300u);
  f.ShowMessage("Halt on XYZ");
  const auto& history = config.Settings().PreviousAdminMessages.value;
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.back(), " [10:05:07 03/09/26] Halt on XYZ");
  // Style 0: the text goes on unchanged, still into the history.
  frame.reset();
  QVFrameWnd& classic = Make(0);
  classic.ShowMessage("Plain & simple");
  EXPECT_EQ(classic.MessageLine()->text, "Plain & simple");
  EXPECT_EQ(config.Settings().PreviousAdminMessages.value.back(), " [10:05:07 03/09/26] Plain && simple");
}

TEST_F(FrameCaptionAreaTest, TheDropdownArrowBrightensOnceOverItAndTheLeaveRestoresIt) {
  QVFrameWnd& f = Make(1);
  NBMessagesDropdown* dd = f.Caption().dropdown.get();
  ASSERT_TRUE(dd);
  const COLORREF normal = dd->arrowColour;
  const RECT r = dd->Rect();
  const COLORREF accent = f.Caption().style.accent, frameColour = f.Caption().style.frame;
  EXPECT_EQ(normal, InterpolateColor(0.75, accent, frameColour));
  f.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.left, r.top));  // left and top are inside
  EXPECT_EQ(dd->arrowColour, InterpolateColor(0.85, accent, frameColour));
  EXPECT_TRUE(f.Caption().dropdownHot);
  f.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 1, r.top + 1));
  EXPECT_TRUE(f.Caption().dropdownHot);
  f.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(dd->arrowColour, normal);
  EXPECT_FALSE(f.Caption().dropdownHot);
  f.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.right, r.top));  // right edge is outside
  EXPECT_FALSE(f.Caption().dropdownHot);
  // No drop-down in the classic style.
  frame.reset();
  EXPECT_FALSE(Make(0).Caption().dropdown);
}

// Records message 1824 on its way to the frame.
struct ClickRecordingFrame : QVFrameWnd {
  explicit ClickRecordingFrame(QVConfig& config) : QVFrameWnd(nbtest::TestFrameEnvironment(&config)) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Kept here: what the frame shows for it would run a menu's loop once a GUI application
    // exists (an earlier screenshot test makes one).
    if (message == 1824) {
      clicks.push_back(POINT{static_cast<LONG>(wParam), static_cast<LONG>(lParam)});
      return 0;
    }
    return QVFrameWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<POINT> clicks;
};

TEST_F(FrameCaptionAreaTest, AClickIsPostedAsMessage1824WithItsPoint) {
  ClickRecordingFrame f(config);
  ASSERT_TRUE(f.CreateMainWindow());
  f.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(40, 12));
  EXPECT_TRUE(f.clicks.empty());  // posted, not sent
  plat::DrainThreadQueue(100);
  ASSERT_EQ(f.clicks.size(), 1u);
  EXPECT_EQ(f.clicks[0].x, 40);
  EXPECT_EQ(f.clicks[0].y, 12);
}

}  // namespace

namespace {

TEST_F(FrameCaptionAreaTest, TheFrameLoadsTheDetachedFramesCaptionColoursBeforeAnyIsPainted) {
  // A theme whose caption slots are all distinct and none black.
  CaptionColors::SetThemeLookup([](COLORREF id) { return static_cast<COLORREF>(0x101010 + (id & 0xFF)); });
  const uint64_t before = PictureGeneration();
  Make(1);
  EXPECT_GT(PictureGeneration(), before);
  const CaptionColorSlots& s = CaptionColors::Slots();
  EXPECT_EQ(s.activeTitle, 0x101010u + 0x31);
  EXPECT_EQ(s.buttonColour, 0x101010u + 0x30);
  EXPECT_EQ(s.frameBackground, 0x101010u + 0x02);
  EXPECT_EQ(s.thickBase, 0x101010u + 0x2D);
  CaptionColors::SetThemeLookup(nullptr);
}

}  // namespace
