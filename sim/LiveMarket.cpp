/*
 * Moves a set of stocks, indexes and options from one seeded random stream and keeps each one's
 * trades, quotes and day figures, with all quotes held in the shared ScenarioBook. Step draws one
 * stock and hands it to Walk, which trades its new quotes against the book, requotes its options,
 * moves the indexes on some steps and returns everything that changed as a Tick. Trades made
 * elsewhere come in through Traded and wait for TakeTrades; the read methods copy state out.
 * Public methods of the market take mutex_, private helpers expect it held, and the listener is
 * called with it released. SetClock belongs before ListOptions, whose first prints are dated back
 * from the clock's reading.
 */
#include "sim/LiveMarket.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "net/EasternTime.h"
#include "sim/MarketDay.h"
#include "sim/MarketListener.h"
#include "sim/OptionSeries.h"
#include "sim/ScenarioBook.h"

using nbrt::kTicksPerDay;
using nbrt::kTicksPerMinute;

namespace nbsim {

namespace {
// Used only without a clock: print times then start at this second and advance by one every
// hundred steps.
constexpr int64_t kFirstPrintTime = 1'700'000'000;
constexpr size_t kPrintsKept = 100;
// Trades nobody collects with TakeTrades pile up to this bound, then the oldest go.
constexpr size_t kTradesKept = 4096;
constexpr size_t kExtremesKept = 256;
constexpr size_t kBlocksKept = 2000;
// A multiple of kThinEvery, so steps that would move the indexes are among those that trade
// outside the regular session. With 6 here, only every second such step would coincide with one in
// four.
constexpr uint64_t kIndexEvery = 8;  // steps between index moves
constexpr uint64_t kBlockEvery = 2500;  // steps, on average, between block trades
constexpr uint64_t kThinEvery = 4;  // outside the regular session one step in four trades
constexpr int32_t kSecondsPerDay = 86'400;
constexpr int32_t kFifteenMinutes = 15;
double Dollars(int64_t cents) { return static_cast<double>(cents) / 100.0; }
// Rounds instead of truncating, since a product such as 1.15 * 100 can land just under the whole
// cent.
int64_t Cents(double price) { return static_cast<int64_t>(std::llround(price * 100.0)); }
// An option's price increment: a cent below three dollars, five cents from there.
double OptionTick(double price) { return price < 3 ? 0.01 : 0.05; }
// The 1e-7 of slack keeps a price already on the grid where it is when the division leaves a tiny
// remainder. Off the grid it moves a full step: 3.12 at a tick of 0.05 is 62.4 steps, so up gives
// 3.15 and down gives 3.10.
double RoundTo(double price, double tick, bool up) {
  const double steps = price / tick;
  return (up ? std::ceil(steps - 1e-7) : std::floor(steps + 1e-7)) * tick;
}
}  // namespace

// Reads one entry per line, led by stock, index or options. An unknown verb, an incomplete entry
// or a price or index value not above zero rejects the whole file, so a caller never gets half a
// universe.
std::optional<Universe> Universe::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  Universe u;
  for (std::string line; std::getline(in, line);) {
    // Text from a '#' on is cut before parsing, so a line holding only a comment counts as blank.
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
      // The name is the rest of the line and may contain spaces; it may also be absent.
      std::getline(words >> std::ws, i.name);
      u.indexes.push_back(std::move(i));
    } else if (verb == "options") {
      for (std::string symbol; words >> symbol;) u.optionUnderliers.push_back(symbol);
    } else {
      return std::nullopt;
    }
  }
  if (u.stocks.empty()) return std::nullopt;
  // Checked after the last line, so an options line may stand before the stocks it names.
  for (const std::string& symbol : u.optionUnderliers)
    if (std::none_of(u.stocks.begin(), u.stocks.end(), [&](const Stock& s) { return s.symbol == symbol; }))
      return std::nullopt;
  return u;
}

// Pairs follow the order of the options lines, and the prices are those loaded from the file, not
// the ones the walk reaches later.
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

const std::vector<std::string>& LiveMarket::OptionExchanges() {
  static const std::vector<std::string> exchanges{"CBOE", "ISE", "PHLX", "AMEX", "BOX"};
  return exchanges;
}

// The order of the random draws here and in the walk is part of the result: the same seed,
// universe and book replay the same market, and an added or removed draw changes all that follows.
LiveMarket::LiveMarket(uint64_t seed, Universe universe, std::shared_ptr<ScenarioBook> book)
    : book_(std::move(book)), state_(seed) {
  for (auto& listing : universe.stocks) {
    Stock s;
    s.symbol = listing.symbol;
    s.exchange = listing.exchange;
    // The walk counts in whole cents and starts at ten or more, the same floor Walk keeps.
    // firstMid stays fixed as the base for the indexes' returns.
    s.mid = s.firstMid = std::max<int64_t>(Cents(listing.price), 10);
    s.prevClose = Dollars(s.mid - Uniform(-50, 50));
    s.open = s.high = s.low = s.last = Dollars(s.mid);
    s.volume = listing.volume / 3;
    s.turnover = static_cast<double>(s.volume) * s.open;  // the day so far traded at the open
    stockAt_[s.symbol] = stocks_.size();
    // Venues the scenario quotes already keep their quotes; the others join around the price,
    // off the other side.
    int i = 0;
    // The offsets run 2, 3, 1, 2, 3, 1 cents over the six venues, so with a mid of 100.00 the
    // first bids 99.98 and offers 100.02, and the third bids 99.99 and offers 100.01.
    for (const std::string& venue : Venues()) {
      double price = 0;
      int32_t shares = 0;
      ++i;
      if (!book_->VenueQuote(s.symbol, 'B', venue, price, shares))
        Requote(s, venue, 'B', s.mid - 1 - i % 3, static_cast<int32_t>(Uniform(1, 10) * 100));
      if (!book_->VenueQuote(s.symbol, 'S', venue, price, shares))
        Requote(s, venue, 'S', s.mid + 1 + i % 3, static_cast<int32_t>(Uniform(1, 10) * 100));
    }
    stocks_.push_back(std::move(s));
    // ratioSum_ is the sum of mid / firstMid over the stocks; each starts at exactly 1, so the
    // average return starts at 0.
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

// Replaces the previous listener; null turns the calls off.
void LiveMarket::Listen(MarketListener* listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  listener_ = listener;
}

// The SplitMix64 generator: state_ advances by a fixed odd constant and the mixing is applied to a
// copy. state_ has no guard of its own, so callers after construction hold mutex_.
uint64_t LiveMarket::Random() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Both ends are included: Uniform(-2, 2) takes the remainder by 5 and yields -2 to 2. hi must not
// be below lo; hi = lo - 1 would divide by zero.
int64_t LiveMarket::Uniform(int64_t lo, int64_t hi) {
  return lo + static_cast<int64_t>(Random() % static_cast<uint64_t>(hi - lo + 1));
}

// Places a venue's quote after pulling the price back to one cent off the best opposite quote:
// with the best offer at 100.05, a bid wanted at 100.07 rests at 100.04. Trades are made before
// this call, through TakeBest; this one only rests a quote.
void LiveMarket::Requote(Stock& s, const std::string& venue, char side, int64_t cents, int32_t shares) {
  // Never locks or crosses the other side.
  double other = 0;
  int32_t otherShares = 0;
  if (book_->Best(s.symbol, side == 'B' ? 'S' : 'B', other, otherShares))
    cents = side == 'B' ? std::min(cents, Cents(other) - 1) : std::max(cents, Cents(other) + 1);
  if (cents < 1) cents = 1;
  book_->Quote(s.symbol, side, venue, Dollars(cents), shares);
}

// Installs the time source and fixes the day its minutes are counted from. An empty function
// removes the clock, which leaves the market open in phase 'F'. The function is called with mutex_
// held, here and on later steps, so it must not call back into this object.
void LiveMarket::SetClock(std::function<int64_t()> utcTicks) {
  MarketListener* listener = nullptr;
  bool open = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(utcTicks);
    now_ = clock_ ? clock_() : 0;
    if (clock_) {
      const int64_t local = nbnet::UtcToEastern(now_);
      // Integer division rounds toward zero, so a negative time with a remainder needs one day
      // less: local = -1 gives 0 - 1, day -1.
      clockDay_ = local / kTicksPerDay - (local % kTicksPerDay < 0 ? 1 : 0);
      // Kept as a UTC instant, so minutes and seconds of the day are plain differences from now_.
      // It stays at this day's midnight even when the clock runs past the next one.
      clockMidnight_ = nbnet::EasternToUtc(clockDay_ * kTicksPerDay);
      firstMinute_ = static_cast<int32_t>((now_ - clockMidnight_) / kTicksPerMinute);
    }
    open_ = open = PhaseLocked() != 'D';
    listener = listener_;
  }
  // The executor starts out knowing whether the market trades.
  if (listener) listener->OnTrading("", open);
}

// Whole seconds. Without a clock the steps stand in for time: after 250 steps the result is
// kFirstPrintTime + 2.
int64_t LiveMarket::PrintTime() const {
  return clock_ ? now_ / 10'000'000 : kFirstPrintTime + static_cast<int64_t>(steps_ / 100);
}

// Wraps at midnight so the phase repeats daily, while the minute bars count on: 25 hours after
// clockMidnight_ this gives 3600, but a bar gets minute 1500.
int32_t LiveMarket::SecondLocked() const {
  if (!clock_) return 0;
  return static_cast<int32_t>(((now_ - clockMidnight_) / 10'000'000) % kSecondsPerDay);
}

// Without a clock the regular session 'F' holds throughout, so tests without time always trade at
// full pace.
char LiveMarket::PhaseLocked() const { return clock_ ? MarketDay::PhaseAt(SecondLocked()) : 'F'; }

int32_t LiveMarket::SecondOfDay() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return SecondLocked();
}

char LiveMarket::Phase() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return PhaseLocked();
}

// Adds one price to the minute bar of now_. The newest version of a running bar sits in changed_
// under its symbol and moves to closed_ when a price of a later minute arrives. Without a clock no
// bars are kept.
void LiveMarket::FoldMinute(const std::string& symbol, std::vector<MinuteBar>& bars, double price, int64_t shares) {
  if (!clock_) return;
  const int32_t minute = static_cast<int32_t>((now_ - clockMidnight_) / kTicksPerMinute);
  // Only a later minute opens a bar. If the clock steps back, the price joins the last bar, which
  // keeps the bars in ascending order, as NoteExtreme's backward scan needs.
  if (bars.empty() || bars.back().minute < minute) {
    // The bar before is finished: it goes out once, as the quote server's update of that minute.
    if (auto it = changed_.find(symbol); it != changed_.end()) {
      closed_.emplace_back(symbol, it->second);
      changed_.erase(it);
    }
    bars.push_back({minute, price, price, price, price, 0});
  }
  MinuteBar& b = bars.back();
  b.high = std::max(b.high, price);
  b.low = std::min(b.low, price);
  b.close = price;
  b.volume += shares;
  changed_[symbol] = b;
}

// Returns a copy, oldest bar first and including the running minute; empty for an unknown symbol.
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

// Hands out each finished bar once: first those a later print closed, then those whose minute is
// over. Bars of the running minute stay in changed_, since later prints may still alter them. The
// minute comes from the last clock reading; this method does not read the clock itself.
std::vector<std::pair<std::string, LiveMarket::MinuteBar>> LiveMarket::TakeChangedMinutes() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<std::string, MinuteBar>> out = std::move(closed_);
  closed_.clear();
  // A minute without a later print is finished all the same once the clock has passed it.
  const int32_t minute = clock_ ? static_cast<int32_t>((now_ - clockMidnight_) / kTicksPerMinute) : 0;
  for (auto it = changed_.begin(); it != changed_.end();)
    if (it->second.minute < minute) {
      out.emplace_back(it->first, it->second);
      it = changed_.erase(it);
    } else {
      ++it;
    }
  return out;
}

// Notes a change between open and closed, once per change, for the caller to report after
// unlocking. The empty symbol stands for the whole market.
void LiveMarket::FollowHours(Heard& heard) {
  if (!clock_) return;
  const bool open = PhaseLocked() != 'D';
  if (open == open_) return;
  open_ = open;
  heard.trading.emplace_back("", open);
}

// A print above the day's high or below its low, else above or below everything of the last
// fifteen minutes, is a ticker alert.
void LiveMarket::NoteExtreme(Stock& s, double price) {
  // Kinds are 1 and 2 for a new high and low of the day, 3 and 4 for those of the last fifteen
  // minutes. The day's extremes win when both apply. The 1e-9 margins keep a repeated price from
  // counting as new through floating-point noise.
  int32_t kind = 0;
  if (price > s.high + 1e-9) {
    kind = 1;
  } else if (price < s.low - 1e-9) {
    kind = 2;
  } else if (clock_ && !s.minutes.empty()) {
    const int32_t minute = static_cast<int32_t>((now_ - clockMidnight_) / kTicksPerMinute);
    double high = 0, low = 0;
    bool any = false;
    // At minute 600 this covers bars 586 to 600, the running one included. The scan goes from the
    // newest bar back and stops at the first that is too old.
    for (auto it = s.minutes.rbegin(); it != s.minutes.rend() && it->minute > minute - kFifteenMinutes; ++it) {
      high = any ? std::max(high, it->high) : it->high;
      low = any ? std::min(low, it->low) : it->low;
      any = true;
    }
    if (any && price > high + 1e-9) kind = 3;
    if (any && price < low - 1e-9) kind = 4;
  }
  if (!kind) return;
  // The volume is that of the day before this print, because RecordPrint adds the shares
  // afterwards.
  extremes_.push_back({s.symbol, s.exchange, kind, price, price - s.prevClose, s.volume, SecondLocked()});
  if (extremes_.size() > kExtremesKept) extremes_.pop_front();
}

// Enters one stock trade everywhere it shows: alerts, day figures, the tick, the kept prints and
// the minute bar. It does not touch the book; the callers settle that.
void LiveMarket::RecordPrint(Stock& s, Tick& tick, const std::string& venue, double price, int32_t shares,
                             bool buyerTook, int64_t time, bool block) {
  // Must come before high, low and the minute bar take in this price, or the print would be
  // compared with itself and never raise an alert. The flags below depend on the old high and low
  // in the same way.
  NoteExtreme(s, price);
  s.volume += shares;
  s.turnover += price * shares;
  // A last sale (bit 0), at a new low of the day (bit 1) or a new high (bit 2), as a feed
  // marks its prints: the windows that follow the prints move their high and low by them.
  const int32_t flags = 1 | (price < s.low - 1e-9 ? 2 : 0) | (price > s.high + 1e-9 ? 4 : 0);
  // The average price already includes this print: 100 shares at 10.00 and then 300 at 10.20 give
  // 4060 / 400 = 10.15.
  tick.prints.push_back(
      {venue, price, shares, buyerTook, time, s.volume ? s.turnover / s.volume : price, block, flags});
  s.last = price;
  s.high = std::max(s.high, price);
  s.low = std::min(s.low, price);
  // Kept oldest first, which Prints relies on. printCount goes on counting after old prints are
  // dropped.
  s.prints.push_back({s.symbol, price, shares, flags, time, venue, 0, "", ""});
  if (s.prints.size() > kPrintsKept) s.prints.pop_front();
  ++s.printCount;
  FoldMinute(s.symbol, s.minutes, price, shares);
}

// blocksDropped_ must grow with each block removed, because Blocks turns a reader's running
// position into an index with it.
void LiveMarket::KeepBlocks() {
  for (; blocks_.size() > kBlocksKept; ++blocksDropped_) blocks_.pop_front();
}

// Now and then a block changes hands at the inside and is reported to the tape.
void LiveMarket::MaybeBlock(Stock& s, Tick& tick, int64_t time) {
  if (Random() % kBlockEvery != 0) return;
  const bool buyer = Random() % 2 == 0;
  const int32_t shares = static_cast<int32_t>(Uniform(5, 150) * 1000);
  double price = 0;
  int32_t at = 0;
  // The block takes its price from the inside but no shares from the book, so the quotes stand.
  // With that side empty there is no price and no block.
  if (!book_->Best(s.symbol, buyer ? 'S' : 'B', price, at)) return;
  RecordPrint(s, tick, s.exchange, price, shares, buyer, time, true);
  blocks_.push_back({false, s.symbol, "", s.exchange, price, shares, SecondLocked()});
  KeepBlocks();
}

// The midpoint of the best bid and offer; with either side empty, the walk's own mid, so options
// can still be priced.
double LiveMarket::Spot(const Stock& s) const {
  double bid = 0, ask = 0;
  int32_t n = 0;
  if (book_->Best(s.symbol, 'B', bid, n) && book_->Best(s.symbol, 'S', ask, n)) return (bid + ask) / 2;
  return Dollars(s.mid);
}

// Five exchanges, two of them at the model's bid and ask, the others a tick or two behind.
void LiveMarket::QuoteOption(const std::string& option, double spot, std::vector<Was>* was) {
  // An option the series does not know is skipped. Callers make sure series_ is set.
  const OptionContract* c = series_->Find(option);
  if (!c) return;
  const OptionQuote q = series_->Price(*c, spot);
  // Size varies with the distance from the spot: a strike 5 away gives 10 + 35 = 45 contracts, and
  // the remainder by 90 keeps the result from 10 to 99.
  const int32_t depth = 10 + static_cast<int32_t>(std::fabs(c->strike - spot) * 7) % 90;
  const std::vector<std::string>& exchanges = OptionExchanges();
  for (size_t k = 0; k < exchanges.size(); ++k) {
    // Integer division puts the five exchanges 0, 0, 1, 1 and 2 ticks behind. A model bid of 2.434
    // becomes 2.43, 2.43, 2.42, 2.42 and 2.41. Bids round down and asks round up, so rounding
    // never narrows the model's spread.
    const double behind = static_cast<double>(k / 2);
    const double bid = RoundTo(q.bid - behind * OptionTick(q.bid), OptionTick(q.bid), false);
    const double ask = RoundTo(q.ask + behind * OptionTick(q.ask), OptionTick(q.ask), true);
    const int32_t size = depth + 5 * static_cast<int32_t>(k);
    // No bid below a tick: that side of the exchange stays empty.
    const double bidWas = book_->Quote(option, 'B', exchanges[k], bid, bid >= 0.01 - 1e-9 ? size : 0);
    const double askWas = book_->Quote(option, 'S', exchanges[k], ask, size + 5);
    // Walk passes a list so the tick carries each exchange's prices before the change; the first
    // quoting in ListOptions passes null.
    if (was) was->push_back({exchanges[k], bidWas, askWas});
  }
}

// Requotes the whole chain at one spot, read once, so all strikes and expiries agree with each
// other.
void LiveMarket::QuoteOptions(Stock& s, Tick& tick) {
  auto chain = chains_.find(s.symbol);
  if (chain == chains_.end()) return;
  const double spot = Spot(s);
  for (const std::string& option : chain->second) {
    QuoteOption(option, spot, &tick.was[option]);
    tick.options.push_back(option);
  }
}

// The counterpart of RecordPrint for options. Calls must come in time order, since the latest call
// sets last, lastSize and lastTime.
void LiveMarket::RecordOptionPrint(const std::string& option, Option& o, Tick& tick, const std::string& exchange,
                                   double price, int32_t contracts, bool buyerTook, int64_t time) {
  o.volume += contracts;
  ++o.trades;
  // Until the first trade the day has no open; that trade sets open, high and low together, so the
  // low does not stay at its initial value.
  if (o.trades == 1) o.open = o.high = o.low = price;
  o.high = std::max(o.high, price);
  o.low = std::min(o.low, price);
  o.last = price;
  o.lastSize = contracts;
  o.lastTime = time;
  OptionPrint p{option, exchange, price, contracts, buyerTook, time, o.volume};
  // Newest first, the reverse of the stocks' prints; OptionDayOf takes its prints from the front.
  o.prints.push_front(p);
  if (o.prints.size() > kPrintsKept) o.prints.pop_back();
  tick.optionPrints.push_back(std::move(p));
}

// An option of the underlier's chain to trade: the nearer expiries and the strikes nearer the
// money more often (the nearest of three drawn in an expiry drawn from the nearest on).
const std::string* LiveMarket::DrawOption(const std::vector<std::string>& chain, double spot) {
  // Needs a chain that is not empty and that keeps each expiry's options together. Five options
  // with expiries A A A B B give starts 0 and 3.
  std::vector<size_t> starts;  // each expiry's first option, chain order
  for (size_t i = 0; i < chain.size(); ++i)
    if (i == 0 || series_->Find(chain[i])->expiry != series_->Find(chain[i - 1])->expiry) starts.push_back(i);
  // Each further expiry is half as likely, and the last one takes what remains: with three
  // expiries the odds are 1/2, 1/4 and 1/4.
  size_t expiry = 0;
  while (expiry + 1 < starts.size() && Random() % 2) ++expiry;
  const size_t first = starts[expiry], end = expiry + 1 < starts.size() ? starts[expiry + 1] : chain.size();
  const std::string* pick = nullptr;
  for (int draw = 0; draw < 3; ++draw) {
    const std::string* other = &chain[first + Random() % (end - first)];
    if (!pick || std::fabs(series_->Find(*other)->strike - spot) < std::fabs(series_->Find(*pick)->strike - spot))
      pick = other;
  }
  return pick;
}

// The underlier's print carries one or two of its options along, each at its bid or ask; one
// in forty is a block.
void LiveMarket::MaybeOptionPrint(Stock& s, Tick& tick, int64_t time) {
  auto chain = chains_.find(s.symbol);
  if (chain == chains_.end() || chain->second.empty() || tick.prints.empty()) return;
  const double spot = Spot(s);
  // Options trade in the direction of the step's last stock print, so buying in the stock goes
  // with buying in its options.
  const bool buyer = tick.prints.back().buyerTook;
  for (uint64_t n = 1 + Random() % 2; n > 0; --n) {
    const std::string& option = *DrawOption(chain->second, spot);
    const bool block = Random() % 40 == 0;
    const int32_t contracts =
        block ? static_cast<int32_t>(Uniform(5, 30) * 100) : static_cast<int32_t>(1 + Random() % 20);
    // The best entry of the side gives both price and exchange. Its size is not reduced, so an
    // option print leaves the book as it was. An option without a bid cannot be sold and is passed
    // over.
    const std::vector<ScenarioBook::Entry> side = book_->Side(option, buyer ? 'S' : 'B');
    if (side.empty()) continue;
    RecordOptionPrint(option, options_[option], tick, side.front().venue, side.front().price, contracts, buyer, time);
    if (block) {
      blocks_.push_back({true, option, s.symbol, side.front().venue, side.front().price, contracts, SecondLocked()});
      KeepBlocks();
    }
  }
}

// The smallest gap between neighbours of the chain, or 0 without one. Strikes 95, 95, 100, 105
// followed by 95 of the next expiry have gaps 0, 5, 5 and 10, which gives 5; equal strikes do not
// count.
double LiveMarket::StrikeSpacing(const std::string& underlier) const {
  auto chain = chains_.find(underlier);
  double step = 0;
  if (chain == chains_.end()) return step;
  for (size_t i = 1; i < chain->second.size(); ++i) {
    const double d = std::fabs(series_->Find(chain->second[i])->strike - series_->Find(chain->second[i - 1])->strike);
    if (d > 1e-9 && (step == 0 || d < step)) step = d;
  }
  return step;
}

// The options' day before the walk began: a few prints each, more near the money, at the
// book they are first quoted at, in the twenty minutes before the clock's first reading.
void LiveMarket::SeedOptionPrints(const std::string& option, double spot) {
  const OptionContract& c = *series_->Find(option);
  // Strikes within one spacing of the spot get 3 to 5 prints, the others 0 to 2. chains_ must
  // already hold the underlier's chain for the spacing.
  const int64_t near = std::fabs(c.strike - spot) <= StrikeSpacing(c.underlier) ? 3 : 0;
  const int64_t n = Uniform(0, 2) + near;
  std::vector<int64_t> ago;
  for (int64_t i = 0; i < n; ++i) ago.push_back(Uniform(30, 1200));
  // Largest age first, so the prints are recorded from the oldest to the newest.
  std::sort(ago.rbegin(), ago.rend());
  // These prints enter the option's day but are reported to nobody, so the tick is thrown away.
  Tick ignored;
  Option& o = options_[option];
  for (int64_t seconds : ago) {
    const bool buyer = Random() % 2 == 0;
    const std::vector<ScenarioBook::Entry> side = book_->Side(option, buyer ? 'S' : 'B');
    if (side.empty()) continue;
    RecordOptionPrint(option, o, ignored, side.front().venue, side.front().price,
                      static_cast<int32_t>(1 + Random() % 20), buyer, PrintTime() - seconds);
  }
}

// One step of the market, in two locked parts with the listener's call between them. Releasing
// mutex_ for each call lets the listener call back into this object. The returned tick names the
// drawn stock even when nothing traded. At least one stock is required, which Universe::Load
// ensures.
LiveMarket::Tick LiveMarket::Step() {
  Tick tick;
  Heard heard;
  MarketListener* listener = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++steps_;
    if (clock_) now_ = clock_();
    FollowHours(heard);
    listener = listener_;
  }
  // The listener hears the open or the close before the step's trades.
  if (listener)
    for (const auto& [symbol, trading] : heard.trading) listener->OnTrading(symbol, trading);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drawn before the checks below, so a closed market or a halted stock still uses up a random
    // number.
    Stock& s = stocks_[Random() % stocks_.size()];
    tick.symbol = s.symbol;
    // Closed, halted, or a thin step outside the regular session: the stock stands.
    const bool thin = PhaseLocked() != 'F' && steps_ % kThinEvery != 0;
    if (!s.halted && open_ && !thin) Walk(s, tick, heard);
  }
  if (!listener) return tick;
  // Blocks go out in the tick only, since they did not trade through the book. The prints come
  // before the word that the option quotes moved.
  for (const Print& p : tick.prints)
    if (!p.block) listener->OnPrint(tick.symbol, p.buyerTook, p.price, p.shares);
  if (heard.optionQuotes) listener->OnOptionQuotes(tick.symbol);
  return tick;
}

// Moves one stock and everything that hangs on it. The venues' quotes are noted first, because the
// tick has to show what each one was before this step changed it.
void LiveMarket::Walk(Stock& s, Tick& tick, Heard& heard) {
  for (const std::string& v : Venues()) {
    Was& w = tick.was[s.symbol].emplace_back(Was{v, 0, 0});
    int32_t shares = 0;
    book_->VenueQuote(s.symbol, 'B', v, w.bid, shares);
    book_->VenueQuote(s.symbol, 'S', v, w.ask, shares);
  }
  // One step in four may move up to two cents, the others at most one. A move that would take the
  // mid below ten cents is skipped.
  const int64_t move = Random() % 4 == 0 ? Uniform(-2, 2) : Uniform(-1, 1);
  if (s.mid + move >= 10) {
    // Only this stock's term of the sum changes, by move / firstMid, so the average needs no pass
    // over all stocks: 2 cents on a first mid of 10000 add 0.0002.
    ratioSum_ += static_cast<double>(move) / static_cast<double>(s.firstMid);
    s.mid += move;
  }
  const std::string& venue = Venues()[Random() % Venues().size()];
  const int64_t bid = s.mid - Uniform(1, 3), ask = s.mid + Uniform(1, 3);
  int32_t bidShares = static_cast<int32_t>(Uniform(1, 10) * 100);
  int32_t askShares = static_cast<int32_t>(Uniform(1, 10) * 100);
  // The aggressor's figures are drawn even when unused, so the number of draws up to here does not
  // depend on the book.
  const bool takeInside = Random() % 3 == 0;
  const bool insideBuyer = Random() % 2 == 0;
  const int32_t insideShares = static_cast<int32_t>(Uniform(1, 5) * 100);
  const int64_t time = PrintTime();
  tick.venues.push_back(venue);
  // Prints each fill, notes the venues that gave shares so they can requote below, and returns the
  // shares filled.
  auto record = [&](const std::vector<ScenarioBook::Taken>& taken, bool buyerTook) {
    int32_t n = 0;
    for (const auto& t : taken) {
      RecordPrint(s, tick, t.venue, t.price, t.shares, buyerTook, time, false);
      if (std::find(tick.venues.begin(), tick.venues.end(), t.venue) == tick.venues.end())
        tick.venues.push_back(t.venue);
      n += t.shares;
    }
    return n;
  };
  // The venue's new quote: a bid at or above the offers trades with them, an offer at or
  // below the bids with the bids; what is left rests.
  book_->Quote(s.symbol, 'B', venue, 0, 0);
  book_->Quote(s.symbol, 'S', venue, 0, 0);
  // With 300 offered at 100.02 and nothing else in reach, a bid of 100.03 for 500 prints 300 at
  // 100.02 and leaves 200 to rest.
  bidShares -= record(book_->TakeBest(s.symbol, true, Dollars(bid), bidShares), true);
  askShares -= record(book_->TakeBest(s.symbol, false, Dollars(ask), askShares), false);
  // Now and then an aggressor takes the inside.
  double inside = 0;
  int32_t insideAt = 0;
  // The limit is the inside price itself, so the aggressor never reaches the next price level.
  if (takeInside && book_->Best(s.symbol, insideBuyer ? 'S' : 'B', inside, insideAt))
    record(book_->TakeBest(s.symbol, insideBuyer, inside, insideShares), insideBuyer);
  // A quote filled completely comes back with 100 shares, so the venue shows both sides again. The
  // offer is placed after the bid and is held off it by Requote.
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
  MaybeBlock(s, tick, time);
  // After all stock quotes are in place, so the options are priced at the spot this step ends
  // with.
  if (series_ && chains_.count(s.symbol)) {
    QuoteOptions(s, tick);
    MaybeOptionPrint(s, tick, time);
    heard.optionQuotes = true;
  }
  if (steps_ % kIndexEvery == 0 && !indexes_.empty()) {
    tick.indexes = true;
    const double average = ratioSum_ / static_cast<double>(stocks_.size()) - 1;
    for (Index& x : indexes_) {
      // Computed from the listed value each time, so rounding to cents does not add up: 5000 with
      // a beta of 1.2 and an average return of 0.001 gives 5006.00. An index has no shares, hence
      // volume 0 in its bars.
      x.value = std::round(x.listing.value * (1 + x.listing.beta * average) * 100) / 100;
      x.high = std::max(x.high, x.value);
      x.low = std::min(x.low, x.value);
      FoldMinute(x.listing.symbol, x.minutes, x.value, 0);
    }
  }
}

// Records a trade made outside the walk, for a stock or an option in any spelling Canonical
// accepts. The book is not changed and the listener is not called; the tick waits for TakeTrades.
// A share count of zero or less and an unknown symbol are ignored.
void LiveMarket::Traded(const std::string& symbol, const std::string& venue, bool buyerTook, double price,
                        int32_t shares) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (shares <= 0) return;
  // Read anew, so the trade carries its own time and falls in the right minute bar even between
  // steps.
  if (clock_) now_ = clock_();
  const int64_t time = PrintTime();
  Tick tick;
  if (auto it = stockAt_.find(symbol); it != stockAt_.end()) {
    Stock& s = stocks_[it->second];
    tick.symbol = symbol;
    tick.venues.push_back(venue);
    RecordPrint(s, tick, venue, price, shares, buyerTook, time, false);
  } else if (const std::string option = OptionSeries::Canonical(symbol); options_.count(option)) {
    Option& o = options_[option];
    // An option's tick goes under its underlier, as in Step; the option itself is listed in
    // options.
    tick.symbol = o.underlier;
    tick.options.push_back(option);
    RecordOptionPrint(option, o, tick, venue, price, shares, buyerTook, time);
  } else {
    return;
  }
  trades_.push_back(std::move(tick));
  if (trades_.size() > kTradesKept) trades_.pop_front();
}

// Empties the queue: each trade is handed out once, oldest first.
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

// One entry per stock in the universe's order. Bid and ask come from QuotedBest, as in Level1, so
// both report the same inside.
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
    book_->QuotedBest(s.symbol, 'B', m.bid, shares);
    book_->QuotedBest(s.symbol, 'S', m.ask, shares);
    out.push_back(std::move(m));
  }
  return out;
}

// Stops or resumes one stock; Step leaves a halted one alone. Only a real change is reported, and
// an unknown symbol does nothing. Traded still records trades in a halted stock.
void LiveMarket::SetHalted(const std::string& symbol, bool halted) {
  MarketListener* listener = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = stockAt_.find(symbol);
    if (it == stockAt_.end() || stocks_[it->second].halted == halted) return;
    stocks_[it->second].halted = halted;
    listener = listener_;
  }
  if (listener) listener->OnTrading(symbol, !halted);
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

// Serves indexes and stocks. For an unknown symbol the result carries nothing but the symbol.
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
    // The value from the universe file serves as an index's previous close.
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
  // The inside the level 2 book shows, so that every window reads one quote.
  book_->QuotedBest(symbol, 'B', m.bid, m.bidSize);
  book_->QuotedBest(symbol, 'S', m.ask, m.askSize);
  return m;
}

// Built from Level1, which takes mutex_ itself, so this must not be called with the lock held.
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
  // The day's high and low, as a feed's update carries them: the prints of a step between two
  // updates move them too, and a window that reads them from the updates alone would miss those.
  m.hasExtra = true;
  m.p[0] = s.high;
  m.p[1] = s.low;
  // The direction is measured against the previous close, not against the print before.
  m.tick = m.tick2 = s.last > s.prevClose ? 'U' : s.last < s.prevClose ? 'D' : 'N';
  return m;
}

// Every call for a known stock or option uses up one of its sequence numbers, although the method
// is const. An option must be named as options_ spells it, since the symbol is not made canonical
// here.
quote::L2Update LiveMarket::VenueQuote(const std::string& symbol, const std::string& venue) const {
  quote::L2Update m;
  m.symbol = symbol;
  m.mmid = venue;
  int32_t bidShares = 0, askShares = 0;
  book_->VenueQuote(symbol, 'B', venue, m.bid, bidShares);
  book_->VenueQuote(symbol, 'S', venue, m.ask, askShares);
  std::lock_guard<std::mutex> lock(mutex_);
  // The session's phase, and the source of the level 2 snapshots, so that an update replaces
  // the venue's entry of the snapshot.
  m.cond[1] = PhaseLocked();
  m.cond[2] = 'Q';
  if (auto it = stockAt_.find(symbol); it != stockAt_.end()) {
    // Stock sizes go out in hundreds, so 700 shares become 7; option sizes stay in contracts.
    m.bidSize = bidShares / 100;
    m.askSize = askShares / 100;
    m.sequence = ++stocks_[it->second].sequence;
  } else if (auto o = options_.find(symbol); o != options_.end()) {
    m.bidSize = bidShares;
    m.askSize = askShares;
    m.sequence = ++o->second.sequence;
  }
  return m;
}

// The newest n prints, oldest first. The bound by the list's size keeps the start from falling
// before its beginning.
std::vector<quote::TradeUpdate> LiveMarket::Prints(const std::string& symbol, size_t n) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = stockAt_.find(symbol);
  if (it == stockAt_.end()) return {};
  const auto& prints = stocks_[it->second].prints;
  return {prints.end() - static_cast<std::ptrdiff_t>(std::min(n, prints.size())), prints.end()};
}

// Fills p with value, change since the listed value, open, high and low. For an unknown index it
// returns false and leaves p and name untouched.
bool LiveMarket::IndexValues(const std::string& symbol, double p[5], std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = indexAt_.find(symbol);
  if (it == indexAt_.end()) return false;
  const Index& x = indexes_[it->second];
  p[0] = x.value;
  // Rounded again, because the difference of two values in cents can carry a floating-point
  // remainder.
  p[1] = std::round((x.value - x.listing.value) * 100) / 100;
  p[2] = x.open;
  p[3] = x.high;
  p[4] = x.low;
  name = x.listing.name;
  return true;
}

// ---- options

void LiveMarket::ListOptions(std::shared_ptr<const OptionSeries> series) {
  // Replaces the whole listing; a null series leaves no options listed. Day figures and sequence
  // numbers start afresh, even for an option that was listed before.
  std::lock_guard<std::mutex> lock(mutex_);
  series_ = std::move(series);
  chains_.clear();
  options_.clear();
  if (!series_) return;
  for (const Stock& s : stocks_) {
    if (!series_->IsUnderlier(s.symbol)) continue;
    std::vector<std::string>& chain = chains_[s.symbol] = series_->Chain(s.symbol);
    const double spot = Spot(s);
    for (const std::string& option : chain) {
      const OptionContract& c = *series_->Find(option);
      Option o;
      o.underlier = s.symbol;
      // The model's value at the stock's previous close, at least one cent.
      o.prevClose = std::max(0.01, std::round(series_->Price(c, s.prevClose).theoretical * 100) / 100);
      // The open interest: fewer contracts the farther the strike lies from the spot.
      o.openInterest = 200 + static_cast<int32_t>(5000 / (1 + std::fabs(c.strike - spot)));
      options_[option] = std::move(o);
      // Quoting has to come before seeding, because the seeded prints take their prices from the
      // book.
      QuoteOption(option, spot);
      SeedOptionPrints(option, spot);
    }
  }
}

std::shared_ptr<const OptionSeries> LiveMarket::Options() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return series_;
}

bool LiveMarket::IsOption(const std::string& symbol) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return options_.count(OptionSeries::Canonical(symbol)) != 0;
}

// The model's figures at the current spot with the book's bid and ask in place of the model's own.
// Without a series, or for an unknown option, the default figures come back.
OptionQuote LiveMarket::OptionFigures(const std::string& option) const {
  OptionQuote q;
  std::lock_guard<std::mutex> lock(mutex_);
  const OptionContract* c = series_ ? series_->Find(option) : nullptr;
  auto stock = c ? stockAt_.find(c->underlier) : stockAt_.end();
  if (stock == stockAt_.end()) return q;
  q = series_->Price(*c, Spot(stocks_[stock->second]));
  // Cleared first, so the model's quote does not stand in for a side the book has none on.
  q.bid = q.ask = 0;
  q.bidSize = q.askSize = 0;
  book_->Best(c->symbol, 'B', q.bid, q.bidSize);
  book_->Best(c->symbol, 'S', q.ask, q.askSize);
  return q;
}

// One option's day with at most the given number of prints, newest first; nullopt when it is not
// listed.
std::optional<LiveMarket::OptionDay> LiveMarket::OptionDayOf(const std::string& option, size_t prints) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const OptionContract* c = series_ ? series_->Find(option) : nullptr;
  auto o = c ? options_.find(c->symbol) : options_.end();
  if (o == options_.end()) return std::nullopt;
  const Option& x = o->second;
  OptionDay d;
  d.option = c->symbol;
  d.underlier = x.underlier;
  d.prevClose = x.prevClose;
  d.open = x.open;
  d.high = x.high;
  d.low = x.low;
  d.last = x.last;
  d.volume = x.volume;
  d.trades = x.trades;
  d.openInterest = x.openInterest;
  d.lastSize = x.lastSize;
  d.lastTime = x.lastTime;
  d.days = c->days;
  // The lookup cannot fail: ListOptions creates options only under symbols taken from stocks_.
  d.spot = Spot(stocks_[stockAt_.at(x.underlier)]);
  d.prints.assign(x.prints.begin(), x.prints.begin() + static_cast<std::ptrdiff_t>(std::min(prints, x.prints.size())));
  return d;
}

// Ranks all listed options by volume, including those that have not traded. These entries leave
// open, high, low and the prints unset; OptionDayOf gives them.
std::vector<LiveMarket::OptionDay> LiveMarket::MostActiveOptions(size_t n) const {
  std::vector<OptionDay> out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [underlier, chain] : chains_) {
      const double spot = Spot(stocks_[stockAt_.at(underlier)]);
      for (const std::string& option : chain) {
        const Option& x = options_.at(option);
        OptionDay d;
        d.option = option;
        d.underlier = underlier;
        d.prevClose = x.prevClose;
        d.last = x.last;
        d.volume = x.volume;
        d.trades = x.trades;
        d.openInterest = x.openInterest;
        d.days = series_->Find(option)->days;
        d.spot = spot;
        out.push_back(std::move(d));
      }
    }
  }
  // Sorting copies needs no lock. The stable sort keeps options of equal volume in chain order, so
  // the ranking does not jump between calls.
  std::stable_sort(out.begin(), out.end(), [](const OptionDay& a, const OptionDay& b) { return a.volume > b.volume; });
  if (out.size() > n) out.resize(n);
  return out;
}

// Lets several readers follow the blocks, each with its own position: start with 0 and pass the
// same variable again to get only what is new.
std::vector<LiveMarket::Block> LiveMarket::Blocks(size_t& from) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Positions count all blocks ever kept. With 500 dropped and 2000 held, a reader at 2400 gets
  // the last 100, one at 300 starts at the oldest held, and both move on to 2500.
  const size_t first = std::clamp(from, blocksDropped_, blocksDropped_ + blocks_.size()) - blocksDropped_;
  from = blocksDropped_ + blocks_.size();
  return {blocks_.begin() + static_cast<std::ptrdiff_t>(first), blocks_.end()};
}

// Returns the newest n alerts, oldest first, and clears the rest too: with ten waiting and n = 4,
// the first six are gone unseen.
std::vector<LiveMarket::Extreme> LiveMarket::TakeExtremes(size_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t first = extremes_.size() > n ? extremes_.size() - n : 0;
  std::vector<Extreme> out(extremes_.begin() + static_cast<std::ptrdiff_t>(first), extremes_.end());
  extremes_.clear();
  return out;
}

}  // namespace nbsim
