/*
 * Scales vectors to unit length and intersects eye rays with a picture plane.
 */
#include "ui/draw/PerspectiveView.h"

#include <cmath>

namespace nbui::draw {

Vec3 Normalize(Vec3 v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / len, v.y / len, v.z / len};
}

PointD PlaneProjection::operator()(Vec3 x) const {
  const Vec3 n = Cross(a1, a2), ray = x - eye;
  // A point already in the plane gives t = 1.
  const double t = Dot(p0 - eye, n) / Dot(ray, n);
  const Vec3 hit = eye + t * ray - p0;
  return {Dot(hit, a1), Dot(hit, a2)};
}

}  // namespace nbui::draw
