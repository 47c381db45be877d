// A Messages window keeping 1,000 rows of each text kind while 200 lines a second are posted
// to the shared cache (notices, administrator and trading lines in turn), on the fake window
// layer: every line goes through the cache's category to the window's tracker, the oldest
// row of its kind leaves, and every 16.7 ms frame the window runs its grid pass and repaints
// its visible rows once. Baseline: the same traffic into a window keeping 50 of each.
// Reported: thread CPU per line (lines, grid passes and repaints), p50 and p99 of a frame.
// Aim: under 1 ms of user-interface time per line and one repaint per frame.
#include <benchmark/benchmark.h>

#include "bench/BenchFigures.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/messages/QVMessagesWnd2.h"

namespace {

using benchfig::CpuNs;
using benchfig::Percentile;

class Host : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

struct Scene {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"bench", true};
  std::shared_ptr<MessagesCache> cache;
  Host host;
  std::unique_ptr<QVMessagesWnd2> window;
  int64_t serial = 0;

  explicit Scene(int kept) {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    cache = MessagesCache::Instance(true, [] { return MessagesCache::Environment{}; });
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1600, 1000}, nullptr, 0);
    // The cache holds its 1,000 of each kind before the window opens.
    for (int i = 0; i < 3 * MessagesCache::kRowsPerCategory; ++i) Line();
    auto kind = std::make_shared<LayoutMessages2>(false);
    kind->windowTypeName = "Messages2";
    for (int32_t& count : kind->initialCounts) count = kept;
    kind->initialCounts[3] = 0;
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 786, 400};
    window = std::make_unique<QVMessagesWnd2>();
    window->Create(kind);
    for (int i = 0; i < 20; ++i) {
      nbtest::PumpPending();
      fake.Advance(30);
    }
  }
  void Line() {
    static const int kinds[] = {msgcat::kNotice, msgcat::kAdmin, msgcat::kTrading};
    const int category = kinds[serial % 3];
    cache->AddText("BUYING 100 SHARES AAPL AT 22." + std::to_string(serial % 100) + " demo ON SOES", category,
                   msgcat::kWhite);
    ++serial;
  }
  void Frame() {
    window->GridImpl().RunUpdate();
    CRect client;
    window->ListBox()->GetClientRect(&client);
    OffDrawGraphics::Canvas canvas(client);
    window->ListBox()->Draw(canvas);
  }
};

Scene& SceneOf(int kept) {
  static Scene* fifty = nullptr;
  static Scene* thousand = nullptr;
  Scene*& s = kept == 50 ? fifty : thousand;
  if (!s) s = new Scene(kept);
  return *s;
}

// One second of traffic: 200 lines over 60 frames.
void BM_OneSecondOf200Lines(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  std::vector<double> frames;
  int64_t total = 0, lines = 0;
  for (auto _ : state) {
    const int64_t start = CpuNs();
    int sent = 0;
    for (int f = 0; f < 60; ++f) {
      const int64_t frameStart = CpuNs();
      const int due = (f + 1) * 200 / 60;
      for (; sent < due; ++sent) s.Line();
      s.Frame();
      frames.push_back(static_cast<double>(CpuNs() - frameStart) / 1e6);
    }
    lines += sent;
    total += CpuNs() - start;
  }
  state.counters["us_per_line"] = static_cast<double>(total) / 1e3 / static_cast<double>(lines);
  state.counters["frame_p50_ms"] = Percentile(frames, 0.5);
  state.counters["frame_p99_ms"] = Percentile(frames, 0.99);
  state.counters["rows"] = static_cast<double>(s.window->LineCount());
}
BENCHMARK(BM_OneSecondOf200Lines)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
