/*
 * Sends edges through one fixed transform into a layer, judging each by its own result. invertible
 * is only recorded: with angle 0 and scale (1, 0) a horizontal edge is still added.
 */
#include "ui/draw/TransformedLayerWriter.h"

#include <cmath>

#include "ui/draw/TransformedPath.h"

namespace nbui::draw {

bool IsFiniteEdge(const Edge& e) {
  for (float v : {e.x0, e.y0, e.x1, e.y1, e.startCut.along, e.startCut.normal, e.endCut.along, e.endCut.normal})
    if (!std::isfinite(v)) return false;
  return true;
}

TransformedLayerWriter::TransformedLayerWriter(layer_base& layer, PointD offset, double angle, PointD scale,
                                               PointD translation)
    : transform(Transform::RotateScaleTranslate(offset, angle, scale, translation)), layer_(&layer) {
  invertible = Transform::Invert(inverse, transform);
}

bool TransformedLayerWriter::Add(const Edge& e) {
  const Edge out = TransformEdge(transform, e);
  // A collapsing transform turns a real edge into a point: it bounds nothing.
  if (!IsFiniteEdge(out) || (out.IsDegenerate() && !e.IsDegenerate())) return false;
  layer_->AddEdge(out, -1);
  return true;
}

}  // namespace nbui::draw
