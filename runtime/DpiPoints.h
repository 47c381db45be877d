#pragma once
// Screen lengths in points of 1/96 inch, turned into device pixels with the screen DPI (the
// larger of the horizontal and vertical DPI), and the small rectangle and text-format
// helpers the drawing code shares.
//
// The DPI comes from a provider that the window layer installs (the screen's device caps);
// until then the screen counts as 96 DPI.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/WinTypes.h"
#include "runtime/TextHelpers.h"

namespace nbrt {

// Horizontal and vertical DPI of the screen; an axis that cannot be read is 0.
using ScreenDpiProvider = std::function<std::pair<int, int>()>;
// Installs the provider (null restores 96 x 96); the kept DPI is read again on next use.
void SetScreenDpiProvider(ScreenDpiProvider provider);

// The larger of the screen's two DPI values, read once and kept.
int GetScreenDpi();

namespace DpiPoints {

// RoundToInt(points * DPI / 96), reading the DPI each time.
inline int32_t ToPixels(double points) { return RoundToInt(points * GetScreenDpi() / 96.0); }
// The same with the factor DPI / 96 computed once.
int32_t ToPixelsCached(double points);
inline void ToPixelsInto(double points, int32_t& out) { out = ToPixelsCached(points); }
inline double ToPixelsExact(double points) { return points * GetScreenDpi() / 96.0; }
// pixels / DPI * 96 rounded to three decimals, halves away from zero.
void FromPixels(double pixels, double& points);
inline double FromInt(int32_t value) { return static_cast<double>(value); }
inline double FromDouble(double value) { return value; }
inline void FromValue(double rawPoints, int32_t& out) { ToPixelsInto(rawPoints, out); }

}  // namespace DpiPoints

struct DpiSize {
  static plat::SIZE ToPixels(double width, double height) {
    return plat::SIZE{DpiPoints::ToPixels(width), DpiPoints::ToPixels(height)};
  }
};

struct DpiRect {
  static plat::RECT ToPixels(double left, double top, double right, double bottom) {
    return plat::RECT{DpiPoints::ToPixels(left), DpiPoints::ToPixels(top), DpiPoints::ToPixels(right),
                DpiPoints::ToPixels(bottom)};
  }
};

// left = x, top = y, right = x + width, bottom = y + height, in 32-bit arithmetic.
plat::RECT MakeRect(int32_t x, int32_t y, int32_t width, int32_t height);
inline int32_t RectHeight(const plat::RECT& r) {
  return static_cast<int32_t>(static_cast<uint32_t>(r.bottom) - static_cast<uint32_t>(r.top));
}
// The rectangle spanned by two corner points, normalised (left <= right, top <= bottom): what
// a drawn window's service invalidates on its host window.
plat::RECT RectFromCorners(plat::POINT a, plat::POINT b);

// DrawText flags (the values of DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, DT_WORDBREAK,
// DT_SINGLELINE) for a horizontal (1 centre, 2 right, else left) and vertical (1 centre,
// 2 bottom, 3 word break, 4 none, else single line) alignment.
UINT DrawTextFormat(int horizontal, int vertical);

}  // namespace nbrt
