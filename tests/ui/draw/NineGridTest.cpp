/*
 * Checks two ways of filling a target: a picture enlarged by keeping its corners and repeating its
 * middle, and bands of tiles that later rectangles cut into. The first tests number the source
 * pixels, draw, and read back which one landed where. The band tests check single cuts by shape,
 * then replay random paintings against an array of cells. Painting takes two calls in order: Cut
 * clears the area, then Append puts the new tile there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/NineGrid.h"

using plat::POINT;
using plat::RECT;

using nbui::draw::BitsView;
using nbui::draw::DrawNineGrid;
using nbui::draw::BitmapBits;

namespace {

// Every pixel unique and opaque, so copies can be traced back to their source.
void FillNumbered(BitmapBits& pic, int w, int h) {
  pic.Make(w, h);
  // The column takes the low byte and the row the next, so both must stay below 256; Src repeats
  // this formula and has to change with it.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.GetView().At(x, y) = 0xFF000000u | (uint32_t(y) << 8) | uint32_t(x);
}

uint32_t Src(int x, int y) { return 0xFF000000u | (uint32_t(y) << 8) | uint32_t(x); }

}  // namespace

// A 9 x 9 picture has 4 x 4 corners and leaves row 4 and column 4 to repeat. In the 100 x 40
// target the far corner starts at (96, 36), which shows source (5, 5).
TEST(NineGrid, CornersKeptEdgesAndCentreRepeated) {
  BitmapBits pic, dst;
  FillNumbered(pic, 9, 9);
  dst.Make(100, 40);
  DrawNineGrid(dst.GetView(), RECT{0, 0, 100, 40}, RECT{0, 0, 100, 40}, pic.GetView());
  const BitsView v = dst.GetView();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(v.At(x, y), Src(x, y));
      EXPECT_EQ(v.At(96 + x, 36 + y), Src(5 + x, 5 + y));
    }
  for (int x = 4; x < 96; ++x) {
    EXPECT_EQ(v.At(x, 0), Src(4, 0));
    EXPECT_EQ(v.At(x, 39), Src(4, 8));
  }
  for (int y = 4; y < 36; ++y) {
    EXPECT_EQ(v.At(0, y), Src(0, 4));
    EXPECT_EQ(v.At(99, y), Src(8, 4));
    EXPECT_EQ(v.At(50, y), Src(4, 4));
  }
}

TEST(NineGrid, EvenPictureAndClip) {
  BitmapBits pic, dst;
  FillNumbered(pic, 20, 10);  // 10 x 5 corners
  dst.Make(60, 30);
  // The target's bottom-right corner piece starts at 55 - 10 = 45 and 25 - 5 = 20; the clip begins
  // at 30, inside the target.
  DrawNineGrid(dst.GetView(), RECT{30, 0, 60, 30}, RECT{5, 5, 55, 25}, pic.GetView());
  const BitsView v = dst.GetView();
  EXPECT_EQ(v.At(45, 20), Src(10, 5));  // first row and column of the bottom-right corner
  EXPECT_EQ(v.At(54, 24), Src(19, 9));
  EXPECT_EQ(v.At(10, 10), 0u);          // left of the clip: untouched
  EXPECT_EQ(v.At(30, 5), Src(10, 0));   // top edge repeats column 10
}

TEST(NineGrid, TargetSmallerThanTwoCornersDrawsOnlyCorners) {
  BitmapBits pic, dst;
  FillNumbered(pic, 20, 20);  // 10 x 10 corners
  dst.Make(30, 30);
  DrawNineGrid(dst.GetView(), RECT{0, 0, 30, 30}, RECT{0, 0, 12, 12}, pic.GetView());
  const BitsView v = dst.GetView();
  EXPECT_EQ(v.At(0, 0), Src(0, 0));
  EXPECT_EQ(v.At(11, 11), Src(19, 19));  // bottom-right corner placed at (2, 2), drawn over
  // The top-left and bottom-right corners both cover this pixel; source (10, 10) shows that the
  // bottom-right one is drawn later.
  EXPECT_EQ(v.At(2, 2), Src(10, 10));
  EXPECT_EQ(v.At(12, 5), 0u);
}

namespace tilerowstest {

using nbui::draw::TileRows;
using nbui::draw::TileSpec;

// A spec whose source is told apart by its pixel pointer.
TileSpec Spec(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t* source) {
  // The pointer is the tile's identity: PaintingMatchesACellGrid turns it back into an index.
  return TileSpec(RECT{l, t, r, b}, BitsView(source, 1, 1, RECT{0, 0, 1, 1}), POINT{0, 0});
}

// A band reduced to its half-open y range and its tiles' x ranges. Equality depends on order, so
// the expected lists pin the order of bands and tiles too; sources are left out.
struct RowShape {
  int32_t lo, hi;
  std::vector<std::pair<int32_t, int32_t>> tiles;
  bool operator==(const RowShape&) const = default;
};
std::vector<RowShape> Shape(const TileRows& rows) {
  std::vector<RowShape> out;
  for (const auto& r : rows.bands) {
    RowShape s{r.ys.begin, r.ys.end, {}};
    for (const auto& t : r.tiles) s.tiles.emplace_back(t.xs.begin, t.xs.end);
    out.push_back(s);
  }
  return out;
}

TEST(TileRows, CutsKeepRowAndTileOrder) {
  uint32_t a = 0, b = 0;
  struct Case {
    const char* what;
    TileSpec cut;
    std::vector<RowShape> after;
  } cases[] = {
      {"the whole tile: the row goes", Spec(0, 0, 10, 10, &b), {}},
      {"the middle: above, below, left and right",
       Spec(3, 3, 6, 6, &b),
       {{3, 6, {{0, 3}, {6, 10}}}, {0, 3, {{0, 10}}}, {6, 10, {{0, 10}}}}},
      {"touching the edge: nothing", Spec(0, 10, 10, 20, &b), {{0, 10, {{0, 10}}}}},
      {"no width: rows split, no tile cut", Spec(5, 4, 5, 6, &b), {{4, 6, {{0, 10}}}, {0, 4, {{0, 10}}}, {6, 10, {{0, 10}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TileRows rows;
    rows.Append(Spec(0, 0, 10, 10, &a));
    // Nothing is appended afterwards, so the hole stays visible. In the middle case the cut rows 3
    // to 6 come first, and the pieces above (0 to 3) and below (6 to 10) follow.
    rows.Cut(c.cut);
    EXPECT_EQ(Shape(rows), c.after);
  }
  // A row without tiles goes at the next cut, even one that misses it.
  TileRows rows;
  rows.Append(Spec(4, 0, 4, 10, &a));
  ASSERT_EQ(rows.bands.size(), 1u);
  rows.Cut(Spec(50, 50, 60, 60, &b));
  EXPECT_TRUE(rows.bands.empty());
}

// Painting random rectangles by Cut then Append covers every cell with the last one painted
// over it, as a plain grid of cells does.
TEST(TileRows, PaintingMatchesACellGrid) {
  constexpr int32_t kSize = 24;
  std::vector<uint32_t> sources(64);
  uint32_t seed = 12345;
  auto next = [&](int32_t n) {
    // The fixed seed and unsigned wraparound repeat the same rectangles on each run. The low 16
    // bits are dropped because they cycle quickly in this kind of generator.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 20; ++round) {
    TileRows rows;
    std::vector<int32_t> grid(kSize * kSize, -1);
    for (int k = 0; k < 30; ++k) {
      // Coordinates run from 0 to 24, so a rectangle may reach the far edge, be empty or have
      // swapped corners; the grid loop orders them with min and max, and the tiles must agree.
      const int32_t x0 = next(kSize + 1), x1 = next(kSize + 1), y0 = next(kSize + 1), y1 = next(kSize + 1);
      const int32_t s = next(static_cast<int32_t>(sources.size()));
      const TileSpec spec = Spec(x0, y0, x1, y1, &sources[static_cast<size_t>(s)]);
      rows.Cut(spec);
      rows.Append(spec);
      for (int32_t y = std::min(y0, y1); y < std::max(y0, y1); ++y)
        for (int32_t x = std::min(x0, x1); x < std::max(x0, x1); ++x) grid[static_cast<size_t>(y * kSize + x)] = s;
    }
    std::vector<int32_t> painted(kSize * kSize, -1);
    for (const auto& r : rows.bands)
      for (const auto& t : r.tiles)
        for (int32_t y = r.ys.begin; y < r.ys.end; ++y)
          for (int32_t x = t.xs.begin; x < t.xs.end; ++x) {
            int32_t& cell = painted[static_cast<size_t>(y * kSize + x)];
            // Tiles must stay disjoint; without the Cut before each Append, overlapping ones would
            // reach a cell twice.
            ASSERT_EQ(cell, -1) << "a cell covered twice at " << x << "," << y;
            cell = static_cast<int32_t>(t.source.pixels - sources.data());
          }
    ASSERT_EQ(painted, grid) << "round " << round;
  }
}

}  // namespace tilerowstest
