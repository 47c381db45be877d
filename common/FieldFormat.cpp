/*
 * Lays out values as fixed-width fields at the end of a caller's string. Text is cut and padded by
 * code point or by byte, and the one-character writers reuse those two paths with width 1. Numbers
 * are turned into digits first and then fitted to the width.
 */
#include "common/FieldFormat.h"

#include <charconv>

#include "common/UnicodeConvert.h"
#include "runtime/TextHelpers.h"

using nbrt::AppendFixed;

namespace nbcommon {

void PadField(std::string& out, bool left, int width, std::string_view text) {
  // Keep the first `width` code points.
  const char* p = text.data();
  const char* end = p + text.size();
  int count = 0;
  char32_t cp;
  const char* cut = p;
  while (count < width && NextUtf8(cut, end, cp)) ++count;
  const std::string_view kept(p, cut - p);
  if (!left) {
    for (int i = count; i < width; ++i) AppendCodePointUtf8(out, U' ');
  }
  out += kept;
  if (left) {
    for (int i = count; i < width; ++i) AppendCodePointUtf8(out, U' ');
  }
}

void PadFieldBytes(std::string& out, bool left, int width, std::string_view text) {
  const size_t w = width < 0 ? 0 : static_cast<size_t>(width);
  const std::string_view kept = text.substr(0, w);
  // Cannot wrap below zero: substr keeps at most w bytes, and a negative width has already become
  // 0.
  if (!left) out.append(w - kept.size(), ' ');
  out += kept;
  if (left) out.append(w - kept.size(), ' ');
}

void PutCharField(std::string& out, char c) { PadField(out, true, 1, std::string_view(&c, 1)); }
void PutCharFieldBytes(std::string& out, char c) { PadFieldBytes(out, true, 1, std::string_view(&c, 1)); }

void PutUnsignedField(std::string& out, int width, uint64_t value) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  const int n = static_cast<int>(r.ptr - digits);
  // A number longer than the field is written whole, not cut: 12345 in width 3 takes 5 characters.
  if (width > n) out.append(width - n, ' ');
  out.append(digits, n);
}

void PutFractionField(std::string& out, int width, double value, int digits) {
  std::string fixed;
  AppendFixed(fixed, value, digits, digits);
  const size_t point = fixed.find('.');
  std::string fraction = point == std::string::npos ? std::string() : fixed.substr(point + 1);
  if (width < 0) width = 0;
  // For 2.5 with 2 digits and width 4, "2.50" leaves "50", which becomes "5000"; width 1 gives
  // "5".
  fraction.resize(width, '0');
  out += fraction;
}

}  // namespace nbcommon
