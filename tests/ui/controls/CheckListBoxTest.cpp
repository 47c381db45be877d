// The check-list box through the in-memory window backend: row geometry, toggling by click
// and Space, scrolling, and the spin rows' wrapping and acceleration.
#include "ui/controls/CheckListBox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "platform/gui/CommonControls.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/TextMeasurer.h"

using plat::CRect;
using plat::CWnd;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LBS_SORT;
using plat::MSG;
using plat::RECT;
using plat::SB_LINEDOWN;
using plat::SB_LINEUP;
using plat::SB_PAGEDOWN;

using nbui::controls::CheckListBox;
using nbui::controls::CheckListBoxSpin;
using nbui::controls::CheckTextDoubleItemValue;
using nbui::controls::CheckTextDoubleItemValue2;
using nbui::controls::CheckTextIntItem;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::QVResources;

using nbrt::SetScreenDpiProvider;

namespace {

// Stands in for the parent dialog and keeps each toggle notice in the order it came: the row in
// wParam and the list's control id in lParam.
class ToggleHost : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> toggled;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CheckListBox::kMsgToggled) {
      toggled.emplace_back(wParam, lParam);
      // Handled here and not passed on; other messages take the base class's way.
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct CheckListBoxTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // A fixed 96 dpi keeps row heights independent of the machine's screen.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // Makes the list as control 33, the id the toggle notices are checked against. Row i holds the
  // value i in the range 0 to 20. The row height is worked out once the rows are in, and tests
  // read itemHeight only after that.
  template <class List>
  void Fill(List& list, int rows, int height = 95) {
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 200, height), &host, 33));
    for (int i = 0; i < rows; ++i)
      list.AddItem(std::make_unique<CheckTextIntItem>("Row " + std::to_string(i), i, 0, 20));
    list.RecalcItemHeight();
  }
  // Presses and releases at the same point, since one message without the other is not a click.
  static void Click(CWnd& w, int y) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, y));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, y));
  }
  plat::WindowLayerFakeBackend fake;
  ToggleHost host;
};

TEST_F(CheckListBoxTest, RowsAreTheTextHeightAndAQuarter) {
  // A quarter is added and the fraction dropped: 16 gives 20, and 13 gives 16, not 16.25.
  EXPECT_EQ(CheckListBox::RowHeightFor(16), 20);
  EXPECT_EQ(CheckListBox::RowHeightFor(13), 16);
  CheckListBox list(0x202020);
  Fill(list, 8);
  const int text = GetSharedTextRenderer().GetTextMetrics(QVResources::TextFontOf(list.font)).tmHeight;
  EXPECT_EQ(list.itemHeight, CheckListBox::RowHeightFor(text));
  EXPECT_EQ(list.GetItemHeight(0), list.itemHeight);
  // Whole rows only: integer division leaves out a row that is cut off at the bottom.
  EXPECT_EQ(list.visibleRows, 95 / list.itemHeight);
  // No row was selected by the test; a filled list starts on its first row.
  EXPECT_EQ(list.GetCurSel(), 0);
  list.DestroyWindow();
}

TEST_F(CheckListBoxTest, ClicksAndSpaceToggleAndTellTheParent) {
  CheckListBox list(0x202020);
  Fill(list, 8);
  const int h = list.itemHeight;
  // Two pixels below the top edge of the second row, so the click falls in row 1 at whatever
  // height the font gives.
  Click(list, h + 2);  // row 1
  EXPECT_TRUE(list.ItemAt(1)->checked);
  // Pressed on row 0; by the release the selection is row 2.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 2));
  // Moves the selection between press and release. The release then finds another row than the
  // press did, and neither row may toggle.
  list.SetCurSel(2);
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 2 * h + 2));
  EXPECT_FALSE(list.ItemAt(0)->checked);
  EXPECT_FALSE(list.ItemAt(2)->checked);
  list.SetCurSel(-1);
  // The key is offered to PreTranslateMessage directly, as no message loop runs here; true means
  // the list used it up.
  MSG space{list.GetSafeHwnd(), WM_KEYDOWN, VK_SPACE, 0};
  EXPECT_TRUE(list.PreTranslateMessage(&space));
  EXPECT_TRUE(list.ItemAt(0)->checked);  // the top row, selected and toggled
  // Exactly two notices: row 1 from the click and row 0 from Space. The broken-off click on rows 0
  // and 2 must have sent none.
  EXPECT_EQ(host.toggled, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 33}, {0, 33}}));
  list.DestroyWindow();
}

TEST_F(CheckListBoxTest, LineDownScrollsOnlyWhileRowsAreHiddenBelow) {
  CheckListBox shortList(0x202020);
  Fill(shortList, 3);
  shortList.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  // All three rows are in view, so there is nothing below to scroll to.
  EXPECT_EQ(shortList.GetTopIndex(), 0);
  shortList.DestroyWindow();
  CheckListBox longList(0x202020);
  Fill(longList, 12);
  longList.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(longList.GetTopIndex(), 1);
  EXPECT_EQ(longList.GetCurSel(), 1);  // the selection stays in view
  longList.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  // The scroll stops where the last page is full: 12 rows less those visible, so no blank space
  // shows under the last row.
  EXPECT_EQ(longList.GetTopIndex(), 12 - longList.visibleRows);
  longList.DestroyWindow();
}

// The step depends on the value: it is 5 at 10 and at 11, so 10 goes up to 15 and 11 down to 6,
// but 1 at 6, which goes up to 7.
TEST_F(CheckListBoxTest, SpinRowsWrapAndAccelerate) {
  CheckListBoxSpin list(0x202020);
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 200, 95), &host, 34));
  list.AddItem(std::make_unique<CheckTextDoubleItemValue2>("Size", 10, 0, 100, 0, 10, 5));
  list.AddItem(std::make_unique<CheckTextDoubleItemValue2>("Shares", 11, 0, 100, 0, 10, 5));
  list.AddItem(std::make_unique<CheckTextDoubleItemValue>("Price", 20, 0, 20, 2));
  list.RecalcItemHeight();
  // One spin bar for each of the three rows, which all fit in view.
  ASSERT_EQ(list.spinBars.size(), 3u);
  // Items keep whole numbers even when they show decimals, so the price 20 with two places reads
  // "0.20".
  const auto value = [&](int row) { return static_cast<CheckTextIntItem*>(list.ItemAt(row))->value; };
  // Bar 101 serves the top row: line up steps up.
  list.SendMessage(WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(list.spinBars[0]->GetSafeHwnd()));
  EXPECT_EQ(value(0), 15);
  // The bar's handle in lParam tells the list which row to step; bar 1 matches row 1 because the
  // list has not scrolled.
  list.SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(list.spinBars[1]->GetSafeHwnd()));
  EXPECT_EQ(value(1), 6);
  list.SpinItem(2, 1);  // at its maximum: wraps to the minimum
  EXPECT_EQ(value(2), 0);
  // From the minimum 0, one step down wraps the other way to the maximum 20.
  list.SpinItem(2, -1);
  EXPECT_EQ(value(2), 20);
  EXPECT_EQ(list.ItemAt(2)->ValueText(), "0.20");
  // The arrow key has no bar to name a row, so it acts on the selected one.
  list.SetCurSel(1);
  MSG right{list.GetSafeHwnd(), WM_KEYDOWN, VK_RIGHT, 0};
  EXPECT_TRUE(list.PreTranslateMessage(&right));
  EXPECT_EQ(value(1), 7);
  list.DestroyWindow();
}

// A spin row's value is drawn where it can be seen: clear of the spin bar over the row's right.
TEST_F(CheckListBoxTest, ASpinRowsValueIsDrawnClearOfItsSpinBar) {
  CheckListBoxSpin list(0x202020);
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 200, 95), &host, 35));
  list.AddItem(std::make_unique<CheckTextDoubleItemValue>("Price", 8888, 0, 9999, 2));
  list.RecalcItemHeight();
  ASSERT_EQ(list.spinBars.size(), 1u);
  CRect bar;
  // Taken to the list's client coordinates, which the row and the canvas use as well.
  list.spinBars[0]->GetWindowRect(&bar);
  list.ScreenToClient(&bar);
  const RECT row{0, 0, list.clientWidth, list.itemHeight};
  nbui::draw::Canvas canvas(row);
  // Drawn straight onto a canvas of the row's size, without the spin bar, so pixels that the bar
  // would cover can be seen.
  list.DrawRow(canvas, row, 0);
  // The top right corner pixel serves as the background, so no text may reach it. Any pixel that
  // differs counts as drawn.
  const uint32_t background = canvas.GetView().At(row.right - 1, 0);
  int rightmost = -1;
  for (int x = row.left; x < row.right; ++x)
    for (int y = row.top; y < row.bottom; ++y)
      if (canvas.GetView().At(x, y) != background) rightmost = std::max(rightmost, x);
  // Needed beside the next check: with nothing drawn, rightmost stays -1 and would pass as clear
  // of the bar.
  EXPECT_GT(rightmost, row.right / 2) << "the value is drawn at the right";
  EXPECT_LT(rightmost, bar.left) << "under the spin bar from " << bar.left;
  list.DestroyWindow();
}

}  // namespace

// Items are added out of order and read back by index. B (0x42) and Z (0x5A) come before a (0x61),
// so "Zulu" precedes "alpha", and the second "beta" is kept beside the first.
TEST_F(CheckListBoxTest, ASortedBoxPlacesItemsByTheirTextsBytes) {
  CheckListBox list(0x202020);
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT, CRect(0, 0, 200, 95), &host, 35));
  // Bytes, not letters: upper case before lower case; a prefix before what it starts.
  for (const char* text : {"beta", "Beta", "alpha", "alphabet", "Zulu", "beta"})
    list.AddItem(std::make_unique<CheckTextIntItem>(text, 0, 0, 1));
  std::vector<std::string> order;
  // Reads the item objects themselves, so the order is checked on what ItemAt hands out and not
  // only on what is drawn.
  for (int i = 0; i < list.GetCount(); ++i) order.push_back(list.ItemAt(i)->Text());
  EXPECT_EQ(order, (std::vector<std::string>{"Beta", "Zulu", "alpha", "alphabet", "beta", "beta"}));
}
