#pragma once
// The price grid: a price below 1.01 goes in ticks of 1/10000 and shows 4 decimals; a price
// from 1.01 goes on its symbol's scale (100 ticks a dollar unless the symbol names another)
// and shows 2. An option ("O") is on the fine grid at any price. Callers that leave out a
// price of 0, or judge the size of a negative price, say so themselves.
#include <cstdint>
#include <string_view>

#include "runtime/TextHelpers.h"

namespace PriceGrid {

inline constexpr double kSubDollarBelow = 1.01;
inline constexpr int32_t kSubDollarTicks = 10000;
inline constexpr int32_t kCentTicks = 100;
inline constexpr int32_t kSubDollarDecimals = 4;
inline constexpr int32_t kCentDecimals = 2;
inline constexpr double kSubDollarIncrement = 1.0 / kSubDollarTicks;

constexpr bool IsSubDollar(double price) { return price < kSubDollarBelow; }
constexpr bool IsOptionType(std::string_view securityType) { return securityType == "O"; }

// Ticks per dollar: the fine grid below 1.01, else scale.
constexpr int32_t TicksPerDollar(double price, int32_t scale = kCentTicks) {
  return IsSubDollar(price) ? kSubDollarTicks : scale;
}
// The same with an option on the fine grid at any price.
constexpr int32_t TicksPerDollar(std::string_view securityType, double price, int32_t scale = kCentTicks) {
  return IsOptionType(securityType) ? kSubDollarTicks : TicksPerDollar(price, scale);
}

// Decimals shown: 4 on the fine grid, else 2.
constexpr int32_t Decimals(bool fineGrid) { return fineGrid ? kSubDollarDecimals : kCentDecimals; }
constexpr int32_t Decimals(double price) { return Decimals(IsSubDollar(price)); }

// The price rounded to its tick (mode: kRoundNearest, kRoundDown or kRoundUp).
inline double RoundToTick(double price, int32_t scale, int mode) {
  return nbrt::RoundToFraction(price, TicksPerDollar(price, scale), mode);
}

}  // namespace PriceGrid
