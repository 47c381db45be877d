#pragma once
// The figures the chart cursors are composed of: the pointer arrow and four marks
// (horizontal resize, vertical resize, move, plus). Each call appends its layers; later
// layers draw over earlier ones. Picture pixels, y growing downwards.
#include <vector>

#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace nbui::draw {

// Closed arrowheads in the middle of the sides of the square (p, side a), legs b long.
void AddSideArrowheads(PathBuilder& path, PointD p, double a, double b, bool horizontalPair, bool verticalPair);

// The pointer arrow, tip near (0, 0), sized by c: black body with a thin white edge.
void AddPointerArrow(std::vector<layer_base>& layers, double c);
void AddHorizontalResizeMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour);
void AddVerticalResizeMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour);
void AddMoveMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour);
void AddCrossMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour);

}  // namespace nbui::draw
