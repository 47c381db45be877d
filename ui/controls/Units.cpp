#include "ui/controls/Units.h"

#include <algorithm>

#include "runtime/DpiPoints.h"

using plat::RECT;

using nbrt::GetScreenDpi;

namespace nbui::controls {

namespace {

int32_t RoundTenths(double v) {
  const auto t = static_cast<int64_t>(-10 * v);
  return static_cast<int32_t>(((v >= 0 ? 5 : -5) - t) / 10);
}

}  // namespace

int32_t PointsToPixels(double points) {
  // GetScreenDpi keeps the DPI it read, so the factor is as stable as a cached one and
  // follows an injected DPI.
  return RoundTenths(points * (GetScreenDpi() * (1.0 / 72)));
}

int32_t PointsToPixelsDirect(double points) { return RoundTenths(points * (1.0 / 72) * GetScreenDpi()); }

RECT RectIntersection(const RECT& a, const RECT& b) {
  const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return RectIsEmpty(r) ? RECT{} : r;
}

}  // namespace nbui::controls
