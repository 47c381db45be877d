// Chart studies over 1,000,000 one-minute bars: the full computation of each study (stepping
// through the bars, and over the chart's packed columns), one bar appended and one trade into
// the newest bar, beside plain one-pass loops of the same formulas (running sums, no
// allocation in the loop) over the same closes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "ui/chart/studies/Plotable.h"

namespace chartstudies = nbui::chart::chartstudies;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace {

using chartstudies::Chart;
using chartstudies::PlotablePtr;
using chartstudies::SeriesParams;
using HistChartMessages::ChartPoint;

constexpr size_t kBars = 1'000'000;
constexpr int64_t kMinute = 600'000'000;

// Built on the first call and shared from then on, so a benchmark that changes the bars takes its
// own copy, as BM_StudyAppendAndTrade does. The generator's seed is fixed, so runs with the same
// standard library see the same prices.
const Chart& Bars() {
  static const Chart chart = [] {
    Chart c("AAPL");
    c.periodCode = 1;
    std::mt19937_64 random(3);
    std::normal_distribution<double> step(0, 0.2);
    double price = 100;
    c.bars.reserve(kBars);
    for (size_t i = 0; i < kBars; ++i) {
      price = std::max(1.0, price + step(random));
      // Open and close are both the price, with high and low 0.1 to either side. The plain
      // stochastics loops depend on this: they rebuild the highs and lows from the closes with the
      // same 0.1.
      const ChartPoint b(static_cast<int64_t>(i) * kMinute + 1, 100 + static_cast<int64_t>(i % 50), price,
                         price + 0.1, price - 0.1, price, price);
      // The last bar goes into currentBar instead, so bars ends up with 999,999 records.
      if (i + 1 < kBars)
        c.bars.push_back(b);
      else
        c.currentBar = b;
    }
    return c;
  }();
  return chart;
}

const std::vector<double>& Closes() {
  static const std::vector<double> closes = [] {
    std::vector<double> out;
    for (size_t i = 0; i < Bars().ElementCount(); ++i) out.push_back(Bars().Element(i).close);
    return out;
  }();
  return closes;
}

SeriesParams Study(int32_t kind, uint32_t p, uint32_t p2 = 0, uint32_t p3 = 0) {
  SeriesParams s;
  s.kind = kind;
  s.period = p;
  s.period2 = p2;
  s.period3 = p3;
  s.periodCode = 1;
  return s;
}

// kind, period, period 2, period 3 per benchmark argument.
const SeriesParams kStudies[] = {Study(2, 20),  Study(3, 20),  Study(4, 20),     Study(5, 20),  Study(6, 20),
                                 Study(7, 20),  Study(8, 20),  Study(10, 12, 26, 9), Study(11, 14), Study(12, 14, 3, 3),
                                 Study(13, 20), Study(14, 20), Study(21, 0)};

// Made on the first call. BM_StudyFull asks for it ahead of its timed loop, so the packing is not
// charged to a study.
const chartstudies::BarColumns& Columns() {
  static const chartstudies::BarColumns columns = chartstudies::BarColumns::Of(Bars());
  return columns;
}

// Second argument 1: over the chart's columns, made once per delivery for all its studies
// (BM_BarColumns); 0: stepping through the bar records.
void BM_StudyFull(benchmark::State& state) {
  // The argument indexes the 13 entries of kStudies. A study added there is measured only once the
  // ranges 0 to 12 here and in BM_StudyAppendAndTrade are widened.
  const SeriesParams& p = kStudies[state.range(0)];
  const Chart& c = Bars();
  const chartstudies::BarColumns* columns = state.range(1) ? &Columns() : nullptr;
  PlotablePtr s = chartstudies::MakeSeries(p);
  for (auto _ : state) {
    s->Compute(c, 0, c.ElementCount(), nullptr, columns);
    benchmark::DoNotOptimize(s->CurrentValue(0));
  }
  state.SetLabel(s->Label() + (columns ? " over the columns" : " stepping"));
}
BENCHMARK(BM_StudyFull)->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1), {0, 1}})->Unit(benchmark::kMillisecond);

// The columns of the million bars, once per delivery: made anew (argument 0), or filled into
// the storage of the last delivery (1), as the chart window does.
void BM_BarColumns(benchmark::State& state) {
  chartstudies::BarColumns kept = chartstudies::BarColumns::Of(Bars());
  for (auto _ : state) {
    if (state.range(0)) {
      kept.Fill(Bars());
      benchmark::DoNotOptimize(kept.close.back());
    } else {
      // The temporary is also destroyed within the iteration, so this case pays for releasing the
      // storage as well as for making it.
      benchmark::DoNotOptimize(chartstudies::BarColumns::Of(Bars()).close.back());
    }
  }
  state.SetLabel(state.range(0) ? "refilled" : "made anew");
}
BENCHMARK(BM_BarColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One bar appended (the former newest committed) and one trade into the newest bar.
void BM_StudyAppendAndTrade(benchmark::State& state) {
  const SeriesParams& p = kStudies[state.range(0)];
  Chart c = Bars();
  // Room for about four million appended bars, so that the vector does not reallocate and move
  // over a million records inside a timed iteration.
  c.bars.reserve(kBars + 4'000'000);
  PlotablePtr s = chartstudies::MakeSeries(p);
  // The full pass runs before the timing starts, so each Follow below has only one new or one
  // changed bar to take in.
  s->Compute(c, 0, c.ElementCount());
  int64_t t = static_cast<int64_t>(kBars) * kMinute + 1;
  double price = c.currentBar.close;
  for (auto _ : state) {
    // The newest bar must be committed before currentBar is overwritten, or its record would be
    // lost.
    c.bars.push_back(c.currentBar);
    price += (t & 64) ? 0.01 : -0.01;
    c.currentBar = ChartPoint(t, 100, price, price + 0.1, price - 0.1, price, price);
    t += kMinute;
    s->Follow(c, 0, c.ElementCount());
    // The bar count stays the same and only the close moves, still under the high, which is 0.1
    // above the price. The reported time covers both Follow calls.
    c.currentBar.close += 0.02;
    s->Follow(c, 0, c.ElementCount());
    benchmark::DoNotOptimize(s->CurrentValue(0));
  }
  state.SetLabel(s->Label() + " (a bar and a trade)");
}
BENCHMARK(BM_StudyAppendAndTrade)->DenseRange(0, 12)->Unit(benchmark::kNanosecond);

// ---- plain loops ---------------------------------------------------------------------------

void PlainSma(const double* c, size_t n, size_t p, double* out) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // The window briefly holds p + 1 closes until the oldest is taken off. With p = 20 the first
    // average appears at i = 19, and c[0] leaves at i = 20; earlier outputs are 0.
    sum += c[i];
    if (i >= p) sum -= c[i - p];
    out[i] = i + 1 >= p ? sum / p : 0;
  }
}

// The average is seeded with the first close, so n must be at least 1 and there is a value from
// the first bar on. For p = 20 the weight a is 2/21.
void PlainEma(const double* c, size_t n, size_t p, double* out) {
  const double a = 2.0 / (p + 1);
  double e = c[0];
  for (size_t i = 0; i < n; ++i) out[i] = e = i ? e + a * (c[i] - e) : c[0];
}

void PlainRsi(const double* c, size_t n, size_t p, double* out) {
  double g = 0, l = 0;
  for (size_t i = 1; i < n; ++i) {
    const double d = c[i] - c[i - 1], up = d > 0 ? d : 0, down = d < 0 ? -d : 0;
    // The first p changes build plain averages of gains and losses; after that each new change
    // moves them by 1/p of the difference.
    if (i <= p) {
      g += up / p;
      l += down / p;
    } else {
      g += (up - g) / p;
      l += (down - l) / p;
    }
    // Without losses the ratio would divide by zero, so the result is 100. With g = 0.3 and l =
    // 0.1 it is 100 - 100 / 4 = 75. out[0] is not written, as the first bar has no change.
    out[i] = i >= p ? (l == 0 ? 100 : 100 - 100 / (1 + g / l)) : 0;
  }
}

void PlainMacd(const double* c, size_t n, double* out) {
  double f = c[0], s = c[0], g = 0;
  for (size_t i = 0; i < n; ++i) {
    // The weights are 2 / (period + 1): 2/13 for 12 bars, 2/27 for 26 and 0.2 for the 9-bar signal
    // line g. The output is the histogram, the averages' difference less its signal, and starts at
    // 0 because both averages start at c[0].
    f += 2.0 / 13 * (c[i] - f);
    s += 2.0 / 27 * (c[i] - s);
    g += 0.2 * (f - s - g);
    out[i] = f - s - g;
  }
}

void PlainBollinger(const double* c, size_t n, size_t p, double* out) {
  double sum = 0, sq = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += c[i];
    sq += c[i] * c[i];
    if (i >= p) sum -= c[i - p], sq -= c[i - p] * c[i - p];
    const double m = sum / p;
    // The variance is the mean square less the squared mean. Rounding in the running sums can push
    // it slightly below zero on flat prices, and the clamp keeps the square root from giving NaN.
    // Only the upper band is written.
    out[i] = i + 1 >= p ? m + 2 * std::sqrt(std::max(0.0, sq / p - m * m)) : 0;
  }
}

void PlainLinearRegression(const double* c, size_t n, size_t p, double* out) {
  // Sums of x and x squared for x = 0 to p - 1, fixed for the whole run. With p = 20 they are 190
  // and 2470, and d is 13300. p must be at least 2, since d is 0 for a single point.
  const double sx = p * (p - 1) / 2.0, sxx = (p - 1) * p * (2.0 * p - 1) / 6, d = p * sxx - sx * sx;
  double s = 0, t = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i < p) {
      s += c[i];
      t += static_cast<double>(i) * c[i];
    } else {
      // As the window slides, each remaining close moves down one x, so t drops by their sum, and
      // the new close enters at x = p - 1. This has to come before s is updated, because it needs
      // the old sum.
      t = t - (s - c[i - p]) + (p - 1) * c[i];
      s = s - c[i - p] + c[i];
    }
    const double b = (p * t - s * sx) / d;
    // The fitted line's value at the newest bar. For p = 2 and closes 1 and 3, s = 4, t = 3 and
    // the slope b = 2, giving 2 * 1 + (4 - 2) / 2 = 3.
    out[i] = i + 1 >= p ? b * (p - 1) + (s - b * sx) / p : 0;
  }
}

// Stochastics %K(14) with monotonic queues of indexes, smoothed by 3.
void PlainStochastics(const double* c, size_t n, size_t p, double* out, size_t* qh, size_t* ql) {
  // Each queue lives between its begin and end index. Every bar is pushed once and slots are not
  // reused, so qh and ql need room for n entries.
  size_t hb = 0, he = 0, lb = 0, le = 0;
  double k1 = 0, k2 = 0;
  for (size_t i = 0; i < n; ++i) {
    while (he > hb && c[qh[he - 1]] + 0.1 <= c[i] + 0.1) --he;
    qh[he++] = i;
    while (le > lb && c[ql[le - 1]] - 0.1 >= c[i] - 0.1) --le;
    ql[le++] = i;
    // Only one bar leaves the window per step, so a single check is enough: with p = 14, index 0
    // is dropped at i = 14. The front is then the window's extreme.
    if (qh[hb] + p <= i) ++hb;
    if (ql[lb] + p <= i) ++lb;
    const double hh = c[qh[hb]] + 0.1, ll = c[ql[lb]] - 0.1;
    const double k = hh - ll < 1e-8 ? 50 : (c[i] - ll) * 100 / (hh - ll);
    out[i] = (k + k1 + k2) / 3;
    k2 = k1;
    k1 = k;
  }
}

// The same with each extreme's index kept and the window scanned again only when that bar
// leaves it.
void PlainStochasticsRescan(const double* c, size_t n, size_t p, double* out) {
  size_t hi = 0, li = 0;
  double k1 = 0, k2 = 0;
  for (size_t i = 0; i < n; ++i) {
    // The branch keeps the unsigned subtraction from wrapping while the window is still filling.
    const size_t oldest = i + 1 >= p ? i + 1 - p : 0;
    if (i == 0 || hi < oldest) {
      hi = oldest;
      for (size_t k = oldest + 1; k <= i; ++k)
        if (c[k] >= c[hi]) hi = k;
    } else if (c[i] >= c[hi]) {
      // A tie moves the index to the newer bar, which stays in the window longer and so puts off
      // the next scan.
      hi = i;
    }
    if (i == 0 || li < oldest) {
      li = oldest;
      for (size_t k = oldest + 1; k <= i; ++k)
        if (c[k] <= c[li]) li = k;
    } else if (c[i] <= c[li]) {
      li = i;
    }
    const double hh = c[hi] + 0.1, ll = c[li] - 0.1;
    const double k = hh - ll < 1e-8 ? 50 : (c[i] - ll) * 100 / (hh - ll);
    out[i] = (k + k1 + k2) / 3;
    k2 = k1;
    k1 = k;
  }
}

void BM_PlainLoop(benchmark::State& state) {
  const std::vector<double>& c = Closes();
  std::vector<double> out(c.size());
  // Allocated before the loop at full length, because PlainStochastics does not check for space.
  std::vector<size_t> qh(c.size()), ql(c.size());
  const char* labels[] = {"SMA20",  "EMA20",     "RSI14",    "MACD12_26_9", "BolBand20_2.0",
                          "LR20",   "STO14_3_3", "STO14_3_3 kept extremes"};
  for (auto _ : state) {
    // The case numbers must stay in step with labels and with the registered range 0 to 7.
    switch (state.range(0)) {
      case 0: PlainSma(c.data(), c.size(), 20, out.data()); break;
      case 1: PlainEma(c.data(), c.size(), 20, out.data()); break;
      case 2: PlainRsi(c.data(), c.size(), 14, out.data()); break;
      case 3: PlainMacd(c.data(), c.size(), out.data()); break;
      case 4: PlainBollinger(c.data(), c.size(), 20, out.data()); break;
      case 5: PlainLinearRegression(c.data(), c.size(), 20, out.data()); break;
      case 6: PlainStochastics(c.data(), c.size(), 14, out.data(), qh.data(), ql.data()); break;
      default: PlainStochasticsRescan(c.data(), c.size(), 14, out.data()); break;
    }
    benchmark::DoNotOptimize(out.back());
  }
  state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_PlainLoop)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// The floor of every study: one pass over the bar records themselves (the chart's own
// input), a 20-bar sum of their closes.
void BM_PlainSmaOverTheBars(benchmark::State& state) {
  const Chart& c = Bars();
  std::vector<double> out(c.bars.size());
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < c.bars.size(); ++i) {
      // Reads the close out of whole bar records, unlike PlainSma's packed doubles, and leaves
      // currentBar out.
      sum += c.bars[i].close;
      if (i >= 20) sum -= c.bars[i - 20].close;
      out[i] = sum / 20;
    }
    benchmark::DoNotOptimize(out.back());
  }
  state.SetLabel("SMA20 reading the bars");
}
BENCHMARK(BM_PlainSmaOverTheBars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
