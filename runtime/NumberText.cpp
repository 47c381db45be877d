/*
 * Turns doubles and 64-bit integers into text in the caller's buffer and returns a view of the
 * part written. A finite double is first rounded into two digit runs, integer and fraction, and
 * only then signed, grouped and joined, so the sign can depend on the rounded result. Integers
 * skip the rounding but share the sign and grouping steps. The views carry no terminating null and
 * last only as long as the buffer.
 */
#include "runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace nbrt {

namespace {

// A negative value that rounded to zero counts as zero here: no "-", but kPlusUnlessNegative still
// gives it "+".
char* PutSign(char* out, bool negative, bool zero, bool positive, SignMode mode) {
  if (negative && !zero) *out++ = '-';
  else if (mode == SignMode::kPlusIfPositive && positive && !zero) *out++ = '+';
  else if (mode == SignMode::kPlusUnlessNegative) *out++ = '+';
  return out;
}

std::string_view Special(NumberBuffer& buffer, double value) {
  const char* t = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  const size_t n = std::strlen(t);
  std::memcpy(buffer, t, n);
  return {buffer, n};
}

}  // namespace

char* PutGroupedDigits(char* out, std::string_view digits, char separator) {
  for (size_t i = 0; i < digits.size(); ++i) {
    // With "1234567", separators go in before i = 1 (6 digits left) and i = 4 (3 left): 1,234,567.
    // A separator of 0 turns grouping off.
    if (separator != 0 && i > 0 && (digits.size() - i) % 3 == 0) *out++ = separator;
    *out++ = digits[i];
  }
  return out;
}

std::string_view FormatNumberText(NumberBuffer& buffer, double value, const NumberStyle& style) {
  if (!std::isfinite(value)) return Special(buffer, value);
  const int maxDec = std::clamp(style.maxDecimals, 0, 20);
  // Clamped against the already clamped maximum, so the range is valid and trimming stops at or
  // below maxDec.
  const int minDec = std::clamp(style.minDecimals, 0, maxDec);
  const double magnitude = std::fabs(value);

  // The rounded digits: integer part then maxDec fraction digits.
  char digits[400];
  size_t intLen = 0, fracLen = 0;
  char* intDigits = digits;
  // The largest double has 309 integer digits, so the integer run cannot reach the fraction run at
  // 340.
  char* fracDigits = digits + 340;
  const double scaled = magnitude * std::pow(10.0, maxDec);
  if (scaled < 9007199254740992.0) {  // 2^53: exact integer arithmetic
    const uint64_t r = static_cast<uint64_t>(std::floor(scaled + 0.5));
    char all[32];
    auto res = std::to_chars(all, all + sizeof all, r);
    const size_t len = static_cast<size_t>(res.ptr - all);
    const size_t fracFromAll = std::min<size_t>(len, static_cast<size_t>(maxDec));
    intLen = len - fracFromAll;
    std::memcpy(intDigits, all, intLen);
    fracLen = static_cast<size_t>(maxDec);
    // Restores zeros lost in the integer: 0.05 with maxDec 2 gives r = 5, one digit, padded to
    // "05".
    std::memset(fracDigits, '0', fracLen - fracFromAll);
    std::memcpy(fracDigits + (fracLen - fracFromAll), all + intLen, fracFromAll);
  } else {
    char fixed[380];
    auto res = std::to_chars(fixed, fixed + sizeof fixed, magnitude, std::chars_format::fixed, maxDec);
    std::string_view f(fixed, static_cast<size_t>(res.ptr - fixed));
    const size_t dot = f.find('.');
    intLen = std::min(dot == std::string_view::npos ? f.size() : dot, size_t{330});
    std::memcpy(intDigits, f.data(), intLen);
    if (dot != std::string_view::npos) {
      fracLen = f.size() - dot - 1;
      std::memcpy(fracDigits, f.data() + dot + 1, fracLen);
    }
  }
  if (intLen == 0) intDigits[intLen++] = '0';
  // Tested on the rounded digits: -0.001 at two decimals becomes zero and loses its minus.
  bool zero = true;
  for (size_t i = 0; i < intLen && zero; ++i) zero = intDigits[i] == '0';
  for (size_t i = 0; i < fracLen && zero; ++i) zero = fracDigits[i] == '0';
  while (fracLen > static_cast<size_t>(minDec) && fracDigits[fracLen - 1] == '0') --fracLen;

  char* out = buffer;
  out = PutSign(out, value < 0, zero, value > 0, style.sign);
  if (!(intLen == 1 && intDigits[0] == '0') || style.leadingZero)
    out = PutGroupedDigits(out, {intDigits, intLen}, style.grouping ? style.separator : 0);
  if (fracLen > 0) {
    *out++ = style.point;
    std::memcpy(out, fracDigits, fracLen);
    out += fracLen;
  }
  return {buffer, static_cast<size_t>(out - buffer)};
}

std::string_view FormatIntegerText(NumberBuffer& buffer, int64_t value, bool grouping, SignMode sign) {
  // Negating as unsigned keeps INT64_MIN defined; its magnitude does not fit int64_t.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[32];
  auto res = std::to_chars(digits, digits + sizeof digits, magnitude);
  char* out = PutSign(buffer, value < 0, value == 0, value > 0, sign);
  out = PutGroupedDigits(out, {digits, static_cast<size_t>(res.ptr - digits)}, grouping ? ',' : 0);
  return {buffer, static_cast<size_t>(out - buffer)};
}

}  // namespace nbrt
