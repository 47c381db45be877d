#include "config/DelimitedWriter.h"

#include "config/Utf8.h"

namespace nbconfig {

DelimitedWriter::DelimitedWriter(std::string& output, char32_t separator)
    : separator_(separator), out_(output) {
  if (separator <= 0x10FFFF) guard_.push_back(separator);
  guard_.insert(guard_.end(), {U'|', U'@', U'\r', U'\n'});
}

void DelimitedWriter::Separate() {
  if (!first_) cfgtext::AppendUtf8(out_, separator_);
  first_ = false;
}

DelimitedWriter& DelimitedWriter::Append(std::string_view text) {
  Separate();
  cfgtext::WriteEscaped(out_, text, guard_);
  return *this;
}

DelimitedWriter& DelimitedWriter::Append(bool value) { return Append(std::string_view(value ? "1" : "0")); }

DelimitedWriter& DelimitedWriter::Append(int32_t value) { return Append(std::to_string(value)); }

DelimitedWriter& DelimitedWriter::Append(int64_t value) { return Append(std::to_string(value)); }

DelimitedWriter& DelimitedWriter::Append(double value, int minDecimals, int maxDecimals) {
  return Append(cfgtext::FormatFixed(value, minDecimals, maxDecimals));
}

DelimitedWriter& DelimitedWriter::Append(const std::vector<std::string>& list) {
  return Append(cfgtext::ListToText(list));
}

DelimitedWriter& DelimitedWriter::AppendNumber(uint32_t value) { return Append(std::to_string(value)); }

DelimitedWriter& DelimitedWriter::AppendPoints(double value) { return Append(PointsText(value)); }

DelimitedWriter& DelimitedWriter::AppendColorList(const std::array<uint32_t, 5>& colours) {
  std::string text;
  for (size_t i = 0; i < colours.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(colours[i]);
  }
  return Append(text);
}

DelimitedWriter& DelimitedWriter::AppendTimePoint(int64_t ticks) { return Append(TimePointText(ticks)); }

std::string PointsText(double value) { return cfgtext::FormatFixed(value, 0, 3) + "p"; }

std::string TimePointText(int64_t ticks) {
  const bool negative = ticks < 0;
  const uint64_t micros = (negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks)) / 10;
  std::string text = negative ? "-" : "";
  text += std::to_string(micros / 1000000);
  if (uint64_t fraction = micros % 1000000) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 6 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += '.';
    text += digits;
  }
  return text;
}

int64_t ReadTimePointText(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  uint64_t seconds = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') seconds = seconds * 10 + static_cast<uint64_t>(text[i++] - '0');
  uint64_t fraction = 0;
  int digits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6) {
      fraction = fraction * 10 + static_cast<uint64_t>(text[i++] - '0');
      ++digits;
    }
  }
  for (; digits < 6; ++digits) fraction *= 10;
  const int64_t ticks = static_cast<int64_t>((seconds * 1000000 + fraction) * 10);
  return negative ? -ticks : ticks;
}

}  // namespace nbconfig
