// The drawn popup menu through the in-memory window backend: layouts on a scripted monitor,
// hit testing, the choice callbacks at destruction, the wheel, selection by text, sub-menus
// and dismissal when the mouse leaves.
#include "ui/controls/NBPopupMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/OneMonitor.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/draw/WindowService.h"
#include "ui/frame/base/QVScreen.h"

using plat::CRect;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using plat::SB_BOTTOM;
using plat::SB_PAGEDOWN;
using plat::SCROLLINFO;
using plat::SIF_ALL;
using plat::SIF_POS;

using nbui::controls::NBPopupMenu;

using nbrt::SetScreenDpiProvider;

namespace {

// Popups are opened on a fake window backend, driven with mouse, wheel and scroll messages, and
// checked through their window rectangle, their inner state and the callbacks they make. The
// fixture owns the backend, a small host window that acts as owner, and the log that recorded
// callbacks append to. Closing and the opening of a sub-menu are deferred, so a test sends its
// input, calls Pump, and only then looks at the windows or the log. Screen dpi and monitor are
// fixed, which lets positions be written as plain numbers.
struct PopupTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    nbtest::UseOneMonitor(fake, RECT{0, 0, 1600, 1000});
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  static void Fill(NBPopupMenu& menu, int count, const std::string& stem = "Item ") {
    // Ids start at 1, because a right click treats id 0 as no choice.
    for (int i = 0; i < count; ++i) menu.AppendItem(0, stem + std::to_string(i), i + 1);
  }
  static RECT WindowRect(const CWnd& w) {
    RECT r{};
    w.GetWindowRect(&r);
    return r;
  }
  // A client point over the middle of item i.
  static LPARAM Over(const NBPopupMenu& menu, size_t i) {
    const auto& s = menu.Impl();
    const auto& item = s.items[i];
    // Item tops are measured from the start of the whole list, so the scroll offset is taken off
    // to get a client position. The point is only useful for an item that is scrolled into view.
    return MAKELPARAM(10, item.top - s.ScrollOffset() + item.height / 2);
  }

  // Declared before the host so that it is destroyed after it; the host's window lives in this
  // backend.
  plat::WindowLayerFakeBackend fake;
  CWnd host;
  std::vector<std::string> calls;
  NBPopupMenu::Callback Record(const std::string& who) {
    return [this, who](std::string_view text, unsigned id) {
      // The text arrives as a view and is copied into the log entry, which is read long after the
      // callback has returned. An entry looks like "select:B:3".
      calls.push_back(who + ":" + std::string(text) + ":" + std::to_string(id));
    };
  }
};

TEST_F(PopupTest, AnEmptyPopupIsAFrameSpacingHigh) {
  NBPopupMenu menu(14);
  menu.Open(100, 100, &host, false, nullptr);
  const RECT r = WindowRect(menu);
  const int32_t P = menu.Impl().spacing;
  EXPECT_EQ(r.bottom - r.top, P);
  EXPECT_EQ(r.right - r.left, 15);
  EXPECT_FALSE(menu.Impl().needsScroll);
  EXPECT_EQ(menu.Impl().openState, 2);
  // The same popup object can be laid out and opened again once its window is destroyed.
  menu.DestroyWindow();
  menu.SetLayout(120, -1, false, 0, 16);
  menu.Open(100, 100, &host, false, nullptr);
  EXPECT_EQ(WindowRect(menu).right - WindowRect(menu).left, 120) << "the minimum width";
  menu.DestroyWindow();
}

TEST_F(PopupTest, ThirtyItemsUnder300PixelsScrollWholeItems) {
  NBPopupMenu menu(14);
  Fill(menu, 30);
  menu.SetLayout(0, 300, false, 0, 16);
  menu.Open(100, 100, &host, false, nullptr);
  const auto& s = menu.Impl();
  // Read from the popup instead of written as a number, so the sums below hold whatever height an
  // item has.
  const int32_t itemHeight = s.items[0].height;
  const RECT r = WindowRect(menu);
  const int32_t height = r.bottom - r.top;
  // Whole items only: the list's bottom is the bottom of the last item that fits.
  const int32_t fit = (300 - s.spacing) / itemHeight;
  EXPECT_EQ(height, s.spacing + fit * itemHeight);
  EXPECT_TRUE(s.needsScroll);
  ASSERT_NE(s.scrollBar, nullptr);
  // The page is counted from the full window height, frame spacing included. The division drops
  // that spacing as long as it is smaller than one item, which leaves the number of whole items.
  EXPECT_EQ(s.page, height / itemHeight);
  SCROLLINFO si{};
  s.scrollBar->GetScrollInfo(&si, SIF_ALL);
  // The bar's range holds item indices, so 30 items end at 29.
  EXPECT_EQ(si.nMax, 29);
  EXPECT_EQ(static_cast<int>(si.nPage), s.page);
  menu.DestroyWindow();
}

TEST_F(PopupTest, NearTheMonitorBottomItOpensUpward) {
  NBPopupMenu menu(14);
  Fill(menu, 5);
  menu.Open(100, 990, &host, false, nullptr);
  RECT r = WindowRect(menu);
  // Opening at 990 on a monitor 1000 high leaves 10 pixels below, too few for five items. The
  // popup then puts its bottom edge at the given y and keeps its full height.
  EXPECT_EQ(r.bottom, 990);
  EXPECT_EQ(r.bottom - r.top, menu.Impl().fullHeight);
  menu.DestroyWindow();
  // The offset moves the bottom: a sub-menu's offset is minus its item's height.
  menu.SetLayout(0, -1, false, -20, 16);
  menu.Open(100, 990, &host, false, nullptr);
  // The offset is subtracted when opening upward: 990 - (-20) = 1010.
  EXPECT_EQ(WindowRect(menu).bottom, 1010);
  menu.DestroyWindow();
}

TEST_F(PopupTest, SeparatorsAndLabelsAreNeverChosen) {
  NBPopupMenu menu(14, Record("select"), {}, [this] { calls.push_back("close"); });
  menu.AppendItem(NBPopupMenu::kSeparator, "", 0);
  menu.AppendItem(NBPopupMenu::kLabel, "Heading", 5);
  menu.AppendItem(NBPopupMenu::kGreyed, "Greyed", 6, nullptr, Record("item"));
  menu.Open(100, 100, &host, false, nullptr);
  for (size_t i : {0u, 1u}) {
    menu.SendMessage(WM_MOUSEMOVE, 0, Over(menu, i));
    EXPECT_EQ(menu.Impl().highlight, -1) << i;
    menu.SendMessage(WM_LBUTTONUP, 0, Over(menu, i));
  }
  // A choice closes the popup through deferred work. Without this Pump the window would still be
  // there even if one of the two clicks had been taken as a choice.
  fake.Pump();
  EXPECT_TRUE(menu.GetSafeHwnd() != nullptr) << "nothing chosen, still open";
  // A greyed item is still chosen: its callback, then onSelect, then onClose.
  menu.SendMessage(WM_MOUSEMOVE, 0, Over(menu, 2));
  menu.SendMessage(WM_LBUTTONUP, 0, Over(menu, 2));
  fake.Pump();
  EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"item:Greyed:6", "select:Greyed:6", "close"}));
}

TEST_F(PopupTest, RightSelectFallsBackToSelect) {
  struct Case {
    bool withRight;
    int id;
    std::vector<std::string> expected;
  } cases[] = {
      {true, 3, {"right:B:3"}},
      {false, 3, {"item:B:3", "select:B:3"}},
      {true, 0, {}},  // a right click on id 0 chooses nothing
  };
  for (const auto& c : cases) {
    calls.clear();
    // With a right-click callback present, only that one is called, and the item's own callback is
    // skipped. Without it the right button acts like the left one: the item's callback first, then
    // the select callback.
    NBPopupMenu menu(14, Record("select"), c.withRight ? Record("right") : NBPopupMenu::Callback{});
    menu.AppendItem(0, "A", 1);
    menu.AppendItem(0, "B", c.id, nullptr, Record("item"));
    menu.Open(100, 100, &host, false, nullptr);
    menu.SendMessage(WM_MOUSEMOVE, 0, Over(menu, 1));
    menu.SendMessage(WM_RBUTTONUP, 0, Over(menu, 1));
    fake.Pump();
    // Choices are reported when the window is destroyed, so it must be gone before the log is
    // compared; otherwise the row that expects no calls would prove nothing.
    menu.DestroyWindow();
    EXPECT_EQ(calls, c.expected) << c.withRight << c.id;
  }
}

TEST_F(PopupTest, WheelScrollsByFortiethsAndRemembersTheRest) {
  NBPopupMenu menu(14);
  Fill(menu, 40);
  menu.SetLayout(0, 200, false, 0, 16);
  menu.Open(100, 100, &host, false, nullptr);
  auto& s = menu.Impl();
  menu.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(s.firstVisible, 0) << "the mouse has not entered yet";
  menu.SendMessage(WM_MOUSEMOVE, 0, Over(menu, 0));
  menu.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  // One item is 40 wheel units, so -120 moves the list down by 3.
  EXPECT_EQ(s.firstVisible, 3);
  menu.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-20)), 0);
  EXPECT_EQ(s.firstVisible, 3);
  menu.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-20)), 0);
  // The first -20 is half an item and moves nothing, but it is kept. The second brings the sum to
  // -40, which is one item, from 3 to 4.
  EXPECT_EQ(s.firstVisible, 4);
  menu.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(s.firstVisible, 1);
  SCROLLINFO si{};
  // The drawn bar has to follow the wheel, since the list position and the bar's position are held
  // separately.
  s.scrollBar->GetScrollInfo(&si, SIF_POS);
  EXPECT_EQ(si.nPos, 1);
  // Scrolling stops at the last page.
  menu.SendMessage(WM_VSCROLL, SB_BOTTOM);
  // With 40 items the largest first item is 40 less the page. SB_BOTTOM goes to 39 less the page,
  // so the page step after it can advance by one item only before it is held.
  EXPECT_EQ(s.firstVisible, 39 - s.page);
  menu.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(s.firstVisible, 40 - s.page);
  menu.DestroyWindow();
}

TEST_F(PopupTest, SelectByTextTakesTheLastMatchAndScrollsToIt) {
  NBPopupMenu menu(14);
  Fill(menu, 40);
  // Same text as the item at index 3, which has id 4. This one is at index 40 with id 99, so the
  // index and the id both show which match was taken.
  menu.AppendItem(0, "Item 3", 99);
  menu.SetLayout(0, 200, false, 0, 16);
  menu.Open(100, 100, &host, false, nullptr);
  menu.SelectByText("Item 3", true);
  auto& s = menu.Impl();
  EXPECT_EQ(s.highlight, 40);
  EXPECT_EQ(s.highlightId, 99);
  const auto& item = s.items[40];
  RECT client{};
  menu.GetClientRect(&client);
  EXPECT_LE(item.top + item.height - s.ScrollOffset(), client.bottom);
  EXPECT_GT(s.firstVisible, 0);
  menu.SelectByText("Item 1", false);
  // Passing false scrolls to the item but highlights nothing, and the earlier highlight on item 40
  // is cleared. Coming from further down, the list stops with the item as its first visible line.
  EXPECT_EQ(s.highlight, -1);
  EXPECT_EQ(s.firstVisible, 1);
  menu.DestroyWindow();
}

TEST_F(PopupTest, AChoiceInASubMenuClosesTheChain) {
  auto sub = std::make_shared<NBPopupMenu>(14, Record("sub-select"), NBPopupMenu::Callback{},
                                           [this] { calls.push_back("sub-close"); });
  sub->AppendItem(0, "Inner", 7, nullptr, Record("inner"));
  NBPopupMenu outer(14, Record("outer-select"), {}, [this] { calls.push_back("outer-close"); });
  outer.AppendItem(0, "Plain", 1);
  outer.AppendItem(0, "More", 2, nullptr, {}, sub);
  outer.Open(100, 100, &host, false, nullptr);
  EXPECT_TRUE(sub->Impl().isSubMenu);
  outer.SendMessage(WM_MOUSEMOVE, 0, Over(outer, 1));
  fake.Pump();  // the deferred opener
  ASSERT_NE(sub->GetSafeHwnd(), nullptr);
  EXPECT_EQ(sub->Impl().openState, 1);
  // Placed right of the outer popup, less the overlap, and above the item.
  const RECT o = WindowRect(outer), in = WindowRect(*sub);
  // The sum comes to three pixels left of the outer popup's right edge.
  EXPECT_EQ(in.left, o.left + 6 + (o.right - o.left) - 9);
  sub->SendMessage(WM_MOUSEMOVE, 0, Over(*sub, 0));
  sub->SendMessage(WM_LBUTTONUP, 0, Over(*sub, 0));
  fake.Pump();
  EXPECT_EQ(outer.GetSafeHwnd(), nullptr);
  EXPECT_EQ(sub->GetSafeHwnd(), nullptr);
  // The choice belongs to the popup it was made in: the item's callback, then that popup's select
  // and close. The outer popup closes as part of the chain but chose nothing, so its select
  // callback stays silent.
  EXPECT_EQ(calls, (std::vector<std::string>{"inner:Inner:7", "sub-select:Inner:7", "sub-close", "outer-close"}));
}

TEST_F(PopupTest, DismissalModeOneClosesWhenTheMouseLeavesBoth) {
  nbui::draw::WindowService service(nullptr, nullptr, nullptr);
  NBPopupMenu menu(14, {}, {}, [this] { calls.push_back("close"); }, 1);
  Fill(menu, 3);
  menu.Open(100, 100, &host, false, &service);
  EXPECT_TRUE(menu.Impl().IsTracking());
  // The leave handler decides by where the mouse is at that moment, so the position is set before
  // each call. (10, 10) lies in the host's 50 by 50 rectangle, outside the popup opened at (100,
  // 100); (900, 900) lies outside both.
  fake.MoveMouse(POINT{10, 10});  // over the owner
  menu.Impl().OnMouseLeave();
  fake.Pump();
  EXPECT_NE(menu.GetSafeHwnd(), nullptr);
  fake.MoveMouse(POINT{900, 900});
  menu.Impl().OnMouseLeave();
  fake.Pump();
  EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"close"});
  // Mode 0 ignores leaving.
  NBPopupMenu plain(14);
  EXPECT_FALSE(plain.Impl().IsTracking());
}

TEST_F(PopupTest, CheckmarkInTheTextColour) {
  NBPopupMenu menu(14);
  // The second colour is the text colour. A COLORREF keeps red in its low byte, so 0x0000FF is red
  // and shows up as the opaque pixel 0xFFFF0000 in the picture, where alpha is the top byte and
  // red comes next.
  menu.SetColor(0x1000020, 0x0000FF);
  auto pic = menu.MakeCheckmark();
  pic->Make(16, 16);
  // The stroke's corner lies left of the centre, low; the far top-left corner stays clear.
  EXPECT_EQ(pic->GetView().At(7, 12), 0xFFFF0000u);
  EXPECT_EQ(pic->GetView().At(1, 1), 0u);
}

}  // namespace
