/*
 * Draws a repeatable price past for each symbol out of seeded random walks. Daily closes are drawn
 * backwards from the previous close, and Path then fills a session with minute bars between a
 * gapped open and that close. Daily bars are folded from those minutes and kept, while minute bars
 * are drawn afresh on each call and come out the same because the seeds depend only on symbol, day
 * and purpose. The public methods that touch symbols_ take the mutex; the private helpers expect
 * it to be held already.
 */
#include "sim/ChartHistory.h"

#include <algorithm>
#include <cmath>

namespace nbsim {

namespace {

constexpr double kDailySigma = 0.017;
constexpr double kIndexSigma = 0.009;
constexpr double kGapSigma = 0.004;

struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }  // [0, 1)
  // Box-Muller: Uniform can return 0 but never 1, so u stays above 0 and the logarithm is finite.
  double Normal() {
    const double u = 1.0 - Uniform(), v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  }
};

uint64_t Hash(const std::string& text, uint64_t seed) {
  uint64_t h = 1469598103934665603ull ^ seed;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// Gives each purpose its own stream for a day: salt 1 moves the daily closes, 2 the minute path, 3
// the opening gap. Sharing a salt would tie those draws together, and changing one changes the
// drawn past.
Random For(uint64_t seed, int64_t day, uint64_t salt) {
  return Random{seed ^ (static_cast<uint64_t>(day) * 0x2545F4914F6CDD1Dull) ^ (salt * 0x9E3779B97F4A7C15ull)};
}

// Rounds to whole cents and never below one, so 0.004 becomes 0.01 and the price stays fit for a
// logarithm.
double Cents(double v) { return std::max(0.01, std::round(v * 100) / 100); }

bool IsWeekday(int64_t day) {
  // The second modulo keeps days before 1970 in range: day -5 gives -1, then 6, a Saturday.
  const int64_t w = ((day + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday; 0 is Sunday
  return w != 0 && w != 6;
}

}  // namespace

ChartHistory::ChartHistory(uint64_t seed, int64_t today, int32_t years) : seed_(seed), today_(today) {
  // 366 days a year reaches back at least the full number of years; today itself is left out.
  for (int64_t d = today - int64_t{years} * 366; d < today; ++d)
    if (IsWeekday(d)) sessions_.push_back(d);
}

void ChartHistory::AddSymbol(const std::string& symbol, double previousClose, int64_t dailyVolume, bool index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (symbols_.count(symbol)) return;
  Symbol s;
  // A close of zero or less would break the logarithms in Path, so 1 stands in for it.
  s.previousClose = previousClose > 0 ? previousClose : 1;
  s.dailyVolume = index ? 0 : std::max<int64_t>(dailyVolume, 1000);
  s.index = index;
  s.seed = Hash(symbol, seed_);
  symbols_.emplace(symbol, std::move(s));
}

bool ChartHistory::Knows(const std::string& symbol) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return symbols_.count(symbol) != 0;
}

std::vector<int64_t> ChartHistory::Sessions(size_t count) const {
  // Takes no lock, since sessions_ is filled in the constructor and not changed afterwards.
  const size_t n = std::min(count, sessions_.size());
  return {sessions_.end() - static_cast<std::ptrdiff_t>(n), sessions_.end()};
}

ChartHistory::Symbol* ChartHistory::Find(const std::string& symbol) {
  auto it = symbols_.find(symbol);
  return it == symbols_.end() ? nullptr : &it->second;
}

void ChartHistory::DrawCloses(Symbol& s) {
  // Filled closes mean the symbol is already drawn.
  if (!s.closes.empty() || sessions_.empty()) return;
  const double sigma = s.index ? kIndexSigma : kDailySigma;
  s.closes.assign(sessions_.size(), 0);
  // Backwards from the close before today, so that the past ends where the live walk starts.
  double close = s.previousClose;
  for (size_t i = sessions_.size(); i-- > 0;) {
    s.closes[i] = Cents(close);
    Random r = For(s.seed, sessions_[i], 1);
    // Dividing undoes the forward move into session i, which gives the close of the session before
    // it. The walk carries the unrounded price, so cent rounding does not build up, and the 0.5
    // floor keeps long falls from reaching zero.
    close = std::max(0.5, close / std::exp(sigma * r.Normal()));
  }
}

std::vector<ChartHistory::Bar> ChartHistory::Path(const Symbol& s, int64_t day, double open, double close,
                                                  int32_t from, int32_t to) const {
  std::vector<Bar> out;
  if (to <= from) return out;
  const int32_t n = to - from;
  // A session has 390 minutes (960 - 570), and independent moves add up by the square root of
  // their number: 0.017 / 19.75 is about 0.00086 a minute.
  const double sigma = (s.index ? kIndexSigma : kDailySigma) / std::sqrt(390.0);
  Random r = For(s.seed, day, 2);
  // A log walk from the open, bent so that it ends at the close.
  std::vector<double> x(static_cast<size_t>(n) + 1);
  x[0] = std::log(open);
  for (int32_t k = 1; k <= n; ++k) x[k] = x[k - 1] + sigma * r.Normal();
  const double bend = std::log(close) - x[n];
  // Spreads the miss evenly over the walk: if 390 steps end 0.039 short, the first point moves by
  // 0.0001 and the last by the whole 0.039. x[0] stays, so the open is kept.
  for (int32_t k = 1; k <= n; ++k) x[k] += bend * k / n;
  out.reserve(static_cast<size_t>(n));
  const double perMinute = static_cast<double>(s.dailyVolume) / 390.0;
  for (int32_t k = 0; k < n; ++k) {
    Bar b;
    b.day = day;
    b.minute = from + k;
    b.open = Cents(std::exp(x[k]));
    b.close = Cents(std::exp(x[k + 1]));
    const double wick = std::abs(r.Normal()) * sigma * 0.6;
    // Open and close are compared again after rounding so that they always lie within high and
    // low.
    b.high = std::max({b.open, b.close, Cents(std::max(b.open, b.close) * (1 + wick))});
    b.low = std::min({b.open, b.close, Cents(std::min(b.open, b.close) * (1 - wick))});
    // More trading near the open and the close.
    const double t = (b.minute - kOpenMinute) / 390.0 - 0.5;
    // t runs from -0.5 at the open to almost 0.5 at the close, so the factor falls from 1.4 to 0.4
    // at midday and rises again. With 10,000 a minute and a draw of 0.5 that is 14,000 at the open
    // and 4,000 at midday, cut down to whole hundreds.
    b.volume = s.index ? 0 : static_cast<int64_t>(perMinute * (0.4 + 4 * t * t) * (0.5 + r.Uniform())) / 100 * 100;
    out.push_back(b);
  }
  // Going through log and exp can shift a price by a cent at a rounding edge, so both ends are set
  // again from the arguments and the extremes widened to hold them.
  out.front().open = Cents(open);
  out.front().high = std::max(out.front().high, out.front().open);
  out.front().low = std::min(out.front().low, out.front().open);
  out.back().close = Cents(close);
  out.back().high = std::max(out.back().high, out.back().close);
  out.back().low = std::min(out.back().low, out.back().close);
  return out;
}

// Day and minute come from the first bar; an empty range, or one starting past the end, gives a
// default bar.
ChartHistory::Bar ChartHistory::Fold(const std::vector<Bar>& bars, size_t from, size_t to) {
  Bar out;
  for (size_t i = from; i < to && i < bars.size(); ++i) {
    const Bar& b = bars[i];
    if (i == from) {
      out = b;
      continue;
    }
    out.high = std::max(out.high, b.high);
    out.low = std::min(out.low, b.low);
    out.close = b.close;
    out.volume += b.volume;
  }
  return out;
}

void ChartHistory::DrawDays(Symbol& s) {
  DrawCloses(s);
  if (!s.days.empty()) return;
  s.days.reserve(sessions_.size());
  for (size_t i = 0; i < sessions_.size(); ++i) {
    // The first session has no earlier close, so its own close serves as the base for the gap.
    const double before = i == 0 ? s.closes[0] : s.closes[i - 1];
    Random gap = For(s.seed, sessions_[i], 3);
    const double open = before * std::exp(kGapSigma * gap.Normal());
    std::vector<Bar> minutes = Path(s, sessions_[i], open, s.closes[i], kOpenMinute, kCloseMinute);
    Bar day = Fold(minutes, 0, minutes.size());
    day.minute = 0;
    s.days.push_back(day);
  }
}

std::vector<ChartHistory::Bar> ChartHistory::Days(const std::string& symbol, size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  Symbol* s = Find(symbol);
  if (!s) return {};
  DrawDays(*s);
  const size_t n = std::min(count, s->days.size());
  return {s->days.end() - static_cast<std::ptrdiff_t>(n), s->days.end()};
}

std::vector<ChartHistory::Bar> ChartHistory::Minutes(const std::string& symbol, int64_t day) {
  std::lock_guard<std::mutex> lock(mutex_);
  Symbol* s = Find(symbol);
  if (!s) return {};
  // sessions_ is ascending, so a binary search finds the day; a weekend or a day outside the years
  // is turned away.
  auto it = std::lower_bound(sessions_.begin(), sessions_.end(), day);
  if (it == sessions_.end() || *it != day) return {};
  DrawCloses(*s);
  const size_t i = static_cast<size_t>(it - sessions_.begin());
  const double before = i == 0 ? s->closes[0] : s->closes[i - 1];
  // Must match DrawDays in base, salt and sigma, or these minutes would no longer add up to the
  // stored daily bar.
  Random gap = For(s->seed, day, 3);
  const double open = before * std::exp(kGapSigma * gap.Normal());
  return Path(*s, day, open, s->closes[i], kOpenMinute, kCloseMinute);
}

std::vector<ChartHistory::Bar> ChartHistory::Lead(const std::string& symbol, int32_t untilMinute, double toPrice) {
  std::lock_guard<std::mutex> lock(mutex_);
  Symbol* s = Find(symbol);
  if (!s || untilMinute <= kOpenMinute || toPrice <= 0) return {};
  Random gap = For(s->seed, today_, 3);
  const double open = s->previousClose * std::exp(kGapSigma * gap.Normal());
  // The per-minute sigma does not depend on the range, so a short lead moves at the usual pace and
  // is only bent to reach toPrice; a walk that began after the close gets the full session.
  return Path(*s, today_, open, toPrice, kOpenMinute, std::min(untilMinute, kCloseMinute));
}

}  // namespace nbsim
