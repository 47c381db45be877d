/*
 * Turns an elliptical arc into a chain of straight edges by walking round the unit circle and
 * mapping each point through one matrix. Both constructors reduce their input to that matrix, its
 * inverse and the cosine and sine of the end points, then call Flatten, which depends on those
 * fields being set. When the matrix cannot be inverted the edge list stays empty.
 */
#include "ui/draw/ArcSegment.h"

#include <algorithm>
#include <cmath>

namespace nbui::draw {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Brings the angle into 0 to a full turn, both ends included, so a sweep of exactly 2 pi stays a
// whole ellipse and does not collapse to 0.
double WrapSweep(double a) {
  while (a < 0) a += kTwoPi;
  while (a > kTwoPi) a -= kTwoPi;
  return a;
}

Matrix3 EllipseTransform(PointD centre, double rx, double ry, double rotation) {
  const Matrix3 rst = Transform::RotateScaleTranslate({0, 0}, rotation, {1, 1}, centre);
  const Matrix3 radii{rx, 0, 0, 0, ry, 0, 0, 0, 1};
  // The radii apply first, then the rotation and the move to the centre; the other order would
  // skew a rotated ellipse.
  return Transform::Multiply(rst, radii);
}

}  // namespace

int32_t SegmentCount(double rx, double ry, double sweep) {
  const double n = std::sqrt((rx + ry) * 0.5) * sweep;
  // Radii of 100 and a quarter turn give n = 15.708, k = -157 and (5 + 157) / 10 = 16 segments.
  const auto k = static_cast<int64_t>(-10 * n);
  return static_cast<int32_t>(n >= 0 ? (5 - k) / 10 : (-5 - k) / 10);
}

ArcSegment::ArcSegment(PointD centre, double rx, double ry, double rotation, double startAngle, double endAngle,
                       bool reversed_, bool closed_, int32_t count)
    : startCos(std::cos(startAngle)),
      startSin(std::sin(startAngle)),
      endCos(std::cos(endAngle)),
      endSin(std::sin(endAngle)),
      reversed(reversed_),
      closed(closed_) {
  const double sweep = WrapSweep(endAngle - startAngle);
  transform = EllipseTransform(centre, rx, ry, rotation);
  if (!Transform::Invert(inverse, transform)) return;  // a flat ellipse: no arc
  Flatten(closed, count == -1 ? SegmentCount(rx, ry, sweep) : count, sweep);
}

ArcSegment::ArcSegment(PointD p1, PointD p2, double rx, double ry, double rotation, bool largeArc, bool sweepFlag,
                       bool closed_)
    : closed(closed_) {
  const double cp = std::cos(rotation);
  const double sp = std::sin(rotation);
  const double hx = (p1.x - p2.x) / 2;
  const double hy = (p1.y - p2.y) / 2;
  const double xp = cp * hx + sp * hy;
  const double yp = cp * hy - sp * hx;
  const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
  // The radii are too small to reach both points, so they grow in proportion: points 20 apart with
  // radii of 5 give lambda 4 and radii of 10.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double rx2 = rx * rx;
  const double ry2 = ry * ry;
  const double f = (rx2 * ry2 - rx2 * yp * yp - ry2 * xp * xp) / (ry2 * xp * xp + rx2 * yp * yp);
  // After that growth f is about 0 and rounding can push it below, where the root would be NaN.
  const double g = std::sqrt(std::max(f, 0.0));
  const double sign = largeArc == sweepFlag ? -1.0 : 1.0;
  const double cxp = sign * g * rx * yp / ry;
  const double cyp = -sign * g * ry * xp / rx;
  const PointD centre{cp * cxp - sp * cyp + (p1.x + p2.x) / 2, sp * cxp + cp * cyp + (p1.y + p2.y) / 2};

  transform = EllipseTransform(centre, rx, ry, rotation);
  if (!Transform::Invert(inverse, transform)) return;  // a flat ellipse: no arc
  // Mapped back to the unit circle, the coordinates of each end point are directly its cosine and
  // sine.
  const PointD s = Transform::Apply(inverse, p1);
  const PointD e = Transform::Apply(inverse, p2);
  startCos = s.x;
  startSin = s.y;
  endCos = e.x;
  endSin = e.y;

  double delta = WrapSweep(std::atan2(endSin, endCos) - std::atan2(startSin, startCos));
  // Takes the other way round when the angle disagrees with the flag: 3/2 pi without largeArc
  // becomes pi / 2. The sweep flag then only sets the sign.
  if (largeArc == (delta < kPi)) delta = kTwoPi - delta;
  const double signedSweep = sweepFlag ? delta : -delta;
  // Coincident end points make f infinite and the centre NaN; such an arc gets no edges.
  if (!std::isnan(signedSweep)) Flatten(closed, SegmentCount(rx, ry, delta), signedSweep);
}

void ArcSegment::Flatten(bool closed_, int32_t count, double sweep) {
  edges.clear();
  if (count <= 0) return;
  // One sine and cosine serve the whole arc, as each further point comes from rotating the last
  // one by the same step.
  const double step = sweep / count;
  double rc = std::cos(step);
  double rs = std::sin(step);
  double cx = startCos;
  double cy = startSin;
  if (reversed) {
    cx = endCos;
    cy = endSin;
    // 1 / r for a unit r is its conjugate.
    const double d = rc * rc + rs * rs;
    rc = rc / d;
    rs = -rs / d;
  }
  const auto rotate = [&] {
    const double nx = cx * rc - cy * rs;
    const double ny = cx * rs + cy * rc;
    cx = nx;
    cy = ny;
  };
  PointD previous = Transform::Apply(transform, {cx, cy});
  const PointD first = previous;
  rotate();
  edges.reserve(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    const PointD p = Transform::Apply(transform, {cx, cy});
    Edge e = MakeEdge(previous, p, closed_);
    // Has to come before the push, while edges.back() is still the preceding edge.
    if (closed_ && i > 1) JoinEdges(edges.back(), e);
    edges.push_back(e);
    previous = p;
    rotate();
  }
  if (closed_ && !edges.empty()) {
    const double dx = previous.x - first.x;
    const double dy = previous.y - first.y;
    // The distance is squared, so ends within about 0.03 units count as meeting and are joined
    // like inner neighbours; otherwise both loose ends get a fixed cut.
    if (dx * dx + dy * dy <= 0.001) {
      JoinEdges(edges.back(), edges.front());
    } else {
      edges.front().startCut = {0, 1};
      edges.back().endCut = {0, 1};
    }
  }
}

}  // namespace nbui::draw
