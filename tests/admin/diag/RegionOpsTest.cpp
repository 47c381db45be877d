/*
 * Checks region arithmetic and the two normal-form predicates on small hand-written shapes. A
 * region is a list of row bands, each holding column spans, and both ranges are half-open. The
 * predicates are tried on accepted and rejected forms first, and one of them then judges the
 * result of a removal.
 */
#include <gtest/gtest.h>

#include "admin/diag/SelfTestSuites.h"
#include "ui/draw/RangeRegion.h"

namespace PrimMath = nbui::draw::PrimMath;
namespace RegionBands = nbui::draw::RegionBands;
using nbadmin::RegionIsNormalized;
using nbadmin::SpanRowsAreNormalized;

namespace {

using PrimMath::intervals::range_band;
using PrimMath::intervals::range_region;

range_region Bands(std::vector<range_band> bands) {
  range_region r;
  r.bands = std::move(bands);
  return r;
}

TEST(RegionOps, NormalisedFormAndOperations) {
  // Rejected forms: touching intervals, overlapping rows, equal neighbouring rows, empty ranges.
  EXPECT_TRUE(RegionIsNormalized(Bands({})));
  EXPECT_TRUE(RegionIsNormalized(Bands({{0, 2, {{0, 1}}}, {2, 3, {{0, 2}}}})));
  EXPECT_FALSE(RegionIsNormalized(Bands({{0, 1, {{0, 1}, {1, 2}}}})));
  EXPECT_FALSE(RegionIsNormalized(Bands({{0, 2, {{0, 1}}}, {1, 3, {{0, 2}}}})));
  EXPECT_FALSE(RegionIsNormalized(Bands({{0, 1, {{0, 1}}}, {1, 2, {{0, 1}}}})));
  EXPECT_FALSE(RegionIsNormalized(Bands({{0, 0, {{0, 1}}}})));
  EXPECT_FALSE(RegionIsNormalized(Bands({{0, 1, {{2, 2}}}})));

  const range_region a = Bands({{0, 2, {{0, 1}}}});              // cells (0,0) and (1,0)
  const range_region b = Bands({{1, 2, {{1, 2}}}});              // cell (1,1)
  const range_region c = Bands({{0, 3, {{0, 3}}}});              // everything
  // Both cover row 1, but the spans [0,1) and [1,2) only touch at column 1, so they share no cell.
  EXPECT_FALSE(a.intersects(b));
  range_region ab = a;
  ab.intersection(b);
  EXPECT_TRUE(ab.bands.empty());
  EXPECT_TRUE(a.intersects(c));
  range_region u = a;
  // Appending breaks the normal form on purpose: rows 0-2 and 1-2 overlap. Normalize has to split
  // them into row 0 with [0,1) and row 1 with [0,2).
  u.bands.push_back(b.bands[0]);
  RegionBands::Normalize(u);
  ASSERT_EQ(u.bands.size(), 2u);
  ASSERT_EQ(u.bands[1].spans.size(), 1u);  // touching cells merge
  EXPECT_EQ(u.bands[1].spans[0].right, 2);
  range_region hole = c;
  hole.remove(b);
  EXPECT_TRUE(RegionIsNormalized(hole));
  // Without the centre cell, row 1 is [0,1) and [2,3). Rows 0 and 2 are equal but not neighbours,
  // so they stay separate bands.
  ASSERT_EQ(hole.bands.size(), 3u);
  EXPECT_EQ(hole.bands[1].spans.size(), 2u);
  range_region none = a;
  none.remove(c);
  EXPECT_TRUE(none.bands.empty());
}

}  // namespace

#include "ui/draw/SpanList.h"

namespace {

TEST(RegionOps, NormalisedSpanRows) {
  using nbui::draw::Band;
  using nbui::draw::SpanList;
  auto list = [](std::vector<Band> bands) {
    SpanList l;
    l.bands = std::move(bands);
    return l;
  };
  EXPECT_TRUE(SpanRowsAreNormalized(list({{0, 1, {{0, 2, 0, 1}, {2, 4, 0, 2}}}})));   // touching, tags differ
  EXPECT_FALSE(SpanRowsAreNormalized(list({{0, 1, {{0, 2, 0, 2}, {2, 4, 0, 2}}}})));  // touching, same tag
  EXPECT_FALSE(SpanRowsAreNormalized(list({{0, 1, {{0, 3, 0, 1}, {2, 4, 0, 2}}}})));  // overlapping
  EXPECT_FALSE(SpanRowsAreNormalized(list({{0, 1, {{0, 2, 0, 1}}}, {1, 2, {{0, 2, 0, 1}}}})));
  // Equal spans with different tags keep neighbouring rows apart; with the same tag, as above,
  // they should have been one band.
  EXPECT_TRUE(SpanRowsAreNormalized(list({{0, 1, {{0, 2, 0, 1}}}, {1, 2, {{0, 2, 0, 2}}}})));
  // Bands must also run in ascending row order.
  EXPECT_FALSE(SpanRowsAreNormalized(list({{1, 2, {{0, 2, 0, 1}}}, {0, 1, {{0, 2, 0, 2}}}})));
  EXPECT_FALSE(SpanRowsAreNormalized(list({{0, 1, {{2, 2, 0, 1}}}})));
}

}  // namespace
