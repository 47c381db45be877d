#pragma once
// Decorations that pictures add to their layer lists.
#include <optional>
#include <vector>

#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/Transform.h"
#include "ui/draw/layer_base.h"

namespace nbui::draw {

class PathBuilder;

// A five-pointed star of outer radius R around c (inner radius R / 2), outlined, filled
// from its left edge over the fraction f of its width.
void AddRankingStar(std::vector<layer_base>& layers, PointD c, double R, double f, GraphicsUnits::argb_color colour);

// One cubic piece from the path's current point: its two control points and its end.
std::vector<PointD> MakePolyline(PointD c1, PointD c2, PointD end);
// The curve of the small price chart in the square at o with side s; closed, it also runs
// down and back along the bottom so that it bounds the area under the curve.
void AddChartBars(PathBuilder& path, PointD o, double s, bool closed);

// A small price chart in the square at o with side s: dashed axes and a shaded area when
// their colours are given, then the line. Appends one to three layers.
void AddChart(std::vector<layer_base>& layers, PointD o, double s, GraphicsUnits::rgb_color line,
              std::optional<GraphicsUnits::rgb_color> axis, std::optional<GraphicsUnits::rgb_color> area);

}  // namespace nbui::draw
