#include "platform/gui/ComboBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <vector>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"

using plat::CBS_DROPDOWN;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CBS_SIMPLE;
using plat::CComboBox;
using plat::CDC;
using plat::CFont;
using plat::CRect;
using plat::CWnd;
using plat::DRAWITEMSTRUCT;
using plat::MEASUREITEMSTRUCT;
using plat::ODS_COMBOBOXEDIT;
using plat::RECT;

namespace {

class ComboParent : public CWnd {
 public:
  std::vector<UINT> codes;
  std::vector<std::pair<UINT, UINT>> drawn;  // item, state

  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    codes.push_back(HIWORD(wParam));
    return TRUE;
  }
  LRESULT OnMeasure(WPARAM, LPARAM lParam) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 22;
    return TRUE;
  }
  LRESULT OnDraw(WPARAM, LPARAM lParam) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    drawn.emplace_back(dis->itemID, dis->itemState);
    CDC* dc = CDC::FromHandle(dis->hDC);
    dc->FillSolidRect(&dis->rcItem, static_cast<COLORREF>(dis->itemData));  // a colour swatch
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ComboParent, CWnd)
  ON_MESSAGE(WM_MEASUREITEM, &ComboParent::OnMeasure)
  ON_MESSAGE(WM_DRAWITEM, &ComboParent::OnDraw)
END_MESSAGE_MAP()

TEST(ComboBoxTest, OwnerDrawnItemsAndUserOnlySelChange) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  ComboParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(5, 5, 150, 30), &parent, 21));
  parent.ShowWindow(SW_SHOW);
  EXPECT_EQ(combo.GetItemHeight(0), 22);
  for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}) {
    const int i = combo.AddString("swatch");
    combo.SetItemData(i, c);
  }
  auto* view = plat::QtWindowBackend::WidgetOf(combo)->findChild<QComboBox*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->count(), 3);

  combo.SetCurSel(1);  // from code: no notification
  EXPECT_EQ(view->currentIndex(), 1);
  EXPECT_TRUE(parent.codes.empty());

  // The closed field is drawn by the owner.
  const QImage shot = view->grab().toImage();
  ASSERT_FALSE(parent.drawn.empty());
  EXPECT_EQ(parent.drawn.back().first, 1u);
  EXPECT_TRUE(parent.drawn.back().second & ODS_COMBOBOXEDIT);
  EXPECT_EQ(shot.pixelColor(shot.width() / 3, shot.height() / 2), QColor(0, 255, 0));

  // A key in the box reaches the window procedure and is the user's choice.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(view, &down);
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK}));
  // So is a choice in the list; choosing the current item again changes nothing.
  parent.codes.clear();
  emit view->activated(0);
  emit view->activated(0);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(std::count(parent.codes.begin(), parent.codes.end(), CBN_SELCHANGE), 1);

  std::string text;
  EXPECT_EQ(combo.GetLBText(2, text), 6);
  EXPECT_EQ(combo.FindStringExact(-1, "SWATCH"), 0);
  combo.DestroyWindow();
  parent.DestroyWindow();
  plat::SetBackend(saved);
}

}  // namespace

namespace {

// A combo hidden by hand inside a window not shown yet stays hidden when the window is shown
// and its items change.
TEST(ComboBoxTest, AComboHiddenByHandStaysHiddenWhenItsParentIsShown) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CComboBox hidden, shown;
    ASSERT_TRUE(hidden.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(5, 5, 150, 30), &parent, 21));
    ASSERT_TRUE(shown.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 40, 150, 65), &parent, 22));
    EXPECT_FALSE(hidden.ShowWindow(SW_HIDE));  // it was not visible
    parent.ShowWindow(SW_SHOW);
    hidden.AddString("one");
    hidden.SetCurSel(0);
    EXPECT_FALSE(plat::QtWindowBackend::WidgetOf(hidden)->isVisible());
    EXPECT_TRUE(plat::QtWindowBackend::WidgetOf(shown)->isVisible());
    hidden.ShowWindow(SW_SHOW);
    EXPECT_TRUE(plat::QtWindowBackend::WidgetOf(hidden)->isVisible());
    parent.DestroyWindow();
  }
  plat::SetBackend(saved);
}

TEST(ComboBoxTest, TheClosedFieldFollowsTheWindowWhenSizedLater) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  ComboParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
  CComboBox combo;
  // Made without a size, as a template item placed when its page starts.
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(0, 0, 0, 0), &parent, 22));
  auto* view = plat::QtWindowBackend::WidgetOf(combo)->findChild<QComboBox*>();
  ASSERT_NE(view, nullptr);
  combo.SetWindowPos(static_cast<const CWnd*>(nullptr), 10, 10, 120, 24, SWP_NOZORDER | SWP_NOACTIVATE);
  // As high as its measured field (22) and the frame.
  EXPECT_EQ(view->geometry(), QRect(0, 0, 120, 28));
  combo.DestroyWindow();
  parent.DestroyWindow();
  plat::SetBackend(saved);
}

// A drop-down box is one line high whatever height it is made or placed with (a template's
// combo of 100 units drew as a tall white box over the labels below it); the height given is
// the box's with its list dropped. A simple box keeps its height.
TEST(ComboBoxTest, ADropDownIsAsHighAsItsFieldWhateverHeightItIsGiven) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
    CComboBox list, edit, simple;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 5, 150, 205), &parent, 21));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(5, 40, 150, 240), &parent, 22));
    ASSERT_TRUE(simple.Create(WS_CHILD | WS_VISIBLE | CBS_SIMPLE, CRect(160, 5, 290, 205), &parent, 23));
    const auto height = [](const CWnd& w) {
      RECT r{};
      w.GetWindowRect(&r);
      return r.bottom - r.top;
    };
    const int line = list.GetItemHeight(-1) + 6;
    EXPECT_EQ(height(list), line);
    EXPECT_EQ(height(edit), line);
    EXPECT_EQ(height(simple), 200);
    EXPECT_EQ(plat::QtWindowBackend::WidgetOf(list)->findChild<QComboBox*>()->height(), line);
    list.SetWindowPos(static_cast<const CWnd*>(nullptr), 5, 5, 145, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(height(list), line);
    // A larger font makes a taller field.
    CFont large;
    large.CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    list.SetFont(&large);
    EXPECT_GT(height(list), line);
    EXPECT_EQ(height(list), list.GetItemHeight(-1) + 6);
    parent.DestroyWindow();
  }
  plat::SetBackend(saved);
}

}  // namespace
