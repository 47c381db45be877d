/*
 * Converts text between UTF-8 and UTF-16, formats and parses numbers, and escapes markup. Decoding
 * goes through DecodeLenient, which reports a byte it cannot use as a value in the surrogate
 * range; Utf8OrAnsiToWide takes such a value as the sign that the text is not UTF-8 and starts
 * again in Windows-1252. The integer parsers share SkipSpace and Digits, and the number formatters
 * build on UnsignedText. No state is kept between calls.
 */
#include "ui/html/HtmlText.h"

#include <cmath>
#include <cstdio>

#include "runtime/Utf8.h"

namespace nbui::html {

using nbrt::AppendUtf8;

namespace HtmlText {

namespace {

void AppendUtf8Unit(std::string& out, char32_t cp) {
  if (cp >= 0xDC00 && cp <= 0xDDFF)
    out += static_cast<char>(cp & 0xFF);  // an escaped byte goes back as itself
  else
    AppendUtf8(out, cp);
}

// Lenient decoder: overlong forms pass; a byte starting no complete sequence gives DC00|byte.
size_t DecodeLenient(std::string_view text, size_t i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = b(i);
  size_t need = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  // For C3 A9 the lead gives 3, the second byte adds six bits, (3 << 6) | 0x29 = 0xE9, and 2 is
  // returned.
  if ((lead & 0xE0) == 0xC0) {
    need = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    need = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    need = 3, cp = lead & 0x07;
  } else {
    cp = 0xDC00 | lead;
    return 1;
  }
  if (i + need >= text.size()) {  // incomplete at the end
    cp = 0xDC00 | lead;
    return 1;
  }
  for (size_t k = 1; k <= need; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      // Drops the bits gathered so far and consumes just the lead, so decoding resumes at the very
      // next byte.
      cp = 0xDC00 | lead;
      return 1;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  return need + 1;
}

// Windows-1252 0x80-0x9F; the five unassigned bytes map to the C1 control of that value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::u16string Windows1252ToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    out += (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
  }
  return out;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Skips white space code points; returns the index of the first other byte.
size_t SkipSpace(std::string_view text) {
  // Works in code points because some spaces take several bytes: U+00A0 is C2 A0, and the index
  // must move over both.
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    const size_t n = DecodeLenient(text, i, cp);
    if (!IsSpace(cp)) break;
    i += n;
  }
  return i;
}

// T is unsigned so that too many digits wrap instead of overflowing: "4294967297" gives 1 in 32
// bits. No digits at all gives 0.
template <class T = uint32_t>
T Digits(std::string_view text, size_t i) {
  T v = 0;
  for (; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i) v = v * 10u + (text[i] - '0');
  return v;
}

}  // namespace

std::string WideToUtf8(const char16_t* begin, const char16_t* end) {
  std::string out;
  out.reserve(static_cast<size_t>(end - begin));
  for (const char16_t* p = begin; p < end; ++p) {
    char32_t cp = *p;
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (p + 1 == end) {
        AppendUtf8Unit(out, 0xFFFD);
        break;
      }
      if (cp <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
        // D83D DE00: 0x3D << 10 is 0xF400, with 0x200 it is 0xF600, and adding 0x10000 gives
        // U+1F600.
        cp = (((cp & 0x3FF) << 10) | (p[1] & 0x3FF)) + 0x10000;
        ++p;
      }
    }
    if (cp >= 0x110000) break;
    AppendUtf8Unit(out, cp);
  }
  return out;
}

// A failed call writes neither out nor written; written may be null. A surrogate value passes
// through as a single unit, so a caller that must keep one out tests beforehand.
bool EncodeUtf16(char32_t cp, char16_t* out, size_t room, size_t* written) {
  if (cp > 0x10FFFF) return false;
  if (cp < 0x10000) {
    if (room < 1) return false;
    out[0] = static_cast<char16_t>(cp);
    if (written) *written = 1;
    return true;
  }
  if (room < 2) return false;
  out[0] = static_cast<char16_t>(0xD800 | (((cp - 0x10000) >> 10) & 0x3FF));
  out[1] = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
  if (written) *written = 2;
  return true;
}

bool AppendUtf16(std::u16string& out, char32_t cp) {
  char16_t units[2];
  size_t n = 0;
  if (!EncodeUtf16(cp, units, 2, &n)) return false;
  out.append(units, n);
  return true;
}

std::u16string Utf8OrAnsiToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    i += DecodeLenient(text, i, cp);
    // One bad byte changes the reading of the whole text: "caf" followed by E9 gives 0xDCE9 here,
    // and the text is read again from its start, E9 becoming U+00E9.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return Windows1252ToWide(text);
    AppendUtf16(out, cp);
  }
  return out;
}

std::string IntegerText(int64_t value) {
  // Negated as unsigned, since the lowest int64_t has no positive counterpart; its magnitude comes
  // out as 9223372036854775808.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return value < 0 ? "-" + UnsignedText(magnitude) : UnsignedText(magnitude);
}

std::string UnsignedText(uint64_t value) {
  // Filled from the end, lowest digit first; a uint64_t needs at most 20 digits. The do loop runs
  // once for 0, which gives "0".
  char buf[24];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  return std::string(p, buf + sizeof buf);
}

std::string FixedText(double value, int minDecimals, int maxDecimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (maxDecimals > 16) maxDecimals = 16;
  if (minDecimals > maxDecimals) minDecimals = maxDecimals;
  const double a = std::fabs(value);
  const double scale = std::pow(10.0, maxDecimals);
  // Rounds before splitting so that a carry reaches the whole part: 2.9996 at three decimals
  // becomes 3.0001, whole 3, and the fraction is then trunc(-0.4 + 0.5) = 0, giving "3".
  const double whole = std::trunc(a + 0.5 / scale);
  if (whole >= 18446744073709551616.0) {  // beyond 64 bits: the whole number, no fraction
    char buf[400];
    std::snprintf(buf, sizeof buf, "%s%.0f", value < 0 ? "-" : "", whole);
    return buf;
  }
  const uint64_t n = static_cast<uint64_t>(whole);
  double fd = std::trunc((a - static_cast<double>(n)) * scale + 0.5);
  if (fd < 0) fd = 0;
  const uint64_t f = static_cast<uint64_t>(fd);
  std::string out;
  // The sign depends on the rounded digits: -0.0001 at three decimals prints "0", not "-0".
  if (value < 0 && (n != 0 || f != 0)) out += '-';
  out += UnsignedText(n);
  if (f != 0 || minDecimals > 0) {
    std::string digits = UnsignedText(f);
    // Restores leading zeros: 1.05 at three decimals has f = 50, padded to "050", and without its
    // trailing zero gives "1.05".
    if (digits.size() < static_cast<size_t>(maxDecimals)) digits.insert(0, maxDecimals - digits.size(), '0');
    size_t keep = digits.find_last_not_of('0');
    keep = keep == std::string::npos ? 0 : keep + 1;
    if (keep < static_cast<size_t>(minDecimals)) keep = minDecimals;
    out += '.';
    out.append(digits, 0, keep);
  }
  return out;
}

int32_t ParseInt32(std::string_view text) {
  size_t i = SkipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const uint32_t v = Digits(text, i);
  // Negated and wrapped as unsigned: "2147483648" comes out as -2147483648 without signed
  // overflow.
  return static_cast<int32_t>(negative ? 0u - v : v);
}

uint32_t ParseUInt32(std::string_view text) { return Digits(text, SkipSpace(text)); }

int64_t ParseInt64(std::string_view text) {
  size_t i = SkipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const uint64_t v = Digits<uint64_t>(text, i);
  return static_cast<int64_t>(negative ? 0u - v : v);
}

// One pass over the bytes, so an inserted '&' is not escaped again, but a second call on the
// result would escape the entities themselves. Bytes of multi-byte characters match no case and
// are copied.
std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace HtmlText

}  // namespace nbui::html
