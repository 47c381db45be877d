// Tab buttons through the in-memory window backend: geometry at 96 DPI, looks, clicks and
// repainting the strip a current tab leaves.
#include "ui/controls/QVTabButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"
#include "tests/ui/controls/ControlsTestSupport.h"

using plat::BS_OWNERDRAW;
using plat::CRect;
using plat::CWnd;
using plat::RECT;

using nbui::controls::QVResources;
using nbui::controls::QVTabButton;

using nbrt::SetScreenDpiProvider;

namespace {

using ctltest::Edges;

struct QVTabButtonTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // The rectangles expected below are literal pixel numbers, so the scale is pinned to 96 DPI.
    // The provider outlives the fixture, which is why TearDown takes it out again.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 100), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // Declared before the host, so the backend is constructed first and destroyed last, and the
  // host's destructor still finds it alive.
  plat::WindowLayerFakeBackend fake;
  CWnd host;
};

TEST_F(QVTabButtonTest, PlaceGivesRowsTwentyUnitsApart) {
  QVTabButton tab("General", nullptr, false);
  // Row 0 is the lowest row. With one row it spans 4 to 24; with two rows the other row sits above
  // it, so row 0 moves down by 20 to 24 and 44.
  tab.Place(0, 1, nullptr);
  EXPECT_EQ(tab.normalRect.top, 4);
  EXPECT_EQ(tab.normalRect.bottom, 24);
  EXPECT_EQ(tab.currentRect.top, 4);  // the 0.875-unit trim rounds to one pixel
  // The current rectangle reaches three pixels below the normal one, 27 against 24.
  EXPECT_EQ(tab.currentRect.bottom, 27);
  tab.Place(0, 2, nullptr);  // the lower of two rows
  EXPECT_EQ(tab.normalRect.top, 24);
  EXPECT_EQ(tab.normalRect.bottom, 44);
  tab.verticalOffset = 5;
  // Row 1 of two is the upper row, at 4 to 24; the offset of 5 shifts it down, which gives the
  // bottom edge of 29.
  tab.Place(1, 2, nullptr);
  EXPECT_EQ(tab.normalRect.bottom, 29);
  EXPECT_EQ(tab.row, 1);
}

TEST_F(QVTabButtonTest, LayoutInRowCentresAndNeverShrinks) {
  QVTabButton tab("A rather long caption", nullptr, false);
  ASSERT_TRUE(tab.Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 1, 1), &host, 40));
  int x = 10;
  // x goes in as the left edge of this tab and comes back as the left edge for the next one.
  tab.LayoutInRow(x, 1);
  // The widths come from the current look's text measure: the current rectangle adds 8 to it and
  // the normal one 6. The difference of 2, split over both sides, puts the normal left edge at 10
  // + 1 = 11.
  const int measured = tab.currentLook->MeasureString(tab.caption).cx + 10;
  EXPECT_EQ(tab.currentWidth, measured + 8);
  EXPECT_EQ(tab.normalWidth, measured + 6);
  EXPECT_EQ(tab.currentRect.left, 10);
  EXPECT_EQ(tab.normalRect.left, 11);  // centred on the wider current rectangle
  // The advance is one pixel short of the width, so neighbouring current rectangles share a
  // column.
  EXPECT_EQ(x, 10 + tab.currentWidth - 1);
  EXPECT_EQ(Edges(tab.normalRect), (std::vector<LONG>{11, 4, 11 + measured + 6, 24}));
  // Shown at the normal rectangle (not current).
  RECT placed{};
  tab.GetWindowRect(&placed);
  host.ScreenToClient(&placed);
  EXPECT_EQ(Edges(placed), Edges(tab.normalRect));

  const int wide = tab.currentWidth;
  tab.caption = "X";
  // The first call moved x, so it is set back. The one-letter caption needs far less room, yet the
  // width reached earlier stays.
  x = 10;
  tab.LayoutInRow(x, 1);
  EXPECT_EQ(tab.currentWidth, wide);
  tab.DestroyWindow();
}

TEST_F(QVTabButtonTest, LooksByKindAndFirstInRow) {
  // Main tabs use the looks from index 0 and sub tabs those from 4. Within a group, +0 is the
  // current look, +1 the other look and +2 the current look of a row's first tab, so a first sub
  // tab gets 4 + 2 = 6.
  const auto& looks = QVResources::Get().buttonLooks;
  QVTabButton main("Main", nullptr, false), sub("Sub", nullptr, true);
  EXPECT_EQ(main.currentLook, looks[0].get());
  EXPECT_EQ(main.otherLook, looks[1].get());
  EXPECT_EQ(sub.currentLook, looks[4].get());
  EXPECT_EQ(sub.otherLook, looks[5].get());
  main.SetFirstInRow();
  sub.SetFirstInRow();
  EXPECT_EQ(main.currentLook, looks[2].get());
  EXPECT_EQ(main.otherLook, looks[1].get());
  EXPECT_EQ(sub.currentLook, looks[6].get());
}

TEST_F(QVTabButtonTest, ClickOnTheCurrentTabDoesNothing) {
  int clicks = 0;
  QVTabButton tab("Tab", [&](QVTabButton&) { ++clicks; }, false);
  ASSERT_TRUE(tab.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), &host, 41));
  tab.isCurrent = true;
  tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 0);
  // The same press and release now counts, which proves that the flag, not the message
  // coordinates, stopped the first click.
  tab.isCurrent = false;
  tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 1);
  tab.DestroyWindow();
}

TEST_F(QVTabButtonTest, LeavingTheCurrentStateRepaintsTheUncoveredStrip) {
  QVTabButton tab("Tab", nullptr, false);
  ASSERT_TRUE(tab.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), &host, 42));
  int x = 0;
  tab.LayoutInRow(x, 1);
  tab.isCurrent = true;
  tab.UpdatePosition(&host);
  auto* peer = plat::WindowLayerFakeBackend::PeerOf(host);
  // Sampled after the tab has grown to its current rectangle, so only the later calls can raise
  // the count.
  const int before = peer->invalidations;
  tab.UpdatePosition(&host);  // current again: the normal rectangle lies inside, nothing to repaint
  EXPECT_EQ(peer->invalidations, before);
  tab.isCurrent = false;
  tab.UpdatePosition(&host);
  EXPECT_GT(peer->invalidations, before);
  RECT placed{};
  tab.GetWindowRect(&placed);
  host.ScreenToClient(&placed);
  EXPECT_EQ(Edges(placed), Edges(tab.normalRect));
  tab.DestroyWindow();
}

}  // namespace
