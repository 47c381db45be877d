#pragma once

namespace nbcommon {

// Two linear equations in x and y as an augmented matrix: a·x + b·y = c, d·x + e·y = f.
struct Matrix2x3 {
  double a, b, c;
  double d, e, f;

  // Gaussian elimination; the pivot row is the one whose leading entry has the smaller
  // binary exponent magnitude (a zero entry is never chosen over a finite non-zero one).
  // A singular system gives non-finite results.
  void Solve(double& x, double& y) const;
};

}  // namespace nbcommon
