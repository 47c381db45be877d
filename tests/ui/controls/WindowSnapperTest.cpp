// Edge snapping and the resize grip through the in-memory window backend: distances of 20
// and 21 pixels, moves keeping the width, sizing moving one edge, Alt, frames that do not
// overlap, the layer's move loop, and the grip's drag and drawing.
#include "ui/controls/WindowSnapper.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/WndLayer.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/OneMonitor.h"
#include "tests/ui/controls/ControlsTestSupport.h"
#include "ui/frame/base/QVScreen.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::CaptionColors;

using plat::CRect;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using plat::WndLayer;
using nbui::controls::MainFrameSnapping;
using nbui::controls::QVSizeBox;
using nbui::controls::RouteSizeMoveToSnapper;
using nbui::controls::WindowSnapper;

using nbrt::SetScreenDpiProvider;

namespace {

using ctltest::Edges;

// A top-level frame that hands its move and size messages to the snapper.
class SnapFrame : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    RouteSizeMoveToSnapper(*this, message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct SnapperTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    nbtest::UseOneMonitor(fake, RECT{0, 0, 3000, 2000});
    MainFrameSnapping::Instance().BuildSnapper();
    ASSERT_TRUE(moving.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 300), nullptr, 0));
    ASSERT_TRUE(other.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(400, 150, 600, 350), nullptr, 0));
    MainFrameSnapping::Instance().AddFrame(&moving);
    MainFrameSnapping::Instance().AddFrame(&other);
  }
  void TearDown() override {
    MainFrameSnapping::Instance().RemoveFrame(&moving);
    MainFrameSnapping::Instance().RemoveFrame(&other);
    MainFrameSnapping::Instance().DropSnapper();
    moving.DestroyWindow();
    other.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  WindowSnapper& Snapper() { return *MainFrameSnapping::Instance().Snapper(); }

  plat::WindowLayerFakeBackend fake;
  SnapFrame moving;
  SnapFrame other;
};

TEST_F(SnapperTest, SnapDistanceIsTwentyUnits) { EXPECT_EQ(Snapper().snapDistance, 20); }

TEST_F(SnapperTest, SnapRectCases) {
  struct Case {
    const char* name;
    RECT proposed;
    std::vector<LONG> expected;
  } cases[] = {
      // The other frame spans x 400..600: a moved frame 20 pixels off its right edge snaps and keeps its width.
      {"move, 20 pixels", {620, 120, 820, 320}, {600, 120, 800, 320}},
      {"move, 21 pixels", {621, 120, 821, 320}, {621, 120, 821, 320}},
      {"move onto the left edge by the right side", {185, 120, 385, 320}, {200, 120, 400, 320}},
      // Sizing the right edge: only it snaps; the left edge stays though 0 is near the monitor's.
      {"size right edge", {100, 100, 390, 300}, {100, 100, 400, 300}},
      {"size right edge, too far", {100, 100, 370, 300}, {100, 100, 370, 300}},
      // The top edge snaps to the monitor's top when moved within reach.
      {"move to the monitor top", {150, 15, 350, 215}, {150, 0, 350, 200}},
  };
  for (const auto& c : cases) EXPECT_EQ(Edges(Snapper().SnapRect(&moving, c.proposed, true)), c.expected) << c.name;
  // Without the other windows only the monitor lines count.
  EXPECT_EQ(Edges(Snapper().SnapRect(&moving, RECT{620, 120, 820, 320}, false)),
            (std::vector<LONG>{620, 120, 820, 320}));
}

TEST_F(SnapperTest, NoSnapWithAltOrWithoutOverlapOrForHiddenFrames) {
  const RECT proposed{620, 120, 820, 320};
  fake.KeyDown(VK_MENU);
  EXPECT_EQ(Edges(Snapper().SnapRect(&moving, proposed, true)), Edges(proposed)) << "Alt held";
  fake.KeyUp(VK_MENU);
  // Entirely above the moving frame: no vertical lines.
  other.SetWindowPos(static_cast<const CWnd*>(nullptr), 400, 0, 200, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Edges(Snapper().SnapRect(&moving, proposed, true)), Edges(proposed)) << "no overlap";
  other.SetWindowPos(static_cast<const CWnd*>(nullptr), 400, 150, 200, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  other.ShowWindow(SW_HIDE);
  EXPECT_EQ(Edges(Snapper().SnapRect(&moving, proposed, true)), Edges(proposed)) << "hidden";
}

TEST_F(SnapperTest, TheLayersMoveLoopSnapsFromTheCursor) {
  fake.MoveMouse(POINT{150, 110});
  WndLayer::BeginSizeMove(moving, false, 0, POINT{150, 110});
  EXPECT_EQ(Snapper().movingWindow, &moving);
  // 512 pixels right: the left edge lands 12 pixels past the other frame's right edge and snaps.
  fake.MoveMouse(POINT{662, 110});
  WndLayer::StepSizeMove(POINT{662, 110});
  RECT r{};
  moving.GetWindowRect(&r);
  EXPECT_EQ(Edges(r), (std::vector<LONG>{600, 100, 800, 300}));
  // The next step is placed from the cursor again, not dragged by the snap.
  fake.MoveMouse(POINT{700, 110});
  WndLayer::StepSizeMove(POINT{700, 110});
  moving.GetWindowRect(&r);
  EXPECT_EQ(Edges(r), (std::vector<LONG>{650, 100, 850, 300}));
  WndLayer::EndSizeMove();
  EXPECT_EQ(Snapper().movingWindow, nullptr);
}

// The grip inside a tool window inside a frame.
struct GripTest : SnapperTest {
  void SetUp() override {
    SnapperTest::SetUp();
    ASSERT_TRUE(tool.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &moving, 1));
    ASSERT_TRUE(grip.Create(CRect(180, 180, 196, 196), &tool));
  }
  void TearDown() override {
    grip.DestroyWindow();
    tool.DestroyWindow();
    SnapperTest::TearDown();
  }
  CWnd tool;
  QVSizeBox grip;
};

TEST_F(GripTest, DraggingResizesTheFrameNeverBelowZero) {
  EXPECT_EQ(grip.GetDlgCtrlID(), 11017);
  EXPECT_EQ(grip.owner, &tool);
  EXPECT_FALSE(grip.HostedInDetachedFrame());  // a plain window: the grip draws nothing
  grip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  grip.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(35, 25));
  RECT r{};
  moving.GetWindowRect(&r);
  EXPECT_EQ(Edges(r), (std::vector<LONG>{100, 100, 330, 320}));
  // Within reach of the other frame's left edge (400): snapped.
  grip.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 25));
  moving.GetWindowRect(&r);
  EXPECT_EQ(r.right, 400);
  grip.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(-1000), 25)));
  moving.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 0);
  grip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  // Moves without the capture do nothing.
  grip.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 50));
  moving.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 0);
}

TEST_F(GripTest, TakesTheCaptionColoursWhenCreated) {
  CaptionColors::Reload(
      [](COLORREF id) -> COLORREF {
        switch (id) {
          case 0x100001B: return 0xFFFFFF;
          case 0x100002E: return 0x00FF00;
          case 0x100002F: return 0x0000FF;
          default: return 0;
        }
      },
      3);
  QVSizeBox second;
  ASSERT_TRUE(second.Create(CRect(160, 160, 176, 176), &tool));
  // 0.4 of (0.77 white + 0.23 black) over the black frame background.
  EXPECT_EQ(second.backgroundColour, 0x4E4E4Eu);
  EXPECT_EQ(second.narrowBandColour, 0x00FF00u);
  EXPECT_EQ(second.wideBandColour, 0x0000FFu);
  second.DestroyWindow();
}

TEST_F(GripTest, BandsOverTheBackground) {
  grip.backgroundColour = 0x102030;
  grip.wideBandColour = 0x0000FF;
  grip.narrowBandColour = 0x00FF00;
  const RECT client{0, 0, 16, 16};
  nbui::draw::Canvas canvas(client, client);
  grip.PaintInto(canvas, client);
  const auto at = [&](int x, int y) { return canvas.GetView().At(x, y); };
  EXPECT_EQ(at(2, 2), GraphicsUnits::ToArgb(0x102030));
  // Pixels sample at their corners: R - x + B - y of 2 and 7 lie in the wide bands of k = 0
  // and 5, 5 in the gap between, 3 on the line the narrow band is drawn along.
  EXPECT_EQ(at(15, 15), GraphicsUnits::ToArgb(0x0000FF));
  EXPECT_EQ(at(12, 13), GraphicsUnits::ToArgb(0x0000FF));
  EXPECT_EQ(at(13, 14), GraphicsUnits::ToArgb(0x102030));
  EXPECT_EQ(at(14, 15), GraphicsUnits::ToArgb(0x00FF00));
  // Disabled: nothing drawn.
  grip.EnableWindow(FALSE);
  nbui::draw::Canvas blank(client, client);
  blank.GetView().FillRect(client, 0);
  grip.PaintInto(blank, client);
  EXPECT_EQ(blank.GetView().At(2, 2), 0u);
}

}  // namespace
