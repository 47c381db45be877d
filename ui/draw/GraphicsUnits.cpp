/*
 * Blends and converts packed colours one byte at a time, with one template serving both blend
 * precisions.
 */
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw::GraphicsUnits {

namespace {
// b * (1 - w) + a * w per byte, rounded half up, in T's precision.
template <class T>
uint32_t BlendBytes(T w, uint32_t a, uint32_t b) {
  // Weights from 0 to 1 keep each sum within a byte: w 0.25 with bytes 200 and 100 gives 125.
  const T keep = T(1) - w;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const T ca = static_cast<T>((a >> shift) & 0xFF), cb = static_cast<T>((b >> shift) & 0xFF);
    out |= (static_cast<uint32_t>(cb * keep + ca * w + T(0.5)) & 0xFF) << shift;
  }
  return out;
}
}  // namespace

argb_color BlendRgbF(float w, argb_color a, argb_color b) { return BlendBytes(w, a, b); }

uint32_t BlendRgb(double x, uint32_t a, uint32_t b) { return BlendBytes(x, a, b); }

}  // namespace nbui::draw::GraphicsUnits

namespace nbui::draw {

GraphicsUnits::argb_color ToPremultipliedARGB(GraphicsUnits::rgb_color c, uint32_t alpha) {
  // Only the low byte counts, so 256 acts as 0. Truncation keeps each channel at or below alpha.
  alpha &= 0xFF;
  const uint32_t r = (c & 0xFF) * alpha / 255;
  const uint32_t g = ((c >> 8) & 0xFF) * alpha / 255;
  const uint32_t b = ((c >> 16) & 0xFF) * alpha / 255;
  return GraphicsUnits::MakeArgb(alpha, r, g, b);
}

}  // namespace nbui::draw
