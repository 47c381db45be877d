// The order imbalance window during a closing cross, on the fake window layer: 3,000 symbols
// with a line each, every symbol reporting once a second (50 reports per 16.7 ms frame), and a
// burst of 10,000 reports landing in one frame. A frame is the reports handed to the window as
// the quote service posts them (each builds its record and refreshes its line in place), the
// grid's deferred pass and one repaint of the list; its user-interface thread CPU is reported
// (p50, p99). One count and caption update over the 3,000 lines is timed on its own. Baseline
// in the same run: the same frames without reports (the grid pass and the repaint only).
// Aims: a frame within 16.7 ms at p99 (the burst frame included), a count under 2 ms.
#include "bench/WindowBench.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigRights.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/scanner/QVImbalanceWnd.h"
#include "tests/support/TestWindowContext.h"

using plat::CRect;
using plat::RECT;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::scanner::LayoutImbalanceWnd;
using nbui::scanner::QVImbalanceWnd;
using nbcommands::RegisterCommandsLibrary;

namespace {

using benchfig::CpuNs;
using benchfig::Percentile;
using QuoteMessages::MsgRspOrderImbalance;

struct Scene : benchwnd::Stage {
  static constexpr int kSymbols = 3000;
  static constexpr int kBurst = 10000;

  bool commandsReady = (RegisterCommandsLibrary(), true);
  std::unique_ptr<QVImbalanceWnd> window;
  std::vector<std::string> symbols;
  std::mt19937 random{7};
  int64_t tick = 1;

  Scene() {
    config.Rights().MarketPerm.value.insert({"IMBALANCE:N", "IMBALANCE:Q", "IMBALANCE:P"});
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 500), nullptr, 0);
    auto layout = std::make_shared<LayoutImbalanceWnd>();
    layout->windowTypeName = "Order Imbalances";
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 730, 360};
    window = std::make_unique<QVImbalanceWnd>(nbtest::TestContext());
    window->Create(layout);
    for (int i = 0; i < kSymbols; ++i) symbols.push_back("S" + std::to_string(10000 + i));
    for (int i = 0; i < kSymbols; ++i) Report(i);
    Frame();
  }
  ~Scene() = delete;  // lives for the process

  // One report of a symbol, as the quote service posts it to the window.
  void Report(int k) {
    static const char kMarkets[] = {'N', 'A', 'Q', 'S', 'P'};
    MsgRspOrderImbalance m;
    m.text = symbols[static_cast<size_t>(k)];
    std::uniform_int_distribution<int32_t> shares(0, 5000);
    m.buyShares = shares(random) * 100;
    m.sellShares = shares(random) * 100;
    m.volume = 1'000'000;
    m.referencePrice = 10 + k % 90;
    m.market = kMarkets[k % 5];
    m.crossType = 'C';
    m.time = ++tick;
    window->HandleMessage(&m);
  }
  void Frame() {
    nbtest::PumpPending();
    benchwnd::PaintList(*window);
  }
};

Scene& Shared() {
  static Scene* s = new Scene();
  return *s;
}

// One second of frames: every symbol reports once (0: no reports, the baseline), the burst in
// the middle frame when asked.
void BM_ImbalanceSecond(benchmark::State& state) {
  Scene& s = Shared();
  const bool reports = state.range(0) != 0;
  const bool burst = state.range(1) != 0;
  constexpr int kBurstFrame = benchwnd::kFramesPerSecond / 2;
  benchwnd::Seconds seconds;
  double burstFrame = 0, burstReports = 0;
  int next = 0;
  for (auto _ : state)
    benchwnd::OneSecond(
        seconds, reports ? Scene::kSymbols : 0,
        [&](int n) {
          for (int i = 0; i < n; ++i) s.Report(next++ % Scene::kSymbols);
        },
        [&](int f) {
          if (burst && f == kBurstFrame) {
            const int64_t start = CpuNs();
            for (int i = 0; i < Scene::kBurst; ++i) s.Report(static_cast<int>(s.random() % Scene::kSymbols));
            burstReports = std::max(burstReports, static_cast<double>(CpuNs() - start) / 1e6);
          }
          s.Frame();
        },
        [&](int f) {
          if (burst && f == kBurstFrame) burstFrame = std::max(burstFrame, seconds.frameMs.back());
        });
  benchwnd::ReportFrames(state, seconds.frameMs);
  state.counters["frame_max_ms"] = Percentile(seconds.frameMs, 1.0);
  if (burst) state.counters["burst_frame_ms"] = burstFrame;
  // Of it, the reports alone (records built and lines refreshed, before the grid's pass).
  if (burst) state.counters["burst_reports_ms"] = burstReports;
  state.counters["lines"] = static_cast<double>(s.window->impl->symbols.size());
}
BENCHMARK(BM_ImbalanceSecond)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One count of the 3,000 lines and the caption built from it.
void BM_CountAndCaption(benchmark::State& state) {
  Scene& s = Shared();
  std::vector<double> samples;
  for (auto _ : state) {
    const int64_t start = CpuNs();
    s.window->UpdateCaption();
    samples.push_back(static_cast<double>(CpuNs() - start) / 1e6);
  }
  state.counters["count_p50_ms"] = Percentile(samples, 0.5);
  state.counters["count_p99_ms"] = Percentile(samples, 0.99);
  state.counters["shown"] = s.window->impl->shown;
}
BENCHMARK(BM_CountAndCaption)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
