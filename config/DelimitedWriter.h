#pragma once
// Writes fields separated by one code point; each field backslash-escaped for the
// separator, "|", "@", CR, LF and the backslash.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigText.h"

class DelimitedWriter {
 public:
  DelimitedWriter(std::string& output, char32_t separator);

  DelimitedWriter& Append(std::string_view text);
  DelimitedWriter& Append(const char* text) { return Append(std::string_view(text)); }
  DelimitedWriter& Append(const std::string& text) { return Append(std::string_view(text)); }
  DelimitedWriter& Append(bool value);
  DelimitedWriter& Append(int32_t value);
  DelimitedWriter& Append(int64_t value);
  DelimitedWriter& Append(double value, int minDecimals, int maxDecimals);
  DelimitedWriter& Append(const std::vector<std::string>& list);

  const std::string& Output() const { return out_; }

 private:
  void Separate();

  char32_t separator_;
  cfgtext::EscapeSet guard_;
  std::string& out_;
  bool first_ = true;
};
