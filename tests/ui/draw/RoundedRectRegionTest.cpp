/*
 * Builds regions from a rectangle and a template picture whose transparent corner pixels decide
 * how much each row loses. The tests probe the result by point and by its bands of spans, covering
 * a normal rectangle, an opaque template, a rectangle smaller than the template and a view
 * reaching outside its pixels.
 */
#include "ui/draw/RoundedRectRegion.h"

#include <gtest/gtest.h>

#include <vector>

using plat::RECT;

namespace nbui::draw {
namespace {

// An 8 x 8 mirror-symmetric template whose corners lose 3, 1, 0, 0 pixels per row.
std::vector<uint32_t> RoundTemplate() {
  std::vector<uint32_t> px(64, 0xFF000000);
  const int cut[8] = {3, 1, 0, 0, 0, 0, 1, 3};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < cut[y]; ++x) {
      px[static_cast<size_t>(y * 8 + x)] = 0;
      px[static_cast<size_t>(y * 8 + 7 - x)] = 0;
    }
  }
  return px;
}

TEST(RoundedRectRegionTest, CornersFollowTheTemplate) {
  std::vector<uint32_t> px = RoundTemplate();
  const BitsView t(px.data(), 8, 8, RECT{0, 0, 8, 8});
  // The region is relative to the rectangle's corner: the offset 100, 50 does not show in the rows
  // or bounds below.
  const auto region = RoundedRectRegion(RECT{100, 50, 130, 70}, t);  // 30 x 20
  struct Row {
    int32_t y, left, right;
  };
  // Right ends are exclusive: row 0 loses 3 of 30 on each side, leaving 3 to 27, and row 19
  // mirrors it at the bottom.
  for (const Row& r : {Row{0, 3, 27}, Row{1, 1, 29}, Row{2, 0, 30}, Row{10, 0, 30}, Row{18, 1, 29}, Row{19, 3, 27}}) {
    EXPECT_FALSE(region.Contains(r.left - 1, r.y)) << r.y;
    EXPECT_TRUE(region.Contains(r.left, r.y)) << r.y;
    EXPECT_TRUE(region.Contains(r.right - 1, r.y)) << r.y;
    EXPECT_FALSE(region.Contains(r.right, r.y)) << r.y;
  }
  // Bands are disjoint and sorted.
  for (size_t i = 1; i < region.bands.size(); ++i) EXPECT_LE(region.bands[i - 1].bottom, region.bands[i].top);
  EXPECT_EQ(region.bands.front().spans.size(), 1u);
  const RECT b = region.Bounds();
  EXPECT_EQ(b.right, 30);
  EXPECT_EQ(b.bottom, 20);
}

TEST(RoundedRectRegionTest, OpaqueTemplateGivesWholeRectangle) {
  std::vector<uint32_t> px(64, 0xFF102030);
  const BitsView t(px.data(), 8, 8, RECT{0, 0, 8, 8});
  const auto region = RoundedRectRegion(RECT{0, 0, 30, 20}, t);
  // Rows with equal spans share a band, so 20 untrimmed rows make just one.
  ASSERT_EQ(region.bands.size(), 1u);
  EXPECT_EQ(region.bands[0].top, 0);
  EXPECT_EQ(region.bands[0].bottom, 20);
  ASSERT_EQ(region.bands[0].spans.size(), 1u);
  EXPECT_EQ(region.bands[0].spans[0], (PrimMath::intervals::range_span{0, 30}));
}

TEST(RoundedRectRegionTest, SmallRectangleShrinksTheCorners) {
  std::vector<uint32_t> px = RoundTemplate();
  const BitsView t(px.data(), 8, 8, RECT{0, 0, 8, 8});
  // 4 x 4: n = 2, cw = 2; row 0 loses min(3, 2) = 2 pixels on each side.
  const auto region = RoundedRectRegion(RECT{0, 0, 4, 4}, t);
  for (int x = 0; x < 4; ++x) EXPECT_FALSE(region.Contains(x, 0)) << x;
  // Row 1 loses one pixel on each side, which leaves columns 1 and 2.
  EXPECT_FALSE(region.Contains(0, 1));
  EXPECT_TRUE(region.Contains(1, 1));
  EXPECT_TRUE(region.Contains(2, 1));
  EXPECT_FALSE(region.Contains(3, 1));
  // Pixels outside the template's array count as transparent: a template view reaching
  // beyond its buffer trims the corners fully.
  const BitsView off(px.data(), 8, 8, RECT{-8, -8, 8, 8});
  // The view is 16 x 16 and its top-left 8 x 8 quarter lies before the buffer, so that corner
  // reads as transparent, while column 15 in the middle of the edge is kept.
  const auto r2 = RoundedRectRegion(RECT{0, 0, 30, 20}, off);
  EXPECT_FALSE(r2.Contains(0, 0));
  EXPECT_TRUE(r2.Contains(15, 0));
}

}  // namespace
}  // namespace nbui::draw
