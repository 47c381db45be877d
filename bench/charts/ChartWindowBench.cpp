// The chart window at 1920 x 1080 over 500,000 one-minute bars with price, volume and five
// moving averages, on the fake window layer with its drawing strand run by hand: a full
// frame (layout and every layer), the layout alone, the layers' painting alone, a live
// trade's frame (the newest bars' strip), and a scroll drag's frame (the view moved one bar,
// laid out and drawn) with 500 and with 20,000 bars in view, beside the floor of a frame (a
// full-size canvas filled once). Each case reports its p99 beside the mean, in milliseconds
// of wall time; the painting case also each kind of layer's share.
#include "bench/WindowBench.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/chart/ChartLayers.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/ChartTools.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/frame/main/LayoutTypes.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::LayoutAChart;

using nbconfig::AChartParam;
using nbconfig::AChartStyle;
using nbconfig::QVConfig;
using plat::RECT;
using nbui::draw::DisplayElement;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::chart::AChartODParam;
using nbui::chart::ChartColours;
using nbui::chart::ChartLayout;
using nbui::chart::ChartServices;
using nbui::chart::FibonacciLinesPlotParam;
using nbui::chart::Gridlines;
using nbui::chart::LRCPlotParam;
using nbui::chart::LayoutChart;
using nbui::chart::NBAChartDraw;
using nbui::chart::NBAChartWnd;
using nbui::chart::NBAChartWndImpl;
using nbui::chart::OffDrawParamPaneRange;
using nbui::chart::PlotParam;
using nbui::chart::SimplePlotLayer;
using nbui::chart::StockChartRawData;
using nbui::chart::ToolLinesLayer;
using nbui::chart::XLabelLayer;
using nbui::chart::YLabelLayer;
namespace chartstudies = nbui::chart::chartstudies;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace {

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;
using Clock = std::chrono::steady_clock;

constexpr int kBars = 500'000;
constexpr int64_t kMinute = 600'000'000;

std::shared_ptr<MsgHistChart> MinuteBars() {
  auto chart = std::make_shared<MsgHistChart>();
  chart->text = "BENCH";
  chart->periodCode = 1;
  chart->periodLetter = '1';
  chart->bars.reserve(kBars);
  double price = 100;
  uint64_t seed = 7;
  const int64_t start = 17'000'000'000'000'000;
  for (int i = 0; i < kBars; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const double move = (static_cast<double>(seed >> 40) / (1 << 24) - 0.5) * 0.2;
    const double open = price, close = std::max(1.0, price + move);
    chart->bars.emplace_back(start + i * kMinute, 1000 + static_cast<int64_t>(seed >> 52), open,
                             std::max(open, close) + 0.03, std::min(open, close) - 0.03, close, (open + close) / 2);
    price = close;
  }
  chart->currentBar = chart->bars.back();
  chart->currentBar.time += kMinute;
  return chart;
}

struct Scene : benchwnd::Stage {
  rt_test::ManualPort drawPort;
  StrandPtr drawStrand = Strand::Create(drawPort.Port());
  std::unique_ptr<NBAChartWnd> wnd;
  std::shared_ptr<MsgHistChart> bars = MinuteBars();

  Scene() : Stage("trader") {
    config.SetupBeneficial(true);
    OpenHost(RECT{0, 0, 1920, 1080});
    NBAChartWnd::StrandSource() = [this](nbbusiness::Application*) { return drawStrand; };
    NBAChartWnd::ServicesSource() = [](nbbusiness::Application*) { return ChartServices{}; };
    auto layout = std::make_shared<LayoutAChart>();
    layout->windowTypeName = "NB Chart";
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 1920, 1080};
    wnd = std::make_unique<NBAChartWnd>(nbtest::TestWindowContext(&config));
    wnd->Create(layout);
    Settle();
    NBAChartWndImpl& m = wnd->Impl();
    AChartStyle style = m.chartStyle.Get();
    for (int n : {10, 20, 50, 100, 200}) style.studies.push_back("sma_" + std::to_string(n) + "_2_" + std::to_string(0x00FFFF));
    m.chartStyle.Set(style, true);
    m.OnSymbolPermission("BENCH", false);
    {
      std::lock_guard<std::mutex> lock(m.rawDataMutex);
      auto record = std::make_shared<StockChartRawData>();
      record->history = bars;
      record->intraday = bars;
      record->combined = bars;
      m.rawData["BENCH"] = record;
    }
    View(500, 0);
  }
  ~Scene() {
    wnd->DestroyWindowThreaded(nullptr);
    Settle();
    wnd.reset();
    Settle();
    NBAChartWnd::StrandSource() = nullptr;
    NBAChartWnd::ServicesSource() = [](nbbusiness::Application* session) { return ChartServices::FromSession(session); };
    QVConfig::current = nullptr;
  }
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      nbtest::PumpPending();
      fake.Pump();
      drawPort.Drain();
    }
  }
  void View(uint64_t count, uint64_t offset) {
    AChartParam p;
    p.period = 1;
    p.barCount = count;
    p.barOffset = offset;
    p.session = 2;
    wnd->Impl().chartParam.Set(p, true);
    wnd->Impl().ApplyConfigurations();
    Settle();
  }
  NBAChartDraw& Draw() { return *wnd->Impl().drawHost; }
};

Scene& TheScene() {
  static Scene* scene = new Scene;  // lives for the process
  return *scene;
}

// A layer's kind for the breakdown.
std::string KindOf(const DisplayElement& layer) {
  if (dynamic_cast<const Gridlines*>(&layer)) return "grid";
  if (auto* plot = dynamic_cast<const SimplePlotLayer*>(&layer)) {
    if (dynamic_cast<const chartstudies::PlotableSeries*>(plot->series.get())) return "studies";
    return plot->pane.kind == 3 ? "volume" : "price";
  }
  if (dynamic_cast<const XLabelLayer*>(&layer) || dynamic_cast<const YLabelLayer*>(&layer)) return "labels";
  return "other";
}

// Reports the p99 and the mean of the timed part of each iteration.
class Samples {
 public:
  void Add(Clock::duration d) { ms_.push_back(std::chrono::duration<double, std::milli>(d).count()); }
  void Report(benchmark::State& state) {
    if (ms_.empty()) return;
    std::sort(ms_.begin(), ms_.end());
    double sum = 0;
    for (double v : ms_) sum += v;
    state.counters["p99_ms"] = ms_[std::min(ms_.size() - 1, ms_.size() * 99 / 100)];
    state.counters["mean_ms"] = sum / static_cast<double>(ms_.size());
  }

 private:
  std::vector<double> ms_;
};

// One frame laid out and drawn from scratch.
void BM_FullFrame(benchmark::State& state) {
  Scene& s = TheScene();
  s.View(static_cast<uint64_t>(state.range(0)), 0);
  Samples samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.Draw().InvalidateAll();
    s.drawPort.Drain();
    samples.Add(Clock::now() - t0);
  }
  samples.Report(state);
}
BENCHMARK(BM_FullFrame)->Arg(500)->Arg(20'000)->Unit(benchmark::kMillisecond);

// The geometry alone (value ranges over the bars in view).
void BM_Layout(benchmark::State& state) {
  Scene& s = TheScene();
  s.View(static_cast<uint64_t>(state.range(0)), 0);
  std::shared_ptr<const AChartODParam> param = s.wnd->Impl().DrawParam();
  Samples samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ChartLayout layout = LayoutChart(RECT{0, 0, 1920, 1080}, *param, s.bars);
    benchmark::DoNotOptimize(layout);
    samples.Add(Clock::now() - t0);
  }
  samples.Report(state);
}
BENCHMARK(BM_Layout)->Arg(500)->Arg(20'000)->Unit(benchmark::kMillisecond);

// The layers of the last layout painted into a full-size canvas, one by one (no layout).
void BM_PaintLayers(benchmark::State& state) {
  Scene& s = TheScene();
  s.View(static_cast<uint64_t>(state.range(0)), 0);
  s.Draw().InvalidateAll();
  s.drawPort.Drain();
  std::vector<std::shared_ptr<DisplayElement>> layers = s.Draw().Layers();
  Samples samples;
  // Where the time goes: each kind of layer's share.
  std::map<std::string, double> byKind;
  for (auto _ : state) {
    nbui::draw::Canvas canvas(RECT{0, 0, 1920, 1080});
    const auto t0 = Clock::now();
    for (const auto& layer : layers) {
      const auto l0 = Clock::now();
      layer->Draw(canvas);
      byKind[KindOf(*layer)] += std::chrono::duration<double, std::milli>(Clock::now() - l0).count();
    }
    samples.Add(Clock::now() - t0);
  }
  samples.Report(state);
  for (const auto& [kind, ms] : byKind) state.counters[kind + "_ms"] = ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintLayers)->Arg(500)->Arg(20'000)->Unit(benchmark::kMillisecond);

// The drawing tools over the price pane of the last layout: a regression channel over the
// newest 500 bars (fitted on each paint) and Fibonacci lines across the pane, painted into a
// full-size canvas.
void BM_PaintDrawingTools(benchmark::State& state) {
  Scene& s = TheScene();
  s.View(static_cast<uint64_t>(state.range(0)), 0);
  s.Draw().InvalidateAll();
  s.drawPort.Drain();
  std::shared_ptr<const ChartLayout> layout = s.Draw().GetCrossHairs().layout;
  const OffDrawParamPaneRange& price = *layout->Pane(1);
  LRCPlotParam::Spec channel;
  channel.firstTime = s.bars->bars[s.bars->bars.size() - 500].time;
  channel.secondTime = s.bars->bars.back().time;
  FibonacciLinesPlotParam::Spec fib;
  fib.startPrice = price.bottom + (price.top - price.bottom) * 0.8;
  fib.endPrice = price.bottom + (price.top - price.bottom) * 0.2;
  const PlotParam::List tools = {LRCPlotParam::Make(channel), FibonacciLinesPlotParam::Make(fib)};
  ToolLinesLayer layer(layout, s.Draw(), tools, 1, ChartColours{});
  Samples samples;
  for (auto _ : state) {
    nbui::draw::Canvas canvas(RECT{0, 0, 1920, 1080});
    const auto t0 = Clock::now();
    layer.Draw(canvas);
    samples.Add(Clock::now() - t0);
  }
  samples.Report(state);
}
BENCHMARK(BM_PaintDrawingTools)->Arg(500)->Arg(20'000)->Unit(benchmark::kMillisecond);

// The series painters alone (price candles, volume blocks, the averages' lines) over their
// panes, painted into a full-size canvas; and the newest-two-bars redraw of a live trade:
// the same painters into the strip from the newest-but-one bar's left half segment.
std::vector<std::shared_ptr<SimplePlotLayer>> SeriesLayers(Scene& s) {
  std::vector<std::shared_ptr<SimplePlotLayer>> out;
  for (const auto& layer : s.Draw().Layers())
    if (auto plot = std::dynamic_pointer_cast<SimplePlotLayer>(layer)) out.push_back(plot);
  return out;
}

void BM_PaintSeries(benchmark::State& state) {
  Scene& s = TheScene();
  s.View(static_cast<uint64_t>(state.range(0)), 0);
  s.Draw().InvalidateAll();
  s.drawPort.Drain();
  const auto layers = SeriesLayers(s);
  RECT strip{0, 0, 1920, 1080};
  if (!layers.empty()) {
    const chartstudies::OHLCDraw& price = *layers.front()->painter;
    const int64_t n = static_cast<int64_t>(price.Points());
    strip.left = (price.Centre(n - 3) + price.Centre(n - 2)) / 2;
  }
  const bool partial = state.range(1) != 0;
  Samples samples;
  for (auto _ : state) {
    nbui::draw::Canvas canvas(partial ? strip : RECT{0, 0, 1920, 1080});
    const auto t0 = Clock::now();
    for (const auto& layer : layers) layer->Draw(canvas);
    samples.Add(Clock::now() - t0);
  }
  samples.Report(state);
}
BENCHMARK(BM_PaintSeries)->Args({500, 0})->Args({20'000, 0})->Args({500, 1})->Args({20'000, 1})->Unit(benchmark::kMillisecond);

// The floor under a frame: a full-size canvas made and filled once.
void BM_BaselineCanvasFill(benchmark::State& state) {
  Samples samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    nbui::draw::Canvas canvas(RECT{0, 0, 1920, 1080});
    canvas.GetView().FillRect(RECT{0, 0, 1920, 1080}, 0xFF000000u);
    benchmark::DoNotOptimize(canvas.GetView().pixels);
    samples.Add(Clock::now() - t0);
  }
  samples.Report(state);
}
BENCHMARK(BM_BaselineCanvasFill)->Unit(benchmark::kMillisecond);

// A trade at the last price: the newest bars' strip drawn again.
void BM_LiveTrade(benchmark::State& state) {
  Scene& s = TheScene();
  s.View(static_cast<uint64_t>(state.range(0)), 0);
  s.Draw().InvalidateAll();
  s.drawPort.Drain();
  NBAChartWndImpl& m = s.wnd->Impl();
  const double price = s.bars->currentBar.close;
  const int64_t time = s.bars->currentBar.time;
  Samples samples;
  int i = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.Draw().PostDraw([&m, time, price, i] { m.ApplyTrade("BENCH", time, price + (i % 2) * 0.01, 100, price); });
    s.drawPort.Drain();
    samples.Add(Clock::now() - t0);
    ++i;
  }
  samples.Report(state);
}
BENCHMARK(BM_LiveTrade)->Arg(500)->Arg(20'000)->Unit(benchmark::kMillisecond);

// A time-axis drag event: the view one bar further back, laid out and drawn.
void BM_ScrollDragFrame(benchmark::State& state) {
  Scene& s = TheScene();
  const int64_t count = state.range(0);
  s.View(static_cast<uint64_t>(count), 0);
  Samples samples;
  int64_t offset = 0;
  for (auto _ : state) {
    offset = (offset + 1) % 1000;
    const auto t0 = Clock::now();
    s.wnd->SetViewRange(count, offset);
    s.fake.Pump();
    s.drawPort.Drain();
    samples.Add(Clock::now() - t0);
  }
  samples.Report(state);
}
BENCHMARK(BM_ScrollDragFrame)->Arg(500)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
