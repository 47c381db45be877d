#include "common/ExactSum.h"

#include <bit>
#include <cmath>
#include <limits>

namespace nbcommon {

namespace {
constexpr int64_t kBase = int64_t{1} << 32;

// Brings digits [low, high) to their carried form: every digit below the top in [0, 2^32),
// the top one signed and below 2^32 in size; zero digits at either end dropped.
void CarryDigits(int64_t* d, int size, int32_t& low, int32_t& high) {
  if (low >= high) return;
  for (int32_t i = low; i + 1 < high; ++i) {
    const int64_t c = d[i] >> 32;  // floor, for negative digits too
    d[i] -= c * kBase;
    d[i + 1] += c;
  }
  while (high < size && (d[high - 1] >= kBase || d[high - 1] <= -kBase)) {
    const int64_t c = d[high - 1] >> 32;
    d[high - 1] -= c * kBase;
    d[high] += c;
    ++high;
  }
  while (high > low && d[high - 1] == 0) --high;
  while (low < high && d[low] == 0) ++low;
  if (low >= high) {
    low = size;
    high = 0;
  }
}
}  // namespace

void ExactSum::Put(double x, int sign) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const bool negative = (bits >> 63) != 0;
  const int32_t exponent = static_cast<int32_t>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) {
    if (fraction)
      nans_ += sign;
    else if (negative)
      negativeInfinities_ += sign;
    else
      positiveInfinities_ += sign;
    return;
  }
  if (exponent == 0 && fraction == 0) return;
  const uint64_t mantissa = exponent ? fraction | (uint64_t{1} << 52) : fraction;
  const int32_t position = exponent ? exponent - 1 : 0;  // of the mantissa's lowest bit, from 2^-1074
  const int32_t i = position / 32;
  const unsigned __int128 placed = static_cast<unsigned __int128>(mantissa) << (position % 32);
  const int64_t s = negative ? -sign : sign;
  digits_[i] += s * static_cast<int64_t>(static_cast<uint64_t>(placed) & 0xFFFFFFFFu);
  digits_[i + 1] += s * static_cast<int64_t>(static_cast<uint64_t>(placed >> 32) & 0xFFFFFFFFu);
  digits_[i + 2] += s * static_cast<int64_t>(static_cast<uint64_t>(placed >> 64));
  if (i < low_) low_ = i;
  if (i + 3 > high_) high_ = i + 3;
  if (++adds_ >= kAddsBetweenCarries) Carry();
}

void ExactSum::Carry() const {
  CarryDigits(digits_.data(), kDigits, low_, high_);
  adds_ = 0;
}

double ExactSum::Value() const {
  if (nans_ != 0 || (positiveInfinities_ != 0 && negativeInfinities_ != 0))
    return std::numeric_limits<double>::quiet_NaN();
  if (positiveInfinities_ != 0) return std::numeric_limits<double>::infinity();
  if (negativeInfinities_ != 0) return -std::numeric_limits<double>::infinity();
  Carry();
  if (low_ >= high_) return 0.0;
  std::array<int64_t, kDigits> d = digits_;
  int32_t low = low_, high = high_;
  const bool negative = d[high - 1] < 0;
  if (negative) {
    for (int32_t i = low; i < high; ++i) d[i] = -d[i];
    CarryDigits(d.data(), kDigits, low, high);
  }
  // The top four digits, and whether anything is left below them.
  const int32_t top = high - 1;
  unsigned __int128 u = 0;
  for (int32_t i = top; i > top - 4; --i) {
    u <<= 32;
    if (i >= low) u |= static_cast<uint64_t>(d[i]);
  }
  bool sticky = false;
  for (int32_t i = low; i <= top - 4; ++i) sticky |= d[i] != 0;
  const uint64_t upper = static_cast<uint64_t>(u >> 64);
  const int bits = upper ? 128 - std::countl_zero(upper) : 64 - std::countl_zero(static_cast<uint64_t>(u));
  int shift = 0;
  uint64_t kept = static_cast<uint64_t>(u);
  if (bits > 53) {
    shift = bits - 53;
    kept = static_cast<uint64_t>(u >> shift);
    const unsigned __int128 rest = u & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
  }
  const double magnitude = std::ldexp(static_cast<double>(kept), shift + 32 * (top - 3) - 1074);
  return negative ? -magnitude : magnitude;
}

bool ExactSum::operator==(const ExactSum& other) const {
  if (nans_ != other.nans_ || positiveInfinities_ != other.positiveInfinities_ ||
      negativeInfinities_ != other.negativeInfinities_)
    return false;
  // Zero has one carried form; other values may have two (a top digit of -1 can be borrowed).
  std::array<int64_t, kDigits> d = digits_;
  for (int i = 0; i < kDigits; ++i) d[i] -= other.digits_[i];
  int32_t low = 0, high = kDigits;
  CarryDigits(d.data(), kDigits, low, high);
  return low >= high;
}

}  // namespace nbcommon
