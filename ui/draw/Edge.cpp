/*
 * Builds edges and answers geometric questions about them, without shared state. MakeEdge gives an
 * edge uncut ends, and JoinEdges then tilts the two cuts where neighbours meet. For a point,
 * ClosestPoint comes first, and its t and v tell Coverage which end's cut to apply and on which
 * side the point lies.
 */
#include "ui/draw/Edge.h"

#include <algorithm>
#include <cmath>

using plat::RECT;

namespace nbui::draw {

Edge MakeEdge(PointD start, PointD end, bool closed) {
  Edge e;
  e.x0 = static_cast<float>(start.x);
  e.y0 = static_cast<float>(start.y);
  e.x1 = static_cast<float>(end.x);
  e.y1 = static_cast<float>(end.y);
  // Both kinds of cut run along the edge and differ only in sign, which is how Coverage tells them
  // apart: outward cuts claim the whole n side, inward ones claim nothing.
  if (closed) {
    e.startCut = {-1, 0};
    e.endCut = {1, 0};
  } else {
    e.startCut = {1, 0};
    e.endCut = {-1, 0};
  }
  return e;
}

namespace {

struct Unit {
  float x;
  float y;
};

Unit UnitDirection(const Edge& e) {
  const float dx = e.x1 - e.x0;
  const float dy = e.y1 - e.y0;
  const float len = std::sqrt(dx * dx + dy * dy);
  return {static_cast<float>(static_cast<double>(dx) / len), static_cast<float>(static_cast<double>(dy) / len)};
}

// m written in the frame of the unit direction u.
CutVector InFrame(float mx, float my, Unit u) {
  // u has unit length only up to float rounding, so dividing by its squared length corrects the
  // remainder.
  const float uu = u.x * u.x + u.y * u.y;
  const float along = mx * u.x + my * u.y;
  const float normal = mx * -u.y + my * u.x;
  return {along / uu, normal / uu};
}

}  // namespace

// Neither edge may be degenerate, since its unit direction would be 0/0. A right turn of axes from
// (1, 0) to (0, 1) has the mean (0.5, 0.5), giving a.endCut (0.5, 0.5) and b.startCut (-0.5, 0.5).
// Collinear edges get (1, 0) and (-1, 0), the same as closed uncut ends.
void JoinEdges(Edge& a, Edge& b) {
  const Unit ua = UnitDirection(a);
  const Unit ub = UnitDirection(b);
  const float mx = static_cast<float>((ua.x + ub.x) * 0.5);
  const float my = static_cast<float>((ua.y + ub.y) * 0.5);
  b.startCut = InFrame(-mx, -my, ub);
  a.endCut = InFrame(mx, my, ua);
}

// For the edge (0, 0)-(10, 0) and p = (3, 4), t is 0.3, v is 0.4 and the point is (3, 0).
// EdgeTable::ClosestOn uses the same formulas for t and v, so change them together.
ClosestPointResult Edge::ClosestPoint(PointD p) const {
  if (IsDegenerate()) return {x0, y0, 0, 0};
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  const double k = 1.0 / (dx * dx + dy * dy);
  const double px = p.x - x0;
  const double py = p.y - y0;
  const double t = (px * dx + py * dy) * k;
  const double v = (dx * py - dy * px) * k;
  ClosestPointResult r;
  if (t < 0) {
    r.x = x0;
    r.y = y0;
  } else if (t > 1) {
    r.x = x1;
    r.y = y1;
  } else {
    r.x = static_cast<float>(x0 + t * dx);
    r.y = static_cast<float>(y0 + t * dy);
  }
  r.t = static_cast<float>(t);
  r.v = static_cast<float>(v);
  return r;
}

bool Edge::Coverage(PointD p, const ClosestPointResult& r) const {
  if (IsDegenerate()) return false;
  // The end nearer to the projection decides; the other end's cut is ignored.
  const bool atStart = r.t <= 0.5f;
  const double ox = atStart ? x0 : x1;
  const double oy = atStart ? y0 : y1;
  const CutVector cut = atStart ? startCut : endCut;
  const double a = cut.along;
  const double b = cut.normal;
  // A cut parallel to the edge spans no wedge with it, and q below would divide by nearly zero.
  if (std::fabs(b) < 1e-4) {
    return atStart ? (a < 0 && r.v >= 0) : (a > 0 && r.v >= 0);
  }
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  const double wx = static_cast<double>(static_cast<float>(a * dx)) - static_cast<float>(b * dy);
  const double wy = static_cast<double>(static_cast<float>(a * dy)) + static_cast<float>(b * dx);
  // Solves p - o = s * d + c * w, where w is the cut vector in pixels. Only the signs of s and c
  // matter, so the cut's length has no effect.
  const double q = 1.0 / (dx * wy - dy * wx);
  const double s = ((p.x - ox) * wy - (p.y - oy) * wx) * q;
  const double c = ((p.y - oy) * dx - (p.x - ox) * dy) * q;
  if (atStart) {
    const bool in = s >= 0 && c >= 0;
    // With b > 0 the wedge between edge and cut is the claimed area; with b < 0 the cut leans away
    // from n and everything outside the wedge is claimed.
    return b > 0 ? in : !in;
  }
  const bool in = s <= 0 && c >= 0;
  return b > 0 ? in : !in;
}

bool Edge::Intersects(const Edge& other) const {
  // Closed copies ignore the real cuts, so Coverage becomes a plain test of v >= 0. The segments
  // cross when each separates the other's end points; collinear or degenerate ones never do.
  const Edge e1 = MakeEdge({x0, y0}, {x1, y1}, true);
  const Edge e2 = MakeEdge({other.x0, other.y0}, {other.x1, other.y1}, true);
  const auto side = [](const Edge& e, double px, double py) {
    const PointD p{px, py};
    return e.Coverage(p, e.ClosestPoint(p));
  };
  return side(e1, other.x0, other.y0) != side(e1, other.x1, other.y1) &&
         side(e2, x0, y0) != side(e2, x1, y1);
}

RECT StrokeBounds(const Edge& e, const RECT& clip, double w) {
  // Half the width times sqrt(2) reaches the corner of a square end at any angle. Width 2 gives c
  // = 1.91, so an edge from x = 10 to 20 covers 8 up to 23, exclusive.
  const double c = w * 0.7071067811865475 + 0.5;
  RECT r;
  r.left = static_cast<LONG>(std::floor(std::min(e.x0, e.x1) - c));
  r.top = static_cast<LONG>(std::floor(std::min(e.y0, e.y1) - c));
  r.right = static_cast<LONG>(std::ceil(std::max(e.x0, e.x1) + c)) + 1;
  r.bottom = static_cast<LONG>(std::ceil(std::max(e.y0, e.y1) + c)) + 1;
  RECT out;
  out.left = std::max(r.left, clip.left);
  out.top = std::max(r.top, clip.top);
  out.right = std::min(r.right, clip.right);
  out.bottom = std::min(r.bottom, clip.bottom);
  if (out.right <= out.left || out.bottom <= out.top) return RECT{0, 0, 0, 0};
  return out;
}

PointD IntersectLines(PointD a1, PointD a2, PointD b1, PointD b2) {
  const double ax = a2.x - a1.x, ay = a2.y - a1.y;
  const double bx = b2.x - b1.x, by = b2.y - b1.y;
  const double wx = b1.x - a1.x, wy = b1.y - a1.y;
  const double denom = ax * by - ay * bx;
  const double f = (wx * by - wy * bx) / denom;
  // When f is 0, a1 already lies on the second line, and the point is computed along that line
  // instead.
  if (f != 0) return {a1.x + f * ax, a1.y + f * ay};
  const double g = (wx * ay - wy * ax) / denom;
  return {b1.x + g * bx, b1.y + g * by};
}

LineIntersection IntersectLines(int32_t kind, PointF a0, PointF a1, PointF b0, PointF b1) {
  LineIntersection r;
  const float dax = a1.x - a0.x, day = a1.y - a0.y;
  const float dbx = b1.x - b0.x, dby = b1.y - b0.y;
  r.determinant = dbx * day - dby * dax;
  if (std::abs(static_cast<double>(r.determinant)) <= 0.0001) return r;
  r.inverse = 1.0f / r.determinant;
  const float dx = b0.x - a0.x, dy = b0.y - a0.y;
  r.t = (dy * dbx - dx * dby) * r.inverse;
  r.s = (dy * dax - dx * day) * r.inverse;
  constexpr double kMax = 3.4028235e38, kTol = 0.0001;
  // The kind loosens only the range of t; s must stay within b0-b1. With a from (0, 0) to (10, 0)
  // and b from (15, -5) to (15, 5), t is 1.5 and s is 0.5: kind 0 misses, kinds 1 and 2 hit at
  // (15, 0).
  const double lower = kind == 2 ? -kMax : 0.0, upper = kind == 1 || kind == 2 ? kMax : 1.0;
  const double t = r.t, s = r.s;
  // Written as a negated range so that a NaN t or s also counts as a miss. The determinant,
  // inverse, t and s stay filled in.
  if (!(lower - kTol < t && t < upper + kTol && -kTol < s && s < 1.0 + kTol)) return r;
  r.hit = true;
  r.point = PointF{a0.x + static_cast<float>(t * dax), a0.y + static_cast<float>(t * day)};
  return r;
}

}  // namespace nbui::draw
