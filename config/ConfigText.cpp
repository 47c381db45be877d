#include "config/ConfigText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "config/Utf8.h"
#include "runtime/TextHelpers.h"

namespace nbconfig {

using nbrt::AppendFixed;

namespace cfgtext {

namespace {

bool InSet(const EscapeSet& set, char32_t cp) {
  return std::find(set.begin(), set.end(), cp) != set.end();
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void AppendEscapedField(std::string& out, std::string_view text, const EscapeSet& set) {
  // ASCII bytes outside the set are their own text: such runs are copied in one piece.
  uint64_t asciiInSet[2] = {0, 0};
  for (char32_t cp : set)
    if (cp < 0x80) asciiInSet[cp >> 6] |= uint64_t{1} << (cp & 63);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = pos;
    while (pos < text.size()) {
      const auto c = static_cast<unsigned char>(text[pos]);
      if (c >= 0x80 || (asciiInSet[c >> 6] >> (c & 63)) & 1) break;
      ++pos;
    }
    if (pos != start) {
      out.append(text.data() + start, pos - start);
      continue;
    }
    char32_t cp;
    if (!DecodeUtf8(text, pos, cp)) continue;
    if (cp == kRowMarker || InSet(set, cp))
      AppendHexEscape(out, kRowMarkerUtf8, cp);
    else
      out.append(text.substr(start, pos - start));
  }
}

std::string EscapeField(std::string_view text, const EscapeSet& set) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedField(out, text, set);
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code point's UTF-8 bytes at d; returns the end.
char* PutUtf8(char* d, char32_t cp) {
  if (cp < 0x80) {
    *d++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *d++ = static_cast<char>(0xC0 | (cp >> 6));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *d++ = static_cast<char>(0xE0 | (cp >> 12));
    *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *d++ = static_cast<char>(0xF0 | (cp >> 18));
    *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *d++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return d;
}

}  // namespace

namespace {

// Decodes the escapes of out[base..] in place: an escape (marker, hex digits) is never
// shorter than its code point's UTF-8 bytes, so the rest is cut off at the end. Fields are
// short: a byte loop beats library calls here.
bool DecodeInPlace(std::string& out, size_t base) {
  char* const start = out.data() + base;
  const size_t size = out.size() - base;
  const char* const end = start + size;
  const char lead = kRowMarkerUtf8[0];
  const char trail = kRowMarkerUtf8[1];
  // Bytes before the first marker lead stay where they are.
  const char* p = static_cast<const char*>(std::memchr(start, lead, size));
  if (!p) return true;
  char* d = start + (p - start);
  bool ok = true;
  while (p != end) {
    if (*p != lead || p + 1 == end || p[1] != trail) {
      *d++ = *p++;
      continue;
    }
    // The usual escape is of an ASCII delimiter: two hex digits.
    if (end - p >= 4) {
      const int hi = HexDigit(p[2]);
      const int lo = HexDigit(p[3]);
      if (hi >= 0 && lo >= 0 && hi < 8) {
        *d++ = static_cast<char>(hi << 4 | lo);
        p += 4;
        continue;
      }
    }
    size_t pos = static_cast<size_t>(p + 2 - start);
    char32_t cp;
    if (!ReadHexEscape(std::string_view(start, size), pos, cp) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      ok = false;
      break;
    }
    d = PutUtf8(d, cp);
    p = start + pos;
  }
  out.resize(static_cast<size_t>(d - out.data()));
  return ok;
}

}  // namespace

bool UnescapeField(std::string_view text, std::string& out) {
  const size_t base = out.size();
  out.append(text);
  return DecodeInPlace(out, base);
}

bool UnescapeFieldInPlace(std::string& field) { return DecodeInPlace(field, 0); }

size_t WriteEscaped(std::string& out, std::string_view text, const EscapeSet& set, InvalidUtf8 invalid) {
  size_t before = out.size();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = pos;
    char32_t cp;
    if (!DecodeUtf8(text, pos, cp)) {
      if (invalid == InvalidUtf8::kKeep) out += text[start];
      continue;
    }
    if (cp == U'\\' || InSet(set, cp))
      AppendHexEscape(out, "\\", cp);
    else
      out.append(text.substr(start, pos - start));
  }
  return out.size() - before;
}

std::string ReadEscaped(std::string_view text, InvalidUtf8 invalid) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    if (invalid == InvalidUtf8::kDrop && static_cast<unsigned char>(text[pos]) >= 0x80) {
      size_t start = pos;
      char32_t cp;
      if (DecodeUtf8(text, pos, cp)) out.append(text.substr(start, pos - start));
    } else if (text[pos] == '\\') {
      ++pos;
      char32_t cp;
      if (!ReadHexEscape(text, pos, cp)) break;
      // Mend: an escape above U+10FFFF or of a surrogate names no character; written out as
      // it stands it put bytes that are not UTF-8 into the setting's text.
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
      AppendUtf8(out, cp);
    } else {
      out += text[pos++];
    }
  }
  return out;
}

int SplitUtf8Pair(std::string_view text, char32_t sep, std::string& first, std::string& second) {
  first.clear();
  second.clear();
  if (text.empty()) return 0;
  size_t pos = 0;
  int piece = 0;
  std::string* cur = &first;
  while (pos < text.size()) {
    size_t start = pos;
    char32_t cp;
    bool ok = DecodeUtf8(text, pos, cp);
    if (ok && cp == sep) {
      if (piece == 1) break;  // a second separator closes the second piece
      piece = 1;
      cur = &second;
      continue;
    }
    cur->append(text.substr(start, pos - start));
  }
  // a trailing separator adds no empty piece
  return piece == 1 && !second.empty() ? 2 : 1;
}

void WriteGroupedInteger(uint32_t value, uint32_t options, std::string& out) {
  const char32_t group = options & 0xFFFF;
  const uint32_t signMode = options >> 16;
  if (signMode == 1 || (signMode == 0 && value != 0)) out += '+';
  char digits[16];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  for (int i = n - 1; i >= 0; --i) {
    out += digits[i];
    if (group && i > 0 && i % 3 == 0) AppendUtf8(out, group);
  }
}

std::string FormatIntPair(std::pair<int32_t, int32_t> pair) {
  return std::to_string(pair.first) + "," + std::to_string(pair.second);
}

void AppendFixed(std::string& out, double value, int minDecimals, int maxDecimals) {
  nbrt::AppendFixed(out, value, minDecimals, maxDecimals);
}

std::string FormatFixed(double value, int minDecimals, int maxDecimals) {
  std::string s;
  AppendFixed(s, value, minDecimals, maxDecimals);
  return s;
}

double ParseDoubleText(std::string_view text) { return nbrt::ParseDouble(text); }

int64_t ParseSignedText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  uint64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + static_cast<uint64_t>(text[i++] - '0');
  return static_cast<int64_t>(neg ? 0 - v : v);
}

uint64_t ParseUnsignedText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  uint64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + static_cast<uint64_t>(text[i++] - '0');
  return v;
}

std::string ListToText(const std::vector<std::string>& list) {
  std::string out;
  static const EscapeSet kSlash{U'/'};
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += '/';
    WriteEscaped(out, list[i], kSlash);
  }
  // A trailing "/" adds no element when read, so a final empty element needs one more.
  if (!list.empty() && list.back().empty()) out += '/';
  return out;
}

std::vector<std::string> ListFromText(std::string_view text) {
  std::vector<std::string> list;
  if (text.empty() || text == "--EMPTY") return list;
  size_t start = 0;
  for (;;) {
    size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) {
      if (start < text.size()) list.push_back(ReadEscaped(text.substr(start)));
      break;
    }
    list.push_back(ReadEscaped(text.substr(start, slash - start)));
    start = slash + 1;
  }
  return list;
}

}  // namespace cfgtext

}  // namespace nbconfig
