// Chart bars: bar periods and sessions in Eastern time, folding trades and bars, snapshots,
// combining history and intraday bars, and the bars as text.
#include "Business/charts/ChartBars.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "net/EasternTime.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/SeededTimeZones.h"

namespace NBPtr = nbrt::NBPtr;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;

using nbcharts::BarsPerDay;
using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;
using nbcharts::InSession;
using nbcharts::LoadChartFromSnapshot;
using nbcharts::NextBarStart;
using nbcharts::PeriodCodeOfLetter;
using nbcharts::PeriodLetterOf;

namespace {

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;

constexpr int64_t kMinute = 600'000'000;
constexpr int64_t kSecond = 10'000'000;

// An Eastern wall-clock time as UTC ticks.
int64_t At(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return nbnet::EasternToUtc(DaysFromCivil(y, m, d) * kTicksPerDay + ((hh * 60 + mm) * 60 + ss) * kSecond);
}

ChartPoint Bar(int64_t time, double close, int64_t volume = 100) {
  return ChartPoint(time, volume, close, close + 0.5, close - 0.5, close);
}

class ChartBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadSeededTimeZones();
    plat::SetUtcClock(&clock_);
  }
  void TearDown() override { plat::SetUtcClock(nullptr); }
  plat::ManualUtcClock clock_{At(2024, 1, 19, 16, 30)};
};

TEST_F(ChartBarsTest, BarsStartAtTheirPeriodInEasternTime) {
  struct Case {
    int32_t code;
    int64_t time, start;
  } cases[] = {
      {3, At(2024, 1, 19, 12, 7, 30), At(2024, 1, 19, 12, 5)},
      {1, -1, -kMinute},                                      // before 1970: still toward minus infinity
      {7, At(2024, 7, 3, 14, 59), At(2024, 7, 3, 14)},
      {8, At(2024, 1, 19, 23, 59), At(2024, 1, 19)},          // 04:59 UTC of the 20th
      {8, At(2024, 7, 2, 22), At(2024, 7, 2)},                // daylight time
      {9, At(2024, 1, 14, 20), At(2024, 1, 14)},              // a Sunday evening: that Sunday
      {9, At(2022, 1, 1, 12), At(2021, 12, 26)},              // Saturday, January 1: the year before
      {9, At(2024, 1, 2, 12), At(2023, 12, 31)},
      {10, At(2024, 3, 1) - 1, At(2024, 2, 1)},
      {11, At(2024, 7, 3, 9), At(2024, 1, 1)},
      {0, At(2024, 1, 19, 12, 7, 30), At(2024, 1, 19, 12, 7, 30)},
      {12, At(2024, 1, 19, 12, 7, 30), At(2024, 1, 19, 12, 7, 30)},
  };
  for (const Case& c : cases) EXPECT_EQ(FloorToBarPeriod(c.code, c.time), c.start) << c.code << " " << c.time;

  struct Next {
    int32_t code;
    int64_t time, next;
  } next[] = {
      {3, At(2024, 1, 19, 10), At(2024, 1, 19, 10, 5)},  {8, At(2024, 3, 9), At(2024, 3, 10)},
      {8, At(2024, 3, 10), At(2024, 3, 11)},              // the spring day has 23 hours
      {9, At(2024, 1, 14), At(2024, 1, 21)},             {10, At(2024, 12, 1), At(2025, 1, 1)},
      {11, At(2024, 5, 1), At(2025, 1, 1)},              {0, 42, 42},
  };
  for (const Next& c : next) EXPECT_EQ(NextBarStart(c.time, c.code), c.next) << c.code;

  const int32_t perDay[] = {330, 165, 66, 33, 22, 11, 5};
  for (int32_t code = 1; code <= 7; ++code) EXPECT_EQ(BarsPerDay(code), perDay[code - 1]);
  EXPECT_EQ(BarsPerDay(8), 1);
  const char letters[] = "T1111111DWMW";
  for (int32_t code = 0; code <= 11; ++code) EXPECT_EQ(PeriodLetterOf(code), letters[code]) << code;
  EXPECT_EQ(PeriodCodeOfLetter('1'), 1);
  EXPECT_EQ(PeriodCodeOfLetter('D'), 8);
  EXPECT_EQ(PeriodCodeOfLetter('M'), 10);
  EXPECT_EQ(PeriodCodeOfLetter('T'), 0);
  EXPECT_EQ(PeriodCodeOfLetter('W'), 9);
  EXPECT_EQ(PeriodCodeOfLetter('x'), 9);
}

TEST_F(ChartBarsTest, SessionsAreEasternHoursWithTheirEndsOutside) {
  struct Case {
    int64_t time;
    int32_t session;
    bool in;
  } cases[] = {
      {At(2024, 1, 19, 9, 29, 59), 0, false}, {At(2024, 1, 19, 9, 30), 0, true},
      {At(2024, 1, 19, 15, 59, 59), 0, true}, {At(2024, 1, 19, 16), 0, false},
      {At(2024, 1, 19, 7, 59), 1, false},     {At(2024, 1, 19, 8), 1, true},
      {At(2024, 1, 19, 17, 59), 1, true},     {At(2024, 1, 19, 18), 1, false},
      {At(2024, 1, 19, 3), 2, true},          {At(2024, 1, 19, 12), 3, false},
      {At(2024, 3, 10, 9, 30), 0, true},      {At(2024, 3, 10, 9, 29), 0, false},  // the spring day
      {At(2024, 11, 3, 15, 59), 0, true},     {At(2024, 11, 3, 16), 0, false},     // the autumn day
  };
  for (const Case& c : cases) EXPECT_EQ(InSession(c.time, c.session), c.in) << c.time << " " << c.session;
}

TEST_F(ChartBarsTest, TradesAndBarsFoldIntoABar) {
  const int64_t t = At(2024, 1, 19, 10, 0, 5);
  ChartPoint bar;
  bar.ApplyTrade(0, 10, 100, 0, 1);  // no time: nothing
  EXPECT_EQ(bar, ChartPoint());
  bar.ApplyTrade(t, 10, 100, 9.9, 1);
  EXPECT_EQ(bar, ChartPoint(At(2024, 1, 19, 10), 100, 10, 10, 10, 10, 9.9));
  bar.ApplyTrade(t + kSecond, 10 + 0.5e-8, 10, 9.9, 1);  // within 1e-8 of the high: no new high
  EXPECT_EQ(bar.high, 10);
  bar.ApplyTrade(t + 2 * kSecond, 10.5, 50, 10.1, 1);
  bar.ApplyTrade(t + 20 * kMinute, 9.5, 50, 10.0, 1);  // a later period is folded in all the same
  EXPECT_EQ(bar, ChartPoint(At(2024, 1, 19, 10), 210, 10, 10.5, 9.5, 9.5, 10.0));

  ChartPoint into;
  into.MergeBar(ChartPoint(t, 5, 0, 11, 9, 10));  // a zero price: nothing
  EXPECT_EQ(into, ChartPoint());
  into.MergeBar(ChartPoint(t, 100, 10, 11, 9, 10.5, 10.2));
  EXPECT_EQ(into, ChartPoint(t, 100, 10, 11, 9, 10.5, 10.2));
  into.MergeBar(ChartPoint(t + kMinute, 50, 10.6, 12, 9.5, 11, 10.4));
  EXPECT_EQ(into, ChartPoint(t, 150, 10, 12, 9, 11, 10.4));
}

TEST_F(ChartBarsTest, ChartTradesAndUpdatesMoveTheCurrentBar) {
  MsgHistChart chart;
  chart.periodCode = 8;
  chart.ApplyTrade(At(2024, 1, 18, 11), 20, 300, 19.9);  // no current bar yet: one starts
  EXPECT_TRUE(chart.bars.empty());
  EXPECT_EQ(chart.currentBar, ChartPoint(At(2024, 1, 18), 300, 20, 20, 20, 20, 19.9));
  chart.ApplyTrade(At(2024, 1, 18, 15), 21, 100, 20.1);
  // A trade of the next day finishes the bar it replaces (kept, as AddBar keeps it).
  chart.ApplyTrade(At(2024, 1, 19, 9, 31), 22, 200, 22);
  ASSERT_EQ(chart.bars.size(), 1u);
  EXPECT_EQ(chart.bars[0], ChartPoint(At(2024, 1, 18), 400, 20, 21, 20, 21, 20.1));
  EXPECT_EQ(chart.currentBar, ChartPoint(At(2024, 1, 19), 200, 22, 22, 22, 22, 22));

  // Level 1 as a bar: today's merges into the current bar; another day's replaces it.
  chart.AddBar(ChartPoint(At(2024, 1, 19, 16), 5000, 21.5, 23, 21, 22.5));
  EXPECT_TRUE(chart.lastBarApplied);
  EXPECT_EQ(chart.currentBar, ChartPoint(At(2024, 1, 19), 5200, 22, 23, 21, 22.5, 0));
  chart.AddBar(ChartPoint(At(2024, 1, 22, 10), 10, 23, 23, 23, 23));
  ASSERT_EQ(chart.bars.size(), 2u);
  EXPECT_EQ(chart.bars[1].time, At(2024, 1, 19));
  EXPECT_EQ(chart.currentBar.time, At(2024, 1, 22));

  // One-minute updates: the same minute twice overwrites and counts once.
  MsgHistChart minutes;
  minutes.MergeChartUpdate(ChartPoint(At(2024, 1, 19, 10, 5), 100, 10, 11, 9, 10.5, 10.2));
  minutes.MergeChartUpdate(ChartPoint(At(2024, 1, 19, 10, 5), 300, 10, 11.5, 9, 11, 10.4));
  ASSERT_EQ(minutes.bars.size(), 1u);
  EXPECT_EQ(minutes.unitCount, 1u);
  EXPECT_EQ(minutes.bars[0].volume, 300);
  EXPECT_EQ(minutes.currentBar, ChartPoint(At(2024, 1, 19, 10, 6), 0, 11, 11, 11, 11, 10.4));
  // A current bar that traded is finished before the next minute's update.
  minutes.currentBar.ApplyTrade(At(2024, 1, 19, 10, 6, 30), 11.2, 50, 10.5, 1);
  minutes.MergeChartUpdate(ChartPoint(At(2024, 1, 19, 10, 7), 80, 11.2, 11.3, 11.1, 11.3, 10.6));
  ASSERT_EQ(minutes.bars.size(), 3u);
  EXPECT_EQ(minutes.unitCount, 3u);
  EXPECT_EQ(minutes.bars[1].time, At(2024, 1, 19, 10, 6));
  EXPECT_EQ(minutes.bars[2].time, At(2024, 1, 19, 10, 7));
}

// The level 1 record as the daily bar: a last flagged without the day's low (or high) may lie
// beyond them; the bar's low and high still hold its close.
TEST_F(ChartBarsTest, ALevelOneBarHoldsItsClose) {
  struct Case {
    const char* what;
    ChartPoint current;  // the current bar before
    ChartPoint level1;   // volume, open, high, low, last
    ChartPoint after;
  };
  const int64_t today = At(2024, 1, 19), monday = At(2024, 1, 22);
  const Case cases[] = {
      {"today's, a last under the day's low, merged into a traded bar", ChartPoint(today, 400, 20, 21, 19.5, 20),
       ChartPoint(At(2024, 1, 19, 11), 500, 20, 21, 19.5, 19.2), ChartPoint(today, 900, 20, 21, 19.2, 19.2)},
      {"today's, a last over the day's high, into an empty bar", ChartPoint(),
       ChartPoint(At(2024, 1, 19, 11), 500, 20, 21, 19.5, 21.4), ChartPoint(today, 500, 20, 21.4, 19.5, 21.4)},
      {"another day's, a last under its low", ChartPoint(today, 400, 20, 21, 19.5, 20),
       ChartPoint(At(2024, 1, 22, 10), 30, 20, 20.5, 19.8, 19.6), ChartPoint(monday, 30, 20, 20.5, 19.6, 19.6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsgHistChart chart;
    chart.periodCode = 8;
    chart.currentBar = c.current;
    chart.AddBar(c.level1);
    EXPECT_EQ(chart.currentBar, c.after);
  }
}

// An update of a minute before the current bar's: the minute just closed sent again after the
// next minute traded, or after a snapshot that already held the next minute. The bars stay in
// time order, the minute's bar is replaced or put in its place, the current bar stays.
TEST_F(ChartBarsTest, AnEarlierMinutesUpdateKeepsTheBarsInOrder) {
  const int64_t t0 = At(2024, 1, 19, 10, 5);
  struct Case {
    const char* what;
    std::vector<int64_t> finished;  // minutes after t0 of the finished bars
    int64_t current;                // minute after t0 of the current bar
    int64_t currentVolume;
    int64_t update;                 // minute after t0 of the update
    std::vector<int64_t> after;     // minutes after t0 of the finished bars afterwards
  };
  const Case cases[] = {
      {"the minute just closed again, the next one traded", {0}, 1, 50, 0, {0}},
      {"the minute just closed after a snapshot whose current bar is the next", {-1}, 1, 70, 0, {-1, 0}},
      {"a minute closed earlier, the next one traded", {-2, -1, 0}, 1, 50, -1, {-2, -1, 0}},
      {"an old minute missing among the bars", {-3, -1, 0}, 1, 0, -2, {-3, -2, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsgHistChart chart;
    for (int64_t m : c.finished) chart.bars.push_back(ChartPoint(t0 + m * kMinute, 100, 10, 11, 9, 10.5, 10.2));
    chart.unitCount = c.finished.size();
    const ChartPoint current(t0 + c.current * kMinute, c.currentVolume, 11, 11.2, 10.9, 11.1, 10.5);
    chart.currentBar = current;
    const ChartPoint update(t0 + c.update * kMinute, 400, 10, 12, 9, 11.5, 10.4);
    chart.MergeChartUpdate(update);
    std::vector<int64_t> after;
    for (const ChartPoint& b : chart.bars) after.push_back((b.time - t0) / kMinute);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(chart.unitCount, c.after.size());
    EXPECT_EQ(chart.currentBar, current);
    for (const ChartPoint& b : chart.bars)
      if (b.time == update.time) EXPECT_EQ(b, update);
  }
}

TEST_F(ChartBarsTest, SnapshotsBecomeMinuteBarsWithTheLastAsCurrent) {
  using QuoteMessages::MsgRspChartSnapshot;
  NBPtr::buffer_ptr b = MsgRspChartSnapshot::New(nullptr);
  auto* m = const_cast<MsgRspChartSnapshot*>(MessageIn<MsgRspChartSnapshot>(b));
  m->text = "ABC";
  m->tradingDay = static_cast<int32_t>(DaysFromCivil(2024, 7, 3));
  m->sessionStart = At(2024, 7, 3, 9, 30);
  m->bars.push_back({{10, 11, 9, 10.5}, 100, 10.2, 570});
  m->bars.push_back({{0, 0, 0, 0}, 0, 0, 571});  // empty: skipped
  m->bars.push_back({{10.5, 10.8, 10.4, 10.7}, 200, 10.3, 572});
  auto chart = std::make_shared<MsgHistChart>();
  LoadChartFromSnapshot(*chart, *m);
  EXPECT_EQ(chart->Symbol(), "ABC");
  EXPECT_EQ(chart->periodLetter, '1');
  EXPECT_EQ(chart->periodCode, 1);
  ASSERT_EQ(chart->bars.size(), 1u);
  EXPECT_EQ(chart->bars[0], ChartPoint(At(2024, 7, 3, 9, 30), 100, 10, 11, 9, 10.5, 10.2));
  EXPECT_EQ(chart->currentBar, ChartPoint(At(2024, 7, 3, 9, 32), 200, 10.5, 10.8, 10.4, 10.7, 10.3));

  // All empty but the last: the last one is the current bar; an index's volume is 1.
  m->text = ".SPX";
  m->bars = {{{0, 0, 0, 0}, 0, 0, 570}, {{0, 0, 0, 0}, 0, 0, 571}, {{5000, 5001, 4999, 5000.5}, 0, 0, 572}};
  LoadChartFromSnapshot(*chart, *m);  // the same chart, rebuilt
  EXPECT_TRUE(chart->bars.empty());
  EXPECT_EQ(chart->currentBar, ChartPoint(At(2024, 7, 3, 9, 32), 1, 5000, 5001, 4999, 5000.5));
  m->bars.clear();
  LoadChartFromSnapshot(*chart, *m);  // the same chart, rebuilt
  EXPECT_EQ(chart->currentBar, ChartPoint(At(2024, 7, 3, 9, 30), 0, 0, 0, 0, 0));
}

// A minute chart of the given bars, the last one being its current bar.
std::shared_ptr<MsgHistChart> Minutes(std::vector<ChartPoint> bars) {
  auto c = std::make_shared<MsgHistChart>("ABC");
  c->currentBar = bars.back();
  bars.pop_back();
  c->bars = std::move(bars);
  return c;
}

std::vector<int64_t> TimesOf(const MsgHistChart& c) {
  std::vector<int64_t> out;
  for (const ChartPoint& b : c.bars) out.push_back(b.time);
  out.push_back(c.currentBar.time);
  return out;
}

TEST_F(ChartBarsTest, BuildCombinesHistoryAndIntradayForThePeriod) {
  const int64_t d1 = At(2024, 1, 17), d2 = At(2024, 1, 18), d3 = At(2024, 1, 19);
  auto atOf = [](int64_t day, int hh, int mm) { return day + (hh * 60 + mm) * kMinute; };
  // One-minute bars of three days: 15:58 and 15:59 of the first, 9:30 to 9:31 and 15:59 of
  // the others, and a pre-market bar on the last.
  std::vector<ChartPoint> three;
  for (int64_t day : {d1, d2, d3}) {
    if (day == d3) three.push_back(Bar(atOf(day, 8, 0), 9));
    if (day == d1) three.push_back(Bar(atOf(day, 15, 58), 9.5));
    if (day != d1) three.push_back(Bar(atOf(day, 9, 30), 10));
    if (day != d1) three.push_back(Bar(atOf(day, 9, 31), 10.2));
    three.push_back(Bar(atOf(day, 15, 59), 11));
  }
  // Two days back: one bar of the oldest day's last bar in session, then every 5-minute bar
  // of the two newer days (empty ones within a day filled, none overnight).
  std::vector<int64_t> twoDays = {atOf(d1, 15, 55)};
  for (int64_t day : {d2, d3})
    for (int k = 0; k < 78; ++k) twoDays.push_back(atOf(day, 9, 30) + k * 5 * kMinute);
  struct Case {
    const char* what;
    int32_t code;
    uint64_t n;
    bool days;
    std::shared_ptr<MsgHistChart> history, intraday;
    std::vector<int64_t> times;  // finished bars, then the current bar
  } cases[] = {
      {"gap within a day filled", 3, 100, false,
       Minutes({Bar(atOf(d3, 10, 0), 10), Bar(atOf(d3, 10, 20), 12)}), nullptr,
       {atOf(d3, 10, 0), atOf(d3, 10, 5), atOf(d3, 10, 10), atOf(d3, 10, 15), atOf(d3, 10, 20)}},
      {"no fill overnight", 3, 100, false, Minutes({Bar(atOf(d2, 15, 55), 10), Bar(atOf(d3, 9, 30), 12)}), nullptr,
       {atOf(d2, 15, 55), atOf(d3, 9, 30)}},
      {"n = 2 keeps the two newest finished bars", 1, 2, false,
       Minutes({Bar(atOf(d3, 9, 30), 10), Bar(atOf(d3, 9, 31), 11), Bar(atOf(d3, 9, 32), 12), Bar(atOf(d3, 9, 33), 13)}),
       nullptr, {atOf(d3, 9, 31), atOf(d3, 9, 32), atOf(d3, 9, 33)}},
      {"n = 2 days", 3, 2, true, Minutes(three), nullptr, twoDays},
      // The intraday walk counts the current bar: one finished bar stays.
      {"n = 2 from intraday bars", 1, 2, false, nullptr,
       Minutes({Bar(atOf(d3, 9, 30), 10), Bar(atOf(d3, 9, 31), 11), Bar(atOf(d3, 9, 32), 12), Bar(atOf(d3, 9, 33), 13)}),
       {atOf(d3, 9, 32), atOf(d3, 9, 33)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsgHistChart out;
    out.Build(c.code, c.n, c.days, 0, c.history.get(), c.intraday.get());
    EXPECT_EQ(TimesOf(out), c.times);
    EXPECT_EQ(out.unitCount, out.bars.size() + 1);
    EXPECT_EQ(out.periodCode, c.code);
    EXPECT_EQ(out.periodLetter, '1');
    EXPECT_EQ(out.Symbol(), "ABC");
  }
  // The three empty bars of the gap are flat at the close before them.
  MsgHistChart gap;
  gap.Build(3, 100, false, 0, cases[0].history.get(), nullptr);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(gap.bars[i].close, 10);
    EXPECT_EQ(gap.bars[i].high, 10);
    EXPECT_EQ(gap.bars[i].volume, 0);
  }
  // The oldest day's bar is made of its last bar in session only.
  MsgHistChart two;
  two.Build(3, 2, true, 0, cases[3].history.get(), nullptr);
  EXPECT_EQ(two.bars[0].close, 11);
  EXPECT_EQ(two.bars[0].volume, 100);  // only the in-session 15:59 bar of the oldest day
  // n = 0 takes nothing from history: only the intraday chart.
  MsgHistChart none;
  none.Build(3, 0, false, 0, cases[3].history.get(), Minutes({Bar(atOf(d3, 10, 0), 10), Bar(atOf(d3, 10, 1), 10.1)}).get());
  EXPECT_EQ(TimesOf(none), std::vector<int64_t>({atOf(d3, 10, 0)}));
}

TEST_F(ChartBarsTest, BuildOfTicksMakesEachElementItsOwnBar) {
  // A tick chart's period does not advance: each element of its own time is a bar, elements
  // of one time are one bar, and the build returns.
  const int64_t t = At(2024, 1, 19, 10);
  auto ticks = Minutes({Bar(t, 10), Bar(t + kSecond, 10.5), Bar(t + kSecond, 11), Bar(t + 3 * kSecond, 12)});
  MsgHistChart out;
  out.Build(0, 100, false, 0, nullptr, ticks.get());
  EXPECT_EQ(out.periodLetter, 'T');
  EXPECT_EQ(TimesOf(out), std::vector<int64_t>({t, t + kSecond, t + 3 * kSecond}));
  ASSERT_EQ(out.bars.size(), 2u);
  EXPECT_EQ(out.bars[1].close, 11);
  EXPECT_EQ(out.bars[1].volume, 200);
  EXPECT_EQ(out.currentBar.close, 12);
}

TEST_F(ChartBarsTest, BuildOfDaysAndLongerTakesTodayAsTheCurrentBar) {
  auto days = std::make_shared<MsgHistChart>("ABC");
  days->bars = {Bar(At(2024, 1, 16), 10), Bar(At(2024, 1, 17), 11), ChartPoint(At(2024, 1, 18), 0, 0, 0, 0, 0),
                Bar(At(2024, 1, 18, 12), 12)};
  days->currentBar = Bar(At(2024, 1, 19), 13);
  // The newest three elements; the empty one among them is left out.
  MsgHistChart daily;
  daily.Build(8, 3, false, 0, days.get(), nullptr);
  EXPECT_EQ(TimesOf(daily), std::vector<int64_t>({At(2024, 1, 18), At(2024, 1, 19)}));
  EXPECT_EQ(daily.periodLetter, 'D');
  EXPECT_EQ(daily.unitCount, 2u);

  // Without today's bar the current bar is today's, empty but for the close before it.
  days->currentBar = Bar(At(2024, 1, 18, 15), 12.5);
  MsgHistChart yesterday;
  yesterday.Build(8, 10, false, 0, days.get(), nullptr);
  EXPECT_EQ(yesterday.currentBar.time, At(2024, 1, 19));
  EXPECT_EQ(yesterday.currentBar.close, 12.5);
  // Two bars of the 18th are one bar.
  EXPECT_EQ(TimesOf(yesterday), std::vector<int64_t>({At(2024, 1, 16), At(2024, 1, 17), At(2024, 1, 18), At(2024, 1, 19)}));
  EXPECT_EQ(yesterday.bars[2], ChartPoint(At(2024, 1, 18), 200, 12, 13, 11.5, 12.5));

  // Weekly bars of a year chart are one bar per year.
  auto weeks = std::make_shared<MsgHistChart>("ABC");
  weeks->bars = {Bar(At(2022, 12, 18), 9), Bar(At(2023, 1, 1), 10, 100), Bar(At(2023, 6, 4), 14, 200),
                 Bar(At(2023, 12, 24), 12, 300)};
  weeks->currentBar = Bar(At(2024, 1, 14), 13);
  MsgHistChart years;
  years.Build(11, 100, false, 0, weeks.get(), nullptr);
  EXPECT_EQ(TimesOf(years), std::vector<int64_t>({At(2022, 1, 1), At(2023, 1, 1), At(2024, 1, 1)}));
  EXPECT_EQ(years.bars[1], ChartPoint(At(2023, 1, 1), 600, 10, 14.5, 9.5, 12));
}

TEST_F(ChartBarsTest, BarsAsTextAreEasternLinesOfPricesAndVolume) {
  MsgHistChart chart;
  chart.bars = {ChartPoint(At(2024, 7, 3, 9, 5), 1200, 10, 10.12346, 9.5, 10.1),
                ChartPoint(At(2024, 12, 31, 15, 59), 7, 300, 300.25, 299.00004, 300.5)};
  chart.currentBar = Bar(At(2025, 1, 2), 1);  // not written
  std::ostringstream out;
  chart.WriteText(out);
  EXPECT_EQ(out.str(),
            "2024/07/03 09:05\t10\t10.1235\t9.5\t10.1\t1200\n"
            "2024/12/31 15:59\t300\t300.25\t299\t300.5\t7\n");
  std::ostringstream empty;
  MsgHistChart().WriteText(empty);
  EXPECT_EQ(empty.str(), "");
}

// What an extension sees of a chart: the finished bars and always the pending one.
TEST_F(ChartBarsTest, TheExtensionViewCountsThePendingBarAndEndsInIt) {
  MsgHistChart chart("IBM");
  const nbrt::NimbrelTrader::N_Chart& fresh = chart;
  EXPECT_EQ(fresh.GetSize(), 1u);
  EXPECT_EQ(fresh.GetPoint(0).GetClose(), 0);
  EXPECT_EQ(fresh.GetPoint(0).GetTime(), 0);
  chart.bars = {Bar(5 * kSecond, 10), Bar(7 * kSecond - 1, 11)};
  chart.currentBar = Bar(9 * kSecond, 12, 300);
  const nbrt::NimbrelTrader::N_Chart& view = chart;
  EXPECT_EQ(view.GetSize(), 3u);
  EXPECT_EQ(view.GetPoint(0).GetClose(), 10);
  EXPECT_EQ(view.GetPoint(0).GetTime(), 5);
  EXPECT_EQ(view.GetPoint(1).GetTime(), 6);  // one tick short of a second: the second before
  EXPECT_EQ(view.GetPoint(2).GetVolume(), 300);
  // Any index past the finished bars is the pending bar.
  EXPECT_EQ(&view.GetPoint(2), &view.GetPoint(1'000'000'000'000ull));
  EXPECT_EQ(view.GetPoint(~0ull).GetClose(), 12);
}

}  // namespace
