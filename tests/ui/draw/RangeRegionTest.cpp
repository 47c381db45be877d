#include <gtest/gtest.h>

#include "ui/draw/RangeRegion.h"

namespace {

using PrimMath::intervals::range_band;
using PrimMath::intervals::range_region;
using PrimMath::intervals::range_span;

struct Row {
  int32_t top, bottom;
  std::vector<range_span> spans;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const range_region& r) {
  std::vector<Row> out;
  for (const range_band& b : r.bands) out.push_back(Row{b.top, b.bottom, b.spans});
  return out;
}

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
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"zero width", {RECT{2, 0, 2, 5}}, {}},
      {"side by side", {RECT{0, 0, 2, 2}, RECT{2, 0, 5, 2}}, {{0, 2, {{0, 5}}}}},
      {"stacked", {RECT{0, 0, 2, 2}, RECT{0, 2, 2, 4}}, {{0, 4, {{0, 2}}}}},
      {"overlapping", {RECT{0, 0, 4, 4}, RECT{2, 2, 6, 6}},
       {{0, 2, {{0, 4}}}, {2, 4, {{0, 6}}}, {4, 6, {{2, 6}}}}},
      {"reversed", {RECT{4, 3, 1, 1}}, {{1, 3, {{1, 4}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(FromRects(c.rects)), c.rows) << c.name;

  EXPECT_TRUE(RegionBands::BandFromRect(RECT{3, 0, 3, 2}).spans.empty());
  EXPECT_TRUE(MakeRectRegion(RECT{0, 1, 5, 1}).bands.empty());
  EXPECT_EQ(Rows(MakeRectRegion(RECT{1, 2, 3, 4})), (std::vector<Row>{{2, 4, {{1, 3}}}}));
}

TEST(RangeRegion, RemovingAndBounds) {
  // A hole in the middle leaves four pieces in three bands.
  range_region r = MakeRectRegion(RECT{0, 0, 6, 6});
  r.remove(MakeRectRegion(RECT{2, 2, 4, 4}));
  EXPECT_EQ(Rows(r), (std::vector<Row>{{0, 2, {{0, 6}}}, {2, 4, {{0, 2}, {4, 6}}}, {4, 6, {{0, 6}}}}));

  range_region cut = MakeRectRegion(RECT{0, 0, 6, 6});
  RegionBands::RemoveRect(cut, RECT{0, 2, 3, 4});
  EXPECT_EQ(Rows(cut), (std::vector<Row>{{0, 2, {{0, 6}}}, {2, 4, {{3, 6}}}, {4, 6, {{0, 6}}}}));
  RegionBands::RemoveRect(cut, RECT{5, 5, 5, 9});  // empty: nothing
  EXPECT_EQ(cut.bands.size(), 3u);

  std::vector<range_span> spans{{0, 2}, {3, 6}, {8, 9}};
  RegionBands::RemoveInterval(spans, 1, 4);
  EXPECT_EQ(spans, (std::vector<range_span>{{0, 1}, {4, 6}, {8, 9}}));

  const RECT none = RegionBands::BoundingRect(range_region{});
  EXPECT_TRUE(none.right <= none.left);
  const RECT b = RegionBands::BoundingRect(FromRects({RECT{1, 0, 2, 1}, RECT{5, 3, 7, 4}}));
  EXPECT_EQ(std::tie(b.left, b.top, b.right, b.bottom), std::make_tuple(1, 0, 7, 4));

  const RECT u = RectUnion(RECT{3, 3, 3, 9}, RECT{1, 2, 4, 5});
  EXPECT_EQ(std::tie(u.left, u.top, u.right, u.bottom), std::make_tuple(1, 2, 4, 5));
}

}  // namespace
