#include "ui/draw/TransformedPath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/draw/PerspectiveView.h"

namespace nbui::draw {
namespace {

constexpr double kPi = 3.141592653589793;

void ExpectSameEdges(const std::vector<Edge>& a, const std::vector<Edge>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_FLOAT_EQ(a[i].x0, b[i].x0);
    EXPECT_FLOAT_EQ(a[i].y0, b[i].y0);
    EXPECT_FLOAT_EQ(a[i].x1, b[i].x1);
    EXPECT_FLOAT_EQ(a[i].y1, b[i].y1);
    EXPECT_NEAR(a[i].startCut.along, b[i].startCut.along, 1e-6);
    EXPECT_NEAR(a[i].startCut.normal, b[i].startCut.normal, 1e-6);
    EXPECT_NEAR(a[i].endCut.along, b[i].endCut.along, 1e-6);
    EXPECT_NEAR(a[i].endCut.normal, b[i].endCut.normal, 1e-6);
  }
}

TEST(TransformedPathTest, IdentityBehavesLikeTheBuilder) {
  PathBuilder direct;
  direct.AddSubpath({{0, 0}, {10, 0}});
  direct.CubicTo({{{10, 5}, {5, 10}, {0, 10}}});
  direct.ClosePath();

  PathBuilder viaTransform;
  TransformedPath(viaTransform, Transform::Identity())
      .AddSubpath({{0, 0}, {10, 0}})
      .CubicTo({{{10, 5}, {5, 10}, {0, 10}}})
      .ClosePath();
  ExpectSameEdges(direct.subpaths[0].edges, viaTransform.subpaths[0].edges);
}

TEST(TransformedPathTest, ScaleAndTranslate) {
  PathBuilder p;
  TransformedPath t(p, {0, 0}, 0, {2, 2}, {10, 0});
  t.AddSubpath({{0, 0}, {1, 1}});
  ASSERT_EQ(p.subpaths[0].edges.size(), 1u);
  EXPECT_EQ(p.subpaths[0].edges[0].x0, 10);
  EXPECT_EQ(p.subpaths[0].edges[0].y0, 0);
  EXPECT_EQ(p.subpaths[0].edges[0].x1, 12);
  EXPECT_EQ(p.subpaths[0].edges[0].y1, 2);
}

TEST(TransformedPathTest, CurveEdgesKeepTheirCutsThroughTheTransform) {
  // A quarter arc with square ends, scaled and moved: its edges go in as loose edges
  // with the same cuts in their new frames (a similarity keeps frame coordinates).
  const ArcSegment arc({0, 0}, 10, 10, 0, 0, kPi / 2, false, true, -1);
  PathBuilder p;
  TransformedPath(p, {0, 0}, 0, {3, 3}, {5, 7}).AddArcEdges(arc);
  ASSERT_EQ(p.edges.size(), arc.edges.size());
  EXPECT_TRUE(p.subpaths.empty());
  EXPECT_EQ(p.minX, DBL_MAX);
  for (size_t i = 0; i < arc.edges.size(); ++i) {
    EXPECT_NEAR(p.edges[i].x0, arc.edges[i].x0 * 3 + 5, 1e-4);
    EXPECT_NEAR(p.edges[i].startCut.along, arc.edges[i].startCut.along, 1e-5);
    EXPECT_NEAR(p.edges[i].startCut.normal, arc.edges[i].startCut.normal, 1e-5);
    EXPECT_NEAR(p.edges[i].endCut.normal, arc.edges[i].endCut.normal, 1e-5);
  }
}

TEST(TransformedPathTest, MirrorFlipsTheInsideWithTheEdge) {
  // A mirror turns the edge's direction around; the carried cut must still point to the
  // same plane vector, which in the new frame has the opposite normal part.
  Edge e = MakeEdge({0, 0}, {10, 0}, true);
  e.endCut = {0.5f, 0.5f};
  const Matrix3 mirror{1, 0, 0, 0, -1, 0, 0, 0, 1};
  const Edge m = TransformEdge(mirror, e);
  EXPECT_FLOAT_EQ(m.endCut.along, 0.5f);
  EXPECT_FLOAT_EQ(m.endCut.normal, -0.5f);
}

struct Vec2 {
  double x, y;
};

// A singular transform has no inverse: Invert says so and keeps the target, and the shapes
// given through it add no edges, so the picture draws nothing instead of infinities.
TEST(TransformedPathTest, SingularTransformHasNoInverseAndDrawsNothing) {
  const Matrix3 singular[] = {
      Transform::RotateScaleTranslate({0, 0}, 0.3, {0, 1}, {5, 5}),  // squashed flat
      Matrix3{},                                                    // all zeros
      Matrix3{1, 2, 0, 2, 4, 0, 0, 0, 1},                           // rows in proportion
      Matrix3{1, 0, 0, std::nan(""), 1, 0, 0, 0, 1},                // not a number
  };
  for (const Matrix3& m : singular) {
    Matrix3 kept{7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(Transform::Invert(kept, m));
    EXPECT_EQ(kept, (Matrix3{7, 7, 7, 7, 7, 7, 7, 7, 7}));
    PathBuilder path;
    TransformedPath mapped(path, m);
    mapped.AddSubpath({{0, 0}, {10, 0}}).AddSegments({{20, 0}});
    mapped.QuadTo({{{5, 5}, {0, 10}}}).ClosePath();
    mapped.AddArcEdges(ArcSegment({5, 5}, 3, 3, 0, 0, kPi, false, false, -1));
    size_t edges = 0;
    path.ForEachEdge([&](const Edge&) { ++edges; });
    EXPECT_EQ(edges, 0u);
  }
  // A round trip through an invertible transform comes back to the point.
  const Matrix3 m = Transform::RotateScaleTranslate({-3, 2}, 1.1, {2, 0.5}, {7, -4});
  Matrix3 inverse{};
  ASSERT_TRUE(Transform::Invert(inverse, m));
  const PointD back = Transform::Apply(inverse, Transform::Apply(m, {3.5, -8}));
  EXPECT_NEAR(back.x, 3.5, 1e-9);
  EXPECT_NEAR(back.y, -8, 1e-9);
  // A flat ellipse has no arc, in either form.
  EXPECT_TRUE(ArcSegment({5, 5}, 0, 3, 0, 0, kPi, false, false, -1).edges.empty());
  EXPECT_TRUE(ArcSegment({0, 0}, {10, 0}, 5, 0, 0, false, true, false).edges.empty());
}

// The elimination picks, for the first two columns, the row whose entry's binary exponent lies
// nearest 0 (not the largest entry): a matrix singular after its first column stops with the
// row of 1 moved up, the others reduced by it; on a tie the first row stays.
TEST(TransformedPathTest, ReducePivotsOnTheEntryNearestOneInExponentAndReportsAZeroPivot) {
  Transform::Rows3x6 rows{{{0.001, 0.001, 0, 1, 0, 0}, {1, 1, 0, 0, 1, 0}, {1000, 1000, 0, 0, 0, 1}}};
  EXPECT_FALSE(Transform::Reduce(rows));
  const Transform::Rows3x6 stopped{{{1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, -0.001, 0}, {0, 0, 0, 0, -1000, 1}}};
  EXPECT_EQ(rows, stopped);
  // 1.5, -1.25 and 1.75 share the exponent 0: no swap; the rest runs to the identity.
  Transform::Rows3x6 tie{{{1.5, 0, 0, 1, 0, 0}, {-1.25, 1, 0, 0, 1, 0}, {1.75, 0, 1, 0, 0, 1}}};
  ASSERT_TRUE(Transform::Reduce(tie));
  EXPECT_EQ(tie[0][3], 1 / 1.5);
  EXPECT_EQ(tie[1][4], 1.0);
  EXPECT_EQ(tie[2][5], 1.0);
}

// From an eye at (0, 0, -10) onto the plane z = 0: a point on the plane stays, one twice as far
// from the eye comes out at half its distance from the axis.
TEST(PlaneProjectionTest, ProjectsOntoThePlane) {
  const PlaneProjection v{{0, 0, -10}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Case {
    Vec3 p;
    Vec2 expect;
  };
  const Case cases[] = {
      {{1, 1, 0}, {1, 1}},
      {{1, 1, 10}, {0.5, 0.5}},
      {{-2, 4, -5}, {-4, 8}},
  };
  for (const Case& c : cases) {
    const PointD r = v(c.p);
    EXPECT_NEAR(r.x, c.expect.x, 1e-12);
    EXPECT_NEAR(r.y, c.expect.y, 1e-12);
  }
}

}  // namespace
}  // namespace nbui::draw
