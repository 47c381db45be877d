#include "config/DelimitedWriter.h"

#include "config/Utf8.h"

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
