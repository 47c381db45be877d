#pragma once
// Solid triangular arrows, centred in a view: drop-down buttons, scroll-bar buttons and
// the sort arrows of grids. Directions: 0 up, 1 right, 2 down, 3 left.
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/layer_base.h"

namespace nbui::draw {

// Appends a layer of the solid colour holding a triangle that points in the direction and
// fills the box (left, top, width, height). kind and scale are kept for callers that pass
// them (3 and 1.0): a plain filled head.
void AddArrowLayer(std::vector<layer_base>& layers, int32_t direction, int32_t kind, double boxWidth,
                   double boxHeight, double scale, GraphicsUnits::argb_color colour, double left, double top);

// Paints the arrow into the view's rectangle; factor scales it to the smaller side.
void DrawArrowGlyph(const nbui::draw::BitsView& view, int32_t direction, GraphicsUnits::argb_color colour, double factor);
void DrawArrowGlyphColorRef(const nbui::draw::BitsView& view, int32_t direction, COLORREF colour, double factor);

}  // namespace nbui::draw
