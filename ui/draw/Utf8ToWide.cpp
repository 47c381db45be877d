#include "ui/draw/Utf8ToWide.h"

#include <cstdint>

namespace {

// Decodes one code point at p; returns the bytes used, 0 for a malformed sequence.
size_t DecodeOne(const unsigned char* p, const unsigned char* end, uint32_t& cp) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t n;
  uint32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (static_cast<size_t>(end - p) < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Units a code point needs in UTF-16.
size_t Units(uint32_t cp) { return cp > 0xFFFF ? 2 : 1; }

template <class Put>
void PutUnits(uint32_t cp, Put&& put) {
  if (cp > 0xFFFF) {
    cp -= 0x10000;
    put(static_cast<char16_t>(0xD800 + (cp >> 10)));
    put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    put(static_cast<char16_t>(cp));
  }
}

}  // namespace

namespace StringUtil {

bool AppendUtf8ToWide(std::u16string& out, const char* text, size_t length) {
  auto p = reinterpret_cast<const unsigned char*>(text);
  const auto end = p + length;
  bool clean = true;
  while (p < end) {
    uint32_t cp = 0;
    const size_t n = DecodeOne(p, end, cp);
    if (n == 0) {
      out.push_back(u'\uFFFD');
      clean = false;
      ++p;
      continue;
    }
    PutUnits(cp, [&](char16_t u) { out.push_back(u); });
    p += n;
  }
  return clean;
}

}  // namespace StringUtil

namespace Win32UI {

bool Utf8ToWideBuffer(char16_t* buffer, char16_t* limit, const char* text, const char* textEnd) {
  auto p = reinterpret_cast<const unsigned char*>(text);
  const auto end = reinterpret_cast<const unsigned char*>(textEnd);
  bool result = true;
  while (p < end) {
    uint32_t cp = 0;
    const size_t n = DecodeOne(p, end, cp);
    if (n != 0) {
      if (static_cast<size_t>(limit - buffer) < Units(cp)) return false;
      PutUnits(cp, [&](char16_t u) { *buffer++ = u; });
      p += n;
      continue;
    }
    if (buffer >= limit) return false;
    *buffer++ = u'\uFFFD';
    result = false;
    ++p;
    if (p == end) return false;
  }
  return result;
}

}  // namespace Win32UI
