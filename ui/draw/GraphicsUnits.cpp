#include "ui/draw/GraphicsUnits.h"

namespace GraphicsUnits {

namespace {
// b * (1 - w) + a * w per byte, rounded half up, in T's precision.
template <class T>
uint32_t BlendBytes(T w, uint32_t a, uint32_t b) {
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

}  // namespace GraphicsUnits

GraphicsUnits::argb_color AlphaBlendARGB(GraphicsUnits::argb_color top, GraphicsUnits::argb_color bottom) {
  if (top == 0) return bottom;
  if (bottom == 0 || top >= 0xFF000000u) return top;
  const int32_t k = 255 - static_cast<int32_t>(top >> 24);
  const int32_t a = 255 - ((255 - static_cast<int32_t>(bottom >> 24)) * k) / 255;
  const auto chan = [&](int shift) {
    const int32_t ct = static_cast<int32_t>((top >> shift) & 0xFF);
    const int32_t cb = static_cast<int32_t>((bottom >> shift) & 0xFF);
    return static_cast<uint32_t>((ct * 255 + cb * k) / 255) & 0xFF;
  };
  return (static_cast<uint32_t>(a & 0xFF) << 24) | (chan(16) << 16) | (chan(8) << 8) | chan(0);
}

GraphicsUnits::argb_color ToPremultipliedARGB(GraphicsUnits::rgb_color c, uint32_t alpha) {
  alpha &= 0xFF;
  const uint32_t r = (c & 0xFF) * alpha / 255;
  const uint32_t g = ((c >> 8) & 0xFF) * alpha / 255;
  const uint32_t b = ((c >> 16) & 0xFF) * alpha / 255;
  return GraphicsUnits::MakeArgb(alpha, r, g, b);
}
