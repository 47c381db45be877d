/*
 * Checks how arcs and Bezier curves are turned into straight edges, along with the matrix helpers
 * for moving points. The tests look at how many edges a curve gets, where the first and last ones
 * lie, and how their ends are cut: joined to a neighbour or square at an open end. The last test
 * measures how far the edges stray from the true curve, which ties the automatic edge counts to a
 * drawing error in pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/BezierCurve.h"
#include "ui/draw/Transform.h"

namespace nbui::draw {
namespace {


TEST(TransformTest, RotateScaleTranslateInvertMultiply) {
  const Matrix3 m = Transform::RotateScaleTranslate({1, 2}, std::numbers::pi / 2, {2, 3}, {10, 20});
  // (x, y) -> move by (1, 2), scale (2, 3), rotate 90 degrees, translate (10, 20).
  const PointD p = Transform::Apply(m, {0, 0});
  // The origin moves to (1, 2), scales to (2, 6), turns to (-6, 2) and ends at (4, 22).
  EXPECT_NEAR(p.x, 10 - 6, 1e-12);
  EXPECT_NEAR(p.y, 20 + 2, 1e-12);
  const Matrix3 inv = Transform::Inverted(m);
  const PointD back = Transform::Apply(inv, p);
  EXPECT_NEAR(back.x, 0, 1e-12);
  EXPECT_NEAR(back.y, 0, 1e-12);
  const Matrix3 id = Transform::Multiply(m, inv);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(id[i], Transform::Identity()[i], 1e-12);
}

TEST(CurveFlatteningTest, SegmentCountTable) {
  struct Case {
    double rx, ry, sweep;
    int32_t n;
  };
  // With equal radii the count is the square root of the radius times the sweep, cut to one
  // decimal and then rounded with halves going away from zero. For radius 10 and a full turn 19.87
  // becomes 19.8 and then 20. A negative sweep gives a negative count.
  const Case cases[] = {
      {10, 10, 2 * std::numbers::pi, 20},  // sqrt(10) * 2pi = 19.87
      {1, 1, 0.3, 0},         // tiny arcs get no segments
      {1, 1, 0.45, 0},        // 0.45 is cut to 0.4 first
      {1, 1, 0.55, 1},        // 0.5 rounds away from zero
      {1, 1, -0.55, -1},
      {100, 100, std::numbers::pi / 2, 16},  // 15.708
  };
  for (const Case& c : cases) EXPECT_EQ(SegmentCount(c.rx, c.ry, c.sweep), c.n) << c.rx << " " << c.sweep;
}

TEST(CurveFlatteningTest, FullCircleClosesIntoRing) {
  // A last argument of -1 leaves the number of edges to the automatic count, which is 20 for this
  // radius, as in the table above.
  const ArcSegment arc({50, 50}, 10, 10, 0, 0, 2 * std::numbers::pi, false, true, -1);
  ASSERT_EQ(arc.edges.size(), 20u);
  const Edge& first = arc.edges.front();
  const Edge& last = arc.edges.back();
  EXPECT_NEAR(last.x1, first.x0, 1e-4);
  EXPECT_NEAR(last.y1, first.y0, 1e-4);
  // Ring: the ends are joined, not cut square.
  EXPECT_NE(first.startCut, (CutVector{0, 1}));
  EXPECT_NE(first.startCut, (CutVector{-1, 0}));
  for (const Edge& e : arc.edges) {
    EXPECT_NEAR(std::hypot(e.x0 - 50, e.y0 - 50), 10, 1e-4);
  }
  // Every point of the circle's interior is claimed by its nearest edge.
  const PointD centreish{52, 47};
  size_t best = 0;
  float bestD = 1e30f;
  for (size_t i = 0; i < arc.edges.size(); ++i) {
    const ClosestPointResult r = arc.edges[i].ClosestPoint(centreish);
    const float d = (r.x - 52.f) * (r.x - 52.f) + (r.y - 47.f) * (r.y - 47.f);
    // Squared distances are enough to find the nearest edge, and on a tie the earlier edge stays.
    // That edge must then accept the point as its own, or a gap would appear inside the circle.
    if (d < bestD) bestD = d, best = i;
  }
  EXPECT_TRUE(arc.edges[best].Coverage(centreish, arc.edges[best].ClosestPoint(centreish)));
}

TEST(CurveFlatteningTest, OpenQuarterArcHasSquareEnds) {
  const ArcSegment arc({0, 0}, 20, 20, 0, 0, std::numbers::pi / 2, false, true, -1);
  ASSERT_FALSE(arc.edges.empty());
  EXPECT_EQ(arc.edges.front().startCut, (CutVector{0, 1}));
  EXPECT_EQ(arc.edges.back().endCut, (CutVector{0, 1}));
  EXPECT_NEAR(arc.edges.front().x0, 20, 1e-4);
  EXPECT_NEAR(arc.edges.back().y1, 20, 1e-4);
}

TEST(CurveFlatteningTest, ReversedArcWalksBackwards) {
  // The same quarter as before, but walked from (0, 20) to (20, 0), with exactly eight edges asked
  // for in place of the automatic count.
  const ArcSegment arc({0, 0}, 20, 20, 0, 0, std::numbers::pi / 2, true, false, 8);
  ASSERT_EQ(arc.edges.size(), 8u);
  EXPECT_NEAR(arc.edges.front().x0, 0, 1e-4);
  EXPECT_NEAR(arc.edges.front().y0, 20, 1e-4);
  EXPECT_NEAR(arc.edges.back().x1, 20, 1e-4);
  EXPECT_NEAR(arc.edges.back().y1, 0, 1e-4);
}

TEST(CurveFlatteningTest, EndpointFormGrowsTooSmallRadii) {
  const ArcSegment arc({0, 0}, {20, 0}, 1, 1, 0, false, true, false);
  // Radii grow to 10: the centre is the midpoint, the arc passes both points.
  EXPECT_NEAR(arc.transform[2], 10, 1e-9);
  EXPECT_NEAR(arc.transform[5], 0, 1e-9);
  EXPECT_NEAR(arc.transform[0], 10, 1e-9);
  ASSERT_FALSE(arc.edges.empty());
  EXPECT_NEAR(arc.edges.front().x0, 0, 1e-4);
  EXPECT_NEAR(arc.edges.back().x1, 20, 1e-4);
  EXPECT_NEAR(arc.edges.back().y1, 0, 1e-4);
}

TEST(CurveFlatteningTest, EndpointFormLargeArcCoversThreeQuarters) {
  // (10, 0) and (0, 10) on the circle of radius 10 around the origin.
  const ArcSegment small({10, 0}, {0, 10}, 10, 10, 0, false, true, false);
  const ArcSegment large({10, 0}, {0, 10}, 10, 10, 0, true, false, false);
  // Adds up the chord lengths, which come out slightly shorter than the arc, hence the tolerances.
  // The expected lengths are 15.71 for the quarter and 47.12 for the three quarters.
  const auto sweepOf = [](const ArcSegment& a) {
    double s = 0;
    for (const Edge& e : a.edges) s += std::hypot(e.x1 - e.x0, e.y1 - e.y0);
    return s;
  };
  EXPECT_NEAR(sweepOf(small), 10 * std::numbers::pi / 2, 0.2);
  EXPECT_NEAR(sweepOf(large), 10 * 3 * std::numbers::pi / 2, 0.5);
  // The square root of 10 times a sweep of 4.712 is 14.90, which gives 15 edges.
  EXPECT_EQ(large.edges.size(), static_cast<size_t>(SegmentCount(10, 10, 3 * std::numbers::pi / 2)));
}

TEST(CurveFlatteningTest, BezierEstimatesAndFlattens) {
  const BezierCurve cubic({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, true);
  EXPECT_EQ(cubic.EstimateSegments(), 212);
  ASSERT_EQ(cubic.edges.size(), 212u);
  EXPECT_EQ(cubic.edges.front().x0, 0);
  EXPECT_EQ(cubic.edges.back().x1, 100);
  EXPECT_EQ(cubic.edges.back().y1, 0);
  const PointD mid = cubic.Evaluate(0.5);
  // At one half the four points weigh 1, 3, 3 and 1 eighths, so x is (300 + 100) / 8 = 50 and y is
  // (300 + 300) / 8 = 75.
  EXPECT_DOUBLE_EQ(mid.x, 50);
  EXPECT_DOUBLE_EQ(mid.y, 75);
  // Consecutive edges are joined.
  EXPECT_NE(cubic.edges[1].startCut, (CutVector{-1, 0}));

  // Two points make a straight line, so one edge is enough even though 40 are asked for.
  const BezierCurve line({{0, 0}, {5, 5}}, true, 40);
  ASSERT_EQ(line.edges.size(), 1u);
  EXPECT_EQ(line.edges[0].x1, 5);

  const BezierCurve none({{1, 1}}, true);
  EXPECT_TRUE(none.edges.empty());
  // Without points there is nothing to evaluate, and DBL_MAX marks the result as no real position.
  EXPECT_EQ(BezierCurve({}, true).Evaluate(0.3).x, DBL_MAX);
}

// How far the flattened edges stray from the true curve: the automatic counts keep the
// error of circles and cubics well under a pixel at every size pictures use.
TEST(CurveFlatteningTest, FlatteningToleranceTable) {
  struct Case {
    double r;
    double maxError;  // pixels
  };
  // The gap between a chord and its arc is about r * (pi / n)^2 / 2. With n near 2 * pi * sqrt(r)
  // that comes to 1/8 pixel whatever the radius, so one limit serves from 10 to 1000. The smallest
  // circle gets more room, because rounding the count matters more there.
  const Case circles[] = {{4, 0.2}, {10, 0.15}, {50, 0.15}, {200, 0.15}, {1000, 0.15}};
  for (const Case& c : circles) {
    const ArcSegment arc({0, 0}, c.r, c.r, 0, 0, 2 * std::numbers::pi, false, true, -1);
    double worst = 0;
    for (const Edge& e : arc.edges) {
      const double mx = (e.x0 + e.x1) / 2.0, my = (e.y0 + e.y1) / 2.0;
      worst = std::max(worst, c.r - std::hypot(mx, my));  // sagitta at the chord's middle
    }
    EXPECT_LT(worst, c.maxError) << "r = " << c.r;
  }
  const double scales[] = {0.1, 1, 10};
  for (double k : scales) {
    const BezierCurve cubic({{0, 0}, {0, 100 * k}, {100 * k, 100 * k}, {100 * k, 0}}, true);
    double worst = 0;
    const double n = static_cast<double>(cubic.edges.size());
    for (size_t i = 0; i < cubic.edges.size(); ++i) {
      const Edge& e = cubic.edges[i];
      // Takes the edges as equal steps of the parameter, so the middle of edge i belongs to (i +
      // 0.5) / n. For the first of 212 edges that is 0.5 / 212, about 0.0024.
      const PointD mid = cubic.Evaluate((i + 0.5) / n);
      worst = std::max(worst, std::hypot(mid.x - (e.x0 + e.x1) / 2.0, mid.y - (e.y0 + e.y1) / 2.0));
    }
    EXPECT_LT(worst, 0.1) << "scale " << k;
  }
}

}  // namespace
}  // namespace nbui::draw
