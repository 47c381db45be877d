#pragma once
// Colour formats of the pixel engine.
//   argb_color: 0xAARRGGBB, premultiplied where it carries transparency; 0 is empty.
//   rgb_color:  COLORREF 0x00BBGGRR, always opaque once converted.
// One argb_color per uint32_t in native byte order, so a buffer of them can be wrapped
// as a premultiplied 32-bit image without copying.
#include <cstdint>

namespace nbui::draw::GraphicsUnits {

using argb_color = uint32_t;
using rgb_color = uint32_t;

constexpr argb_color kEmpty = 0;

constexpr uint32_t Alpha(argb_color c) { return c >> 24; }
constexpr uint32_t Red(argb_color c) { return (c >> 16) & 0xFF; }
constexpr uint32_t Green(argb_color c) { return (c >> 8) & 0xFF; }
constexpr uint32_t Blue(argb_color c) { return c & 0xFF; }

constexpr argb_color MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// COLORREF to the opaque pixel 0xFFRRGGBB.
constexpr argb_color ToArgb(rgb_color c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Per channel (alpha included): b * (1 - w) + a * w, rounded half up, single precision.
argb_color BlendRgbF(float w, argb_color a, argb_color b);
// The same blend in double precision: each of the four bytes b * (1 - x) + a * x, rounded
// half up; x = 1 gives a, x = 0 gives b.
uint32_t BlendRgb(double x, uint32_t a, uint32_t b);

}  // namespace nbui::draw::GraphicsUnits

namespace nbui::draw {

// Premultiplied source-over: top composited over bottom (inline: the blending loops call it
// for every pixel).
inline GraphicsUnits::argb_color AlphaBlendARGB(GraphicsUnits::argb_color top, GraphicsUnits::argb_color bottom) {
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

// AlphaBlendARGB with its last answer kept: a run of one colour over one colour (a band over
// a plain background) works the blend out once.
struct AlphaBlendMemo {
  GraphicsUnits::argb_color operator()(GraphicsUnits::argb_color top, GraphicsUnits::argb_color bottom) {
    if (top != lastTop || bottom != lastBottom) {
      lastTop = top;
      lastBottom = bottom;
      last = AlphaBlendARGB(top, bottom);
    }
    return last;
  }
  GraphicsUnits::argb_color lastTop = 0, lastBottom = 0, last = 0;
};

// COLORREF at an 8-bit alpha: each colour channel multiplied by alpha / 255, truncated.
GraphicsUnits::argb_color ToPremultipliedARGB(GraphicsUnits::rgb_color c, uint32_t alpha);

}  // namespace nbui::draw

namespace nbui::draw::GraphicsUnits {

// A text and a background colour (COLORREF each).
struct color_spec {
  rgb_color text = 0;
  rgb_color back = 0;
  bool operator==(const color_spec&) const = default;
};

}  // namespace nbui::draw::GraphicsUnits
