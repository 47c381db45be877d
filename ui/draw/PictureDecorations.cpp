/*
 * Adds a partly filled star and a small line chart to a list of layers. Outlines are collected in
 * a PathBuilder, handed to a layer as a shape, and the finished layer is moved into the list.
 * Colouring that varies within a shape is done by functions that run per test point and return the
 * colour beneath wherever they don't paint.
 */
#include "ui/draw/PictureDecorations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/PathBuilder.h"

namespace nbui::draw {

void AddRankingStar(std::vector<layer_base>& layers, PointD c, double R, double f, GraphicsUnits::argb_color colour) {
  const double cx = c.x;
  // Captures by value, since the function is moved into the style and outlives this call. The fill
  // is measured from the left of the star's circle: with R = 10 and f = 0.5 it ends at the centre.
  colour_function fill = [colour, cx, R, f](const TestPoint& p) {
    return p.inside && R * 2 * f >= p.x - cx + R ? colour : p.colour;
  };
  layer_base layer(figure_attributes_function::LineArgb(static_cast<float>(2 * R / 25), colour, std::move(fill)));
  PathBuilder path;
  path.AddSubpath({{c.x + R * std::cos(-M_PI / 2), c.y + R * std::sin(-M_PI / 2)}});
  for (int k = 0; k < 5; ++k) {
    // Inner points start at -54 degrees and outer ones at -18, both stepping by 72, so the last
    // outer point returns to the top where the path began.
    const double inner = -0.3 * M_PI + k * 0.4 * M_PI, outer = -0.1 * M_PI + k * 0.4 * M_PI;
    path.AddSegments({{c.x + R / 2 * std::cos(inner), c.y + R / 2 * std::sin(inner)},
                      {c.x + R * std::cos(outer), c.y + R * std::sin(outer)}});
  }
  path.ClosePath();
  layer.AddShape(path);
  layers.push_back(std::move(layer));
}

std::vector<PointD> MakePolyline(PointD c1, PointD c2, PointD end) { return {c1, c2, end}; }

void AddChartBars(PathBuilder& path, PointD o, double s, bool closed) {
  // The chart's levels as fractions of the square's height from the top (0.8 lies low).
  static constexpr double kLevels[] = {0.8, 0.4, 0.6, 0.2};
  constexpr int n = 4;
  constexpr double h = 1.0 / n;
  // The level index is clamped because the loop below asks for sample 4, which repeats the last
  // level beyond the right edge.
  const auto sample = [&](int k) { return PointD{s * (k * h + h / 3), s * kLevels[std::min(k, n - 1)]}; };
  const auto at = [&](PointD p) { return PointD{o.x + p.x, o.y + p.y}; };
  const auto mix = [](PointD a, PointD b, double wa) { return PointD{wa * a.x + (1 - wa) * b.x, wa * a.y + (1 - wa) * b.y}; };
  path.AddSubpath({at(sample(0))});
  PointD end = at(sample(0));
  for (int u = 2; u <= n; ++u) {
    const PointD before = sample(u - 2), corner = sample(u - 1), after = sample(u);
    // A straight run stops three quarters of the way to the corner, and the curve rounds it to a
    // quarter of the way beyond. With s = 120 the first line ends at (32.5, 60) and the curve at
    // (47.5, 54).
    path.AddSegments({at(mix(before, corner, 0.25))});
    const std::vector<PointD> piece = MakePolyline(at(corner), at(corner), at(mix(corner, after, 0.75)));
    path.CubicTo({{piece[0], piece[1], piece[2]}});
    end = piece[2];
  }
  if (!closed) return;
  path.AddSegments({{o.x + s, end.y}, {o.x + s, o.y + s}, {o.x, o.y + s}, {o.x, o.y + s * kLevels[0]}});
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
      // q falls from 1 at the top of the square to 0 at the bottom, so alpha goes from 150 through
      // 36 at half height to 20.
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

}  // namespace nbui::draw
