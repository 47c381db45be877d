#include "common/Codecs.h"

#include <array>
#include <cstdint>

namespace nbcommon {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNone = 0xFF;

constexpr std::array<uint8_t, 256> kSextet = [] {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = kNone;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
  return t;
}();

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}
}  // namespace

size_t UrlEncode(std::string& out, std::string_view bytes, size_t maxOut) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  size_t written = 0;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    const size_t need = Unreserved(c) ? 1 : 3;
    if (maxOut - written < need) break;
    if (need == 1) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    written += need;
  }
  return written;
}

void UrlDecode(std::string& out, std::string_view text, size_t maxOut) {
  size_t produced = 0;
  for (size_t i = 0; i < text.size() && produced < maxOut; ++produced) {
    const char c = text[i];
    if (c == '%' && text.size() - i > 2) {
      const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return;
      out += static_cast<char>(hi * 16 + lo);
      i += 3;
    } else {
      out += c == '+' ? ' ' : c;
      ++i;
    }
  }
}

size_t AppendBase64(std::string& out, std::string_view bytes) {
  const size_t before = out.size();
  size_t i = 0;
  auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    const uint32_t v = at(i) << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const uint32_t v = at(i) << 16 | at(i + 1) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out.size() - before;
}

size_t AppendBase64Decoded(std::string& out, std::string_view text) {
  const size_t before = out.size();
  uint32_t group = 0;
  int count = 0;
  for (const char ch : text) {
    const uint8_t s = kSextet[static_cast<unsigned char>(ch)];
    if (s == kNone) continue;
    group = group << 6 | s;
    if (++count == 4) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>(group >> 8);
      out += static_cast<char>(group);
      group = 0;
      count = 0;
    }
  }
  if (count == 3) {
    group <<= 6;
    out += static_cast<char>(group >> 16);
    out += static_cast<char>(group >> 8);
  } else if (count == 2) {
    group <<= 12;
    out += static_cast<char>(group >> 16);
  }
  return out.size() - before;
}

}  // namespace nbcommon
