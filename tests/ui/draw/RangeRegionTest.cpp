/*
 * Tests regions kept as horizontal bands of spans, together with tiled copying, tiled blending and
 * region fills through a BitsView. Tables give the exact bands for small inputs, while two
 * randomised tests compare with slow references, one blending pixel by pixel and one marking cells
 * of a 32 x 32 field. There each computed region passes two checks: Cells shows that it covers the
 * right cells, and IsNormal that it is stored in its one canonical form. Coordinates are
 * half-open, so shapes that share an edge touch without overlapping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ui/draw/BitsView.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/RangeRegion.h"

namespace PrimMath = nbui::draw::PrimMath;
namespace RegionBands = nbui::draw::RegionBands;

using plat::POINT;
using plat::RECT;

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::MakeRectRegion;
using nbui::draw::RectUnion;
namespace {

using PrimMath::intervals::range_band;
using PrimMath::intervals::range_region;
using PrimMath::intervals::range_span;

// A comparable copy of one band, so that a whole region can be checked against a literal table.
struct BandRow {
  int32_t top, bottom;
  std::vector<range_span> spans;
  bool operator==(const BandRow&) const = default;
};

std::vector<BandRow> Rows(const range_region& r) {
  std::vector<BandRow> out;
  for (const range_band& b : r.bands) out.push_back(BandRow{b.top, b.bottom, b.spans});
  return out;
}

// Adds one band per rectangle in the order given, so bands may overlap or be out of order until
// Normalize has run; the region must not be used before that.
range_region FromRects(std::initializer_list<RECT> rects) {
  range_region r;
  for (const RECT& rc : rects) r.bands.push_back(RegionBands::BandFromRect(rc));
  RegionBands::Normalize(r);
  return r;
}

TEST(RangeRegion, RectanglesNormaliseIntoBands) {
  struct Case {
    const char* name;
    std::initializer_list<RECT> rects;
    std::vector<BandRow> rows;
  };
  // In the overlapping case the edges at 2 and 4 cut three bands. Between them the spans 0 to 4
  // and 2 to 6 merge into 0 to 6, while above and below only one rectangle counts.
  const Case cases[] = {
      {"zero width", {RECT{2, 0, 2, 5}}, {}},
      {"side by side", {RECT{0, 0, 2, 2}, RECT{2, 0, 5, 2}}, {{0, 2, {{0, 5}}}}},
      {"stacked", {RECT{0, 0, 2, 2}, RECT{0, 2, 2, 4}}, {{0, 4, {{0, 2}}}}},
      {"overlapping", {RECT{0, 0, 4, 4}, RECT{2, 2, 6, 6}},
       {{0, 2, {{0, 4}}}, {2, 4, {{0, 6}}}, {4, 6, {{2, 6}}}}},
      {"reversed", {RECT{4, 3, 1, 1}}, {{1, 3, {{1, 4}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(FromRects(c.rects)), c.rows) << c.name;

  // A rectangle without area gives a band without spans, which Normalize then drops.
  EXPECT_TRUE(RegionBands::BandFromRect(RECT{3, 0, 3, 2}).spans.empty());
  EXPECT_TRUE(MakeRectRegion(RECT{0, 1, 5, 1}).bands.empty());
  EXPECT_EQ(Rows(MakeRectRegion(RECT{1, 2, 3, 4})), (std::vector<BandRow>{{2, 4, {{1, 3}}}}));
}

TEST(RangeRegion, RemovingAndBounds) {
  // A hole in the middle leaves four pieces in three bands.
  range_region r = MakeRectRegion(RECT{0, 0, 6, 6});
  r.remove(MakeRectRegion(RECT{2, 2, 4, 4}));
  EXPECT_EQ(Rows(r), (std::vector<BandRow>{{0, 2, {{0, 6}}}, {2, 4, {{0, 2}, {4, 6}}}, {4, 6, {{0, 6}}}}));

  range_region cut = MakeRectRegion(RECT{0, 0, 6, 6});
  // A cut at the left edge shortens the span of the middle band instead of splitting it.
  RegionBands::RemoveRect(cut, RECT{0, 2, 3, 4});
  EXPECT_EQ(Rows(cut), (std::vector<BandRow>{{0, 2, {{0, 6}}}, {2, 4, {{3, 6}}}, {4, 6, {{0, 6}}}}));
  RegionBands::RemoveRect(cut, RECT{5, 5, 5, 9});  // empty: nothing
  EXPECT_EQ(cut.bands.size(), 3u);

  std::vector<range_span> spans{{0, 2}, {3, 6}, {8, 9}};
  // Removing 1 to 4 trims the end of the first span and the start of the second, and leaves 8 to 9
  // alone.
  RegionBands::RemoveInterval(spans, 1, 4);
  EXPECT_EQ(spans, (std::vector<range_span>{{0, 1}, {4, 6}, {8, 9}}));

  // The first rectangle has no width and must be ignored; otherwise the bottom would be 9 instead
  // of 5.
  const RECT u = RectUnion(RECT{3, 3, 3, 9}, RECT{1, 2, 4, 5});
  EXPECT_EQ(std::tie(u.left, u.top, u.right, u.bottom), std::make_tuple(1, 2, 4, 5));
}

}  // namespace

namespace {

// A 4-pixel-wide buffer from rows of digits: '0' is a clear pixel, any other digit d the pixel d.
std::vector<uint32_t> PixelRows(std::initializer_list<const char*> rows) {
  std::vector<uint32_t> out;
  for (const char* r : rows)
    for (const char* c = r; *c; ++c) out.push_back(static_cast<uint32_t>(*c - '0'));
  return out;
}

}  // namespace

// The set pixels have the value 1, whose alpha byte is zero, and they still count, so a pixel is
// in the region when it is not 0. In the last case view column 0 is buffer column -2, so the
// pixels at buffer columns 0 and 2 of the row "1011" appear at 2 and 4.
TEST(RangeRegionHelpers, OpaquePixelRunsBecomeRowsInViewCoordinates) {
  std::vector<uint32_t> px = PixelRows({"1100", "0110", "1011", "0000"});
  struct Case {
    const char* name;
    RECT viewRect;
    std::vector<BandRow> rows;
  } const cases[] = {
      {"whole buffer", {0, 0, 4, 4}, {{0, 1, {{0, 2}}}, {1, 2, {{1, 3}}}, {2, 3, {{0, 1}, {2, 4}}}}},
      {"view offset into the buffer", {1, 1, 4, 3}, {{0, 1, {{0, 2}}}, {1, 2, {{1, 3}}}}},
      // Parts of the view outside the buffer count as clear.
      {"view reaching past the buffer", {-2, 2, 3, 5}, {{0, 1, {{2, 3}, {4, 5}}}}},
  };
  for (const Case& c : cases) {
    const BitsView view(px.data(), 4, 4, c.viewRect);
    EXPECT_EQ(Rows(range_region::FromOpaquePixels(view)), c.rows) << c.name;
  }
}

TEST(RangeRegionHelpers, OffsetMovesRowsAndIntervalsAlsoToNegativeCoordinates) {
  // The rectangles share only row 1, which gives three bands, the middle one with two spans.
  // Moving by -5 takes the span 4 to 6 across zero, to -1 to 1.
  const range_region r = range_region::FromRects({RECT{0, 0, 2, 2}, RECT{4, 1, 6, 3}});
  struct Case {
    int32_t dx, dy;
    std::vector<BandRow> rows;
  } const cases[] = {
      {0, 0, {{0, 1, {{0, 2}}}, {1, 2, {{0, 2}, {4, 6}}}, {2, 3, {{4, 6}}}}},
      {-5, -7, {{-7, -6, {{-5, -3}}}, {-6, -5, {{-5, -3}, {-1, 1}}}, {-5, -4, {{-1, 1}}}}},
      {3, 10, {{10, 11, {{3, 5}}}, {11, 12, {{3, 5}, {7, 9}}}, {12, 13, {{7, 9}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(range_region::Offset(r, c.dx, c.dy)), c.rows) << c.dx << "," << c.dy;
  EXPECT_TRUE(range_region::FromRects({RECT{3, 3, 3, 9}}).bands.empty());
}

// Only the destination rectangles matter for the region, not the source pixels or origins. The
// first two tiles share row -2 and meet at x = 0, so that row becomes the single span -4 to 3; the
// third has no width and adds nothing.
TEST(RangeRegionHelpers, TileSpansGiveTheCoveredRegion) {
  uint32_t px[4] = {1, 2, 3, 4};
  const BitsView src(px, 2, 2, RECT{0, 0, 2, 2});
  using nbui::draw::TileSpec;
  const auto list = nbui::draw::TileList::FromSpecs({TileSpec(RECT{-4, -3, 0, -1}, src, POINT{4, 3}),
                                                          TileSpec(RECT{0, -2, 3, 0}, src, POINT{0, 2}),
                                                          TileSpec(RECT{5, 5, 5, 9}, src, POINT{})});
  EXPECT_EQ(Rows(range_region::FromTileSpans(list)),
            (std::vector<BandRow>{{-3, -2, {{-4, 0}}}, {-2, -1, {{-4, 3}}}, {-1, 0, {{0, 3}}}}));
}

// Tiled blending against the per-pixel rule: the source pixel at ((x + origin.x) mod width,
// (y + origin.y) mod height) of the source view (clear outside its buffer) composited over the
// destination, for origins on both sides of zero, views reaching past their buffer, tiles
// clipped by the destination, clear, opaque and translucent pixels over a few backgrounds.
TEST(BitsViewHelpers, TiledBlendingMatchesTheBlendOfEachPixel) {
  // The fixed seed repeats the same rounds on every run, so a reported round number can be
  // reproduced.
  std::mt19937 random(11);
  const uint32_t palette[] = {0u, 0xFF000000u, 0x80402010u, 0xFFFFFFFFu, 0x20101010u, 0x7F7F0000u};
  const auto colour = [&]() -> uint32_t {
    // One time in four the low six bits of each colour byte are disturbed. Alpha stays as it was,
    // so some pixels have colour above their alpha, such as colour bits under alpha 0.
    return palette[random() % 6] ^ (random() % 4 == 0 ? static_cast<uint32_t>(random()) & 0x003F3F3Fu : 0u);
  };
  for (int round = 0; round < 200; ++round) {
    const int32_t sw = 1 + static_cast<int32_t>(random() % 5), sh = 1 + static_cast<int32_t>(random() % 4);
    std::vector<uint32_t> px(static_cast<size_t>(sw * sh));
    for (auto& p : px) p = colour();
    const int32_t l = static_cast<int32_t>(random() % 3) - 1, t = static_cast<int32_t>(random() % 3) - 1;
    // The view starts at most one pixel before or after the buffer's corner and is at least 1 x 1,
    // which keeps the remainders below from dividing by zero.
    const RECT srcRect{l, t, l + 1 + static_cast<int32_t>(random() % sw), t + 1 + static_cast<int32_t>(random() % sh)};
    const BitsView src(px.data(), sw, sh, srcRect);
    const int32_t W = 13, H = 7;
    std::vector<uint32_t> dst(W * H), want;
    const uint32_t backs[] = {0xFF336699u, 0xFF000000u, 0u, colour()};
    for (auto& d : dst) d = random() % 3 ? backs[round % 4] : colour();
    want = dst;
    const int32_t x0 = static_cast<int32_t>(random() % 18) - 4, y0 = static_cast<int32_t>(random() % 11) - 3;
    // The width and height may be 0, and the part may lie wholly or partly off the destination;
    // the loops below then clip it to nothing or to what is visible.
    const RECT part{x0, y0, x0 + static_cast<int32_t>(random() % 12), y0 + static_cast<int32_t>(random() % 8)};
    const POINT origin{static_cast<int32_t>(random() % 21) - 10, static_cast<int32_t>(random() % 21) - 10};
    const int32_t vw = srcRect.right - srcRect.left, vh = srcRect.bottom - srcRect.top;
    for (int32_t y = std::max(part.top, 0); y < std::min(part.bottom, H); ++y)
      for (int32_t x = std::max(part.left, 0); x < std::min(part.right, W); ++x) {
        // The % operator keeps the sign of its left side, hence the second step: for -3 and a
        // width of 2, -3 % 2 is -1, and (-1 + 2) % 2 is 1.
        const int32_t sx = ((x + origin.x) % vw + vw) % vw + srcRect.left;
        const int32_t sy = ((y + origin.y) % vh + vh) % vh + srcRect.top;
        const uint32_t pixel = sx >= 0 && sx < sw && sy >= 0 && sy < sh ? px[static_cast<size_t>(sy * sw + sx)] : 0u;
        want[static_cast<size_t>(y * W + x)] = AlphaBlendARGB(pixel, want[static_cast<size_t>(y * W + x)]);
      }
    const BitsView view(dst.data(), W, H, RECT{0, 0, W, H});
    nbui::draw::BlendTiledSpans(view,
                                     nbui::draw::TileList::FromSpecs({nbui::draw::TileSpec(part, src, origin)}));
    ASSERT_EQ(dst, want) << "round " << round;
  }
}

// The tile's phase comes from the destination coordinate plus the origin, not from the edge of the
// destination rectangle. With dest starting at x = -3, column 0 still shows source column 0;
// counted from the edge it would be 3 mod 2 = 1.
TEST(BitsViewHelpers, TileCopyRepeatsTheSourceFromItsOriginWithNonNegativeRemainders) {
  // Source pixels 1 2 / 3 4; a source view reaching one column past its buffer reads 0 there.
  uint32_t px[4] = {1, 2, 3, 4};
  struct Case {
    const char* name;
    RECT srcRect;
    RECT dest;
    POINT origin;
    const char* want;  // 5 x 3 destination, '.' untouched
  } const cases[] = {
      {"origin at the view's top-left", {0, 0, 2, 2}, {0, 0, 5, 3}, {0, 0}, "121213434312121"},
      {"negative origin", {0, 0, 2, 2}, {0, 0, 5, 3}, {-1, -1}, "434342121243434"},
      {"destination clipped to the view", {0, 0, 2, 2}, {-3, 1, 2, 9}, {0, 0}, ".....34...12..."},
      {"source view past its buffer", {1, 0, 3, 2}, {0, 0, 4, 1}, {0, 0}, "2020..........."},
  };
  for (const Case& c : cases) {
    // 9 occurs nowhere in the source, so it marks untouched pixels. Zeros read past the source
    // buffer do overwrite it, since this copies and does not blend.
    std::vector<uint32_t> dst(15, 9);
    const BitsView view(dst.data(), 5, 3, RECT{0, 0, 5, 3});
    view.TileCopy(c.dest, BitsView(px, 2, 2, c.srcRect), c.origin);
    std::string got;
    for (uint32_t v : dst) got += v == 9 ? '.' : static_cast<char>('0' + v);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(BitsViewHelpers, FillRegionSetsOnlyTheRegionsPixelsInsideTheView) {
  // The view shows buffer columns 1..4 and rows 1..2 of a 5 x 3 buffer; view (0, 0) is buffer (1, 1).
  std::vector<uint32_t> dst(15, 0);
  const BitsView view(dst.data(), 5, 3, RECT{1, 1, 5, 5});
  // The first rectangle keeps only view pixel (0, 0), the second is cut at view column 3 and the
  // third at view row 1. Shifted by (1, 1), they fill buffer columns 1, 3 and 4 of row 1, and 1
  // and 2 of row 2.
  view.FillRegion(range_region::FromRects({RECT{-3, -3, 1, 1}, RECT{2, 0, 9, 1}, RECT{0, 1, 2, 7}}), 7);
  std::string got;
  for (uint32_t v : dst) got += static_cast<char>('0' + v);
  EXPECT_EQ(got, "00000" "07077" "07700");
}

namespace {

// The covered cells of a 32 x 32 field around the origin, as the oracle for regions.
constexpr int32_t kField = 32, kLow = -8;
using PixelSet = std::vector<bool>;

// Rectangles must stay within -8 to 24 on both axes, as the index is not checked. Cell (0, 0) is
// stored at 8 * 32 + 8 = 264.
PixelSet Cover(const std::vector<RECT>& rects) {
  PixelSet set(kField * kField, false);
  for (RECT r : rects) {
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) set[(y - kLow) * kField + (x - kLow)] = true;
  }
  return set;
}

// Asks Contains for each cell, so this also tests point lookup, but it cannot tell spans 0 to 2
// and 2 to 5 from a single 0 to 5; IsNormal does that.
PixelSet Cells(const range_region& r) {
  PixelSet set(kField * kField, false);
  for (int32_t y = kLow; y < kLow + kField; ++y)
    for (int32_t x = kLow; x < kLow + kField; ++x) set[(y - kLow) * kField + (x - kLow)] = r.Contains(x, y);
  return set;
}

// Normal form: bands sorted, disjoint and non-empty; spans sorted, non-empty, neither
// overlapping nor touching; bands touching in y carry different spans.
::testing::AssertionResult IsNormal(const range_region& r) {
  for (size_t i = 0; i < r.bands.size(); ++i) {
    const range_band& b = r.bands[i];
    if (b.top >= b.bottom || b.spans.empty()) return ::testing::AssertionFailure() << "empty band " << i;
    for (size_t k = 0; k < b.spans.size(); ++k) {
      if (b.spans[k].left >= b.spans[k].right) return ::testing::AssertionFailure() << "empty span in band " << i;
      // Equal ends fail too, since touching spans should have been merged. Bands are treated
      // differently: they may touch as long as their spans differ.
      if (k > 0 && b.spans[k - 1].right >= b.spans[k].left)
        return ::testing::AssertionFailure() << "spans touch in band " << i;
    }
    if (i > 0) {
      const range_band& p = r.bands[i - 1];
      if (p.bottom > b.top) return ::testing::AssertionFailure() << "bands overlap at " << i;
      if (p.bottom == b.top && p.spans == b.spans) return ::testing::AssertionFailure() << "bands not joined at " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

// Both ends of the range can be drawn. 24 is allowed although the last cell is 23, because it is
// only ever an exclusive edge. Corners are independent, so reversed and empty rectangles turn up
// as well.
std::vector<RECT> RandomRects(std::mt19937& rng, int count) {
  std::uniform_int_distribution<int32_t> coord(kLow, kLow + kField);
  std::vector<RECT> out;
  for (int i = 0; i < count; ++i) out.push_back(RECT{coord(rng), coord(rng), coord(rng), coord(rng)});
  return out;
}

// Reversed rectangles count with their ends swapped.
range_region FromBands(const std::vector<RECT>& rects) {
  range_region r;
  for (const RECT& rc : rects) r.bands.push_back(RegionBands::BandFromRect(rc));
  RegionBands::Normalize(r);
  return r;
}

}  // namespace

TEST(RangeRegion, RandomRectanglesMatchThePixelSetOracle) {
  std::mt19937 rng(39);
  // Zero is included, so empty regions take part in every operation.
  std::uniform_int_distribution<int> howMany(0, 7);
  for (int round = 0; round < 300; ++round) {
    const std::vector<RECT> a = RandomRects(rng, howMany(rng)), b = RandomRects(rng, howMany(rng));
    const range_region ra = FromBands(a);
    ASSERT_TRUE(IsNormal(ra)) << round;
    const PixelSet want = Cover(a);
    ASSERT_EQ(Cells(ra), want) << "union, round " << round;

    const range_region rb = FromBands(b);
    const PixelSet other = Cover(b);
    // remove and intersection change the region they are called on, so each works on its own copy
    // and ra stays intact for the intersects check at the end.
    range_region removed = ra;
    removed.remove(rb);
    range_region shared = ra;
    shared.intersection(rb);
    PixelSet wantRemoved = want, wantShared = want;
    bool anyShared = false;
    for (size_t i = 0; i < want.size(); ++i) {
      wantRemoved[i] = want[i] && !other[i];
      wantShared[i] = want[i] && other[i];
      anyShared |= wantShared[i];
    }
    ASSERT_TRUE(IsNormal(removed)) << round;
    ASSERT_EQ(Cells(removed), wantRemoved) << "remove, round " << round;
    ASSERT_TRUE(IsNormal(shared)) << round;
    ASSERT_EQ(Cells(shared), wantShared) << "intersection, round " << round;
    // Regions that merely share an edge have no common cell, so intersects must answer false for
    // them.
    EXPECT_EQ(ra.intersects(rb), anyShared) << round;
  }
}
