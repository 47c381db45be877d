#pragma once
// What the level 1 update benchmarks share: a ring of updates that carry a trade, the snapshot
// a symbol starts from, the timed loop that feeds the ring with a growing volume, and the
// baseline that copies each update's fields into a plain record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "runtime/PooledMessage.h"

namespace benchl1 {

constexpr int kRing = 1024;

// The message in the buffer, to be filled in.
template <class M>
M* Fill(nbrt::NBPtr::buffer_ptr& b) {
  return const_cast<M*>(MessageIn<M>(b));
}

// kRing level 1 updates of the symbol, their prices walking around 100.
struct L1UpdateRing {
  explicit L1UpdateRing(const std::string& symbol) {
    for (int i = 0; i < kRing; ++i) {
      nbrt::NBPtr::buffer_ptr b = nbquotes::QuoteMessages::MsgRspL1Update::New(nullptr);
      auto* m = Fill<nbquotes::QuoteMessages::MsgRspL1Update>(b);
      double p = 100.0 + (i % 37) * 0.01 - (i % 11) * 0.02;
      m->text = symbol;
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
  nbquotes::QuoteMessages::MsgRspL1Update* At(int i) { return Fill<nbquotes::QuoteMessages::MsgRspL1Update>(items[i % kRing]); }
  std::vector<nbrt::NBPtr::buffer_ptr> items;
};

// A level 1 snapshot of the symbol: last 100, range 99 to 101, volume 1000, no inside.
inline nbrt::NBPtr::buffer_ptr L1Snapshot(const std::string& symbol) {
  nbrt::NBPtr::buffer_ptr b = nbquotes::QuoteMessages::MsgRspL1::New(nullptr);
  auto* s = Fill<nbquotes::QuoteMessages::MsgRspL1>(b);
  s->text = symbol;
  s->last = 100;
  s->high = 101;
  s->low = 99;
  s->volume = 1000;
  s->prevClose = 99.5;
  return b;
}

// The timed loop: each iteration hands handle the ring's next update, its volume 100 shares
// more than the last one's (from 1000).
template <class Handle>
void RunL1Updates(benchmark::State& state, L1UpdateRing& updates, Handle&& handle) {
  int64_t volume = 1000;
  int i = 0;
  for (auto _ : state) {
    nbquotes::QuoteMessages::MsgRspL1Update* m = updates.At(i++);
    volume += 100;
    m->volume = volume;
    handle(m);
  }
}

// Baseline: the update's level 1 fields copied into a plain record, with the same volume step.
inline void CopyL1UpdateFields(benchmark::State& state) {
  struct Plain {
    double bid, ask, last;
    int32_t bidSize, askSize;
    int64_t volume;
  } plain{};
  L1UpdateRing updates("BENCH");
  RunL1Updates(state, updates, [&](nbquotes::QuoteMessages::MsgRspL1Update* m) {
    const nbrt::Message* message = m;
    if (message->type == nbquotes::QuoteMessages::kRspL1Update) {
      const auto* u = static_cast<const nbquotes::QuoteMessages::MsgRspL1Update*>(message);
      plain = {u->bid, u->ask, u->last, u->bidSize, u->askSize, u->volume};
    }
    benchmark::DoNotOptimize(plain);
  });
  state.SetItemsProcessed(state.iterations());
}

}  // namespace benchl1
