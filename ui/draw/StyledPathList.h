#pragma once
// Vector artwork as a list of filled shapes, each with its own style, drawn scaled to a
// requested width. Later shapes are drawn over earlier ones.
#include <vector>

#include "ui/draw/BitsView.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/figure_attributes_function.h"

namespace nbui::draw {

struct StyledPath {
  figure_attributes_function attributes;
  PathBuilder path{false};  // filled
};

class StyledPathList {
 public:
  // Appends a shape with these attributes; draw it through the returned builder. The
  // reference holds until the next AddPath.
  PathBuilder& AddPath(figure_attributes_function attributes);

  double ContentWidth() const;
  double ContentHeight() const;

  // Draws every shape into view, the artwork's left edge at position.x, its right edge
  // width - 1 pixels further, its top at position.y, aspect kept.
  void Render(const nbui::draw::BitsView& view, PointD position, double width, bool supersample) const;

  std::vector<StyledPath> paths;
};

}  // namespace nbui::draw
