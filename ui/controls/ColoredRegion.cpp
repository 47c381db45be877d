/*
 * Turns a list of coloured rectangles, which may overlap, into bands of rows that each hold
 * coloured intervals. FromRects makes one row per rectangle, and Normalize then sorts, merges and
 * splits the rows, using NormalizeRow for the intervals inside them. Both levels work alike: a
 * pass over the sorted list stops at the first overlap, splits it, sorts again and starts over,
 * until a pass finds nothing to split.
 */
#include "ui/controls/ColoredRegion.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

namespace nbui::controls {

ColoredRect::ColoredRect(const RECT& r, GraphicsUnits::rgb_color c)
    : color(c),
      left(std::min(r.left, r.right)),
      right(std::max(r.left, r.right)),
      top(std::min(r.top, r.bottom)),
      bottom(std::max(r.top, r.bottom)) {}

ColoredRegion::Row ColoredRegion::RowFromRect(const ColoredRect& rect) {
  Row row{rect.top, rect.bottom, {}};
  // A rectangle without width yields a row without intervals, which Normalize drops.
  if (rect.left != rect.right) row.intervals.push_back({rect.left, rect.right, rect.color});
  return row;
}

ColoredRegion ColoredRegion::FromRects(const std::vector<ColoredRect>& rects) {
  ColoredRegion region;
  for (const ColoredRect& r : rects) region.rows.push_back(RowFromRect(r));
  region.Normalize();
  return region;
}

namespace {

// The sort must be stable: of two intervals with the same start, the one listed later comes second
// and takes the overlap in IntervalPass.
void SortIntervals(std::vector<ColoredRegion::Interval>& v) {
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.from < b.from; });
}

// One pass; true when it split an overlap (the caller sorts and passes again).
bool IntervalPass(std::vector<ColoredRegion::Interval>& list) {
  std::vector<ColoredRegion::Interval> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto cur = list[i];
    if (cur.from == cur.to) continue;
    // Only a real gap ends the comparison; touching intervals go on, so that [0,5) and [5,9) of
    // one colour become [0,9).
    if (out.empty() || cur.from > out.back().to) {
      out.push_back(cur);
      continue;
    }
    auto& last = out.back();
    if (cur.color == last.color) {
      last.from = std::min(last.from, cur.from);
      last.to = std::max(last.to, cur.to);
      continue;
    }
    if (cur.from == last.to) {  // touching, different colours: stay apart
      out.push_back(cur);
      continue;
    }
    // cur starts inside last: cur wins the overlap, last keeps what reaches further.
    const auto old = last;
    if (cur.from == old.from)
      last = cur;
    else {
      last.to = cur.from;
      out.push_back(cur);
    }
    // With last at [0,10) and cur at [4,6), the result is [0,4), [4,6) and this remainder [6,10)
    // in the old colour.
    if (old.to > cur.to) out.push_back({cur.to, old.to, old.color});
    // The pass ends here, so the entries not yet visited are carried over. The remainder may start
    // after some of them, hence the new sort.
    out.insert(out.end(), list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end());
    SortIntervals(out);
    list = std::move(out);
    return true;
  }
  list = std::move(out);
  return false;
}

}  // namespace

void ColoredRegion::NormalizeRow(std::vector<Interval>& intervals) {
  for (auto& iv : intervals)
    if (iv.to < iv.from) std::swap(iv.from, iv.to);
  SortIntervals(intervals);
  while (IntervalPass(intervals)) {
  }
}

void ColoredRegion::Normalize() {
  // The intervals have to be normalised before the rows are compared, since equality of two rows
  // is tested entry by entry.
  for (Row& r : rows) {
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    NormalizeRow(r.intervals);
  }
  const auto sortRows = [this] {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.top < b.top; });
  };
  sortRows();
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<Row> out;
    for (size_t i = 0; i < rows.size(); ++i) {
      Row cur = rows[i];
      if (cur.top == cur.bottom || cur.intervals.empty()) continue;
      if (out.empty() || cur.top > out.back().bottom) {
        out.push_back(std::move(cur));
        continue;
      }
      Row& last = out.back();
      if (cur.intervals == last.intervals) {
        last.top = std::min(last.top, cur.top);
        last.bottom = std::max(last.bottom, cur.bottom);
        continue;
      }
      if (cur.top == last.bottom) {  // touching with other intervals: stay apart
        out.push_back(std::move(cur));
        continue;
      }
      // Overlap: the band where both lie gets both lists, the new row's last.
      const Row old = last;
      const int32_t bandBottom = std::min(old.bottom, cur.bottom);
      std::vector<Row> pieces;
      if (old.top < cur.top) pieces.push_back({old.top, cur.top, old.intervals});
      // For rows 0..10 and 4..14 the pieces are 0..4 with the old intervals, 4..10 with both and
      // 10..14 with the new ones. As the band ends at the smaller bottom, at most one of the two
      // tail pieces below is added.
      Row band{cur.top, bandBottom, old.intervals};
      band.intervals.insert(band.intervals.end(), cur.intervals.begin(), cur.intervals.end());
      NormalizeRow(band.intervals);
      pieces.push_back(std::move(band));
      if (old.bottom > bandBottom) pieces.push_back({bandBottom, old.bottom, old.intervals});
      if (cur.bottom > bandBottom) pieces.push_back({bandBottom, cur.bottom, cur.intervals});
      out.pop_back();
      for (Row& p : pieces) out.push_back(std::move(p));
      // The pieces are not compared with each other or with the remaining rows here; the next pass
      // does that, and it also joins a band that came out equal to its neighbour.
      out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(i) + 1, rows.end());
      rows = std::move(out);
      sortRows();
      changed = true;
      break;
    }
    // A pass without a split still merges rows and drops empty ones, so its output has to be kept.
    if (!changed) rows = std::move(out);
  }
}

}  // namespace nbui::controls
