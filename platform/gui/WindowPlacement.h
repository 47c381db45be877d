#pragma once
// Placing a child window in Z order at a rectangle given in points, and the text form of a
// rectangle.
#include <string>

#include "platform/gui/WinGeometry.h"

namespace plat {

class CWnd;

// Points of 1/96 inch.
struct PointsRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Moves, sizes and orders the window after insertAfter (null: the top) at the rectangle
// converted to pixels; width and height are the differences after conversion, negative ones
// included. A failing move is not reported.
void PlaceWindowAfter(CWnd* insertAfter, CWnd* window, const PointsRect& rect);

// Appends left, top, right and bottom in plain decimal, joined by ",".
void AppendRectCsv(std::string& out, const RECT& rect);
std::string RectToCsv(const RECT& rect);

}  // namespace plat
