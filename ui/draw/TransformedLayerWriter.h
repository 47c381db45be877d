#pragma once
// Shapes put on a layer through a rotate-scale-translate transform, and the small figure
// helpers the code-drawn pictures build their points with. Nothing that is not a finite
// point reaches the layer: crossings of parallel lines are reported as none, and edges that a
// transform makes non-finite or collapses to a point are left out.
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/draw/Edge.h"
#include "ui/draw/Transform.h"
#include "ui/draw/layer_base.h"

namespace nbui::draw {

// The three points in order.
inline std::vector<PointD> MakeTriangle(PointD a, PointD b, PointD c) { return {a, b, c}; }

// All end points and cut vectors finite.
bool IsFiniteEdge(const Edge& e);

class TransformedLayerWriter {
 public:
  // p maps to R(angle) * S(scale) * (p + offset) + translation; the layer must outlive the writer.
  TransformedLayerWriter(layer_base& layer, PointD offset, double angle, PointD scale, PointD translation);

  // The loose edges, then each sub-path's, transformed, in the layer's current style. Returns
  // how many were added.
  template <class Path>
  int32_t AddShape(const Path& path) {
    int32_t added = 0;
    for (const Edge& e : path.edges) added += Add(e);
    for (const auto& sub : path.subpaths)
      for (const Edge& e : sub.edges) added += Add(e);
    return added;
  }
  // One edge; false when it was left out.
  bool Add(const Edge& e);

  Matrix3 transform;
  Matrix3 inverse{};
  bool invertible = false;

 private:
  layer_base* layer_;
};

}  // namespace nbui::draw
