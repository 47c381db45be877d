/*
 * Samples a Bezier curve at even parameter steps and links the samples with straight edges. The
 * constructor stores the control points and flattens at once; Flatten uses EstimateSegments for an
 * automatic count and Evaluate for each sample. Changing the points later leaves the edges as they
 * were until Flatten runs again.
 */
#include "ui/draw/BezierCurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace nbui::draw {

BezierCurve::BezierCurve(std::vector<PointD> pts, bool closed, int32_t count, double t0, double span)
    : points(std::move(pts)) {
  Flatten(closed, count, t0, span);
}

int32_t BezierCurve::EstimateSegments() const {
  const auto n = static_cast<int32_t>(points.size());
  if (n < 3) return n;
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  }
  // About 0.7 segments per unit of control polygon length, but at least 1.5 per point: 4 points
  // over a length of 100 give 70.
  return std::max(static_cast<int32_t>(length * 1.414213562373095 * 0.5), (3 * n) / 2);
}

PointD BezierCurve::Evaluate(double t) const {
  if (points.empty()) return {DBL_MAX, DBL_MAX};
  std::vector<PointD> p = points;
  for (size_t level = p.size() - 1; level > 0; --level) {
    for (size_t i = 0; i < level; ++i) {
      // Repeated interpolation in place: p[i + 1] still holds the previous level's value when it
      // is read.
      p[i] = {(1 - t) * p[i].x + t * p[i + 1].x, (1 - t) * p[i].y + t * p[i + 1].y};
    }
  }
  return p[0];
}

void BezierCurve::Flatten(bool closed, int32_t count, double t0, double span) {
  edges.clear();
  if (points.size() >= 3) {
    if (count == -1) count = EstimateSegments();
    const auto k = static_cast<int64_t>(std::ceil(count / span));
    // A span above 1 lowers the count (10 over span 2 gives 5), while a shorter span never raises
    // it above count.
    const auto segments = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(k, 1), count));
    if (segments <= 0) return;
    edges.reserve(static_cast<size_t>(segments));
    PointD previous = Evaluate(t0);
    for (int32_t i = 1; i <= segments; ++i) {
      const PointD p = Evaluate(t0 + i * span / segments);
      Edge e = MakeEdge(previous, p, closed);
      if (closed && i > 1) JoinEdges(edges.back(), e);
      edges.push_back(e);
      previous = p;
    }
  } else if (points.size() == 2) {
    edges.push_back(MakeEdge(points[0], points[1], closed));
  }
}

}  // namespace nbui::draw
