#pragma once
// Chart bars: one bar (ChartPoint), a chart of finished bars plus the bar still being formed
// (MsgHistChart), the bar period codes with their request letters, the rounding of a time to
// the start of its bar, the session test, and the operations that fold trades and bars into a
// chart, build a chart from a quote-server snapshot, combine history and intraday bars for a
// period and write bars as text.
//
// Times are 100-ns ticks since 1970 UTC; every calendar step (day, week from Sunday, month,
// year, session hours) is taken in Eastern Time. A bar whose close is 0 counts as empty.
// Nothing here locks: a chart is changed by its owner only.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "runtime/Message.h"
#include "runtime/NimbrelTraderQuoteViews.h"

namespace nbquotes::QuoteMessages {
class MsgRspChartSnapshot;
}

namespace nbcharts {

namespace HistChartMessages {

struct ChartPoint final : nbrt::NimbrelTrader::N_ChartPoint {
  int64_t time = 0;  // start of the bar's period
  int64_t volume = 0;
  double open = 0, high = 0, low = 0, close = 0;
  double vwap = 0;  // as the quote server reports it; 0 in historical replies

  ChartPoint() = default;
  ChartPoint(int64_t time, int64_t volume, double open, double high, double low, double close, double vwap = 0)
      : time(time), volume(volume), open(open), high(high), low(low), close(close), vwap(vwap) {}
  ChartPoint(const ChartPoint&) = default;
  ChartPoint& operator=(const ChartPoint&) = default;

  double GetOpen() const override { return open; }
  double GetHigh() const override { return high; }
  double GetLow() const override { return low; }
  double GetClose() const override { return close; }
  int64_t GetVolume() const override { return volume; }
  int64_t GetTime() const override { return time / plat::kTicksPerSecond; }

  // Folds a trade into this bar; never starts a new bar (a trade of a later period is folded
  // in all the same). Nothing when the time is 0 or its bar start comes out 0.
  void ApplyTrade(int64_t tradeTime, double price, int32_t size, double tradeVwap, int32_t periodCode);
  // Folds another bar into this one; nothing when any of its prices is exactly 0.
  void MergeBar(const ChartPoint& other);

  bool operator==(const ChartPoint& o) const {
    return time == o.time && volume == o.volume && open == o.open && high == o.high && low == o.low &&
           close == o.close && vwap == o.vwap;
  }
};

class MsgHistChart final : public nbrt::Message, public nbrt::NimbrelTrader::N_Chart {
 public:
  static constexpr uint32_t kId = 2103;

  MsgHistChart() : nbrt::Message(kId) {}
  explicit MsgHistChart(std::string symbol) : nbrt::Message(kId) { text = std::move(symbol); }
  // A copy keeps every field (a message base of its own: type and name).
  MsgHistChart(const MsgHistChart& o);
  MsgHistChart& operator=(const MsgHistChart& o);

  // The name of the chart message is the symbol.
  const std::string& Symbol() const { return text; }

  std::vector<ChartPoint> bars;  // finished bars, oldest first
  ChartPoint currentBar;         // the bar still being formed
  uint64_t unitCount = 0;
  int32_t requestId = 0;
  int32_t errorFlag = 0;  // 1: the server answered the request with an error
  int32_t periodCode = 1;
  char periodLetter = 'D';
  bool lastBarApplied = false;
  bool historyExhausted = false;

  // Finished bars and the current bar, as the extension interface sees them.
  uint64_t GetSize() const override { return static_cast<uint64_t>(bars.size()) + 1; }
  // A finished bar below their number, else the current bar (also for any larger index).
  const nbrt::NimbrelTrader::N_ChartPoint& GetPoint(uint64_t index) const override {
    return index < bars.size() ? bars[static_cast<size_t>(index)] : currentBar;
  }
  // The elements: the finished bars, then the current bar.
  size_t ElementCount() const { return bars.size() + 1; }
  const ChartPoint& Element(size_t i) const { return i < bars.size() ? bars[i] : currentBar; }

  // Folds a trade into the current bar; a trade of a later period first finishes the
  // current bar (appended when it has a close) and starts a new one.
  void ApplyTrade(int64_t time, double price, int32_t size, double vwap);
  // Merges a copy of the bar, floored to the chart's period, into the current bar.
  void MergeIntoCurrent(const ChartPoint& bar);
  // Today's bar merges into the current bar; any other becomes the current bar, the old one
  // appended when it has a close. Sets lastBarApplied.
  void AddBar(const ChartPoint& bar);
  // A one-minute bar update of the quote server: replaces the finished bar of its minute or
  // is appended, and a new empty current bar starts at the following minute.
  void MergeChartUpdate(const ChartPoint& update);

  // Fills this (new, empty) chart from history and intraday charts for period p and count
  // n (units, or days when `days` is set) within session s.
  void Build(int32_t p, uint64_t n, bool days, int32_t s, const MsgHistChart* history, const MsgHistChart* intraday);

  // One line per finished bar: "YYYY/MM/DD HH:MM\t" then open, high, low, close and volume.
  void WriteText(std::ostream& out) const;
};

}  // namespace HistChartMessages

// The start of the bar of period `code` that holds the time: 1 to 7 are 1, 2, 5, 10, 15, 30
// and 60 minutes (floored toward minus infinity), 8 the day, 9 the week from Sunday, 10 the
// month and 11 the year, each from Eastern midnight; other codes return the time unchanged.
int64_t FloorToBarPeriod(int32_t code, int64_t time);
// The Eastern day that holds a UTC time: its number (days since 1970) and the UTC times of its
// midnight and of the next one; FloorToBarPeriod's codes 8 to 11 are functions of the number.
struct EasternDaySpan {
  int64_t number = 0;
  int64_t start = 0;
  int64_t next = 0;
};
EasternDaySpan EasternDayOf(int64_t utc);
// The start of the bar after the one starting at `time`.
int64_t NextBarStart(int64_t time, int32_t code);
// 0: 9:30 to before 16:00; 1: 8:00 to before 18:00; 2: always; other: never (Eastern time).
bool InSession(int64_t time, int32_t session);
// Bars of one regular session for intraday codes 1 to 7 (330, 165, 66, 33, 22, 11, 5); else 1.
int32_t BarsPerDay(int32_t code);
// The letter a period is requested with: 0 "T", 1-7 "1", 8 "D", 9 "W", 10 "M", other "W".
char PeriodLetterOf(int32_t code);
// The period of a letter received back: "1" 1, "D" 8, "M" 10, "T" 0, any other 9.
int32_t PeriodCodeOfLetter(char letter);
// Month and day of a day of the year (1-based).
void DayOfYearToDate(int32_t year, int32_t dayOfYear, int32_t& month, int32_t& day);
// Eastern midnight of a date (days since 1970 in Eastern time), as UTC ticks.
int64_t EasternMidnightOfDay(int64_t dayNumber);
// The Eastern time of day of a UTC time, in ticks after midnight.
int64_t EasternTimeOfDay(int64_t time);

// Rebuilds the chart's minute bars from a quote-server snapshot in place (same object, old bars
// discarded; the last record becomes the current bar).
void LoadChartFromSnapshot(HistChartMessages::MsgHistChart& chart, const nbquotes::QuoteMessages::MsgRspChartSnapshot& snapshot);
std::shared_ptr<HistChartMessages::MsgHistChart> MakeCombinedChart(
    int32_t code, uint64_t count, bool days, int32_t session,
    const std::shared_ptr<const HistChartMessages::MsgHistChart>& history,
    const std::shared_ptr<const HistChartMessages::MsgHistChart>& intraday);

}  // namespace nbcharts
