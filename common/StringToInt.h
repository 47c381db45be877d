#pragma once
// The one reading of integers from text. Never fails: text without a number gives 0, a
// number too large for the type wraps. White space is skipped by a fixed table (the wide
// character space class), never by the C locale.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/Utf8.h"

namespace nbcommon {

namespace strtoint_detail {

constexpr bool IsSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// The digit value of an ASCII letter or digit, 99 for everything else.
constexpr unsigned DigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

constexpr char32_t kNoDigit = 0xFFFFFFFF;

// One code point from i, advancing i; a byte or unit that is no code point gives kNoDigit.
inline char32_t Next(std::string_view t, size_t& i) {
  const auto b = static_cast<unsigned char>(t[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  char32_t cp;
  const size_t n = nbrt::DecodeUtf8(t, i, cp);
  if (n == 0) {
    ++i;
    return kNoDigit;
  }
  i += n;
  return cp;
}
inline char32_t Next(std::u16string_view t, size_t& i) {
  const char16_t u = t[i++];
  if (u >= 0xD800 && u <= 0xDBFF && i < t.size() && t[i] >= 0xDC00 && t[i] <= 0xDFFF) {
    return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (t[i++] - 0xDC00);
  }
  if (u >= 0xD800 && u <= 0xDFFF) return kNoDigit;
  return u;
}

template <class T, class View>
T Read(View text, unsigned base) {
  using U = std::make_unsigned_t<T>;
  if (base < 2 || base > 36) return 0;
  size_t i = 0;
  char32_t c = 0;
  do {
    if (i >= text.size()) return 0;
    c = Next(text, i);
  } while (IsSpace(c));
  bool negative = false;
  if (c == '-' || c == '+') {
    if constexpr (std::is_unsigned_v<T>) return 0;
    negative = c == '-';
    if (i >= text.size()) return 0;
    c = Next(text, i);
  }
  unsigned d = DigitValue(c);
  if (d >= base) return 0;
  U value = static_cast<U>(d);
  if (base == 10) {
    // Plain ASCII decimal digits need no decoding.
    while (i < text.size() && static_cast<char32_t>(text[i]) - U'0' < 10u) {
      value = static_cast<U>(value * 10u + static_cast<U>(text[i++] - '0'));
    }
  }
  while (i < text.size()) {
    d = DigitValue(Next(text, i));
    if (d >= base) break;
    value = static_cast<U>(value * static_cast<U>(base) + static_cast<U>(d));
  }
  if (negative) value = static_cast<U>(U(0) - value);
  return static_cast<T>(value);
}

}  // namespace strtoint_detail

template <class T>
T StringToInt(std::string_view text, unsigned base = 10) {
  static_assert(std::is_integral_v<T> && sizeof(T) >= 2);
  return strtoint_detail::Read<T>(text, base);
}
template <class T>
T StringToInt(std::u16string_view text, unsigned base = 10) {
  static_assert(std::is_integral_v<T> && sizeof(T) >= 2);
  return strtoint_detail::Read<T>(text, base);
}
template <class T>
T StringToInt(const std::string& text, unsigned base = 10) {
  return StringToInt<T>(std::string_view(text), base);
}
template <class T>
T StringToInt(const std::u16string& text, unsigned base = 10) {
  return StringToInt<T>(std::u16string_view(text), base);
}
template <class T>
T StringToInt(const char* text, unsigned base = 10) {
  return StringToInt<T>(std::string_view(text), base);
}
template <class T>
T StringToInt(const char16_t* text, unsigned base = 10) {
  return StringToInt<T>(std::u16string_view(text), base);
}

// The strict reading, for fields that refuse what is not one number: an optional '-' and
// ASCII digits, nothing else (no blanks, no '+'), within T's range; otherwise nothing.
template <class T>
std::optional<T> StringToIntExact(std::string_view text) {
  static_assert(std::is_integral_v<T>);
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Named instances used by the codecs and settings.
inline int32_t ParseInt(const std::string& text) { return StringToInt<int32_t>(text); }
inline uint16_t ParseUnsignedShort(std::string_view text) { return StringToInt<uint16_t>(text); }
inline uint32_t ParseUnsignedUtf8(const std::string& text, unsigned base) {
  return StringToInt<uint32_t>(text, base);
}

}  // namespace nbcommon
