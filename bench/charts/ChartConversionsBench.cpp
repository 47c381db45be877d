// The chart's conversions of one repaint: label times to bar positions (100 and 1,000 times
// over 10,000 and 500,000 one-minute bars in view) and 2,000 pixel columns to positions and
// times, beside the linear walk over the bars for the smaller run; and painting 1,000
// rectangles (Cut then Append) over a picture of 500 tiles.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ui/chart/ChartBarWindow.h"
#include "ui/draw/NineGrid.h"

using plat::POINT;
using plat::RECT;

using nbui::draw::BitsView;
using nbui::chart::ChartBarWindow;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace {

// Times count units of which 10,000,000 make a second, so a minute is 60 × 10,000,000 =
// 600,000,000. kStart is a whole multiple of kMinute, which puts each bar's start on a minute.
constexpr int64_t kMinute = 600'000'000;
constexpr int64_t kStart = 639'000'000'000'000'000;

// The chart keeps its newest bar apart in currentBar, one minute after the last of the finished
// ones. The window's end therefore counts one more than asked: 10,000 bars give end 10,001, with
// the current bar at index 10,000.
ChartBarWindow Run(int64_t bars) {
  auto chart = std::make_shared<HistChartMessages::MsgHistChart>("BENCH");
  chart->periodCode = 1;
  chart->bars.resize(static_cast<size_t>(bars));
  for (int64_t i = 0; i < bars; ++i) chart->bars[static_cast<size_t>(i)].time = kStart + i * kMinute;
  chart->currentBar.time = kStart + bars * kMinute;
  ChartBarWindow w;
  w.data = chart;
  w.end = bars + 1;
  w.now = chart->currentBar.time;
  return w;
}

// Label times spread over the run.
std::vector<int64_t> Labels(int64_t bars, int64_t n) {
  std::vector<int64_t> t;
  // Multiplying before dividing spreads the labels evenly: with 10,000 bars and 100 labels, label
  // 3 belongs to bar 300. The 17 seconds put it inside the bar rather than on its edge.
  for (int64_t i = 0; i < n; ++i) t.push_back(kStart + (bars * i / n) * kMinute + 17 * 10'000'000);
  return t;
}

void BM_TimesToPositions(benchmark::State& state) {
  const ChartBarWindow w = Run(state.range(0));
  const std::vector<int64_t> times = Labels(state.range(0), state.range(1));
  std::vector<double> out(times.size());
  for (auto _ : state) {
    w.TimesToPositions(times.data(), times.data() + times.size(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TimesToPositions)->Args({10'000, 100})->Args({10'000, 1'000})->Args({500'000, 100})->Args({500'000, 1'000})
    ->Unit(benchmark::kMicrosecond);

// The walk over every bar for every time still unassigned, as a baseline.
void BM_TimesToPositionsLinearWalk(benchmark::State& state) {
  const ChartBarWindow w = Run(state.range(0));
  const std::vector<int64_t> times = Labels(state.range(0), state.range(1));
  std::vector<double> out(times.size());
  // P is the seconds in a one-minute bar, and ticks is the same length in the unit of the times.
  const int64_t P = 60, ticks = P * 10'000'000;
  for (auto _ : state) {
    // The flags are made anew in each pass; otherwise later passes would find every label assigned
    // and measure an empty walk.
    std::vector<bool> done(times.size(), false);
    const int64_t s0 = w.Start(0);
    for (int32_t i = 0; i < w.Count(); ++i) {
      const int64_t si = w.Start(i);
      for (size_t k = 0; k < times.size(); ++k) {
        if (done[k]) continue;
        const int64_t u = times[k];
        // A bar covers its start but not its end. A label 17 seconds into bar 300 gives 300 +
        // 17/60, about 300.283; the integer division drops any part of a second first.
        if (si <= u && u - si < ticks) {
          out[k] = i + static_cast<double>((u - si) / 10'000'000) / P;
          done[k] = true;
        } else if (u < si) {
          // A time before the first bar becomes a negative fraction: 30 seconds early gives -0.5.
          // A time in a gap between bars takes the index of the next bar.
          out[k] = u <= s0 ? static_cast<double>((u - s0) / 10'000'000) / P : i;
          done[k] = true;
        }
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}
// The 500,000-bar run is left out because the cost grows with bars times labels: 10,000 bars and
// 1,000 labels already mean about 10 million checks of the flags.
BENCHMARK(BM_TimesToPositionsLinearWalk)->Args({10'000, 100})->Args({10'000, 1'000})->Unit(benchmark::kMicrosecond);

void BM_PixelsToPositionsAndTimes(benchmark::State& state) {
  const ChartBarWindow w = Run(500'000);
  std::vector<int32_t> xs(2'000);
  for (int32_t i = 0; i < 2'000; ++i) xs[static_cast<size_t>(i)] = i;
  // The conversion writes through raw pointers, so both outputs are sized to one entry per pixel
  // column beforehand.
  std::vector<int64_t> times(xs.size());
  std::vector<double> positions(xs.size());
  for (auto _ : state) {
    w.PixelsToPositionsAndTimes(0, 2'000, xs.data(), xs.data() + xs.size(), times.data(), positions.data());
    benchmark::DoNotOptimize(times.data());
  }
}
BENCHMARK(BM_PixelsToPositionsAndTimes)->Unit(benchmark::kMicrosecond);

void BM_TileRowsCutAppend(benchmark::State& state) {
  static uint32_t pixel = 0;
  const BitsView source(&pixel, 1, 1, RECT{0, 0, 1, 1});
  nbui::draw::TileRows picture;
  // The starting picture is 20 rows of 25 tiles, each 40 by 30, which fill 1000 by 600 without
  // overlapping.
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 25; ++x) {
      const nbui::draw::TileSpec s(RECT{x * 40, y * 30, x * 40 + 40, y * 30 + 30}, source, POINT{});
      picture.Cut(s);
      picture.Append(s);
    }
  uint32_t seed = 1;
  for (auto _ : state) {
    // Each pass paints over a fresh copy, so it begins with the same 500 tiles instead of the last
    // pass's pieces. The copy is part of the measured time.
    nbui::draw::TileRows rows = picture;
    for (int k = 0; k < 1'000; ++k) {
      // The unsigned arithmetic wraps by definition, so the sequence is the same in every run. The
      // seed carries on from pass to pass, so the passes paint at different places.
      seed = seed * 1103515245u + 12345u;
      // x is at most 959 and y at most 569, so a 40 by 30 rectangle ends at 999 and 599 at the
      // furthest and stays inside the picture.
      const int32_t x = static_cast<int32_t>((seed >> 8) % 960), y = static_cast<int32_t>((seed >> 18) % 570);
      const nbui::draw::TileSpec s(RECT{x, y, x + 40, y + 30}, source, POINT{});
      rows.Cut(s);
      rows.Append(s);
    }
    benchmark::DoNotOptimize(rows.bands.data());
  }
}
BENCHMARK(BM_TileRowsCutAppend)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
