#pragma once
// The simulator's moving market: one seeded walk per stock quotes its venues in the shared
// venue book (the book the executor fills against and the quote server shows), trades when a
// new quote crosses the other side or an aggressor takes the inside, and the indexes follow
// the stocks' average move. Each Step moves one stock and says what changed; the level 1
// inside is always the book's best. The same seed gives the same steps as long as nothing
// else takes from the book. Thread-safe.
//
// With the session's clock the walk keeps its hours: it stands in the closed hours (20:00 to
// 04:00), trades thinly before the open and after the close, and stands for a halted stock.
// An underlier's listed options are quoted in the same book on five exchanges from the
// underlier's walk (by the series' own model) at every step of it, and trade now and then at
// their bid or ask. Now and then a block trades at a stock's or an option's inside, and every
// new high or low of the day (or of the last fifteen minutes) is kept for the ticker alerts.
//
// Universe file lines ('#' starts a comment):
//   stock <symbol> <listing exchange> <price> <average daily volume>
//   index <symbol> <value> <beta> <name...>
//   options <stock symbol...>   (stocks with listed options)
#include <array>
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
class OptionSeries;
class MarketListener;
struct OptionQuote;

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
    bool block = false;  // a block trade reported to the tape (the executor's book is not met)
    int32_t flags = 1;   // a last sale (bit 0), at a new low of the day (bit 1), a new high (bit 2)
  };
  struct OptionPrint {
    std::string option, exchange;
    double price = 0;
    int32_t contracts = 0;
    bool buyerTook = true;
    int64_t time = 0;     // seconds since 1970
    int64_t volume = 0;   // the option's volume of the day, this print in
  };
  // A venue's prices before the step (0: no quote on that side).
  struct Was {
    std::string venue;
    double bid = 0, ask = 0;
  };
  // What one step changed: the stock's venues whose quotes moved, its prints, whether the
  // indexes moved, the options whose books changed and their prints; and what the venues that
  // moved quoted before, so that their updates can be told in an order in which no montage
  // ever shows a crossed or locked book.
  struct Tick {
    std::string symbol;
    std::vector<std::string> venues;
    std::vector<Print> prints;
    bool indexes = false;
    std::vector<std::string> options;
    std::vector<OptionPrint> optionPrints;
    std::map<std::string, std::vector<Was>> was;  // by symbol
  };
  // A block trade of the day: a stock's shares or an option's contracts at its inside.
  struct Block {
    bool option = false;
    std::string symbol, underlier;
    std::string venue;
    double price = 0;
    int64_t size = 0;
    int32_t second = 0;  // time of day
  };
  // A new high or low: kind 1 of the day, 2 low of the day, 3 high of the last fifteen
  // minutes, 4 low of the last fifteen minutes.
  struct Extreme {
    std::string symbol, exchange;
    int32_t kind = 1;
    double price = 0, change = 0;
    int64_t volume = 0;
    int32_t second = 0;  // time of day
  };
  static const std::vector<std::string>& Venues();
  static const std::vector<std::string>& OptionExchanges();

  LiveMarket(uint64_t seed, Universe universe, std::shared_ptr<ScenarioBook> book);
  // The venue book it quotes (its options' books too).
  const std::shared_ptr<ScenarioBook>& Book() const { return book_; }

  // Told of the walk's prints, of trading that stops and starts, and of options quoted anew.
  // Set before the market steps; the listener outlives the market's steps.
  void Listen(MarketListener* listener);

  Tick Step();
  // A trade against the book from outside the walk (an order of ours filled by the
  // executor): printed, and kept as a tick for TakeTrades (the latest few thousand). A stock
  // or an option.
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
  // A halted stock's steps leave it as it is; the listener hears its trading stop and start.
  void SetHalted(const std::string& symbol, bool halted);
  bool IsHalted(const std::string& symbol) const;
  bool IsStock(const std::string& symbol) const;
  bool IsIndex(const std::string& symbol) const;
  std::vector<std::string> Stocks() const;
  std::vector<std::string> Indexes() const;

  // The level 1 as it stands (inside from the book), as snapshot and as update.
  quote::L1Snapshot Level1(const std::string& symbol) const;
  quote::L1Update Level1Update(const std::string& symbol) const;
  // The venue's quote as a level 2 update (a stock's sizes in round lots, an option's in
  // contracts), with the session's phase letter and the book source of the level 2 snapshots.
  quote::L2Update VenueQuote(const std::string& symbol, const std::string& venue) const;
  // The latest prints of a stock, oldest first (at most n).
  std::vector<quote::TradeUpdate> Prints(const std::string& symbol, size_t n) const;
  // An index's value, net change, open, high and low, and its name.
  bool IndexValues(const std::string& symbol, double p[5], std::string& name) const;

  // Options (with ListOptions): the series listed and quoted in the book from now on.
  void ListOptions(std::shared_ptr<const OptionSeries> series);
  std::shared_ptr<const OptionSeries> Options() const;
  bool IsOption(const std::string& symbol) const;
  // The option's model figures at the underlier's mid now (theoretical value, greeks), with
  // its bid and ask from the book.
  OptionQuote OptionFigures(const std::string& option) const;
  // The option's day: the last print, volume, the prints (newest first, at most n).
  struct OptionDay {
    std::string option, underlier;
    double prevClose = 0, open = 0, high = 0, low = 0, last = 0;
    int64_t volume = 0, trades = 0;
    int32_t openInterest = 0, lastSize = 0, days = 0;
    int64_t lastTime = 0;
    double spot = 0;  // the underlier's mid now
    std::vector<OptionPrint> prints;
  };
  std::optional<OptionDay> OptionDayOf(const std::string& option, size_t prints) const;
  // Every listed option's day without its prints, most traded first.
  std::vector<OptionDay> MostActiveOptions(size_t n) const;

  // The day's block trades from the `from`-th on (counted from 0 since the start, the oldest
  // few dropped); `from` becomes the count of blocks so far.
  std::vector<Block> Blocks(size_t& from) const;
  // The newest new highs and lows not taken yet, at most n, oldest first; older ones are
  // dropped.
  std::vector<Extreme> TakeExtremes(size_t n);

  // The clock of the simulated session (UTC ticks). Once set, prints carry its time, the
  // walk keeps the session's hours and every stock and index keeps its minute bars of the
  // day (minutes of the Eastern day of the clock's first reading).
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
  // The session's time of day in seconds, and its phase letter ('F' without a clock).
  int32_t SecondOfDay() const;
  char Phase() const;
  // The minute bars finished since the last call (the clock has passed their minute), each
  // once, with their symbols: the quote server's bar updates. The bar still forming is not
  // among them; the prints carry it.
  std::vector<std::pair<std::string, MinuteBar>> TakeChangedMinutes();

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
  struct Option {
    std::string underlier;
    double prevClose = 0, open = 0, high = 0, low = 0, last = 0;
    int64_t volume = 0, trades = 0;
    int32_t openInterest = 0, lastSize = 0;
    int64_t lastTime = 0;
    mutable int32_t sequence = 0;
    std::deque<OptionPrint> prints;
  };
  // What a step leaves the listener to hear once the lock is let go.
  struct Heard {
    std::vector<std::pair<std::string, bool>> trading;
    bool optionQuotes = false;
  };
  uint64_t Random();
  int64_t Uniform(int64_t lo, int64_t hi);
  // Under the lock: the print time in seconds, and a price folded into the current minute.
  int64_t PrintTime() const;
  int32_t SecondLocked() const;
  char PhaseLocked() const;
  void FoldMinute(const std::string& symbol, std::vector<MinuteBar>& bars, double price, int64_t shares);
  // Under the lock: a side of the venue's quote, kept off the other side of the book.
  void Requote(Stock& s, const std::string& venue, char side, int64_t cents, int32_t shares);
  // Under the lock: a print of the stock into its day (volume, extremes, minute bars).
  void RecordPrint(Stock& s, Tick& tick, const std::string& venue, double price, int32_t shares, bool buyerTook,
                   int64_t time, bool block);
  void NoteExtreme(Stock& s, double price);
  void MaybeBlock(Stock& s, Tick& tick, int64_t time);
  void KeepBlocks();
  // Under the lock: the underlier's options quoted from its mid, and now and then one prints.
  double Spot(const Stock& s) const;
  void QuoteOptions(Stock& s, Tick& tick);
  void QuoteOption(const std::string& option, double spot, std::vector<Was>* was = nullptr);
  void MaybeOptionPrint(Stock& s, Tick& tick, int64_t time);
  const std::string* DrawOption(const std::vector<std::string>& chain, double spot);
  void SeedOptionPrints(const std::string& option, double spot);
  double StrikeSpacing(const std::string& underlier) const;
  void RecordOptionPrint(const std::string& option, Option& o, Tick& tick, const std::string& exchange, double price,
                         int32_t contracts, bool buyerTook, int64_t time);
  // Under the lock: the market's hours across the step (the listener hears a change).
  void FollowHours(Heard& heard);
  // Under the lock: one step of the stock's walk.
  void Walk(Stock& s, Tick& tick, Heard& heard);

  mutable std::mutex mutex_;
  std::shared_ptr<ScenarioBook> book_;
  MarketListener* listener_ = nullptr;
  uint64_t state_;
  uint64_t steps_ = 0;
  std::vector<Stock> stocks_;
  std::map<std::string, size_t> stockAt_;
  std::vector<Index> indexes_;
  std::map<std::string, size_t> indexAt_;
  double ratioSum_ = 0;  // the stocks' mid over their first mid, summed
  std::deque<Tick> trades_;
  std::shared_ptr<const OptionSeries> series_;
  std::map<std::string, std::vector<std::string>> chains_;  // underlier: its options
  std::map<std::string, Option> options_;
  std::deque<Block> blocks_;
  size_t blocksDropped_ = 0;
  std::deque<Extreme> extremes_;
  std::function<int64_t()> clock_;
  int64_t clockDay_ = 0;         // Eastern date of the first reading
  int64_t clockMidnight_ = 0;    // its midnight, UTC ticks
  int64_t now_ = 0;              // the clock read at the current step
  int32_t firstMinute_ = 0;
  bool open_ = true;             // the walk trades (not in the closed hours)
  std::map<std::string, MinuteBar> changed_;  // the forming bar of each symbol that printed
  std::vector<std::pair<std::string, MinuteBar>> closed_;
};

}  // namespace nbsim
