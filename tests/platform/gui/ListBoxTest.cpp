#include "platform/gui/ListBox.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/KeyState.h"
#include "platform/gui/Screens.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CListBox;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::DRAWITEMSTRUCT;
using plat::LBS_EXTENDEDSEL;
using plat::LBS_HASSTRINGS;
using plat::LBS_MULTIPLESEL;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LBS_OWNERDRAWVARIABLE;
using plat::LBS_SORT;
using plat::LB_ERR;
using plat::LB_OKAY;
using plat::LB_SELITEMRANGEEX;
using plat::MEASUREITEMSTRUCT;

namespace {

// A parent that measures owner-drawn items (height 10 + 10 * index for variable boxes,
// 18 for fixed ones) and records notifications and draw requests.
class ListParent : public CWnd {
 public:
  std::vector<UINT> codes;
  std::vector<UINT> drawn;

  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    codes.push_back(HIWORD(wParam));
    return TRUE;
  }
  LRESULT OnMeasure(WPARAM, LPARAM lParam) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    mis->itemHeight = mis->itemData ? static_cast<UINT>(mis->itemData) : 18;
    return TRUE;
  }
  LRESULT OnDraw(WPARAM, LPARAM lParam) {
    drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->itemID);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListParent, CWnd)
  ON_MESSAGE(WM_MEASUREITEM, &ListParent::OnMeasure)
  ON_MESSAGE(WM_DRAWITEM, &ListParent::OnDraw)
END_MESSAGE_MAP()

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    plat::KeyState::Clear();  // what earlier tests' input left held
    ASSERT_TRUE(parent_.CreateEx(0, "Parent", "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  }
  void TearDown() override {
    list_.DestroyWindow();
    parent_.DestroyWindow();
  }
  void Make(DWORD style, int height = 50) {
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | style, CRect(10, 10, 110, 10 + height), &parent_, 77));
  }
  void Click(int x, int y, UINT flags = 0) { list_.SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(x, y)); }

  ListParent parent_;
  CListBox list_;
};

TEST_F(ListBoxTest, FixedOwnerDrawGeometry) {
  Make(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT);
  EXPECT_EQ(list_.GetItemHeight(0), 18);  // asked of the parent at creation
  for (const char* s : {"a", "b", "c", "d", "e"}) list_.AddString(s);
  CRect r;
  ASSERT_EQ(list_.GetItemRect(2, &r), LB_OKAY);
  EXPECT_EQ(r, CRect(0, 36, 100, 54));

  // 50 pixels show two whole items: the top index stops at 3.
  EXPECT_EQ(list_.SetTopIndex(4), LB_OKAY);
  EXPECT_EQ(list_.GetTopIndex(), 3);
  list_.GetItemRect(2, &r);
  EXPECT_EQ(r, CRect(0, -18, 100, 0));

  struct Case {
    int x, y;
    UINT index;
    BOOL outside;
  } cases[] = {{5, 0, 3, FALSE}, {5, 17, 3, FALSE}, {5, 18, 4, FALSE}, {5, 45, 4, TRUE}, {150, 5, 3, TRUE}};
  for (const Case& c : cases) {
    BOOL outside = -1;
    EXPECT_EQ(list_.ItemFromPoint(CPoint(c.x, c.y), outside), c.index) << c.y;
    EXPECT_EQ(outside, c.outside) << c.y;
  }
  EXPECT_EQ(list_.GetItemRect(9, &r), LB_ERR);

  // Selecting an item scrolls it into view.
  list_.SetCurSel(0);
  EXPECT_EQ(list_.GetTopIndex(), 0);
  list_.SetCurSel(4);
  EXPECT_EQ(list_.GetTopIndex(), 3);
}

TEST_F(ListBoxTest, VariableHeightsFromMeasureItem) {
  Make(LBS_OWNERDRAWVARIABLE, 60);
  for (int h : {10, 20, 30, 40}) list_.AddString(reinterpret_cast<const char*>(static_cast<uintptr_t>(h)));
  EXPECT_EQ(list_.GetItemData(2), 30u);  // without LBS_HASSTRINGS the "string" is the data
  EXPECT_EQ(list_.GetItemHeight(3), 40);
  CRect r;
  list_.GetItemRect(2, &r);
  EXPECT_EQ(r, CRect(0, 30, 100, 60));
  BOOL outside = FALSE;
  EXPECT_EQ(list_.ItemFromPoint(CPoint(1, 29), outside), 1u);
  // The last item (40) fits whole only from index 2 on (30 + 40 > 60), so top stops at 3.
  list_.SetTopIndex(3);
  EXPECT_EQ(list_.GetTopIndex(), 3);
  list_.SetItemHeight(3, 25);
  list_.SetTopIndex(2);
  EXPECT_EQ(list_.GetTopIndex(), 2);
  list_.GetItemRect(3, &r);
  EXPECT_EQ(r, CRect(0, 30, 100, 55));
}

TEST_F(ListBoxTest, SingleSelectionNotifiesOnUserChangeOnly) {
  Make(LBS_SORT);
  list_.AddString("delta");
  list_.AddString("Alpha");
  list_.AddString("charlie");
  list_.AddString("bravo");
  std::string text;
  list_.GetText(1, text);
  EXPECT_EQ(text, "bravo");
  EXPECT_EQ(list_.FindString(-1, "CH"), 2);
  EXPECT_EQ(list_.FindStringExact(-1, "alpha"), 0);
  EXPECT_EQ(list_.FindString(-1, "zulu"), LB_ERR);

  list_.SetCurSel(1);  // a call from code: no notification
  EXPECT_TRUE(parent_.codes.empty());
  const int h = list_.GetItemHeight(0);
  Click(5, 2 * h + 1);
  EXPECT_EQ(list_.GetCurSel(), 2);
  Click(5, 2 * h + 1);  // the same item again: no change, no notification
  EXPECT_EQ(parent_.codes, (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));
  list_.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 1));
  EXPECT_EQ(parent_.codes.back(), static_cast<UINT>(LBN_DBLCLK));

  list_.SendMessage(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(list_.GetCurSel(), 3);
  EXPECT_EQ(list_.SetCurSel(-1), LB_ERR);
  EXPECT_EQ(list_.GetCurSel(), LB_ERR);

  EXPECT_EQ(list_.DeleteString(0), 3);
  EXPECT_EQ(list_.GetCount(), 3);
  EXPECT_EQ(list_.SetSel(0, TRUE), LB_ERR);  // multi-selection calls fail on a single box
}

TEST_F(ListBoxTest, ExtendedAndMultipleSelection) {
  Make(LBS_EXTENDEDSEL, 200);
  for (const char* s : {"0", "1", "2", "3", "4", "5"}) list_.AddString(s);
  const int h = list_.GetItemHeight(0);
  Click(5, 1 * h + 1);
  Click(5, 4 * h + 1, MK_SHIFT);
  std::vector<int> sel(6);
  ASSERT_EQ(list_.GetSelItems(6, sel.data()), 4);
  EXPECT_EQ(sel[0], 1);
  EXPECT_EQ(sel[3], 4);
  Click(5, 2 * h + 1, MK_CONTROL);  // toggles one off
  EXPECT_EQ(list_.GetSelCount(), 3);
  EXPECT_EQ(list_.GetSel(2), 0);
  EXPECT_EQ(list_.GetAnchorIndex(), 2);
  list_.SendMessage(LB_SELITEMRANGEEX, 5, 0);  // reversed: deselect 0..5
  EXPECT_EQ(list_.GetSelCount(), 0);

  CListBox multi;
  ASSERT_TRUE(multi.Create(WS_CHILD | LBS_MULTIPLESEL, CRect(0, 0, 50, 100), &parent_, 78));
  multi.AddString("x");
  multi.AddString("y");
  multi.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
  multi.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, h + 1));
  EXPECT_EQ(multi.GetSelCount(), 2);
  multi.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
  EXPECT_EQ(multi.GetSelCount(), 1);
  EXPECT_EQ(multi.SetCurSel(0), LB_ERR);
  multi.DestroyWindow();
}

TEST_F(ListBoxTest, OwnerDrawPaintAsksTheParent) {
  Make(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 40);
  for (const char* s : {"a", "b", "c", "d"}) list_.AddString(s);
  list_.SetTopIndex(1);
  list_.SendMessage(WM_PAINT);
  // Items 1 and 2 are visible whole, 3 partly (40 = 18 + 18 + 4).
  EXPECT_EQ(parent_.drawn, (std::vector<UINT>{1, 2, 3}));
}

}  // namespace

// A box made with scroll bars shows them while its items do not fit: a vertical bar while
// they are taller than the box, a horizontal one while a text is wider; the bars take their
// strips from the items and scroll them. A box without the styles shows none.
TEST_F(ListBoxTest, ScrollBarsShowWhileTheItemsDoNotFitAndScrollThem) {
  Make(WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 60);
  const int cx = plat::GetSystemMetrics(SM_CXVSCROLL), cy = plat::GetSystemMetrics(SM_CYHSCROLL);
  const auto shown = [&](int id) {
    CWnd* bar = list_.GetDlgItem(id);
    return bar && (bar->GetStyle() & WS_VISIBLE) != 0;
  };
  list_.AddString("short");
  EXPECT_FALSE(shown(1));
  EXPECT_FALSE(shown(2));
  CRect r;
  list_.GetItemRect(0, &r);
  EXPECT_EQ(r.Width(), 100);

  // Taller than the box: the vertical bar, and the items narrower by its width.
  for (int i = 0; i < 12; ++i) list_.AddString("item " + std::to_string(i));
  EXPECT_TRUE(shown(1));
  list_.GetItemRect(0, &r);
  EXPECT_EQ(r.Width(), 100 - cx);
  const int h = list_.GetItemHeight(0);
  // Its lower arrow steps one item; a page step a box of items.
  CWnd* vbar = list_.GetDlgItem(1);
  ASSERT_NE(vbar, nullptr);
  CRect vr;
  vbar->GetClientRect(&vr);
  vbar->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(vr.Width() / 2, vr.Height() - 2));
  vbar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(vr.Width() / 2, vr.Height() - 2));
  EXPECT_EQ(list_.GetTopIndex(), 1);
  list_.SendMessage(WM_VSCROLL, plat::SB_PAGEDOWN, 0);
  EXPECT_EQ(list_.GetTopIndex(), 1 + 60 / h);

  // A text wider than the box: the horizontal bar; scrolled right, the items move left.
  list_.AddString("a text much wider than the box it is listed in, by far");
  EXPECT_TRUE(shown(2));
  list_.SendMessage(WM_HSCROLL, plat::SB_PAGERIGHT, 0);
  list_.GetItemRect(0, &r);
  EXPECT_LT(r.left, 0);
  EXPECT_GT(r.right, 100 - cx);
  // The last item shows whole above the horizontal bar.
  list_.SendMessage(WM_VSCROLL, plat::SB_BOTTOM, 0);
  list_.GetItemRect(list_.GetCount() - 1, &r);
  EXPECT_LE(r.bottom, 60 - cy);

  // Emptied, the bars go.
  list_.ResetContent();
  EXPECT_FALSE(shown(1));
  EXPECT_FALSE(shown(2));
}

TEST_F(ListBoxTest, ABoxWithoutScrollStylesShowsNoBars) {
  Make(LBS_NOINTEGRALHEIGHT, 40);
  for (int i = 0; i < 12; ++i) list_.AddString("a long item text that does not fit " + std::to_string(i));
  EXPECT_EQ(list_.GetDlgItem(1), nullptr);
  EXPECT_EQ(list_.GetDlgItem(2), nullptr);
  CRect r;
  list_.GetItemRect(0, &r);
  EXPECT_EQ(r.Width(), 100);
}
