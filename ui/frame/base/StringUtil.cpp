#include "ui/frame/base/StringUtil.h"

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "runtime/Utf8.h"

using nbconfig::RoundPoints;
namespace cfgtext = nbconfig::cfgtext;

using nbrt::AppendUtf8;

namespace StringUtil {

bool DecodeUtf16(const char16_t*& pos, const char16_t* end, char32_t& cp) {
  if (pos >= end) return false;
  char16_t a = *pos;
  if (a >= 0xD800 && a <= 0xDFFF) {
    if (pos + 1 >= end) return false;
    char16_t next = pos[1];
    if (a <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      cp = ((static_cast<char32_t>(a & 0x3FF) << 10) | (next & 0x3FF)) + 0x10000;
      pos += 2;
      return true;
    }
  }
  cp = a;
  pos += 1;
  return true;
}

namespace {
// False when the code point cannot be written as UTF-8.
bool Append(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;  // no UTF-8 form
  AppendUtf8(out, cp);
  return true;
}
}  // namespace

std::string Utf16ToUtf8(const char16_t* pos, const char16_t* end) {
  std::string out;
  while (pos < end) {
    char32_t cp = 0;
    if (!DecodeUtf16(pos, end, cp)) {
      cp = 0xFFFD;  // a lone high surrogate at the very end
      ++pos;
    }
    if (!Append(out, cp)) break;
  }
  return out;
}

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = ((cp & 0x3FF) << 10 | (text[i + 1] & 0x3FF)) + 0x10000;
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

double ToDouble3(std::string_view text) { return RoundPoints(cfgtext::ParseDoubleText(text)); }

}  // namespace StringUtil
