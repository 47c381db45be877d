// The first-generation columned windows on the fake backend: the row ring, the settings
// text, column moves, width ranges and drags, the capped window's commands and scroll bar,
// and the stream window.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/Menu.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/QVNonSortedCapWnd.h"
#include "ui/grid/QVStreamWindow.h"
#include "ui/frame/main/LayoutKinds.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::LayoutColumnDef;
using nbui::frame::LayoutTrace;

using nbui::grid::ColumnedObject;
using nbui::grid::ColumnedWndColumn;
using nbui::grid::EmptyColumnedObject;
using nbui::grid::QVColumnedWnd;
using nbui::grid::QVNonSortedCapWnd;
using nbui::grid::QVStreamWindow;
using nbui::grid::RingNewestIndex;
using nbui::grid::RingRow;
using nbui::grid::RowRing;
using nbui::grid::SetRingCapacity;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::MF_BYPOSITION;
using plat::MF_GRAYED;
using plat::POINT;
using plat::RECT;
using plat::SB_LINEUP;
using plat::SB_THUMBTRACK;
using plat::SB_TOP;
namespace gridtest {
namespace {

// Exercises the columned windows by feeding them rows that record what happens to them, then
// reading back order, geometry and selection. NamedLine is that row: it counts activations and
// keeps the column passed with each double click. FirstGenFixture builds layouts with small round
// sizes, creates a window from one and sends it mouse messages, so expected positions can be
// worked out by hand. Ring contents are compared as lists of names, oldest first. Layout fields
// have to be set before Make, because Create receives the finished layout.
struct NamedLine : ColumnedObject {
  explicit NamedLine(std::string n) : name(std::move(n)) {}
  void Activate() override { ++activations; }
  void OnDoubleClick(UINT, POINT, int column) override { clicks.push_back(column); }
  void DrawCell(nbui::draw::Canvas& canvas, const ColumnedWndColumn& column, const RECT& cell) override {
    canvas.DrawTextInRect(column.id == 0 ? name : column.caption + name, nullptr, 0xFFFFFF, cell, 0, 1);
  }
  std::string name;
  int activations = 0;
  std::vector<int> clicks;
};

std::shared_ptr<NamedLine> Line(const std::string& name) { return std::make_shared<NamedLine>(name); }

// Gives "-" for a null row or one that is not a NamedLine, so a placeholder row shows up as a
// mismatch in a comparison instead of crashing the test.
std::string Name(const std::shared_ptr<ColumnedObject>& row) {
  auto* line = dynamic_cast<NamedLine*>(row.get());
  return line ? line->name : "-";
}

// Reads through RingRow, so index 0 is the oldest row kept, whichever slot it occupies in the
// ring.
std::vector<std::string> Names(const RowRing& ring) {
  std::vector<std::string> out;
  for (size_t i = 0; i < ring.Size(); ++i) out.push_back(Name(RingRow(ring, i)));
  return out;
}

constexpr int kLine = 10, kHeader = 20;

struct FirstGenFixture : GridFixture {
  // Columns 0..3 of 50 pixels (minimum 20); lines of 10 pixels under a 20-pixel header.
  std::shared_ptr<LayoutTrace> MakeTraceLayout(int width, int lines, bool movable = true) {
    // The window is exactly tall enough for the header and the given lines, so five lines make 20
    // + 5 * 10 = 70 pixels. The row maximum, count, is not set here; tests that need more rows
    // than fit on screen set it themselves. The last two values of each column are its width
    // range, 0 and -1 meaning no limit.
    auto l = std::make_shared<LayoutTrace>();
    l->windowTypeName = "Trace";
    l->parentWindow = &host;
    l->rect = RECT{0, 0, width, kHeader + lines * kLine};
    l->length1 = kLine;
    l->length2 = kHeader;
    l->traceFlag2 = movable;
    for (int i = 0; i < 4; ++i)
      l->columns.push_back(LayoutColumnDef{i, 50, 50, 20, "C" + std::to_string(i), "Col " + std::to_string(i), 0, -1});
    return l;
  }
  // The caller's holder owns the window and the returned reference is valid only as long as the
  // holder keeps it. Settle runs first, so tests start from a window whose pending messages have
  // been handled.
  template <class W>
  W& Make(std::unique_ptr<W>& holder, std::shared_ptr<LayoutTrace> layout) {
    holder = std::make_unique<W>(nbtest::TestContext());
    EXPECT_TRUE(holder->Create(layout));
    Settle();
    return *holder;
  }
  // Packs the point as mouse messages carry it, y in the high word and x in the low one. The mask
  // keeps a negative x from spilling into y.
  static void Send(CWnd& w, UINT message, int x, int y, WPARAM flags = 0) {
    w.SendMessage(message, flags, static_cast<LPARAM>((y << 16) | (x & 0xFFFF)));
  }
  // One holder per window kind. Being members of the derived fixture, they are destroyed before
  // the GridFixture base.
  std::unique_ptr<QVNonSortedCapWnd> cap;
  std::unique_ptr<QVStreamWindow> stream;
  std::unique_ptr<QVColumnedWnd> plain;
};

TEST(RowRingTest, KeepsTheNewestInOrderAndNeverDropsBelowOneLine) {
  RowRing ring;
  SetRingCapacity(ring, 3);
  for (const char* n : {"A", "B", "C", "D"}) ring.Push(Line(n));
  EXPECT_EQ(Names(ring), (std::vector<std::string>{"B", "C", "D"}));
  // Index 3 is one past the last of three rows and gives the shared empty row, not a
  // wrapped-around line.
  EXPECT_EQ(RingRow(ring, 3), EmptyColumnedObject());
  // This is a slot number, not an age: by age D is at index 2, but the fourth push into three
  // slots wrapped to slot 0.
  EXPECT_EQ(RingNewestIndex(ring), 0u);  // D overwrote slot 0

  RowRing five;
  SetRingCapacity(five, 5);
  for (const char* n : {"A", "B", "C", "D", "E"}) five.Push(Line(n));
  // Shrinking drops from the old end, so two of the five lines survive and they are the two
  // newest.
  SetRingCapacity(five, 2);
  EXPECT_EQ(Names(five), (std::vector<std::string>{"D", "E"}));

  // A window too small for one line: the ring still holds the newest line and the newest
  // index stays within it.
  SetRingCapacity(five, 0);
  EXPECT_EQ(five.Capacity(), 1u);
  five.Push(Line("F"));
  EXPECT_EQ(Names(five), (std::vector<std::string>{"F"}));
  EXPECT_EQ(RingNewestIndex(five), 0u);
  EXPECT_EQ(Name(RingRow(five, 0)), "F");
}

// Listed ids move to the front in the order given and the remaining columns follow in their old
// order, so "2*1" yields 2, 1, 0, 3. Numbers that match no column, pieces that are not numbers,
// empty pieces and a repeated id are passed over. If "x" were read as 0, the third case would give
// 2, 0, 1, 3 instead.
TEST_F(FirstGenFixture, SettingsTextOrdersColumnsAndSkipsHostileIds) {
  auto& w = Make(cap, MakeTraceLayout(300, 5));
  struct Case {
    const char* text;
    std::vector<int> order;
    bool scrollBar;
  } cases[] = {
      {"S*2*1", {2, 1, 0, 3}, true},
      {"3*1*2", {3, 1, 2, 0}, false},
      {"S*-4*99999*2*x**1*2", {2, 1, 0, 3}, true},
      {"2147483647*-2147483648*0", {0, 1, 2, 3}, false},
  };
  for (const auto& c : cases) {
    // Each case needs its own window, since the unlisted columns keep whatever order an earlier
    // text left behind.
    auto fresh = std::make_unique<QVNonSortedCapWnd>(nbtest::TestContext());
    ASSERT_TRUE(fresh->Create(MakeTraceLayout(300, 5)));
    Settle();
    fresh->ApplySettingsText(c.text);
    EXPECT_EQ(fresh->ColumnOrder(), c.order) << c.text;
    EXPECT_EQ(fresh->IsScrollBarShown(), c.scrollBar) << c.text;
    fresh->DestroyWindow();
  }
  w.ApplySettingsText("S*3*1*2");
  // The text is written out in full: column 0 was not in the input but appears at the end, in its
  // actual place.
  EXPECT_EQ(w.GetSettingsText(), "S*3*1*2*0");
  // Fixed columns: the text is the scroll bar mark alone, which reads back.
  for (const bool shown : {true, false}) {
    auto fixed = std::make_unique<QVNonSortedCapWnd>(nbtest::TestContext());
    ASSERT_TRUE(fixed->Create(MakeTraceLayout(300, 5, false)));
    Settle();
    fixed->ShowScrollBar(shown);
    EXPECT_EQ(fixed->GetSettingsText(), shown ? "S*" : "");
    auto again = std::make_unique<QVNonSortedCapWnd>(nbtest::TestContext());
    ASSERT_TRUE(again->Create(MakeTraceLayout(300, 5, false)));
    Settle();
    again->ApplySettingsText(fixed->GetSettingsText());
    EXPECT_EQ(again->IsScrollBarShown(), shown);
    again->DestroyWindow();
    fixed->DestroyWindow();
  }
  // Columns stay contiguous from the left edge plus the bar.
  int left = w.Columns().front()->rect.left;
  for (const auto& col : w.Columns()) {
    EXPECT_EQ(col->rect.left, left);
    left = col->rect.right;
  }
}

TEST_F(FirstGenFixture, ColumnMovesAndMenusByKind) {
  auto& w = Make(plain, MakeTraceLayout(300, 5));
  // Both arguments are positions, not ids, and the second is where the column ends up after the
  // move. From 0, 1, 2, 3 this puts column 0 at position 2, with two 50-pixel columns before it,
  // hence the left edge of 100.
  w.MoveColumn(0, 2);
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(w.Columns()[2]->rect.left, 100);
  w.MoveColumn(3, 0);
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{3, 1, 2, 0}));
  // A target of -1 stands for the last position.
  w.MoveColumn(3, -1);  // the last onto itself
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{3, 1, 2, 0}));

  // "Remove Column" under column at x 160 (position 3) leaves the order; under x 10 moves
  // the first column to the end. "Move Column Here" brings a column to the point.
  CMenu menu;
  menu.CreatePopupMenu();
  // The point given here is kept for the column commands that follow, so the menu has to be built
  // before OnColumnCommand is called.
  w.AppendSettingsMenu(menu, 0, POINT{160, 5});
  std::string text;
  const int count = menu.GetMenuItemCount();
  ASSERT_GE(count, 2);
  menu.GetMenuString(static_cast<UINT>(count - 1), text, MF_BYPOSITION);
  EXPECT_EQ(text, "Remove Column");
  menu.GetMenuString(static_cast<UINT>(count - 2), text, MF_BYPOSITION);
  EXPECT_EQ(text, "Move Column Here");
  CMenu* sub = menu.GetSubMenu(count - 2);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetMenuItemCount(), 4);
  // x 160 falls in position 3, which spans 150 to 200, and the entry for that position is grey
  // because the column is already there.
  EXPECT_TRUE(sub->GetMenuState(3, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(w.OnColumnCommand(QVColumnedWnd::kCmdRemoveColumn));
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{3, 1, 2, 0}));
  w.AppendSettingsMenu(menu, 0, POINT{10, 5});
  // Column 2 stands at position 2 and is brought to position 0, the one under x 10; the others
  // shift right.
  EXPECT_TRUE(w.OnColumnCommand(QVColumnedWnd::kCmdMoveColumnFirst + 2));
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{2, 3, 1, 0}));
  // What is remembered is the place, not the column that was there when the menu was built: column
  // 2 now lies under x 10, so it is column 2 that goes to the end, not column 3.
  EXPECT_TRUE(w.OnColumnCommand(QVColumnedWnd::kCmdRemoveColumn));
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{3, 1, 0, 2}));

  // The risers-and-fallers kind offers neither; the base kind has no scroll bar item.
  auto randf = MakeTraceLayout(300, 5);
  // The window type name decides which column items the menu offers, so it is changed before the
  // window is created.
  randf->windowTypeName = "Risers and Fallers";
  std::unique_ptr<QVColumnedWnd> other;
  auto& r = Make(other, randf);
  CMenu plainMenu;
  plainMenu.CreatePopupMenu();
  r.AppendSettingsMenu(plainMenu, 0, POINT{10, 5});
  for (int i = 0; i < plainMenu.GetMenuItemCount(); ++i) {
    plainMenu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    EXPECT_NE(text, "Remove Column");
    EXPECT_NE(text, "Move Column Here");
    EXPECT_NE(text, "Show Scrollbar");
  }
  other->DestroyWindow();
}

TEST_F(FirstGenFixture, WidthRangesMoveColumnsOutAndBackInIdOrder) {
  auto layout = MakeTraceLayout(300, 5);
  // At 300 pixels both limits are met and all four columns show. At 200 column 1 drops out, at 500
  // column 1 is back and column 2 is out.
  layout->columns[1].value0 = 250;         // shown from 250 pixels
  layout->columns[2].valueMinus1 = 400;    // hidden above 400
  auto& w = Make(plain, layout);
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{0, 1, 2, 3}));
  w.MoveWindow(0, 0, 200, 70, TRUE);
  Settle();
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{0, 2, 3}));
  ASSERT_EQ(w.HiddenColumns().size(), 1u);
  w.MoveWindow(0, 0, 500, 70, TRUE);
  Settle();
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{0, 1, 3}));
  w.MoveWindow(0, 0, 300, 70, TRUE);
  Settle();
  // Column 2 returns between 1 and 3 instead of being appended, and column 3 starts at 150 again
  // after three 50-pixel columns.
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(w.Columns()[3]->rect.left, 150);
}

TEST_F(FirstGenFixture, FitColumnsNarrowsByEachColumnsSlack) {
  // 4 × 50 with minimum 20 in a 160-pixel window: W = 155, S = 200, M = 80; the excess
  // 43 spreads over the slack 120 as 10, 11, 11, 11.
  auto& w = Make(plain, MakeTraceLayout(160, 5));
  w.FitColumns();
  std::vector<int> widths;
  for (const auto& c : w.Columns()) widths.push_back(c->width);
  // Every column has a slack of 30. The first share is 43 * 30 / 120 = 10.75, cut to 10, and the
  // remaining 33 divide evenly into 11 for each of the other three.
  EXPECT_EQ(widths, (std::vector<int>{40, 39, 39, 39}));
  EXPECT_EQ(w.Columns()[3]->rect.right, 157);
  // A second call must not narrow further, even though the right edge of 157 lies above W.
  w.FitColumns();  // already fits
  EXPECT_EQ(w.Columns()[3]->rect.right, 157);
}

TEST_F(FirstGenFixture, DraggedColumnSwapsOnlyPastTheNeighboursMiddle) {
  auto& w = Make(plain, MakeTraceLayout(400, 5));
  // The pointer has to pass over the header before the press, as a real one would; y 8 is inside
  // the 20-pixel header.
  Send(w, WM_MOUSEMOVE, 10, 8);
  EXPECT_EQ(w.HotColumn(), 0);
  Send(w, WM_LBUTTONDOWN, 10, 8, MK_LBUTTON);
  EXPECT_EQ(w.DraggedColumn(), 0);
  // The dragged rectangle's centre at 70: inside column 1 but short of its middle (75).
  Send(w, WM_MOUSEMOVE, 55, 8, MK_LBUTTON);
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{0, 1, 2, 3}));
  Send(w, WM_MOUSEMOVE, 62, 8, MK_LBUTTON);  // centre 77
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{1, 0, 2, 3}));
  // DraggedColumn is a position, so it follows the column from 0 to 1 after the swap.
  EXPECT_EQ(w.DraggedColumn(), 1);
  Send(w, WM_LBUTTONUP, 62, 8);
  EXPECT_EQ(w.DraggedColumn(), -1);
  // Leaving the window during a drag puts the column last.
  Send(w, WM_MOUSEMOVE, 160, 8);
  Send(w, WM_LBUTTONDOWN, 160, 8, MK_LBUTTON);
  // Position 3 is already last, so leaving the window here changes nothing; the next drag, from
  // position 1, shows the actual move.
  EXPECT_EQ(w.DraggedColumn(), 3 - 0);
  w.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{1, 0, 2, 3}));
  Send(w, WM_MOUSEMOVE, 60, 8);
  Send(w, WM_LBUTTONDOWN, 60, 8, MK_LBUTTON);
  w.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(w.ColumnOrder(), (std::vector<int>{1, 2, 3, 0}));
}

// ---- capped window

struct CapCase {
  // A command, the selected line and first visible line it starts from, and the same pair expected
  // afterwards.
  UINT command;
  int selected, first;
  int expectSelected, expectFirst;
};

TEST_F(FirstGenFixture, CappedWindowCommandsAtTheEdgesAndPages) {
  auto layout = MakeTraceLayout(300, 5);
  // The row maximum of 20 lets all 12 rows stay although only five fit, so the first visible line
  // ranges from 0 to 12 - 5 = 7.
  layout->count = 20;
  auto& w = Make(cap, layout);
  for (int i = 0; i < 12; ++i) w.AddRow(Line("R" + std::to_string(i)));
  const CapCase cases[] = {
      {QVNonSortedCapWnd::kCmdNext, 11, 7, 11, 7},      // on the last row
      {QVNonSortedCapWnd::kCmdPrevious, 0, 0, 0, 0},    // on line 0
      {QVNonSortedCapWnd::kCmdNext, 4, 0, 5, 1},        // scrolls one down
      {QVNonSortedCapWnd::kCmdPageDown, 1, 0, 4, 0},    // to the last visible line
      {QVNonSortedCapWnd::kCmdPageDown, 4, 0, 8, 4},    // then a page of visible - 1
      {QVNonSortedCapWnd::kCmdPageDown, 10, 6, 11, 7},  // clamped to the last row
      {QVNonSortedCapWnd::kCmdPageUp, 6, 4, 4, 4},      // to the first visible line
      {QVNonSortedCapWnd::kCmdPageUp, 4, 4, 0, 0},
      {QVNonSortedCapWnd::kCmdPageUp, 2, 2, 0, 0},      // clamped to line 0
      {QVNonSortedCapWnd::kCmdFirst, 9, 5, 0, 0},
      {QVNonSortedCapWnd::kCmdLast, 0, 0, 11, 7},
  };
  for (const auto& c : cases) {
    w.SelectLine(11, false);
    w.SelectLine(c.first, false);
    w.SelectLine(c.selected, false);
    ASSERT_EQ(w.GetFirstVisibleLine(), c.first) << c.command << " " << c.selected;
    w.SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(w.GetCurrentLine(), c.expectSelected) << c.command << " from " << c.selected;
    EXPECT_EQ(w.GetFirstVisibleLine(), c.expectFirst) << c.command << " from " << c.selected;
  }
  // Without rows nothing moves.
  w.Clear();
  for (UINT id : {QVNonSortedCapWnd::kCmdNext, QVNonSortedCapWnd::kCmdPageDown, QVNonSortedCapWnd::kCmdLast}) {
    w.SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(w.GetCurrentLine(), 0);
  }
}

TEST_F(FirstGenFixture, CappedWindowFollowsTheEndAndDropsTheOldest) {
  auto layout = MakeTraceLayout(300, 5);
  layout->count = 6;
  auto& w = Make(cap, layout);
  EXPECT_EQ(w.Ring().Capacity(), 6u);
  for (int i = 0; i < 6; ++i) w.AddRow(Line("R" + std::to_string(i)));
  w.SelectLine(5, true);
  EXPECT_EQ(w.GetFirstVisibleLine(), 1);
  // The seventh row pushes out R0, so every kept row moves up one index. The pending scroll
  // changes by one line to match, while the selection stays on index 5 and so passes from R5 to
  // R6.
  const int before = w.pendingScroll;
  w.AddRow(Line("R6"));
  EXPECT_EQ(w.pendingScroll, before - 1);
  EXPECT_EQ(Name(w.GetRow(0)), "R1");
  EXPECT_EQ(Name(w.GetRow(5)), "R6");
  EXPECT_EQ(w.GetCurrentLine(), 5);  // still the newest row
  EXPECT_EQ(w.GetRowCount(), 6u);

  // Capacity following the visible lines (no configured maximum): the ring keeps what shows.
  auto shown = MakeTraceLayout(300, 3);
  std::unique_ptr<QVNonSortedCapWnd> small;
  auto& s = Make(small, shown);
  for (int i = 0; i < 5; ++i) s.AddRow(Line("S" + std::to_string(i)));
  EXPECT_EQ(Names(s.Ring()), (std::vector<std::string>{"S2", "S3", "S4"}));
  // Too small for one line: still one line kept, no division by zero.
  s.MoveWindow(0, 0, 300, kHeader + 2, TRUE);
  Settle();
  EXPECT_EQ(s.Ring().Capacity(), 1u);
  s.AddRow(Line("S5"));
  EXPECT_EQ(Names(s.Ring()), (std::vector<std::string>{"S5"}));
  s.SendMessage(WM_COMMAND, QVNonSortedCapWnd::kCmdLast, 0);
  small->DestroyWindow();
}

// Each key has its own setting: with only MMB_EnterSelect on, sending both commands adds a single
// activation, and MMB_SpaceSelect is needed before Space adds one. Only the selected row B is
// activated.
TEST_F(FirstGenFixture, EnterAndSpaceActivateTheSelectedRowOnlyUnderTheirSettings) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig* const saved = QVConfig::current;
  QVConfig::current = &config;
  auto& w = Make(cap, MakeTraceLayout(300, 5));
  auto a = Line("A"), b = Line("B");
  w.AddRow(a);
  w.AddRow(b);
  w.SelectLine(1, false);
  w.SendMessage(WM_COMMAND, QVNonSortedCapWnd::kCmdEnter, 0);
  w.SendMessage(WM_COMMAND, QVNonSortedCapWnd::kCmdSpace, 0);
  EXPECT_EQ(b->activations, 0);
  config.MMBoxes()->MMB_EnterSelect.Set(true);
  w.SendMessage(WM_COMMAND, QVNonSortedCapWnd::kCmdEnter, 0);
  w.SendMessage(WM_COMMAND, QVNonSortedCapWnd::kCmdSpace, 0);
  EXPECT_EQ(b->activations, 1);
  config.MMBoxes()->MMB_SpaceSelect.Set(true);
  w.SendMessage(WM_COMMAND, QVNonSortedCapWnd::kCmdSpace, 0);
  EXPECT_EQ(b->activations, 2);
  EXPECT_EQ(a->activations, 0);
  // The current configuration is a global pointer to a local object here, so it has to be put back
  // before that object goes out of scope.
  QVConfig::current = saved;
}

TEST_F(FirstGenFixture, ScrollBarClampsTheThumbAndMovesTheColumns) {
  auto layout = MakeTraceLayout(300, 5);
  layout->count = 20;
  auto& w = Make(cap, layout);
  for (int i = 0; i < 12; ++i) w.AddRow(Line("R" + std::to_string(i)));
  // Taken before the bar appears, so the test can check that the columns move right by the bar's
  // width and return to the same place when it is hidden.
  const int left = w.Columns().front()->rect.left;
  w.ShowScrollBar(true);
  EXPECT_EQ(w.Columns().front()->rect.left, left + QVColumnedWnd::ScrollBarWidth());
  EXPECT_EQ(w.GetSettingsText().substr(0, 2), "S*");
  CWnd* bar = w.GetDlgItem(QVColumnedWnd::kScrollBarId);
  ASSERT_NE(bar, nullptr);
  // Thumb dragged past the end: maximum (11) - page (5) + 1.
  w.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), reinterpret_cast<LPARAM>(bar->GetSafeHwnd()));
  EXPECT_EQ(w.GetFirstVisibleLine(), 7);
  w.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), reinterpret_cast<LPARAM>(bar->GetSafeHwnd()));
  EXPECT_EQ(w.GetFirstVisibleLine(), 6);
  w.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(bar->GetSafeHwnd()));
  EXPECT_EQ(w.GetFirstVisibleLine(), 0);
  w.SendMessage(WM_COMMAND, QVColumnedWnd::kCmdToggleScrollBar, 0);
  EXPECT_FALSE(w.IsScrollBarShown());
  EXPECT_EQ(w.Columns().front()->rect.left, left);
}

TEST_F(FirstGenFixture, DoubleClicksWithBottomAlignment) {
  auto layout = MakeTraceLayout(300, 5);
  layout->count = 20;
  layout->traceFlag1 = true;  // bottom-aligned
  auto& w = Make(cap, layout);
  auto a = Line("A"), b = Line("B");
  w.AddRow(a);
  w.AddRow(b);
  // Five lines, two rows: lines 0..2 are empty, A on line 3, B on line 4.
  EXPECT_EQ(w.GetLineRect(0).top, kHeader + 3 * kLine);
  w.SelectLine(1, false);
  Send(w, WM_LBUTTONDBLCLK, 60, kHeader + 4 * kLine + 2);
  EXPECT_EQ(b->clicks, (std::vector<int>{1}));
  Send(w, WM_LBUTTONDBLCLK, 60, kHeader + 3 * kLine + 2);  // A is not selected
  EXPECT_TRUE(a->clicks.empty());
  // A click on an empty line selects the first row.
  Send(w, WM_LBUTTONDOWN, 60, kHeader + 1, MK_LBUTTON);
  Send(w, WM_LBUTTONUP, 60, kHeader + 1);
  EXPECT_EQ(w.GetCurrentLine(), 0);
  // This lands on an empty line too, but that counts as row 0, which the click before has
  // selected, so A gets the double click.
  Send(w, WM_LBUTTONDBLCLK, 60, kHeader + 2);
  EXPECT_EQ(a->clicks, (std::vector<int>{1}));
}

// ---- stream window

TEST_F(FirstGenFixture, StreamWindowKeepsWhatItShows) {
  // No row maximum is set, so the ring's capacity follows the five visible lines.
  auto layout = MakeTraceLayout(300, 5);
  layout->traceFlag1 = true;
  auto& w = Make(stream, layout);
  std::vector<std::shared_ptr<NamedLine>> lines;
  for (int i = 0; i < 3; ++i) {
    lines.push_back(Line("L" + std::to_string(i)));
    w.AddLine(lines.back());
  }
  // Bottom-aligned: three lines under two empty ones; a click on an empty line takes line 0,
  // one below the last line does nothing.
  Send(w, WM_LBUTTONDBLCLK, 10, kHeader + 1);
  // The stream window reports no column with a double click, so the row receives -1.
  EXPECT_EQ(lines[0]->clicks, (std::vector<int>{-1}));
  Send(w, WM_LBUTTONDBLCLK, 10, kHeader + 4 * kLine + 1);
  EXPECT_EQ(lines[2]->clicks, (std::vector<int>{-1}));
  for (int i = 3; i < 8; ++i) w.AddLine(Line("L" + std::to_string(i)));
  EXPECT_EQ(Names(w.Ring()), (std::vector<std::string>{"L3", "L4", "L5", "L6", "L7"}));
  // The current line is the newest row's slot, not its age: eight pushes into five slots leave L7
  // in slot 2.
  EXPECT_EQ(w.GetCurrentLine(), static_cast<int>(RingNewestIndex(w.Ring())));
  w.MoveWindow(0, 0, 300, kHeader + 3 * kLine, TRUE);
  Settle();
  EXPECT_EQ(Names(w.Ring()), (std::vector<std::string>{"L5", "L6", "L7"}));
  w.MoveWindow(0, 0, 300, kHeader + 6 * kLine, TRUE);
  Settle();
  // Growing only adds room. The lines dropped at three visible lines do not come back, so capacity
  // is 6 with three rows in it.
  EXPECT_EQ(Names(w.Ring()), (std::vector<std::string>{"L5", "L6", "L7"}));
  EXPECT_EQ(w.Ring().Capacity(), 6u);
  // Not bottom-aligned any more in overwrite mode: a click below the three lines does nothing.
  w.SetOverwriteMode(true);
  auto extra = Line("X");
  Send(w, WM_LBUTTONDBLCLK, 10, kHeader + 5 * kLine + 1);
  w.AddLine(extra);
  EXPECT_EQ(w.GetRowCount(), 4u);
  // Too small for a line: one line kept and the newest index stays 0.
  w.MoveWindow(0, 0, 300, kHeader, TRUE);
  Settle();
  w.AddLine(Line("Y"));
  EXPECT_EQ(w.GetCurrentLine(), 0);
  EXPECT_EQ(Names(w.Ring()), (std::vector<std::string>{"Y"}));
  w.Clear();
  EXPECT_EQ(w.GetRowCount(), 0u);
}

// ---- screenshot

TEST_F(FirstGenFixture, CappedWindowScreenshot) {
  constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  NB_NEED(std::filesystem::exists(kFont), "pinned test font missing: " << kFont);
  const int id = QFontDatabase::addApplicationFont(kFont);
  ASSERT_GE(id, 0);
  // Text asked for in Arial is drawn with the pinned font, so the picture does not depend on which
  // fonts the machine has.
  QFont::insertSubstitution("Arial", QFontDatabase::applicationFontFamilies(id).at(0));
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::InstallPlatformServices(nullptr);
  auto layout = MakeTraceLayout(220, 6);
  layout->count = 4;
  layout->color1 = 0x4B5846;
  layout->color2 = 0xCEFFFF;
  auto& w = Make(cap, layout);
  for (int i = 0; i < 6; ++i) w.AddRow(Line(std::to_string(i)));
  w.SelectLine(2, false);
  CRect client;
  w.CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  // The canvas gets a known background first, so any pixel PaintContent leaves untouched still
  // compares the same from run to run.
  canvas.GetView().FillRect(client, GraphicsUnits::ToArgb(0));
  w.PaintContent(canvas);
  const auto image = CopyView(canvas.GetView());
  // Font substitutions apply to the whole process, so this one is removed once the picture is
  // taken and later tests see the usual Arial lookup.
  QFont::removeSubstitutions("Arial");
  // An empty string means the picture matches within the tolerance; otherwise the returned text
  // appears in the failure message.
  EXPECT_EQ(CompareWithGolden("capped_window", image, nbtest::kWindowShotTolerance), "");
}

}  // namespace
}  // namespace gridtest
