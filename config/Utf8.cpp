#include "config/Utf8.h"

#include <cstring>

#include "runtime/Utf8.h"

namespace nbconfig {

using nbrt::AppendUtf8;
using nbrt::DecodeUtf8;

namespace cfgtext {

bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& cp) {
  const size_t len = nbrt::DecodeUtf8(text, pos, cp);
  pos += len ? len : 1;  // an invalid byte is stepped over alone
  return len != 0;
}

void AppendUtf8(std::string& out, char32_t cp) { nbrt::AppendUtf8(out, cp); }

namespace {

// No byte with its top bit set: the whole text is ASCII, so valid.
bool AllAscii(std::string_view text) {
  uint64_t seen = 0;
  size_t pos = 0;
  for (; pos + 8 <= text.size(); pos += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    seen |= word;
  }
  for (; pos < text.size(); ++pos) seen |= static_cast<unsigned char>(text[pos]);
  return (seen & 0x8080808080808080ull) == 0;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  if (AllAscii(text)) return true;
  size_t pos = 0;
  char32_t cp;
  while (pos < text.size()) {
    // ASCII runs eight bytes at a time: each such byte is a sequence of its own.
    while (pos + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + pos, 8);
      if (word & 0x8080808080808080ull) break;
      pos += 8;
    }
    // Then the ASCII bytes up to the next sequence.
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
    if (pos >= text.size()) break;
    if (!DecodeUtf8(text, pos, cp)) return false;
  }
  return true;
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

}  // namespace nbconfig
