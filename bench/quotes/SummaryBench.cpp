// A level 1 update that carries a trade, through a bare summary (61 bar windows, no observers),
// beside copying the same update's fields into a plain record.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/Summary.h"
#include "bench/L1UpdateBench.h"
#include "runtime/AppRuntime.h"

namespace NBPtr = nbrt::NBPtr;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbsecmaster::Summary;
using nbrt::AppRuntime;

using namespace QuoteMessages;
using namespace benchl1;

namespace {

void BM_SummaryL1UpdateWithTrade(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  Summary summary("BENCH");
  NBPtr::buffer_ptr snapshot = L1Snapshot("BENCH");
  summary.HandleMessage(Fill<MsgRspL1>(snapshot));
  L1UpdateRing updates("BENCH");
  RunL1Updates(state, updates, [&](MsgRspL1Update* m) { summary.HandleMessage(m); });
  benchmark::DoNotOptimize(summary.windows[60].volume);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SummaryL1UpdateWithTrade);

// The same updates spread over 5,000 summaries in turn (their data no longer stays in cache).
void BM_SummaryL1UpdateWithTrade5000Symbols(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  constexpr int kSymbols = 5000;
  std::vector<std::unique_ptr<Summary>> summaries;
  std::vector<int64_t> volumes(kSymbols, 1000);
  NBPtr::buffer_ptr snapshot = L1Snapshot("");
  auto* s = Fill<MsgRspL1>(snapshot);
  for (int k = 0; k < kSymbols; ++k) {
    summaries.push_back(std::make_unique<Summary>("S" + std::to_string(k)));
    s->text = summaries.back()->symbol;
    summaries.back()->HandleMessage(s);
  }
  L1UpdateRing updates("BENCH");
  int i = 0;
  for (auto _ : state) {
    int k = i % kSymbols;
    MsgRspL1Update* m = updates.At(i++);
    volumes[k] += 100;
    m->volume = volumes[k];
    summaries[k]->HandleMessage(m);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SummaryL1UpdateWithTrade5000Symbols);

// Baseline: the update's level 1 fields copied into a plain record, with the same volume step.
void BM_CopyL1UpdateFields(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  CopyL1UpdateFields(state);
}
BENCHMARK(BM_CopyL1UpdateFields);

}  // namespace

BENCHMARK_MAIN();
