#pragma once
// The simulator's trading day: a clock that starts at a time of day and runs at a speed
// factor, the session phases it passes through (closed, premarket, pre-opening, open,
// after-hours, closed again) and the day's happenings drawn from a seed minute by minute:
// halts and their resumes while the market is open, imbalance reports in the half hour
// before the open and the ten minutes before the close, and now and then a news headline
// or a ticker alert. Plain logic: the caller says how much real time has passed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nbsim {

class MarketDay {
 public:
  struct Event {
    enum Kind { Status, Halt, Resume, Imbalance, News, Alert };
    Kind kind = Status;
    char status = 'F';     // Status: the new phase letter
    std::string symbol;    // Halt, Resume, Imbalance
    char market = ' ';     // Imbalance: the reporting market
    std::string reason;    // Halt
    int32_t buyShares = 0, sellShares = 0, pairedShares = 0;  // Imbalance (both sides 0: cleared)
    bool regulatory = false;  // Imbalance: a regulatory report
    int32_t second = 0;    // the time of day, seconds after midnight
  };
  struct Stock {
    std::string symbol;
    char market = ' ';  // the market that reports its imbalances ('N', 'A', 'Q', 'S', 'P'; blank: none)
  };

  // startSecond: the time of day the clock shows at first; speed: simulated seconds per
  // real second.
  MarketDay(uint64_t seed, std::vector<Stock> stocks, int32_t startSecond, double speed);

  // "HH:MM[:SS][,SPEED]" as the command line gives it: the start second and the speed.
  static bool ParseClock(const std::string& text, int32_t& startSecond, double& speed);
  // The phase letter at a time of day.
  static char PhaseAt(int32_t second);
  // "HH:MM:SS".
  static std::string TimeText(int32_t second);

  // The events of the simulated minutes that began since the last call, `elapsed` real
  // seconds after the start, in order. A jump of more than two days leaves the skipped
  // minutes out.
  std::vector<Event> Advance(double elapsed);
  char Status() const { return status_; }
  int32_t Second() const { return second_; }
  bool IsHalted(const std::string& symbol) const;
  // The halts in force, as their Halt events.
  std::vector<Event> Halts() const;
  // Halts symbol (empty: the first stock not halted) at the clock's time, for as long as a
  // drawn halt lasts; its event comes first out of the next Advance. Only in the regular
  // session and for a listed stock not halted yet; the symbol halted, or empty.
  std::string HaltNow(const std::string& symbol);
  // Reports an imbalance of symbol (empty: a stock drawn from those whose market reports
  // imbalances) at the clock's time, drawn as the day's own reports are; its event comes first
  // out of the next Advance. Only in the half hour before the open or the ten minutes before
  // the close and for a stock whose market reports them; the symbol reported, or empty.
  std::string ImbalanceNow(const std::string& symbol);

 private:
  struct Halted {
    Event halt;
    int64_t until = 0;  // the minute of the resume
  };
  uint64_t Random();
  void Minute(int64_t minute, std::vector<Event>& out);
  // A halt of stock from minute on, drawn for its reason and length.
  void Halt(const Stock& stock, int64_t minute, int32_t second, std::vector<Event>& out);
  // An imbalance report of stock at second, its shares drawn (nothing for a stock whose
  // market reports none, the draws taken all the same).
  void Imbalance(const Stock& stock, int32_t second, std::vector<Event>& out);

  uint64_t state_;
  std::vector<Stock> stocks_;
  int32_t start_;
  double speed_;
  int64_t doneMinute_;  // minutes since the day's midnight whose events were given
  int32_t second_;
  char status_;
  std::vector<Halted> halted_;
  std::vector<Event> asked_;  // halts and imbalances asked for since the last Advance
};

}  // namespace nbsim
