#include "ui/draw/GraphicsUnits.h"

namespace GraphicsUnits {

argb_color BlendRgbF(float w, argb_color a, argb_color b) {
  const float keep = 1.0f - w;
  argb_color out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF);
    const float cb = static_cast<float>((b >> shift) & 0xFF);
    const auto v = static_cast<uint32_t>(cb * keep + ca * w + 0.5f);
    out |= (v & 0xFF) << shift;
  }
  return out;
}

uint32_t BlendRgb(double x, uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= (static_cast<uint32_t>(cb * (1.0 - x) + ca * x + 0.5) & 0xFF) << shift;
  }
  return out;
}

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
