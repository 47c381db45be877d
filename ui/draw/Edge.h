#pragma once
// The straight edge every drawn shape ends up as. Near its ends an edge claims points as
// inside or not through its cut vectors, written in the edge's own frame: (a, b) stands
// for a * d + b * n with d = end - start and n = (-d.y, d.x).
#include <cstdint>

#include "platform/core/WinTypes.h"
#include "ui/draw/Transform.h"

namespace nbui::draw {

struct CutVector {
  float along = 0;
  float normal = 0;
  bool operator==(const CutVector&) const = default;
};

struct ClosestPointResult {
  float x = 0;
  float y = 0;
  float t = 0;  // projection parameter, not clamped
  float v = 0;  // signed offset from the edge line in edge lengths; >= 0 toward n
};

struct Edge {
  float x0 = 0, y0 = 0;
  float x1 = 0, y1 = 0;
  CutVector startCut;
  CutVector endCut;

  bool IsDegenerate() const { return x0 == x1 && y0 == y1; }
  ClosestPointResult ClosestPoint(PointD p) const;
  // Whether the edge claims p (with r = ClosestPoint(p)) as inside.
  bool Coverage(PointD p, const ClosestPointResult& r) const;
  bool Intersects(const Edge& other) const;
};

// A closed edge bounds a filled area (inside toward n); an open edge is only stroked.
Edge MakeEdge(PointD start, PointD end, bool closed);
// An edge from (x0, y0) to (x1, y1) with uncut ends.
inline Edge StraightEdge(double x0, double y0, double x1, double y1) {
  Edge e;
  e.x0 = static_cast<float>(x0);
  e.y0 = static_cast<float>(y0);
  e.x1 = static_cast<float>(x1);
  e.y1 = static_cast<float>(y1);
  return e;
}

// Cuts previous's end and next's start along the bisector of their directions.
void JoinEdges(Edge& previous, Edge& next);

// Pixel box (right and bottom exclusive) that a stroke of the edge with this width touches,
// clipped; (0, 0, 0, 0) when nothing is left.
plat::RECT StrokeBounds(const Edge& e, const plat::RECT& clip, double lineWidth);

// Where the line through a1, a2 meets the line through b1, b2. Parallel lines divide by 0.
PointD IntersectLines(PointD a1, PointD a2, PointD b1, PointD b2);

struct PointF {
  float x = 0;
  float y = 0;
  bool operator==(const PointF&) const = default;
};

struct LineIntersection {
  PointF point;             // (0, 0) without a hit
  float determinant = 0;    // cross product of the two directions
  float inverse = 1.0f;     // 1 / determinant; 1 when parallel
  float t = 0;              // along a0 -> a1 (0 at a0, 1 at a1)
  float s = 0;              // along the segment b0 -> b1
  bool hit = false;
};

// Where a segment (kind 0), a ray from a0 through a1 (kind 1) or an endless line (kind 2)
// meets the segment b0-b1, with 0.0001 of tolerance at the ends; other kinds are segments.
// Nearly parallel lines (|determinant| <= 0.0001) never meet.
LineIntersection IntersectLines(int32_t kind, PointF a0, PointF a1, PointF b0, PointF b1);

}  // namespace nbui::draw
