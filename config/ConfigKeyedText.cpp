/*
 * Turns maps, integer pairs and integer sets into setting texts and back. The map forms share one
 * path: Write joins entries through AppendItem, and Read takes the pairs from Items and converts
 * each key and value to its type. The pair and set codecs at the end use plain ',' and '/'
 * separators without escapes.
 */
#include "config/ConfigKeyedText.h"

#include "config/ConfigText.h"
#include "config/Utf8.h"
#include "runtime/TextHelpers.h"

namespace nbconfig {

using nbrt::FormatFixed2;
using nbrt::ParseDouble;

namespace keyedtext {

namespace {
const cfgtext::EscapeSet kGuard{U':', U'*'};

// The parts are views into the text and must not outlive it. There is one part more than there are
// separators, so an empty text gives one empty part and "A:" gives "A" and "".
std::vector<std::string_view> SplitAt(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> Items(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> items;
  if (text.empty() || text == "EMPTY") return items;
  for (std::string_view item : SplitAt(text, '*')) {
    // Splitting comes before unescaping, so a ':' or '*' that ReadEscaped yields stays inside its
    // key or value.
    auto parts = SplitAt(item, ':');
    if (parts.size() != 2) continue;
    items.emplace_back(cfgtext::ReadEscaped(parts[0]), cfgtext::ReadEscaped(parts[1]));
  }
  return items;
}

std::string Escape(std::string_view text) {
  std::string out;
  cfgtext::WriteEscaped(out, text, kGuard);
  return out;
}

void AppendItem(std::string& out, std::string_view key, std::string_view value) {
  if (!out.empty()) out += '*';
  cfgtext::WriteEscaped(out, key, kGuard);
  out += ':';
  cfgtext::WriteEscaped(out, value, kGuard);
}

char32_t FirstCodePoint(std::string_view text) {
  if (text.empty()) return 0;
  size_t pos = 0;
  char32_t cp;
  if (cfgtext::DecodeUtf8(text, pos, cp)) return cp;
  // Bytes that do not decode still give a key: the value of the first byte, so a lone FF reads as
  // 0xFF.
  return static_cast<unsigned char>(text[0]);
}

std::string CodePointText(char32_t cp) {
  std::string out;
  if (cp) cfgtext::AppendUtf8(out, cp);
  return out;
}

}  // namespace keyedtext

using namespace keyedtext;

std::string ValueText<std::map<char32_t, std::string>>::Write(const std::map<char32_t, std::string>& v) {
  if (v.empty()) return "EMPTY";
  std::string out;
  for (const auto& [k, s] : v) AppendItem(out, CodePointText(k), s);
  return out;
}

std::map<char32_t, std::string> ValueText<std::map<char32_t, std::string>>::Read(std::string_view t) {
  std::map<char32_t, std::string> out;
  // Only the first code point of a key counts and emplace keeps the earlier entry, so "AB:x*A:y"
  // reads as the single entry A with x.
  for (auto& [k, s] : Items(t)) out.emplace(FirstCodePoint(k), s);
  return out;
}

std::string ValueText<std::map<char32_t, char32_t>>::Write(const std::map<char32_t, char32_t>& v) {
  if (v.empty()) return "EMPTY";
  std::string out;
  for (const auto& [k, c] : v) AppendItem(out, CodePointText(k), CodePointText(c));
  return out;
}

std::map<char32_t, char32_t> ValueText<std::map<char32_t, char32_t>>::Read(std::string_view t) {
  std::map<char32_t, char32_t> out;
  for (auto& [k, c] : Items(t)) out.emplace(FirstCodePoint(k), FirstCodePoint(c));
  return out;
}

std::string ValueText<std::map<std::string, double>>::Write(const std::map<std::string, double>& v) {
  if (v.empty()) return "EMPTY";
  std::string out;
  for (const auto& [k, d] : v) {
    std::string number;
    FormatFixed2(number, d);
    AppendItem(out, k, number);
  }
  return out;
}

std::map<std::string, double> ValueText<std::map<std::string, double>>::Read(std::string_view t) {
  std::map<std::string, double> out;
  for (auto& [k, d] : Items(t)) out.emplace(k, ParseDouble(d));
  return out;
}

}  // namespace nbconfig

#include "config/ConfigValueSTLMap.h"

namespace nbconfig {

std::pair<int32_t, int32_t> MapCodec<std::pair<int32_t, int32_t>>::Read(std::string_view t) {
  size_t comma = t.find(',');
  // Exactly one comma is required: "3,4" reads as {3, 4}, while "3" and "3,4,5" both give {0, 0}.
  if (comma == std::string_view::npos || t.find(',', comma + 1) != std::string_view::npos) return {0, 0};
  return {ValueText<int32_t>::Read(t.substr(0, comma)), ValueText<int32_t>::Read(t.substr(comma + 1))};
}

// Numbers come out in ascending order, as the set holds them: 5 and 2 give "2/5". The empty set
// gives an empty text, which Read takes back as empty.
std::string MapCodec<std::set<int32_t>>::Write(const std::set<int32_t>& v) {
  std::string out;
  for (int32_t n : v) {
    if (!out.empty()) out += '/';
    out += std::to_string(n);
  }
  return out;
}

std::set<int32_t> MapCodec<std::set<int32_t>>::Read(std::string_view t) {
  std::set<int32_t> out;
  if (t.empty() || t == "--EMPTY") return out;
  size_t start = 0;
  for (;;) {
    size_t slash = t.find('/', start);
    // Repeated numbers collapse in the set, so "2/5/2" gives {2, 5}. An empty piece, as in "2//5",
    // is not skipped but handed to the integer reader like the others.
    out.insert(ValueText<int32_t>::Read(t.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace nbconfig
