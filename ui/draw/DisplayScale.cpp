/*
 * Turns a DPI into marker sizes through pure functions, which two function-local statics each
 * evaluate once for the screen.
 */
#include "ui/draw/DisplayScale.h"

#include <cmath>

#include "runtime/DpiPoints.h"

using nbrt::GetScreenDpi;

namespace nbui::draw {

int32_t ExecutionMarkerRadiusFor(int dpi) {
  const double product = static_cast<double>(dpi) * 0.041666666666666664;
  // Cutting to whole tenths first makes the rounding integer work: DPI 110 gives 4.583, 45 tenths,
  // 50 after the 5, so 5.
  int64_t tenths = static_cast<int64_t>(product * 10);
  tenths += product >= 0 ? 5 : -5;
  return static_cast<int32_t>(tenths / 10);
}

// The double nearest sqrt(2) / 96 (sqrt(2.0) / 96 in double arithmetic is two units higher).
double ExecutionMarkerBorderWidthFor(int dpi) { return static_cast<double>(dpi) * 0.014731391274719738; }

int32_t ExecutionMarkerImageSide(int32_t radius, double borderWidth) {
  // Radius 4 with a 1.41 border gives 8 + 1 + 2 = 11.
  return 2 * radius + 1 + static_cast<int32_t>(std::ceil(borderWidth));
}

int32_t ExecutionMarkerRadius() {
  static const int32_t radius = ExecutionMarkerRadiusFor(GetScreenDpi());
  return radius;
}

double ExecutionMarkerBorderWidth() {
  static const double width = ExecutionMarkerBorderWidthFor(GetScreenDpi());
  return width;
}

}  // namespace nbui::draw
