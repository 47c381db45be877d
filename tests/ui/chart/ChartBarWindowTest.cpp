// Times to bar positions and pixel columns to positions and times over a chart's run of bars.
#include "ui/chart/ChartBarWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/SeededTimeZones.h"

using nbui::chart::ChartBarWindow;

using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartbarwindowtest {

// Times here are counts of 100-nanosecond ticks, so one second is 10,000,000 of them.
constexpr int64_t kSecond = 10'000'000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kDay = 1440 * kMinute;
constexpr int64_t k0930 = 639'000'000'000'000'000;  // a minute boundary

// Builds a window over all the given starts: first is 0 and end is one past the last bar. The
// window shares ownership of the chart, so it stays usable after this returns.
ChartBarWindow BarRun(int32_t period, const std::vector<int64_t>& starts) {
  auto chart = std::make_shared<HistChartMessages::MsgHistChart>("IBM");
  chart->periodCode = period;
  for (int64_t t : starts) {
    HistChartMessages::ChartPoint p;
    p.time = t;
    p.close = 1;
    chart->bars.push_back(p);
  }
  ChartBarWindow w;
  w.data = chart;
  w.first = 0;
  w.end = static_cast<int64_t>(starts.size());
  // With no bars there is no last start to take, so a fixed minute stands in; a test that depends
  // on the current time sets it afterwards.
  w.now = starts.empty() ? k0930 : starts.back();
  return w;
}

std::vector<double> Positions(const ChartBarWindow& w, const std::vector<int64_t>& times) {
  // Prefilled with 99, which no case expects, so an output the call leaves unwritten fails the
  // comparison.
  std::vector<double> out(times.size(), 99);
  w.TimesToPositions(times.data(), times.data() + times.size(), out.data());
  return out;
}

TEST(ChartBarWindow, TimesToPositions) {
  LoadSeededTimeZones();
  const ChartBarWindow minutes = BarRun(1, {k0930, k0930 + kMinute});
  struct Case {
    const char* what;
    int64_t time;
    double position;
  } cases[] = {
      {"half into the first bar", k0930 + 30 * kSecond, 0.5},
      {"the end of the second", k0930 + kMinute + 59 * kSecond, 1 + 59.0 / 60},
      {"a minute before the first", k0930 - kMinute, -1},
      {"after the last: whole periods on", k0930 + 3 * kMinute, 3},
      {"whole seconds only", k0930 + 9 * kSecond / 10, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Positions(minutes, {c.time})[0], c.position, 1e-9) << c.what;

  // Daily bars with a gap of two days: a time in the gap takes the next bar's start.
  const int64_t d0 = FloorToBarPeriod(8, k0930);
  const ChartBarWindow days = BarRun(8, {d0, d0 + 3 * kDay});
  // The first bar's day ends at d0 + 1 day and the next bar starts at d0 + 3 days; 1.5 days in
  // lies between them and gives exactly 1, with no interpolation across the gap.
  EXPECT_EQ(Positions(days, {d0 + kDay + kDay / 2})[0], 1);
  // No bars: every output -1.
  EXPECT_EQ(Positions(BarRun(1, {}), {k0930, 0}), (std::vector<double>{-1, -1}));
}

TEST(ChartBarWindow, PixelsToPositionsAndTimes) {
  LoadSeededTimeZones();
  const ChartBarWindow w = BarRun(1, {k0930, k0930 + kMinute});
  const std::vector<int32_t> xs = {100, 300, 150, 75};
  std::vector<int64_t> times(xs.size());
  std::vector<double> positions(xs.size());
  // The plot starts at x 100 and is 200 wide, so each of the two bars takes 100 pixels: x 150
  // gives 50 / 200 * 2 = 0.5, and x 75 gives -0.25, which is 15 seconds before the first start.
  w.PixelsToPositionsAndTimes(100, 200, xs.data(), xs.data() + xs.size(), times.data(), positions.data());
  EXPECT_EQ(positions, (std::vector<double>{0, 2, 0.5, -0.25}));
  EXPECT_EQ(times[0], k0930) << "the left end: the first bar's start";
  EXPECT_EQ(times[1], k0930 + 2 * kMinute) << "the right end: a period after the last bar's start";
  EXPECT_EQ(times[2], k0930 + 30 * kSecond);
  EXPECT_EQ(times[3], k0930 - 15 * kSecond) << "before the first bar, from its start";

  // No bars: position 0 and the start of the current period everywhere.
  ChartBarWindow empty = BarRun(1, {});
  // 90 seconds on falls inside the second minute, so the current one-minute period starts at k0930
  // + kMinute.
  empty.now = k0930 + 90 * kSecond;
  // Both output vectors still hold the earlier results, so the call has to overwrite every
  // element.
  empty.PixelsToPositionsAndTimes(100, 200, xs.data(), xs.data() + xs.size(), times.data(), positions.data());
  EXPECT_EQ(positions, (std::vector<double>(4, 0)));
  EXPECT_EQ(times, (std::vector<int64_t>(4, k0930 + kMinute)));
}

}  // namespace chartbarwindowtest
