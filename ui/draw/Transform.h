#pragma once
// 3 x 3 affine transforms: row-major matrices of doubles applied to column vectors (x, y, 1).
#include <array>

namespace nbui::draw {

struct PointD {
  double x = 0;
  double y = 0;
  bool operator==(const PointD&) const = default;
};

using Matrix3 = std::array<double, 9>;  // entry (i, j) at [3 * i + j]

namespace Transform {

constexpr Matrix3 Identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

// Scales after moving by origin, then rotates by angle (radians), then translates.
Matrix3 RotateScaleTranslate(PointD origin, double angle, PointD scale, PointD translation);

// The first two components of m * (x, y, 1); no division by the third.
PointD Apply(const Matrix3& m, PointD p);

using Rows3x6 = std::array<std::array<double, 6>, 3>;

// Gauss-Jordan elimination in place, column by column: for the first two columns the row
// (from the column's own down) whose entry's binary exponent lies nearest 0 becomes the
// pivot row, the last column's pivot stays in place; each pivot row is scaled by its
// pivot's reciprocal and taken out of the other rows. False at a zero (or not finite) pivot,
// the rows then part way reduced.
bool Reduce(Rows3x6& rows);

// The inverse by Gauss-Jordan elimination (Reduce of [m | I]). A singular matrix (a zero pivot) has none: false,
// and inverse is left as it was.
bool Invert(Matrix3& inverse, const Matrix3& m);
// The inverse, or all zeros for a singular matrix.
Matrix3 Inverted(const Matrix3& m);

// a * b.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b);

}  // namespace Transform
}  // namespace nbui::draw
