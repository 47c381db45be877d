/*
 * Works out buying-power figures for shares and option executions from prices, margin rates and
 * the given parameters. EquityFiguresOf and OptionFigureOf are plain arithmetic without shared
 * state. The two Requirement functions call them and add an identifier from process-wide counters,
 * so only these use up numbers.
 */
#include "Business/accounts/UnitRequirements.h"

#include <algorithm>
#include <atomic>

#include "Business/accounts/ModelHedge.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/ConfigAccountSide.h"

using nborders::Execution;
using nborders::SymData;

namespace nbaccounts {

using nbconfig::BPCalcParameters;
namespace UnitRequirements {

namespace {
// Atomic, so concurrent callers get different numbers; fetch_add returns the old value, hence the
// first is 1.
std::atomic<uint64_t> g_equityUnits{1};
std::atomic<uint64_t> g_optionUnits{1};

// Zero or negative leverage counts as 1, which keeps the division by it finite.
double Leverage(const BPCalcParameters& p) { return p.leverage > 0 ? p.leverage : 1.0; }
}  // namespace

EquityFigures EquityFiguresOf(double price, double marginPercent, bool buy, bool alternative, double quantity,
                              const BPCalcParameters& p) {
  // The low-price rule is the short intraday threshold and factor; the second figure's rates
  // are the initial margins, the maintenance ones with the alternative flag.
  EquityFigures f;
  const double value = price * quantity;
  // The stricter rate wins: 100 shares at 50 with 20 percent and leverage 4 give 5000 * 0.25 =
  // 1250.
  const double base = value * std::max(marginPercent / 100.0, 1.0 / Leverage(p));
  double threshold = 0, rate = 0;
  if (!buy) {
    f.requirement = price <= p.shortIDPriceThreshold ? base * p.shortIDThresholdFactor : base;
    threshold = p.shortPriceThreshold;
    rate = alternative ? p.maintShortMargin : p.initialShortMargin;
  } else {
    f.requirement = base;
    threshold = p.longPriceThreshold;
    rate = alternative ? p.maintLongMargin : p.initialLongMargin;
  }
  // Below the threshold the full value is required; rate is a fraction, unlike marginPercent.
  f.second = price >= threshold ? value * rate : value;
  return f;
}

double OptionFigureOf(const Execution* execution, double multiplier, const BPCalcParameters& p) {
  if (!execution) return 0;
  const Execution& e = *execution;
  const SymData* data = e.symData.get();
  double premium = e.GetPrice();
  if (!bpm::IsBuying(e.side)) {
    const double u = e.refPrice;
    const double strike = bpm::Strike(data);
    const bool call = !bpm::IsPut(data);
    const double out = call ? strike - u : u - strike;
    double rate = e.GetMarginRequirement(call) / 100.0;
    // The margin just above 0.25 makes an exact 25 percent fall back to uScale2 too.
    if (rate < 0.25000001) rate = p.uScale2;
    // A seller's call at u 100, strike 110, rate 0.30 and uScale1 0.10 adds max(10, 30 - 10) = 20
    // to the premium. In the money, out is negative and reduces nothing.
    premium += std::max(u * p.uScale1, rate * u - std::max(out, 0.0));
  }
  return multiplier / bpm::ContractSize(data) * premium * bpm::ContractMultiplier(data);
}

UnitRequirement EquityRequirement(double price, double marginPercent, bool buy, bool alternative, double quantity,
                                  const BPCalcParameters& p) {
  const EquityFigures f = EquityFiguresOf(price, marginPercent, buy, alternative, quantity, p);
  UnitRequirement r;
  r.requirement = f.requirement;
  r.secondRequirement = f.second;
  r.id = "equity " + std::to_string(g_equityUnits.fetch_add(1));
  return r;
}

// secondRequirement stays NaN, and a holder without an execution still takes a number.
UnitRequirement OptionRequirement(const ExecutionHolder& holder, const BPCalcParameters& p) {
  UnitRequirement r;
  r.id = "option " + std::to_string(g_optionUnits.fetch_add(1));
  r.requirement = OptionFigureOf(holder.execution.get(), holder.multiplier, p);
  return r;
}

}  // namespace UnitRequirements

}  // namespace nbaccounts
