// ECN updates into a quote's direct book of depth 10: the price levels alone, and the levels
// with their montage entries kept in step; beside updating a plain price-to-size map.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/AppRuntime.h"

using nbrt::Observer;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbmarketdata::DirectBookLevels;
using nbmarketdata::GlobalQuoteData;
using nbmarketdata::NoMarketDataHost;
using nbmarketdata::Quote;
using nbrt::AppRuntime;

using namespace QuoteMessages;

namespace {

// The messages are built once and reused through i % kRing, so building them stays out of the
// timed loops. The ring length is even, so bids and asks keep alternating when the index wraps.
constexpr int kRing = 4096;
constexpr int kLevels = 40;  // a side of the book, 10 of them shown

struct Updates {
  Updates() {
    for (int i = 0; i < kRing; ++i) {
      auto m = std::make_unique<MsgRspECNUpdate>();
      m->SetMmid("ARCA");
      bool bid = i % 2 == 0;
      // Bids come from even i and so get even levels, while asks get odd ones: twenty prices a
      // side, bids 100.00 down to 99.62 and asks 100.02 up to 100.40. For i = 1 the level is 7,
      // which makes an ask at 100.08.
      int level = (i * 7) % kLevels;
      m->side = bid ? 'B' : 'S';
      m->price = bid ? 100.00 - level * 0.01 : 100.01 + level * 0.01;
      // Sizes run from 100 to 900 and are never zero, so the erase branch of the plain map below
      // is not taken with this data.
      m->size = 100 * (1 + (i * 13) % 9);
      m->level = i;
      items.push_back(std::move(m));
    }
  }
  std::vector<std::unique_ptr<MsgRspECNUpdate>> items;
};

// Every direct book's right, for the whole run.
class AllRights final : public NoMarketDataHost {
 public:
  bool HasRight(const std::string&) override { return true; }
};

AllRights& Rights() {
  static AllRights rights;
  return rights;
}

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, so the process-wide configuration is guarded to run once.
void Setup() {
  static std::once_flag once;
  std::call_once(once, [] {
    AppRuntime::AttachMainThread();
    GlobalQuoteData::RebuildForMarkets(Rights(), {"ARCA"}, {"ARCA"});
    GlobalQuoteData::Reconfigure(Rights(), {}, {}, {}, true, "", false, false, false, true,
                                 {}, false, {{"ARCA", 10}});
  });
}

void BM_EcnUpdateLevelsOnly(benchmark::State& state) {
  Updates u;
  DirectBookLevels book("BENCH", "ARCA");
  // The same depth that Setup configures for ARCA, so both book benchmarks work at ten levels.
  book.depth = 10;
  int i = 0;
  for (auto _ : state) {
    const MsgRspECNUpdate& m = *u.items[i++ % kRing];
    bool bidChanged = false, askChanged = false;
    book.Apply(&m, bidChanged, askChanged);
    benchmark::DoNotOptimize(bidChanged);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EcnUpdateLevelsOnly);

void BM_EcnUpdateIntoMontage(benchmark::State& state) {
  Setup();
  Updates u;
  auto quote = Observer::make_shared_d<Quote>(Rights(), "BENCH");
  quote->low = 100;
  int i = 0;
  for (auto _ : state) {
    const MsgRspECNUpdate& m = *u.items[i++ % kRing];
    bool bidChanged = false, askChanged = false;
    benchmark::DoNotOptimize(quote->detail->ApplyEcnMessage(&m, bidChanged, askChanged));
  }
  state.counters["montage"] = static_cast<double>(quote->bids.size() + quote->asks.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EcnUpdateIntoMontage);

void BM_PlainMapUpdate(benchmark::State& state) {
  Updates u;
  // Doubles work as keys here because a repeated level is computed by the same expression and
  // gives the identical value, so an update finds its existing node.
  std::map<double, int32_t> bids, asks;
  int i = 0;
  for (auto _ : state) {
    const MsgRspECNUpdate& m = *u.items[i++ % kRing];
    auto& side = m.side == 'B' ? bids : asks;
    if (m.size)
      side[m.price] = m.size;
    else
      side.erase(m.price);
    benchmark::DoNotOptimize(side.size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainMapUpdate);

}  // namespace

BENCHMARK_MAIN();
