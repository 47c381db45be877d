#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/orders/SymData.h"
#include "GridTestSupport.h"
#include "ui/draw/PseudoSymbolRegistry.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/FIFORowCache.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/GroupedSelectionManager.h"
#include "ui/grid/InsideCells.h"
#include "ui/grid/StringRow.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/grid/WeakCallbackList.h"

using nbui::frame::Group;

using nborders::OptionInfoTable;
using nborders::RootInfo;
using nborders::SymData;
using nborders::SymbolDataTable;
using nbui::grid::CallbackListener;
using nbui::grid::CellDrawContext;
using nbui::grid::ColumnSpec;
using nbui::grid::FIFORowCache;
using nbui::grid::FIFORowTracker;
using nbui::grid::GridColorResolver;
using nbui::grid::GridSelectionTarget;
using nbui::grid::GroupedSelectionManager;
using nbui::grid::InsidePriceCell;
using nbui::grid::InsideSizeCell;
using nbui::grid::RowData;
using nbui::grid::RowDrawArgs;
using nbui::grid::RowPtr;
using nbui::grid::SelectionEntry;
using nbui::grid::StringRow;
using nbui::grid::SymbolCell;
using nbui::grid::SymbolRowMixin;
using nbui::grid::WeakCallbackList;
namespace GridColor = nbui::grid::GridColor;
using plat::RECT;
using nbui::draw::PseudoSymbolRegistry;
using gridtest::CellCanvas;
using gridtest::DrawnText;

namespace {

RowPtr Numbered(int n) {
  auto row = std::make_shared<StringRow>(std::to_string(n));
  row->sequence = n;
  return row;
}

// Joins the texts with no separator, so the tests keep to single digits: rows 1 and 2 would read
// the same as row 12.
std::string Names(const std::deque<RowPtr>& rows) {
  std::string s;
  for (auto& r : rows) s += r->ToString();
  return s;
}

// Appends a row's text each time the cache gives one up, so the string shows the order of removal.
// Rows that were never kept are recorded too, as with a capacity of 0.
class RecordingCache : public FIFORowCache {
 public:
  using FIFORowCache::FIFORowCache;
  void Removed(const Row& row) override { removed += row->ToString(); }
  std::string removed;
};

// Has just the two calls that the tracker makes on its window type. Removal compares pointers, so
// a different row with the same text would stay.
struct FakeWindow {
  void AddRow(const RowPtr& r) { shown.push_back(r); }
  void RemoveRow(const RowPtr& r) { std::erase(shown, r); }
  std::vector<RowPtr> shown;
};

// Calls back into the manager from inside the manager's own Select, which is the re-entry the
// selection test is after. The manager is held by reference and must outlive the grid.
class FakeGrid : public GridSelectionTarget {
 public:
  explicit FakeGrid(GroupedSelectionManager& m) : manager(m) {}
  // A grid that is cleared reports its empty selection back to the manager.
  int SelectRow(const std::shared_ptr<RowData>& row, bool) override {
    ++clears;
    manager.Select(this, row);
    return 0;
  }
  GroupedSelectionManager& manager;
  int clears = 0;
};

}  // namespace

TEST(FIFORowCacheTest, EvictsOldestAndResizes) {
  RecordingCache cache(3);
  for (int i = 1; i <= 5; ++i) cache.Add(Numbered(i));
  EXPECT_EQ(Names(cache.Rows()), "345");
  EXPECT_EQ(cache.removed, "12");
  // Shrinking evicts at once: rows 3 and 4 go, oldest first, and the record grows from "12" to
  // "1234".
  cache.SetCapacity(1);
  EXPECT_EQ(cache.removed, "1234");
  cache.SetCapacity(3);  // no source: only the capacity grows
  EXPECT_EQ(Names(cache.Rows()), "5");

  // A capacity of -1 means no limit.
  RecordingCache unbounded(-1);
  for (int i = 1; i <= 7; ++i) unbounded.Add(Numbered(i));
  unbounded.SetCapacity(5);  // bounding keeps the rows until the next add
  EXPECT_EQ(unbounded.Rows().size(), 7u);
  // One add can evict several rows: eight are present for a capacity of five, so 1, 2 and 3 all
  // go.
  unbounded.Add(Numbered(8));
  EXPECT_EQ(Names(unbounded.Rows()), "45678");
}

TEST(FIFORowCacheTest, AttachedCachesReplayAndFollowTheirSource) {
  auto source = std::make_shared<RecordingCache>(-1);
  for (int i = 1; i <= 4; ++i) source->Add(Numbered(i));
  RecordingCache two(2), none(0);
  two.AttachTo(source);
  none.AttachTo(source);
  EXPECT_EQ(Names(two.Rows()), "34");
  EXPECT_TRUE(none.Rows().empty());
  // Replaying the source's four rows into a capacity of 0 reports no removals; only a row added
  // later does.
  EXPECT_EQ(none.removed, "");
  source->Add(Numbered(5));
  EXPECT_EQ(Names(two.Rows()), "45");
  EXPECT_EQ(none.removed, "5");  // kept nothing, but was told
  two.SetCapacity(4);            // growing with a source refills from it
  EXPECT_EQ(Names(two.Rows()), "2345");
  {
    // This cache dies at the closing brace, before the source adds row 6. If the source still held
    // a link to it, that add would call into a destroyed object.
    RecordingCache gone(1);
    gone.AttachTo(source);
  }
  source->Add(Numbered(6));  // a destroyed cache detached itself
  EXPECT_EQ(Names(two.Rows()), "3456");
}

TEST(FIFORowCacheTest, TrackerShowsTheNewestRows) {
  FakeWindow window;
  FIFORowTracker<FakeWindow> tracker(&window, 2);
  for (int i = 1; i <= 3; ++i) tracker.Add(Numbered(i));
  ASSERT_EQ(window.shown.size(), 2u);
  EXPECT_EQ(window.shown[0]->ToString() + window.shown[1]->ToString(), "23");
}

TEST(GroupedSelectionManagerTest, SelectingInOneGridClearsTheOther) {
  GroupedSelectionManager manager;
  FakeGrid a(manager), b(manager);
  manager.Register(&a);
  // Registering the same grid twice must leave a single entry, hence two members after three
  // calls.
  manager.Register(&a);
  manager.Register(&b);
  EXPECT_EQ(manager.Members().size(), 2u);
  auto r1 = Numbered(1), r2 = Numbered(2);
  manager.Select(&a, r1);
  EXPECT_EQ(manager.Owner(), &a);
  manager.Select(&b, r2);
  EXPECT_EQ(a.clears, 1);  // cleared once; its report back did not re-enter
  EXPECT_EQ(manager.Owner(), &b);
  EXPECT_EQ(manager.SelectedRow(), r2);
  // The grid that already owns the selection may replace it, here with two rows, without being
  // told to clear itself.
  manager.Select(&b, std::vector<SelectionEntry>{{r1, 0}, {r2, 1}});
  EXPECT_EQ(b.clears, 0);
  EXPECT_EQ(manager.Selection().size(), 2u);
  // Removing the owner drops the selection with it, so no pointer to a grid that has left stays
  // behind.
  manager.Unregister(&b);
  EXPECT_EQ(manager.Owner(), nullptr);
  EXPECT_EQ(manager.SelectedRow(), nullptr);
}

TEST(WeakCallbackListTest, CallsLiveListenersButTheSender) {
  WeakCallbackList list;
  std::string calls;
  auto a = std::make_shared<CallbackListener>(), b = std::make_shared<CallbackListener>();
  auto c = std::make_shared<CallbackListener>();
  a->callback = [&] { calls += "a"; };
  b->callback = [&] {
    calls += "b";
    list.Add(a);  // adding while called is safe
  };
  c->callback = [&] { calls += "c"; };
  list.Add(a);
  list.Add(b);
  list.Add(c);
  // Destroys the only owner of this listener. The list holds it weakly and has to skip the dead
  // entry.
  c.reset();
  list.CallAllExcept(a.get());
  EXPECT_EQ(calls, "b");
  calls.clear();
  // The first pass added "a" a second time, and duplicates are kept, so this pass calls a, b, a.
  // During it "b" adds "a" once more; that entry waits for the next pass, or the result would be
  // "abaa".
  list.CallAllExcept(nullptr);
  EXPECT_EQ(calls, "aba");
}

TEST(RowHelpersTest, InsideCellsAndStringRows) {
  CellCanvas canvas;
  // "x" at the centre, the sizes 12 points to either side of it.
  EXPECT_EQ(canvas.Draw(InsideSizeCell(1200, 300), RECT{0, 0, 100, 20}),
            (std::vector<DrawnText>{{"x", 50, 6, 0x102030}, {"1,200", 38, 2, 0x102030}, {"300", 62, 0, 0x102030}}));
  // Each half is a decimal-aligned price: split at 55 % of the half.
  EXPECT_EQ(canvas.Draw(InsidePriceCell({1.5, 1.75}, 2, 4), RECT{0, 0, 100, 20}),
            (std::vector<DrawnText>{{"1", 27, 2, 0x102030},
                                    {".50", 27, 0, 0x102030},
                                    {"1", 77, 2, 0x102030},
                                    {".75", 77, 0, 0x102030}}));
  EXPECT_EQ(InsidePriceCell({1.5, 1.75}, 2, 4).GetText(), "1.50 1.75");
  // Ordered by the sum of the two prices, not bid first.
  EXPECT_EQ(InsidePriceCell({1, 5}, 2, 4).Compare(InsidePriceCell({2, 3}, 2, 4)), 1);
  // Both sums are 5, so the cells are equal although their bids differ.
  EXPECT_EQ(InsidePriceCell({2, 3}, 2, 4).Compare(InsidePriceCell({1, 4}, 2, 4)), 0);

  // Gives the default text colour and all other ids different results, so the log shows which kind
  // of id a row asked for.
  struct Resolver : GridColorResolver {
    COLORREF ResolveColor(uint32_t c) const override { return c == GridColor::kText ? 0x111111 : 0x222222; }
  } resolver;
  canvas.ctx.colors = &resolver;
  std::vector<ColumnSpec> columns;
  std::vector<std::pair<int32_t, int32_t>> spans;
  RowDrawArgs args{&canvas.ctx, RECT{0, 0, 200, 20}, RECT{0, 0, 200, 20}, &columns, &spans};
  // The log is shared between draws; emptying it leaves only the two rows below.
  gridtest::TextLog().clear();
  StringRow("note").DrawRow(args);
  StringRow("alert", 0x1000005).DrawRow(args);
  EXPECT_EQ(gridtest::TextLog(),
            (std::vector<DrawnText>{{"note", 10, 0, 0x111111}, {"alert", 10, 0, 0x222222}}));
}

TEST(SymbolRowMixinTest, SendsSymbolsToTheGroupAndRecordsThem) {
  auto group = std::make_shared<Group>(nbtest::TestGroups(), 7);
  // The hook is shared by all symbol rows, so the old one is kept and put back at the end. The
  // replacement captures the group by value and keeps it alive meanwhile.
  SymbolRowMixin::GroupSource saved = SymbolRowMixin::TargetGroup();
  SymbolRowMixin::TargetGroup() = [group] { return group; };

  SymbolRowMixin row("MIXA");
  row.SetSymHereDefault();
  EXPECT_EQ(group->GetSymbol(), "MIXA");
  // An empty symbol is ignored and does not clear the group.
  row.SetSymHere("", {});
  EXPECT_EQ(group->GetSymbol(), "MIXA");

  // An option with symbol data: the group gets its underlier.
  auto root = std::make_shared<RootInfo>();
  root->root = root->underlying = "MIXU";
  auto info = OptionInfoTable::GetOrAdd("!MIXU/261218C50", root, 'C', 30, 0, 50);
  auto under = std::make_shared<SymData>();
  under->symbol = "MIXU";
  SymbolDataTable::AddOrUpdate(info, under, 1.0);
  row.SetSymHere("!MIXU/261218C50", {});
  EXPECT_EQ(group->GetSymbol(), "MIXU");
  // A symbol cell of a known option shows the option's description once drawn.
  SymbolCell known("!MIXU/261218C50");
  CellDrawContext ctx;
  known.Draw(ctx, RECT{0, 0, 100, 20});
  // Drawing fills only the display text; GetText still returns the raw symbol.
  EXPECT_EQ(known.displayText.substr(0, 5), "MIXU ");
  EXPECT_EQ(known.GetText(), "!MIXU/261218C50");
  EXPECT_TRUE(SymbolCell("!MIXN/261218C50").displayText.empty());

  // Without symbol data a request is made once; a second call joins it.
  row.SetSymHere("!MIXN/261218C50", {});
  auto first = row.pending;
  ASSERT_NE(first, nullptr);
  row.SetSymHere("!MIXN/261218C50", {});
  EXPECT_EQ(row.pending, first);
  // While the request is pending the group keeps its previous symbol.
  EXPECT_EQ(group->GetSymbol(), "MIXU");

  auto& recent = PseudoSymbolRegistry::Instance();
  SymbolRowMixin selected("MIXB");
  selected.OnSymSelected();
  // Names starting with "!" are kept in a list of their own. The newest goes to the front, so
  // earlier entries in the shared registry do not disturb the check.
  EXPECT_EQ(recent.otherNames.front(), "MIXB");
  SymbolRowMixin option("!MIXU/261218C50");
  option.OnSymSelected();
  EXPECT_EQ(recent.bangNames.front(), "!MIXU/261218C50");
  SymbolRowMixin::TargetGroup() = saved;
}
