// Values the configuration root derives from its settings and sections.
#include <cmath>

#include "common/StringToInt.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSettings.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

namespace nbconfig {

using nbrt::PriceAtOrAbove;
using nbrt::PriceAtOrBelow;
using nbrt::ToLowerUtf8;
using nbrt::kPriceTolerance;

std::atomic<int32_t> QVConfig::priceDenominatorBelow10{100};
std::atomic<int32_t> QVConfig::priceDenominatorFrom10{100};
std::atomic<int32_t> QVConfig::sizeDivisor{1000};

double QVConfig::ConvertFractionIncrement(double x) {
  double i = std::trunc(x < 0 ? x - 1e-12 : x + 1e-12);
  double f = x - i;
  bool negative = f < 0;
  f = std::fabs(f);
  int64_t n = static_cast<int64_t>(f * 512 + 1e-12);
  if (n == 0) return i;
  int64_t c = 512;
  double sum = 0;
  while (n > 0) {
    while (n % 2 == 0) {
      n /= 2;
      c /= 2;
    }
    if (c <= 4) {
      sum += static_cast<double>(n) / static_cast<double>(c);
      break;
    }
    double d = c == 8 ? 0.1 : c == 16 ? 0.05 : c == 32 ? 0.04 : c == 64 ? 0.02 : c == 128 ? 0.01 : c == 256 ? 0.001 : 0.0001;
    sum += d;
    --n;
  }
  return negative ? i - sum : i + sum;
}

void QVConfig::ApplyPriceIncrementPreset(int modifiers) {
  if (!commandSettings_) return;
  int m = modifiers >= 0 && modifiers <= 6 ? modifiers : 0;
  ConfigValueDouble& decimal = commandSettings_->priceIncr[static_cast<size_t>(m)];
  if (decimal.value != 0) {
    increments_[m] = decimal.value;
    return;
  }
  increments_[m] = ConvertFractionIncrement(commandSettings_->fractionIncr[static_cast<size_t>(m)].value);
  decimal.Set(increments_[m], true);
}

double QVConfig::PriceIncrement(int modifiers) const {
  return increments_[modifiers >= 0 && modifiers <= 6 ? modifiers : 0];
}

int32_t QVConfig::GetPriceDenominator(double price) const {
  int32_t factor = mmBoxes_ ? mmBoxes_->MMB_BundlingFactor.value : 0;
  switch (factor) {
    case 0:
      return 100;
    case 1:
      return 50;
    case 2:
      return price < 10 ? 50 : 20;
    default:
      return 20;
  }
}

void QVConfig::UpdatePriceDenominators() {
  priceDenominatorBelow10 = GetPriceDenominator(9);
  priceDenominatorFrom10 = GetPriceDenominator(11);
}

int32_t QVConfig::GetSizeDivisor() const { return mmBoxes_ && mmBoxes_->MMB_RoundingFactor.value ? 100 : 1000; }

void QVConfig::UpdateSizeDivisor() {
  sizeDivisor = GetSizeDivisor();
  if (hooks_.quoteGeneralOp) hooks_.quoteGeneralOp(3);
}

uint32_t QVConfig::GetRouteTimeInForce(const RouteOrder& o) const {
  if (o.route == "SOES" || o.soesRoute) return settings_->SoesAutoCancel.value;
  std::string prefix = o.route.substr(0, o.route.find('-'));
  bool marketable = o.price == 0 || o.price < kPriceTolerance || (!o.buy && PriceAtOrBelow(o.price, o.bid)) ||
                    (o.buy && PriceAtOrAbove(o.price, o.ask));
  if (marketable && quotes_ && quotes_->ECNsCrossedIOC.value.count(o.route)) return 0;
  auto& map = !marketable || o.preferBidOffer ? settings_->TifEcnBidOffer : settings_->TifEcnBuySell;
  if (auto* v = dynamic_cast<ConfigValueLong*>(map.FindValue(prefix))) return static_cast<uint32_t>(v->value);
  uint32_t fallback =
      o.price == 0 || (o.marketStatus == 'F' && o.orderFlag != 'N' && o.orderFlag != 'S' && marketable) ? 0 : 180;
  if (o.nyseListed)
    if (auto* v = dynamic_cast<ConfigValueLong*>(map.FindValue("NYSE"))) return static_cast<uint32_t>(v->value);
  return fallback;
}

uint16_t QVConfig::ParseUnsignedShort(std::string_view text) { return nbcommon::ParseUnsignedShort(text); }

int QVConfig::SortedStringListLess(std::string_view a, std::string_view b) {
  std::string la = ToLowerUtf8(a), lb = ToLowerUtf8(b);
  int c = la.compare(lb);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace nbconfig
