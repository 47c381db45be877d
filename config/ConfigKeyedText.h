#pragma once
// The whole-map text of keyed settings: items of key, ":" and value joined by "*", ":" and
// "*" (and the backslash) escaped inside keys and values; "EMPTY" reads as the empty map.
// Reading skips items that do not split into exactly two parts; the first of two equal keys
// wins unless the caller decides otherwise.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/ValueText.h"

namespace nbconfig {

namespace keyedtext {

// The items of a text as unescaped (key, value) pairs, in text order.
std::vector<std::pair<std::string, std::string>> Items(std::string_view text);
// Appends one item ("*" before it unless `out` is empty).
void AppendItem(std::string& out, std::string_view key, std::string_view value);
// The escape alone, for keys and values written by hand.
std::string Escape(std::string_view text);

// First code point of a text (0 for an empty text), and a code point as UTF-8 (nothing for 0).
char32_t FirstCodePoint(std::string_view text);
std::string CodePointText(char32_t cp);

}  // namespace keyedtext

// Letter maps of the rights section.
template <>
struct ValueText<std::map<char32_t, std::string>> : ValueTextEq<std::map<char32_t, std::string>> {
  static std::string Write(const std::map<char32_t, std::string>& v);
  static std::map<char32_t, std::string> Read(std::string_view t);
};
template <>
struct ValueText<std::map<char32_t, char32_t>> : ValueTextEq<std::map<char32_t, char32_t>> {
  static std::string Write(const std::map<char32_t, char32_t>& v);
  static std::map<char32_t, char32_t> Read(std::string_view t);
};
// Margin rates per margin class: two to eleven decimals ("MIN:25.00").
template <>
struct ValueText<std::map<std::string, double>> : ValueTextEq<std::map<std::string, double>> {
  static std::string Write(const std::map<std::string, double>& v);
  static std::map<std::string, double> Read(std::string_view t);
};

}  // namespace nbconfig
