#pragma once
// Colour values of forms and controls: the symbolic colour ids, the classic table, the
// colour scheme derived from a style's five base colours, and colour arithmetic.
#include <cstdint>
#include <optional>

#include "ui/draw/ClickText.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::controls {

namespace Colors {

// Values from 0x1000000 up stand for a colour resolved when drawing; lower values are
// COLORREFs.
enum color_id : uint32_t {
  kFirstId = 0x1000000,
  kForeground = 0x1000001,
  kBackground = 0x1000002,
  kRising = 0x1000006,
  kFalling = 0x100000A,
  kFallingStrong = 0x100000B,
  kGreyText = 0x100000E,
  kYellow = 0x100000F,
  kCyan = 0x1000010,
  kText = 0x1000018,
  kFrame = 0x100002D,
  kFormFill = 0x1000041,
  kFormDetail = 0x1000042,
};

// The background of the settings pages and forms.
constexpr nbui::draw::GraphicsUnits::rgb_color kPageColour = 0x73846B;

constexpr bool IsColorId(nbui::draw::GraphicsUnits::rgb_color value) { return value >= kFirstId; }

// The classic look's colour of an id; literal colours pass through.
nbui::draw::GraphicsUnits::rgb_color ClassicColor(nbui::draw::GraphicsUnits::rgb_color value);

}  // namespace Colors

// The five base colours of a style and the ids derived from them.
struct ColorScheme {
  nbui::draw::GraphicsUnits::rgb_color background = 0x000000;
  nbui::draw::GraphicsUnits::rgb_color foreground = 0xC8FFC8;
  nbui::draw::GraphicsUnits::rgb_color text = 0xFFFFFF;
  nbui::draw::GraphicsUnits::rgb_color good = 0x64E164;
  nbui::draw::GraphicsUnits::rgb_color bad = 0x3232FF;

  // Nothing for ids the scheme does not derive (and for literal colours).
  std::optional<nbui::draw::GraphicsUnits::rgb_color> GetColor(nbui::draw::GraphicsUnits::rgb_color id) const;
};

struct HslColor {
  float hue = 0;  // 1 = 360 degrees
  float saturation = 0;
  float lightness = 0;
};

constexpr nbui::draw::GraphicsUnits::rgb_color MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<nbui::draw::GraphicsUnits::rgb_color>(red) | (static_cast<nbui::draw::GraphicsUnits::rgb_color>(green) << 8) |
         (static_cast<nbui::draw::GraphicsUnits::rgb_color>(blue) << 16);
}

nbui::draw::GraphicsUnits::argb_color MakePremultipliedARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue,
                                                bool premultiplied);
nbui::draw::GraphicsUnits::rgb_color ScaleColor(nbui::draw::GraphicsUnits::rgb_color color, double factor);
nbui::draw::GraphicsUnits::rgb_color AddWeightedColors(nbui::draw::GraphicsUnits::rgb_color a, double wa, nbui::draw::GraphicsUnits::rgb_color b,
                                           double wb);
HslColor RGBToHSL(nbui::draw::GraphicsUnits::rgb_color color);
// Channels outside 0..255 (from out-of-range input) are clamped instead of spilling over.
nbui::draw::GraphicsUnits::rgb_color HSLToRGB(const HslColor& hsl);

}  // namespace nbui::controls
