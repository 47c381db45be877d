// Colour values: mixing, the classic table, the colour scheme, premultiplication, HSL.
#include "ui/controls/Colors.h"

#include <gtest/gtest.h>

#include <map>

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::controls::AddWeightedColors;
using nbui::controls::ColorScheme;
namespace Colors = nbui::controls::Colors;
using nbui::controls::HSLToRGB;
using nbui::controls::HslColor;
using nbui::controls::MakeColorRef;
using nbui::controls::MakePremultipliedARGB;
using nbui::controls::RGBToHSL;
using nbui::controls::ScaleColor;
using nbui::draw::InterpolateColor;
using nbui::draw::ToPremultipliedARGB;

namespace {

using GraphicsUnits::rgb_color;

// Pins the colour arithmetic to exact values, with red in the low byte of a colour. Interpolation
// comes first because the scheme test computes its expected colours with it, so an error there
// shows up in both. The classic table and the scheme answer the same range of ids but treat
// unknown ones differently. The later tests separate the operations that saturate from
// interpolation, which wraps.
TEST(ColorsTest, InterpolateColorWeighsTheFirstColourByX) {
  struct Case {
    double x;
    rgb_color a, b, want;
  } cases[] = {
      {0.2, 0xFFFFFF, 0x000000, 0x333333}, {0.0, 0x123456, 0xABCDEF, 0xABCDEF}, {1.0, 0x123456, 0xABCDEF, 0x123456},
      {0.5, 0x0000FF, 0x000000, 0x000080},  // 127.5 rounds up
      {1.5, 0x0000C8, 0x000000, 0x00002C},  // x is not clamped: 300 keeps its low 8 bits
      {-1.0, 0x000000, 0x000064, 0x0000C8},
  };
  // The first colour is weighted by x and the second by 1 - x, channel by channel: 0.2 * 255 is
  // 51, or 0x33. With x at 1.5 the red 200 becomes 300, and 300 - 256 leaves 0x2C. With x at -1
  // the second colour counts twice, so 100 becomes 200, or 0xC8.
  for (const auto& c : cases) EXPECT_EQ(InterpolateColor(c.x, c.a, c.b), c.want) << c.x;
}

TEST(ColorsTest, ClassicTableCoversEveryId) {
  const std::map<rgb_color, rgb_color> named = {
      {0x1000001, 0xC8FFC8}, {0x1000003, 0x333333}, {0x1000004, 0x0D330D}, {0x1000005, 0x0D0D33},
      {0x1000006, 0x64E164}, {0x1000007, 0x00FF00}, {0x1000008, 0x00FF00}, {0x1000009, 0x008000},
      {0x100000A, 0x3232FF}, {0x100000B, 0x0000FF}, {0x100000C, 0x000080}, {0x100000D, 0x0000FF},
      {0x100000E, 0x808080}, {0x100000F, 0x00FFFF}, {0x1000010, 0xFFFF00}, {0x1000011, 0x4A5941},
      {0x1000012, 0xACB6A4}, {0x1000013, 0x0F2306}, {0x1000014, 0x00FF00}, {0x1000015, 0x10A200},
      {0x1000016, 0x0000CE}, {0x1000017, 0x005DFF}, {0x1000018, 0xFFFFFF}, {0x100002D, 0x896A6F},
      {0x1000042, 0x99A499}};
  // The range runs past the last named id, 0x1000042, and includes the gaps between names, so an
  // id without a colour must give 0, which is black.
  for (rgb_color id = 0x1000000; id <= 0x1000050; ++id) {
    const auto it = named.find(id);
    EXPECT_EQ(Colors::ClassicColor(id), it == named.end() ? 0u : it->second) << std::hex << id;
  }
  // Ids start just above the 24 bits of a colour, so a plain colour cannot be mistaken for one and
  // passes through unchanged.
  EXPECT_EQ(Colors::ClassicColor(0x102030), 0x102030u);
  EXPECT_EQ(Colors::ClassicColor(0xFFFFFF), 0xFFFFFFu);
}

TEST(ColorsTest, SchemeDerivesItsIdsFromTheFiveBaseColours) {
  const ColorScheme s;  // the default style record's colours
  const auto mix = [](double x, rgb_color a, rgb_color b) { return InterpolateColor(x, a, b); };
  const rgb_color bg = 0x000000, fg = 0xC8FFC8, tx = 0xFFFFFF, gd = 0x64E164, bd = 0x3232FF;
  // Nested mixes round to whole channels at the inner step, so the order counts. For the red
  // channel of 0x1000004, 0.75 * 100 + 0.25 * 255 is 138.75, rounded to 139; 0.2 * 139 is 27.8,
  // rounded to 28. The constant 0x829682 is itself the base of the two ids after it.
  const std::map<rgb_color, rgb_color> want = {
      {0x1000001, fg},
      {0x1000002, bg},
      {0x1000003, mix(0.2, tx, bg)},
      {0x1000004, mix(0.2, mix(0.75, gd, tx), bg)},
      {0x1000005, mix(0.2, mix(0.75, bd, tx), bg)},
      {0x1000006, gd}, {0x1000007, gd}, {0x1000008, gd},
      {0x1000009, mix(0.5, gd, bg)},
      {0x100000A, bd}, {0x100000B, bd}, {0x100000D, bd},
      {0x100000C, mix(0.5, bd, bg)},
      {0x100000E, mix(0.5, tx, bg)},
      {0x1000014, mix(0.9, gd, tx)},
      {0x1000015, mix(0.7, gd, bg)},
      {0x1000016, mix(0.7, bd, bg)},
      {0x1000017, mix(0.9, bd, tx)},
      {0x1000018, tx}, {0x1000022, tx},
      {0x100001E, mix(0.2, fg, bg)},
      {0x100001F, mix(0.4, fg, bg)},
      {0x1000020, mix(0.9, tx, bg)},
      {0x1000021, 0xB4BDB4},
      {0x1000023, mix(0.5, fg, bg)},
      {0x1000027, mix(0.75, fg, bg)},
      {0x1000028, mix(0.9, fg, bg)},
      {0x1000029, mix(0.36, fg, bg)}, {0x100002B, mix(0.36, fg, bg)},
      {0x100002A, mix(0.6, fg, bg)},
      {0x100002C, 0x323D2E},
      {0x100002D, 0x829682},
      {0x100002E, mix(0.92, 0x829682, tx)},
      {0x100002F, mix(0.5, 0x829682, bg)},
  };
  for (rgb_color id = 0x1000000; id <= 0x1000045; ++id) {
    const auto it = want.find(id);
    // An id the scheme does not know has no value at all, unlike the classic table's 0, so a
    // caller can tell it from black.
    const auto got = s.GetColor(id);
    if (it == want.end()) {
      EXPECT_FALSE(got.has_value()) << std::hex << id;
    } else {
      ASSERT_TRUE(got.has_value()) << std::hex << id;
      EXPECT_EQ(*got, it->second) << std::hex << id;
    }
  }
  // A plain colour is not passed through here, so the caller has to handle it before or after
  // asking the scheme.
  EXPECT_FALSE(s.GetColor(0x102030).has_value());
}

TEST(ColorsTest, Premultiplication) {
  EXPECT_EQ(ToPremultipliedARGB(0x0000FF, 255), 0xFFFF0000u);
  // 255 * 128 / 255 is 128, so each channel equals the alpha.
  EXPECT_EQ(ToPremultipliedARGB(0xFFFFFF, 128), 0x80808080u);
  EXPECT_EQ(ToPremultipliedARGB(0x336699, 0), 0u);
  EXPECT_EQ(ToPremultipliedARGB(0x0A0B0C, 255), 0xFF0C0B0Au);  // channels move to ARGB order
  // With false the channels are multiplied by alpha: 100 * 128 / 255 is about 50, or 0x32. With
  // true they count as multiplied already and are only packed, leaving 100 as 0x64.
  EXPECT_EQ(MakePremultipliedARGB(128, 255, 100, 0, false), 0x80803200u);
  EXPECT_EQ(MakePremultipliedARGB(128, 255, 100, 0, true), 0x80FF6400u);
  EXPECT_EQ(MakePremultipliedARGB(255, 1, 2, 3, false), 0xFF010203u);
  EXPECT_EQ(MakeColorRef(1, 2, 3), 0x030201u);
}

TEST(ColorsTest, ScaleAndWeightedSumsSaturate) {
  // Doubling 0x80 gives 256, which is held at 255 instead of wrapping to 0; the other channels
  // double to 0x80 and 0x40.
  EXPECT_EQ(ScaleColor(0x804020, 2.0), 0xFF8040u);
  EXPECT_EQ(ScaleColor(0x804020, -1.0), 0u);
  EXPECT_EQ(ScaleColor(0x804020, 0.5), 0x402010u);
  EXPECT_EQ(AddWeightedColors(0x808080, 1.0, 0x808080, 1.0), 0xFFFFFFu);
  EXPECT_EQ(AddWeightedColors(0x808080, 1.0, 0xFFFFFF, -1.0), 0u);
  // 16 * 0.5 + 32 * 0.25 is 16. Clamping applies to the sum, so weights need not add up to 1.
  EXPECT_EQ(AddWeightedColors(0x000010, 0.5, 0x000020, 0.25), 0x000010u);
}

TEST(ColorsTest, HslBothWays) {
  // A grey has no hue of its own; the conversion reports 0 for both hue and saturation.
  const HslColor grey = RGBToHSL(0x808080);
  EXPECT_FLOAT_EQ(grey.hue, 0);
  EXPECT_FLOAT_EQ(grey.saturation, 0);
  EXPECT_NEAR(grey.lightness, 128 / 255.0, 1e-6);
  EXPECT_EQ(HSLToRGB({0, 1, 0.5f}), 0x0000FFu);
  // Hue is a fraction of the full circle, not degrees: a third is green and two thirds are blue.
  EXPECT_EQ(HSLToRGB({1 / 3.0f, 1, 0.5f}), 0x00FF00u);
  EXPECT_EQ(HSLToRGB({2 / 3.0f, 1, 0.5f}), 0xFF0000u);
  // The way back must hit the exact bytes, so the float steps may not lose a channel unit. Black
  // and white are included because the usual saturation formula would divide by zero for them.
  for (rgb_color c : {0x000000u, 0xFFFFFFu, 0x3366CCu, 0x10A200u, 0x896A6Fu, 0x0D0D33u})
    EXPECT_EQ(HSLToRGB(RGBToHSL(c)), c) << std::hex << c;
  const HslColor red = RGBToHSL(0x0000FF);
  EXPECT_NEAR(red.hue, 0, 1e-6);
  EXPECT_NEAR(red.saturation, 1, 1e-6);
}

TEST(ColorsTest, HslOutOfRangeInputClampsEachChannel) {
  // Typed values outside 0..1 used to spill into the neighbouring channel.
  EXPECT_EQ(HSLToRGB({0, 0, 1.5f}), 0xFFFFFFu);
  // Without saturation each channel is the lightness times 255, here about -127, and is held at 0.
  EXPECT_EQ(HSLToRGB({0, 0, -0.5f}), 0x000000u);
  EXPECT_EQ(HSLToRGB({0, 2.0f, 0.5f}), 0x0000FFu);  // red 382 -> 255, green and blue -127 -> 0
}

}  // namespace
