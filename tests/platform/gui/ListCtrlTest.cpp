#include "platform/gui/ListCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/KeyState.h"
#include "platform/gui/Screens.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CListCtrl;
using plat::CRect;
using plat::CWnd;
using plat::LVCFMT_LEFT;
using plat::LVIR_BOUNDS;
using plat::LVIS_SELECTED;
using plat::LVNI_FOCUSED;
using plat::LVN_COLUMNCLICK;
using plat::LVN_DELETEITEM;
using plat::LVN_ITEMCHANGED;
using plat::LVS_OWNERDRAWFIXED;
using plat::LVS_REPORT;
using plat::LVS_SHOWSELALWAYS;
using plat::LVS_SINGLESEL;
using plat::NMHDR;
using plat::NMLISTVIEW;
using plat::NM_CLICK;
using plat::POSITION;

namespace {

struct Alert {
  std::string symbol;
  static int alive;
  explicit Alert(std::string s) : symbol(std::move(s)) { ++alive; }
  ~Alert() { --alive; }
};
int Alert::alive = 0;

// Rows own an entry through their item data and free it when the row goes (reflected
// LVN_DELETEITEM); rows are drawn by the control itself.
class AlertList : public CListCtrl {
 public:
  std::vector<UINT> drawn;
  void Add(int at, const char* symbol) {
    const int i = InsertItem(at, "");
    SetItemData(i, reinterpret_cast<uintptr_t>(new Alert(symbol)));
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemID); }

 protected:
  void OnDeleteItem(NMHDR* nm, LRESULT* result) {
    delete reinterpret_cast<Alert*>(reinterpret_cast<NMLISTVIEW*>(nm)->lParam);
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(AlertList, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_DELETEITEM, &AlertList::OnDeleteItem)
END_MESSAGE_MAP()

class Page : public CWnd {
 public:
  std::vector<std::pair<UINT, int>> notes;  // code, item (sub-item for column clicks)
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
    notes.emplace_back(nm->hdr.code, nm->hdr.code == LVN_COLUMNCLICK ? nm->iSubItem : nm->iItem);
    *result = 0;
    CWnd::OnNotify(wParam, lParam, result);  // reflection to the control first, as the base does
    return TRUE;
  }
  int Count(UINT code) const {
    int n = 0;
    for (const auto& [c, i] : notes) n += c == code;
    return n;
  }
};

class ListCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    plat::KeyState::Clear();  // what earlier tests' input left held
    ASSERT_TRUE(page_.CreateEx(0, "Page", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void TearDown() override { page_.DestroyWindow(); }
  plat::WindowLayerFakeBackend fake_;
  Page page_;
};

TEST_F(ListCtrlTest, ReportRowsColumnsAndSelection) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200), &page_, 10923));
  list.InsertColumn(0, "Service", LVCFMT_LEFT, 120);
  list.InsertColumn(1, "State", LVCFMT_LEFT, 80);
  for (const char* s : {"Quotes", "Orders", "Charts", "News"}) {
    const int i = list.InsertItem(list.GetItemCount(), s);
    list.SetItemText(i, 1, "connected");
  }
  EXPECT_EQ(list.GetItemText(2, 0), "Charts");
  EXPECT_EQ(list.GetItemText(2, 1), "connected");

  CRect header, row;
  list.GetHeaderCtrl()->GetWindowRect(&header);
  ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
  const int h = row.Height();
  EXPECT_EQ(row, CRect(0, header.Height() + h, 200, header.Height() + 2 * h));

  page_.notes.clear();
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, header.Height() + h + 1));
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, header.Height() + 3 * h + 1));
  EXPECT_EQ(list.GetSelectedCount(), 3u);
  std::vector<int> selected;
  for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
  EXPECT_EQ(selected, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
  EXPECT_EQ(page_.Count(NM_CLICK), 2);
  EXPECT_GE(page_.Count(LVN_ITEMCHANGED), 3);

  // A click on a column header becomes LVN_COLUMNCLICK with the column.
  list.GetHeaderCtrl()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
  list.GetHeaderCtrl()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
  EXPECT_EQ(page_.notes.back(), (std::pair<UINT, int>{LVN_COLUMNCLICK, 1}));
  list.DestroyWindow();
}

TEST_F(ListCtrlTest, RowsFreeTheirDataThroughReflectedDeleteItem) {
  {
    AlertList alerts;
    ASSERT_TRUE(alerts.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL,
                              CRect(0, 0, 300, 120), &page_, 10928));
    alerts.InsertColumn(0, "Symbol", LVCFMT_LEFT, 75);
    alerts.Add(0, "MSFT");
    alerts.Add(1, "AAPL");
    alerts.Add(2, "IBM");
    EXPECT_EQ(Alert::alive, 3);
    EXPECT_EQ(reinterpret_cast<Alert*>(alerts.GetItemData(1))->symbol, "AAPL");

    fake_.Paint(alerts);
    EXPECT_EQ(alerts.drawn, (std::vector<UINT>{0, 1, 2}));

    alerts.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    alerts.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // single selection: moves
    EXPECT_EQ(alerts.GetSelectedCount(), 1u);

    EXPECT_TRUE(alerts.DeleteItem(1));
    EXPECT_EQ(Alert::alive, 2);
    alerts.DeleteAllItems();
    EXPECT_EQ(Alert::alive, 0);
    alerts.Add(0, "SPY");
    alerts.DestroyWindow();  // rows still present go with the window
    EXPECT_EQ(Alert::alive, 0);
  }
}

}  // namespace

namespace {

// A report list shows a vertical bar while its rows are taller than the room under its header
// and a horizontal one while its columns are wider than it, and scrolls by them; the header
// scrolls with the rows.
TEST_F(ListCtrlTest, ScrollBarsShowWhileTheRowsOrColumnsDoNotFitAndScrollThem) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 120), &page_, 10923));
  list.InsertColumn(0, "Service", LVCFMT_LEFT, 120);
  list.InsertColumn(1, "State", LVCFMT_LEFT, 80);
  const int cx = plat::GetSystemMetrics(SM_CXVSCROLL), cy = plat::GetSystemMetrics(SM_CYHSCROLL);
  const auto shown = [&](int id) {
    CWnd* bar = list.GetDlgItem(id);
    return bar && (bar->GetStyle() & WS_VISIBLE) != 0;
  };
  const auto add = [&](int n) {
    for (int i = 0; i < n; ++i) list.InsertItem(list.GetItemCount(), ("service " + std::to_string(i)).c_str());
  };
  add(2);
  EXPECT_FALSE(shown(1));
  EXPECT_FALSE(shown(2));
  CRect header, row;
  list.GetHeaderCtrl()->GetWindowRect(&header);
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  const int h = row.Height(), room = 120 - header.Height();

  // Rows taller than the room: the vertical bar; a line step and a page step.
  add(20);
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(2));
  EXPECT_EQ(list.GetCountPerPage(), room / h);
  list.SendMessage(WM_VSCROLL, plat::SB_LINEDOWN, 0);
  EXPECT_EQ(list.GetTopIndex(), 1);
  list.SendMessage(WM_VSCROLL, plat::SB_PAGEDOWN, 0);
  EXPECT_EQ(list.GetTopIndex(), 1 + room / h);
  // Its thumb drags the rows too.
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(plat::SB_THUMBTRACK, 5), 0);
  EXPECT_EQ(list.GetTopIndex(), 5);

  // Columns wider than the room beside the bar: the horizontal bar; scrolled a page right (past
  // the end), the rows and the header move left until the last column ends at the bar.
  list.SetColumnWidth(1, 300);
  EXPECT_TRUE(shown(2));
  EXPECT_EQ(list.GetCountPerPage(), (room - cy) / h);
  list.SendMessage(WM_HSCROLL, plat::SB_PAGERIGHT, 0);
  list.GetItemRect(5, &row, LVIR_BOUNDS);
  EXPECT_LT(row.left, 0);
  EXPECT_EQ(row.right, 300 - cx);
  CRect list0, header1;
  list.GetWindowRect(&list0);
  list.GetHeaderCtrl()->GetWindowRect(&header1);
  EXPECT_EQ(header1.left - list0.left, row.left);
  // The last row shows whole above the horizontal bar.
  list.SendMessage(WM_VSCROLL, plat::SB_BOTTOM, 0);
  list.GetItemRect(list.GetItemCount() - 1, &row, LVIR_BOUNDS);
  EXPECT_LE(row.bottom, 120 - cy);
  EXPECT_GT(row.bottom, 120 - cy - h);

  // Narrow columns and no rows: the bars go and the rows start at the left again.
  list.SetColumnWidth(1, 80);
  list.DeleteAllItems();
  EXPECT_FALSE(shown(1));
  EXPECT_FALSE(shown(2));
  add(1);
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  EXPECT_EQ(row.left, 0);
  list.DestroyWindow();
}

}  // namespace
