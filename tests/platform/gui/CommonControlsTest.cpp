/*
 * Exercises the header, spin, scroll bar and tooltip controls by sending them messages and
 * comparing their state with the notifications their parent recorded. The fixture gives each test
 * a fresh fake backend and host window, so the recorded lists start empty and a test can compare a
 * whole list. Time passes only when a tooltip test advances the fake's clock. The last test leaves
 * the fixture and uses the Qt backend, because it needs real pixels.
 */
#include "platform/gui/CommonControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/Edit.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WindowBackend.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"

using namespace plat;

namespace {

// Records WM_NOTIFY codes (with the item of header notifications) and scroll messages.
class Host : public CWnd {
 public:
  std::vector<std::pair<UINT, int>> notes;
  std::vector<std::pair<UINT, UINT>> scrolls;  // message, code
  bool refuseDelta = false;

  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    const auto* nm = reinterpret_cast<NMHDR*>(lParam);
    // Stays -1 for codes that carry no item. The cast to a larger structure is made only after the
    // code shows which one lParam points to, as they share just the leading NMHDR.
    int item = -1;
    if (nm->code == HDN_ITEMCLICK || nm->code == HDN_TRACK || nm->code == HDN_ENDTRACK ||
        nm->code == HDN_BEGINTRACK || nm->code == HDN_ITEMCHANGED)
      item = reinterpret_cast<const NMHEADER*>(lParam)->iItem;
    // For a spin this slot holds the requested step, not an item index.
    if (nm->code == UDN_DELTAPOS) item = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
    notes.emplace_back(nm->code, item);
    *result = nm->code == UDN_DELTAPOS && refuseDelta ? 1 : 0;
    return TRUE;
  }
  LRESULT OnScroll(WPARAM w, LPARAM) {
    // Both scroll messages share this handler, so the current message is what tells vertical from
    // horizontal.
    scrolls.emplace_back(GetCurrentMessage()->message, LOWORD(w));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
  ON_MESSAGE(WM_VSCROLL, &Host::OnScroll)
  ON_MESSAGE(WM_HSCROLL, &Host::OnScroll)
END_MESSAGE_MAP()

class CommonControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(host_.CreateEx(0, "Host", "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
  }
  void TearDown() override { host_.DestroyWindow(); }
  // Declared before host_, so the backend is built before the window object and destroyed after
  // it.
  plat::WindowLayerFakeBackend fake_;
  Host host_;
};

TEST_F(CommonControlsTest, HeaderGeometryClicksAndDividerDrag) {
  CHeaderCtrl header;
  ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 20), &host_, 40));
  // In insertion order the items span 0..50, 50..130 and 130..190.
  for (int w : {50, 80, 60}) {
    HDITEM hd;
    hd.mask = HDI_WIDTH | HDI_TEXT;
    hd.cxy = w;
    hd.pszText = "col";
    header.InsertItem(header.GetItemCount(), &hd);
  }
  CRect r;
  header.GetItemRect(1, &r);
  EXPECT_EQ(r, CRect(50, 0, 130, 20));
  // Lists item indexes from left to right: item 2 takes 0..60, item 0 takes 60..110 and item 1
  // takes 110..190. An item keeps its index when it moves, so item 1 is still asked for as 1.
  const int order[] = {2, 0, 1};
  ASSERT_TRUE(header.SetOrderArray(3, order));
  header.GetItemRect(1, &r);
  EXPECT_EQ(r, CRect(110, 0, 190, 20));
  EXPECT_EQ(header.OrderToIndex(0), 2);
  // Index 0 appears twice and 2 is absent, so this is not a permutation and must be refused.
  const int bad[] = {0, 0, 1};
  EXPECT_FALSE(header.SetOrderArray(3, bad));

  HDHITTESTINFO hit;
  // Five pixels in from the left edge of item 1, which is already far enough from the divider at
  // 110 to count as the item itself.
  hit.pt = {115, 5};
  EXPECT_EQ(header.HitTest(&hit), 1);
  EXPECT_EQ(hit.flags, HHT_ONHEADER);
  hit.pt = {60, 5};  // the right edge of item 2 (0..60)
  EXPECT_EQ(header.HitTest(&hit), 2);
  EXPECT_EQ(hit.flags, HHT_ONDIVIDER);

  // The first press, at 150, is in the middle of item 1 and gives a click. The second takes the
  // divider at 60 and moves it 15 to the right, so item 2 grows from 60 to 75.
  header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
  header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
  header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
  header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(75, 5));
  header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(75, 5));
  HDITEM width;
  width.mask = HDI_WIDTH;
  header.GetItem(2, &width);
  EXPECT_EQ(width.cxy, 75);
  // The whole list is compared, order included, which also shows that dragging a divider sends no
  // item click.
  EXPECT_EQ(host_.notes, (std::vector<std::pair<UINT, int>>{{HDN_ITEMCLICK, 1},
                                                             {HDN_BEGINTRACK, 2},
                                                             {HDN_TRACK, 2},
                                                             {HDN_ENDTRACK, 2},
                                                             {HDN_ITEMCHANGED, 2}}));
  header.DestroyWindow();
}

TEST_F(CommonControlsTest, SpinStepsNotifyAndFillTheBuddy) {
  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_CHILD, CRect(0, 0, 60, 20), &host_, 50));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_CHILD | UDS_SETBUDDYINT, CRect(60, 0, 76, 20), &host_, 51));
  spin.SetBuddy(&buddy);
  spin.SetRange32(0, 2000);
  // One below a thousand, so that the next step up must produce the thousands separator in the
  // buddy's text.
  spin.SetPos32(999);
  EXPECT_EQ(buddy.GetWindowTextString(), "999");
  spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));  // upper half: up
  EXPECT_EQ(buddy.GetWindowTextString(), "1,000");
  EXPECT_EQ(spin.GetPos32(), 1000);
  EXPECT_EQ(host_.scrolls.front(), (std::pair<UINT, UINT>{WM_VSCROLL, SB_THUMBPOSITION}));

  // The host now answers UDN_DELTAPOS with 1, and a nonzero answer makes the spin drop the step.
  host_.refuseDelta = true;  // the parent can stop a step
  spin.Step(-1);
  EXPECT_EQ(spin.GetPos32(), 1000);

  host_.refuseDelta = false;
  // The position is read back from the buddy's text, separator included. Typing 2,000 therefore
  // puts the spin at its maximum, although its last step had left it at 1000.
  buddy.SetWindowText("2,000");
  spin.Step(1);  // at the top without UDS_WRAP: stays
  // Starts as TRUE so that a successful read has to clear it; the text "abc" must then set it
  // again.
  BOOL error = TRUE;
  EXPECT_EQ(spin.GetPos32(&error), 2000);
  EXPECT_FALSE(error);
  buddy.SetWindowText("abc");
  spin.GetPos32(&error);
  EXPECT_TRUE(error);
  spin.DestroyWindow();
  buddy.DestroyWindow();
}

// The highest position is max - page + 1, so that the last page ends at max: 99 - 10 + 1 = 90 for
// the first case. With page 0 the position can reach max itself, 99. A page larger than the range,
// 30 against 10..20, leaves only the minimum, 10.
TEST_F(CommonControlsTest, ScrollInfoClampsLikeWindows) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 16, 200), &host_, 60));
  struct Case {
    int min, max;
    UINT page;
    int pos, expect;
  } cases[] = {{0, 99, 10, 95, 90}, {0, 99, 10, -5, 0}, {0, 99, 0, 99, 99}, {10, 20, 30, 15, 10}, {0, 0, 1, 3, 0}};
  for (const Case& c : cases) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = c.min;
    si.nMax = c.max;
    si.nPage = c.page;
    si.nPos = c.pos;
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollPos(), c.expect) << c.max << "/" << c.page << "/" << c.pos;
  }
  // A window's own bars keep their state by window and bar.
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = 49;
  si.nPage = 10;
  si.nPos = 45;
  // The same limit applies to a window's own bar: 49 - 10 + 1 = 40, so 45 comes back as 40. The
  // horizontal bar, never set, still reads 0.
  EXPECT_EQ(SetScrollInfo(host_.m_hWnd, SB_VERT, &si, TRUE), 40);
  EXPECT_EQ(GetScrollPos(host_.m_hWnd, SB_VERT), 40);
  EXPECT_EQ(GetScrollPos(host_.m_hWnd, SB_HORZ), 0);

  // Clicks below the thumb page down; the parent gets the codes.
  bar.SetScrollRange(0, 100);
  bar.SetScrollPos(0);
  // With the position at 0 the thumb is at the top, so y = 150 on a bar 200 high is below it.
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 150));
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 150));
  // Comparing the whole list also shows that setting positions from code, as done above, sent the
  // parent nothing.
  EXPECT_EQ(host_.scrolls, (std::vector<std::pair<UINT, UINT>>{{WM_VSCROLL, SB_PAGEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}));
  bar.DestroyWindow();
}

TEST_F(CommonControlsTest, TooltipShowsAfterItsDelaysInVirtualTime) {
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&host_, TTS_ALWAYSTIP | TTS_NOPREFIX));
  tip.SetDelayTime(TTDT_INITIAL, 1000);
  tip.SetDelayTime(TTDT_AUTOPOP, 5000);
  const RECT area{10, 10, 50, 30};
  tip.AddTool(&host_, "Click to show previous messages.", &area, 1000);
  // Passes the tooltip a message as if the host had received it; the point is in host coordinates,
  // like the tool's area of 10..50 by 10..30.
  auto relay = [&](UINT message, int x, int y) {
    MSG m;
    m.hwnd = host_.m_hWnd;
    m.message = message;
    m.lParam = MAKELPARAM(x, y);
    tip.RelayEvent(&m);
  };
  relay(WM_MOUSEMOVE, 20, 20);
  // One millisecond short of the initial delay, so that the next single step pins the exact moment
  // the tip appears.
  fake_.Advance(999);
  EXPECT_FALSE(tip.IsTipShown());
  fake_.Advance(1);
  EXPECT_TRUE(tip.IsTipShown());
  EXPECT_EQ(tip.ShownText(), "Click to show previous messages.");
  EXPECT_EQ(host_.notes.back().first, TTN_SHOW);
  fake_.Advance(5000);
  EXPECT_FALSE(tip.IsTipShown());  // auto-pop

  // Leaving the area and coming back starts a new wait after the tip has timed out.
  relay(WM_MOUSEMOVE, 100, 100);  // off the tool
  relay(WM_MOUSEMOVE, 20, 20);
  fake_.Advance(1000);
  EXPECT_TRUE(tip.IsTipShown());
  relay(WM_LBUTTONDOWN, 20, 20);  // a click hides it
  EXPECT_FALSE(tip.IsTipShown());
  // Twice the initial delay passes with the pointer still over the tool: after a click, time alone
  // does not bring the tip back.
  fake_.Advance(2000);
  EXPECT_FALSE(tip.IsTipShown());

  tip.Activate(FALSE);
  relay(WM_MOUSEMOVE, 100, 100);
  relay(WM_MOUSEMOVE, 20, 20);
  fake_.Advance(2000);
  EXPECT_FALSE(tip.IsTipShown());
  tip.DestroyWindow();
}

// A spin as small as the settings pages place them (12 x 18) shows an arrow in each half:
// dark pixels inside both halves, clear of their edges.
TEST(SpinPicture, ASmallSpinShowsAnArrowInEachHalf) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  {
    // The inner block ends the host's lifetime before the saved backend is put back.
    Host host;
    ASSERT_TRUE(host.CreateEx(0, "Host", "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 200, 200), nullptr, 0));
    for (const CSize size : {CSize(12, 18), CSize(16, 18)}) {
      CSpinButtonCtrl spin;
      ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, CRect(CPoint(0, 0), size), &host, 52));
      const QImage picture = plat::QtWindowBackend::WidgetOf(spin)->grab().toImage();
      ASSERT_EQ(picture.width(), size.cx);
      auto dark = [&](int top, int bottom) {
        int n = 0;
        // The two-pixel margin keeps borders out of the count. For the 12 by 18 spin, the upper
        // half covers rows 2..6 and columns 2..9, 40 pixels, of which at least 4 must be darker
        // than grey level 80.
        for (int y = top + 2; y < bottom - 2; ++y)
          for (int x = 2; x < size.cx - 2; ++x) n += qGray(picture.pixel(x, y)) < 80;
        return n;
      };
      EXPECT_GE(dark(0, size.cy / 2), 4) << size.cx << " wide: the up arrow";
      EXPECT_GE(dark(size.cy / 2, size.cy), 4) << size.cx << " wide: the down arrow";
      spin.DestroyWindow();
    }
    host.DestroyWindow();
  }
  plat::SetBackend(saved);
}

}  // namespace
