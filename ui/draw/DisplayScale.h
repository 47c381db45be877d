#pragma once
// The pixel size of the round execution markers of charts: the corner radius and the border
// width, from the screen's DPI. Both are fixed on first use (after the application's window
// layer exists, so that the DPI is known) and never change afterwards.
#include <cstdint>

namespace nbui::draw {

// DPI / 24 rounded, halves away from zero.
int32_t ExecutionMarkerRadiusFor(int dpi);
// DPI x sqrt(2) / 96, not rounded.
double ExecutionMarkerBorderWidthFor(int dpi);
// The side of a marker's square image: 2 x radius + 1 + the border width rounded up.
int32_t ExecutionMarkerImageSide(int32_t radius, double borderWidth);

// The screen's values, fixed on the first call.
int32_t ExecutionMarkerRadius();
double ExecutionMarkerBorderWidth();

}  // namespace nbui::draw
