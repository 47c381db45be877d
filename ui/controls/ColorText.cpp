/*
 * Writes a colour as text in one of three forms and reads such text back. For reading, the text is
 * cut at its commas into trimmed pieces; their number and endings decide the format, and the
 * parser for that format turns them into channels. Detection does not parse: it yields the format
 * number that ParseColorText takes. Colours are COLORREFs with red in the lowest byte, and the
 * step to and from hue, saturation and lightness is left to RGBToHSL and HSLToRGB.
 */
#include "ui/controls/ColorText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/controls/Colors.h"
#include "ui/controls/TextHelpers.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::controls {

namespace {

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Empty pieces are kept, so "1,,3" gives three pieces and an empty text gives one empty piece; the
// result has at least one element.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    const size_t comma = text.find(',', at);
    out.push_back(Trim(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
    if (comma == std::string::npos) return out;
    at = comma + 1;
  }
}

bool EndsWithPercent(const std::string& s) { return !s.empty() && s.back() == '%'; }

// At most one decimal, trailing zeros and a bare "." left out.
std::string OneDecimal(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string s = text;
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  // A value such as -0.04 prints as "-0.0" and has just been cut to "-0".
  if (s == "-0") s = "0";
  return s;
}

// Leading blanks, one sign, digits up to the first other character, modulo 256.
uint32_t ReadChannel(const std::string& piece) {
  size_t i = 0;
  while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
  // Reducing at each digit gives the same result as reducing the whole number, without overflow:
  // "300" runs through 3 and 30 to 300 % 256 = 44.
  uint32_t value = 0;
  for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i)
    value = (value * 10 + static_cast<uint32_t>(piece[i] - '0')) % 256;
  // "-1" gives 255; the second modulo brings the 256 of "-0" back to 0.
  return negative ? (256 - value) % 256 : value;
}

// strtod stops at the first character it cannot use, so a trailing percent sign is ignored and a
// text without a number gives 0. Infinity and NaN, which strtod also accepts as words, become 0
// too.
double ReadNumber(const std::string& piece) {
  const double v = std::strtod(piece.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 255;
}

}  // namespace

std::string FormatRgbColor(GraphicsUnits::rgb_color c) {
  StringWriter w;
  FormatIntegerGrouped(w, c & 0xFF, 0, 2);
  FormatIntegerGrouped(w.Append(","), (c >> 8) & 0xFF, 0, 2);
  FormatIntegerGrouped(w.Append(","), (c >> 16) & 0xFF, 0, 2);
  return w.Take();
}

std::string FormatHslColor(GraphicsUnits::rgb_color c) {
  const HslColor hsl = RGBToHSL(c);
  return OneDecimal(hsl.hue * 360.0) + "," + OneDecimal(hsl.saturation * 100.0) + "%," +
         OneDecimal(hsl.lightness * 100.0) + "%";
}

std::string FormatHexColor(GraphicsUnits::rgb_color c) {
  StringWriter w;
  w.Append("#");
  // Red is written first although it is the lowest byte, so 0x0000FF starts with the FF pair.
  for (int shift : {0, 8, 16}) FormatHexByte(w, static_cast<uint8_t>((c >> shift) & 0xFF), 0, 2, nbrt::FieldSpec{2, '0'});
  return w.Take();
}

std::string FormatColorText(GraphicsUnits::rgb_color colour, int format) {
  return format == kColorHex ? FormatHexColor(colour) : format == kColorHsl ? FormatHslColor(colour)
                                                                             : FormatRgbColor(colour);
}

// The hue's ending is not looked at: "120,50%,50%" is HSL, while "50%,20,30" is RGB. Hex needs its
// "#" here, though ParseHexColor also reads digits without one.
int DetectColorFormat(const std::string& text, int current) {
  const auto pieces = Pieces(Trim(text));
  if (pieces.size() == 1 && !pieces[0].empty() && pieces[0].front() == '#') return kColorHex;
  if (pieces.size() == 3) return EndsWithPercent(pieces[1]) && EndsWithPercent(pieces[2]) ? kColorHsl : kColorRgb;
  return current;
}

GraphicsUnits::rgb_color ParseHexColor(const std::string& text) {
  std::string s = Trim(text);
  if (!s.empty() && s.front() == '#') s = Trim(s.substr(1));
  const auto channel = [](char hi, char lo) { return static_cast<uint8_t>((HexDigit(hi) * 16 + HexDigit(lo)) % 256); };
  if (s.size() == 6) return MakeColorRef(channel(s[0], s[1]), channel(s[2], s[3]), channel(s[4], s[5]));
  // The short form doubles each digit: "f80" is read as ff, 88, 00.
  if (s.size() == 3) return MakeColorRef(channel(s[0], s[0]), channel(s[1], s[1]), channel(s[2], s[2]));
  return 0x000000;
}

GraphicsUnits::rgb_color ParseRgbColor(const std::string& text) {
  const auto pieces = Pieces(text);
  if (pieces.size() != 3) return 0x000000;
  uint8_t channels[3];
  for (int i = 0; i < 3; ++i) {
    const std::string& p = pieces[i];
    if (EndsWithPercent(p)) {
      const double scaled = std::round(ReadNumber(p) * 255.0 / 100.0);  // halves away from zero, 50% exactly 127.5
      // Percentages outside 0 to 100 wrap round like plain numbers: 110% is 280.5, rounded to 281
      // and stored as 25; -10% rounds to -26 and is stored as 230.
      const double wrapped = std::fmod(scaled, 256.0);
      channels[i] = static_cast<uint8_t>(static_cast<int>(wrapped < 0 ? wrapped + 256 : wrapped));
    } else {
      channels[i] = static_cast<uint8_t>(ReadChannel(p));
    }
  }
  return MakeColorRef(channels[0], channels[1], channels[2]);
}

GraphicsUnits::rgb_color ParseHslColor(const std::string& text) {
  const auto pieces = Pieces(text);
  if (pieces.size() != 3) return 0x000000;
  // "50%" and "0.5" both give 0.5. The hue does not go through here, as it is read in degrees.
  const auto fraction = [](const std::string& p) { return ReadNumber(p) / (EndsWithPercent(p) ? 100.0 : 1.0); };
  HslColor hsl;
  hsl.hue = static_cast<float>(ReadNumber(pieces[0]) / 360.0);
  hsl.saturation = static_cast<float>(fraction(pieces[1]));
  hsl.lightness = static_cast<float>(fraction(pieces[2]));
  return HSLToRGB(hsl);
}

// An unknown format gives black, whereas FormatColorText falls back to RGB.
GraphicsUnits::rgb_color ParseColorText(const std::string& text, int format) {
  switch (format) {
    case kColorRgb: return ParseRgbColor(text);
    case kColorHsl: return ParseHslColor(text);
    case kColorHex: return ParseHexColor(text);
    default: return 0x000000;
  }
}

}  // namespace nbui::controls
