// The grid window's deferred update pass as scripts: rows recorded by the sources, filters,
// replacement and clearing, pending and queued selections, changes before the settings are
// active, and the automatic scroll to new rows.
#include <gtest/gtest.h>

#include "tests/ui/grid/GridTestRows.h"
#include "ui/grid/FIFORowCache.h"
#include "tests/ui/grid/GridWindowSupport.h"

using nbui::grid::ColumnSpecListEquals;
using nbui::grid::FIFORowTracker;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::RowFilter;

namespace gridtest {
namespace {

class ConstantVote : public RowFilter {
 public:
  explicit ConstantVote(int vote) : vote_(vote) {}
  int Vote(const std::shared_ptr<RowData>&) override { return vote_; }

 private:
  int vote_;
};

// Hides the rows named in the list.
class HideNamed : public RowFilter {
 public:
  explicit HideNamed(std::vector<std::string> names) : names_(std::move(names)) {}
  int Vote(const std::shared_ptr<RowData>& row) override {
    return std::find(names_.begin(), names_.end(), RowName(row)) != names_.end() ? -1 : 0;
  }

 private:
  std::vector<std::string> names_;
};

using UpdatePassTest = GridFixture;

}  // namespace

TEST_F(UpdatePassTest, ChangesBetweenPassesCoalesceAndTheLastWordWins) {
  auto& w = Open();
  auto a = MakeTestRow("a", 1), b = MakeTestRow("b", 2);
  w.AddRow(a);
  w.AddRow(b);
  w.RemoveRow(a);  // removed before the pass: never gets a line nor the added hook
  w.AddRow(nullptr);
  EXPECT_TRUE(Lines().empty()) << "nothing happens before the pass";
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(w.TakeLog(), (std::vector<std::string>{"added b", "shown b"}));

  // Removed and added again before the pass: it stays, with a new sequence number.
  const int before = b->sequence;
  w.RemoveRow(b);
  w.AddRow(b);
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"b"}));
  EXPECT_GT(b->sequence, before);
  EXPECT_TRUE(w.TakeLog().empty());

  w.RemoveRow(b);
  Settle();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(w.TakeLog(), (std::vector<std::string>{"hidden b", "removed b"}));
  EXPECT_EQ(b.use_count(), 1) << "the window releases a removed row";
}

TEST_F(UpdatePassTest, FilterVotesDecideAndAFilterChangeReevaluatesEveryRow) {
  struct Case {
    int plus, minus;
    bool byDefault, shown;
  };
  const Case cases[] = {{5, -3, true, true}, {3, -5, true, false}, {4, -4, true, true},
                        {4, -4, false, false}, {0, 0, false, false}, {0, 0, true, true}};
  auto& w = Open();
  auto row = MakeTestRow("r", 1);
  w.AddRow(row);
  Settle();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.plus) + " " + std::to_string(c.minus) + " " + std::to_string(c.byDefault));
    auto plus = std::make_shared<ConstantVote>(c.plus), minus = std::make_shared<ConstantVote>(c.minus);
    w.AddRowFilter(plus);
    w.AddRowFilter(minus);
    w.SetFilterDefault(c.byDefault);
    w.TakeLog();
    Settle();
    EXPECT_EQ(Lines().size(), c.shown ? 1u : 0u);
    w.RemoveRowFilter(plus);
    w.RemoveRowFilter(minus);
    w.SetFilterDefault(true);
    Settle();
    EXPECT_EQ(Lines().size(), 1u);
  }

  // A filter that now rejects a row takes its line and tells the hook; removing it brings it back.
  auto hide = std::make_shared<HideNamed>(std::vector<std::string>{"r"});
  w.TakeLog();
  w.AddRowFilter(hide);
  Settle();
  EXPECT_EQ(w.TakeLog(), (std::vector<std::string>{"hidden r"}));
  w.RemoveRowFilter(hide);
  Settle();
  EXPECT_EQ(w.TakeLog(), (std::vector<std::string>{"shown r"}));
}

TEST_F(UpdatePassTest, ReplaceKeepsCommonRowsAndRemovingAllEmpties) {
  auto& w = Open();
  auto a = MakeTestRow("a", 1), b = MakeTestRow("b", 2), c = MakeTestRow("c", 3);
  w.AddRow(a);
  w.AddRow(b);
  Settle();
  w.TakeLog();
  w.ReplaceRows({b, nullptr, c});
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(b->sequence, 1) << "sequence numbers restart";
  EXPECT_EQ(c->sequence, 2);
  auto log = w.TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "removed a"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "removed b"), log.end());

  w.RemoveAllRows();
  Settle();
  EXPECT_TRUE(Lines().empty());
}

TEST_F(UpdatePassTest, ARowSourceFillsTheWindowWhichKeepsItsColumnsInItsSettingsText) {
  auto& w = Open();
  FIFORowTracker<QVColumnedWnd2> source(&w, 3);
  for (int i = 0; i < 5; ++i) source.Add(MakeTestRow("m" + std::to_string(i), i));
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"m2", "m3", "m4"})) << "the source's newest three";

  auto specs = w.GetColumnSpecs();
  specs[1].sort = 2;
  specs[0].width = 81.5;
  w.SetColumnSpecs(specs);
  const std::string text = w.GetEmbedString(w.GetEmbedVersion());
  EXPECT_NE(text.find("COLS"), std::string::npos);
  auto& again = Open();
  again.SetEmbedString(again.GetEmbedVersion(), text);
  EXPECT_TRUE(ColumnSpecListEquals(again.GetColumnSpecs(), specs));
}

TEST_F(UpdatePassTest, ChangesBeforeTheSettingsAreActiveWaitForTheFirstPass) {
  auto& w = Open(400, 200, false);
  ASSERT_FALSE(w.IsSettingsActive());
  w.AddRow(MakeTestRow("early", 1));
  fake.Pump();  // the creation step activates the settings and applies them
  Settle();
  EXPECT_TRUE(w.IsSettingsActive());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"early"}));
}

TEST_F(UpdatePassTest, PendingAndQueuedSelections) {
  auto& w = Open();
  auto a = MakeTestRow("a", 1), b = MakeTestRow("b", 2), c = MakeTestRow("c", 3);
  w.AddRow(a);
  EXPECT_EQ(w.SelectRow(a, false), -1) << "not shown yet: pending";
  Settle();
  EXPECT_EQ(w.FocusRow(), a);

  w.AddRow(b);
  w.AddRow(c);
  Settle();
  auto hide = std::make_shared<HideNamed>(std::vector<std::string>{"c"});
  w.AddRowFilter(hide);
  Settle();
  // Three requests within 50 ms: the last one still shown wins, once the delay has passed.
  w.QueueSelectRow(b);
  w.QueueSelectRow(a);
  w.QueueSelectRow(c);
  w.SelectRow(nullptr, false);
  Advance(QVColumnedWnd2::kSelectionDelay - 1);
  EXPECT_EQ(w.FocusRow(), nullptr);
  Advance(1);
  EXPECT_EQ(w.FocusRow(), a);
  ASSERT_EQ(w.SelectedRows().size(), 1u);
  EXPECT_EQ(w.SelectedRows()[0].second, a);
  EXPECT_TRUE(w.IsRowSelected(a));
  EXPECT_FALSE(w.IsRowSelected(c)) << "filtered";
  EXPECT_EQ(w.GetFocusedRow().second, a);
  EXPECT_EQ(w.GetShownRows().size(), 2u);
}

TEST_F(UpdatePassTest, NewRowsScrollByTheFirstSortColumnUnlessTheScrollPositionIsKept) {
  struct Case {
    int sort;
    bool keep;
    int top;  // the top line after one more row arrives in a list of 30 with 10 visible
  };
  const Case cases[] = {{0, false, 21}, {2, false, 0}, {0, true, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sort) + (c.keep ? " keep" : ""));
    auto& w = Open(400, ListHeightFor(10));
    auto specs = w.GetColumnSpecs();
    specs[1].sort = c.sort;
    w.SetColumnSpecs(specs);
    w.SetKeepScrollPosition(c.keep);
    for (int i = 0; i < 30; ++i) w.AddRow(MakeTestRow("r" + std::to_string(i), i));
    Settle();
    w.ListBox()->SetTopIndex(5);
    w.AddRow(MakeTestRow("new", 15));
    Settle();
    EXPECT_EQ(w.ListBox()->GetTopIndex(), c.top);
  }
}


// A pass that changed rows has the list painted at once, ahead of the other windows' repaints
// waiting in the event loop; the passes within a gap of that paint leave theirs to the loop.
TEST_F(UpdatePassTest, APassPaintsItsRowsAtOnceAtMostOncePerGap) {
  auto& w = Open();
  G().promptPaintGap = std::chrono::hours(1);
  G().promptPaintAt = {};
  fake.PaintedAtOnce().clear();
  w.AddRow(MakeTestRow("a", 1));
  Settle();
  const std::vector<HWND> once{G().list->m_hWnd};
  EXPECT_EQ(fake.PaintedAtOnce(), once);
  w.AddRow(MakeTestRow("b", 2));
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(fake.PaintedAtOnce(), once) << "within the gap: painted by the loop";
  G().promptPaintGap = {};
  w.AddRow(MakeTestRow("c", 3));
  Settle();
  EXPECT_EQ(fake.PaintedAtOnce(), (std::vector<HWND>{once[0], once[0]}));
  // A pass with nothing to do paints nothing.
  Settle();
  EXPECT_EQ(fake.PaintedAtOnce().size(), 2u);
}

}  // namespace gridtest
