/*
 * Feeds small paths to a builder and reads back its flattened edges, cut vectors, bounds and
 * current point. Straight shapes are checked against literal numbers. Smooth and relative curves
 * are drawn again in a reference builder with their control points written out, and the two edge
 * lists are compared. Lines and curves continue from the current point, so AddSubpath has to come
 * first.
 */
#include "ui/draw/PathBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::RECT;

namespace nbui::draw {
namespace {

bool IsJoined(const Edge& a, const Edge& b) {
  return a.endCut != CutVector{1, 0} && b.startCut != CutVector{-1, 0};
}

TEST(PathBuilderTest, ClosedTriangleJoinsEveryCorner) {
  PathBuilder p;
  p.AddSubpath({{0, 0}, {10, 0}, {10, 10}});
  p.ClosePath();
  const auto& e = p.subpaths.at(0).edges;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(IsJoined(e[0], e[1]));
  EXPECT_TRUE(IsJoined(e[1], e[2]));
  EXPECT_TRUE(IsJoined(e[2], e[0]));
  EXPECT_EQ(p.minX, 0);
  EXPECT_EQ(p.maxY, 10);
  // GetBounds leaves one unit around the points, so 0 to 10 comes out as -1 to 11 both ways.
  const RECT b = p.GetBounds();
  EXPECT_EQ(b.left, -1);
  EXPECT_EQ(b.top, -1);
  EXPECT_EQ(b.right, 11);
  EXPECT_EQ(b.bottom, 11);
}

TEST(PathBuilderTest, CloseAtStartAddsNoEdgeButJoins) {
  PathBuilder p;
  // The fourth point already returns to the start, so ClosePath must not append a fourth edge
  // without length.
  p.AddSubpath({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  p.ClosePath();
  const auto& e = p.subpaths.at(0).edges;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(IsJoined(e[2], e[0]));
}

TEST(PathBuilderTest, RepeatedPointIsDropped) {
  PathBuilder p;
  p.AddSubpath({{0, 0}});
  p.AddSegments({{5, 0}, {5, 0}, {5, 5}});
  EXPECT_EQ(p.subpaths[0].edges.size(), 2u);
}

TEST(PathBuilderTest, OpenBuilderNeverJoins) {
  PathBuilder p(true);
  p.AddSubpath({{0, 0}, {10, 0}, {10, 10}});
  p.ClosePath();
  ASSERT_EQ(p.subpaths.size(), 1u);
  ASSERT_EQ(p.subpaths[0].edges.size(), 3u);  // closing adds the edge back to the start
  for (const Edge& e : p.subpaths[0].edges) {
    EXPECT_EQ(e.startCut, (CutVector{1, 0}));
    EXPECT_EQ(e.endCut, (CutVector{-1, 0}));
    // (5, 1) lies inside the triangle, one unit from its first edge, and still no edge may cover
    // it.
    EXPECT_FALSE(e.Coverage({5, 1}, e.ClosestPoint({5, 1})));
  }
}

TEST(PathBuilderTest, SmoothCubicReflectsOnlyAfterCubic) {
  PathBuilder a;
  a.AddSubpath({{0, 0}});
  a.SmoothCubicTo({{{10, 10}, {20, 0}}});
  // First control is the current point: same curve as a cubic with c1 = (0, 0).
  PathBuilder ref;
  ref.AddSubpath({{0, 0}});
  ref.CubicTo({{{0, 0}, {10, 10}, {20, 0}}});
  ASSERT_EQ(a.subpaths[0].edges.size(), ref.subpaths[0].edges.size());
  EXPECT_EQ(a.subpaths[0].edges[3].x1, ref.subpaths[0].edges[3].x1);

  PathBuilder b;
  b.AddSubpath({{0, 0}});
  b.CubicTo({{{0, 10}, {10, 10}, {10, 0}}});
  // Only the second control and the end are given; the first comes from the control the cubic
  // before left behind: 2 * (10, 0) - (10, 10) = (10, -10).
  b.SmoothCubicTo({{{20, -10}, {20, 0}}});
  PathBuilder refB;
  refB.AddSubpath({{0, 0}});
  refB.CubicTo({{{0, 10}, {10, 10}, {10, 0}}});
  refB.CubicTo({{{10, -10}, {20, -10}, {20, 0}}});  // reflection of (10, 10) about (10, 0)
  ASSERT_EQ(b.subpaths[0].edges.size(), refB.subpaths[0].edges.size());
  for (size_t i = 0; i < b.subpaths[0].edges.size(); ++i) {
    EXPECT_EQ(b.subpaths[0].edges[i].x1, refB.subpaths[0].edges[i].x1);
    EXPECT_EQ(b.subpaths[0].edges[i].y1, refB.subpaths[0].edges[i].y1);
  }
  EXPECT_EQ(b.Current().lastCommand, 0);
}

TEST(PathBuilderTest, RelativeForms) {
  PathBuilder p;
  p.AddSubpath({{5, 5}});
  // All three offsets count from (5, 5), not from one another: the end is (15, 5) and the second
  // control (15, 15). Chained offsets would end at (25, 25).
  p.CubicToRelative({{{0, 10}, {10, 10}, {10, 0}}});
  EXPECT_EQ(p.Current().current, (PointD{15, 5}));
  EXPECT_EQ(p.Current().control, (PointD{15, 15}));

  PointD c{0, 0};
  // Here the offsets do chain, each from the point before, and c is moved along to the last point.
  const auto pts = PathBuilder::ToAbsolutePoints({{1, 0}, {1, 0}, {0, 2}}, c);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0], (PointD{1, 0}));
  EXPECT_EQ(pts[1], (PointD{2, 0}));
  EXPECT_EQ(pts[2], (PointD{2, 2}));
  EXPECT_EQ(c, (PointD{2, 2}));

  PathBuilder q;
  q.AddSubpath({{1, 1}});
  // Runs (1, 1), (3, 1), (3, 4), (1, 4) and back to (1, 1): four edges without ClosePath.
  q.LinesRelative({{2, 0}, {0, 3}}).HorizontalBy(-2).VerticalBy(-3);
  EXPECT_EQ(q.Current().current, (PointD{1, 1}));
  EXPECT_EQ(q.subpaths[0].edges.size(), 4u);
}

// Every control and end point of the relative quadratic steps is taken from the current point
// at the call's start: the same pieces as the absolute form with the start added.
TEST(PathBuilderTest, QuadraticByTakesEveryPointFromTheStart) {
  PathBuilder rel;
  rel.AddSubpath({{5, 5}});
  // Were the second piece taken from the first one's end, (15, 5), it would finish at (35, 5)
  // instead of (25, 5).
  rel.QuadraticBy({{{0, 10}, {10, 0}}, {{15, -10}, {20, 0}}});
  PathBuilder ref;
  ref.AddSubpath({{5, 5}});
  ref.QuadTo({{{5, 15}, {15, 5}}, {{20, -5}, {25, 5}}});
  EXPECT_EQ(rel.Current().current, (PointD{25, 5}));
  EXPECT_EQ(rel.Current().control, (PointD{20, -5}));
  const auto& a = rel.subpaths[0].edges;
  const auto& b = ref.subpaths[0].edges;
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 2u) << "flattened into several edges";
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x0, b[i].x0) << i;
    EXPECT_EQ(a[i].y0, b[i].y0) << i;
    EXPECT_EQ(a[i].x1, b[i].x1) << i;
    EXPECT_EQ(a[i].y1, b[i].y1) << i;
  }
}

TEST(PathBuilderTest, ArcToUsesDegreesAndEndsAtTarget) {
  PathBuilder p;
  p.AddSubpath({{0, 0}});
  p.ArcTo({10, 20, 90, false, true, {20, 0}});
  const auto& e = p.subpaths[0].edges;
  ASSERT_FALSE(e.empty());
  EXPECT_NEAR(e.back().x1, 20, 1e-4);
  EXPECT_NEAR(e.back().y1, 0, 1e-4);
  // Rotated by 90 degrees the 20-long semi-axis lies along x, so the chord of 20 cuts the
  // ellipse at y = sqrt(75) from its centre: the arc rises 10 - 8.66. Unrotated it would
  // be a half ellipse 20 high.
  float minY = 0, maxY = 0;
  for (const Edge& x : e) minY = std::min(minY, x.y1), maxY = std::max(maxY, x.y1);
  // Half the chord is 10, so y = 10 * sqrt(1 - (10 / 20)^2) = 8.66 and the rise is 1.34. Taking
  // the larger of both directions accepts an arc on either side of the chord.
  EXPECT_NEAR(std::max(-minY, maxY), 10 - std::sqrt(75.0), 0.05);
  EXPECT_EQ(p.Current().current, (PointD{20, 0}));
}

}  // namespace
}  // namespace nbui::draw
