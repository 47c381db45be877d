// A level 1 update that carries a trade, through a bare summary (61 bar windows, no observers),
// beside copying the same update's fields into a plain record.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/Summary.h"
#include "runtime/AppRuntime.h"

using namespace QuoteMessages;

namespace {

constexpr int kRing = 1024;

struct Updates {
  Updates() {
    for (int i = 0; i < kRing; ++i) {
      NBPtr::buffer_ptr b = MsgRspL1Update::New(nullptr);
      auto* m = const_cast<MsgRspL1Update*>(MessageIn<MsgRspL1Update>(b));
      double p = 100.0 + (i % 37) * 0.01 - (i % 11) * 0.02;
      m->text = "BENCH";
      m->bid = p - 0.01;
      m->ask = p + 0.01;
      m->bidSize = 3;
      m->askSize = 5;
      m->last = p;
      m->price[0] = 101.0;
      m->price[1] = 99.0;
      m->receiveMs = 36000000 + i;
      items.push_back(std::move(b));
    }
  }
  MsgRspL1Update* At(int i) { return const_cast<MsgRspL1Update*>(MessageIn<MsgRspL1Update>(items[i % kRing])); }
  std::vector<NBPtr::buffer_ptr> items;
};

void BM_SummaryL1UpdateWithTrade(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  Summary summary("BENCH");
  NBPtr::buffer_ptr snapshot = MsgRspL1::New(nullptr);
  auto* s = const_cast<MsgRspL1*>(MessageIn<MsgRspL1>(snapshot));
  s->text = "BENCH";
  s->last = 100;
  s->high = 101;
  s->low = 99;
  s->volume = 1000;
  s->prevClose = 99.5;
  summary.HandleMessage(s);
  Updates updates;
  int64_t volume = 1000;
  int i = 0;
  for (auto _ : state) {
    MsgRspL1Update* m = updates.At(i++);
    volume += 100;
    m->volume = volume;
    summary.HandleMessage(m);
  }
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
  NBPtr::buffer_ptr snapshot = MsgRspL1::New(nullptr);
  auto* s = const_cast<MsgRspL1*>(MessageIn<MsgRspL1>(snapshot));
  s->last = 100;
  s->high = 101;
  s->low = 99;
  s->volume = 1000;
  s->prevClose = 99.5;
  for (int k = 0; k < kSymbols; ++k) {
    summaries.push_back(std::make_unique<Summary>("S" + std::to_string(k)));
    s->text = summaries.back()->symbol;
    summaries.back()->HandleMessage(s);
  }
  Updates updates;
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
  struct Plain {
    double bid, ask, last;
    int32_t bidSize, askSize;
    int64_t volume;
  } plain{};
  Updates updates;
  int64_t volume = 1000;
  int i = 0;
  for (auto _ : state) {
    MsgRspL1Update* m = updates.At(i++);
    volume += 100;
    m->volume = volume;
    const Message* message = m;
    if (message->type == kRspL1Update) {
      const auto* u = static_cast<const MsgRspL1Update*>(message);
      plain = {u->bid, u->ask, u->last, u->bidSize, u->askSize, u->volume};
    }
    benchmark::DoNotOptimize(plain);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyL1UpdateFields);

}  // namespace

BENCHMARK_MAIN();
