/*
 * Builds, applies, inverts and multiplies the row-major matrices. Invert places the matrix beside
 * the identity and lets Reduce turn the left half into the identity, which leaves the inverse on
 * the right.
 */
#include "ui/draw/Transform.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace nbui::draw::Transform {

Matrix3 RotateScaleTranslate(PointD o, double angle, PointD s, PointD t) {
  const double c = std::cos(angle);
  const double n = std::sin(angle);
  // With origin (-5, -5), angle 0, scale 2 and translation (10, 10), the point (5, 5) lands on
  // (10, 10).
  return {c * s.x, -n * s.y, o.x * s.x * c - o.y * s.y * n + t.x,
          n * s.x, c * s.y,  o.y * s.y * c + o.x * s.x * n + t.y,
          0,       0,        1};
}

PointD Apply(const Matrix3& m, PointD p) {
  return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
}

bool Reduce(Rows3x6& a) {
  for (int k = 0; k < 3; ++k) {
    if (k < 2) {
      // The pivot whose binary exponent lies nearest 0 (a zero farthest); the first on a tie.
      // A NaN has no exponent (ilogb gives INT_MIN): it is taken first and refused below.
      auto distance = [](double v) {
        if (std::isnan(v)) return -1;
        // For example 0.25 (exponent -2) is preferred to 8 (exponent 3).
        return v == 0 ? INT_MAX : std::abs(std::ilogb(v));
      };
      int pivot = k;
      for (int r = k + 1; r < 3; ++r)
        if (distance(a[r][k]) < distance(a[pivot][k])) pivot = r;
      if (pivot != k)
        for (int j = k; j < 6; ++j) std::swap(a[pivot][j], a[k][j]);
    }
    const double d = a[k][k];
    if (d == 0 || !std::isfinite(d)) return false;
    const double scale = 1 / d;
    for (int j = 0; j < 6; ++j) a[k][j] *= scale;
    for (int r = 0; r < 3; ++r) {
      if (r == k) continue;
      // Must be a copy: the loop below overwrites a[r][k] while later columns still need the old
      // factor.
      const double f = a[r][k];
      if (f == 0) continue;
      for (int j = 0; j < 6; ++j) a[r][j] -= f * a[k][j];
    }
  }
  return true;
}

bool Invert(Matrix3& inverse, const Matrix3& m) {
  Rows3x6 a{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      a[i][j] = m[3 * i + j];
      a[i][j + 3] = i == j ? 1.0 : 0.0;
    }
  }
  // The work is done in a, so inverse may be the same object as m and stays untouched on failure.
  if (!Reduce(a)) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) inverse[3 * i + j] = a[i][j + 3];
  }
  return true;
}

Matrix3 Inverted(const Matrix3& m) {
  Matrix3 r{};
  Invert(r, m);
  return r;
}

// With column vectors the product applies b first, then a.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += a[3 * i + k] * b[3 * k + j];
      r[3 * i + j] = s;
    }
  }
  return r;
}

}  // namespace nbui::draw::Transform
