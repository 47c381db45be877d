/*
 * Turns a configured size into a number of shares from the position, tier, weight, prices and
 * account. EvaluateSize chooses the formula by kind; kind 4 fetches another rule and evaluates it
 * with the same inputs. Fractional results are narrowed through SaturatedShares, and a missing
 * account or provider, or an unknown kind, gives 0. RoundToCents stands apart from this path.
 */
#include "commands/CommandSizeEval.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "Business/accounts/Account.h"
#include "Business/accounts/ModelHedge.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/ConfigAccountSide.h"
#include "runtime/PriceTolerance.h"

using nbaccounts::Account;
using nbaccounts::UnitRequirement;
using nborders::SymData;
namespace UnitRequirements = nbaccounts::UnitRequirements;

using nbconfig::BPCalcParameters;
using nbconfig::CommandSize;
using nbrt::kPriceTolerance;

namespace nbcommands {

namespace {

double FloorShares(double x) { return std::floor(x); }

// Unset or negative leverage counts as 1, which keeps the divisor above 0.
double Leverage(const BPCalcParameters& p) { return p.leverage > 0 ? p.leverage : 1.0; }

// Kinds 5 and 6: a percentage of the buying power (less the base figure for 6) over the
// requirement of one share.
uint32_t BuyingPowerShares(const CommandSize& size, const SizeEvalInputs& in, bool available) {
  if (!in.account) return 0;
  const Account& account = *in.account;
  const double price = in.buy ? in.ask : in.bid;
  const SymData* data = in.quote ? in.quote->symData.get() : nullptr;
  const BPCalcParameters p = account.GetCalcParameters();
  const double margin = SymData::GetMarginRequirement(data, &account.Services().SecurityMaster(), account.MarginGroup(), in.buy);
  UnitRequirement r = UnitRequirements::EquityRequirement(price, margin, in.buy, false, 1.0, p);
  // Written as a negation so that a NaN requirement also gives 0.
  if (!(r.requirement > kPriceTolerance)) return 0;
  double power = account.GetBuyingPower()[0];
  if (available) power -= account.baseBP[0];
  // An amount of 50 with power 100000, requirement 25 and leverage 4 gives 50000 / 100 = 500
  // shares.
  return SaturatedShares(FloorShares(size.amount / 100.0 * power / (r.requirement * Leverage(p))));
}

}  // namespace

uint32_t SaturatedShares(double shares) {
  // Converting a double outside the target's range is undefined, so both ends are cut off before
  // the cast.
  if (std::isnan(shares) || shares <= 0) return 0;
  if (shares >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(shares);
}

uint32_t EvaluateSize(const CommandSize& size, const SizeEvalInputs& in) {
  const int32_t pos = in.position ? in.position->shares : 0;
  const uint32_t base = in.tier * in.weight;
  const double held = std::fabs(static_cast<double>(pos));
  switch (size.kind) {
    case 0:
      // Rounds halves up: 150 held at 0.25 is 37.5, giving 380 / 10 = 38.
      if (size.amount != 0) return SaturatedShares(std::floor((held * size.amount * 10 + 5) / 10));
      return static_cast<uint32_t>(std::min<double>(held, base));
    case 1: return SaturatedShares(base * size.amount);
    case 2: return SaturatedShares(in.weight * size.amount);
    case 3:
      // Here the amount selects a provider and is not a quantity.
      if (size.amount == 0) return size.positionProvider ? size.positionProvider(pos, in.tier, in.weight) : 0;
      if (size.amount == 1) return size.sideProvider ? size.sideProvider(in.buy, in.tier, pos, in.weight) : 0;
      return 0;
    case 4: {
      if (!size.ruleProvider) return 0;
      CommandSize rule = size.ruleProvider(in.tier, in.weight);
      if (rule.kind == 4) return 0;  // a rule answering itself would never end
      return EvaluateSize(rule, in);
    }
    case 5: return BuyingPowerShares(size, in, false);
    case 6: return BuyingPowerShares(size, in, true);
    case 7: {
      const double price = in.buy ? in.ask : in.bid;
      // Keeps a missing or zero price out of the division.
      if (std::fabs(price) < kPriceTolerance) return 0;
      return SaturatedShares(FloorShares(size.amount / price));
    }
    default: return 0;
  }
}

double RoundToCents(double x) {
  const double scaled = x * 1000.0;
  if (!(std::fabs(scaled) < 9.2e18)) return x;  // beyond 64 bits (or NaN): nothing to round
  // Digits past the thousandths are dropped before rounding half away from zero: 2.375 becomes
  // 2375, 2380, then 2.38, while 2.3749 gives 2.37.
  int64_t t = static_cast<int64_t>(scaled);
  t += x >= 0 ? 5 : -5;
  return static_cast<double>(t / 10) / 100.0;
}

}  // namespace nbcommands
