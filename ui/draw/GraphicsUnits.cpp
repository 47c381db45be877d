#include "ui/draw/GraphicsUnits.h"

namespace GraphicsUnits {

uint32_t BlendRgb(double x, uint32_t a, uint32_t b) { return detail::BlendBytes(x, a, b); }

}  // namespace GraphicsUnits

GraphicsUnits::argb_color ToPremultipliedARGB(GraphicsUnits::rgb_color c, uint32_t alpha) {
  alpha &= 0xFF;
  const uint32_t r = (c & 0xFF) * alpha / 255;
  const uint32_t g = ((c >> 8) & 0xFF) * alpha / 255;
  const uint32_t b = ((c >> 16) & 0xFF) * alpha / 255;
  return GraphicsUnits::MakeArgb(alpha, r, g, b);
}
