// A print storm of 5,000 prints a second on one symbol into a time and sales window
// (1,000x600) and an embedded one (85x400) on the fake backend. Per 16.7 ms frame: 83 prints
// stored in the quote and handed to the window as print messages, one update pass, and the
// repaint of the list into a canvas. Reports the microseconds per added row, the frame time
// percentiles and the repaints a second the frame budget allows.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/quote/TimeAndSalesWnd.h"
#include "tests/support/TestWindowContext.h"

using plat::CRect;
using plat::RECT;

using nbui::quote::LayoutTimeAndSalesCommon;
using nbui::quote::LayoutTimeAndSalesEmbedded;
using nbui::quote::LayoutTimeAndSalesNormal;
using nbui::quote::QVTimeAndSalesWnd;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbmarketdata::Quote;
using nbmarketdata::Trade;

namespace {

constexpr int kPrintsPerFrame = 83;  // 5,000 a second at 60 frames a second
constexpr double kFrameBudgetUs = 16'667;

using benchwnd::Host;

struct StormScene {
  plat::WindowLayerFakeBackend fake;
  Host host;
  std::unique_ptr<QVTimeAndSalesWnd> wnd;
  std::shared_ptr<Quote> quote;
  QuoteMessages::MsgRspTRADEUpdate update;
  int64_t sequence = 0;

  explicit StormScene(bool embedded) {
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 600}, nullptr, 0);
    std::shared_ptr<LayoutTimeAndSalesCommon> layout;
    if (embedded)
      layout = std::make_shared<LayoutTimeAndSalesEmbedded>();
    else
      layout = std::make_shared<LayoutTimeAndSalesNormal>();
    layout->parentWindow = &host;
    layout->rect = embedded ? RECT{0, 0, 85, 400} : RECT{0, 0, 1000, 600};
    wnd = std::make_unique<QVTimeAndSalesWnd>(nbtest::TestContext());
    wnd->Create(layout);
    fake.Pump();  // creation step: settings active, first apply
    wnd->ApplySymbol("STORM", true);
    quote = wnd->Impl().quote;
    update.market = "NSDQ";
  }

  // One print: stored in the quote (newest first, 100 kept) and announced to the window.
  void Print() {
    ++sequence;
    Trade t;
    t.price = 20.0 + static_cast<double>(sequence % 50) / 100.0;
    t.size = 100 * (1 + static_cast<int32_t>(sequence % 7));
    t.time = (1'700'000'000 + sequence / 5000) * 10'000'000LL;
    t.market = "NSDQ";
    t.insidePosition = static_cast<int32_t>(sequence % 5) - 2;
    t.bid = 20.0;
    t.ask = 20.5;
    t.bidSize = 300;
    t.askSize = 400;
    quote->trades.push_front(t);
    if (quote->trades.size() > 100) quote->trades.pop_back();
    update.price = t.price;
    update.size = t.size;
    wnd->HandleMessage(&update);
  }

  void Repaint() {
    auto& g = wnd->GridImpl();
    g.RunUpdate();
    auto& box = *g.list;
    CRect client;
    box.GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    box.Draw(canvas);
  }
};

void RunStorm(benchmark::State& state, bool embedded) {
  StormScene scene(embedded);
  std::vector<double> frames;
  double addUs = 0;
  int64_t added = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kPrintsPerFrame; ++i) scene.Print();
    const auto t1 = std::chrono::steady_clock::now();
    scene.Repaint();
    const auto t2 = std::chrono::steady_clock::now();
    addUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    added += kPrintsPerFrame;
    frames.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
  }
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  const double p99 = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  state.counters["us_per_row"] = addUs / static_cast<double>(added);
  state.counters["frame_p50_us"] = frames[frames.size() / 2];
  state.counters["frame_p99_us"] = p99;
  // One repaint a frame while the frame fits the budget, fewer when it does not.
  state.counters["repaints_per_s"] = p99 <= kFrameBudgetUs ? 60.0 : 1e6 / p99;
  state.counters["rows_kept"] = static_cast<double>(scene.wnd->Impl().rows.Rows().size());
}

void BM_TimeAndSalesStormNormal(benchmark::State& state) { RunStorm(state, false); }
void BM_TimeAndSalesStormEmbedded(benchmark::State& state) { RunStorm(state, true); }

// Baseline: the repaint of a full normal window without prints or a pass.
void BM_TimeAndSalesRepaintOnly(benchmark::State& state) {
  StormScene scene(false);
  for (int i = 0; i < 200; ++i) scene.Print();
  scene.Repaint();
  auto& box = *scene.wnd->GridImpl().list;
  benchwnd::RepaintEachIteration(state, box);
}

BENCHMARK(BM_TimeAndSalesStormNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeAndSalesStormEmbedded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeAndSalesRepaintOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchwnd::RunWindowBenchmarks(argc, argv); }
