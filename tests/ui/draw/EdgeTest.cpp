#include "ui/draw/Edge.h"

#include <gtest/gtest.h>

using plat::RECT;

namespace nbui::draw {
namespace {

TEST(EdgeTest, MakeEdgeSetsCutsByKind) {
  const Edge closed = MakeEdge({0, 0}, {10, 0}, true);
  EXPECT_EQ(closed.startCut, (CutVector{-1, 0}));
  EXPECT_EQ(closed.endCut, (CutVector{1, 0}));
  const Edge open = MakeEdge({0, 0}, {10, 0}, false);
  EXPECT_EQ(open.startCut, (CutVector{1, 0}));
  EXPECT_EQ(open.endCut, (CutVector{-1, 0}));
}

TEST(EdgeTest, ClosestPointAndCoverageTable) {
  struct Case {
    PointD p;
    bool closed;
    float x, y, t, v;
    bool covered;
  };
  const Case cases[] = {
      {{5, 3}, true, 5, 0, 0.5f, 0.3f, true},      // below a left-to-right edge: inside
      {{5, -3}, true, 5, 0, 0.5f, -0.3f, false},   // above: outside
      {{-5, 2}, true, 0, 0, -0.5f, 0.2f, true},    // beyond the start: clamped to it
      {{15, 2}, true, 10, 0, 1.5f, 0.2f, true},    // beyond the end
      {{5, 0}, true, 5, 0, 0.5f, 0.0f, true},      // on the line counts as inside
      {{5, 3}, false, 5, 0, 0.5f, 0.3f, false},    // open edges never claim a point
      {{5, -3}, false, 5, 0, 0.5f, -0.3f, false},
  };
  for (const Case& c : cases) {
    const Edge e = MakeEdge({0, 0}, {10, 0}, c.closed);
    const ClosestPointResult r = e.ClosestPoint(c.p);
    EXPECT_FLOAT_EQ(r.x, c.x);
    EXPECT_FLOAT_EQ(r.y, c.y);
    EXPECT_FLOAT_EQ(r.t, c.t);
    EXPECT_FLOAT_EQ(r.v, c.v);
    EXPECT_EQ(e.Coverage(c.p, r), c.covered) << c.p.x << "," << c.p.y << " closed " << c.closed;
  }
}

TEST(EdgeTest, DegenerateEdgeClaimsNothing) {
  const Edge e = MakeEdge({3, 4}, {3, 4}, true);
  const ClosestPointResult r = e.ClosestPoint({10, 10});
  EXPECT_EQ(r.x, 3);
  EXPECT_EQ(r.y, 4);
  EXPECT_EQ(r.t, 0);
  EXPECT_EQ(r.v, 0);
  EXPECT_FALSE(e.Coverage({10, 10}, r));
}

TEST(EdgeTest, JoinAtRightAngleCutsAlongBisector) {
  Edge a = MakeEdge({0, 0}, {10, 0}, true);
  Edge b = MakeEdge({10, 0}, {10, 10}, true);
  JoinEdges(a, b);
  EXPECT_FLOAT_EQ(a.endCut.along, 0.5f);
  EXPECT_FLOAT_EQ(a.endCut.normal, 0.5f);
  EXPECT_FLOAT_EQ(b.startCut.along, -0.5f);
  EXPECT_FLOAT_EQ(b.startCut.normal, 0.5f);
  // The corner's inside is the quadrant below a and left of b; the joined ends agree on it.
  for (PointD p : {PointD{9, 1}, PointD{9.9, 0.5}}) {
    EXPECT_TRUE(a.Coverage(p, a.ClosestPoint(p)));
    EXPECT_TRUE(b.Coverage(p, b.ClosestPoint(p)));
  }
  for (PointD p : {PointD{11, -1}, PointD{12, 1}}) {
    EXPECT_FALSE(b.Coverage(p, b.ClosestPoint(p)));
  }
}

TEST(EdgeTest, IntersectsTable) {
  const Edge base = MakeEdge({0, 0}, {10, 0}, false);
  struct Case {
    PointD a, b;
    bool hit;
  };
  const Case cases[] = {
      {{5, -5}, {5, 5}, true},
      {{0, 1}, {10, 1}, false},
      {{5, 0}, {5, 5}, false},   // foot of a T on the line counts as the side of (5, 5)
      {{5, 5}, {5, 0}, false},
      {{12, -5}, {12, 5}, false},  // crosses the line but not the edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base.Intersects(MakeEdge(c.a, c.b, false)), c.hit) << c.a.x << "," << c.a.y;
  }
}

TEST(EdgeTest, StrokeBoundsTable) {
  struct Case {
    PointD a, b;
    double w;
    RECT clip;
    RECT expect;
  };
  const Case cases[] = {
      {{2.5, 2.5}, {7.5, 2.5}, 1, {0, 0, 100, 100}, {1, 1, 10, 5}},
      {{2.5, 2.5}, {7.5, 2.5}, 1, {3, 0, 6, 100}, {3, 1, 6, 5}},
      {{2.5, 2.5}, {7.5, 2.5}, 1, {50, 50, 100, 100}, {0, 0, 0, 0}},
      {{7.5, 2.5}, {2.5, 2.5}, 1, {0, 0, 100, 100}, {1, 1, 10, 5}},
  };
  for (const Case& c : cases) {
    const RECT r = StrokeBounds(MakeEdge(c.a, c.b, true), c.clip, c.w);
    EXPECT_EQ(r.left, c.expect.left);
    EXPECT_EQ(r.top, c.expect.top);
    EXPECT_EQ(r.right, c.expect.right);
    EXPECT_EQ(r.bottom, c.expect.bottom);
  }
}

}  // namespace
}  // namespace nbui::draw

namespace nbui::draw {
namespace {

TEST(EdgeTest, IntersectLines) {
  const PointD p = IntersectLines({0, 0}, {10, 10}, {0, 10}, {10, 0});
  EXPECT_DOUBLE_EQ(p.x, 5);
  EXPECT_DOUBLE_EQ(p.y, 5);
  const PointD q = IntersectLines({0, 0}, {10, 0}, {0, -5}, {0, 5});  // meets at a1
  EXPECT_DOUBLE_EQ(q.x, 0);
  EXPECT_DOUBLE_EQ(q.y, 0);
}

TEST(EdgeTest, IntersectLinesByKind) {
  struct Case {
    int32_t kind;
    PointF a0, a1, b0, b1;
    bool hit;
    PointF point;
    float t;
  };
  const Case cases[] = {
      {0, {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}, 0.5f},
      {0, {0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {0, 0}, 0},     // parallel
      {0, {0, 0}, {0, 0}, {0, 5}, {10, 5}, false, {0, 0}, 0},      // degenerate
      {0, {0, 0}, {4, 0}, {4, -5}, {4, 5}, true, {4, 0}, 1},       // ends on the segment
      {0, {0, 0}, {2, 0}, {4, -5}, {4, 5}, false, {0, 0}, 2},      // a segment short of it
      {1, {0, 0}, {2, 0}, {4, -5}, {4, 5}, true, {4, 0}, 2},       // a ray reaches it
      {1, {0, 0}, {-2, 0}, {4, -5}, {4, 5}, false, {0, 0}, -2},    // a ray pointing away
      {2, {0, 0}, {-2, 0}, {4, -5}, {4, 5}, true, {4, 0}, -2},     // the line behind a0
      {2, {0, 0}, {1, 0}, {4, 1}, {4, 5}, false, {0, 0}, 4},       // misses the segment's ends
      {7, {0, 0}, {2, 0}, {4, -5}, {4, 5}, false, {0, 0}, 2},      // other kinds: a segment
  };
  for (const Case& c : cases) {
    const LineIntersection r = IntersectLines(c.kind, c.a0, c.a1, c.b0, c.b1);
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(r.hit, c.hit);
    EXPECT_EQ(r.point, c.point);
    if (r.determinant == 0) {
      EXPECT_EQ(r.inverse, 1.0f);
      EXPECT_EQ(r.t, 0.0f);
    } else {
      EXPECT_FLOAT_EQ(r.t, c.t);
    }
  }
}

}  // namespace
}  // namespace nbui::draw
