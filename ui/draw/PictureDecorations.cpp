#include "ui/draw/PictureDecorations.h"

#include <cmath>

#include "ui/draw/PathBuilder.h"

namespace OffDrawGraphics {

void AddRankingStar(std::vector<layer_base>& layers, PointD c, double R, double f, GraphicsUnits::argb_color colour) {
  const double cx = c.x;
  colour_function fill = [colour, cx, R, f](const TestPoint& p) {
    return p.inside && R * 2 * f >= p.x - cx + R ? colour : p.colour;
  };
  layer_base layer(figure_attributes_function::LineArgb(static_cast<float>(2 * R / 25), colour, std::move(fill)));
  PathBuilder path;
  path.AddSubpath({{c.x + R * std::cos(-M_PI / 2), c.y + R * std::sin(-M_PI / 2)}});
  for (int k = 0; k < 5; ++k) {
    const double inner = -0.3 * M_PI + k * 0.4 * M_PI, outer = -0.1 * M_PI + k * 0.4 * M_PI;
    path.AddSegments({{c.x + R / 2 * std::cos(inner), c.y + R / 2 * std::sin(inner)},
                      {c.x + R * std::cos(outer), c.y + R * std::sin(outer)}});
  }
  path.ClosePath();
  layer.AddShape(path);
  layers.push_back(std::move(layer));
}

}  // namespace OffDrawGraphics
