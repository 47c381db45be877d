/*
 * Keeps the screen DPI and the factor DPI / 96 in two atomics, filled on first use and set back to
 * -1 when a provider is installed. Once filled they are read without a lock; the mutex guards the
 * provider alone. The rectangle and text-format helpers keep no state.
 */
#include "runtime/DpiPoints.h"

#include <algorithm>
#include <atomic>
#include <mutex>

using plat::POINT;
using plat::RECT;

namespace nbrt {

namespace {

std::mutex g_mutex;
ScreenDpiProvider g_provider;
std::atomic<int> g_dpi{-1};              // -1: not read yet
std::atomic<double> g_factor{-1.0};      // DPI / 96 once read

// The provider runs with g_mutex held, so it must not call SetScreenDpiProvider. The result is
// held at 0 or above because g_dpi takes a negative value as not read yet.
int ReadDpi() {
  std::pair<int, int> dpi{96, 96};
  {
    std::lock_guard<std::mutex> g(g_mutex);
    if (g_provider) dpi = g_provider();
  }
  return std::max({dpi.first, dpi.second, 0});
}

// DrawText flag values.
constexpr UINT kLeft = 0x00, kCenter = 0x01, kRight = 0x02, kVCenter = 0x04, kBottom = 0x08, kWordBreak = 0x10,
               kSingleLine = 0x20;

}  // namespace

void SetScreenDpiProvider(ScreenDpiProvider provider) {
  {
    std::lock_guard<std::mutex> g(g_mutex);
    g_provider = std::move(provider);
  }
  g_dpi.store(-1);
  g_factor.store(-1.0);
}

int GetScreenDpi() {
  int dpi = g_dpi.load(std::memory_order_acquire);
  if (dpi < 0) {
    dpi = ReadDpi();
    g_dpi.store(dpi, std::memory_order_release);
  }
  return dpi;
}

namespace DpiPoints {

int32_t ToPixelsCached(double points) {
  double f = g_factor.load(std::memory_order_acquire);
  if (f < 0) {
    f = GetScreenDpi() / 96.0;
    g_factor.store(f, std::memory_order_release);
  }
  return RoundToInt(points * f);
}

void FromPixels(double pixels, double& points) {
  const int dpi = GetScreenDpi();
  const double value = dpi > 0 ? pixels / dpi * 96.0 : 0.0;
  // Cuts to four decimals, then rounds the last one: 100 pixels at 144 DPI are 66.6667 points, t
  // is 666666, (t + 5) / 10 is 66667, and the result 66.667.
  const auto t = static_cast<int64_t>(10000 * value);
  points = static_cast<double>(value >= 0 ? (t + 5) / 10 : (t - 5) / 10) / 1000.0;
}

}  // namespace DpiPoints

RECT MakeRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Adds as unsigned so that an edge past the 32-bit range wraps; signed overflow would be
  // undefined.
  auto add = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  };
  return RECT{x, y, add(x, width), add(y, height)};
}

RECT RectFromCorners(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

UINT DrawTextFormat(int horizontal, int vertical) {
  const UINT h = horizontal == 1 ? kCenter : horizontal == 2 ? kRight : kLeft;
  UINT v;
  switch (vertical) {
    case 1: v = kVCenter | kSingleLine; break;
    case 2: v = kBottom | kSingleLine; break;
    case 3: v = kWordBreak; break;
    case 4: v = 0; break;
    default: v = kSingleLine; break;
  }
  return h | v;
}

}  // namespace nbrt
