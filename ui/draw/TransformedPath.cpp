/*
 * Maps path commands point by point and hands them to the builder, while finished edges go through
 * TransformEdge, which also carries their cut vectors. Cuts are stored relative to their edge, so
 * each is turned into a plane vector, transformed, and expressed again relative to the new edge.
 */
#include "ui/draw/TransformedPath.h"

namespace nbui::draw {

namespace {

// The plane vector a * d + b * n of a cut.
PointD CutInPlane(const CutVector& c, double dx, double dy) {
  // n is d turned by 90 degrees and equally long, so cuts count in edge lengths: on the edge (4,
  // 0), along 0.5 and normal 0.25 give (2, 1).
  return {c.along * dx - c.normal * dy, c.along * dy + c.normal * dx};
}

CutVector CutInFrame(PointD w, double dx, double dy) {
  // The reverse of CutInPlane. The edge must have length, or this divides by zero.
  const double k = 1.0 / (dx * dx + dy * dy);
  return {static_cast<float>((w.x * dx + w.y * dy) * k), static_cast<float>((w.y * dx - w.x * dy) * k)};
}

}  // namespace

Edge TransformEdge(const Matrix3& m, const Edge& e) {
  const PointD s{e.x0, e.y0};
  const PointD t{e.x1, e.y1};
  const PointD s2 = Transform::Apply(m, s);
  const PointD t2 = Transform::Apply(m, t);
  Edge out = MakeEdge(s2, t2, true);
  const double dx = static_cast<double>(e.x1) - e.x0;
  const double dy = static_cast<double>(e.y1) - e.y0;
  // Taken from the stored end points, since the cuts are relative to the edge as stored.
  const double ndx = static_cast<double>(out.x1) - out.x0;
  const double ndy = static_cast<double>(out.y1) - out.y0;
  if ((dx == 0 && dy == 0) || (ndx == 0 && ndy == 0)) return out;
  const auto carry = [&](const CutVector& c, PointD at, PointD at2) {
    // The cut's tip is mapped as a point and the mapped end subtracted, which cancels the
    // translation. Scale (1, 2) takes the vector (2, 1) on the edge (4, 0) to (2, 2), so normal
    // grows from 0.25 to 0.5.
    const PointD w = CutInPlane(c, dx, dy);
    const PointD q = Transform::Apply(m, {at.x + w.x, at.y + w.y});
    return CutInFrame({q.x - at2.x, q.y - at2.y}, ndx, ndy);
  };
  out.startCut = carry(e.startCut, s, s2);
  out.endCut = carry(e.endCut, t, t2);
  return out;
}

TransformedPath::TransformedPath(PathBuilder& p, const Matrix3& m)
    : transform(m), invertible(Transform::Invert(inverse, m)), path(&p) {}

TransformedPath::TransformedPath(PathBuilder& p, PointD origin, double angle, PointD scale, PointD translation)
    : TransformedPath(p, Transform::RotateScaleTranslate(origin, angle, scale, translation)) {}

std::vector<PointD> TransformedPath::Map(const std::vector<PointD>& points) const {
  std::vector<PointD> out;
  out.reserve(points.size());
  for (const PointD& p : points) out.push_back(Map(p));
  return out;
}

TransformedPath& TransformedPath::AddSubpath(const std::vector<PointD>& points) {
  if (!invertible) return *this;
  path->AddSubpath(Map(points));
  return *this;
}

TransformedPath& TransformedPath::AddSegments(const std::vector<PointD>& points) {
  if (!invertible) return *this;
  path->AddSegments(Map(points));
  return *this;
}

TransformedPath& TransformedPath::CubicTo(const std::vector<CubicGroup>& groups) {
  if (!invertible) return *this;
  std::vector<CubicGroup> out;
  out.reserve(groups.size());
  // Mapping the control points is enough, because an affine map of a Bezier curve is the curve of
  // the mapped points.
  for (const CubicGroup& g : groups) out.push_back({Map(g.c1), Map(g.c2), Map(g.end)});
  path->CubicTo(out);
  return *this;
}

TransformedPath& TransformedPath::QuadTo(const std::vector<QuadGroup>& groups) {
  if (!invertible) return *this;
  std::vector<QuadGroup> out;
  out.reserve(groups.size());
  for (const QuadGroup& g : groups) out.push_back({Map(g.c), Map(g.end)});
  path->QuadTo(out);
  return *this;
}

TransformedPath& TransformedPath::ClosePath() {
  if (!invertible) return *this;
  path->ClosePath();
  return *this;
}

TransformedPath& TransformedPath::AddArcEdges(const ArcSegment& arc) {
  if (!invertible) return *this;
  for (const Edge& e : arc.edges) path->edges.push_back(TransformEdge(transform, e));
  return *this;
}

}  // namespace nbui::draw
