#pragma once
// Writes fields separated by one code point; each field backslash-escaped for the
// separator, "|", "@", CR, LF and the backslash.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigText.h"

namespace nbconfig {

class DelimitedWriter {
 public:
  // A byte that does not start UTF-8 is dropped from a field.
  DelimitedWriter(std::string& output, char32_t separator);

  DelimitedWriter& Append(std::string_view text);
  DelimitedWriter& Append(const char* text) { return Append(std::string_view(text)); }
  DelimitedWriter& Append(const std::string& text) { return Append(std::string_view(text)); }
  DelimitedWriter& Append(bool value);
  DelimitedWriter& Append(int32_t value);
  DelimitedWriter& Append(int64_t value);
  DelimitedWriter& Append(double value, int minDecimals, int maxDecimals);
  DelimitedWriter& Append(const std::vector<std::string>& list);

  // Item forms of the settings texts.
  DelimitedWriter& AppendText(std::string_view text) { return Append(text); }
  DelimitedWriter& AppendFlag(bool value) { return Append(value); }
  // Unsigned decimal of the 32-bit value (colours are written this way).
  DelimitedWriter& AppendNumber(uint32_t value);
  DelimitedWriter& AppendNumber(int32_t value) { return Append(value); }
  // Rounded to three decimals, no trailing zeros, then "p": "14.25p", "9p".
  DelimitedWriter& AppendPoints(double value);
  // Five unsigned numbers joined by ",".
  DelimitedWriter& AppendColorList(const std::array<uint32_t, 5>& colours);
  // 100-ns ticks since 1970, to whole microseconds: seconds, then "." and the fraction
  // without trailing zeros when not whole; "-" in front before 1970.
  DelimitedWriter& AppendTimePoint(int64_t ticks);

  const std::string& Output() const { return out_; }

 private:
  void Separate();

  char32_t separator_;
  cfgtext::EscapeSet guard_;
  std::string& out_;
  bool first_ = true;
};

// The text of a time point as AppendTimePoint writes it, and its reader (seconds and at most
// six fraction digits; 0 when there is no number).
std::string TimePointText(int64_t ticks);
int64_t ReadTimePointText(std::string_view text);
// The text of a points value without its escape: "14.255p".
std::string PointsText(double value);

}  // namespace nbconfig
