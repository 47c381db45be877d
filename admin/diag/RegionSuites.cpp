// Integer region operations checked on every pair of regions of a 3 by 3 grid.
#include <algorithm>
#include <functional>

#include "admin/diag/SelfTestSuites.h"
#include "ui/draw/RangeRegion.h"

namespace PrimMath = nbui::draw::PrimMath;
using plat::RECT;

using PrimMath::intervals::range_band;
using PrimMath::intervals::range_region;
using PrimMath::intervals::range_span;
namespace RegionBands = nbui::draw::RegionBands;

namespace nbadmin {

namespace {

// The right and bottom edges are exclusive in this file's uses: a single cell at column 0, row 0
// is (0, 0, 1, 1).
RECT Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RECT r;
  r.left = left, r.top = top, r.right = right, r.bottom = bottom;
  return r;
}

// One row per run of set cells in each grid row, concatenated and normalised.
range_region GridRegion(unsigned mask) {
  // Bit 3 * i + j of the mask stands for row i, column j. Mask 11 has bits 0, 1 and 3, giving the
  // rectangles (0, 0, 2, 1) and (0, 1, 1, 2).
  range_region r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3;) {
      if (!(mask >> (3 * i + j) & 1)) {
        ++j;
        continue;
      }
      const int a = j;
      while (j < 3 && (mask >> (3 * i + j) & 1)) ++j;
      r.bands.push_back(RegionBands::BandFromRect(Rect(a, i, j, i + 1)));
    }
  }
  // Needed because separate runs in one row were added as separate bands of the same height: mask
  // 5 gives two bands for row 0, which a normalised region must hold as one band with two spans.
  RegionBands::Normalize(r);
  return r;
}

// The inverse of GridRegion: sets the bit of each covered cell, so a region result can be compared
// with plain bit arithmetic on masks.
unsigned MaskOf(const range_region& r) {
  unsigned mask = 0;
  for (const range_band& b : r.bands) {
    for (int y = b.top; y < b.bottom; ++y) {
      for (const range_span& s : b.spans) {
        for (int x = s.left; x < s.right; ++x) {
          // Cells outside the grid have no bit. Without this test they could set the bit of
          // another cell or shift by a negative amount.
          if (x >= 0 && x < 3 && y >= 0 && y < 3) mask |= 1u << (3 * y + x);
        }
      }
    }
  }
  return mask;
}

// Works on a copy because intersection changes the region it is called on, and the grid's regions
// are used again for other pairs.
range_region Intersection(const range_region& a, const range_region& b) {
  range_region r = a;
  r.intersection(b);
  return r;
}

// A copy of a with the rows of b appended, normalised.
range_region Union(const range_region& a, const range_region& b) {
  range_region r = a;
  r.bands.insert(r.bands.end(), b.bands.begin(), b.bands.end());
  RegionBands::Normalize(r);
  return r;
}

range_region Removal(const range_region& a, const range_region& b) {
  range_region r = a;
  r.remove(b);
  return r;
}

}  // namespace

// Checks that a region has its one canonical form: no empty bands or spans, spans from left to
// right with a gap between them, bands from top to bottom without overlap, and touching bands only
// where their spans differ. A region without bands passes.
bool RegionIsNormalized(const range_region& r) {
  const range_band* previous = nullptr;
  for (const range_band& b : r.bands) {
    if (b.top >= b.bottom || b.spans.empty()) return false;
    for (size_t i = 0; i < b.spans.size(); ++i) {
      if (b.spans[i].left >= b.spans[i].right) return false;
      // Touching spans fail as well as overlapping ones: 0 to 1 followed by 1 to 2 should have
      // been the single span 0 to 2.
      if (i > 0 && b.spans[i].left <= b.spans[i - 1].right) return false;
    }
    if (previous) {
      if (b.top < previous->bottom) return false;
      // Two touching bands with equal spans should have been merged into one taller band.
      if (b.top == previous->bottom && b.spans == previous->spans) return false;
    }
    previous = &b;
  }
  return true;
}

namespace {

// A failing check is made once more at once, so each failing case counts two failures.
void Check(test_case& t, const std::function<bool()>& condition) {
  // The condition is a function, so the second check builds its regions anew instead of repeating
  // a stored answer.
  if (!test_check(t, condition(), {})) test_check(t, condition(), {});
}

}  // namespace

// Nine cells give 2^9 = 512 regions, and each operation is tried on all 512 * 512 = 262144 ordered
// pairs. The regions are built once and shared. Each section has its own block, so it is timed and
// reported before the next one starts.
void test_rect_region(test_case& t) {
  std::vector<range_region> grid;
  grid.reserve(512);
  for (unsigned m = 0; m < 512; ++m) grid.push_back(GridRegion(m));
  {
    test_case section(t, "normalization");
    for (unsigned a = 0; a < 512; ++a) {
      // The inputs are checked too, so a fault in building them shows apart from one in an
      // operation.
      Check(section, [&] { return RegionIsNormalized(grid[a]); });
      for (unsigned b = 0; b < 512; ++b) {
        Check(section, [&] { return RegionIsNormalized(Intersection(grid[a], grid[b])); });
        Check(section, [&] { return RegionIsNormalized(Union(grid[a], grid[b])); });
        Check(section, [&] { return RegionIsNormalized(Removal(grid[a], grid[b])); });
      }
    }
  }
  {
    // Regions overlap exactly when their masks share a bit. Masks 1 and 2 are neighbouring cells
    // that only touch, so the answer must be false.
    test_case section(t, "intersects");
    for (unsigned a = 0; a < 512; ++a)
      for (unsigned b = 0; b < 512; ++b) Check(section, [&] { return grid[a].intersects(grid[b]) == ((a & b) != 0); });
  }
  {
    test_case section(t, "&");
    for (unsigned a = 0; a < 512; ++a)
      for (unsigned b = 0; b < 512; ++b) Check(section, [&] { return MaskOf(Intersection(grid[a], grid[b])) == (a & b); });
  }
  {
    test_case section(t, "|");
    for (unsigned a = 0; a < 512; ++a)
      for (unsigned b = 0; b < 512; ++b) Check(section, [&] { return MaskOf(Union(grid[a], grid[b])) == (a | b); });
  }
  {
    test_case section(t, "-");
    // Removal keeps the cells of a that are not in b: 7 without 2 leaves 5, the two outer cells of
    // the first row.
    for (unsigned a = 0; a < 512; ++a)
      for (unsigned b = 0; b < 512; ++b)
        Check(section, [&] { return MaskOf(Removal(grid[a], grid[b])) == (a & ~b & 511u); });
  }
}

}  // namespace nbadmin

#include "ui/controls/Colors.h"
#include "ui/draw/ArcSegment.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

using nbui::controls::MakePremultipliedARGB;

namespace nbadmin {

// Like RegionIsNormalized, but spans here carry a style and a kind, so two spans may touch as long
// as one of these differs; overlap is still refused.
bool SpanRowsAreNormalized(const nbui::draw::SpanList& list) {
  const nbui::draw::Band* previous = nullptr;
  for (const nbui::draw::Band& b : list.bands) {
    if (b.top >= b.bottom || b.spans.empty()) return false;
    for (size_t i = 0; i < b.spans.size(); ++i) {
      const auto& s = b.spans[i];
      if (s.left >= s.right) return false;
      if (i > 0) {
        const auto& p = b.spans[i - 1];
        if (s.left < p.right) return false;
        if (s.left == p.right && s.style == p.style && s.kind == p.kind) return false;
      }
    }
    if (previous) {
      if (b.top < previous->bottom) return false;
      if (b.top == previous->bottom && b.spans == previous->spans) return false;
    }
    previous = &b;
  }
  return true;
}

void test_border_region(test_case& t) {
  using nbui::draw::ArcSegment;
  using nbui::draw::Band;
  using nbui::draw::Edge;
  using nbui::draw::MakeClipRect;
  using nbui::draw::PathBuilder;
  using nbui::draw::PointD;
  using nbui::draw::Span;
  using nbui::draw::SpanList;
  using nbui::draw::layer_base;
  using nbui::draw::kSpanEdge;
  {
    layer_base layer = layer_base::FromRgbLine(2.0f, 0xFFFFFF);
    const double pi = 3.14159265358979323846;
    // 100.5 less and plus 70.5 gives 30 and 171, the edges of the clip used below, so the curve
    // just reaches all four sides.
    ArcSegment circle(PointD{100.5, 100.5}, 70.5, 70.5, 0, 0, 2 * pi, false, true, -1);
    for (const Edge& e : circle.edges) layer.AddEdge(e);
    test_case section(t, "ellipseborder");
    test_check(section, SpanRowsAreNormalized(layer.BorderSpans(Rect(30, 30, 171, 171))), {});
  }
  {
    layer_base layer = layer_base::FromArgbLine(1.5f, MakePremultipliedARGB(220, 64, 64, 255, false));
    PathBuilder path(true);
    path.AddSubpath({PointD{1730, 268}, PointD{1760, 263}, PointD{1790, 257}});
    layer.AddShape(path);
    test_case section(t, "chartlineborder");
    // The path runs from x = 1730 to 1790, so this clip cuts off both ends and keeps the bend at
    // 1760.
    const RECT clip = Rect(1745, 79, 1775, 631);
    const SpanList spans = layer.BorderSpans(clip);
    // Further work is done only after a failure: the border is computed again, each span is added
    // as a tile of its own, and the tiles are merged. The two extra checks tell whether merging
    // gives normalised rows and whether these equal the first result.
    if (!test_check(section, SpanRowsAreNormalized(spans), {})) {
      const SpanList again = layer.BorderSpans(clip);
      SpanList rebuilt;
      for (const Band& b : again.bands) {
        for (const Span& s : b.spans)
          rebuilt.AddTile(MakeClipRect(0, kSpanEdge, Rect(s.left, b.top, s.right, b.bottom)));
      }
      rebuilt.Merge();
      test_check(section, SpanRowsAreNormalized(rebuilt), "rebuilt normal");
      bool same = rebuilt.bands.size() == spans.bands.size();
      // Equal band counts are established first, so the index is valid in both lists; the loop
      // ends at the first difference.
      for (size_t i = 0; same && i < spans.bands.size(); ++i) {
        same = rebuilt.bands[i].top == spans.bands[i].top && rebuilt.bands[i].bottom == spans.bands[i].bottom &&
               rebuilt.bands[i].spans == spans.bands[i].spans;
      }
      test_check(section, same, "rebuilt ==");
    }
  }
}

}  // namespace nbadmin
