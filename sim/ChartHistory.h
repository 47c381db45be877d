#pragma once
// The simulated market's past, for the historical chart server: per symbol a seeded walk of
// daily closes over years of sessions (weekdays before today) that ends at the live walk's
// previous close, each session's minute bars (9:30 to 15:59) drawn from the session's own
// seed between its open and its close, so that a daily bar is always its minutes summed up.
// Today's bars come from the live walk (LiveMarket::MinuteBars); the minutes of today
// before the walk began are drawn here from the previous close to the walk's first price.
// Thread-safe; a symbol's sessions are drawn once, on first use.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nbsim {

class ChartHistory {
 public:
  struct Bar {
    int64_t day = 0;     // days since 1970 (Eastern date)
    int32_t minute = 0;  // minutes after Eastern midnight; 0 for a day, week or month bar
    double open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0;
  };
  static constexpr int32_t kOpenMinute = 9 * 60 + 30;
  static constexpr int32_t kCloseMinute = 16 * 60;

  // today: the Eastern date the live walk trades on (days since 1970).
  ChartHistory(uint64_t seed, int64_t today, int32_t years = 20);

  // An index's volume is 0. Adding a symbol again changes nothing.
  void AddSymbol(const std::string& symbol, double previousClose, int64_t dailyVolume, bool index = false);
  bool Knows(const std::string& symbol) const;
  int64_t Today() const { return today_; }
  // Weekdays before today, oldest first: the newest `count` (all when fewer).
  std::vector<int64_t> Sessions(size_t count) const;

  // The daily bars of the newest `count` sessions before today, oldest first.
  std::vector<Bar> Days(const std::string& symbol, size_t count);
  // One past session's minute bars; empty for a day that is no session.
  std::vector<Bar> Minutes(const std::string& symbol, int64_t day);
  // Today's minutes from the open up to (not including) `untilMinute`, from the previous
  // close to `toPrice`; empty when the walk began at or before the open.
  std::vector<Bar> Lead(const std::string& symbol, int32_t untilMinute, double toPrice);
  // Bars folded into one: the first open, the extremes, the last close, the volumes summed.
  static Bar Fold(const std::vector<Bar>& bars, size_t from, size_t to);

 private:
  struct Symbol {
    double previousClose = 0;
    int64_t dailyVolume = 0;
    bool index = false;
    uint64_t seed = 0;
    std::vector<double> closes;  // per session, oldest first (drawn on first use)
    std::vector<Bar> days;       // per session (drawn on first use)
  };
  Symbol* Find(const std::string& symbol);
  void DrawCloses(Symbol& s);
  void DrawDays(Symbol& s);
  // The minutes of one session between its open and its close.
  std::vector<Bar> Path(const Symbol& s, int64_t day, double open, double close, int32_t from, int32_t to) const;

  const uint64_t seed_;
  const int64_t today_;
  std::vector<int64_t> sessions_;  // every session of the years, oldest first
  mutable std::mutex mutex_;
  std::map<std::string, Symbol> symbols_;
};

}  // namespace nbsim
