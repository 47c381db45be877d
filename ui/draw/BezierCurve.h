#pragma once
// A Bezier curve of any degree flattened into straight edges.
#include <cstdint>
#include <vector>

#include "ui/draw/Edge.h"
#include "ui/draw/Transform.h"

namespace nbui::draw {

class BezierCurve {
 public:
  // count -1 for an automatic count; callers pass t0 = 0 and span = 1.
  BezierCurve(std::vector<PointD> points, bool closed, int32_t count = -1, double t0 = 0, double span = 1);

  int32_t EstimateSegments() const;
  PointD Evaluate(double t) const;
  void Flatten(bool closed, int32_t count, double t0, double span);

  std::vector<PointD> points;
  std::vector<Edge> edges;
};

}  // namespace nbui::draw
