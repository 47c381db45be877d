#pragma once
// A sum of doubles kept exactly. Terms come and go in any order (Add, Subtract) and the state
// is the same as if the terms present had been added once, so a total kept one term at a time
// equals a sum over all its terms, bit for bit. Value() rounds the exact sum once, to nearest.
// Infinities and NaNs are counted apart, so taking one away again leaves the finite sum.
#include <array>
#include <cstdint>

namespace nbcommon {

class ExactSum {
 public:
  void Add(double x) { Put(x, 1); }
  void Subtract(double x) { Put(x, -1); }
  void Clear() { *this = ExactSum(); }
  double Value() const;
  // The same exact value (whatever the order the terms came in).
  bool operator==(const ExactSum& other) const;

 private:
  // Digit i weighs 2^(32 i - 1074): every bit of every finite double has its place, with two
  // digits above the largest for the carries of big sums. Digits are signed and may run past
  // 32 bits between carries; a carry pass brings them back before they could overflow.
  static constexpr int kDigits = 68;
  static constexpr int32_t kAddsBetweenCarries = 1 << 22;
  void Put(double x, int sign);
  void Carry() const;

  mutable std::array<int64_t, kDigits> digits_{};
  mutable int32_t low_ = kDigits;  // the digits in use: [low_, high_)
  mutable int32_t high_ = 0;
  mutable int32_t adds_ = 0;
  int32_t nans_ = 0;
  int32_t positiveInfinities_ = 0;
  int32_t negativeInfinities_ = 0;
};

}  // namespace nbcommon
