/*
 * Turns elapsed real time into simulated minutes and draws each minute's events from one seeded
 * stream. Advance scales the time, runs Minute once for each minute newly begun, and Minute
 * reports phase changes, ends halts, then draws new happenings. HaltNow and ImbalanceNow queue
 * their events in asked_, which the next Advance hands out first. They share the random state with
 * the drawn events, so a call that draws changes what follows for the same seed.
 */
#include "sim/MarketDay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nbsim {

namespace {
constexpr int32_t kDay = 86'400;
constexpr int32_t At(int h, int m) { return h * 3600 + m * 60; }
constexpr int64_t kMostMinutes = 2 * 24 * 60;  // a longer jump skips what lies before
// Limits only the halts Minute draws; HaltNow can go past it, and its halts count towards it.
constexpr size_t kMostHalted = 3;
constexpr int kImbalancesPerMinute = 3;

// The half hour before the open and the ten minutes before the close.
bool ImbalancesAt(int32_t second) {
  return (second >= At(9, 0) && second < At(9, 30)) || (second >= At(15, 50) && second < At(16, 0));
}
}  // namespace

// A start outside the day wraps into it: -3600 becomes 82800, or 23:00. The starting minute counts
// as done, so the first events come from the minute after it. The last three initializers read
// start_, which must stay declared before them.
MarketDay::MarketDay(uint64_t seed, std::vector<Stock> stocks, int32_t startSecond, double speed)
    : state_(seed ^ 0xD1B54A32D192ED03ull),
      stocks_(std::move(stocks)),
      start_(((startSecond % kDay) + kDay) % kDay),
      speed_(speed > 0 ? speed : 1),
      doneMinute_(start_ / 60),
      second_(start_),
      status_(PhaseAt(start_)) {}

bool MarketDay::ParseClock(const std::string& text, int32_t& startSecond, double& speed) {
  int h = 0, m = 0, s = 0;
  double x = 1;
  const size_t comma = text.find(',');
  const std::string time = text.substr(0, comma);
  char tail = 0;
  const int n = std::sscanf(time.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail);
  // The %c catches text after the seconds: "9:30:15x" gives four fields and is refused.
  if (n < 2 || n > 3 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  // Refuses "9:30:", which also scans as two fields.
  if (n == 2 && time.find(':') != time.rfind(':')) return false;
  if (comma != std::string::npos) {
    const std::string factor = text.substr(comma + 1);
    char* end = nullptr;
    x = std::strtod(factor.c_str(), &end);
    // Written as !(x > 0) so that NaN is refused too. The outputs are set only after this, so a
    // failed parse leaves them untouched.
    if (factor.empty() || *end || !(x > 0) || x > 1e7) return false;
  }
  startSecond = h * 3600 + m * 60 + s;
  speed = x;
  return true;
}

char MarketDay::PhaseAt(int32_t second) {
  second = ((second % kDay) + kDay) % kDay;
  if (second < At(4, 0)) return 'D';
  if (second < At(9, 25)) return 'J';
  if (second < At(9, 30)) return 'P';
  if (second < At(16, 0)) return 'F';
  if (second < At(20, 0)) return 'G';
  return 'D';
}

std::string MarketDay::TimeText(int32_t second) {
  second = ((second % kDay) + kDay) % kDay;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
  return text;
}

uint64_t MarketDay::Random() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool MarketDay::IsHalted(const std::string& symbol) const {
  return std::any_of(halted_.begin(), halted_.end(), [&](const Halted& h) { return h.halt.symbol == symbol; });
}

std::vector<MarketDay::Event> MarketDay::Halts() const {
  std::vector<Event> out;
  for (const Halted& h : halted_) out.push_back(h.halt);
  return out;
}

std::string MarketDay::HaltNow(const std::string& symbol) {
  if (status_ != 'F' || halted_.size() >= stocks_.size()) return {};
  const Stock* stock = nullptr;
  for (const Stock& s : stocks_)
    if ((symbol.empty() || s.symbol == symbol) && !IsHalted(s.symbol)) {
      stock = &s;
      break;
    }
  if (!stock) return {};
  // The stock counts as halted at once, though its event waits in asked_.
  Halt(*stock, doneMinute_, second_, asked_);
  return stock->symbol;
}

std::string MarketDay::ImbalanceNow(const std::string& symbol) {
  if (!ImbalancesAt(second_) || stocks_.empty()) return {};
  const Stock* stock = nullptr;
  if (symbol.empty()) {
    // A draw among the stocks, moved on to the next one whose market reports imbalances.
    const size_t first = Random() % stocks_.size();
    for (size_t i = 0; i < stocks_.size() && !stock; ++i)
      if (stocks_[(first + i) % stocks_.size()].market != ' ') stock = &stocks_[(first + i) % stocks_.size()];
  } else {
    for (const Stock& s : stocks_)
      if (s.symbol == symbol && s.market != ' ') stock = &s;
  }
  if (!stock) return {};
  Imbalance(*stock, second_, asked_);
  return stock->symbol;
}

void MarketDay::Imbalance(const Stock& stock, int32_t second, std::vector<Event>& out) {
  // All three draws come before the market test, so a stock without reports uses up as much of the
  // stream as any other.
  const int32_t shares = static_cast<int32_t>(1 + Random() % 500) * 100;
  const bool buy = Random() % 2 == 0;
  const int32_t paired = static_cast<int32_t>(1 + Random() % 2000) * 100;
  if (stock.market == ' ') return;
  Event& e = out.emplace_back();
  e.kind = Event::Imbalance;
  e.second = second;
  e.symbol = stock.symbol;
  e.market = stock.market;
  // One report in ten clears the symbol's imbalance, one in seven is regulatory.
  if (shares % 1000 != 0) (buy ? e.buyShares : e.sellShares) = shares;
  e.pairedShares = paired;
  e.regulatory = paired % 700 == 0;
}

void MarketDay::Halt(const Stock& stock, int64_t minute, int32_t second, std::vector<Event>& out) {
  Event& e = out.emplace_back();
  e.kind = Event::Halt;
  e.second = second;
  e.symbol = stock.symbol;
  static const char* const kReasons[] = {"LUDP", "T1", "T12"};
  e.reason = kReasons[Random() % 3];
  // Lasts 3 to 10 minutes: a halt at minute 600 with a remainder of 4 resumes in minute 607.
  halted_.push_back({e, minute + 3 + static_cast<int64_t>(Random() % 8)});
}

std::vector<MarketDay::Event> MarketDay::Advance(double elapsed) {
  std::vector<Event> out;
  out.swap(asked_);
  // With a 09:30 start and speed 60, 2.5 real seconds give 34350, so minutes 571 and 572 run.
  // Minutes count on past midnight; only the time of day wraps.
  const double now = static_cast<double>(start_) + std::max(0.0, elapsed) * speed_;
  const int64_t minute = static_cast<int64_t>(std::floor(now / 60));
  if (minute - doneMinute_ > kMostMinutes) doneMinute_ = minute - kMostMinutes;
  for (int64_t m = doneMinute_ + 1; m <= minute; ++m) Minute(m, out);
  // A smaller elapsed than before runs no minute, and the maximum keeps past minutes from being
  // given twice.
  doneMinute_ = std::max(doneMinute_, minute);
  second_ = static_cast<int32_t>(static_cast<int64_t>(now) % kDay);
  return out;
}

void MarketDay::Minute(int64_t minute, std::vector<Event>& out) {
  const int32_t second = static_cast<int32_t>((minute * 60) % kDay);
  // The returned reference holds only until the next event is added to out.
  auto event = [&](Event::Kind kind) -> Event& {
    out.push_back({});
    out.back().kind = kind;
    out.back().second = second;
    return out.back();
  };
  const char phase = PhaseAt(second);
  if (phase != status_) {
    status_ = phase;
    event(Event::Status).status = phase;
  }
  // Halts end when due, and all of them with the regular session.
  for (auto it = halted_.begin(); it != halted_.end();) {
    if (phase == 'F' && it->until > minute) {
      ++it;
      continue;
    }
    event(Event::Resume).symbol = it->halt.symbol;
    it = halted_.erase(it);
  }
  // Without stocks, phase changes are still reported, but no news or alerts.
  if (stocks_.empty()) return;
  // The last test leaves a stock free, given distinct symbols, so the search below ends.
  if (phase == 'F' && Random() % 20 == 0 && halted_.size() < kMostHalted && halted_.size() < stocks_.size()) {
    const Stock* s = &stocks_[Random() % stocks_.size()];
    while (IsHalted(s->symbol)) s = &stocks_[(s - stocks_.data() + 1) % stocks_.size()];
    Halt(*s, minute, second, out);
  }
  if (ImbalancesAt(second))
    for (int i = 0; i < kImbalancesPerMinute; ++i) Imbalance(stocks_[Random() % stocks_.size()], second, out);
  // News and alerts draw separately, so one minute can bring both; closed minutes take no draw
  // here.
  if (phase != 'D' && Random() % 4 == 0) event(Event::News);
  if (phase != 'D' && Random() % 4 == 0) event(Event::Alert);
}

}  // namespace nbsim
