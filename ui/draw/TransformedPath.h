#pragma once
// A transform in front of a path builder: commands are given in design coordinates and
// reach the builder in picture pixels. Ready-made curve edges are transformed edge by edge.
#include <vector>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/BezierCurve.h"
#include "ui/draw/Edge.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/Transform.h"

namespace nbui::draw {

// A closed edge between the transformed end points whose cut vectors are the source's
// carried through the transform.
Edge TransformEdge(const Matrix3& m, const Edge& e);

// Under a singular transform (no inverse) every command adds nothing: the shape is not drawn.
class TransformedPath {
 public:
  TransformedPath(PathBuilder& path, const Matrix3& transform);
  // Over RotateScaleTranslate(origin, angle, scale, translation).
  TransformedPath(PathBuilder& path, PointD origin, double angle, PointD scale, PointD translation);

  TransformedPath& AddSubpath(const std::vector<PointD>& points);
  TransformedPath& AddSegments(const std::vector<PointD>& points);
  TransformedPath& CubicTo(const std::vector<CubicGroup>& groups);
  TransformedPath& QuadTo(const std::vector<QuadGroup>& groups);
  TransformedPath& ClosePath();
  // Loose edges of the builder: no bounds update, no join.
  TransformedPath& AddArcEdges(const ArcSegment& arc);

  PointD Map(PointD p) const { return Transform::Apply(transform, p); }

  Matrix3 transform;
  Matrix3 inverse{};
  bool invertible = false;
  PathBuilder* path;

 private:
  std::vector<PointD> Map(const std::vector<PointD>& points) const;
};

// Every loose edge, then every sub-path edge of path, through m into the layer's current
// style. Layer is a drawing layer with AddEdge(edge, style).
template <class Layer>
void AddPathToLayerTransformed(Layer& layer, const Matrix3& m, const PathBuilder& path) {
  path.ForEachEdge([&](const Edge& e) { layer.AddEdge(TransformEdge(m, e), -1); });
}

}  // namespace nbui::draw
