// The per-symbol market data object: a level 1 update that carries a trade through the object
// with its embedded summary (61 bar windows) and one attached observer, beside the bare summary
// and a plain copy of the fields in the same run; the same spread over 5,000 objects; and one
// market maker's level 2 update through the object's book, beside a plain ordered map.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/Summary.h"
#include "bench/L1UpdateBench.h"
#include "runtime/AppRuntime.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbrt::AppRuntime;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::Summary;

using namespace QuoteMessages;
using namespace benchl1;

namespace {

// The symbol's snapshot with an inside of 99.99 x 100.01.
NBPtr::buffer_ptr Snapshot(const std::string& symbol) {
  NBPtr::buffer_ptr b = L1Snapshot(symbol);
  auto* s = Fill<MsgRspL1>(b);
  s->bid = 99.99;
  s->ask = 100.01;
  return b;
}

class Sink : public Observer {
 public:
  void HandleMessage(const Message* m) override { ++count; }
  int64_t count = 0;
};

void BM_MarketDataL1UpdateWithTrade(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  MarketData::Data data(nbmarketdata::NoSessionMarketData(), "BENCH");
  Sink sink;
  data.Attach(&sink, MarketData::FieldMaskOf({0, 3}));
  NBPtr::buffer_ptr snapshot = Snapshot("BENCH");
  data.HandleMessage(Fill<MsgRspL1>(snapshot));
  L1UpdateRing updates("BENCH");
  RunL1Updates(state, updates, [&](MsgRspL1Update* m) { data.HandleMessage(m); });
  benchmark::DoNotOptimize(data.impl->summary.windows[60].volume);
  state.SetItemsProcessed(state.iterations());
  data.Detach(&sink);
}
BENCHMARK(BM_MarketDataL1UpdateWithTrade);

void BM_SummaryL1UpdateWithTrade(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  Summary summary("BENCH");
  NBPtr::buffer_ptr snapshot = Snapshot("BENCH");
  summary.HandleMessage(Fill<MsgRspL1>(snapshot));
  L1UpdateRing updates("BENCH");
  RunL1Updates(state, updates, [&](MsgRspL1Update* m) { summary.HandleMessage(m); });
  benchmark::DoNotOptimize(summary.windows[60].volume);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SummaryL1UpdateWithTrade);

// The same updates spread over 5,000 objects in turn (their data no longer stays in cache).
void BM_MarketDataL1UpdateWithTrade5000Symbols(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  constexpr int kSymbols = 5000;
  std::vector<std::unique_ptr<MarketData::Data>> objects;
  std::vector<int64_t> volumes(kSymbols, 1000);
  Sink sink;
  for (int k = 0; k < kSymbols; ++k) {
    std::string symbol = "S" + std::to_string(k);
    objects.push_back(std::make_unique<MarketData::Data>(nbmarketdata::NoSessionMarketData(), symbol));
    objects.back()->Attach(&sink, MarketData::FieldMask(0));
    NBPtr::buffer_ptr snapshot = Snapshot(symbol);
    objects.back()->HandleMessage(Fill<MsgRspL1>(snapshot));
  }
  // One update per symbol, reused in turn.
  std::vector<NBPtr::buffer_ptr> items;
  for (int k = 0; k < kSymbols; ++k) {
    NBPtr::buffer_ptr b = MsgRspL1Update::New(nullptr);
    auto* m = Fill<MsgRspL1Update>(b);
    m->text = objects[k]->GetSymbol();
    m->bid = 99.99;
    m->ask = 100.01;
    m->last = 100.0 + (k % 7) * 0.01;
    m->price[0] = 101.0;
    m->price[1] = 99.0;
    items.push_back(std::move(b));
  }
  int i = 0;
  for (auto _ : state) {
    int k = i++ % kSymbols;
    auto* m = Fill<MsgRspL1Update>(items[k]);
    volumes[k] += 100;
    m->volume = volumes[k];
    objects[k]->HandleMessage(m);
  }
  state.SetItemsProcessed(state.iterations());
  for (auto& o : objects) o->Detach(&sink);
}
BENCHMARK(BM_MarketDataL1UpdateWithTrade5000Symbols);

// Baseline: the update's level 1 fields copied into a plain record, with the same volume step.
void BM_CopyL1UpdateFields(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  CopyL1UpdateFields(state);
}
BENCHMARK(BM_CopyL1UpdateFields);

// One market maker's level 2 update (both sides) among 50 market makers a side.
constexpr int kMakers = 50;

std::vector<NBPtr::buffer_ptr> BookUpdates(const std::string& symbol) {
  std::vector<NBPtr::buffer_ptr> out;
  for (int i = 0; i < kRing; ++i) {
    NBPtr::buffer_ptr b = MsgRspL2Update::New(nullptr);
    auto* m = Fill<MsgRspL2Update>(b);
    m->text = symbol;
    m->mmid = "MM" + std::to_string((i * 7) % kMakers);
    double p = 100.0 + ((i * 13) % 41 - 20) * 0.01;
    m->bid = p - 0.05;
    m->ask = p + 0.05;
    m->bidSize = 100 * (1 + i % 5);
    m->askSize = 100 * (1 + i % 3);
    m->sequence = i;
    out.push_back(std::move(b));
  }
  return out;
}

void BM_MarketDataL2Update(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  MarketData::Data data(nbmarketdata::NoSessionMarketData(), "BENCH");
  Sink sink;
  data.Attach(&sink, MarketData::FieldMask(2));
  std::vector<NBPtr::buffer_ptr> updates = BookUpdates("BENCH");
  for (auto& u : updates) data.HandleMessage(Fill<MsgRspL2Update>(u));  // fill the book
  int i = 0;
  for (auto _ : state) data.HandleMessage(Fill<MsgRspL2Update>(updates[i++ % kRing]));
  benchmark::DoNotOptimize(data.impl->bookBestBid);
  state.SetItemsProcessed(state.iterations());
  data.Detach(&sink);
}
BENCHMARK(BM_MarketDataL2Update);

// Baseline: the same updates kept in one ordered map of price to size per side and an index
// of each market maker's price, the best prices read from the map ends.
void BM_PlainBookUpdate(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  std::multimap<double, int32_t> bids, asks;
  std::unordered_map<std::string, std::multimap<double, int32_t>::iterator> bidAt, askAt;
  std::vector<NBPtr::buffer_ptr> updates = BookUpdates("BENCH");
  auto apply = [&](const MsgRspL2Update& m) {
    auto side = [](auto& book, auto& index, const std::string& id, double price, int32_t size) {
      auto it = index.find(id);
      if (it != index.end()) {
        book.erase(it->second);
        it->second = book.emplace(price, size);
      } else {
        index.emplace(id, book.emplace(price, size));
      }
    };
    side(bids, bidAt, m.mmid, m.bid, m.bidSize);
    side(asks, askAt, m.mmid, m.ask, m.askSize);
  };
  for (auto& u : updates) apply(*Fill<MsgRspL2Update>(u));
  int i = 0;
  double best = 0;
  for (auto _ : state) {
    apply(*Fill<MsgRspL2Update>(updates[i++ % kRing]));
    best = bids.rbegin()->first + asks.begin()->first;
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainBookUpdate);

}  // namespace

BENCHMARK_MAIN();
