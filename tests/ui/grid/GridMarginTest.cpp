// Margins beside the grid's list: elements made per visible row, placed level with their
// lines, kept while their row is shown and reused when it scrolls back into view.
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/ui/grid/GridTestRows.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/grid/QVColumnMargin.h"
#include "tests/support/TestWindowContext.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;

using plat::CRect;
using plat::RECT;
namespace gridtest {
namespace {

// Records what a margin does to its element: how often it was attached and detached, where it was
// last placed and whether it was last shown. A second attach counted on the same object means the
// margin kept the element and reused it.
class CountingElement : public nbui::draw::IWindowElement {
 public:
  void AttachTo(nbui::draw::WindowService*) override { ++attached; }
  void Detach() override { ++detached; }
  void SetPlacement(RECT r) override { placement = r; }
  void SetVisible(bool v) override { visible = v; }
  int attached = 0, detached = 0;
  RECT placement{};
  bool visible = false;
};

// The factory logs each request in made and keeps the element it returns under the row's name, so
// a test can still look at an element after the margin has hidden it.
class MarginWnd : public TestGridWnd {
 public:

  using TestGridWnd::TestGridWnd;
  bool HasRightMargin() override { return true; }
  double GetRightMarginWidth() override { return 20; }
  // The name is logged before the null return, so made also counts requests that gave no element.
  // A second request for the same name replaces the entry in elements; a pointer taken earlier
  // still refers to the first element.
  std::shared_ptr<nbui::draw::IWindowElement> GetNewRightMarginElement(const Row& row) override {
    made.push_back(RowName(row));
    if (RowName(row) == "none") return nullptr;
    auto e = std::make_shared<CountingElement>();
    elements[RowName(row)] = e;
    return e;
  }
  void UpdateRightMarginElement(const Row& row, std::shared_ptr<nbui::draw::IWindowElement>& element) override {
    // element is the caller's own pointer, so resetting it here takes the element away from the
    // caller. With drop empty no named row matches.
    if (RowName(row) == drop) element.reset();
  }
  std::vector<std::string> made;
  std::map<std::string, std::shared_ptr<CountingElement>> elements;
  std::string drop;
};

// Margins on both sides, without elements.
class TwoMarginWnd : public TestGridWnd {
 public:
  using TestGridWnd::TestGridWnd;
  bool HasRightMargin() override { return true; }
  double GetRightMarginWidth() override { return 20; }
  bool HasLeftMargin() override { return true; }
  double GetLeftMarginWidth() override { return 12; }
};

using GridMarginTest = GridFixture;

}  // namespace

TEST_F(GridMarginTest, ElementsFollowTheVisibleRowsAndAreReused) {
  // The cast holds because the window handed to Open is a MarginWnd. The list has three lines for
  // five rows, so scrolling decides which rows have elements.
  auto& w = static_cast<MarginWnd&>(Open(std::make_unique<MarginWnd>(nbtest::TestContext()),
                                         MakeKind(400, ListHeightFor(3), {ColumnSpec(ColumnID::Get("NAME"), "Name", 60.0)})));
  for (const char* name : {"a", "none", "b", "c", "d"}) w.AddRow(MakeTestRow(name, 0));
  Settle();  // the pass scrolls the last added row into view
  G().EnsureVisible(0, true);
  auto* margin = G().rightMargin.get();
  ASSERT_NE(margin, nullptr);
  EXPECT_EQ(margin->ActiveElements().size(), 2u) << "a and b on the three lines; none for \"none\"";
  auto a = w.elements["a"];
  // The count is noted rather than taken to be 1: adding the rows and scrolling back may already
  // have attached this element more than once.
  const int attachedAtTop = a->attached;
  EXPECT_TRUE(a->visible);
  const RECT strip = G().rightMarginRect;
  const int line = w.ListBox()->GetLineHeight();
  // b is the third row, so its line starts two line heights below the top of the strip, and the
  // element sits 1 pixel inside it. With lines of 16 pixels that is strip.top + 33.
  EXPECT_EQ(w.elements["b"]->placement.top, strip.top + 2 * line + 1) << "stacked by line heights";
  EXPECT_EQ(w.elements["b"]->placement.left, strip.left + 2);

  // Rows 0 and 3 do not fit on three lines together, so showing row 3 pushes a out of view.
  G().EnsureVisible(3, true);
  EXPECT_FALSE(a->visible);
  EXPECT_EQ(margin->ActiveElements().count(a ? w.ListBox()->GetRowAt(0) : nullptr), 0u);
  G().EnsureVisible(0, true);
  EXPECT_EQ(a->attached, attachedAtTop + 1) << "attached again";
  EXPECT_EQ(std::count(w.made.begin(), w.made.end(), "a"), 1) << "not made again";

  // An updater that drops the element: the next update asks the factory anew.
  w.drop = "a";
  // The first pass runs with drop set and loses the element; the second runs with drop cleared, so
  // the updater leaves the new one alone. The count of 2 is the first making plus this one.
  G().UpdateMargins();
  w.drop.clear();
  G().UpdateMargins();
  EXPECT_EQ(std::count(w.made.begin(), w.made.end(), "a"), 2);
}

TEST_F(GridMarginTest, TheHeaderSpansTheListOnlyAndItsBandCoversTheLeftStrip) {
  for (const int rows : {2, 40}) {  // without and with the vertical bar
    SCOPED_TRACE(rows);
    auto& w = Open(std::make_unique<TwoMarginWnd>(nbtest::TestContext()), MakeKind(400, ListHeightFor(5)));
    for (int i = 0; i < rows; ++i) w.AddRow(MakeTestRow("r" + std::to_string(i), i));
    Settle();
    // Five lines hold 2 rows but not 40. Without this check both rounds could pass on the same
    // layout.
    ASSERT_EQ(G().vScroll->IsWindowVisible(), rows == 40);
    const RECT header = G().headerRect, list = G().listRect;
    EXPECT_EQ(header.right, list.right) << "not over the vertical bar nor the right margin";
    EXPECT_LE(header.right, G().rightMarginRect.left);
    CRect placed;
    // GetWindowRect gives screen coordinates, while listRect is in the grid's client coordinates,
    // so the rectangle is converted before the two are compared.
    w.Header()->GetWindowRect(&placed);
    w.ScreenToClient(&placed);
    EXPECT_EQ(placed.right, list.right);

    // The strip starts at the client's left edge, so its right edge serves as its width and L / 2
    // is a column inside it, for instance 6 when L is 12.
    const int L = G().leftMarginRect.right;
    ASSERT_GT(L, 0);
    nbui::draw::Canvas canvas(w.GetContentSize());
    w.PaintContent(canvas);
    const auto view = canvas.GetView();
    const int bandBottom = header.bottom;
    EXPECT_EQ(view.At(L / 2, 1), GraphicsUnits::ToArgb(G().style.HBC.value.value)) << "the strip beside the header";
    EXPECT_EQ(view.At(L / 2, bandBottom - 1), GraphicsUnits::ToArgb(w.ResolveColor(0x100001C))) << "its rule";
    // The window is closed and its pending work run before the next round opens another in the
    // same fixture.
    wnd->DestroyWindow();
    wnd.reset();
    Settle();
  }
}

// With margins the horizontal position stops where the last column's end meets the list's
// right edge less both margins: at most the columns' width − the list's width − L − R.
TEST_F(GridMarginTest, TheHorizontalLimitLeavesOutBothMargins) {
  auto& w = Open(std::make_unique<TwoMarginWnd>(nbtest::TestContext()), MakeKind(400, ListHeightFor(5)));
  auto specs = w.GetColumnSpecs();
  specs[0].width = 600;
  w.SetColumnSpecs(specs);
  w.UpdateWnd();
  Settle();
  int columns = 0;
  // The columns' full width is read from the header as the greatest right edge of its items, so it
  // includes every column and not just the widened one.
  for (int i = 0; i < w.Header()->GetItemCount(); ++i) {
    RECT r{};
    w.Header()->GetItemRect(i, &r);
    columns = std::max<int>(columns, r.right);
  }
  const int L = G().leftMarginRect.right - G().leftMarginRect.left;
  const int R = G().rightMarginRect.right - G().rightMarginRect.left;
  ASSERT_GT(L, 0);
  ASSERT_GT(R, 0);
  const int listWidth = G().listRect.right - G().listRect.left;
  ASSERT_GT(columns - listWidth - L - R, 0);
  // A position far past the end, which the layout must pull back to the limit. With columns ending
  // at 700, a list 368 wide and margins of 12 and 20, the limit is 700 - 368 - 12 - 20 = 300.
  G().hPosition = 100000;
  w.RecalcLayout();
  EXPECT_EQ(G().hPosition, columns - listWidth - L - R);
}

}  // namespace gridtest
