#pragma once
// Figures several symbol-row populaters share: a price present, percent changes,
// a position's greeks from its quote and the direction rules of the range percentages.
#include <cmath>
#include <functional>
#include <memory>

#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "runtime/PriceTolerance.h"
#include "ui/quote/QuoteSideLines.h"

namespace nbui::grid {

namespace SymbolRowMath {

// A price counts as present above the price tolerance.
inline bool Present(double v) { return v > nbrt::kPriceTolerance; }
// (v - base) / base * 100 when both are present, else 0: the quote windows' figure.
using nbui::quote::PercentChange;
// Where v lies in the quote's day range, measured from the low or the high; 0 without a range.
inline double RangePercent(const nbmarketdata::Quote& q, double v, bool fromLow) {
  if (!(q.high > q.low)) return 0;
  return (v - (fromLow ? q.low : q.high)) / (q.high - q.low) * 100;
}
// Multiplier x shares x the greek of the position's own quote; 0 without a quote.
inline double PositionGreek(const nbaccounts::Position& p, double nbmarketdata::Quote::*greek) {
  return p.quote ? p.GetMultiplier() * p.shares * (*p.quote).*greek : 0;
}

// The position's vega weighted by the time weight of its option's symbol data (1 without).
inline double PositionTimeWeightedVega(const nbaccounts::Position& p) {
  if (!p.quote) return 0;
  const auto& sym = p.quote->symData;
  return PositionGreek(p, &nbmarketdata::Quote::vega) * (sym && sym->option ? sym->option->timeWeight : 1.0);
}
// The position delta times the underlier's price.
inline double PositionDollarDelta(const nbaccounts::Position& p) { return PositionGreek(p, &nbmarketdata::Quote::delta) * p.underlierPrice; }

using SignFunction = std::shared_ptr<const std::function<int(double)>>;
// The sign of the value.
inline const SignFunction& ValueSign() {
  static const auto* f = new SignFunction(
      std::make_shared<const std::function<int(double)>>([](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }));
  return *f;
}
// Down while the rounded value lies strictly between -100 and 0 (below the high's range).
inline const SignFunction& BelowHighSign() {
  static const auto* f = new SignFunction(std::make_shared<const std::function<int(double)>>([](double v) {
    const double w = std::round(v);
    return w > -99.99999999 && w < -1e-8 ? -1 : 0;
  }));
  return *f;
}
// Up while the rounded value lies strictly between 0 and 100.
inline const SignFunction& AboveLowSign() {
  static const auto* f = new SignFunction(std::make_shared<const std::function<int(double)>>([](double v) {
    const double w = std::round(v);
    return w > 1e-8 && w < 99.99999999 ? 1 : 0;
  }));
  return *f;
}

}  // namespace SymbolRowMath

}  // namespace nbui::grid
