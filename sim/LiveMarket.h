#pragma once
// The simulator's moving market: one seeded walk per stock quotes its venues in the shared
// venue book (the book the executor fills against and the quote server shows), trades when a
// new quote crosses the other side or an aggressor takes the inside, and the indexes follow
// the stocks' average move. Each Step moves one stock and says what changed; the level 1
// inside is always the book's best. The same seed gives the same steps as long as nothing
// else takes from the book. Thread-safe.
//
// Universe file lines ('#' starts a comment):
//   stock <symbol> <listing exchange> <price> <average daily volume>
//   index <symbol> <value> <beta> <name...>
//   options <stock symbol...>   (stocks with listed options)
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/QuoteWire.h"

namespace nbsim {

class ScenarioBook;

struct Universe {
  struct Stock {
    std::string symbol, exchange;
    double price = 0;
    int64_t volume = 0;
  };
  struct Index {
    std::string symbol, name;
    double value = 0;
    double beta = 1;
  };
  std::vector<Stock> stocks;
  std::vector<Index> indexes;
  std::vector<std::string> optionUnderliers;
  // The option underliers with their opening prices.
  std::vector<std::pair<std::string, double>> OptionUnderliers() const;
  static std::optional<Universe> Load(const std::string& path);
};

class LiveMarket {
 public:
  struct Print {
    std::string venue;
    double price = 0;
    int32_t shares = 0;
    bool buyerTook = true;
    int64_t time = 0;
    double vwap = 0;  // the stock's volume-weighted average price of the day, this print in
  };
  // What one step changed: the stock's venues whose quotes moved, its prints, and whether
  // the indexes moved.
  struct Tick {
    std::string symbol;
    std::vector<std::string> venues;
    std::vector<Print> prints;
    bool indexes = false;
  };
  static const std::vector<std::string>& Venues();

  LiveMarket(uint64_t seed, Universe universe, std::shared_ptr<ScenarioBook> book);

  Tick Step();
  // A trade against the book from outside the walk (an order of ours filled by the
  // executor): printed, and kept as a tick for TakeTrades (the latest few thousand).
  void Traded(const std::string& symbol, const std::string& venue, bool buyerTook, double price, int32_t shares);
  std::vector<Tick> TakeTrades();
  uint64_t Steps() const;

  // A stock's day so far, for the ranked lists.
  struct Summary {
    std::string symbol, exchange;
    double last = 0, prevClose = 0, open = 0, high = 0, low = 0, bid = 0, ask = 0;
    int64_t volume = 0, prints = 0;
  };
  std::vector<Summary> Summaries() const;
  // A halted stock's steps leave it as it is.
  void SetHalted(const std::string& symbol, bool halted);
  bool IsHalted(const std::string& symbol) const;
  bool IsStock(const std::string& symbol) const;
  bool IsIndex(const std::string& symbol) const;
  std::vector<std::string> Stocks() const;
  std::vector<std::string> Indexes() const;

  // The level 1 as it stands (inside from the book), as snapshot and as update.
  quote::L1Snapshot Level1(const std::string& symbol) const;
  quote::L1Update Level1Update(const std::string& symbol) const;
  // The venue's quote as a level 2 update (sizes in round lots).
  quote::L2Update VenueQuote(const std::string& symbol, const std::string& venue) const;
  // The latest prints of a stock, oldest first (at most n).
  std::vector<quote::TradeUpdate> Prints(const std::string& symbol, size_t n) const;
  // An index's value, net change, open, high and low, and its name.
  bool IndexValues(const std::string& symbol, double p[5], std::string& name) const;

  // The clock of the simulated session (UTC ticks). Once set, prints carry its time and every
  // stock and index keeps its minute bars of the day (minutes of the Eastern day of the
  // clock's first reading).
  void SetClock(std::function<int64_t()> utcTicks);
  struct MinuteBar {
    int32_t minute = 0;
    double open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0;
  };
  // Today's minute bars of a stock or index, oldest first (empty without a clock).
  std::vector<MinuteBar> MinuteBars(const std::string& symbol) const;
  // The day's date (days since 1970, Eastern) and the minute the walk began; 0 without a clock.
  int64_t ClockDay() const;
  int32_t FirstMinute() const;
  // The symbols whose current minute bar changed since the last call, with that bar.
  std::vector<std::pair<std::string, MinuteBar>> TakeChangedMinutes();

  // Called (outside the lock, on the stepping thread) with every print of the walk: the
  // executor fills resting orders it crosses.
  std::function<void(const std::string& symbol, bool buyerTook, double price, int32_t shares)> onPrint;

 private:
  struct Stock {
    std::string symbol, exchange;
    int64_t mid = 0;  // cents
    int64_t firstMid = 0;
    double prevClose = 0, open = 0, high = 0, low = 0, last = 0;
    int64_t volume = 0, printCount = 0;
    double turnover = 0;  // the day's price times shares
    mutable int32_t sequence = 0;
    bool halted = false;
    std::deque<quote::TradeUpdate> prints;
    std::vector<MinuteBar> minutes;
  };
  struct Index {
    Universe::Index listing;
    double value = 0, open = 0, high = 0, low = 0;
    std::vector<MinuteBar> minutes;
  };
  uint64_t Random();
  // Under the lock: the print time in seconds, and a price folded into the current minute.
  int64_t PrintTime() const;
  void FoldMinute(const std::string& symbol, std::vector<MinuteBar>& bars, double price, int64_t shares);
  int64_t Uniform(int64_t lo, int64_t hi);
  // Under the lock: a side of the venue's quote, kept off the other side of the book.
  void Requote(Stock& s, const std::string& venue, char side, int64_t cents, int32_t shares);

  mutable std::mutex mutex_;
  std::shared_ptr<ScenarioBook> book_;
  uint64_t state_;
  uint64_t steps_ = 0;
  std::vector<Stock> stocks_;
  std::map<std::string, size_t> stockAt_;
  std::vector<Index> indexes_;
  std::map<std::string, size_t> indexAt_;
  double ratioSum_ = 0;
  std::deque<Tick> trades_;  // the stocks' mid over their first mid, summed
  std::function<int64_t()> clock_;
  int64_t clockDay_ = 0;         // Eastern date of the first reading
  int64_t clockMidnight_ = 0;    // its midnight, UTC ticks
  int64_t now_ = 0;              // the clock read at the current step
  int32_t firstMinute_ = 0;
  std::map<std::string, MinuteBar> changed_;
};

}  // namespace nbsim
