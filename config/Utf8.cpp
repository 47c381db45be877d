#include "config/Utf8.h"

namespace cfgtext {

bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& cp) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  unsigned char b = s[pos];
  if (b < 0x80) {
    cp = b;
    ++pos;
    return true;
  }
  size_t len;
  char32_t v;
  char32_t min;
  if ((b & 0xE0) == 0xC0) {
    len = 2, v = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, v = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, v = b & 0x07, min = 0x10000;
  } else {
    ++pos;
    return false;
  }
  if (pos + len > n) {
    ++pos;
    return false;
  }
  for (size_t i = 1; i < len; ++i) {
    unsigned char c = s[pos + i];
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    v = (v << 6) | (c & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
    ++pos;
    return false;
  }
  cp = v;
  pos += len;
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendHexEscape(std::string& out, std::string_view marker, char32_t cp) {
  static const char kHex[] = "0123456789ABCDEF";
  out += marker;
  int digits = 2;
  if (cp >= 0x10000) {
    out += 'U';
    digits = 8;
  } else if (cp >= 0x80) {
    out += 'u';
    digits = 4;
  }
  for (int i = digits - 1; i >= 0; --i) out += kHex[(cp >> (4 * i)) & 0xF];
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ReadHexEscape(std::string_view text, size_t& pos, char32_t& cp) {
  int digits = 2;
  if (pos < text.size() && text[pos] == 'U') {
    digits = 8;
    ++pos;
  } else if (pos < text.size() && text[pos] == 'u') {
    digits = 4;
    ++pos;
  }
  if (pos + digits > text.size()) return false;
  char32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    int h = HexValue(text[pos + i]);
    if (h < 0) return false;
    v = (v << 4) | static_cast<char32_t>(h);
  }
  pos += digits;
  cp = v;
  return true;
}

}  // namespace cfgtext
