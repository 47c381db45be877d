#pragma once
// Building blocks of the window-type icons: text-like bars in tables and striped lists from
// a caller-owned random state, chains of marks, bordered boxes, a mouse pointer and a book
// of stacked price levels. Each adds figures, styles or layers; none renders.
#include <array>
#include <cstdint>
#include <vector>

#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/Transform.h"
#include "ui/draw/layer_base.h"

namespace nbui::draw {

// A column of a table or list: its share of the usable width and its alignment (0 left,
// 1 centred, 2 right; any other leaves the cell empty, though it still takes its draw).
struct ColumnSpec {
  double fraction = 0;
  int32_t alignment = 0;
};

// The next value of the state (15 bits), which it also becomes.
uint32_t NextBarDraw(uint32_t& state);

// Per channel T2[T1[b] (1 - x) + T1[a] x] over gamma 2.2 tables: x = 0 keeps b (through the
// tables), x = 1 gives a; with a = 0 it fades b towards transparent in linear light.
GraphicsUnits::argb_color GammaBlend(double x, GraphicsUnits::argb_color a, GraphicsUnits::argb_color b);

// A straight mark (one edge of length L through c at angle theta) or a link (an oval
// outline L long and L/2 wide along the same direction), added to the layer.
void AddLineOrLinkMark(layer_base& layer, PointD c, double length, double theta, bool straight);

// A stroke-and-fill style of width bw (border band, interior), made current, and the closed
// rectangle a wide and h high at corner.
void AddBorderedBox(layer_base& layer, double a, double h, double bw, PointD corner, GraphicsUnits::rgb_color border,
                    GraphicsUnits::rgb_color interior);

// Two chains of six marks, green then red, straight and link in turn, over the picture
// W x H; fade 0 gives their full colours, 0.95 a faint background.
void AddMarkColumns(std::vector<layer_base>& layers, double W, double H, double fade);

// A grey header row and n - 1 rows of bars of drawn lengths (right-aligned ones green or red
// by a second draw, the others light grey), in the box at corner, A wide and B high.
void AddTextBarTable(std::vector<layer_base>& layers, PointD corner, const std::array<ColumnSpec, 3>& columns,
                     int32_t rows, uint32_t& state, double A, double B);

// Rows of bars of drawn lengths, each row in its own colour, in the box at corner, A wide
// and B high; one row per colour.
void AddStripedList(std::vector<layer_base>& layers, PointD corner, const std::vector<ColumnSpec>& columns,
                    const std::vector<GraphicsUnits::argb_color>& rowColours, uint32_t& state, double A, double B);

// A check mark of size x about c as two edges in the layer's current style; the fill form
// leans its end tests to one side so that the check cuts out of a filled figure under it.
void AddCheckMark(layer_base& layer, PointD c, double x, bool fillForm);

// A mouse pointer of size a with its tip at corner, leaning to the lower right, with a tail.
void AddPointerArrow(std::vector<layer_base>& layers, double a, double lineWidth, PointD corner,
                     GraphicsUnits::argb_color colour);

// A level-2 book in the square of side s at corner: two columns of stacked blocks in one of
// three palettes (0, 1, 2; any other draws nothing).
void AddBookBlockStack(std::vector<layer_base>& layers, PointD corner, double s, int32_t palette);

// A segment of a ring chart: its colour and its share by weight.
struct RingSegment {
  GraphicsUnits::argb_color colour;
  uint32_t weight;
};

// One filled layer per segment, in order, about c from angle start (radians, clockwise on
// screen) over sweep, between radii a and b; nothing for an empty list or no weight.
void AddRingSegments(std::vector<layer_base>& layers, PointD c, double a, double b, double start, double sweep,
                     const std::vector<RingSegment>& segments);

// A white hub of radius a at c under a kite-shaped needle b long pointing at theta.
void AddNeedleDial(std::vector<layer_base>& layers, PointD c, double a, double b, double theta);

}  // namespace nbui::draw
