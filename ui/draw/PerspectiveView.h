#pragma once
// Projects 3-D points onto a picture plane, for pictures drawn in perspective.
#include "ui/draw/Transform.h"

namespace nbui::draw {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalize(Vec3 v);

// Central projection from the eye onto the plane through p0 spanned by the unit axes a1 and
// a2: where the line from the eye through a point meets the plane, along a1 and a2 from p0.
struct PlaneProjection {
  Vec3 eye, p0, a1, a2;
  PointD operator()(Vec3 x) const;
};

}  // namespace nbui::draw
