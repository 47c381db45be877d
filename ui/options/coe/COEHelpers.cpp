// Pure helpers of the complex option order entry: rounding and price texts, the spread price,
// the diagram's position, the middle-out strike pick, the strategies and the saved spreads text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Business/secmaster/OptionSymbol.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

namespace nbui::options {

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifImmediateOrCancel;

using nbsecmaster::ParseOptionSymbol;

using nboptions::OptionProfitLoss;
using nboptions::ProfitLossLeg;

namespace coentry {

// Works in integers one digit finer than wanted, moves 5 away from zero and divides by 10. For
// 1.125 at two decimals: 1125, 1130, 113, then 1.13; -1.125 gives -1.13. Values that are not
// finite come back unchanged, since they cannot be converted to an integer.
double RoundHalfAway(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  const double scale = std::pow(10.0, decimals);
  const double wide = v * scale * 10.0;
  // Beyond 64 bits there is no fraction left to round.
  if (std::fabs(wide) >= 9.2e18) return v;
  int64_t n = static_cast<int64_t>(wide);
  n += v >= 0 ? 5 : -5;
  n /= 10;
  return static_cast<double>(n) / scale;
}

// Prints the largest number of decimals, then strips zeros down to the smallest. With 2 and 4,
// 12.5 prints as 12.5000 and ends as 12.50, while 12.3456 stays whole. With a minimum of 0 the
// bare point goes too.
std::string FormatDecimals(double v, int minDecimals, int maxDecimals) {
  const double r = RoundHalfAway(v, maxDecimals);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, r);
  std::string s = buf;
  const size_t dot = s.find('.');
  if (dot != std::string::npos) {
    size_t keep = dot + 1 + static_cast<size_t>(minDecimals);
    while (s.size() > keep && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0" || s.rfind("-0.", 0) == 0) {
    // A negative zero once rounded shows without its sign.
    if (std::strtod(s.c_str(), nullptr) == 0) s.erase(0, 1);
  }
  return s;
}

// Makes a multiplier usable as a divisor: zero, infinity and NaN become 1. Negative values pass
// through.
double SafeMultiplier(double multiplier) {
  return multiplier == 0 || !std::isfinite(multiplier) ? 1.0 : multiplier;
}

// A positive result is paid, a negative one received. The natural price buys at the ask and sells
// at the bid; otherwise the sides swap. With bid 1.00, ask 1.20, ratio 2 and multiplier 100, a
// natural buy gives 240 and a natural sale -200.
double LegMarketValue(bool natural, bool buying, int32_t ratio, const LegQuoteFigures& q) {
  auto inRange = [](double ask) { return ask > 0 && ask < 999999999.0; };
  double bid = q.bid, ask = q.ask;
  // An unusable ask replaces the bid as well, so both come from one source: the second pair, or
  // the last price for both.
  if (!inRange(ask)) {
    bid = q.altBid;
    ask = q.altAsk;
    if (!inRange(ask)) bid = ask = q.last;
  }
  const double factor = q.multiplier;
  if (buying) return ratio * factor * (natural ? ask : bid);
  return -(ratio * factor * (natural ? bid : ask));
}

// Adds the signed leg values, so a positive sum is a net debit; no legs give 0. Each leg is
// rounded before it is added, options to two decimals and equity to four. Single mode counts
// option legs once but leaves the equity ratio.
double SpreadPrice(bool natural, bool singleMode, const std::vector<SpreadLegValue>& optionLegs,
                   const std::optional<SpreadLegValue>& equityLeg) {
  double sum = 0;
  for (const SpreadLegValue& leg : optionLegs)
    sum += RoundHalfAway(LegMarketValue(natural, leg.buying, singleMode ? 1 : leg.ratio, leg.quote), 2);
  if (equityLeg) sum += RoundHalfAway(LegMarketValue(natural, equityLeg->buying, equityLeg->ratio, equityLeg->quote), 4);
  return sum;
}

double DiagramScale(int32_t contractShares, double contractMultiplier) {
  return contractShares / SafeMultiplier(contractMultiplier);
}

// Builds the diagram's legs, cost and price position. The result stays empty when the diagram is
// hidden or the order is a single one.
OptionProfitLoss BuildProfitLoss(const ProfitLossInputs& in) {
  OptionProfitLoss pl;
  if (!in.show || in.orderMode == kSingle) return pl;
  const double multiplier = SafeMultiplier(in.contractMultiplier);
  // Derived prices come first, then a market order's total, then buys less sells. A derived net
  // price of 1.50 with quantity 2 and multiplier 100 gives a cost of 300.
  double net = in.pricesDerived ? in.quantity * in.netPrice
               : in.orderIsMarket ? in.marketNetTotal
                                  : in.buyTotal - in.sellTotal;
  pl.cost = net * multiplier;
  if (in.hasEquityLeg) {
    const double shares = static_cast<double>(in.equityShares) * in.quantity;
    pl.legs.push_back(ProfitLossLeg{'U', 0, in.equitySide == kEquityBuy ? shares : -shares});
  }
  for (const ProfitLossOptionLeg& leg : in.legs) {
    // Relies on the option sides being numbered from kBuyOpen to kSellOpen with the buys first;
    // the sign below uses the same order. Legs without a known contract are left out.
    if (leg.side < kBuyOpen || leg.side > kSellOpen || !leg.known) continue;
    const double legMultiplier = SafeMultiplier(leg.multiplier);
    const double quantity = static_cast<double>(leg.sharesPerContract) * in.quantity * leg.ratio;
    // The strike is scaled by shares over multiplier: 150 shares, strike 50 and multiplier 100
    // give 75. A type other than 'C' counts as a put, and sold legs get a negative quantity.
    pl.legs.push_back(ProfitLossLeg{static_cast<uint32_t>(leg.callPut == 'C' ? 'C' : 'P'),
                                    leg.sharesPerContract * leg.strike / legMultiplier,
                                    leg.side <= kBuyClose ? quantity : -quantity});
  }
  // The underlier's price gets the same kind of scaling as the strikes, so both can be compared on
  // one axis.
  pl.price = DiagramScale(in.contractShares, in.contractMultiplier) * in.underlierLast;
  return pl;
}

// Tries positions outward from the middle, upper one first: with 5 entries the order is 2, 3, 1,
// 4, 0. It ends with -1 as soon as either side runs out, which includes an empty list.
int PickMiddleOut(int count, const std::function<bool(int)>& enabled) {
  const int middle = count / 2;
  for (int k = 0;; ++k) {
    const int up = middle + k, down = middle - k;
    if (up >= count || down < 0) return -1;
    if (enabled(up)) return up;
    if (enabled(down)) return down;
  }
}

// A name's position is the kind number switched on in PlanStrategy, so reordering the list would
// change which plan a name selects.
const std::vector<std::string>& StrategyNames() {
  static const std::vector<std::string> names = {
      "Covered Call",  "Protective Put", "Covered Put",    "Debit Spread",   "Credit Spread",  "Long Straddle",
      "Long Strangle", "Short Straddle", "Short Strangle", "Long Butterfly", "Calendar Spread"};
  return names;
}

// The match is exact. An unknown name gives -1, for which PlanStrategy returns an empty plan.
int StrategyKindFromName(const std::string& name) {
  const auto& names = StrategyNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

StrategyPlan PlanStrategy(int kind, const std::vector<StrategyLegIn>& legs) {
  StrategyPlan plan;
  // Sizes the plan's vectors, so it has to succeed before buy or sell write to them by index. Too
  // few legs make the whole plan empty; extra legs are ignored.
  auto legsFor = [&](size_t n) {
    if (legs.size() < n) return false;
    plan.sides.assign(n, 0);
    plan.ratios.assign(n, 1);
    plan.prices.assign(n, kPriceNone);
    plan.pricedLegs = static_cast<int32_t>(n);
    return true;
  };
  auto buy = [&](size_t i) {
    plan.sides[i] = kBuyOpen;
    plan.prices[i] = kPriceAsk;
  };
  auto sell = [&](size_t i) {
    plan.sides[i] = kSellClose;
    plan.prices[i] = kPriceBid;
  };
  switch (kind) {
    case 0:  // covered call
    case 1:  // protective put
    case 2:  // covered put
      if (!legsFor(1)) return {};
      plan.equityLeg = true;
      // Only the covered put sells the shares, priced at the bid; the other two buy them at the
      // ask.
      plan.equitySide = kind == 2 ? kEquitySell : kEquityBuy;
      plan.equityPrice = kind == 2 ? kPriceBid : kPriceAsk;
      kind == 1 ? buy(0) : sell(0);
      break;
    case 3:    // debit spread
    case 4: {  // credit spread
      if (!legsFor(2)) return {};
      const bool lower = legs[0].strike < legs[1].strike, higher = legs[0].strike > legs[1].strike;
      const bool call = legs[0].callPut == 'C';
      // With calls at 50 and 55, a debit spread buys the 50 and sells the 55, and a credit spread
      // does the reverse; puts mirror this. The type is read from the first leg only, and equal
      // strikes buy the second leg.
      const bool buyFirst = kind == 3 ? (call && lower) || (!call && higher) : (!call && lower) || (call && higher);
      buy(buyFirst ? 0 : 1);
      sell(buyFirst ? 1 : 0);
      break;
    }
    case 5:
    case 6:
      if (!legsFor(2)) return {};
      buy(0);
      buy(1);
      break;
    case 7:
    case 8:
      if (!legsFor(2)) return {};
      sell(0);
      sell(1);
      break;
    case 9: {  // long butterfly: buy the wings, sell two of the body
      if (!legsFor(3)) return {};
      // The legs may come in any strike order: for 55, 50, 60 the wings are legs 1 and 2, and leg
      // 0 is the body, sold with ratio 2.
      size_t lo = 0, hi = 0;
      for (size_t i = 1; i < 3; ++i) {
        if (legs[i].strike < legs[lo].strike) lo = i;
        if (legs[i].strike > legs[hi].strike) hi = i;
      }
      for (size_t i = 0; i < 3; ++i) {
        if (i == lo || i == hi) {
          buy(i);
        } else {
          sell(i);
          plan.ratios[i] = 2;
        }
      }
      // The strict comparisons leave lo and hi equal only when all three strikes are the same;
      // such legs have no body and give an empty plan.
      if (lo == hi) return {};
      break;
    }
    case 10: {  // calendar: buy the later expiration; leg 1 when both expire together
      if (!legsFor(2)) return {};
      const size_t later = legs[0].expiration > legs[1].expiration ? 0 : 1;
      buy(later);
      sell(1 - later);
      break;
    }
    default: return {};
  }
  return plan;
}

namespace {

int32_t ParseInt(const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); }

}  // namespace

// Empty pieces keep their place, so fields can be read by position: splitting "a==1" at '=' gives
// "a", "" and "1". Empty text yields one empty piece.
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Reads spreads written as name?symbol=side=ratio, with '+' between legs and '&' between spreads.
// One expired leg drops its whole spread; out.text is rebuilt from the kept pieces unchanged.
SavedSpreadsRead ReadSavedSpreads(const std::string& text, std::tuple<int, int, int> today, const ExpiryDateOf& expiry) {
  SavedSpreadsRead out;
  if (text.empty()) return out;
  const std::vector<std::string> pieces = SplitKeepingEmpty(text, '&');
  int dropped = 0;
  for (const std::string& piece : pieces) {
    SavedSpread spread;
    const size_t q = piece.find('?');
    spread.name = piece.substr(0, q);
    bool expired = false;
    if (q != std::string::npos) {
      for (const std::string& leg : SplitKeepingEmpty(piece.substr(q + 1), '+')) {
        std::vector<std::string> parts = SplitKeepingEmpty(leg, '=');
        // Fields after the fourth are cut off and a leg with fewer than three is skipped, so
        // symbols, sides and ratios stay parallel.
        if (parts.size() > 4) parts.resize(4);
        if (parts.size() < 3) continue;
        // Only symbols starting with '!' are checked for a date. The comparison is strict, so an
        // option expiring today is kept, as is one whose date cannot be read.
        if (!parts[0].empty() && parts[0][0] == '!' && expiry) {
          if (auto date = expiry(parts[0]); date && *date < today) {
            expired = true;
            break;
          }
        }
        spread.symbols.push_back(parts[0]);
        spread.sides.push_back(ParseInt(parts[1]));
        spread.ratios.push_back(ParseInt(parts[2]));
      }
    }
    if (expired) {
      ++dropped;
      out.dropped = true;
      continue;
    }
    // Checking the records as well as the text keeps the separator even when the first kept piece
    // was empty.
    if (!out.records.empty() || !out.text.empty()) out.text += '&';
    out.text += piece;
    out.records.push_back(std::move(spread));
  }
  out.count = static_cast<int32_t>(pieces.size()) - dropped;
  return out;
}

// Removes every spread with exactly this name and leaves the others' text as it was. The first
// flag, not an empty result, decides on the separator, so an empty piece keeps its place.
std::string RemoveSavedSpreadText(const std::string& text, const std::string& name) {
  std::string out;
  bool first = true;
  for (const std::string& piece : SplitKeepingEmpty(text, '&')) {
    if (piece.substr(0, piece.find('?')) == name) continue;
    if (!first) out += '&';
    out += piece;
    first = false;
  }
  return out;
}

// Writes the form that ReadSavedSpreads takes apart: name N with legs X and Y becomes
// N?X=1=1+Y=3=2. A missing side or ratio is written as 0. Separators are not escaped, so names and
// symbols must not contain them.
std::string AppendSavedSpreadText(const std::string& text, const SavedSpread& spread) {
  std::string out = text;
  if (!out.empty()) out += '&';
  out += spread.name + "?";
  for (size_t i = 0; i < spread.symbols.size(); ++i) {
    if (i) out += '+';
    out += spread.symbols[i] + "=" + std::to_string(i < spread.sides.size() ? spread.sides[i] : 0) + "=" +
           std::to_string(i < spread.ratios.size() ? spread.ratios[i] : 0);
  }
  return out;
}

// The day is taken in the market's time zone, because shortly after midnight UTC the market's date
// is still the day before.
std::tuple<int, int, int> EasternDate(int64_t utcTicks) {
  const DateTimeParts d = DateTimeParts::FromUtc(utcTicks, MarketTimeZone());
  return {d.year, d.month, d.day};
}

std::optional<std::tuple<int, int, int>> OptionExpiryEasternDate(const std::string& symbol) {
  std::string underlier;
  int64_t expiry = 0;
  char type = 0;
  double strike = 0;
  ParseOptionSymbol(symbol, underlier, expiry, type, strike);
  // An expiry still at 0 after parsing means that no date was found; ReadSavedSpreads does not
  // treat such an option as expired.
  if (expiry == 0) return std::nullopt;
  return EasternDate(expiry);
}

// One list for the whole process, built on first use. Callers get a reference, so a change is seen
// by all of them.
std::vector<SavedSpread>& SavedSpreadRecords() {
  static std::vector<SavedSpread> records;
  return records;
}

// Starts as an empty function, and calling that would throw, so a caller has to test it first.
std::function<int64_t()>& SavedSpreadClock() {
  static std::function<int64_t()> clock;
  return clock;
}

// A code that is not listed falls back to position 4, the same as a day order.
int TifPositionOfCode(int32_t code) {
  switch (code) {
    case kTifImmediateOrCancel: return 0;
    case kTif3Min: return 1;
    case kTif1Hour: return 2;
    case kTifFillOrKill: return 3;
    case kTifDay: return 4;
    case kTifGoodTillClose: return 5;
    case kTifGoodTillCanceled: return 6;
    default: return 4;
  }
}

}  // namespace coentry

}  // namespace nbui::options
