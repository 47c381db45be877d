/*
 * Fills a table of four groups of three order colours, either from text such as
 * "1,2,3;4,5,6;7,8,9;10,11,12" or from four single colours. Text is cut at semicolons, then
 * commas, and each field is read as a number. Too few groups or fields throws ParseErr, but a
 * field without a number is tolerated.
 */
#include "runtime/AccountStyle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nbrt {

namespace {

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // Runs one step past the end so the last field is emitted too; empty text gives one empty field.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Skips white space, including the UTF-8 forms of no-break and the wide Unicode spaces.
size_t SkipSpace(std::string_view s, size_t i) {
  // i never passes s.size(), which substr needs to avoid throwing.
  for (;;) {
    if (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) {
      ++i;
    } else if (s.substr(i, 2) == "\xC2\xA0") {
      i += 2;
    } else if (s.size() >= i + 3 && s[i] == '\xE2' && s[i + 1] == '\x80' &&
               static_cast<unsigned char>(s[i + 2]) >= 0x80 && static_cast<unsigned char>(s[i + 2]) <= 0x8A) {
      i += 3;
    } else if (s.substr(i, 3) == "\xE3\x80\x80") {
      i += 3;
    } else {
      return i;
    }
  }
}

// A base-10 number, or false when the field holds none (the default stays).
bool ReadNumber(std::string_view field, uint32_t& out) {
  size_t i = SkipSpace(field, 0);
  bool neg = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) neg = field[i++] == '-';
  if (i >= field.size() || field[i] < '0' || field[i] > '9') return false;
  uint64_t v = 0;
  // Wraps modulo 2^32, so "-1" gives 0xFFFFFFFF; text after the digits is ignored.
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) v = (v * 10 + (field[i] - '0')) & 0xFFFFFFFFu;
  out = static_cast<uint32_t>(neg ? 0u - v : v);
  return true;
}

}  // namespace

order_color StringConverter<order_color>::GetValueFromString(std::string_view text) {
  order_color value;
  const auto groups = Split(text, ';');
  if (groups.size() < 4) throw ParseErr("order colours: four groups expected");
  for (int g = 0; g < 4; ++g) {
    const auto fields = Split(groups[g], ',');
    if (fields.size() < 3) throw ParseErr("order colours: three colours per group expected");
    // The result is dropped on purpose: "4,,6" leaves the middle colour as order_color set it.
    for (int k = 0; k < 3; ++k) ReadNumber(fields[k], value.colors[g][k]);
  }
  return value;
}

AccountStyle::AccountStyle(uint32_t p, uint32_t q, uint32_t r, uint32_t s) : color1(q), color2(r) {
  // Group order differs from parameter order: s is group 1, q group 2.
  const uint32_t groups[4] = {p, s, q, r};
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < 3; ++k) orderColors.colors[g][k] = groups[g];
}

}  // namespace nbrt
