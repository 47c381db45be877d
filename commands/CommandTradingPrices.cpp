/*
 * Computes order prices, rounding and offset steps as plain functions that keep no state.
 * PriceFunction resolves a price base code by side, finds its reference price in the quote or the
 * account's position, and applies the offset; RoundToIncrement then fits the result to a grid.
 * SteppedOffset and RelativeSize serve the adjusting of offsets and sizes.
 */
#include "commands/CommandTradingPrices.h"

#include <algorithm>
#include <cmath>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "runtime/PriceGrid.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nbaccounts::Account;

using nbrt::RoundToFraction;
using nbrt::kPriceTolerance;
using nbrt::kRoundDown;
using nbrt::kRoundUp;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

namespace nbcommands {

namespace TradingPrices {
namespace {

bool NearZero(double x) { return std::fabs(x) < kPriceTolerance; }

int32_t Scale(const Quote& q) { return q.priceScale > 0 ? q.priceScale : 100; }

// Codes 3, 4, 7, 8, 11, 12, 15 and 16 name another code by side.
int32_t SideCode(int32_t base, bool buy) {
  // Buying with code 8 gives 6, the ask; selling gives 5, the bid. Code 7 is the reverse. No
  // result is itself a paired code, so one pass is enough.
  switch (base) {
    case 3: return buy ? 1 : 2;
    case 4: return buy ? 2 : 1;
    case 7: return buy ? 5 : 6;
    case 8: return buy ? 6 : 5;
    case 11: return buy ? 9 : 10;
    case 12: return buy ? 10 : 9;
    case 15: return buy ? 13 : 14;
    case 16: return buy ? 14 : 13;
    default: return base;
  }
}

// With a last price of 10.50 and a net change of 0.30, the reference is 10.20.
double DayCloseReference(const Quote& q) { return q.last - q.netChange; }

double PositionReference(bool buy, const Account* account, const Quote& q, bool costBasis) {
  if (account) {
    auto position = const_cast<Account*>(account)->FindPosition(q.symbol);
    if (position) {
      const double price = costBasis ? position->GetCostBasis() : position->GetPositionPrice();
      if (!NearZero(price)) return price;
    }
  }
  // With no position, or one whose price is near zero, the order's own side of the market stands
  // in.
  return buy ? q.bid : q.ask;
}

// The reference price of a code that has one; nullopt for codes without one.
std::optional<double> Reference(bool buy, const Account* account, Quote& q, int32_t code) {
  switch (code) {
    case 1:
    case 5: return q.visibleBid;
    case 2:
    case 6: return q.visibleAsk;
    case 9: {
      const double inside = RoundToFraction(q.bid, Scale(q), kRoundDown);
      const MMQuote* mm = q.FindBidMM("NSDQ");
      const double own = mm ? RoundToFraction(mm->price, Scale(q), kRoundDown) : 0;
      // The NSDQ bid counts only if it is at or above the inside bid; 0 means there is none. Both
      // were rounded the same way first, so they compare on one grid. Code 10 mirrors this for the
      // ask.
      return own != 0 && !(own < inside) ? own : inside;
    }
    case 10: {
      const double inside = RoundToFraction(q.ask, Scale(q), kRoundUp);
      const MMQuote* mm = q.FindAskMM("NSDQ");
      const double own = mm ? RoundToFraction(mm->price, Scale(q), kRoundUp) : 0;
      return own != 0 && !(own > inside) ? own : inside;
    }
    case 13: return q.PrimaryMarketBid();
    case 14: return q.PrimaryMarketAsk();
    case 17:
      // Without a NASDAQ price on the side, the inside one (the same on both sides).
      if (buy) return NearZero(q.nasdaqAsk) || q.nasdaqAsk >= Quote::kNoAsk ? q.ask : q.nasdaqAsk;
      return NearZero(q.nasdaqBid) ? q.bid : q.nasdaqBid;
    // Falls back step by step: the primary market's price, the previous close, then last minus net
    // change.
    case 20: {
      double price = q.primaryMarket.empty() ? 0 : q.GetPriceForMarket(q.primaryMarket);
      if (NearZero(price)) price = q.previousClose;
      if (NearZero(price)) price = DayCloseReference(q);
      return price;
    }
    case 21: return NearZero(q.previousClose) ? DayCloseReference(q) : q.previousClose;
    case 22:
    case 24: return PositionReference(buy, account, q, false);
    case 23:
    case 25: return PositionReference(buy, account, q, true);
    default: return std::nullopt;
  }
}

}  // namespace

int32_t OppositeBase(int32_t base) {
  switch (base) {
    case 1: return 2;
    case 2: return 1;
    case 5: return 6;
    case 6: return 5;
    case 13: return 14;
    case 14: return 13;
    default: return base;
  }
}

// A positive offset makes the order more aggressive: it raises a buy and lowers a sell. A price of
// 0 means no quote or a code without a reference, such as the market base.
double PriceFunction(bool buy, const Account* account, Quote* quote, int32_t base, double through, double extra) {
  double offset = through + extra;
  if (!buy) offset = -offset;
  const int32_t code = SideCode(base, buy);
  // A fixed price needs no quote and skips the floor applied at the end.
  if (code == kFixedBase) return buy ? through + extra : through - extra;
  if (!quote) return 0;
  std::optional<double> reference = Reference(buy, account, *quote, code);
  if (!reference) return 0;
  double value = 0;
  // For these two codes the offset is a fraction of the reference: at 20 with 0.05, a buy gives 21
  // and a sell 19. Rounding goes down for buys and up for sells, so it never worsens the price.
  if (code == 24 || code == 25) {
    value = *reference * (1 + offset);
    value = PriceGrid::RoundToTick(value, Scale(*quote), buy ? kRoundDown : kRoundUp);
  } else {
    value = *reference + offset;
  }
  return value < kPriceFloor ? kPriceFloor : value;
}

// Buys end on the grid at or above the raw price, sells at or below it, within the tolerance. On a
// 0.01 grid, 10.025 becomes 10.03 for a buy and 10.02 for a sell.
double RoundToIncrement(bool buy, double raw, double increment) {
  if (NearZero(raw) || !(increment > 0)) return raw;
  const double q = (raw + 1e-12) / increment;
  if (buy) {
    double p = std::floor(q) * increment;
    if (raw - kPriceTolerance > p) p += increment;
    return p;
  }
  double p = std::ceil(q) * increment;
  // The last condition keeps a small sell price from being rounded down to 0, which would read as
  // no price.
  if (p > raw + kPriceTolerance && !NearZero(p - increment)) p -= increment;
  return p;
}

double RoundingIncrementFor(const Quote* quote, bool doneTrade) {
  if (doneTrade) return 0.000001;
  if (!quote) return 0.001;
  if (PriceGrid::IsOptionType(quote->securityType) || PriceGrid::IsSubDollar(quote->low))
    return PriceGrid::kSubDollarIncrement;
  return 0.001;
}

double MinimumTick(const Quote* quote) {
  const double tick = quote ? quote->MinimumIncrement() : 0;
  return tick != 0 ? tick : 0.01;
}

std::optional<double> SteppedOffset(double offset, double step, double increment, double tick, bool usesPriceBase,
                                    int32_t base) {
  // Steps of 99 and -99 go to the next whole number: from 0.30 up to 1 or down to 0, and from
  // exactly 2 down to 1.
  if (step == 99 || step == -99) {
    const double whole = std::trunc(offset);
    if (step > 0) {
      step = (whole + 1) - offset;
    } else {
      step = -(offset - whole);
      if (step == 0) step = -1;
    }
  } else if (step == 98 || step == -98) {
    const double t = tick == 0 ? 0.01 : std::fabs(tick);
    step = step > 0 ? t : -t;
  }
  double r = std::floor((step + 1e-12 + increment * 0.5) / increment) * increment;
  if (step - kPriceTolerance > r) r += increment;
  // A step smaller than the grid still moves the offset by one increment.
  if (r == 0) r = step < 0 ? -increment : increment;
  double next = offset + r;
  if (!usesPriceBase) {
    if (next < 0) next = 0;
  } else if (base == kFixedBase && !NearZero(offset)) {
    // A fixed price stepped down stops at one increment. From 0.01 on a 0.01 grid, a further step
    // down changes nothing and yields nullopt.
    next = std::max(next, increment);
  }
  if (next == offset) return std::nullopt;
  return next;
}

int32_t RelativeSize(int32_t current, int32_t amount, int32_t jump) {
  const int64_t next = static_cast<int64_t>(current) + amount;
  // Too large a decrease stops at the jump size, or leaves a smaller size alone: 300 less 500 with
  // a jump of 100 gives 100, while 50 stays 50.
  if (next <= 0) return std::min(jump, current);
  // From the jump size, a larger step replaces it instead of adding: 100 plus 500 gives 500, not
  // 600.
  if (current == jump && jump < amount) return amount;
  return next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
}

}  // namespace TradingPrices

}  // namespace nbcommands
