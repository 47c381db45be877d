/*
 * Keeps each symbol's bids and offers in two vectors, best price first, so that a taker walks from
 * the front and stops at the first price its limit does not reach. Add and Quote put entries in,
 * Take and TakeBest use them up. mutex_ guards the data; calling_ keeps rounds of watcher calls
 * apart and is locked first where both are held. Add and Take end in Changed, while Quote and
 * TakeBest leave telling clients to their caller.
 */
#include "sim/ScenarioBook.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace nbsim {

namespace {
// Prices are doubles, so two that differ by no more than this count as one price level, and a
// limit still reaches a price it misses by rounding only.
constexpr double kBookTolerance = 1e-9;
}

void ScenarioBook::SetEcn(const std::string& venue) {
  std::lock_guard<std::mutex> lock(mutex_);
  ecns_.insert(venue);
}

bool ScenarioBook::IsEcn(const std::string& venue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ecns_.count(venue) != 0;
}

void ScenarioBook::Add(const std::string& symbol, char side, const std::string& venue, double price, int32_t shares) {
  if (shares <= 0 || venue.empty()) return;
  {
    // This block ends before Changed runs, because Changed locks mutex_ again and one thread
    // cannot lock a std::mutex twice.
    std::lock_guard<std::mutex> lock(mutex_);
    const bool bid = side == 'B';
    auto& entries = bid ? bids_[symbol] : offers_[symbol];
    Stored s;
    s.venue = venue;
    s.price = price;
    s.shares = shares;
    s.seq = ++seq_;
    entries.push_back(s);
    // Within a price level the lower seq goes first: bids added as 10.00, 10.02 and 10.00 end as
    // 10.02, the first 10.00, the second 10.00. Entries of one venue are not merged.
    std::stable_sort(entries.begin(), entries.end(), [bid](const Stored& a, const Stored& b) {
      if (std::abs(a.price - b.price) > kBookTolerance) return bid ? a.price > b.price : a.price < b.price;
      return a.seq < b.seq;
    });
  }
  Changed(symbol);
}

std::vector<ScenarioBook::Entry> ScenarioBook::Side(const std::string& symbol, char side) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& all = side == 'B' ? bids_ : offers_;
  std::vector<Entry> out;
  auto it = all.find(symbol);
  if (it != all.end())
    for (const Stored& s : it->second) out.push_back(s);
  return out;
}

// Reads ecns_ without locking, so the caller must hold mutex_. "SOES" reaches a venue as long as
// SetEcn has not named it.
bool ScenarioBook::Takes(const std::string& route, const std::string& venue) const {
  if (route == venue || route == kEveryVenue) return true;
  return route == "SOES" && !ecns_.count(venue);
}

int32_t ScenarioBook::Available(const std::string& symbol, bool buy, const std::string& venue, double limit,
                                bool market) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& all = buy ? offers_ : bids_;
  auto it = all.find(symbol);
  int32_t n = 0;
  if (it == all.end()) return 0;
  for (const Stored& s : it->second) {
    const bool crosses = market || (buy ? limit >= s.price - kBookTolerance : limit <= s.price + kBookTolerance);
    if (crosses && Takes(venue, s.venue)) n += s.shares;
  }
  return n;
}

// May return less than asked, or nothing. With offers of 100 at 10.00 from A and 200 at 10.01 from
// B, a buy of 150 for every venue at limit 10.01 gives 100 and 50, removes A's entry and leaves B
// with 150.
std::vector<ScenarioBook::Taken> ScenarioBook::Take(const std::string& symbol, bool buy, const std::string& venue,
                                                    double limit, bool market, int32_t shares) {
  std::vector<Taken> taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& all = buy ? offers_ : bids_;
    auto it = all.find(symbol);
    if (it == all.end()) return taken;
    auto& entries = it->second;
    for (auto e = entries.begin(); e != entries.end() && shares > 0;) {
      const bool crosses = market || (buy ? limit >= e->price - kBookTolerance : limit <= e->price + kBookTolerance);
      if (!crosses) break;  // best first: nothing further crosses either
      if (!Takes(venue, e->venue)) {
        ++e;
        continue;
      }
      const int32_t n = std::min(shares, e->shares);
      taken.push_back({e->venue, e->price, n});
      shares -= n;
      e->shares -= n;
      e = e->shares == 0 ? entries.erase(e) : e + 1;
    }
  }
  if (!taken.empty()) Changed(symbol);
  return taken;
}

double ScenarioBook::Quote(const std::string& symbol, char side, const std::string& venue, double price,
                           int32_t shares) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool bid = side == 'B';
  auto& entries = bid ? bids_[symbol] : offers_[symbol];
  auto was = std::find_if(entries.begin(), entries.end(), [&](const Stored& s) { return s.venue == venue; });
  // The old price has to be read before the erase below makes the iterator invalid.
  const double before = was == entries.end() ? 0 : was->price;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Stored& s) { return s.venue == venue; }),
                entries.end());
  if (shares <= 0) return before;
  Stored s;
  s.venue = venue;
  s.price = price;
  s.shares = shares;
  // A requote gets a new seq and so loses its time priority; a later sort in Add then leaves it
  // where it is inserted here. With bids 10.02, 10.01 and 10.00, a new 10.01 goes in just before
  // 10.00.
  s.seq = ++seq_;
  // Behind every entry at its price or better.
  auto at = std::find_if(entries.begin(), entries.end(), [&](const Stored& e) {
    return bid ? e.price < price - kBookTolerance : e.price > price + kBookTolerance;
  });
  entries.insert(at, s);
  return before;
}

std::vector<ScenarioBook::Taken> ScenarioBook::TakeBest(const std::string& symbol, bool buy, double limit,
                                                        int32_t shares) {
  std::vector<Taken> taken;
  std::lock_guard<std::mutex> lock(mutex_);
  auto& all = buy ? offers_ : bids_;
  auto it = all.find(symbol);
  if (it == all.end()) return taken;
  auto& entries = it->second;
  auto e = entries.begin();
  for (; e != entries.end() && shares > 0; ++e) {
    if (buy ? limit < e->price - kBookTolerance : limit > e->price + kBookTolerance) break;
    const int32_t n = std::min(shares, e->shares);
    taken.push_back({e->venue, e->price, n});
    shares -= n;
    e->shares -= n;
  }
  // e stands just past the last entry visited, and only visited entries can have reached zero.
  // Removing them after the loop keeps its iterator valid.
  entries.erase(std::remove_if(entries.begin(), e, [](const Stored& s) { return s.shares <= 0; }), e);
  return taken;
}

bool ScenarioBook::VenueQuote(const std::string& symbol, char side, const std::string& venue, double& price,
                              int32_t& shares) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& all = side == 'B' ? bids_ : offers_;
  auto it = all.find(symbol);
  if (it == all.end()) return false;
  for (const Stored& s : it->second)
    if (s.venue == venue) {
      price = s.price;
      shares = s.shares;
      return true;
    }
  return false;
}

bool ScenarioBook::Best(const std::string& symbol, char side, double& price, int32_t& shares) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& all = side == 'B' ? bids_ : offers_;
  auto it = all.find(symbol);
  // A symbol can be present with an empty vector, once Take has used up its last entry or Quote
  // has removed it, and front() needs an entry.
  if (it == all.end() || it->second.empty()) return false;
  price = it->second.front().price;
  shares = 0;
  for (const Stored& s : it->second) {
    if (std::abs(s.price - price) > kBookTolerance) break;
    shares += s.shares;
  }
  return true;
}

// Needs mutex_ held: QuotedBest calls it under its own lock, where InLevel2 would lock a second
// time. A stock entry of 99 shares is out, while a single option contract is in.
bool ScenarioBook::InLevel2Locked(const std::string& symbol, const std::string& venue, int32_t shares) const {
  if (!symbol.empty() && symbol[0] == '!') return true;  // an option's book carries contracts
  return shares >= 100 && !ecns_.count(venue);
}

bool ScenarioBook::InLevel2(const std::string& symbol, const std::string& venue, int32_t shares) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return InLevel2Locked(symbol, venue, shares);
}

bool ScenarioBook::QuotedBest(const std::string& symbol, char side, double& price, int32_t& shares) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& all = side == 'B' ? bids_ : offers_;
  auto it = all.find(symbol);
  if (it == all.end()) return false;
  bool found = false;
  // Skipped entries do not set the price. With a stock's offers of 50 at 10.00, 300 at 10.01 and
  // 200 at 10.01, none from an ECN, the answer is 10.01 and 500, where Best gives 10.00 and 50.
  for (const Stored& s : it->second) {
    if (!InLevel2Locked(symbol, s.venue, s.shares)) continue;
    if (!found) {
      found = true;
      price = s.price;
      shares = 0;
    } else if (std::abs(s.price - price) > kBookTolerance) {
      break;
    }
    shares += s.shares;
  }
  return found;
}

// Only records the refusal: Take and Available do not look at rejections_, so the caller has to
// ask Rejection first. A second call replaces the reason.
void ScenarioBook::RejectVenue(const std::string& venue, const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  rejections_[venue] = reason;
}

void ScenarioBook::AcceptVenue(const std::string& venue) {
  std::lock_guard<std::mutex> lock(mutex_);
  rejections_.erase(venue);
}

std::optional<std::string> ScenarioBook::Rejection(const std::string& venue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = rejections_.find(venue);
  if (it == rejections_.end()) return std::nullopt;
  return it->second;
}

// A line answered with -1 has changed nothing, since its required words are read before the book
// is touched.
int ScenarioBook::LoadLine(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "book") {
    std::string symbol, venue;
    char side = 0;
    double price = 0;
    int32_t shares = 0;
    if (!(words >> symbol >> side >> venue >> price >> shares) || (side != 'B' && side != 'S') || shares <= 0)
      return -1;
    Add(symbol, side, venue, price, shares);
    return 1;
  }
  if (verb == "ecn") {
    std::string venue;
    int n = 0;
    while (words >> venue) {
      SetEcn(venue);
      ++n;
    }
    return n ? 1 : -1;
  }
  if (verb == "reject-venue") {
    std::string venue, reason, word;
    if (!(words >> venue)) return -1;
    while (words >> word) reason += (reason.empty() ? "" : " ") + word;
    RejectVenue(venue, reason.empty() ? "venue rejected" : reason);
    return 1;
  }
  return 0;
}

int ScenarioBook::Watch(std::function<void(const std::string&)> watcher) {
  std::lock_guard<std::mutex> lock(mutex_);
  watchers_[nextWatcher_] = std::move(watcher);
  return nextWatcher_++;
}

// Must not be called from inside a watcher, whose thread already holds calling_.
void ScenarioBook::Unwatch(int id) {
  std::lock_guard<std::mutex> calling(calling_);  // no call of it is under way once this returns
  std::lock_guard<std::mutex> lock(mutex_);
  watchers_.erase(id);
}

// Watchers are copied under mutex_ and run without it, so they may read the book. They must not
// call Add, Take or Unwatch, which lock calling_ again. Another thread may change the book before
// a watcher reads it.
void ScenarioBook::Changed(const std::string& symbol) {
  std::lock_guard<std::mutex> calling(calling_);
  std::vector<std::function<void(const std::string&)>> calls;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [id, w] : watchers_) calls.push_back(w);
  }
  for (const auto& w : calls) w(symbol);
}

}  // namespace nbsim
