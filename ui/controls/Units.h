#pragma once
// Point sizes (1/72 inch) to device pixels, and small rectangle helpers.
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace nbui::controls {

// Whole pixels, halves away from zero, with the kept screen DPI.
int32_t PointsToPixels(double points);
// The same, computing the factor on every call.
int32_t PointsToPixelsDirect(double points);
inline int PointsToPixelsInt(double points) { return PointsToPixels(points); }

// A pixel length made from a point size.
struct Pixels {
  int32_t value = 0;
  Pixels() = default;
  explicit Pixels(int32_t v) : value(v) {}
  static Pixels FromPoints(double points) { return Pixels(PointsToPixels(points)); }
};

inline bool RectIsEmpty(const plat::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
plat::RECT RectIntersection(const plat::RECT& a, const plat::RECT& b);
inline plat::RECT RectInflate(const plat::RECT& r, int32_t dx, int32_t dy) {
  return plat::RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

}  // namespace nbui::controls
