#pragma once
// The least of the chart data that summaries keep: one-minute bars, a bar chart, folding a
// trade into a bar and the bar periods.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/NimbrelTraderQuoteViews.h"

namespace QuoteMessages {
class MsgRspChartSnapshot;
}

struct ChartPoint final : NimbrelTrader::N_ChartPoint {
  int64_t startTime = 0;  // UTC ticks
  int64_t volume = 0;
  double open = 0, high = 0, low = 0, close = 0;
  double link = 0;  // the value carried with the bar (the VWAP of a chart update)

  double GetOpen() const override { return open; }
  double GetHigh() const override { return high; }
  double GetLow() const override { return low; }
  double GetClose() const override { return close; }
  int64_t GetVolume() const override { return volume; }
  int64_t GetTimeSeconds() const override { return startTime / 10000000; }

  // Folds a trade into the bar: nothing when the time is 0 or its bar start comes out 0.
  static void ApplyTrade(ChartPoint& bar, int64_t time, double price, int32_t size, double link, int32_t period);
};

// The start of the bar of the period that holds the time: codes 1 to 7 are 1, 2, 5, 10, 15, 30
// and 60 minutes, 8 to 11 the day, the week from Sunday, the month and the year in the market
// zone; other codes return the time unchanged.
int64_t FloorToBarPeriod(int32_t period, int64_t ticks);

namespace HistChartMessages {

// A bar chart: symbol, interval letter, the stored bars, the current bar, a count and two flags.
class MsgHistChart final : public NimbrelTrader::N_Chart {
 public:
  static constexpr uint32_t kId = 2103;
  MsgHistChart() = default;
  MsgHistChart(std::string symbol, char interval, int32_t barCount, int32_t flag1, int32_t flag2)
      : symbol(std::move(symbol)), interval(interval), barCount(barCount), flag1(flag1), flag2(flag2) {}

  std::string symbol;
  char interval = '1';
  std::vector<ChartPoint> bars;
  ChartPoint current;
  int32_t barCount = 0;
  int32_t flag1 = 0;
  int32_t flag2 = 1;

  int32_t GetBarCount() const override { return static_cast<int32_t>(bars.size()) + 1; }
  // A negative index is no finished bar either: the current bar.
  const NimbrelTrader::N_ChartPoint& GetBar(int32_t index) const override {
    return index >= 0 && static_cast<size_t>(index) < bars.size() ? bars[static_cast<size_t>(index)] : current;
  }
};

}  // namespace HistChartMessages

// Makes the snapshot's minute bars the chart's bars (a bar starts at the trading day's start in
// the market zone plus its minute).
void LoadChartSnapshot(HistChartMessages::MsgHistChart& chart, const QuoteMessages::MsgRspChartSnapshot& snapshot);
