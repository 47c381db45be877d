#include "config/DelimitedReader.h"

#include <cmath>

#include "config/ConfigText.h"
#include "config/DelimitedWriter.h"
#include "config/Utf8.h"

namespace nbconfig {

DelimitedReader::DelimitedReader(std::string_view text, char32_t separator)
    : text_(text), separator_(separator) {}

bool DelimitedReader::NextField(std::string& field) {
  std::string_view raw;
  if (!NextRawField(raw)) return false;
  field = cfgtext::ReadEscaped(raw);
  return true;
}

bool DelimitedReader::NextRawField(std::string_view& field) {
  if (pos_ >= text_.size()) return false;
  // Cut at the next separator code point first, then decode the escapes of the field.
  size_t start = pos_;
  size_t end = text_.size();
  size_t p = pos_;
  while (p < text_.size()) {
    size_t at = p;
    char32_t cp;
    if (cfgtext::DecodeUtf8(text_, p, cp) && cp == separator_) {
      end = at;
      break;
    }
  }
  pos_ = end < text_.size() ? p : text_.size();
  field = text_.substr(start, end - start);
  return true;
}

bool DelimitedReader::Read(std::string& value) { return NextField(value); }

bool DelimitedReader::Read(int32_t& value) {
  std::string f;
  if (!NextField(f)) return false;
  value = static_cast<int32_t>(cfgtext::ParseSignedText(f));
  return true;
}

bool DelimitedReader::Read(int64_t& value) {
  std::string f;
  if (!NextField(f)) return false;
  value = cfgtext::ParseSignedText(f);
  return true;
}

bool DelimitedReader::Read(bool& value) {
  std::string f;
  if (!NextField(f)) return false;
  value = !f.empty() && f[0] != '0';
  return true;
}

bool DelimitedReader::Read(double& value) {
  std::string f;
  if (!NextField(f)) return false;
  value = cfgtext::ParseDoubleText(f);
  return true;
}

bool DelimitedReader::Read(std::vector<std::string>& list) {
  std::string f;
  if (!NextField(f)) return false;
  list = cfgtext::ListFromText(f);
  return true;
}

bool FieldTokenizer::ReadNumber(uint32_t& value) {
  std::string f;
  if (!NextField(f)) return false;
  value = static_cast<uint32_t>(cfgtext::ParseUnsignedText(f));
  return true;
}

double RoundPoints(double value) {
  const double sign = value < 0 ? -1.0 : 1.0;
  return sign * std::trunc((std::fabs(value) * 10000 + 5) / 10) / 1000;
}

bool FieldTokenizer::ReadPoints(double& value) {
  std::string f;
  if (!NextField(f)) return false;
  value = RoundPoints(cfgtext::ParseDoubleText(f));
  return true;
}

}  // namespace nbconfig
