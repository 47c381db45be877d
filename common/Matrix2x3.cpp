/*
 * Solves a pair of linear equations by eliminating x, then substituting y back into the pivot row.
 */
#include "common/Matrix2x3.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace nbcommon {

namespace {
int32_t Exponent(double v) {
  if (v == 0) return INT32_MIN;
  if (!std::isfinite(v)) return INT32_MAX;
  return std::ilogb(v);
}
// Negated as unsigned because INT32_MIN, the exponent given for zero, has no positive int32_t; its
// magnitude, 2^31, exceeds all others.
uint32_t Magnitude(int32_t e) { return e < 0 ? 0u - static_cast<uint32_t>(e) : static_cast<uint32_t>(e); }
}  // namespace

void Matrix2x3::Solve(double& x, double& y) const {
  if (Magnitude(Exponent(d)) < Magnitude(Exponent(a))) {
    const double r = a * (1.0 / d);
    y = (c - r * f) / (b - r * e);
    x = (f - y * e) / d;
  } else {
    const double r = d / a;
    y = (f - r * c) / (e - r * b);
    x = (c - y * b) / a;
  }
}

}  // namespace nbcommon
