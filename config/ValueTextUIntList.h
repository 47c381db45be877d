#pragma once
// The text form of unsigned number lists (colour lists of window settings): the numbers in
// decimal joined by "/". Reading splits at "/" and reads each piece as an unsigned decimal
// number (leading spaces skipped, up to the first other character, none reading as 0); the
// empty text and "--EMPTY" read as the empty list. Include before using such a value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ValueText.h"

namespace nbconfig {

namespace valuetext {
inline std::string WriteUIntList(const std::vector<uint32_t>& v) {
  std::string text;
  for (size_t i = 0; i < v.size(); ++i) text += (i ? "/" : "") + std::to_string(v[i]);
  return text;
}

inline std::vector<uint32_t> ReadUIntList(std::string_view text) {
  std::vector<uint32_t> list;
  if (text.empty() || text == "--EMPTY") return list;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    const std::string_view piece =
        text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    size_t i = 0;
    while (i < piece.size() && piece[i] == ' ') ++i;
    uint32_t n = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) n = n * 10 + static_cast<uint32_t>(piece[i] - '0');
    list.push_back(n);
    if (slash == std::string_view::npos) return list;
    start = slash + 1;
  }
}
}  // namespace valuetext

template <>
struct ValueText<std::vector<uint32_t>> : ValueTextEq<std::vector<uint32_t>> {
  static std::string Write(const std::vector<uint32_t>& v) { return valuetext::WriteUIntList(v); }
  static std::vector<uint32_t> Read(std::string_view t) { return valuetext::ReadUIntList(t); }
};

}  // namespace nbconfig
