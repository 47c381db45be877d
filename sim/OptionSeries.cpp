/*
 * Builds every option contract in the constructor, then only looks them up and prices them. The
 * constructor settles the expiries once, then gives each underlier a volatility, a chain and
 * entries in the symbol index. Find goes through that index to a place in the chain, and Price
 * combines the contract with its underlier's volatility in BlackScholes. No later method changes
 * the maps, so a pointer from Find holds as long as the series does.
 */
#include "sim/OptionSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace nbsim {

namespace {

// Up to eleven strikes, hence 22 contracts, for each expiry.
constexpr int kStrikesEachSide = 5;

// Civil date from days since 1970-01-01.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // With years starting in March the leap day comes last and one formula fits all month lengths.
  // January and February are mp 10 and 11 and belong to the next calendar year, hence the m <= 2
  // below.
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The remainder lies between -6 and 6, so adding 11 keeps it positive: day 0 gives 4, day -1 gives
// 3.
int Weekday(int64_t days) { return static_cast<int>(((days % 7) + 11) % 7); }  // 0 Sunday; 1970-01-01 was a Thursday

double StrikeStep(double price) { return price < 25 ? 1 : price < 100 ? 2.5 : price < 250 ? 5 : 10; }

double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double NormalPdf(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

double Cents(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

OptionSeries::OptionSeries(uint64_t seed, const std::vector<std::pair<std::string, double>>& underliers, int64_t today) {
  // Expiries: the next two Fridays and the third Fridays of the next two months.
  std::set<int64_t> expiries;
  // Starts tomorrow, so no contract expires today; on a Friday the first expiry is a week away.
  int64_t friday = today + 1;
  while (Weekday(friday) != 5) ++friday;
  expiries.insert(friday);
  expiries.insert(friday + 7);
  std::set<int64_t> monthly;
  for (int64_t day = today + 1; monthly.size() < 2; ++day) {
    int y, m, d;
    CivilFromDays(day, y, m, d);
    // The third Friday of a month falls on the 15th to the 21st. If it is also one of the next two
    // Fridays the set merges them, leaving three expiries instead of four, and it counts as
    // monthly.
    if (Weekday(day) == 5 && d >= 15 && d <= 21) monthly.insert(day);
  }
  expiries.insert(monthly.begin(), monthly.end());

  uint64_t state = seed ^ 0x6A09E667F3BCC909ull;
  // Each draw advances the captured state, so the volatilities depend on the order of the
  // underliers as well as on the seed.
  auto random = [&state] {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  for (const auto& [underlier, price] : underliers) {
    vols_[underlier] = 0.15 + static_cast<double>(random() % 46) / 100.0;  // 15% to 60%
    const double step = StrikeStep(price);
    // A price of 52 has step 2.5 and centre 52.5, so the strikes run from 40 to 65.
    const double atm = std::round(price / step) * step;
    std::vector<OptionContract>& chain = chains_[underlier];
    for (int64_t expiry : expiries) {
      int y, m, d;
      CivilFromDays(expiry, y, m, d);
      for (int k = -kStrikesEachSide; k <= kStrikesEachSide; ++k) {
        const double strike = atm + k * step;
        // Low prices lose their lower strikes: at 3 with step 1 they run from 1 to 8. BlackScholes
        // needs a positive strike for its logarithm.
        if (strike <= 0) continue;
        for (char right : {'C', 'P'}) {
          OptionContract c;
          char sym[96];
          std::snprintf(sym, sizeof sym, "!%s/%02d%02d%02d%c%.4f", underlier.c_str(), y % 100, m, d, right, strike);
          c.symbol = sym;
          c.underlier = underlier;
          c.right = right;
          c.strike = strike;
          c.expiry = y * 10000 + m * 100 + d;
          c.days = static_cast<int32_t>(expiry - today);
          c.weekly = !monthly.count(expiry);
          // An index, not a pointer, because the chain may reallocate as it grows. It is the place
          // the contract takes at the push_back below.
          where_[c.symbol] = {underlier, chain.size()};
          // Also known by the strike's short form ("C12.5", "C15"), as order legs name it.
          std::string shortForm = c.symbol;
          while (shortForm.back() == '0') shortForm.pop_back();
          // The loop above stops at the decimal point, so "C100.0000" becomes "C100" and keeps its
          // own zeros.
          if (shortForm.back() == '.') shortForm.pop_back();
          where_[shortForm] = {underlier, chain.size()};
          chain.push_back(std::move(c));
        }
      }
    }
  }
}

// Knows just the two listed spellings; "C12.50" has to go through Canonical first.
const OptionContract* OptionSeries::Find(const std::string& option) const {
  auto it = where_.find(option);
  if (it == where_.end()) return nullptr;
  return &chains_.at(it->second.first)[it->second.second];
}

std::string OptionSeries::Canonical(const std::string& symbol) {
  // "!" root "/" YYMMDD, the right, the strike.
  const size_t slash = symbol.find('/');
  // After the slash come six date characters, the right at slash + 7 and at least one strike
  // character at slash + 8.
  if (symbol.empty() || symbol[0] != '!' || slash == std::string::npos || symbol.size() < slash + 9) return symbol;
  const char right = symbol[slash + 7];
  if (right != 'C' && right != 'P') return symbol;
  const std::string strike = symbol.substr(slash + 8);
  char* end = nullptr;
  const double value = std::strtod(strike.c_str(), &end);
  // Refuses trailing text, and the negated comparison refuses NaN along with zero and negative
  // strikes.
  if (strike.empty() || *end || !(value > 0)) return symbol;
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return symbol.substr(0, slash + 8) + text;
}

std::vector<std::string> OptionSeries::Chain(const std::string& underlier) const {
  std::vector<std::string> out;
  auto it = chains_.find(underlier);
  if (it == chains_.end()) return out;
  for (const OptionContract& c : it->second) out.push_back(c.symbol);
  return out;
}

double OptionSeries::Volatility(const std::string& underlier) const {
  auto it = vols_.find(underlier);
  return it == vols_.end() ? 0 : it->second;
}

// Spot, strike and volatility must be positive. With spot and strike 100, one year, rate 0.05 and
// volatility 0.2, d1 is 0.35, d2 is 0.15, and the call is worth about 10.45, the put 5.57.
double OptionSeries::BlackScholes(bool call, double spot, double strike, double years, double rate, double vol,
                                  std::array<double, 6>* greeks) {
  // At least one day, so that sq is not zero on the expiry day.
  years = std::max(years, 1.0 / 365.0);
  const double sq = vol * std::sqrt(years);
  const double d1 = (std::log(spot / strike) + (rate + 0.5 * vol * vol) * years) / sq;
  const double d2 = d1 - sq;
  const double discount = std::exp(-rate * years);
  const double value = call ? spot * NormalCdf(d1) - strike * discount * NormalCdf(d2)
                            : strike * discount * NormalCdf(-d2) - spot * NormalCdf(-d1);
  if (greeks) {
    auto& g = *greeks;
    g[0] = call ? NormalCdf(d1) : NormalCdf(d1) - 1;
    g[1] = NormalPdf(d1) / (spot * sq);
    // The loss of time value is the same for call and put; the interest term takes opposite signs.
    const double decay = -spot * NormalPdf(d1) * vol / (2 * std::sqrt(years));
    g[2] = (call ? decay - rate * strike * discount * NormalCdf(d2) : decay + rate * strike * discount * NormalCdf(-d2)) /
           365.0;
    g[3] = spot * NormalPdf(d1) * std::sqrt(years) / 100.0;
    g[4] = (call ? strike * years * discount * NormalCdf(d2) : -strike * years * discount * NormalCdf(-d2)) / 100.0;
    g[5] = 0;
  }
  return value;
}

OptionQuote OptionSeries::Price(const OptionContract& option, double spot) const {
  OptionQuote q;
  const double vol = Volatility(option.underlier);
  q.theoretical = BlackScholes(option.right == 'C', spot, option.strike, option.days / 365.0, kRate, vol, &q.greeks);
  q.greeks[5] = vol;
  // A spread of a few percent of the value, at least a cent each side of it.
  const double half = std::max(0.01, Cents(q.theoretical * 0.02));
  q.bid = std::max(0.0, Cents(q.theoretical) - half);
  q.ask = Cents(q.theoretical) + half;
  // Between 10 and 99, fixed by the distance from the money: strike 105 at spot 100 gives 45 bid
  // and 50 asked.
  const int32_t depth = 10 + static_cast<int32_t>(std::fabs(option.strike - spot) * 7) % 90;
  q.bidSize = depth;
  q.askSize = depth + 5;
  return q;
}

}  // namespace nbsim
