#include "ui/draw/PerspectiveView.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace nbui::draw {

Vec3 Normalize(Vec3 v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / len, v.y / len, v.z / len};
}

PointD PlaneProjection::operator()(Vec3 x) const {
  const Vec3 n = Cross(a1, a2), ray = x - eye;
  const double t = Dot(p0 - eye, n) / Dot(ray, n);
  const Vec3 hit = eye + t * ray - p0;
  return {Dot(hit, a1), Dot(hit, a2)};
}

namespace {

// Pivot rank: the absolute binary exponent; zero ranks below every other value.
int PivotRank(double v) { return v == 0 ? INT_MAX : std::abs(std::ilogb(v)); }

}  // namespace

PerspectiveView::PerspectiveView(Vec3 e, Vec3 t) : eye(e), target(t) {
  forward = Normalize({t.x - e.x, t.y - e.y, t.z - e.z});
  right = Normalize({forward.z, 0, -forward.x});
  up = Cross(forward, right);
}

PointD PerspectiveView::Project(Vec3 p) const {
  double m[3][4] = {
      {right.x, up.x, eye.x - p.x, eye.x - target.x},
      {right.y, up.y, eye.y - p.y, eye.y - target.y},
      {right.z, up.z, eye.z - p.z, eye.z - target.z},
  };
  SolveLinear3x4(m);
  return {m[0][3], m[1][3]};
}

void PerspectiveView::SolveLinear3x4(double m[3][4]) {
  for (int k = 0; k < 3; ++k) {
    int pivot = k;
    for (int r = k + 1; r < 3; ++r) {
      if (PivotRank(m[r][k]) < PivotRank(m[pivot][k])) pivot = r;
    }
    if (pivot != k) std::swap(m[pivot], m[k]);
    const double d = m[k][k];
    for (int j = 0; j < 4; ++j) m[k][j] /= d;
    m[k][k] = 1;
    for (int r = 0; r < 3; ++r) {
      if (r == k) continue;
      const double f = m[r][k];
      for (int j = 0; j < 4; ++j) m[r][j] -= f * m[k][j];
    }
  }
}

}  // namespace nbui::draw
