// The grid window through the fake backend: style defaults, colour resolution, header click
// synthesis and the sort cycle, cascade mapping, selection by mouse, the wheel and export.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/TestFrameEnvironment.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "runtime/DpiPoints.h"
#include "tests/ui/grid/GridTestRows.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "platform/gui/Edit.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/controls/FormStyle.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::CaptionColorSlots;
using nbui::frame::CaptionColors;
using nbui::frame::ColumnMoveWindow;
using nbui::frame::GroupMember;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVFrameWnd;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsWindowEnvironment;
using nbui::frame::ToolWindowEnvironment;

using nbui::grid::CellDataAtomic;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbui::grid::GridFrameState;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::Tp;
using nbconfig::Value;
using nbconfig::rgb_color;
using plat::CDC;
using plat::CEdit;
using plat::CFont;
using plat::CMenu;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::LOGFONTA;
using plat::MF_BYPOSITION;
using plat::POINT;
using plat::RECT;
using plat::SB_BOTTOM;
using plat::SB_PAGERIGHT;
using plat::SB_TOP;
using nbui::draw::GetUIStyle;
using nbui::draw::InterpolateColor;
using nbui::draw::SetUIStyle;
using nbui::controls::NBScrollBar;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;
using nbui::controls::ThemeColor;

namespace DpiPoints = nbrt::DpiPoints;

namespace gridtest {
namespace {

using GridWindowTest = GridFixture;

// Test points are worked out in a control's client coordinates, while the fake mouse takes screen
// coordinates, so mouse positions pass through here first.
POINT ScreenOf(CWnd& wnd, POINT client) {
  CPoint p(client.x, client.y);
  wnd.ClientToScreen(&p);
  return POINT{p.x, p.y};
}

// The sort values in column order, where 0 is ascending, 2 descending and 1 unsorted. A fresh grid
// with the default columns of MakeKind gives {1, 1}.
std::vector<int> SortStates(QVColumnedWnd2& w) {
  std::vector<int> states;
  for (const auto& spec : w.GetColumnSpecs()) states.push_back(spec.sort);
  return states;
}

}  // namespace

TEST_F(GridWindowTest, StyleKeysStartAtTheirDefaultsAndColoursResolveFromThem) {
  auto& w = Open();
  // Every style key is registered and starts at its default (the header font keys follow
  // the list font, below).
  for (const char* key : {"FC", "BC", "TC", "UC", "DC", "RC", "AC", "IC", "LA", "HTC", "HBC", "FNS", "FNN", "FNL",
                          "COLS", "HV", "SST", "CRLONG", "CRSHORT", "SCH", "SCV", "BORDER"}) {
    SCOPED_TRACE(key);
    // FindValue goes by the key's text. The ASSERT stops the test on a key that isn't registered,
    // before the null pointer is dereferenced.
    Value* v = w.FindValue(key);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->IsNonDefault());
  }
  for (const char* key : {"HFNS", "HFNN", "HFNL"}) EXPECT_NE(w.FindValue(key), nullptr) << key;
  auto& s = G().style;
  EXPECT_EQ(COLORREF(s.TC.value.value), 0xFFFFFFu);
  EXPECT_EQ(COLORREF(s.HBC.value.value), 0x4B5846u);
  EXPECT_EQ(COLORREF(s.AC.value.value), 0xFFFF00u);
  EXPECT_EQ(COLORREF(s.CRSHORT.value.value), 0x0000FFu);
  EXPECT_EQ(s.SCH.value, 1);
  EXPECT_EQ(s.FNL.value, 2);
  EXPECT_EQ(s.FNN.value, "Arial");
  // No header font yet: it follows the list font, 1.5 points smaller, regular.
  EXPECT_EQ(s.HFNN.value, "Arial");
  // ListHeightFor relies on the same 9.0 - 1.5 = 7.5 points. If this default moves, the heights it
  // works out no longer fit the wanted number of lines.
  EXPECT_DOUBLE_EQ(s.HFNS.Points(), 7.5);
  EXPECT_EQ(s.HFNL.value, 1);
  EXPECT_EQ(s.COLS.value.size(), 2u);

  s.TC.Set(rgb_color(0x102030));
  s.BC.Set(rgb_color(0x405060));
  s.UC.Set(rgb_color(0x00FF00));
  // The colours above were set directly on the style, so the derived colours are recomputed here
  // before ids are resolved; otherwise the mixes could still rest on the defaults.
  G().UpdateDerivedColors();
  const COLORREF tc = 0x102030, bc = 0x405060;
  // A value such as 0x123456, with nothing above its low 24 bits, is a colour already and comes
  // back unchanged. From 0x1000000 on, an id names a role: 0x1000002 gives bc and 0x1000018 gives
  // tc as they are, others give a mix of two colours, and 0x100001B still gives 0x4B5846 because
  // HBC keeps its default here.
  const struct {
    uint32_t id;
    COLORREF colour;
  } cases[] = {
      {0x123456, 0x123456},  // literal
      {0x1000000, 0},
      {0x1000002, bc},
      {0x1000003, InterpolateColor(0.2, tc, bc)},
      {0x1000007, 0x00FF00},
      {0x100000E, InterpolateColor(0.5, tc, bc)},
      {0x1000011, 0x4A5941},
      {0x1000014, InterpolateColor(0.9, 0x00FF00, tc)},
      {0x1000015, InterpolateColor(0.7, 0x00FF00, bc)},
      {0x1000018, tc},
      {0x100001B, 0x4B5846},
      {0x100001D, InterpolateColor(0.35, 0xB4B4B4, bc)},
  };
  for (const auto& c : cases) EXPECT_EQ(w.ResolveColor(c.id), c.colour) << std::hex << c.id;
  // The qualified call runs the base class version without virtual dispatch, so the grid's answer
  // is compared with the base's own.
  EXPECT_EQ(w.ResolveColor(0x100001E), w.QVBaseWnd2::GetColor(0x100001E)) << "later ids go to the base";
}

// Hiding is judged by two things, the grid's own headerShown flag and the visibility of the header
// window, since one could change without the other. With the header gone the list moves up to y =
// 0.
TEST_F(GridWindowTest, TheHeaderHidesAndShowsAgain) {
  auto& w = Open();
  const auto headerShown = [&] { return G().headerShown && w.Header()->IsWindowVisible(); };
  EXPECT_TRUE(headerShown());
  const auto toggle = [&] {
    w.SendMessage(WM_COMMAND, QVColumnedWnd2::kCmdToggleHeader, 0);
    fake.Advance(25);  // the settings apply
  };
  toggle();
  EXPECT_FALSE(headerShown());
  EXPECT_EQ(G().listRect.top, 0);
  toggle();
  EXPECT_TRUE(headerShown());
}

// A grid that publishes a changed selection becomes the latest selection of the window manager
// that made it (the list paging keys of quote windows go there); gone, it is forgotten.
TEST_F(GridWindowTest, APublishedSelectionIsTheManagersLatestUntilTheGridGoes) {
  auto& w = Open();
  w.SetSelectionListener(std::make_shared<nbui::grid::GridSelectionListener>());
  auto row = MakeTestRow("a", 1);
  w.AddRow(row);
  Settle();
  // `latest` reads the manager's state through its own GridFrameState, and the temporary below
  // writes to the same state. Clearing it first means that &w can only come from the selection
  // made afterwards.
  const GridFrameState latest(nbtest::TestWindowManager().GridState());
  GridFrameState(nbtest::TestWindowManager().GridState()).SetLatestSelection(nullptr);
  w.SelectRow(row, false);
  // Called directly, so the check below needs no Settle.
  w.OnSelChange();
  EXPECT_EQ(latest.LatestSelection(), &w);
  wnd->DestroyWindow();
  // From here w refers to a destroyed object, so the last check reads only the manager's state.
  wnd.reset();
  EXPECT_EQ(latest.LatestSelection(), nullptr);
}

// Grids join the column-moving set of the frame that made them when made, take its state, and
// leave it when they go, so a later toggle never reaches a closed window.
TEST_F(GridWindowTest, TheGridJoinsTheFramesColumnMovingSetAndLeavesItWhenItGoes) {
  // The frame has to outlive the grid. That is why the grid is destroyed inside the test: the
  // fixture's destructor would do it only after `main` had left scope.
  auto main = std::make_unique<QVFrameWnd>(nbtest::TestFrameEnvironment());
  main->SetColumnMoveMode(true);
  // Column moving is already on when the grid is made, so a true ColumnMoving() below comes from
  // joining the set and not from a later toggle.
  auto& w = Open(std::make_unique<TestGridWnd>(nbtest::TestContext().WithWindows(*main)), MakeKind(400, 200));
  EXPECT_TRUE(main->InColumnMoveSet(&w));
  EXPECT_TRUE(w.ColumnMoving()) << "takes the state it joins in";
  main->SetColumnMoveMode(false);
  EXPECT_FALSE(w.ColumnMoving());
  // The conversion to the base pointer is made while the window still exists; after the reset only
  // the stored pointer value is passed on.
  ColumnMoveWindow* gone = &w;
  wnd->DestroyWindow();
  wnd.reset();
  EXPECT_FALSE(main->InColumnMoveSet(gone));
  main->SetColumnMoveMode(true);  // reaches no closed window
  EXPECT_TRUE(main->ColumnMoveMode());
}

// The grid answers the colour messages with a brush handle. The edit and static messages below
// name the same edit control yet expect different brushes, so the message decides and not the kind
// of child.
TEST_F(GridWindowTest, ChildControlColoursComeFromTheStyle) {
  auto& w = Open();
  CEdit edit;
  edit.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, &w, 4711);
  // Handles are compared, which works only while QVResources hands out the same brush for the same
  // colour.
  const auto brushOf = [](COLORREF c) { return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(*QVResources::Get().GetBrush(c))); };
  CDC dc;
  // The WPARAM carries the address of a CDC object, not a raw device context handle, and the text
  // colour and background mode are read back from that object afterwards.
  EXPECT_EQ(w.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(edit.GetSafeHwnd())),
            brushOf(InterpolateColor(0.4, 0xC8FFC8, 0)));
  EXPECT_EQ(dc.GetTextColor(), InterpolateColor(0.9, 0xFFFFFF, 0));
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(w.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&dc),
                          reinterpret_cast<LPARAM>(w.ListBox()->GetSafeHwnd())),
            brushOf(0x000000))
      << "the list takes the background colour";
  EXPECT_EQ(w.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(edit.GetSafeHwnd())),
            brushOf(0x404040));
}

// Runs the same window under styles 2 and 3. The face colour is the fixed 0xBEBEBE under style 2
// and the theme's scroll track colour under style 3, while the track and list frame colours come
// from the caption slots in both.
TEST_F(GridWindowTest, ScrollBarsAndTheListFrameTakeTheSchemesFrameColours) {
  auto& w = Open();
  EXPECT_EQ(static_cast<GroupMember&>(w).AsColumnedWindow(), &w) << "the grid answers itself as a group member";
  const int32_t savedStyle = GetUIStyle();
  for (const int32_t style : {2, 3}) {
    SCOPED_TRACE(style);
    SetUIStyle(style);
    // Gives each id its own made-up colour and shifts it by the style, so a colour left over from
    // the previous round can't pass. Id 0 becomes 0x00ABCDF1 under style 2 and 0x00ABCDF2 under
    // style 3.
    CaptionColors::Reload([style](COLORREF id) { return (id ^ 0x00ABCDEF) + static_cast<COLORREF>(style); }, style);
    const CaptionColorSlots& frame = CaptionColors::Slots();
    // Applies the reloaded slots to the bars and the list before their colours are read.
    w.UpdateWnd();
    const COLORREF face = style < 3 ? 0xBEBEBE : ThemeColor(QVColumnedWnd2::kScrollTrackColour);
    for (NBScrollBar* bar : {G().hScroll.get(), G().vScroll.get()}) {
      EXPECT_EQ(bar->State().trackColor, frame.sizeGrip);
      EXPECT_EQ(bar->State().faceColor, face);
    }
    EXPECT_EQ(G().list->FrameColors(), (std::array<COLORREF, 3>{frame.sizeGrip, frame.thickLight, frame.thickDark}));
  }
  // The style is not part of the window, so later tests would otherwise start under style 3.
  SetUIStyle(savedStyle);
}

// UpdateWnd lays the window out, and this layout calls UpdateWnd again. With the guard the inner
// call returns at once and one layout is counted; without it the two would call each other without
// end.
TEST_F(GridWindowTest, AnApplyStartedWhileOneRunsDoesNothing) {
  class ReenteringWnd : public TestGridWnd {
   public:
    using TestGridWnd::TestGridWnd;
    void RecalcLayout() override {
      // Counted before the nested call, so a layout run by the inner UpdateWnd would show up as
      // well.
      ++layouts;
      if (reenter) UpdateWnd();
      QVColumnedWnd2::RecalcLayout();
    }
    int layouts = 0;
    bool reenter = false;
  };
  // The cast holds because Open returns the very object it was given, only typed as its base.
  auto& w = static_cast<ReenteringWnd&>(Open(std::make_unique<ReenteringWnd>(nbtest::TestContext()), MakeKind(400, 200)));
  w.reenter = true;
  // Layouts run while the window was being created don't count.
  w.layouts = 0;
  w.UpdateWnd();
  EXPECT_EQ(w.layouts, 1);
  // The flag has to be down again, or later calls of UpdateWnd would be ignored too.
  EXPECT_FALSE(G().inUpdate);
}

// A click is made out of the press and release positions. The sort value steps from 1 to 0, then
// 2, then back to 1, and SST decides whether a click drops the sorting of the other columns.
TEST_F(GridWindowTest, HeaderClicksAreSynthesisedAndStepTheSortCycle) {
  auto& w = Open();
  auto& header = *w.Header();
  RECT item0{}, item1{};
  header.GetItemRect(0, &item0);
  header.GetItemRect(1, &item1);
  // The midpoints below lie inside an item only if it has a width.
  ASSERT_GT(item0.right, item0.left);
  const POINT p0{(item0.left + item0.right) / 2, (item0.top + item0.bottom) / 2};
  // Both points are in the header's client coordinates. Settle runs at the end, so the sort states
  // can be read right after the call.
  const auto drag = [&](POINT from, POINT to) {
    fake.MoveMouse(ScreenOf(header, from));
    fake.PressButton();
    fake.MoveMouse(ScreenOf(header, to));
    fake.ReleaseButton();
    Settle();
  };
  drag(p0, POINT{p0.x + 5, p0.y});  // a drag: no click
  EXPECT_EQ(SortStates(w), (std::vector<int>{1, 1}));
  drag(p0, POINT{p0.x + 2, p0.y + 2});  // within 4 pixels: a click
  EXPECT_EQ(SortStates(w), (std::vector<int>{0, 1}));
  const POINT p1{(item1.left + item1.right) / 2, p0.y};
  // Column 1 steps from 1 to 0, and column 0 falls back from 0 to 1 in the same click.
  drag(p1, p1);
  EXPECT_EQ(SortStates(w), (std::vector<int>{1, 0})) << "SST 0: one sort column";
  drag(p1, p0);  // released on the neighbour
  EXPECT_EQ(SortStates(w), (std::vector<int>{1, 0}));

  // Column 0 now runs the whole cycle, from 1 through 0 and 2 back to 1, while column 1 keeps its
  // 0.
  G().style.SST.Set(1);
  drag(p0, p0);
  EXPECT_EQ(SortStates(w), (std::vector<int>{0, 0})) << "SST 1 keeps the others";
  drag(p0, p0);
  EXPECT_EQ(SortStates(w), (std::vector<int>{2, 0}));
  drag(p0, p0);
  EXPECT_EQ(SortStates(w), (std::vector<int>{1, 0}));

  // The hot item follows the mouse, but not while a button is held.
  fake.MoveMouse(ScreenOf(header, p0));
  EXPECT_EQ(header.HotItem(), 0);
  // Pressed over item 0 and released over item 1, which counts as a click on neither column.
  fake.PressButton();
  fake.MoveMouse(ScreenOf(header, p1));
  EXPECT_EQ(header.HotItem(), 0);
  fake.ReleaseButton();
  fake.MoveMouse(ScreenOf(header, p1));
  EXPECT_EQ(header.HotItem(), 1);
  header.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(header.HotItem(), -1);

  // A header of no height still finds its columns at its top line.
  EXPECT_EQ(header.ItemAt(POINT{item1.left + 1, 0}), 1);
  EXPECT_EQ(header.ItemAt(POINT{item1.right + 1000, 0}), -1);
}

TEST_F(GridWindowTest, RowsFollowTheSortColumnWhileTheSelectionStaysOnItsLine) {
  auto& w = Open(400, ListHeightFor(10));
  auto specs = w.GetColumnSpecs();
  specs[1].sort = 2;  // KEY descending
  w.SetColumnSpecs(specs);
  auto a = MakeTestRow("a", 1), b = MakeTestRow("b", 2), c = MakeTestRow("c", 3);
  w.AddRow(a);
  w.AddRow(b);
  w.AddRow(c);
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(w.SelectRow(b, true), 1);
  // The cell is changed in place, and UpdateRow then tells the grid to place the row again. The
  // cast relies on KEY being the SizeCell that GridTestRow puts there.
  auto& key = static_cast<CellDataAtomic<int64_t>&>(*b->GetCell(ColumnID::Get("KEY")));
  key.value = 9;
  w.UpdateRow(b);
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"b", "c", "a"}));
  // The list keeps line selection; the published selection is the row now on that line.
  EXPECT_EQ(w.FocusRow(), c);
  ASSERT_EQ(w.SelectedRows().size(), 1u);
  EXPECT_EQ(w.SelectedRows()[0].first, 1);
}

TEST_F(GridWindowTest, CascadeModeMapsTheNewestRowsOntoOneScreenful) {
  auto& w = Open(400, ListHeightFor(10));
  // SCV 3 turns the list into a cascade once UpdateWnd has applied it; the ASSERTs make sure of
  // that, since the expected lines hold only for ten visible lines.
  G().style.SCV.Set(3);
  w.UpdateWnd();
  Settle();
  ASSERT_TRUE(w.ListBox()->IsCascade());
  ASSERT_EQ(w.ListBox()->GetVisibleLineCount(), 10);
  std::vector<std::shared_ptr<GridTestRow>> rows;
  for (int i = 0; i < 25; ++i) {
    rows.push_back(MakeTestRow(std::to_string(i), i));
    w.AddRow(rows.back());
  }
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"20", "21", "22", "23", "24", "15", "16", "17", "18", "19"}));
  rows.push_back(MakeTestRow("25", 25));
  w.AddRow(rows.back());
  Settle();
  EXPECT_EQ(RowName(w.ListBox()->GetRowAt(5)), "25");
  // Removing the oldest row while more than a screenful remains keeps the lines in place.
  w.RemoveRow(rows[0]);
  Settle();
  EXPECT_EQ(w.ListBox()->CascadeBase(), 1);
  EXPECT_EQ(RowName(w.ListBox()->GetRowAt(5)), "25");
}

// Both windows have room for exactly four lines and hold six rows, more than fit, so the count is
// set by the height and not by the number of rows.
TEST_F(GridWindowTest, VariableLineHeightsCountLinesThatExactlyFillTheListOneFewer) {
  auto kind = MakeKind(400, ListHeightFor(4));
  auto& fixed = Open(std::make_unique<TestGridWnd>(nbtest::TestContext()), kind);
  for (int i = 0; i < 6; ++i) fixed.AddRow(MakeTestRow("f" + std::to_string(i), i));
  Settle();
  EXPECT_EQ(fixed.ListBox()->GetVisibleLineCount(), 4);
  kind = MakeKind(400, ListHeightFor(4));
  kind->variableLineHeights = true;
  // This Open destroys the first window, so `fixed` must not be used from here on.
  auto& variable = Open(std::make_unique<TestGridWnd>(nbtest::TestContext()), kind);
  for (int i = 0; i < 6; ++i) variable.AddRow(MakeTestRow("v" + std::to_string(i), i));
  Settle();
  EXPECT_EQ(variable.ListBox()->GetVisibleLineCount(), 3);
}

// A click reaches the row in one of two ways: over a column it calls OnCellClick with the column's
// index, beyond the last column it calls OnClick. GridTestRow records both, while the selection is
// read from the window.
TEST_F(GridWindowTest, MouseSelectionAndCellClicks) {
  auto& w = Open(400, ListHeightFor(10));
  auto a = MakeTestRow("a", 1), b = MakeTestRow("b", 2), fixed = MakeTestRow("fixed", 3, false);
  for (auto& r : {a, b, fixed}) w.AddRow(r);
  Settle();
  auto& box = *w.ListBox();
  const auto clickLine = [&](int line, int x, UINT keys = 0) {
    RECT r{};
    box.GetItemRect(line, &r);
    const POINT p = ScreenOf(box, POINT{x, (r.top + r.bottom) / 2});
    // Control is held on the fake keyboard across the click and let go afterwards, so the grid
    // finds it in the key state and later clicks are plain again.
    if (keys & MK_CONTROL) fake.KeyDown(VK_CONTROL);
    fake.Click(p);
    if (keys & MK_CONTROL) fake.KeyUp(VK_CONTROL);
    Settle();
  };
  RECT key{};
  // The x range is taken from the header but used in the list. The two line up because nothing is
  // scrolled sideways here.
  w.Header()->GetItemRect(1, &key);
  clickLine(0, key.left + 2);
  EXPECT_EQ(w.FocusRow(), a);
  EXPECT_EQ(a->cellClicks, (std::vector<int>{1}));
  clickLine(1, key.left + 2, MK_CONTROL);  // control toggles it into the selection
  EXPECT_EQ(w.SelectedRows().size(), 2u);
  // A click on a row that cannot be selected keeps the selection yet reaches the cell.
  clickLine(2, 2);
  EXPECT_EQ(w.SelectedRows().size(), 2u);
  EXPECT_EQ(fixed->cellClicks, (std::vector<int>{0}));
  // Beyond the last column: the row's own click.
  clickLine(0, key.right + 20);
  EXPECT_EQ(a->clicks, 1);

  // A drag with the left button widens the selection from where it started.
  RECT r0{}, r1{};
  box.GetItemRect(0, &r0);
  box.GetItemRect(1, &r1);
  fake.MoveMouse(ScreenOf(box, POINT{5, (r0.top + r0.bottom) / 2}));
  fake.PressButton();
  fake.MoveMouse(ScreenOf(box, POINT{5, (r1.top + r1.bottom) / 2}));
  fake.ReleaseButton();
  Settle();
  ASSERT_EQ(w.SelectedRows().size(), 2u);
  EXPECT_EQ(w.SelectedRows()[1].second, b);
  EXPECT_GE(b->selections, 1) << "the drag notifies the rows it selects";
}

TEST_F(GridWindowTest, SelectionCommandsSkipDividersAndShiftExtends) {
  auto& w = Open(400, ListHeightFor(10));
  // Lines: a, b, divider, c, d.
  for (auto& r : {MakeTestRow("a", 1), MakeTestRow("b", 2), MakeTestRow("-", 3, false), MakeTestRow("c", 4),
                  MakeTestRow("d", 5)})
    w.AddRow(r);
  Settle();
  const auto focus = [&] { return RowName(w.FocusRow()); };
  const auto selected = [&] {
    std::string names;
    for (const auto& [line, row] : w.SelectedRows()) names += RowName(row);
    return names;
  };
  const auto command = [&](UINT id) { w.SendMessage(WM_COMMAND, id, 0); };
  // Nothing is focused yet, and Next then starts at the first line.
  command(QVColumnedWnd2::kCmdNext);
  EXPECT_EQ(focus(), "a");
  command(QVColumnedWnd2::kCmdNext);
  command(QVColumnedWnd2::kCmdNext);
  EXPECT_EQ(focus(), "c") << "the divider is skipped";
  command(QVColumnedWnd2::kCmdPrevious);
  EXPECT_EQ(focus(), "b");
  command(QVColumnedWnd2::kCmdLast);
  EXPECT_EQ(focus(), "d");
  command(QVColumnedWnd2::kCmdFirst);
  EXPECT_EQ(focus(), "a");

  // Shift+Down widens the selection from the line where Shift went down.
  w.SetFocus();
  fake.KeyDown(VK_SHIFT);
  fake.KeyDown(VK_DOWN);
  fake.KeyDown(VK_DOWN);
  fake.KeyUp(VK_SHIFT);
  EXPECT_EQ(selected(), "abc") << "the divider stays unselected";
  // The value -1 means that there is no anchor: letting Shift go has ended the range.
  EXPECT_EQ(G().anchor, -1);

  // Shift let go while the left button is still down over the list keeps the anchor; the
  // release without Shift clears it.
  RECT line{};
  w.ListBox()->GetItemRect(3, &line);
  fake.MoveMouse(ScreenOf(*w.ListBox(), POINT{5, (line.top + line.bottom) / 2}));
  fake.PressButton();
  fake.KeyDown(VK_SHIFT);
  fake.KeyUp(VK_SHIFT);
  EXPECT_EQ(G().anchor, 3);
  fake.ReleaseButton();
  EXPECT_EQ(G().anchor, -1);

  w.SelectAll();
  Settle();  // published by the pass the activation schedules
  EXPECT_EQ(selected(), "abcd");
  EXPECT_EQ(G().list->FocusLine(), 4);
}

// Opened without a page name, the settings dialog of a grid window starts on its columns.
// A click into the list, as the window layer delivers it, gives the window the keyboard,
// wherever the focus was (none here): the keys typed next are the window's, and Shift+Down
// widens the selection from the clicked line.
TEST_F(GridWindowTest, AClickIntoTheListGivesTheWindowTheKeys) {
  auto& w = Open(400, ListHeightFor(10));
  for (auto& r : {MakeTestRow("a", 1), MakeTestRow("b", 2), MakeTestRow("c", 3)}) w.AddRow(r);
  Settle();
  plat::SetFocus(nullptr);
  RECT line{};
  w.ListBox()->GetItemRect(0, &line);
  fake.Click(ScreenOf(*w.ListBox(), POINT{5, (line.top + line.bottom) / 2}));
  Settle();
  ASSERT_EQ(RowName(w.FocusRow()), "a");
  // Handles are compared, so it doesn't matter which CWnd object GetFocus returns for the window.
  CWnd* focus = CWnd::GetFocus();
  EXPECT_TRUE(focus && focus->GetSafeHwnd() == w.GetSafeHwnd());
  fake.KeyDown(VK_SHIFT);
  fake.KeyDown(VK_DOWN);
  fake.KeyUp(VK_DOWN);
  fake.KeyUp(VK_SHIFT);
  Settle();
  std::string names;
  for (const auto& [index, row] : w.SelectedRows()) names += RowName(row);
  EXPECT_EQ(names, "ab");
}

// The dialog is caught by replacing the environment's runDialog hook with one that notes the page
// it is asked for. openSettings is cleared so that the request arrives at this hook.
TEST_F(GridWindowTest, TheSettingsDialogStartsOnTheColumnsPage) {
  auto& w = Open();
  auto& env = SettingsWindowEnvironment::Instance();
  const auto keptRun = env.runDialog;
  const auto keptOpen = ToolWindowEnvironment::Instance().openSettings;
  ToolWindowEnvironment::Instance().openSettings = nullptr;
  std::vector<std::string> opened;
  env.runDialog = [&](QVBaseWnd2&, const SettingsPageList&, const std::string& page) { opened.push_back(page); };
  w.RunSettingsDialog(0);
  // Both hooks belong to shared instances, and the lambda refers to the local `opened`, so they
  // are put back before the test returns.
  env.runDialog = keptRun;
  ToolWindowEnvironment::Instance().openSettings = keptOpen;
  EXPECT_EQ(opened, (std::vector<std::string>{"Columns"}));
}

// AppendSettingsMenu picks its entries by the point it is given. The remove command carries no
// column: it takes the one under the point of the menu built before it, here KEY at key.left + 3,
// so only Name remains.
TEST_F(GridWindowTest, ContextMenuByPlaceAndRemoveColumn) {
  auto& w = Open(400, ListHeightFor(10));
  w.AddRow(MakeTestRow("a", 1));
  Settle();
  // Each call fills a menu of its own, so entries for an earlier point can't mix in.
  const auto items = [&](POINT p) {
    CMenu menu;
    menu.CreatePopupMenu();
    w.AppendSettingsMenu(menu, 0, p);
    std::vector<std::string> texts;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string text;
      menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      texts.push_back(text);
    }
    return texts;
  };
  RECT key{};
  w.Header()->GetItemRect(1, &key);
  const auto onHeader = items(POINT{key.left + 3, 2});
  ASSERT_GE(onHeader.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(onHeader.begin(), onHeader.begin() + 5),
            (std::vector<std::string>{"Remove Column", "Hide Header", "Hide Header", "Change Columns", "Change Fonts"}));
  EXPECT_EQ(onHeader[5], "Save to File");
  w.SendMessage(WM_COMMAND, QVColumnedWnd2::kCmdRemoveColumn, 0);
  EXPECT_EQ(w.GetColumnSpecs().size(), 1u);
  EXPECT_EQ(w.GetColumnSpecs()[0].caption, "Name");
  EXPECT_EQ(w.Header()->GetItemCount(), 1);

  w.SendMessage(WM_COMMAND, QVColumnedWnd2::kCmdToggleHeader, 0);
  EXPECT_FALSE(G().style.HV.value);
  // Three pixels below the list's top lies inside the list, wherever the header change has left
  // that top.
  const auto onList = items(POINT{5, G().listRect.top + 3});
  EXPECT_EQ(onList.front(), "Show Header");
}

// The list is sized for ten lines, so the eleventh row is the first that needs the vertical bar.
TEST_F(GridWindowTest, ScrollBarsAppearWhenNeededAndTheViewSticksToTheEnd) {
  auto& w = Open(400, ListHeightFor(10));
  for (int i = 0; i < 10; ++i) w.AddRow(MakeTestRow("r" + std::to_string(i), i));
  Settle();
  EXPECT_FALSE(G().vScroll->IsWindowVisible()) << "ten rows fit";
  // Taken while no bar shows, as the measure for the narrowing below.
  const LONG wide = G().listRect.right;
  w.AddRow(MakeTestRow("r10", 10));
  Settle();
  EXPECT_TRUE(G().vScroll->IsWindowVisible());
  EXPECT_EQ(G().listRect.right, wide - DpiPoints::ToPixels(15.0)) << "the bar narrows the list";

  // The thumb at the end: new rows keep the view there; elsewhere the top line stays.
  w.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  const int bottom = w.ListBox()->GetTopIndex();
  w.AddRow(MakeTestRow("r11", 11));
  Settle();
  w.RecalcLayout();
  EXPECT_EQ(w.ListBox()->GetTopIndex(), bottom + 1);
  w.SendMessage(WM_VSCROLL, SB_TOP, 0);
  // A layout sets the scroll position again. With the thumb at the top it must leave the view
  // there and not jump to the end.
  w.RecalcLayout();
  EXPECT_EQ(w.ListBox()->GetTopIndex(), 0);

  // Columns wider than the list: the horizontal bar moves the header with the columns.
  auto specs = w.GetColumnSpecs();
  specs[0].width = 600;
  w.SetColumnSpecs(specs);
  w.UpdateWnd();
  ASSERT_TRUE(G().hScroll->IsWindowVisible());
  w.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_GT(G().hPosition, 0);
  EXPECT_EQ(G().headerRect.left, -G().hPosition);
}

TEST_F(GridWindowTest, TheListDrawsSelectionGridlinesAndTheRunFrame) {
  auto& w = Open(400, ListHeightFor(10));
  G().style.BORDER.Set(1);
  w.UpdateWnd();
  auto a = MakeTestRow("a", 1), b = MakeTestRow("b", 2), c = MakeTestRow("c", 3);
  for (auto& r : {a, b, c}) w.AddRow(r);
  Settle();
  w.AddRowToSelection(b, false);
  w.AddRowToSelection(c, false);
  auto& box = *w.ListBox();
  CRect client;
  box.GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  box.Draw(canvas);
  const auto view = canvas.GetView();
  RECT line0{}, line1{}, line2{};
  box.GetItemRect(0, &line0);
  box.GetItemRect(1, &line1);
  box.GetItemRect(2, &line2);
  const int x = 300;  // beyond the columns
  const auto pixel = [&](int px, int py) { return view.At(px, py); };
  EXPECT_EQ(pixel(x, (line0.top + line0.bottom) / 2), GraphicsUnits::ToArgb(0x000000)) << "plain background";
  EXPECT_EQ(pixel(x, (line1.top + line1.bottom) / 2), GraphicsUnits::ToArgb(InterpolateColor(0.8, 0, 0xFFFFFF)))
      << "selected in an active frame";
  EXPECT_EQ(pixel(x, line0.bottom - 1), GraphicsUnits::ToArgb(w.ResolveColor(0x100001D))) << "gridline";
  const int unit = DpiPoints::ToPixels(1.0);
  EXPECT_EQ(pixel(unit, line1.top), GraphicsUnits::ToArgb(InterpolateColor(0.5, 0xFFFFFF, 0)))
      << "a run ending inside the drawn lines is framed in the half-way mix";
  EXPECT_EQ(pixel(unit, line0.top + 1), GraphicsUnits::ToArgb(0x000000)) << "no frame around line 0";
}

// A drawn option symbol is described with the contract type names of the window's security master.
TEST_F(GridWindowTest, AnOptionSymbolIsDescribedWithTheWindowsContractTypeNames) {
  nbconfig::QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // The name comes together from several places: the config maps contract type 7 to "Mini", the
  // root carries the code 7, and the cell's symbol is the same text that the option is registered
  // under. The master reaches the config through its callback.
  config.Quotes()->OptContractTypes.value = {{7, "Mini"}};
  nbsecmaster::SecurityMaster master(nullptr, [&config] { return &config; });
  auto& w = Open(std::make_unique<TestGridWnd>(nbtest::TestContext().WithSecurityMaster(&master)),
                 MakeKind(400, ListHeightFor(3)));
  auto root = std::make_shared<nborders::RootInfo>();
  root->root = "GWTX7";
  root->underlying = "GWTX";
  root->contractTypeCode = 7;
  auto info = nborders::OptionInfoTable::GetOrAdd("!GWTX7/261218C50", root, 'C', 30, 0, 50);
  auto under = std::make_shared<nborders::SymData>();
  under->symbol = "GWTX";
  nborders::SymbolDataTable::AddOrUpdate(info, under, 1.0);
  auto row = MakeTestRow("a", 1);
  auto cell = std::make_shared<nbui::grid::SymbolCell>("!GWTX7/261218C50");
  // Takes the place of the text cell that GridTestRow put under NAME.
  row->SetCell(ColumnID::Get("NAME"), cell);
  w.AddRow(row);
  Settle();
  auto& box = *w.ListBox();
  CRect client;
  box.GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  box.Draw(canvas);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. What follows the type name is left open.
  EXPECT_EQ(cell->displayText.rfind("GWTX Mini ", 0), 0u) << cell->displayText;
}

// DrawHeaderItem is called on its own with a made-up column, so neither the window's real columns
// nor its header control play a part. The sort mark is recognised by its colour, 0xCEFFFF.
TEST_F(GridWindowTest, HeaderItemsShowTheSortMarkAndExchangeColoursWhenShownForTheFrame) {
  auto& w = Open();
  const RECT item{0, 0, 100, 20};
  const auto draw = [&](int sort, int state) {
    auto canvas = std::make_unique<nbui::draw::Canvas>(item);
    w.DrawHeaderItem(0, ColumnSpec(ColumnID::Get("K"), "K", 60.0, sort), *canvas, item, state);
    return canvas;
  };
  const auto markPixels = [&](nbui::draw::Canvas& canvas) {
    int n = 0;
    // Only x from 60 to 99 is searched, the right part of the item. The unsorted item counts 0
    // there, so the caption doesn't get into the count.
    for (int y = 0; y < 20; ++y)
      for (int x = 60; x < 100; ++x) n += canvas.GetView().At(x, y) == GraphicsUnits::ToArgb(0xCEFFFF);
    return n;
  };
  EXPECT_GT(markPixels(*draw(0, 0)), 0) << "ascending";
  EXPECT_GT(markPixels(*draw(2, 0)), 0) << "descending";
  EXPECT_EQ(markPixels(*draw(1, 0)), 0) << "not sorted";
  EXPECT_EQ(draw(1, 0)->GetView().At(0, 0), GraphicsUnits::ToArgb(0x4B5846));
  G().style.HV.Set(false);  // shown only because the frame shows hidden headers
  // The corner pixel shows the background. It was 0x4B5846, HBC's default, and now has the colour
  // in which the sort mark was drawn before.
  EXPECT_EQ(draw(1, 0)->GetView().At(0, 0), GraphicsUnits::ToArgb(0xCEFFFF)) << "exchanged colours";
}

// The edit starts as a hidden child of the grid. Attached and laid out, it is a visible child of
// the header, 5 pixels in from the left edge of its column's item and 10 from the right.
// coveredItems holds the indexes of the items that carry a control.
TEST_F(GridWindowTest, HeaderControlsSitInTheirColumnsItemAndMoveBetweenColumns) {
  auto& w = Open();
  CEdit edit;
  edit.Create(WS_CHILD, RECT{0, 0, 10, 10}, &w, 4712);
  w.AttachHeaderControl(ColumnID::Get("KEY"), &edit);
  w.RecalcLayout();
  RECT key{};
  w.Header()->GetItemRect(1, &key);
  EXPECT_EQ(edit.GetParent(), w.Header());
  EXPECT_TRUE(edit.IsWindowVisible());
  CRect placed;
  edit.GetWindowRect(&placed);
  w.Header()->ScreenToClient(&placed);
  EXPECT_EQ(placed.left, key.left + 5);
  EXPECT_EQ(placed.right, key.right - 10);
  EXPECT_EQ(G().coveredItems, (std::set<int>{1}));
  // The control writes in the header's font, also after the header font changes.
  const auto faceAndHeight = [&] {
    LOGFONTA lf{};
    CFont* font = edit.GetFont();
    if (font) font->GetLogFont(&lf);
    // A negative lfHeight asks for a character height instead of a cell height, so the sign is
    // dropped before comparing.
    return std::pair<std::string, LONG>(lf.lfFaceName, std::abs(lf.lfHeight));
  };
  EXPECT_EQ(faceAndHeight(), std::make_pair(G().style.HFNN.value, LONG(PointsToPixelsDirect(G().style.HFNS.Points()))));
  G().style.HFNN.Set("Courier New");
  G().style.HFNS.Set(Tp(14.0));
  w.UpdateWnd();
  EXPECT_EQ(faceAndHeight(), std::make_pair(std::string("Courier New"), LONG(PointsToPixelsDirect(14.0))));
  w.AttachHeaderControl(ColumnID::Get("NAME"), &edit);  // moves: one column per control
  w.RecalcLayout();
  EXPECT_EQ(G().coveredItems, (std::set<int>{0}));
  w.DetachHeaderControl(ColumnID::Get("NAME"));
  // Detaching hides the control at once; coveredItems is looked at only after the next layout.
  EXPECT_FALSE(edit.IsWindowVisible());
  w.RecalcLayout();
  EXPECT_TRUE(G().coveredItems.empty());
}

TEST_F(GridWindowTest, WheelScrollsThreeLinesANotchAndKeepsTheRemainder) {
  auto& w = Open(400, ListHeightFor(10));
  for (int i = 0; i < 40; ++i) w.AddRow(MakeTestRow("r" + std::to_string(i), i));
  Settle();
  ASSERT_TRUE(G().vScroll->IsWindowVisible());
  w.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  const int bottom = w.ListBox()->GetTopIndex();
  // 40 rows less 10 visible lines.
  EXPECT_EQ(bottom, 30);
  // The delta is in the high word of the WPARAM. A positive one means the wheel was turned away
  // from the user, which scrolls towards the top.
  w.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(w.ListBox()->GetTopIndex(), 27);
  w.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
  EXPECT_EQ(w.ListBox()->GetTopIndex(), 26);
  EXPECT_EQ(G().wheelRemainder, 20);
  w.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 20), 0);
  EXPECT_EQ(w.ListBox()->GetTopIndex(), 25);
}

// Tabs part the columns and line ends part the rows, so such characters inside a cell would shift
// the table. They become blanks one for one: the tab gives one, and the \r\n gives the two blanks
// before "and".
TEST_F(GridWindowTest, ExportWritesTabSeparatedLinesWithCellBreaksAsBlanks) {
  auto& w = Open();
  w.AddRow(MakeTestRow("plain", 1));
  w.AddRow(MakeTestRow("tab\there\r\nand line", 2));
  Settle();
  std::ostringstream out;
  w.WriteText(out);
  EXPECT_EQ(out.str(), "Name\tKey\r\nplain\t1\r\ntab here  and line\t2\r\n");
}

namespace {
// A grid with one footer row that records where it is drawn.
class FooterAtWnd : public TestGridWnd {
 public:
  using TestGridWnd::TestGridWnd;
  bool HasFooterRows() override { return true; }
  int GetFooterRowCount() override { return 1; }
  const Row& GetFooterRow(int) override { return footer; }
  void DrawRow(const Row& row, nbui::draw::Canvas& canvas, const RECT& line, const RECT& clip) override {
    // Rows are compared by pointer, so only this footer object counts.
    if (row == footer) footerTop = line.top;
    TestGridWnd::DrawRow(row, canvas, line, clip);
  }
  // Held as a member because GetFooterRow returns a reference to it.
  Row footer = MakeTestRow("Total", 1, false);
  // Stays -1 until the footer is drawn. That lies above the bar, so a footer that is never drawn
  // fails the test.
  int footerTop = -1;
};
}  // namespace

TEST_F(GridWindowTest, TheFooterIsDrawnBelowTheHorizontalBar) {
  // Columns wider than the window: the horizontal bar shows under the list.
  auto window = std::make_unique<FooterAtWnd>(nbtest::TestContext());
  // Kept because ownership passes to the fixture below, and Open returns only the base type.
  auto* w = window.get();
  Open(std::move(window),
       MakeKind(120, 200, {ColumnSpec(ColumnID::Get("NAME"), "Name", 200.0), ColumnSpec(ColumnID::Get("KEY"), "Key", 200.0)}));
  w->UpdateWnd();
  Settle();
  const RECT bar = G().hBarRect;
  // Without a bar of some height, the footer's place below it would prove nothing.
  ASSERT_GT(bar.bottom, bar.top);
  nbui::draw::Canvas canvas(w->GetContentSize());
  w->PaintContent(canvas);
  EXPECT_GE(w->footerTop, bar.bottom);
  EXPECT_LE(w->footerTop + 1, w->GetContentSize().bottom);
}

}  // namespace gridtest

namespace gridtest {

// The size box: a child of the grid window that fills the corner between the two scroll bars
// while both show, hidden otherwise.
TEST_F(GridWindowTest, TheSizeBoxFillsTheCornerOfTheTwoBars) {
  // Value 2 shows a bar even with nothing to scroll, and 1 only when it is needed. The empty
  // window needs neither, so {2, 2} gives both bars and the other two cases give one each, which
  // leaves no corner to fill.
  auto& w = Open(300, 200);
  const struct {
    int scv, sch;
    bool shown;
  } cases[] = {{2, 2, true}, {2, 1, false}, {1, 2, false}};
  for (const auto& c : cases) {
    G().style.SCV.Set(c.scv);
    G().style.SCH.Set(c.sch);
    w.UpdateWnd();
    w.RecalcLayout();
    plat::CWnd* box = w.GetDlgItem(11017);
    // The box is found in all three cases, so it is hidden and shown but stays in existence.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->IsWindowVisible() != FALSE, c.shown) << c.scv << c.sch;
    if (!c.shown) continue;
    CRect r;
    box->GetWindowRect(&r);
    // sizeBoxRect is in the grid's client coordinates, so the window rectangle is converted before
    // the two are compared.
    w.ScreenToClient(&r);
    EXPECT_EQ(RECT(r).left, G().sizeBoxRect.left);
    EXPECT_EQ(RECT(r).top, G().sizeBoxRect.top);
    // The same 15 points by which a vertical bar narrows the list.
    EXPECT_EQ(r.Width(), DpiPoints::ToPixels(15.0));
  }
}

}  // namespace gridtest
