/*
 * Checks which rows of a bounded, oldest-first message cache reach a window that watches it
 * through a tracker with a capacity of its own. Rows go into the source, the attached tracker
 * passes additions and removals on to the window, and the tests compare the texts left there.
 */
#include "Business/alerts/FIFORowCache.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace msgrows = nbalerts::msgrows;

namespace {

using namespace msgrows;

RowPtr Row(const std::string& text) {
  auto r = std::make_shared<RowData>();
  r->SetCell("COL_MESSAGE", text);
  return r;
}

// Rows are removed by pointer identity, so two rows with equal text stay distinct.
struct Window : RowContainer {
  std::vector<RowPtr> rows;
  void AddRow(const RowPtr& r) override { rows.push_back(r); }
  void RemoveRow(const RowPtr& r) override { rows.erase(std::remove(rows.begin(), rows.end(), r), rows.end()); }
  void UpdateRow(const RowPtr&) override {}
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const RowPtr& r : rows) out.push_back(r->Cell("COL_MESSAGE"));
    return out;
  }
};

TEST(FIFORowCacheTest, TrackerFollowsItsSourceWithinItsOwnCapacity) {
  FIFORowCache source(3);
  for (const char* t : {"a", "b"}) source.AddRow(Row(t));
  Window window;
  FIFORowTracker tracker(window, 2);
  source.Attach(&tracker);
  EXPECT_EQ(window.Texts(), (std::vector<std::string>{"a", "b"}));
  source.AddRow(Row("c"));
  EXPECT_EQ(window.Texts(), (std::vector<std::string>{"b", "c"}));
  source.AddRow(Row("d"));  // the source drops "a", the tracker "b"
  EXPECT_EQ(window.Texts(), (std::vector<std::string>{"c", "d"}));
  tracker.SetCapacity(1);
  EXPECT_EQ(window.Texts(), std::vector<std::string>{"d"});
  // Growing replays what the source holds.
  tracker.SetCapacity(5);
  EXPECT_EQ(window.Texts(), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(source.ViewCount(), 1u);
  // Zero empties the window at once and keeps the later row out of it, though the tracker stays
  // attached.
  tracker.SetCapacity(0);
  source.AddRow(Row("e"));
  EXPECT_TRUE(window.rows.empty());
}

TEST(FIFORowCacheTest, NegativeCapacityKeepsEverythingAndAViewMayLeaveFirst) {
  FIFORowCache all(-1);
  for (int i = 0; i < 50; ++i) all.AddRow(Row(std::to_string(i)));
  EXPECT_EQ(all.Rows().size(), 50u);
  {
    Window window;
    FIFORowTracker tracker(window, 10);
    all.Attach(&tracker);
    EXPECT_EQ(window.rows.size(), 10u);
  }
  // The tracker detached itself on destruction; otherwise the next AddRow would reach a destroyed
  // view.
  EXPECT_EQ(all.ViewCount(), 0u);
  all.AddRow(Row("after"));
  EXPECT_EQ(all.Rows().size(), 51u);
}

}  // namespace
