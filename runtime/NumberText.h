#pragma once
// Number texts written into a caller's stack buffer without heap allocation: rounded half
// away from zero to max decimals, trailing zeros dropped down to min decimals, optional
// thousands grouping (',' unless another separator is given), optional leading zero, three
// sign modes. The one thousands-grouping writer of the code base.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nbrt {

enum class SignMode : uint8_t {
  kMinusOnly,          // "-" on a negative value whose rounded magnitude is not zero
  kPlusIfPositive,     // and "+" before values above zero
  kPlusUnlessNegative  // and "+" before every value that gets no "-" (+0)
};

struct NumberStyle {
  int32_t minDecimals = 0;
  int32_t maxDecimals = 0;
  bool leadingZero = true;
  bool grouping = true;
  SignMode sign = SignMode::kMinusOnly;
  char separator = ',';
  char point = '.';
};

// Large enough for any double in fixed notation with grouping and 20 decimals.
constexpr size_t kNumberTextSize = 480;
using NumberBuffer = char[kNumberTextSize];

std::string_view FormatNumberText(NumberBuffer& buffer, double value, const NumberStyle& style);
std::string_view FormatIntegerText(NumberBuffer& buffer, int64_t value, bool grouping, SignMode sign);
// Writes a run of decimal digits with the separator every three from the right; returns the
// end. out needs digits.size() * 4 / 3 + 1 characters.
char* PutGroupedDigits(char* out, std::string_view digits, char separator);

}  // namespace nbrt
