#include "ui/draw/StyledPathList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/draw/TransformedPath.h"
#include "ui/draw/layer_base.h"

using plat::RECT;

namespace nbui::draw {

PathBuilder& StyledPathList::AddPath(figure_attributes_function attributes) {
  paths.push_back(StyledPath{std::move(attributes), PathBuilder(false)});
  return paths.back().path;
}

double StyledPathList::ContentWidth() const {
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (const StyledPath& p : paths) {
    lo = std::min(lo, p.path.minX);
    hi = std::max(hi, p.path.maxX);
  }
  return paths.empty() ? NAN : hi - lo;
}

double StyledPathList::ContentHeight() const {
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (const StyledPath& p : paths) {
    lo = std::min(lo, p.path.minY);
    hi = std::max(hi, p.path.maxY);
  }
  return paths.empty() ? NAN : hi - lo;
}

void StyledPathList::Render(const BitsView& view, PointD position, double width, bool supersample) const {
  if (paths.empty()) return;
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX;
  for (const StyledPath& p : paths) {
    minX = std::min(minX, p.path.minX);
    minY = std::min(minY, p.path.minY);
    maxX = std::max(maxX, p.path.maxX);
  }
  const double s = (width - 1) / (maxX - minX);
  const Matrix3 t = Transform::RotateScaleTranslate({-minX, -minY}, 0, {s, s}, position);
  const RECT bounds = view.GetBounds();
  for (const StyledPath& p : paths) {
    layer_base layer(p.attributes);
    AddPathToLayerTransformed(layer, t, p.path);
    const PointD tl = Transform::Apply(t, {p.path.minX, p.path.minY});
    const PointD br = Transform::Apply(t, {p.path.maxX, p.path.maxY});
    RECT box;
    box.left = std::max<LONG>(static_cast<LONG>(std::floor(tl.x)), 0);
    box.top = std::max<LONG>(static_cast<LONG>(std::floor(tl.y)), 0);
    box.right = std::min<LONG>(static_cast<LONG>(std::ceil(br.x)) + 1, bounds.right);
    box.bottom = std::min<LONG>(static_cast<LONG>(std::ceil(br.y)) + 1, bounds.bottom);
    if (box.right <= box.left || box.bottom <= box.top) continue;
    layer.Render(view, box, true, supersample);
  }
}

}  // namespace nbui::draw
