#pragma once
// Projects 3-D points onto the plane through the target that faces the eye, for pictures
// drawn in perspective.
#include "ui/draw/Transform.h"

namespace OffDrawGraphics {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

class PerspectiveView {
 public:
  PerspectiveView(Vec3 eye, Vec3 target);

  // (a, b) in the picture plane, the target at the origin, along right and up.
  PointD Project(Vec3 p) const;

  // Gauss-Jordan elimination on three rows of four; column 3 then holds the solution.
  static void SolveLinear3x4(double m[3][4]);

  Vec3 eye, target, right, up, forward;
};

}  // namespace OffDrawGraphics
