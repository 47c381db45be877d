/*
 * Scales lengths by one process-wide DPI, held in a relaxed atomic because no other data is
 * published with it.
 */
#include "ui/draw/DpiPoints.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace DpiPoints {

namespace {
std::atomic<int32_t> g_dpi{96};
}

int32_t ScreenDpi() { return g_dpi.load(std::memory_order_relaxed); }

void SetScreenDpi(int32_t dpiX, int32_t dpiY) {
  const int32_t dpi = std::max(dpiX, dpiY);
  g_dpi.store(dpi > 0 ? dpi : 96, std::memory_order_relaxed);
}

double Scale(double points) { return points * ScreenDpi() / 96.0; }

// At 120 DPI, 5 points scale to 6.25 and give 6.
int32_t ToPixels(double points) { return static_cast<int32_t>(std::round(Scale(points))); }

}  // namespace DpiPoints
