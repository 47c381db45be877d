// The colour picker's text forms as one table: detection, parsing and formatting.
#include "ui/controls/ColorText.h"

#include <gtest/gtest.h>

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::controls::DetectColorFormat;
using nbui::controls::FormatColorText;
using nbui::controls::FormatHexColor;
using nbui::controls::FormatHslColor;
using nbui::controls::FormatRgbColor;
using nbui::controls::ParseColorText;
using nbui::controls::kColorHex;
using nbui::controls::kColorHsl;
using nbui::controls::kColorRgb;

namespace {

// Passes each text through detection and hands the detected format straight to parsing, so one row
// checks both steps. Colours keep red in the low byte, which is why #1a2B3c is expected as
// 0x3C2B1A. Malformed text still gives a colour and no error. The formatters are checked on their
// own at the end, then turned back through the parser.
TEST(ColorText, DetectParseAndFormat) {
  struct Row {
    const char* text;
    int current;
    int detected;
    GraphicsUnits::rgb_color colour;
  } rows[] = {
      {"#FFF", kColorRgb, kColorHex, 0xFFFFFF},
      {"#1a2B3c", kColorRgb, kColorHex, 0x3C2B1A},
      {"#12345", kColorRgb, kColorHex, 0x000000},
      {" # 00ff00 ", kColorHsl, kColorHex, 0x00FF00},
      {"#GG0000", kColorRgb, kColorHex, 0x000010},  // G counts on as 16: (16 * 16 + 16) mod 256
      {"50%,100%,0", kColorHex, kColorRgb, 0x00FF80},
      {"120,100%,50%", kColorRgb, kColorHsl, 0x00FF00},
      {"0,128,255", kColorHex, kColorRgb, 0xFF8000},
      {"200, 255 ,200", kColorRgb, kColorRgb, 0xC8FFC8},
      {"-1,256,513", kColorRgb, kColorRgb, 0x0100FF},
      {"99999999999999999999999,0,0", kColorRgb, kColorRgb, 0x0000FF},  // digit by digit mod 256
      {"500%,0,0", kColorRgb, kColorRgb, 0x0000FB},                     // 1275 mod 256
      {"1,2", kColorHsl, kColorHsl, 0x000000},
      {"0,0%,100%", kColorRgb, kColorHsl, 0xFFFFFF},
      {"0,0%,150%", kColorRgb, kColorHsl, 0xFFFFFF},  // out-of-range pieces are clamped
  };
  // The current format matters for text such as 1,2, which comes back as the format passed in.
  // Percentages in an rgb piece are parts of 255: 50% is 127.5, rounded to 0x80. Plain numbers
  // wrap, so -1,256,513 gives 255, 0 and 1.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const int format = DetectColorFormat(row.text, row.current);
    EXPECT_EQ(format, row.detected);
    EXPECT_EQ(ParseColorText(row.text, format), row.colour);
  }
  EXPECT_EQ(FormatRgbColor(0xC8FFC8), "200,255,200");
  EXPECT_EQ(FormatHslColor(0x00FF00), "120,100%,50%");
  EXPECT_EQ(FormatHexColor(0xC8FFC8), "#C8FFC8");
  EXPECT_EQ(FormatHexColor(0x0A0B0C), "#0C0B0A");
  EXPECT_EQ(FormatHslColor(0x000000), "0,0%,0%");
  // Only the rgb and hex forms are turned back here.
  for (GraphicsUnits::rgb_color c : {0x123456u, 0xFFFFFFu, 0x000000u, 0x80FF00u})
    for (int f : {kColorRgb, kColorHex}) EXPECT_EQ(ParseColorText(FormatColorText(c, f), f), c) << c << " " << f;
}

}  // namespace
