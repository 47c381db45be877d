/*
 * Checks how chart bars are placed in time and filled. FloorToBarPeriod turns a time and a period
 * code into a bar's start, ApplyTrade folds single trades into one bar, and LoadChartSnapshot
 * makes finished bars from a quote message. Times are UTC ticks of 100 ns counted from 1970, but
 * daily and longer bars start at midnight in the market zone.
 */
#include "Business/secmaster/Chart.h"

#include <gtest/gtest.h>

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/OptionSymbol.h"
#include "tests/support/SeededTimeZones.h"

namespace {

// One minute in 100 ns ticks; 1440 of them make the 864000000000 ticks of a day used below.
constexpr int64_t kMinute = 600000000;

TEST(Chart, FloorToBarPeriod) {
  const int64_t day = DaysFromCivil(2024, 1, 19) * 864000000000LL;
  const int64_t t = day + (14 * 60 + 37) * kMinute + 123456789;  // 14:37:12.3 UTC
  // The period is a code, not a number of minutes: 2 floors 14:37 to 14:36, 3 to 14:35 and 7 to
  // 14:00. Codes 0 and 12 return the time unchanged, seconds included.
  struct Case {
    int32_t period;
    int64_t expected;
  } cases[] = {
      {1, day + (14 * 60 + 37) * kMinute}, {2, day + (14 * 60 + 36) * kMinute}, {3, day + (14 * 60 + 35) * kMinute},
      {4, day + (14 * 60 + 30) * kMinute}, {5, day + (14 * 60 + 30) * kMinute}, {6, day + (14 * 60 + 30) * kMinute},
      {7, day + 14 * 60 * kMinute},        {0, t},                              {12, t},
  };
  for (const Case& c : cases) EXPECT_EQ(FloorToBarPeriod(c.period, t), c.expected) << c.period;

  // Calendar periods in the market zone: 2024-01-19 is a Friday; 03:00 UTC of the 20th is
  // still the 19th there; the week of Tuesday 2024-01-02 began on Sunday 2023-12-31.
  const int64_t late = DaysFromCivil(2024, 1, 20) * 864000000000LL + 3 * 60 * kMinute;
  const int64_t july = DaysFromCivil(2024, 7, 3) * 864000000000LL + 2 * 60 * kMinute;  // 22:00 on the 2nd
  const int64_t jan2 = DaysFromCivil(2024, 1, 2) * 864000000000LL + 17 * 60 * kMinute;
  // Codes 8 to 11 floor to the day, the week from Sunday, the month and the year. A time already
  // on a boundary stays there, and one tick before March 1 still belongs to February.
  struct CalendarCase {
    int32_t period;
    int64_t time, expected;
  } calendar[] = {
      {8, t, MarketMidnight(2024, 1, 19)},   {8, late, MarketMidnight(2024, 1, 19)},
      {8, july, MarketMidnight(2024, 7, 2)}, {9, t, MarketMidnight(2024, 1, 14)},
      {9, jan2, MarketMidnight(2023, 12, 31)}, {9, MarketMidnight(2024, 1, 14), MarketMidnight(2024, 1, 14)},
      {10, july, MarketMidnight(2024, 7, 1)}, {10, MarketMidnight(2024, 3, 1) - 1, MarketMidnight(2024, 2, 1)},
      {11, july, MarketMidnight(2024, 1, 1)}, {11, jan2, MarketMidnight(2024, 1, 1)},
  };
  for (const CalendarCase& c : calendar) EXPECT_EQ(FloorToBarPeriod(c.period, c.time), c.expected) << c.period;
  // Division that truncates toward zero would give 0 here, a start later than the time itself.
  EXPECT_EQ(FloorToBarPeriod(1, -1), -kMinute);  // before 1970: still the bar's start
}

// The extension view: the finished bars oldest first, then the current bar for every index
// past them (and below 0).
TEST(Chart, ExtensionView) {
  HistChartMessages::MsgHistChart chart("VIEW", '1', 0, 0, 1);
  const NimbrelTrader::N_Chart& v = chart;
  // With no finished bars the count is still 1, because the current bar is counted.
  EXPECT_EQ(v.GetBarCount(), 1);
  EXPECT_EQ(&v.GetBar(0), &chart.current);
  chart.bars.resize(2);
  chart.bars[0].startTime = 19'999'999;
  chart.bars[0].open = 1;
  chart.bars[0].high = 2;
  chart.bars[0].low = 0.5;
  chart.bars[0].close = 1.5;
  chart.bars[0].volume = 300;
  chart.bars[1].close = 2.5;
  chart.current.close = 3.5;
  EXPECT_EQ(v.GetBarCount(), 3);
  struct Case {
    int32_t index;
    double close;
  } cases[] = {{0, 1.5}, {1, 2.5}, {2, 3.5}, {7, 3.5}, {-1, 3.5}};
  for (const Case& c : cases) EXPECT_EQ(v.GetBar(c.index).GetClose(), c.close) << c.index;
  const NimbrelTrader::N_ChartPoint& first = v.GetBar(0);
  EXPECT_EQ(first.GetOpen(), 1);
  EXPECT_EQ(first.GetHigh(), 2);
  EXPECT_EQ(first.GetLow(), 0.5);
  EXPECT_EQ(first.GetVolume(), 300);
  // 19,999,999 ticks are 1.9999999 seconds; the fraction is cut off, not rounded.
  EXPECT_EQ(first.GetTimeSeconds(), 1);
}

TEST(Chart, ApplyTrade) {
  const int64_t t = DaysFromCivil(2024, 1, 19) * 864000000000LL + 15 * 60 * kMinute + 5;
  ChartPoint bar;
  ChartPoint::ApplyTrade(bar, 0, 10, 100, 0, 1);  // no time: nothing
  EXPECT_EQ(bar.volume, 0);
  ChartPoint::ApplyTrade(bar, t, 10, 100, 9.9, 1);
  EXPECT_EQ(bar.startTime, t - 5);
  EXPECT_EQ(bar.open, 10);
  EXPECT_EQ(bar.high, 10);
  ChartPoint::ApplyTrade(bar, t + 1, 10.5, 50, 10.1, 1);
  ChartPoint::ApplyTrade(bar, t + 2, 9.5, 50, 10.0, 1);
  ChartPoint::ApplyTrade(bar, t + 3, 9.500000001, 1, 10.0, 1);  // within 1e-8: no new low
  EXPECT_EQ(bar.open, 10);
  EXPECT_EQ(bar.high, 10.5);
  EXPECT_EQ(bar.low, 9.5);
  // The close takes the exact last price even though the low ignored so small a move.
  EXPECT_EQ(bar.close, 9.500000001);
  // 100 + 50 + 50 + 1; the trade without a time added nothing.
  EXPECT_EQ(bar.volume, 201);
  EXPECT_EQ(bar.link, 10.0);
  EXPECT_EQ(bar.startTime, t - 5);
}

TEST(Chart, LoadChartSnapshotStartsBarsAtTheMarketDay) {
  LoadSeededTimeZones();
  NBPtr::buffer_ptr b = QuoteMessages::MsgRspChartSnapshot::New(nullptr);
  auto* m = const_cast<QuoteMessages::MsgRspChartSnapshot*>(MessageIn<QuoteMessages::MsgRspChartSnapshot>(b));
  m->tradingDay = static_cast<int32_t>(DaysFromCivil(2024, 7, 3));
  m->bars.push_back({{10, 11, 9, 10.5}, 100, 10.2, 570});
  m->bars.push_back({{0, 0, 0, 0}, 0, 0, 571});
  HistChartMessages::MsgHistChart chart("X", '1', 0, 0, 1);
  LoadChartSnapshot(chart, *m);
  ASSERT_EQ(chart.bars.size(), 2u);
  EXPECT_EQ(chart.barCount, 2);
  EXPECT_EQ(chart.bars[0].startTime, MarketMidnight(2024, 7, 3) + 570 * kMinute);  // 09:30 EDT
  // The same start worked out without MarketMidnight: minute 570 is 09:30, and in July the market
  // zone is four hours behind UTC, giving 13:30.
  EXPECT_EQ(chart.bars[0].startTime, DaysFromCivil(2024, 7, 3) * 864000000000LL + (13 * 60 + 30) * kMinute);
  EXPECT_EQ(chart.bars[0].close, 10.5);
  EXPECT_EQ(chart.bars[1].volume, 0);
}

}  // namespace
