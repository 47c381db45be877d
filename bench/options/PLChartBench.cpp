// The profit and loss diagram of a four-leg position (an iron condor) at 400 x 250: the curve,
// the layout, the static bitmap and the overlay bitmap with a hover readout; and the values of
// one strategy subscription's update (four legs), which the page gets at most every 200 ms.
#include <benchmark/benchmark.h>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/secmaster/MarketData.h"
#include "runtime/DpiPoints.h"
#include "ui/browser/BrowserWndHandler.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/options/PLChart.h"
#include "ui/options/VerolithWnd.h"

using plat::RECT;

using nbui::browser::EngineListFromJson;
using nbui::options::PLChart;
using nbui::options::PLVisualParams;
namespace verolith = nbui::options::verolith;

using nbrt::SetScreenDpiProvider;

using nboptions::OptionProfitLoss;

namespace {

// Four legs of type, strike and quantity. The shift moves only the last strike: 0.5 turns 110 into
// 110.5, which widens the upper wing from 5 to 5.5 and makes the position differ from the
// unshifted one.
OptionProfitLoss Condor(double shift = 0) {
  OptionProfitLoss p;
  p.legs = {{'P', 90, 100}, {'P', 95, -100}, {'C', 105, -100}, {'C', 110 + shift, 100}};
  p.cost = -200;
  p.price = 101;
  return p;
}

// The size matches the 400 x 250 rectangle given to the text measurers below; the other parameters
// keep their defaults.
PLVisualParams Params() {
  PLVisualParams v;
  v.width = 400;
  v.height = 250;
  return v;
}

// Held as a function-local static by the benchmarks that measure or draw text, so the hooks are in
// place before the first TextMeasurer and are not set again when the library calls the same
// function with another iteration count.
struct Setup {
  Setup() {
    // A fixed 96 x 96 keeps the layout independent of the screen of the machine that runs it.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
  }
};

// Works on the position alone, so it needs no text setup. The point vector lives outside the loop,
// which lets its storage carry over between passes.
void BM_BuildCurve(benchmark::State& state) {
  const OptionProfitLoss p = Condor();
  std::vector<OptionProfitLoss::Point> points;
  double a = 0, b = 0, c = 0, d = 0;
  for (auto _ : state) {
    p.BuildCurve(points, a, b, c, d);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_BuildCurve);

void BM_Update(benchmark::State& state) {
  static Setup setup;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 400, 250});
  PLChart chart;
  double shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 0.5 : 0;  // new data every time: the curve is built again
    // Building the position and the parameters falls inside the timed loop, so the figure is
    // slightly more than the chart's own work.
    chart.Update(Condor(shift), Params(), measurer);
    benchmark::DoNotOptimize(chart.pixelPoints.data());
  }
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

void BM_StaticBitmap(benchmark::State& state) {
  static Setup setup;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 400, 250});
  PLChart chart;
  // Curve and layout are prepared once here, so the loop times only the drawing into the bitmap.
  chart.Update(Condor(), Params(), measurer);
  nbui::draw::BitmapBits bitmap;
  for (auto _ : state) {
    chart.DrawOptionProfitLossDiagram(bitmap);
    benchmark::DoNotOptimize(bitmap.pixels);
  }
}
BENCHMARK(BM_StaticBitmap)->Unit(benchmark::kMicrosecond);

void BM_OverlayFrame(benchmark::State& state) {
  static Setup setup;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 400, 250});
  PLChart chart;
  chart.Update(Condor(), Params(), measurer);
  // Set by hand, since no window delivers mouse events to the chart here.
  chart.hoverActive = true;
  nbui::draw::BitmapBits bitmap;
  double x = 120;
  for (auto _ : state) {
    // Runs 123, 126 and so on up to 303, then back to 120: 62 positions, so consecutive frames
    // never have the same hover point.
    x = x > 300 ? 120 : x + 3;  // the mouse moves along the plot
    chart.mouseX = x;
    chart.mouseY = 100;
    chart.UpdateOverlay(measurer);
    chart.DrawOverlay(bitmap);
    benchmark::DoNotOptimize(bitmap.pixels);
  }
}
BENCHMARK(BM_OverlayFrame)->Unit(benchmark::kMicrosecond);

void BM_SubscriptionUpdateValues(benchmark::State& state) {
  nbcomplexorders::ComplexOrderLauncher launcher(3, "XYZ", nullptr, nullptr);
  for (const char* s : {"!XYZ/240517P90", "!XYZ/240517P95", "!XYZ/240517C105", "!XYZ/240517C110"}) {
    nbcomplexorders::ComplexOrderLeg leg(nbmarketdata::NoSessionMarketData(), s, 'B', 1, 0);
    // Quotes are written straight into each leg's market data, as the market data here has no
    // session to deliver them.
    leg.marketData->impl->bid = 1.2;
    leg.marketData->impl->ask = 1.3;
    launcher.legs.push_back(leg);
  }
  auto request = EngineListFromJson(R"([{"Id":"s","Underlier":"XYZ","Legs":[{},{},{},{}]}])");
  for (auto _ : state) {
    // Parsed anew in each pass so that the fill starts from empty legs; the figure therefore
    // includes the JSON parsing as well as the fill.
    auto copy = EngineListFromJson(R"([{"Id":"s","Underlier":"XYZ","Legs":[{},{},{},{}]}])");
    verolith::FillStrategyValues(launcher, (*copy)[0]);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_SubscriptionUpdateValues)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
