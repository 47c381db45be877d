#pragma once
// The price arithmetic of the trading commands: the reference price of each price base, the
// offset and the floor, rounding to the increment by side, the step rule of the price keys
// and the relative size step.
#include <cstdint>
#include <optional>

namespace nbaccounts { class Account; }
namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata

namespace nbcommands {

namespace TradingPrices {

inline constexpr double kPriceFloor = 0.0001;
inline constexpr int32_t kMarketBase = 18;
inline constexpr int32_t kFixedBase = 19;

// The base as priced for the other side: 1 and 2, 5 and 6, 13 and 14 exchanged.
int32_t OppositeBase(int32_t base);
// The raw price of a base for the side (before rounding to the increment).
double PriceFunction(bool buy, const nbaccounts::Account* account, nbmarketdata::Quote* quote, int32_t base, double through, double extra);
// Rounds a buy up and a sell down (never below one increment); a price within the price tolerance of
// 0 stays.
double RoundToIncrement(bool buy, double raw, double increment);
// The rounding increment of a symbol: 0.000001 for a done trade; 0.001 without a quote;
// 0.0001 for an option or a day low below 1.01; else 0.001.
double RoundingIncrementFor(const nbmarketdata::Quote* quote, bool doneTrade);
// The smallest price step of a quote (0.01 when it names none).
double MinimumTick(const nbmarketdata::Quote* quote);

// The price key's step rule: the new offset, or nothing when the offset stays. tick is the
// one-tick step of 98 and -98.
std::optional<double> SteppedOffset(double offset, double step, double increment, double tick, bool usesPriceBase,
                                    int32_t base);
// The relative size step of a share-count size.
int32_t RelativeSize(int32_t current, int32_t amount, int32_t jump);

}  // namespace TradingPrices

}  // namespace nbcommands
