#pragma once
// The four records of a named style and their one-line text forms: fields separated by "'",
// written by DelimitedWriter and read by FieldTokenizer. A record read from text starts from
// the kind's defaults; two records are equal when their written texts are.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/AccountStyle.h"

namespace nbconfig {

// Per-channel mix of two COLORREFs: trunc(a * x + b * (1 - x) + 0.5); top byte 0.
uint32_t MixColor(double x, uint32_t a, uint32_t b);

// Colours of one order side: background, foreground, text, good, bad.
struct side_colors {
  std::array<uint32_t, 5> colors{};
  side_colors() = default;
  // From a base colour: the base darkened to 1/16, 0xB7B7B7, 0xFFFFFF, 0x64E164, 0x3232FF.
  explicit side_colors(uint32_t base);
  bool operator==(const side_colors&) const = default;
};

// A number a copy takes anew from a process-wide counter (a move keeps it): holders of a
// value compare it to see that the value was replaced. It takes no part in comparisons.
struct StyleSerial {
  uint32_t value = 0;  // 0: not set
  StyleSerial() = default;
  StyleSerial(const StyleSerial&) : value(Next()) {}
  StyleSerial& operator=(const StyleSerial&) {
    value = Next();
    return *this;
  }
  StyleSerial(StyleSerial&&) noexcept = default;
  StyleSerial& operator=(StyleSerial&&) noexcept = default;
  bool operator==(const StyleSerial&) const { return true; }
  // Any thread.
  static uint32_t Next();
};

// The chart part. Studies are kept as plot-parameter texts (kind key, then "_"-separated
// values); the orders overlay is an "or" parameter text or none.
struct AChartStyle {
  std::string symbolFace = "Arial";
  double symbolSize = 14.0;
  std::string textFace = "Arial";
  double textSize = 9.0;
  bool l1ShowPrice = true, l1ShowChange = true, l1ShowBidAsk = true, l1ShowVolume = true, l1ShowPrevClose = true,
       l1ShowHiLo = true;
  bool showvgridlines = true;
  bool showylabelsright = true;
  uint32_t background = 0x000000, foreground = 0xC8FFC8, text = 0xFFFFFF, good = 0x64E164, bad = 0x3232FF;
  bool showhgridlines = true;
  bool colorizeylabels = true;
  std::vector<std::string> studies = DefaultStudies(0x64E164, 0x3232FF, 1);
  bool showylabels = true;
  bool showxlabels = true;
  std::string axisFace = "Arial";
  double axisSize = 10.0;
  double extraspace = 12.0;
  int32_t showsummaries = 1;
  bool symbolBold = false, symbolItalic = false, textBold = false, textItalic = false, axisBold = false,
       axisItalic = false;
  bool framebars = false;
  bool showlegend = false;
  std::optional<std::string> ordersParam = DefaultOrdersParam();
  bool disableselection = false;
  bool scaletopriceonly = false;
  StyleSerial serial;

  // A price plot and a volume plot in the given colours.
  static std::vector<std::string> DefaultStudies(uint32_t good, uint32_t bad, int32_t priceStyle);
  static std::string DefaultOrdersParam();
  // The default style with y labels on the right, frame bars, these colours and their plots.
  static AChartStyle FromColors(uint32_t background, uint32_t foreground, uint32_t text, uint32_t good, uint32_t bad,
                                int32_t priceStyle);

  // The studies joined by ";": of the linear regression channels only the last 20.
  std::string GetStudiesString() const;
  // Replaces the studies by the items of the text, skipping items that begin with "or".
  void SetStudiesFromString(std::string_view text);
  // An "or" parameter text becomes the orders overlay; a text of another kind, or none,
  // leaves the style without one.
  void SetOrdersParamFromString(std::string_view text);
  // Whether the studies hold the executions overlay ("ex"); switching it on appends one,
  // off removes the first.
  bool ShowsExecutions() const;
  void SetShowExecutions(bool show);

  static AChartStyle Parse(std::string_view text);
  static std::string ToText(const AChartStyle& s);
  static bool Equals(const AChartStyle& a, const AChartStyle& b) { return ToText(a) == ToText(b); }
};

// The order-entry part.
struct OEUIStyle {
  std::string labelFace = "Arial";
  double labelSize = 8.0;
  bool labelItalic = false;
  bool labelBold = false;
  bool useSideColors = false;
  side_colors buy{0x64E164};
  side_colors sell{0x3232FF};

  OEUIStyle() = default;
  OEUIStyle(uint32_t buyColor, uint32_t sellColor) : buy(buyColor), sell(sellColor) {}

  static OEUIStyle Parse(std::string_view text);
  static std::string ToText(const OEUIStyle& s);
  static bool Equals(const OEUIStyle& a, const OEUIStyle& b) { return ToText(a) == ToText(b); }
};

// The columned-window part.
struct ColumnedStyle {
  uint32_t headerBackground = 0x4B5846;
  uint32_t headerText = 0xFFFFFF;
  uint32_t important = 0x00FFFF;
  uint32_t special = 0xFFFF00;
  uint32_t rowLabel = 0xB4B4B4;
  std::string headerFace = "Arial";
  double headerSize = 8.0;
  bool headerItalic = false;
  bool headerBold = false;
  std::string bodyFace = "Arial";
  double bodySize = 9.0;
  bool bodyItalic = false;
  bool bodyBold = true;
  bool labelAlignment = false;

  ColumnedStyle() = default;
  // From a chart's background, foreground and text colours and its text font.
  ColumnedStyle(uint32_t background, uint32_t foreground, uint32_t text, std::string face, double size);

  static ColumnedStyle Parse(std::string_view text);
  static std::string ToText(const ColumnedStyle& s);
  static bool Equals(const ColumnedStyle& a, const ColumnedStyle& b) { return ToText(a) == ToText(b); }
};

// The account-window part (the record is the account windows' AccountStyle): long colour,
// short colour, order colours.
namespace accountstyle {
nbrt::AccountStyle Default();
// Throws ParseErr for a malformed order colour set.
nbrt::AccountStyle Parse(std::string_view text);
std::string ToText(const nbrt::AccountStyle& s);
inline bool Equals(const nbrt::AccountStyle& a, const nbrt::AccountStyle& b) { return ToText(a) == ToText(b); }
// Four groups each ended by ";" (the last may end the text), three values in a group each
// ended by "," (the last may end the group); an empty text, group or value keeps its
// default. A missing group or value throws ParseErr.
nbrt::order_color ReadOrderColors(std::string_view text);
std::string OrderColorsText(const nbrt::order_color& c);
}  // namespace accountstyle

}  // namespace nbconfig
