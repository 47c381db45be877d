#pragma once

namespace nbrt {

// Prices are doubles; two closer than this are one price (the finest tick is far coarser).

constexpr double kPriceTolerance = 1e-8;

inline bool PricesEqual(double a, double b) { return a - b < kPriceTolerance && b - a < kPriceTolerance; }
inline bool PriceAtOrBelow(double a, double b) { return a < b + kPriceTolerance; }
inline bool PriceAtOrAbove(double a, double b) { return a > b - kPriceTolerance; }

}  // namespace nbrt
