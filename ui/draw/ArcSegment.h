#pragma once
// An arc of an ellipse flattened into straight edges.
#include <cstdint>
#include <vector>

#include "ui/draw/Edge.h"
#include "ui/draw/Transform.h"

namespace nbui::draw {

// Segments for an arc of the given radii and sweep (radians): sqrt((rx + ry) / 2) * sweep
// cut to tenths and rounded half away from zero. Small arcs can get 0.
int32_t SegmentCount(double rx, double ry, double sweep);

class ArcSegment {
 public:
  // Centre form; angles in radians; count -1 for an automatic count.
  ArcSegment(PointD centre, double rx, double ry, double rotation, double startAngle, double endAngle, bool reversed,
             bool closed, int32_t count);
  // Endpoint form of path-data arcs; rotation in radians.
  ArcSegment(PointD start, PointD end, double rx, double ry, double rotation, bool largeArc, bool sweep, bool closed);

  void Flatten(bool closed, int32_t count, double sweep);

  Matrix3 transform{};  // unit circle -> ellipse
  Matrix3 inverse{};
  std::vector<Edge> edges;
  double startCos = 0, startSin = 0;
  double endCos = 0, endSin = 0;
  bool reversed = false;
  bool closed = false;
};

}  // namespace nbui::draw
