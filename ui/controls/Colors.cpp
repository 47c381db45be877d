/*
 * Resolves symbolic colour ids to COLORREFs and does the arithmetic on colours. An id can be
 * resolved through the fixed classic table or through a ColorScheme, which blends its five base
 * colours. The remaining functions scale, add and premultiply colours and convert them to and from
 * hue, saturation and lightness, one channel at a time where they can. Values are clamped before
 * they are packed, because an excess would spill into the neighbouring channel. Apart from two
 * lookup tables built on first use, no state is kept.
 */
#include "ui/controls/Colors.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::draw::InterpolateColor;

namespace nbui::controls {

namespace {

uint32_t Channel(GraphicsUnits::rgb_color c, int shift) { return (c >> shift) & 0xFF; }

// Linear-light darkening of the popup menu's frame colour.
GraphicsUnits::rgb_color Darkened(GraphicsUnits::rgb_color c) {
  // Built once, at the first call: t[0] raises a channel to the power 2.2 (to linear light), t[1]
  // applies the inverse.
  static const auto tables = [] {
    std::array<std::array<uint8_t, 256>, 2> t{};
    for (int i = 0; i < 256; ++i) {
      t[0][i] = static_cast<uint8_t>(static_cast<int>(255 * std::pow(i / 255.0, 2.2) + 0.5));
      t[1][i] = static_cast<uint8_t>(std::min(255, static_cast<int>(255 * std::pow(i / 255.0, 1 / 2.2) + 0.5)));
    }
    return t;
  }();
  const auto& decode = tables[0];
  const auto& encode = tables[1];
  const int weights[3] = {3, 5, 4};  // red, green, blue
  GraphicsUnits::rgb_color out = 0;
  for (int i = 0; i < 3; ++i) {
    // A fifth of the linear value plus four fifths of the weight, rounded by the 0.5. Red 255
    // gives 51 + 2.4 + 0.5, cut to 53, which encodes to 125; red 0 gives 2, which encodes to 28,
    // so black does not stay black.
    const double v = decode[Channel(c, i * 8)] * (1 - 0.8) + 0.8 * weights[i] + 0.5;
    out |= static_cast<GraphicsUnits::rgb_color>(encode[static_cast<int>(v) & 0xFF]) << (i * 8);
  }
  return out;
}

}  // namespace

namespace Colors {

// Results are in COLORREF order, so 0x0000FF is red. An id without a case, 0x1000002 among them,
// gives black, which a caller cannot tell from an id whose colour is black.
GraphicsUnits::rgb_color ClassicColor(GraphicsUnits::rgb_color value) {
  if (!IsColorId(value)) return value;
  switch (value) {
    case 0x1000001: return 0xC8FFC8;
    case 0x1000003: return InterpolateColor(0.2, 0xFFFFFF, 0x000000);
    case 0x1000004: return InterpolateColor(0.2, InterpolateColor(0.75, 0x00FF00, 0xFFFFFF), 0x000000);
    case 0x1000005: return InterpolateColor(0.2, InterpolateColor(0.75, 0x0000FF, 0xFFFFFF), 0x000000);
    case 0x1000006: return 0x64E164;
    case 0x1000007:
    case 0x1000008: return 0x00FF00;
    case 0x1000009: return 0x008000;
    case 0x100000A: return 0x3232FF;
    case 0x100000B:
    case 0x100000D: return 0x0000FF;
    case 0x100000C: return 0x000080;
    case 0x100000E: return 0x808080;
    case 0x100000F: return 0x00FFFF;
    case 0x1000010: return 0xFFFF00;
    case 0x1000011: return 0x4A5941;
    case 0x1000012: return 0xACB6A4;
    case 0x1000013: return 0x0F2306;
    case 0x1000014: return 0x00FF00;
    case 0x1000015: return 0x10A200;
    case 0x1000016: return 0x0000CE;
    case 0x1000017: return 0x005DFF;
    case 0x1000018: return 0xFFFFFF;
    case 0x100002D: return 0x896A6F;
    case 0x1000042: return 0x99A499;
    default: return 0x000000;
  }
}

}  // namespace Colors

// An id without a case gives no value rather than black, so the caller can choose its own
// fallback. For instance, 0x1000042 has a classic colour but none here.
std::optional<GraphicsUnits::rgb_color> ColorScheme::GetColor(GraphicsUnits::rgb_color id) const {
  const GraphicsUnits::rgb_color bg = background, fg = foreground, tx = text, gd = good, bd = bad;
  const auto mix = [](double x, GraphicsUnits::rgb_color a, GraphicsUnits::rgb_color b) { return InterpolateColor(x, a, b); };
  // A lambda, so that the two blends are computed just for the ids that need them.
  const auto captionBase = [&] { return mix(0.5865, mix(0.6, fg, tx), bg); };
  switch (id) {
    case 0x1000001: return fg;
    case 0x1000002: return bg;
    case 0x1000003: return mix(0.2, tx, bg);
    // Nested blends run from the inside out: good is first mixed with the text colour, and the
    // result with the background.
    case 0x1000004: return mix(0.2, mix(0.75, gd, tx), bg);
    case 0x1000005: return mix(0.2, mix(0.75, bd, tx), bg);
    case 0x1000006:
    case 0x1000007:
    case 0x1000008: return gd;
    case 0x1000009: return mix(0.5, gd, bg);
    case 0x100000A:
    case 0x100000B:
    case 0x100000D: return bd;
    case 0x100000C: return mix(0.5, bd, bg);
    case 0x100000E: return mix(0.5, tx, bg);
    case 0x1000014: return mix(0.9, gd, tx);
    case 0x1000015: return mix(0.7, gd, bg);
    case 0x1000016: return mix(0.7, bd, bg);
    case 0x1000017: return mix(0.9, bd, tx);
    case 0x1000018:
    case 0x1000022: return tx;
    case 0x100001E: return mix(0.2, fg, bg);
    case 0x100001F: return mix(0.4, fg, bg);
    case 0x1000020: return mix(0.9, tx, bg);
    case 0x1000021: return mix(0.57, tx, mix(0.4, fg, bg));
    case 0x1000023: return mix(0.5, fg, bg);
    case 0x1000027: return mix(0.75, fg, bg);
    case 0x1000028: return mix(0.9, fg, bg);
    case 0x1000029:
    case 0x100002B: return mix(0.36, fg, bg);
    case 0x100002A: return mix(0.6, fg, bg);
    case 0x100002C: return Darkened(mix(0.4, fg, bg));
    case 0x100002D: return captionBase();
    case 0x100002E: return mix(0.92, captionBase(), tx);
    case 0x100002F: return mix(0.5, captionBase(), bg);
    default: return std::nullopt;
  }
}

GraphicsUnits::argb_color MakePremultipliedARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                                                bool premultiplied) {
  // At full alpha scaling would change nothing, and channels already multiplied must not be
  // multiplied twice.
  if (premultiplied || alpha == 255) return GraphicsUnits::MakeArgb(alpha, red, green, blue);
  // Integer division rounds down: 200 at alpha 128 gives 25600 / 255 = 100.
  const auto scale = [alpha](uint32_t c) { return c * alpha / 255; };
  return GraphicsUnits::MakeArgb(alpha, scale(red), scale(green), scale(blue));
}

GraphicsUnits::rgb_color ScaleColor(GraphicsUnits::rgb_color color, double factor) {
  // A negative factor counts as 0 and gives black.
  if (factor < 0) factor = 0;
  GraphicsUnits::rgb_color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Fractions are cut off and the top is limited: 200 * 1.5 = 300 is stored as 255.
    const auto v = static_cast<int64_t>(Channel(color, shift) * factor);
    out |= static_cast<GraphicsUnits::rgb_color>(std::min<int64_t>(v, 255)) << shift;
  }
  return out;
}

GraphicsUnits::rgb_color AddWeightedColors(GraphicsUnits::rgb_color a, double wa, GraphicsUnits::rgb_color b, double wb) {
  GraphicsUnits::rgb_color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = Channel(a, shift) * wa + Channel(b, shift) * wb;
    // The sum is limited while still a double, so that large weights cannot take it out of the
    // integer's range; the second clamp then brings -1 and 256 to 0 and 255. The weights need not
    // add up to 1: 200 and 100, both weighted 1, give 255.
    const auto t = static_cast<int64_t>(std::clamp(v, -1.0, 256.0));
    out |= static_cast<GraphicsUnits::rgb_color>(std::clamp<int64_t>(t, 0, 255)) << shift;
  }
  return out;
}

HslColor RGBToHSL(GraphicsUnits::rgb_color color) {
  const float k = 1.0f / 255;
  const float r = Channel(color, 0) * k, g = Channel(color, 8) * k, b = Channel(color, 16) * k;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  HslColor out;
  out.lightness = (mx + mn) * 0.5f;
  // Greys have no hue, so hue and saturation stay 0; this also keeps the division by mx - mn below
  // away from zero.
  if (std::fabs(mx - mn) < 1e-4f) return out;
  const float l = out.lightness;
  out.saturation = (std::fabs(l) < 1e-4f || std::fabs(l - 1) < 1e-4f) ? 0 : (mx - l) / std::min(l, 1 - l);
  const float d = mx - mn;
  float h;
  // The exact comparison works because mx is a copy of one of the three. Adding 6 where green is
  // below blue keeps the hue from going negative: r = 1, g = 0, b = 0.5 gives -0.5 + 6 = 5.5, a
  // hue of 330 degrees.
  if (mx == r)
    h = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  out.hue = h / 6;
  return out;
}

// One formula serves the three channels, shifted by 0, 8 and 4 twelfths of the colour circle. For
// hue 1/3, saturation 1 and lightness 0.5, a is 0.5 and k is 4 for red, 0 for green and 8 for
// blue, which gives 0, 1 and 0: pure green.
GraphicsUnits::rgb_color HSLToRGB(const HslColor& hsl) {
  const float a = hsl.saturation * std::min(hsl.lightness, 1 - hsl.lightness);
  const auto channel = [&](float n) {
    // The remainder makes hues above a full turn repeat, so 480 degrees equals 120.
    const float k = std::fmod(hsl.hue * 12 + n, 12.0f);
    const float v = hsl.lightness - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f}));
    // The 0.5 makes the cast round to nearest; a full channel reaches 255.5 and is brought back to
    // 255.
    const double scaled = std::clamp(static_cast<double>(v) * 255 + 0.5, 0.0, 255.0);
    return static_cast<GraphicsUnits::rgb_color>(scaled);
  };
  return channel(0) | (channel(8) << 8) | (channel(4) << 16);
}

}  // namespace nbui::controls
