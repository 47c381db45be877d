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

void AddChartBars(PathBuilder& path, PointD o, double s, bool closed) {
  // Closing prices of the little chart, as fractions of the square's height from the top.
  static const double kLevels[] = {0.72, 0.58, 0.64, 0.46, 0.52, 0.34, 0.40, 0.22, 0.28, 0.12};
  constexpr int kCount = sizeof(kLevels) / sizeof(kLevels[0]);
  std::vector<PointD> points;
  for (int i = 0; i < kCount; ++i) points.push_back({o.x + s * (0.05 + 0.9 * i / (kCount - 1)), o.y + s * kLevels[i]});
  if (!closed) {
    path.AddSubpath(points);
    return;
  }
  path.AddSubpath(points);
  path.AddSegments({{points.back().x, o.y + s}, {points.front().x, o.y + s}});
  path.ClosePath();
}

void AddChart(std::vector<layer_base>& layers, PointD o, double s, GraphicsUnits::rgb_color line,
              std::optional<GraphicsUnits::rgb_color> axis, std::optional<GraphicsUnits::rgb_color> area) {
  if (axis) {
    layer_base dashes(figure_attributes_function::Line(static_cast<float>(s * 0.075 * 0.5), *axis));
    for (int k = 1; k <= 9; ++k) {
      const double at = k * s / 10, len = s / 40;
      dashes.AddEdge(MakeEdge({o.x + s / 3, o.y + at}, {o.x + s / 3, o.y + at + len}, false));
      dashes.AddEdge(MakeEdge({o.x + at, o.y + 2 * s / 3}, {o.x + at + len, o.y + 2 * s / 3}, false));
    }
    layers.push_back(std::move(dashes));
  }
  if (area) {
    const GraphicsUnits::rgb_color c = *area;
    const double top = o.y;
    layer_base shade(figure_attributes_function::FillOnly([c, top, s](const TestPoint& p) {
      if (!p.inside) return p.colour;
      const double q = (s - (p.y - top)) / s;
      const auto alpha = static_cast<uint32_t>(std::floor(130 * q * q * q) + 20) & 0xFF;
      return AlphaBlendARGB(ToPremultipliedARGB(c, alpha), p.colour);
    }));
    PathBuilder closedPath;
    AddChartBars(closedPath, o, s, true);
    shade.AddShape(closedPath);
    layers.push_back(std::move(shade));
  }
  layer_base curve(figure_attributes_function::Line(static_cast<float>(s * 0.075), line));
  PathBuilder open(true);
  AddChartBars(open, o, s, false);
  curve.AddShape(open);
  layers.push_back(std::move(curve));
}

}  // namespace OffDrawGraphics
