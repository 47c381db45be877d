// A Messages window keeping 1,000 rows of each text kind while 200 lines a second are posted
// to the shared cache (notices, administrator and trading lines in turn), on the fake window
// layer: every line goes through the cache's category to the window's tracker, the oldest
// row of its kind leaves, and every 16.7 ms frame the window runs its grid pass and repaints
// its visible rows once. Baseline: the same traffic into a window keeping 50 of each.
// Reported: thread CPU per line (lines, grid passes and repaints), p50 and p99 of a frame.
// Aim: under 1 ms of user-interface time per line and one repaint per frame.
#include "bench/WindowBench.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/DpiPoints.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/messages/QVMessagesWnd2.h"
#include "tests/support/TestWindowContext.h"

using plat::RECT;

using nbui::messages::LayoutMessages2;
using nbui::messages::QVMessagesWnd2;

using nbrt::SetScreenDpiProvider;

using nbalerts::MessagesCache;
namespace msgcat = nbalerts::msgcat;

namespace {

struct Scene : benchwnd::Stage {
  std::shared_ptr<MessagesCache> cache;
  std::unique_ptr<QVMessagesWnd2> window;
  int64_t serial = 0;

  explicit Scene(int kept) {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    config.Init();
    cache = MessagesCache::Instance(true, [] { return MessagesCache::Environment{}; });
    OpenHost(RECT{0, 0, 1600, 1000});
    // The cache holds its 1,000 of each kind before the window opens.
    for (int i = 0; i < 3 * MessagesCache::kRowsPerCategory; ++i) Line();
    auto kind = std::make_shared<LayoutMessages2>(false);
    kind->windowTypeName = "Messages2";
    for (int32_t& count : kind->initialCounts) count = kept;
    kind->initialCounts[3] = 0;
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 786, 400};
    window = std::make_unique<QVMessagesWnd2>(nbtest::TestContext());
    window->Create(kind);
    Settle();
  }
  void Line() {
    static const int kinds[] = {msgcat::kNotice, msgcat::kAdmin, msgcat::kTrading};
    const int category = kinds[serial % 3];
    cache->AddText("BUYING 100 SHARES AAPL AT 22." + std::to_string(serial % 100) + " demo ON SOES", category,
                   msgcat::kWhite);
    ++serial;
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
  benchwnd::Seconds seconds;
  for (auto _ : state)
    benchwnd::OneSecond(
        seconds, 200,
        [&](int n) {
          for (int i = 0; i < n; ++i) s.Line();
        },
        [&](int) { benchwnd::PaintList(*s.window); });
  state.counters["us_per_line"] = static_cast<double>(seconds.cpuNs) / 1e3 / static_cast<double>(seconds.sent);
  benchwnd::ReportFrames(state, seconds.frameMs);
  state.counters["rows"] = static_cast<double>(s.window->LineCount());
}
BENCHMARK(BM_OneSecondOf200Lines)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
