// One options quote window under one second of option traffic: 1,000 updates (level 1 inside
// changes, book level changes and prints, in turn) spread over 60 frames of 16.7 ms, on the
// fake window layer. Each update tells the window its option's data changed; at each frame
// the layer delivers the paints the window asked for. Reported: paints per frame, paint time
// (p50, p99) and the thread CPU of the whole second. Aim: one repaint per frame, a paint
// under 4 ms.
#include "bench/WindowBench.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::LayoutOptionsQuote;

using plat::RECT;
using nbui::options::QVOptionsQuote;

using nbmarketdata::Quote;

namespace {

using benchfig::CpuNs;
using benchfig::Percentile;

// The window with its paints counted and timed.
class TimedWindow : public QVOptionsQuote {
 public:
  using QVOptionsQuote::QVOptionsQuote;
  void PaintContent(nbui::draw::Canvas& canvas) override {
    const int64_t start = CpuNs();
    QVOptionsQuote::PaintContent(canvas);
    paintMs.push_back(static_cast<double>(CpuNs() - start) / 1e6);
  }
  std::vector<double> paintMs;
};

struct Scene : benchwnd::Stage {
  TimedWindow* window = nullptr;
  std::shared_ptr<Quote> quote;
  uint32_t rng = 7;
  int64_t serial = 0;

  Scene() {
    config.Init();
    // The quote windows' settings as a login leaves them: the option level 1 grid is laid out.
    config.ApplyQuoteSettingsText();
    OpenHost(RECT{0, 0, 1200, 900});
    auto kind = std::make_shared<LayoutOptionsQuote>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 560, 620};
    window = new TimedWindow(nbtest::TestContext());
    window->Create(kind);
    quote = nbmarketdata::NoSessionMarketData().Quotes().Get("!XYZ/261218C50", true);
    quote->l1Valid = true;
    quote->bid = 1.10;
    quote->ask = 1.20;
    quote->last = 1.15;
    quote->previousClose = 1.05;
    static const char* const markets[] = {"CBOE", "ISE", "PHLX", "AMEX", "BOX"};
    for (int i = 0; i < 14; ++i) {
      quote->bids.emplace_back(quote.get(), markets[i % 5], 1.10 - 0.05 * (i / 2), 10 * (i + 1), true, false, false,
                               false, 0, false, 0.0, 'Q', 'R');
      quote->asks.emplace_back(quote.get(), markets[(i + 2) % 5], 1.20 + 0.05 * (i / 2), 10 * (i + 2), false, false,
                               false, false, 0, false, 0.0, 'Q', 'R');
    }
    window->impl->optionQuote = quote;
    window->impl->optionSymbol = quote->symbol;
    Settle();
    window->paintMs.clear();
  }
  void Update() {
    rng = rng * 1103515245u + 12345u;
    const uint32_t r = rng >> 8;
    const double tick = 0.01 * static_cast<double>(r % 5);
    switch (serial++ % 3) {
      case 0:
        quote->bid = 1.05 + tick;
        quote->ask = quote->bid + 0.10;
        break;
      case 1: {
        auto it = quote->bids.begin();
        std::advance(it, r % quote->bids.size());
        it->size = static_cast<int32_t>(10 + r % 90);
        break;
      }
      default:
        quote->trades.emplace_front("", 1.10 + tick, static_cast<int32_t>(1 + r % 9), static_cast<int32_t>(r % 3) - 1,
                                    serial, quote->bid, 10, quote->ask, 10, ' ', 0, "CBOE", 0);
        if (quote->trades.size() > 200) quote->trades.pop_back();
        break;
    }
    window->OnOptionDataChanged(1);
  }
};

// everyUpdate: the baseline that paints after each update instead of once a frame.
void RunSecond(benchmark::State& state, bool everyUpdate) {
  static Scene* scene = new Scene;
  Scene& s = *scene;
  std::vector<double> wholePaints;
  const size_t paintsBefore = s.window->paintMs.size();
  auto paint = [&] {
    const int64_t start = CpuNs();
    s.window->UpdateWindow();
    wholePaints.push_back(static_cast<double>(CpuNs() - start) / 1e6);
  };
  benchwnd::Seconds seconds;
  for (auto _ : state)
    benchwnd::OneSecond(
        seconds, 1000,
        [&](int n) {
          for (int i = 0; i < n; ++i) {
            s.Update();
            if (everyUpdate) paint();
          }
        },
        [&](int) {
          s.fake.Advance(17);
          nbtest::PumpPending();
          if (!everyUpdate) paint();  // the frame's paint of what the updates invalidated
        });
  const size_t paints = s.window->paintMs.size() - paintsBefore;
  const std::vector<double> content(s.window->paintMs.begin() + static_cast<ptrdiff_t>(paintsBefore),
                                    s.window->paintMs.end());
  state.counters["paints_per_frame"] = benchwnd::PerFrame(paints, seconds);
  state.counters["content_p50_ms"] = Percentile(content, 0.5);
  state.counters["paint_p50_ms"] = Percentile(wholePaints, 0.5);
  state.counters["paint_p99_ms"] = Percentile(wholePaints, 0.99);
  benchwnd::ReportSecondCpu(state, seconds);
}

void BM_OneSecondOf1000OptionUpdates(benchmark::State& state) { RunSecond(state, false); }
void BM_BaselineAPaintAfterEveryUpdate(benchmark::State& state) { RunSecond(state, true); }
BENCHMARK(BM_OneSecondOf1000OptionUpdates)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BaselineAPaintAfterEveryUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
