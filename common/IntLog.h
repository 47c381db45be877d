#pragma once
// Decimal logarithms and powers of ten of unsigned 64-bit values.
#include <array>
#include <cstdint>

namespace nbcommon {

inline constexpr std::array<uint64_t, 20> tenp = [] {
  std::array<uint64_t, 20> t{};
  uint64_t p = 1;
  for (auto& v : t) {
    v = p;
    p *= 10;
  }
  return t;
}();

// floor(log10(x)), 0 below 10, at most 19.
constexpr unsigned log10floor(uint64_t x) {
  uint64_t p = 10;
  unsigned k = 0;
  while (k < 19 && x >= p) {
    ++k;
    if (k < 19) p *= 10;
  }
  return k;
}

// ceil(log10(x)), 0 below 2, 20 above 10^19.
constexpr unsigned log10ceil(uint64_t x) {
  if (x < 2) return 0;
  uint64_t p = 1;
  unsigned k = 0;
  while (k < 19 && p < x) {
    p *= 10;
    ++k;
  }
  return p < x ? k + 1 : k;
}

// 10^n by repeated squaring; exact for n up to 19.
constexpr uint64_t integer_power_10(unsigned n) {
  uint64_t result = 1, base = 10;
  while (n) {
    if (n & 1) result *= base;
    n >>= 1;
    if (n) base *= base;
  }
  return result;
}

}  // namespace nbcommon
