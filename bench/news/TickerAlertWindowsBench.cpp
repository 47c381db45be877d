// Ticker alert lines at 500 a second into five ticker alert windows with different filters
// (markets, a symbol list, volume bounds, price bands), against one window with the default
// filter, on the fake window layer: every line goes through the shared cache to each window's
// filter and FIFO, and every 16.7 ms frame each window runs its grid pass and repaints its
// visible rows once. Reported: thread CPU per line for all windows together (lines, grid
// passes and repaints), p50 and p99 of a frame, and repaints per frame. Aim: under 1 ms of
// user-interface time per line and one repaint per frame.
#include "bench/WindowBench.h"

#include <memory>
#include <string>
#include <vector>

#include "Business/news/TickerAlertMessages.h"
#include "commands/QVConfigCommands.h"
#include "net/InternalMessages.h"
#include "runtime/DpiPoints.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/news/QVTickerAlertWnd2.h"
#include "ui/news/TickerAlertCache.h"
#include "tests/support/TestWindowContext.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observable;

using plat::RECT;

using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbcommands::RegisterCommandsLibrary;

using nbui::news::LayoutTickerAlert2;
using nbui::news::QVTickerAlertWnd2;
using nbui::news::TickerAlertCache;

using nbnews::TAFilter;
namespace TickerAlertMessages = nbnews::TickerAlertMessages;

namespace {

struct Scene : benchwnd::Stage, nbui::news::TickerAlertFeed {
  bool commandsReady = (RegisterCommandsLibrary(), true);
  Observable service;
  std::shared_ptr<TickerAlertCache> cache;  // the windows' cache, over the scene's feed
  std::vector<std::unique_ptr<QVTickerAlertWnd2>> windows;
  uint32_t rng = 7;
  int64_t serial = 0;

  Observable* Service() override { return &service; }
  std::shared_ptr<void> Start() override { return std::make_shared<int>(0); }
  bool Entitled(const std::string&) override { return true; }

  explicit Scene(int count) {
    config.Init();
    cache = TickerAlertCache::Instance(*this);
    OpenHost(RECT{0, 0, 1600, 1000});
    // Window 0 keeps the default filter (NASDAQ lines); the others: markets N and Q below $50,
    // a symbol list only, volume bounds, markets A and N.
    for (int i = 0; i < count; ++i) {
      auto kind = std::make_shared<LayoutTickerAlert2>();
      kind->windowTypeName = "Ticker Alert";
      kind->parentWindow = &host;
      kind->rect = RECT{0, 0, 320, 232};
      auto w = std::make_unique<QVTickerAlertWnd2>(nbtest::TestContext());
      TAFilter f;
      if (i == 1) f.markets = {"N", "Q"}, f.highs.highPrice = 50, f.lows.highPrice = 50;
      if (i == 2) f.restrictToList = true, f.includedSymbols = {"AAPL", "MSFT", "IBM"};
      if (i == 3) f.minVolume = 1000, f.maxVolume = 4000;
      if (i == 4) f.markets = {"A", "N"};
      w->FILTER.Set(f, false);
      w->Create(kind);
      windows.push_back(std::move(w));
    }
    Settle();
  }
  void Line() {
    static const char* const symbols[] = {"AAPL", "MSFT", "IBM", "GE", "XYZ", "T", "F", "INTC"};
    static const char* const markets[] = {"Q", "Q", "N", "A"};
    rng = rng * 1103515245u + 12345u;
    const uint32_t r = rng >> 8;
    NBPtr::buffer_ptr p = MakeMessage<TickerAlertMessages::MsgAlertQuoteLine>();
    auto* m = EditMessage<TickerAlertMessages::MsgAlertQuoteLine>(p);
    m->symbol = symbols[r % 8];
    m->kind = static_cast<int32_t>(1 + serial++ % 4);
    m->price = 5 + r % 90 + (r % 100) / 100.0;
    m->change = (r % 2 ? -1 : 1) * ((r % 1000) / 1000.0 + 0.01);
    m->market = markets[(r / 7) % 4];
    m->volume = r % 5000;
    m->time = static_cast<int32_t>(34200 + serial % 23400);
    service.Notify(p);
  }
  // One frame: each window's grid pass and one repaint of its visible rows.
  int Frame() {
    int repaints = 0;
    for (auto& w : windows) {
      benchwnd::PaintList(*w);
      ++repaints;
    }
    return repaints;
  }
};

Scene& SceneOf(int count) {
  static Scene* scenes[6] = {};
  if (!scenes[count]) scenes[count] = new Scene(count);
  return *scenes[count];
}

// One second of traffic: 500 lines over 60 frames.
void BM_OneSecondOf500Lines(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  benchwnd::Seconds seconds;
  int64_t repaints = 0;
  for (auto _ : state)
    benchwnd::OneSecond(
        seconds, 500,
        [&](int n) {
          for (int i = 0; i < n; ++i) s.Line();
        },
        [&](int) { repaints += s.Frame(); });
  state.counters["us_per_line"] = static_cast<double>(seconds.cpuNs) / 1e3 / static_cast<double>(seconds.sent);
  benchwnd::ReportFrames(state, seconds.frameMs);
  state.counters["repaints_per_frame_per_window"] =
      static_cast<double>(repaints) / static_cast<double>(seconds.frames) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_OneSecondOf500Lines)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
