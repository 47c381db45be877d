// The study series against worked values, against plain per-window formulas, and kept
// current bar by bar and trade by trade against a fresh computation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ui/chart/studies/Plotable.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/chart/studies/StudyMath.h"

namespace chartstudies = nbui::chart::chartstudies;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace studiestest {

using chartstudies::Chart;
using chartstudies::MakeSeries;
using chartstudies::PlotablePtr;
using chartstudies::SeriesParams;
using HistChartMessages::ChartPoint;

constexpr int64_t kMinute = 600'000'000;
// 2026-03-02 14:30 UTC (9:30 Eastern).
constexpr int64_t kOpen = 17'724'618'000'000'000;

ChartPoint Bar(int64_t time, double close, int64_t volume = 100, double spread = 0.5) {
  return ChartPoint(time, volume, close, close + spread, close - spread, close);
}

// A chart of closes, one minute apart: all but the last finished, the last the current bar.
Chart ChartOf(const std::vector<double>& closes, const std::string& symbol = "AAPL") {
  Chart c(symbol);
  c.periodCode = 1;
  for (size_t i = 0; i < closes.size(); ++i) {
    const ChartPoint b = Bar(kOpen + static_cast<int64_t>(i) * kMinute, closes[i]);
    if (i + 1 < closes.size())
      c.bars.push_back(b);
    else
      c.currentBar = b;
  }
  return c;
}

SeriesParams Params(int32_t kind, uint32_t period, uint32_t period2 = 0, uint32_t period3 = 0) {
  SeriesParams p;
  p.kind = kind;
  p.period = period;
  p.period2 = period2;
  p.period3 = period3;
  p.periodCode = 1;
  return p;
}

PlotablePtr Computed(const SeriesParams& p, const Chart& c, size_t first) {
  PlotablePtr s = MakeSeries(p);
  s->Compute(c, first, c.ElementCount());
  return s;
}

std::vector<double> Line(const PlotablePtr& s, int32_t line) {
  std::vector<double> out;
  for (size_t i = 0; i < s->Size(); ++i) out.push_back(s->LineValueAt(line, i));
  return out;
}

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "point " << i;
}

TEST(StudySeries, WorkedValuesOfEveryAverage) {
  const Chart c = ChartOf({1, 2, 3, 4, 5});
  struct Case {
    const char* what;
    SeriesParams params;
    size_t first;
    int32_t line;
    std::vector<double> values;
    size_t firstValue;
  } cases[] = {
      // The view starts p - 1 bars back: two values fewer than bars, the first shown without.
      {"SMA(3) from bar 1", Params(2, 3), 1, 0, {0, 2, 3, 4}, 1},
      {"SMA(1)", Params(2, 1), 0, 0, {1, 2, 3, 4, 5}, 0},
      {"SMA(0): none", Params(2, 0), 0, 0, {0, 0, 0, 0, 0}, 5},
      {"SMA(9): fewer bars than the window", Params(2, 9), 0, 0, {0, 0, 0, 0, 0}, 5},
      {"VMA(2) of volumes 100", Params(7, 2), 0, 0, {0, 100, 100, 100, 100}, 1},
      {"LR(2): the line through the last two", Params(13, 2), 3, 0, {4, 5}, 0},
      {"LRS(2): its slope", Params(14, 2), 3, 0, {1, 1}, 0},
      {"TSMA(2): one bar ahead", Params(4, 2), 3, 0, {5, 6}, 0},
      {"Bollinger(3, 2) middle", Params(8, 3), 2, 0, {2, 3, 4}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlotablePtr s = Computed(k.params, c, k.first);
    ExpectValues(Line(s, k.line), k.values);
    EXPECT_EQ(s->FirstValueIndex(), k.firstValue);
  }
  // Labels and legend values.
  PlotablePtr sma = Computed(Params(2, 3), c, 1);
  sma->UpdateRange();
  EXPECT_EQ(sma->Label(), "SMA3");
  EXPECT_EQ(sma->LegendValueText(0), "4.00");
  PlotablePtr vma = Computed(Params(7, 2), c, 0);
  vma->UpdateRange();
  EXPECT_EQ(vma->LegendValueText(0), "100");
  EXPECT_EQ(Computed(Params(2, 9), c, 0)->LegendValueText(0), "");
  // LR(2) on closes 10, 12: slope 2, value 12; the forecast 14.
  const Chart two = ChartOf({10, 12});
  EXPECT_DOUBLE_EQ(Computed(Params(13, 2), two, 0)->CurrentValue(0), 12);
  EXPECT_DOUBLE_EQ(Computed(Params(14, 2), two, 0)->CurrentValue(0), 2);
  EXPECT_DOUBLE_EQ(Computed(Params(4, 2), two, 0)->CurrentValue(0), 14);
  // Bollinger(3, 2): the population deviation of 1, 2, 3 is sqrt(2/3).
  PlotablePtr band = Computed(Params(8, 3), ChartOf({1, 2, 3, 4}), 2);
  EXPECT_NEAR(band->LineValueAt(2, 0), 2 + 2 * std::sqrt(2.0 / 3), 1e-12);
  EXPECT_NEAR(band->LineValueAt(1, 1), 3 - 2 * std::sqrt(2.0 / 3), 1e-12);
}

TEST(StudySeries, TriangularAndExponentialAveragesByTheirWindows) {
  std::vector<double> closes;
  for (int i = 0; i < 12; ++i) closes.push_back(i * i + 1);  // a close of 0 is an empty bar
  const Chart c = ChartOf(closes);
  // TMA(5) and TMA(4): n = 3, the bars 6 to 10 weighted 1, 2, 3, 2, 1 for bar 10.
  const double want = (36 + 2 * 49 + 3 * 64 + 2 * 81 + 100) / 9.0 + 1;
  for (uint32_t p : {4u, 5u}) {
    PlotablePtr t = Computed(Params(5, p), c, 10);
    EXPECT_NEAR(t->LineValueAt(0, 0), want, 1e-9) << p;
  }
  EXPECT_EQ(chartstudies::TriangularStage::HalfLength(20), 11u);  // a window of 21
  // EMA(10) from bar 0: seeded with the first close, nothing shown for the first nine bars.
  PlotablePtr e = Computed(Params(3, 10), c, 0);
  EXPECT_EQ(e->FirstValueIndex(), 9u);
  double ema = closes[0];
  const double a = 2.0 / 11;
  for (size_t i = 1; i < closes.size(); ++i) ema = ema * (1 - a) + a * closes[i];
  EXPECT_NEAR(e->CurrentValue(0), ema, 1e-9);
  // The same bars shown from bar 8 give the same values.
  PlotablePtr later = Computed(Params(3, 10), c, 8);
  EXPECT_DOUBLE_EQ(later->LineValueAt(0, 3), e->LineValueAt(0, 11));
}

TEST(StudySeries, OscillatorsAtTheirBounds) {
  std::vector<double> flat(40, 50.0), rising;
  for (int i = 0; i < 40; ++i) rising.push_back(10 + i);
  struct Case {
    const char* what;
    SeriesParams params;
    std::vector<double> closes;
    int32_t line;
    double value;
  } cases[] = {
      {"RSI over a constant series", Params(11, 14), flat, 0, 50},
      {"RSI over a rising series", Params(11, 14), rising, 0, 100},
      {"stochastics %K over flat prices", Params(12, 14, 1, 3), flat, 1, 50},
      {"stochastics %D over flat prices", Params(12, 14, 1, 3), flat, 0, 50},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chart c = ChartOf(k.closes);
    if (k.params.kind == 12)
      for (auto& b : c.bars) b.high = b.low = b.close;
    PlotablePtr s = Computed(k.params, c, 0);
    ASSERT_LT(s->FirstValueIndex(), s->Size());
    for (size_t i = s->FirstValueIndex(); i < s->Size(); ++i) EXPECT_DOUBLE_EQ(s->LineValueAt(k.line, i), k.value);
  }
  // RSI(14) over 14 bars: no value; over 15 the first at bar 14.
  EXPECT_EQ(Computed(Params(11, 14), ChartOf(std::vector<double>(rising.begin(), rising.begin() + 14)), 0)
                ->FirstValueIndex(),
            14u);
  EXPECT_EQ(Computed(Params(11, 14), ChartOf(rising), 0)->FirstValueIndex(), 14u);
  // MACD over one bar: all three lines 0.
  PlotablePtr one = Computed(Params(10, 12, 26, 9), ChartOf({42}), 0);
  for (int32_t line = 0; line < 3; ++line) EXPECT_EQ(one->CurrentValue(line), 0);
}

// Plain per-window formulas, written apart from the running stages.
std::vector<double> NaiveRsi(const std::vector<double>& c, size_t n) {
  std::vector<double> out(c.size(), 0);
  double g = 0, l = 0;
  for (size_t i = 1; i <= n && i < c.size(); ++i) {
    g += std::max(0.0, c[i] - c[i - 1]);
    l += std::max(0.0, c[i - 1] - c[i]);
  }
  g /= n;
  l /= n;
  for (size_t i = n; i < c.size(); ++i) {
    if (i > n) {
      g += (std::max(0.0, c[i] - c[i - 1]) - g) / n;
      l += (std::max(0.0, c[i - 1] - c[i]) - l) / n;
    }
    out[i] = std::abs(g - l) < 1e-8 ? 50 : std::abs(l) <= 1e-8 ? 100 : 100 - 100 / (1 + g / l);
  }
  return out;
}

TEST(StudySeries, EqualsPlainFormulasOverARandomWalk) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> step(0, 0.4);
  std::vector<double> closes{100};
  for (int i = 1; i < 600; ++i) closes.push_back(std::max(1.0, closes.back() + step(random)));
  Chart c = ChartOf(closes);
  const size_t first = 300, n = closes.size();
  auto window = [&](size_t end, size_t p, auto f) {
    double acc = 0;
    for (size_t j = end + 1 - p; j <= end; ++j) acc += f(j);
    return acc;
  };
  for (uint32_t p : {2u, 14u, 20u, 51u}) {
    SCOPED_TRACE(p);
    PlotablePtr sma = Computed(Params(2, p), c, first), bb = Computed(Params(8, p), c, first),
                lr = Computed(Params(13, p), c, first), lrs = Computed(Params(14, p), c, first),
                rsi = Computed(Params(11, p), c, first), sto = Computed(Params(12, p, 3, 3), c, first);
    const std::vector<double> rsiWant = NaiveRsi(closes, p);
    for (size_t e = first; e < n; ++e) {
      const size_t i = e - first;
      const double mean = window(e, p, [&](size_t j) { return closes[j]; }) / p;
      const double var = window(e, p, [&](size_t j) { return (closes[j] - mean) * (closes[j] - mean); }) / p;
      EXPECT_NEAR(sma->LineValueAt(0, i), mean, 1e-9 * mean);
      EXPECT_NEAR(bb->LineValueAt(2, i), mean + 2 * std::sqrt(var), 1e-9 * mean);
      // Least squares at x = 0 .. p - 1.
      const double sx = p * (p - 1) / 2.0, sxx = (p - 1) * p * (2.0 * p - 1) / 6;
      const double sy = mean * p, sxy = window(e, p, [&](size_t j) { return (j + p - 1 - e) * closes[j]; });
      const double b = (p * sxy - sx * sy) / (p * sxx - sx * sx), a = (sy - b * sx) / p;
      EXPECT_NEAR(lr->LineValueAt(0, i), a + b * (p - 1), 1e-9 * mean);
      EXPECT_NEAR(lrs->LineValueAt(0, i), b, 1e-9 * mean);
      EXPECT_NEAR(rsi->LineValueAt(0, i), rsiWant[e], 1e-9 * 100);
    }
    // Stochastics %K (slowing 3) at the newest bar from its raw values.
    auto raw = [&](size_t e) {
      double hh = -1e300, ll = 1e300;
      for (size_t j = e + 1 - p; j <= e; ++j) hh = std::max(hh, closes[j] + 0.5), ll = std::min(ll, closes[j] - 0.5);
      return (closes[e] - ll) * 100 / (hh - ll);
    };
    const double k = (raw(n - 1) + raw(n - 2) + raw(n - 3)) / 3;
    EXPECT_NEAR(sto->CurrentValue(1), k, 1e-9 * 100);
  }
}

TEST(StudySeries, MacdIsSeededFromTheDataSoScrollingKeepsItsValues) {
  std::vector<double> closes;
  for (int i = 0; i < 200; ++i) closes.push_back(100 + 10 * std::sin(i / 7.0));
  const Chart c = ChartOf(closes);
  PlotablePtr all = Computed(Params(10, 12, 26, 9), c, 0), later = Computed(Params(10, 12, 26, 9), c, 150);
  for (size_t i = 0; i < later->Size(); ++i)
    for (int32_t line = 0; line < 3; ++line) EXPECT_DOUBLE_EQ(later->LineValueAt(line, i), all->LineValueAt(line, 150 + i));
  // A trade raising the newest close by d moves the MACD by (af - as) d and the signal by
  // a signal share of that.
  const double before = all->CurrentValue(2), signal = all->CurrentValue(1), d = 1.5;
  all->ApplyTrade(c.currentBar.time + 1, c.currentBar.close + d, 10, 0);
  const double moved = (2.0 / 13 - 2.0 / 27) * d;
  EXPECT_NEAR(all->CurrentValue(2) - before, moved, 1e-12);
  EXPECT_NEAR(all->CurrentValue(1) - signal, 0.2 * moved, 1e-12);
}

TEST(StudySeries, VwapVwmaPivotsAndComparison) {
  // VWAP: nothing before the first one, zeros later repeat it.
  Chart c = ChartOf({10, 11, 12, 13, 14});
  const double vwaps[] = {0, 0, 10.5, 0, 11.5};
  for (size_t i = 0; i < c.bars.size(); ++i) c.bars[i].vwap = vwaps[i];
  c.currentBar.vwap = vwaps[4];
  PlotablePtr vwap = Computed(Params(21, 0), c, 0);
  ExpectValues(Line(vwap, 0), {0, 0, 10.5, 10.5, 11.5});
  EXPECT_EQ(vwap->FirstValueIndex(), 2u);
  // VWMA: weighted by volume; an index has none.
  c.bars[3].volume = 300;
  PlotablePtr vwma = Computed(Params(6, 2), c, 0);
  EXPECT_NEAR(vwma->LineValueAt(0, 3), (12 * 100 + 13 * 300) / 400.0, 1e-12);
  EXPECT_EQ(Computed(Params(6, 2), ChartOf({10, 11, 12}, ".DJI"), 0)->FirstValueIndex(), 3u);

  // Pivots: the previous day's regular hours (H 110, L 100, C 105), from the latest day on.
  Chart days("AAPL");
  days.periodCode = 1;
  const int64_t day = 864'000'000'000;
  days.bars = {ChartPoint(kOpen - 30 * kMinute, 100, 130, 130, 90, 120),  // before the open: left out
               ChartPoint(kOpen, 100, 104, 110, 103, 108), ChartPoint(kOpen + kMinute, 100, 104, 106, 100, 105),
               ChartPoint(kOpen + day, 100, 106, 107, 105, 106)};
  days.currentBar = ChartPoint(kOpen + day + kMinute, 100, 106, 106, 106, 106);
  SeriesParams floor = Params(18, 0), camarilla = Params(19, 0);
  PlotablePtr pl = Computed(floor, days, 1), cpp = Computed(camarilla, days, 1);
  EXPECT_EQ(pl->FirstValueIndex(), 2u);
  ExpectValues({pl->CurrentValue(0), pl->CurrentValue(1), pl->CurrentValue(2), pl->CurrentValue(3), pl->CurrentValue(4)},
               {115, 110, 105, 100, 95});
  const double r = 1.1 * 10;
  std::vector<double> want = {105 + r / 2, 105 + r / 4, 105 + r / 6, 105 + r / 12, 105,
                              105 - r / 12, 105 - r / 6, 105 - r / 4, 105 - r / 2};
  std::vector<double> got;
  for (int32_t k = 0; k < 9; ++k) got.push_back(cpp->CurrentValue(k));
  ExpectValues(got, want);
  EXPECT_FALSE(pl->UpdateRange());

  // Comparison starting three bars after the first shown: those show nothing; performance
  // mode scales its close to the chart's close where it starts.
  const Chart main = ChartOf({10, 11, 12, 13, 14, 15});
  Chart other = ChartOf({50, 55, 60}, "MSFT");
  for (auto& b : other.bars) b.time += 3 * kMinute;
  other.currentBar.time += 3 * kMinute;
  chartstudies::ComparisonCharts map{{"MSFT", std::make_shared<Chart>(other)}};
  SeriesParams cc = Params(9, 0);
  cc.symbol = "MSFT";
  PlotablePtr perf = MakeSeries(cc);
  perf->Compute(main, 0, main.ElementCount(), &map);
  EXPECT_EQ(perf->FirstValueIndex(), 3u);
  ExpectValues(Line(perf, 0), {0, 0, 0, 13, 13 * 55 / 50.0, 13 * 60 / 50.0});
  cc.mode = 1;  // fitted: the lowest close to the lowest low, the highest to the highest high
  PlotablePtr fit = MakeSeries(cc);
  fit->Compute(main, 0, main.ElementCount(), &map);
  EXPECT_NEAR(fit->LineValueAt(0, 3), 12.5, 1e-12);
  EXPECT_NEAR(fit->LineValueAt(0, 5), 15.5, 1e-12);
  // The legend and the summaries show the compared symbol's own closes, unscaled.
  perf->UpdateRange();
  EXPECT_EQ(perf->LegendValueText(0), "60.00");
  EXPECT_TRUE(perf->DataWindowItems(2).empty());  // before the comparison starts
  const std::vector<chartstudies::DataWindowItem> items = perf->DataWindowItems(4);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, "CC_MSFT");
  EXPECT_EQ(items[0].whole + "." + items[0].fraction, "55.00");
  EXPECT_EQ(items[0].widthSample, "60");
  EXPECT_EQ(items[0].colour, perf->LineColor(0));
}

// With spike correction a bad print of the compared symbol widens the range only up to the
// band of the compared closes' mean and population deviation by the multiple, scaled as the
// series; a newest value may also reach the band of the symbol's last live prices.
// Without a regular-hours bar of the previous trading day, every line of both kinds lies at
// the open of the day range's first bar: the previous day's first bar when the chart holds
// one, else the latest day's first.
TEST(StudySeries, PivotsWithoutThePreviousDaysRegularHoursLieAtTheRangesFirstOpen) {
  const int64_t day = 864'000'000'000;
  struct Case {
    const char* what;
    std::vector<ChartPoint> bars;
    double open;
  } cases[] = {
      {"the previous day only before the open",
       {ChartPoint(kOpen - 30 * kMinute, 100, 130, 131, 129, 130), ChartPoint(kOpen + day, 100, 106, 107, 105, 106)},
       130},
      {"one day", {ChartPoint(kOpen, 100, 104, 110, 103, 108), ChartPoint(kOpen + kMinute, 100, 105, 106, 100, 105)},
       104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chart days("AAPL");
    days.periodCode = 1;
    days.bars = c.bars;
    days.currentBar = ChartPoint(c.bars.back().time + kMinute, 100, 106, 106, 106, 106);
    for (int32_t kind : {18, 19}) {
      PlotablePtr s = Computed(Params(kind, 0), days, 0);
      for (int32_t k = 0; k < s->LineCount(); ++k) EXPECT_DOUBLE_EQ(s->CurrentValue(k), c.open) << kind << " " << k;
    }
  }
}

TEST(StudySeries, AComparisonsBadPrintStretchesItsRangeOnlyToItsSpikeBand) {
  std::vector<double> mainCloses(30, 10), otherCloses(30, 20);
  otherCloses[15] = 200;  // the bad print
  const Chart main = ChartOf(mainCloses);
  const Chart other = ChartOf(otherCloses, "MSFT");
  chartstudies::ComparisonCharts map{{"MSFT", std::make_shared<Chart>(other)}};
  SeriesParams cc = Params(9, 0);
  cc.symbol = "MSFT";
  const double scale = 10.0 / 20.0;  // performance: scaled to the chart's close where it starts
  double mean = 0, squares = 0;
  for (double c : otherCloses) mean += c / 30;
  for (double c : otherCloses) squares += (c - mean) * (c - mean);
  const double deviation = std::sqrt(squares / 30);
  for (const double multiple : {0.0, 2.0, 4.0}) {
    SCOPED_TRACE(multiple);
    PlotablePtr s = MakeSeries(cc);
    s->SetSpikeCorrection(multiple, nullptr);
    s->Compute(main, 0, main.ElementCount(), &map);
    s->UpdateRange();
    ASSERT_TRUE(s->RangeValid());
    const double upper = multiple > 0 ? (mean + deviation * multiple) * scale : 200 * scale;
    EXPECT_NEAR(s->RangeMax(), std::min(upper, 200 * scale), 1e-9);
    EXPECT_NEAR(s->RangeMin(), 20 * scale, 1e-9);
  }
  // A live print beyond the band: the newest value reaches no further than the wider of the
  // band and the live prices' band.
  Chart live = other;
  live.currentBar.close = 300;
  chartstudies::ComparisonCharts liveMap{{"MSFT", std::make_shared<Chart>(live)}};
  chartstudies::RollingBand prices(2);
  for (double p : {20.0, 21.0, 19.0, 20.0}) prices.Add(p);
  PlotablePtr s = MakeSeries(cc);
  s->SetSpikeCorrection(2, &prices);
  s->Compute(main, 0, main.ElementCount(), &liveMap);
  s->UpdateRange();
  EXPECT_LT(s->RangeMax(), 300 * scale);
}

// A random walk extended bar by bar and trade by trade equals a fresh computation.
TEST(StudySeries, DataWindowItemsLabelEachValueInItsLinesColour) {
  // Closes 10, 11, ... 29: an SMA(5)'s value at point 10 is 10 + 8 = 18 (range above 0.1: two decimals).
  std::vector<double> closes;
  for (int i = 0; i < 20; ++i) closes.push_back(10 + i);
  const Chart c = ChartOf(closes);
  struct Case {
    SeriesParams params;
    std::vector<std::string> labels;
    std::vector<int32_t> lines;  // the line of each item, in order
  };
  SeriesParams bb = Params(8, 5);
  bb.multiple = 2;
  const Case cases[] = {
      {Params(2, 5), {"SMA5"}, {0}},
      {Params(11, 5), {"RSI5"}, {0}},
      {bb, {"BolBand5_2.0", "BolBand5_2.0", "BolBand5_2.0"}, {2, 0, 1}},  // upper, middle, lower
      {Params(10, 3, 6, 2), {"MACD3_6_2", "MACD3_6_2", "MACD3_6_2"}, {2, 1, 0}},  // MACD, signal, histogram
      {Params(12, 5, 3, 3), {"STO5_3_3", "STO5_3_3"}, {1, 0}},  // %K, %D
  };
  for (const Case& k : cases) {
    SeriesParams p = k.params;
    for (size_t i = 0; i < p.colours.size(); ++i) p.colours[i] = 0x101010u * static_cast<uint32_t>(i + 1);
    const PlotablePtr s = Computed(p, c, 0);
    SCOPED_TRACE(s->Label());
    const std::vector<chartstudies::DataWindowItem> items = s->DataWindowItems(15);
    ASSERT_EQ(items.size(), k.labels.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].label, k.labels[i]);
      EXPECT_EQ(items[i].colour, s->LineColor(k.lines[i]));
      const chartstudies::SplitText v = chartstudies::SplitValueText(s->LineValueAt(k.lines[i], 15), s->RangeMax() - s->RangeMin());
      EXPECT_EQ(items[i].whole, v.whole);
      EXPECT_EQ(items[i].fraction, v.fraction);
      EXPECT_FALSE(items[i].widthSample.empty());
    }
    // Before the first value and past the end there is nothing to list.
    EXPECT_TRUE(s->DataWindowItems(s->Size()).empty());
    if (s->FirstValueIndex() > 0) {
      EXPECT_TRUE(s->DataWindowItems(s->FirstValueIndex() - 1).empty());
    }
  }
  const std::vector<chartstudies::DataWindowItem> sma = Computed(Params(2, 5), c, 0)->DataWindowItems(10);
  ASSERT_EQ(sma.size(), 1u);
  EXPECT_EQ(sma[0].whole + "." + sma[0].fraction, "18.00");
  // The price bar: its time, then open, high, low and close.
  const std::vector<chartstudies::DataWindowItem> bar =
      chartstudies::PriceDataWindowItems(Bar(kOpen, 1234.5), 1, 2000, 0xFFFFFF);
  std::vector<std::string> labels, values;
  for (const auto& item : bar) {
    labels.push_back(item.label);
    values.push_back(item.fraction.empty() ? item.whole : item.whole + "." + item.fraction);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"", "Op", "Hi", "Lo", "Cl"}));
  EXPECT_EQ(std::vector<std::string>(values.begin() + 1, values.end()),
            (std::vector<std::string>{"1,234.50", "1,235.00", "1,234.00", "1,234.50"}));
  EXPECT_FALSE(values[0].empty());
}

TEST(StudySeries, VolumeListsVlAndThePreviousCloseKeepsToACentAroundTheNewestClose) {
  // Volumes 100, 300, 200 and a forming bar of 900.
  Chart c = ChartOf({10, 10.05, 10.1, 10.1});
  c.bars[1].volume = 300;
  c.bars[2].volume = 200;
  c.currentBar.volume = 900;
  SeriesParams vp = Params(1, 0);
  vp.colours.fill(0x123456);
  const PlotablePtr volume = Computed(vp, c, 0);
  EXPECT_EQ(volume->PaneKind(), 3);
  // The range leaves the forming bar out; a trade's newest volume may raise it.
  EXPECT_TRUE(volume->UpdateRange());
  EXPECT_EQ(volume->RangeMax(), 300);
  EXPECT_EQ(volume->RangeMin(), 0);
  const std::vector<chartstudies::DataWindowItem> items = volume->DataWindowItems(1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, "Vl");
  EXPECT_EQ(items[0].whole, "300");
  EXPECT_TRUE(items[0].fraction.empty());
  EXPECT_EQ(items[0].colour, 0x123456u);
  EXPECT_EQ(volume->DataWindowItems(9)[0].whole, "0");  // past the bars: one item of 0
  EXPECT_EQ(volume->LegendValueText(0), "900");
  EXPECT_FALSE(volume->HitTest(0, 1e9, 0, 3));  // never picked by a click

  // The previous close on a minute chart is the level 1's, whatever the bars of the day
  // before closed at (5.1); its range is a cent about the newest close, so a pane of 10.05
  // to 10.1 stays where it is.
  Chart days("AAPL");
  days.periodCode = 1;
  const int64_t day = 864'000'000'000;
  days.bars = {ChartPoint(kOpen, 100, 5, 5, 5, 5), ChartPoint(kOpen + kMinute, 100, 5.1, 5.1, 5.1, 5.1),
               ChartPoint(kOpen + day, 100, 10.05, 10.1, 10.05, 10.1)};
  days.currentBar = ChartPoint(kOpen + day + kMinute, 100, 10.1, 10.1, 10.05, 10.08);
  SeriesParams pc = Params(15, 0);
  const PlotablePtr previous = Computed(pc, days, 2);
  EXPECT_FALSE(previous->UpdateRange());
  EXPECT_TRUE(previous->RangeValid());
  EXPECT_NEAR(previous->RangeMax(), 10.09, 1e-12);
  EXPECT_NEAR(previous->RangeMin(), 10.07, 1e-12);
  EXPECT_EQ(previous->FirstValueIndex(), previous->Size());  // nothing until the level 1's comes
  EXPECT_TRUE(previous->LegendValueText(0).empty());
  EXPECT_TRUE(previous->FillPreviousClose(9.9));
  EXPECT_DOUBLE_EQ(previous->CurrentValue(0), 9.9);
  EXPECT_EQ(previous->LegendValueText(0), "9.90");
  EXPECT_TRUE(previous->DataWindowItems(0).empty());
  EXPECT_FALSE(previous->FillPreviousClose(7.5));  // the first one stays until computed again
  // Today's bars alone: the level 1's previous close fills the line.
  const PlotablePtr today = Computed(pc, ChartOf({10, 10.1}), 0);
  EXPECT_EQ(today->FirstValueIndex(), today->Size());
  EXPECT_TRUE(today->FillPreviousClose(9.9));
  EXPECT_EQ(today->FirstValueIndex(), 0u);
  EXPECT_DOUBLE_EQ(today->CurrentValue(0), 9.9);
  // A daily chart shows none.
  pc.periodCode = 8;
  const PlotablePtr daily = Computed(pc, days, 0);
  EXPECT_EQ(daily->FirstValueIndex(), daily->Size());
  EXPECT_FALSE(daily->FillPreviousClose(9.9));
  EXPECT_TRUE(daily->LegendValueText(0).empty());
}

TEST(StudySeries, AHitLooksAtTheBarsUnderThePressAndTheOneBefore) {
  // SMA(1) of closes 10, 11, ... 29: the value of bar i is 10 + i.
  std::vector<double> closes;
  for (int i = 0; i < 20; ++i) closes.push_back(10 + i);
  const PlotablePtr s = Computed(Params(2, 1), ChartOf(closes), 0);
  EXPECT_TRUE(s->SelectableByValue());
  struct Case {
    double lo, hi;
    int64_t b1, b2;
    bool hit;
  } cases[] = {
      {10.5, 11.5, 1, 1, true},   // the bar's own value
      {9.5, 10.5, 1, 1, true},    // the bar before
      {11.5, 12.5, 1, 1, false},  // not the bar after
      {12.5, 11.5, 3, 1, true},   // either order of values and bars
      {9.5, 10.5, 0, 0, true},    // from the first bar
      {40, 50, 0, 19, false},
      {28.5, 29.5, 19, 25, true},  // bars past the end are left out
      {30, 31, 20, 25, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s->HitTest(c.lo, c.hi, c.b1, c.b2), c.hit) << c.lo << ".." << c.hi << " bars " << c.b1 << ".." << c.b2;
  EXPECT_FALSE(Computed(Params(18, 0), ChartOf(closes), 0)->SelectableByValue());  // pivots by their lines
}

TEST(StudySeries, FollowingTheChartEqualsAFreshComputation) {
  std::vector<SeriesParams> kinds;
  for (int32_t k : {2, 3, 4, 5, 6, 7, 13, 14})
    for (uint32_t p : {1u, 2u, 5u, 20u, 50u}) kinds.push_back(Params(k, p));
  for (uint32_t p : {2u, 20u}) kinds.push_back(Params(8, p));
  kinds.push_back(Params(10, 12, 26, 9));
  kinds.push_back(Params(10, 3, 6, 2));
  for (uint32_t p : {2u, 14u}) kinds.push_back(Params(11, p));
  for (int32_t method = 0; method < 4; ++method) {
    SeriesParams s = Params(12, 14, 3, 3);
    s.method = method;
    kinds.push_back(s);
  }
  kinds.push_back(Params(21, 0));
  kinds.push_back(Params(18, 0));

  std::mt19937_64 random(11);
  std::normal_distribution<double> step(0, 0.3);
  std::uniform_int_distribution<int> volume(1, 900);
  const size_t bars = 100'000;
  Chart c("AAPL");
  c.periodCode = 1;
  double price = 100;
  c.currentBar = Bar(kOpen, price, volume(random));
  std::vector<PlotablePtr> series;
  for (const SeriesParams& p : kinds) series.push_back(Computed(p, c, 0));
  auto check = [&](const char* when) {
    for (size_t s = 0; s < series.size(); ++s) {
      PlotablePtr fresh = Computed(kinds[s], c, 0);
      ASSERT_EQ(series[s]->Size(), fresh->Size());
      for (int32_t line = 0; line < fresh->LineCount(); ++line)
        for (size_t i = 0; i < fresh->Size(); i += 97) {
          const double want = fresh->LineValueAt(line, i);
          ASSERT_NEAR(series[s]->LineValueAt(line, i), want, 1e-9 * std::max(1.0, std::abs(want)))
              << when << " kind " << kinds[s].kind << " period " << kinds[s].period << " line " << line
              << " point " << i;
        }
    }
  };
  for (size_t b = 1; b < bars; ++b) {
    // Two trades into the current bar, then the next bar starts.
    for (int t = 0; t < 2; ++t) {
      price = std::max(1.0, price + step(random));
      c.currentBar.ApplyTrade(c.currentBar.time + 1, price, volume(random), price, 1);
      c.currentBar.vwap = b % 3 ? price - 0.1 : 0;
      for (const PlotablePtr& s : series) ASSERT_TRUE(s->Follow(c, 0, c.ElementCount()));
    }
    c.bars.push_back(c.currentBar);
    price = std::max(1.0, price + step(random));
    c.currentBar = Bar(kOpen + static_cast<int64_t>(b) * kMinute, price, volume(random));
    for (const PlotablePtr& s : series)
      if (!s->Follow(c, 0, c.ElementCount())) s->Compute(c, 0, c.ElementCount());  // a new day
    if (b == 50 || b == 5'000) check("early");
  }
  check("at the end");
}

// Computed over the chart's columns, the kinds that run through the finished bars in one
// pass give the values stepping gives, and follow new bars and trades alike afterwards.
TEST(StudySeries, AComputationOverTheColumnsEqualsSteppingAndFollowsAlike) {
  std::vector<SeriesParams> kinds;
  for (int32_t k : {2, 3, 4, 5, 6, 7, 11, 13, 14})
    for (uint32_t p : {1u, 2u, 5u, 20u, 300u}) kinds.push_back(Params(k, p));
  for (uint32_t p : {1u, 2u, 20u, 300u}) kinds.push_back(Params(8, p));
  kinds.push_back(Params(10, 12, 26, 9));
  kinds.push_back(Params(10, 1, 1, 1));
  for (int32_t method = 0; method < 4; ++method)
    for (uint32_t p : {1u, 14u}) {
      SeriesParams s = Params(12, p, 3, 3);
      s.method = method;
      kinds.push_back(s);
    }
  std::mt19937_64 random(5);
  std::normal_distribution<double> step(0, 0.3);
  Chart c("AAPL");
  c.periodCode = 1;
  double price = 100;
  for (size_t b = 0; b < 3'000; ++b) {
    price = std::max(1.0, price + step(random));
    c.bars.push_back(Bar(kOpen + static_cast<int64_t>(b) * kMinute, price, 100 + static_cast<int64_t>(b % 7)));
  }
  c.currentBar = Bar(kOpen + 3'000 * kMinute, price);
  Chart gapped = c;
  gapped.bars[1'500].close = 0;  // a bar without a close: stepped, as before
  Chart doubled = c;
  for (auto& b : doubled.bars) b.close *= 2, b.high *= 2, b.low *= 2, b.volume += 50;
  const chartstudies::BarColumns other = chartstudies::BarColumns::Of(doubled);
  // Falling, flat, then rising: the extremes leave the window at every bar, tie, then lead.
  Chart shaped("AAPL");
  shaped.periodCode = 1;
  for (size_t b = 0; b < 3'000; ++b) {
    const double v = b < 1'000 ? 200 - 0.05 * static_cast<double>(b) : b < 2'000 ? 150 : 150 + 0.05 * static_cast<double>(b - 2'000);
    // No volume at first and for a stretch later: the weighted average's leading bars take
    // its first value, and the stretch keeps the value before it.
    const int64_t volume = b < 40 || (b >= 1'200 && b < 1'600) ? 0 : 100;
    shaped.bars.push_back(Bar(kOpen + static_cast<int64_t>(b) * kMinute, v, volume));
  }
  shaped.currentBar = Bar(kOpen + 3'000 * kMinute, 200);
  for (const Chart* chart : {&c, &gapped, &shaped}) {
    const chartstudies::BarColumns columns = chartstudies::BarColumns::Of(*chart);
    EXPECT_EQ(columns.gaps, chart == &gapped);
    for (const auto& [first, end] : {std::pair<size_t, size_t>{0, chart->ElementCount()}, {2'200, 2'900}}) {
      for (const SeriesParams& p : kinds) {
        PlotablePtr stepped = MakeSeries(p), batched = MakeSeries(p), part = MakeSeries(p);
        Chart grown = *chart;
        stepped->Compute(grown, first, end);
        batched->Compute(grown, first, end, nullptr, &columns);
        // Columns filled only over what the computation reads (as the chart fills them for
        // the bars in view), over storage that held another chart's: the same values.
        chartstudies::BarColumns partial = other;
        partial.Fill(*chart, part->ComputeStart(first), end);
        part->Compute(grown, first, end, nullptr, &partial);
        for (int32_t line = 0; line < stepped->LineCount(); ++line)
          for (size_t i = 0; i < stepped->Size(); ++i)
            ASSERT_EQ(stepped->LineValueAt(line, i), part->LineValueAt(line, i))
                << "partial columns, kind " << p.kind << " period " << p.period << " line " << line << " point " << i
                << " from " << first;
        auto same = [&](const char* when) {
          ASSERT_EQ(stepped->Size(), batched->Size());
          for (int32_t line = 0; line < stepped->LineCount(); ++line)
            for (size_t i = 0; i < stepped->Size(); ++i)
              ASSERT_EQ(stepped->LineValueAt(line, i), batched->LineValueAt(line, i))
                  << when << " kind " << p.kind << " period " << p.period << " method " << p.method << " line "
                  << line << " point " << i << " from " << first;
        };
        same("computed");
        if (end != chart->ElementCount()) continue;
        // Bars and trades after it: both follow to the same values.
        for (int b = 0; b < 40; ++b) {
          grown.currentBar.ApplyTrade(grown.currentBar.time + 1, price + 0.05 * b, 10, price, 1);
          ASSERT_TRUE(stepped->Follow(grown, first, grown.ElementCount()));
          ASSERT_TRUE(batched->Follow(grown, first, grown.ElementCount()));
          grown.bars.push_back(grown.currentBar);
          grown.currentBar = Bar(grown.currentBar.time + kMinute, price - 0.03 * b);
          ASSERT_TRUE(stepped->Follow(grown, first, grown.ElementCount()));
          ASSERT_TRUE(batched->Follow(grown, first, grown.ElementCount()));
        }
        same("followed");
      }
    }
  }
}

}  // namespace studiestest
