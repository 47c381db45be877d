#include "sim/LiveMarket.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "net/EasternTime.h"
#include "sim/ScenarioBook.h"

namespace nbsim {

namespace {
constexpr int64_t kFirstPrintTime = 1'700'000'000;
constexpr size_t kPrintsKept = 100;
constexpr size_t kTradesKept = 4096;
constexpr uint64_t kIndexEvery = 8;  // steps between index moves
double Dollars(int64_t cents) { return static_cast<double>(cents) / 100.0; }
int64_t Cents(double price) { return static_cast<int64_t>(std::llround(price * 100.0)); }
}  // namespace

std::optional<Universe> Universe::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  Universe u;
  for (std::string line; std::getline(in, line);) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb)) continue;
    if (verb == "stock") {
      Stock s;
      if (!(words >> s.symbol >> s.exchange >> s.price >> s.volume) || s.price <= 0) return std::nullopt;
      u.stocks.push_back(std::move(s));
    } else if (verb == "index") {
      Index i;
      if (!(words >> i.symbol >> i.value >> i.beta) || i.value <= 0) return std::nullopt;
      std::getline(words >> std::ws, i.name);
      u.indexes.push_back(std::move(i));
    } else if (verb == "options") {
      for (std::string symbol; words >> symbol;) u.optionUnderliers.push_back(symbol);
    } else {
      return std::nullopt;
    }
  }
  if (u.stocks.empty()) return std::nullopt;
  for (const std::string& symbol : u.optionUnderliers)
    if (std::none_of(u.stocks.begin(), u.stocks.end(), [&](const Stock& s) { return s.symbol == symbol; }))
      return std::nullopt;
  return u;
}

std::vector<std::pair<std::string, double>> Universe::OptionUnderliers() const {
  std::vector<std::pair<std::string, double>> out;
  for (const std::string& symbol : optionUnderliers)
    for (const Stock& s : stocks)
      if (s.symbol == symbol) out.emplace_back(symbol, s.price);
  return out;
}

const std::vector<std::string>& LiveMarket::Venues() {
  static const std::vector<std::string> venues{"NSDQ", "ARCA", "NYSE", "BATS", "EDGX", "GSCO"};
  return venues;
}

LiveMarket::LiveMarket(uint64_t seed, Universe universe, std::shared_ptr<ScenarioBook> book)
    : book_(std::move(book)), state_(seed) {
  for (auto& listing : universe.stocks) {
    Stock s;
    s.symbol = listing.symbol;
    s.exchange = listing.exchange;
    s.mid = s.firstMid = std::max<int64_t>(Cents(listing.price), 10);
    s.prevClose = Dollars(s.mid - Uniform(-50, 50));
    s.open = s.high = s.low = s.last = Dollars(s.mid);
    s.volume = listing.volume / 3;
    s.turnover = static_cast<double>(s.volume) * s.open;  // the day so far traded at the open
    stockAt_[s.symbol] = stocks_.size();
    // Venues the scenario quotes already keep their quotes; the others join around the price.
    int i = 0;
    for (const std::string& venue : Venues()) {
      double price = 0;
      int32_t shares = 0;
      ++i;
      if (!book_->VenueQuote(s.symbol, 'B', venue, price, shares))
        book_->Quote(s.symbol, 'B', venue, Dollars(s.mid - 1 - i % 3), static_cast<int32_t>(Uniform(1, 10) * 100));
      if (!book_->VenueQuote(s.symbol, 'S', venue, price, shares))
        book_->Quote(s.symbol, 'S', venue, Dollars(s.mid + 1 + i % 3), static_cast<int32_t>(Uniform(1, 10) * 100));
    }
    stocks_.push_back(std::move(s));
    ratioSum_ += 1;
  }
  for (auto& listing : universe.indexes) {
    Index x;
    x.listing = listing;
    x.value = x.open = x.high = x.low = listing.value;
    indexAt_[listing.symbol] = indexes_.size();
    indexes_.push_back(std::move(x));
  }
}

uint64_t LiveMarket::Random() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int64_t LiveMarket::Uniform(int64_t lo, int64_t hi) {
  return lo + static_cast<int64_t>(Random() % static_cast<uint64_t>(hi - lo + 1));
}

void LiveMarket::Requote(Stock& s, const std::string& venue, char side, int64_t cents, int32_t shares) {
  // Never locks or crosses the other side.
  double other = 0;
  int32_t otherShares = 0;
  if (book_->Best(s.symbol, side == 'B' ? 'S' : 'B', other, otherShares))
    cents = side == 'B' ? std::min(cents, Cents(other) - 1) : std::max(cents, Cents(other) + 1);
  if (cents < 1) cents = 1;
  book_->Quote(s.symbol, side, venue, Dollars(cents), shares);
}

void LiveMarket::SetClock(std::function<int64_t()> utcTicks) {
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = std::move(utcTicks);
  now_ = clock_ ? clock_() : 0;
  if (!clock_) return;
  const int64_t local = nbnet::UtcToEastern(now_);
  clockDay_ = local / kTicksPerDay - (local % kTicksPerDay < 0 ? 1 : 0);
  clockMidnight_ = nbnet::EasternToUtc(clockDay_ * kTicksPerDay);
  firstMinute_ = static_cast<int32_t>((now_ - clockMidnight_) / kTicksPerMinute);
}

int64_t LiveMarket::PrintTime() const {
  return clock_ ? now_ / 10'000'000 : kFirstPrintTime + static_cast<int64_t>(steps_ / 100);
}

void LiveMarket::FoldMinute(const std::string& symbol, std::vector<MinuteBar>& bars, double price, int64_t shares) {
  if (!clock_) return;
  const int32_t minute = static_cast<int32_t>((now_ - clockMidnight_) / kTicksPerMinute);
  if (bars.empty() || bars.back().minute < minute) bars.push_back({minute, price, price, price, price, 0});
  MinuteBar& b = bars.back();
  b.high = std::max(b.high, price);
  b.low = std::min(b.low, price);
  b.close = price;
  b.volume += shares;
  changed_[symbol] = b;
}

std::vector<LiveMarket::MinuteBar> LiveMarket::MinuteBars(const std::string& symbol) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = stockAt_.find(symbol); it != stockAt_.end()) return stocks_[it->second].minutes;
  if (auto it = indexAt_.find(symbol); it != indexAt_.end()) return indexes_[it->second].minutes;
  return {};
}

int64_t LiveMarket::ClockDay() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clockDay_;
}

int32_t LiveMarket::FirstMinute() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return firstMinute_;
}

std::vector<std::pair<std::string, LiveMarket::MinuteBar>> LiveMarket::TakeChangedMinutes() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<std::string, MinuteBar>> out(changed_.begin(), changed_.end());
  changed_.clear();
  return out;
}

LiveMarket::Tick LiveMarket::Step() {
  Tick tick;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++steps_;
    if (clock_) now_ = clock_();
    Stock& s = stocks_[Random() % stocks_.size()];
    tick.symbol = s.symbol;
    if (s.halted) return tick;
    const int64_t move = Random() % 4 == 0 ? Uniform(-2, 2) : Uniform(-1, 1);
    if (s.mid + move >= 10) {
      ratioSum_ += static_cast<double>(move) / static_cast<double>(s.firstMid);
      s.mid += move;
    }
    const std::string& venue = Venues()[Random() % Venues().size()];
    const int64_t bid = s.mid - Uniform(1, 3), ask = s.mid + Uniform(1, 3);
    int32_t bidShares = static_cast<int32_t>(Uniform(1, 10) * 100);
    int32_t askShares = static_cast<int32_t>(Uniform(1, 10) * 100);
    const bool takeInside = Random() % 3 == 0;
    const bool insideBuyer = Random() % 2 == 0;
    const int32_t insideShares = static_cast<int32_t>(Uniform(1, 5) * 100);
    const int64_t time = PrintTime();
    tick.venues.push_back(venue);
    auto record = [&](const std::vector<ScenarioBook::Taken>& taken, bool buyerTook) {
      int32_t n = 0;
      for (const auto& t : taken) {
        s.volume += t.shares;
        s.turnover += t.price * t.shares;
        tick.prints.push_back({t.venue, t.price, t.shares, buyerTook, time, s.volume ? s.turnover / s.volume : t.price});
        if (std::find(tick.venues.begin(), tick.venues.end(), t.venue) == tick.venues.end())
          tick.venues.push_back(t.venue);
        s.last = t.price;
        s.high = std::max(s.high, t.price);
        s.low = std::min(s.low, t.price);
        s.prints.push_back({s.symbol, t.price, t.shares, 1, time, t.venue, 0, "", ""});
        if (s.prints.size() > kPrintsKept) s.prints.pop_front();
        ++s.printCount;
        FoldMinute(s.symbol, s.minutes, t.price, t.shares);
        n += t.shares;
      }
      return n;
    };
    // The venue's new quote: a bid at or above the offers trades with them, an offer at or
    // below the bids with the bids; what is left rests.
    book_->Quote(s.symbol, 'B', venue, 0, 0);
    book_->Quote(s.symbol, 'S', venue, 0, 0);
    bidShares -= record(book_->TakeBest(s.symbol, true, Dollars(bid), bidShares), true);
    askShares -= record(book_->TakeBest(s.symbol, false, Dollars(ask), askShares), false);
    // Now and then an aggressor takes the inside.
    double inside = 0;
    int32_t insideAt = 0;
    if (takeInside && book_->Best(s.symbol, insideBuyer ? 'S' : 'B', inside, insideAt))
      record(book_->TakeBest(s.symbol, insideBuyer, inside, insideShares), insideBuyer);
    Requote(s, venue, 'B', bid, bidShares > 0 ? bidShares : 100);
    Requote(s, venue, 'S', ask, askShares > 0 ? askShares : 100);
    // A venue whose side was taken out quotes again further off.
    for (const std::string& v : tick.venues) {
      double price = 0;
      int32_t shares = 0;
      if (!book_->VenueQuote(s.symbol, 'B', v, price, shares))
        Requote(s, v, 'B', s.mid - Uniform(2, 4), static_cast<int32_t>(Uniform(1, 10) * 100));
      if (!book_->VenueQuote(s.symbol, 'S', v, price, shares))
        Requote(s, v, 'S', s.mid + Uniform(2, 4), static_cast<int32_t>(Uniform(1, 10) * 100));
    }
    if (steps_ % kIndexEvery == 0 && !indexes_.empty()) {
      tick.indexes = true;
      const double move = ratioSum_ / static_cast<double>(stocks_.size()) - 1;
      for (Index& x : indexes_) {
        x.value = std::round(x.listing.value * (1 + x.listing.beta * move) * 100) / 100;
        x.high = std::max(x.high, x.value);
        x.low = std::min(x.low, x.value);
        FoldMinute(x.listing.symbol, x.minutes, x.value, 0);
      }
    }
  }
  if (onPrint)
    for (const Print& p : tick.prints) onPrint(tick.symbol, p.buyerTook, p.price, p.shares);
  return tick;
}

void LiveMarket::Traded(const std::string& symbol, const std::string& venue, bool buyerTook, double price,
                        int32_t shares) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = stockAt_.find(symbol);
  if (it == stockAt_.end() || shares <= 0) return;
  Stock& s = stocks_[it->second];
  if (clock_) now_ = clock_();
  const int64_t time = PrintTime();
  s.volume += shares;
  s.turnover += price * shares;
  s.last = price;
  s.high = std::max(s.high, price);
  s.low = std::min(s.low, price);
  FoldMinute(s.symbol, s.minutes, price, shares);
  s.prints.push_back({s.symbol, price, shares, 1, time, venue, 0, "", ""});
  if (s.prints.size() > kPrintsKept) s.prints.pop_front();
  ++s.printCount;
  Tick tick;
  tick.symbol = symbol;
  tick.venues.push_back(venue);
  tick.prints.push_back({venue, price, shares, buyerTook, time, s.volume ? s.turnover / s.volume : price});
  trades_.push_back(std::move(tick));
  if (trades_.size() > kTradesKept) trades_.pop_front();
}

std::vector<LiveMarket::Tick> LiveMarket::TakeTrades() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Tick> out(std::make_move_iterator(trades_.begin()), std::make_move_iterator(trades_.end()));
  trades_.clear();
  return out;
}

uint64_t LiveMarket::Steps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return steps_;
}

std::vector<LiveMarket::Summary> LiveMarket::Summaries() const {
  std::vector<Summary> out;
  std::lock_guard<std::mutex> lock(mutex_);
  out.reserve(stocks_.size());
  for (const Stock& s : stocks_) {
    Summary m;
    m.symbol = s.symbol;
    m.exchange = s.exchange;
    m.last = s.last;
    m.prevClose = s.prevClose;
    m.open = s.open;
    m.high = s.high;
    m.low = s.low;
    m.volume = s.volume;
    m.prints = s.printCount;
    int32_t shares = 0;
    book_->Best(s.symbol, 'B', m.bid, shares);
    book_->Best(s.symbol, 'S', m.ask, shares);
    out.push_back(std::move(m));
  }
  return out;
}

void LiveMarket::SetHalted(const std::string& symbol, bool halted) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = stockAt_.find(symbol); it != stockAt_.end()) stocks_[it->second].halted = halted;
}

bool LiveMarket::IsHalted(const std::string& symbol) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = stockAt_.find(symbol);
  return it != stockAt_.end() && stocks_[it->second].halted;
}

bool LiveMarket::IsStock(const std::string& symbol) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stockAt_.count(symbol) != 0;
}

bool LiveMarket::IsIndex(const std::string& symbol) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return indexAt_.count(symbol) != 0;
}

std::vector<std::string> LiveMarket::Stocks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const Stock& s : stocks_) out.push_back(s.symbol);
  return out;
}

std::vector<std::string> LiveMarket::Indexes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const Index& x : indexes_) out.push_back(x.listing.symbol);
  return out;
}

quote::L1Snapshot LiveMarket::Level1(const std::string& symbol) const {
  quote::L1Snapshot m;
  m.symbol = symbol;
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = indexAt_.find(symbol); it != indexAt_.end()) {
    const Index& x = indexes_[it->second];
    m.last = x.value;
    m.high = x.high;
    m.low = x.low;
    m.open = x.open;
    m.prevClose = m.close = x.listing.value;
    m.securityType = "I";
    return m;
  }
  auto it = stockAt_.find(symbol);
  if (it == stockAt_.end()) return m;
  const Stock& s = stocks_[it->second];
  m.last = s.last;
  m.high = s.high;
  m.low = s.low;
  m.volume = s.volume;
  m.prevClose = m.close = s.prevClose;
  m.open = s.open;
  m.primaryMarket = s.exchange;
  book_->Best(symbol, 'B', m.bid, m.bidSize);
  book_->Best(symbol, 'S', m.ask, m.askSize);
  return m;
}

quote::L1Update LiveMarket::Level1Update(const std::string& symbol) const {
  quote::L1Snapshot s = Level1(symbol);
  quote::L1Update m;
  m.symbol = symbol;
  m.bid = s.bid;
  m.ask = s.ask;
  m.bidSize = s.bidSize;
  m.askSize = s.askSize;
  m.hasTrade = true;
  m.last = s.last;
  m.volume = s.volume;
  m.tick = m.tick2 = s.last > s.prevClose ? 'U' : s.last < s.prevClose ? 'D' : 'N';
  return m;
}

quote::L2Update LiveMarket::VenueQuote(const std::string& symbol, const std::string& venue) const {
  quote::L2Update m;
  m.symbol = symbol;
  m.mmid = venue;
  int32_t bidShares = 0, askShares = 0;
  book_->VenueQuote(symbol, 'B', venue, m.bid, bidShares);
  book_->VenueQuote(symbol, 'S', venue, m.ask, askShares);
  m.bidSize = bidShares / 100;
  m.askSize = askShares / 100;
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = stockAt_.find(symbol); it != stockAt_.end())
    m.sequence = ++stocks_[it->second].sequence;
  return m;
}

std::vector<quote::TradeUpdate> LiveMarket::Prints(const std::string& symbol, size_t n) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = stockAt_.find(symbol);
  if (it == stockAt_.end()) return {};
  const auto& prints = stocks_[it->second].prints;
  return {prints.end() - static_cast<std::ptrdiff_t>(std::min(n, prints.size())), prints.end()};
}

bool LiveMarket::IndexValues(const std::string& symbol, double p[5], std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = indexAt_.find(symbol);
  if (it == indexAt_.end()) return false;
  const Index& x = indexes_[it->second];
  p[0] = x.value;
  p[1] = std::round((x.value - x.listing.value) * 100) / 100;
  p[2] = x.open;
  p[3] = x.high;
  p[4] = x.low;
  name = x.listing.name;
  return true;
}

}  // namespace nbsim
