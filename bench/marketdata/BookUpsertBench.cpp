// One market maker's level 2 update on a montage of 50 or 200 entries a side: both sides
// upserted with the move reported, then the inside recomputed; beside the same updates into
// a plain price-to-size map per side.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/AppRuntime.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::MakeMsgGlobalQuoteDataUpdate;
using nbmarketdata::MarketDataHost;
using nbmarketdata::NoMarketDataHost;
using nbmarketdata::Quote;
using nbrt::AppRuntime;

namespace {

// One market maker's quote for both sides. Sizes are multiples of 100; the message benchmark
// divides them by 100.
struct Update {
  std::string mmid;
  double bid, ask;
  int32_t bidSize, askSize;
};

// A fixed series of 4,096 updates. 7919 shares no factor with 50 or 200, so every maker gets its
// turn. For perSide 50, i = 1 gives M19 with step 13: bid 99.87 for 200, ask 100.14 for 600. Bids
// never exceed 100.00 and asks never fall below 100.01, so the series does not cross itself.
std::vector<Update> MakeUpdates(int perSide) {
  std::vector<Update> out;
  for (int i = 0; i < 4096; ++i) {
    int mm = (i * 7919) % perSide;
    int step = (i * 13) % 20;
    out.push_back({"M" + std::to_string(mm), 100.00 - step * 0.01, 100.01 + step * 0.01, 100 * (1 + i % 9),
                   100 * (1 + (i * 5) % 9)});
  }
  return out;
}

// Every benchmark calls this, and the library may run a function several times per process; the
// flag attaches the main thread just once.
void Setup() {
  static std::once_flag once;
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
}

void BM_L2UpdateUpsertAndInside(benchmark::State& state) {
  Setup();
  const int perSide = static_cast<int>(state.range(0));
  auto quote = Observer::make_shared_d<Quote>(nbmarketdata::NoSessionMarketData());
  auto record = std::make_shared<GlobalQuoteData>();
  // The quote gets a plain pointer, so record has to hold the object for as long as updates are
  // applied.
  quote->globalRecord = record.get();
  std::vector<Update> updates = MakeUpdates(perSide);
  // Applies one update as a pair of upserts. oldPrice and oldLots receive the reported move and
  // are not read afterwards; the summed results are returned so that the caller can keep the work
  // from being optimized away.
  auto apply = [&](const Update& u) {
    double oldPrice = 0;
    int32_t oldLots = 0;
    MMQuote bid(quote.get(), u.mmid, u.bid, u.bidSize, true, false, false, false, MMQuote::kNoTime, false, 0, 'Q', 'R');
    MMQuote ask(quote.get(), u.mmid, u.ask, u.askSize, false, false, false, false, MMQuote::kNoTime, false, 0, 'Q', 'R');
    int r = quote->UpsertEntry(bid, quote->bids, oldPrice, oldLots, true, true);
    r += quote->UpsertEntry(ask, quote->asks, oldPrice, oldLots, true, true);
    // Runs once, after both sides are in, so the inside is worked out from the finished pair and
    // not from a half-applied update.
    quote->RecomputeInside();
    return r;
  };
  // Enters every maker before timing starts. MakeUpdates uses the same names, M0 to M49 for
  // perSide 50, so the timed updates meet makers already in the book and do not build it up.
  for (int mm = 0; mm < perSide; ++mm) apply({"M" + std::to_string(mm), 99.5 + mm * 0.001, 100.5 + mm * 0.001, 100, 100});
  size_t i = 0;
  // Cycles through the prepared updates, starting over after 4,096.
  for (auto _ : state) benchmark::DoNotOptimize(apply(updates[i++ % updates.size()]));
  state.counters["perSide"] = static_cast<double>(quote->bids.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_L2UpdateUpsertAndInside)->Arg(50)->Arg(200);

// The same updates as level 2 messages through the quote's message handler (source and
// montage upserts, crossed marking, the NASDAQ figures and the inside) on a montage that
// also merges two direct books of 10 levels a side.
// Every direct book's right.
class AllRights final : public NoMarketDataHost {
 public:
  bool HasRight(const std::string&) override { return true; }
};

void BM_L2UpdateThroughHandleMessage(benchmark::State& state) {
  Setup();
  using namespace QuoteMessages;
  const int perSide = static_cast<int>(state.range(0));
  AllRights rights;
  // Markets and settings are set through static calls before the quote is made and takes its
  // QuoteData. rights is declared ahead of the quote, so it also outlives it.
  GlobalQuoteData::RebuildForMarkets(rights, {"ARCA", "ISLD"}, {"ARCA", "ISLD"});
  GlobalQuoteData::Reconfigure(rights, {"ARCA", "ISLD"}, {}, {}, true, "", false, false,
                               false, true, {}, false, {{"ARCA", 10}, {"ISLD", 10}});
  auto quote = Observer::make_shared_d<Quote>(rights);
  quote->symbol = "XYZ";
  quote->globalData = quote->Host().Quotes().QuoteData();
  // The shared pointer above keeps the data alive and this is the plain pointer to the same
  // object; the two have to be set together.
  quote->globalRecord = quote->globalData.get();
  for (const char* book : {"ARCA", "ISLD"}) {
    NBPtr::buffer_ptr p = MsgRspECN::New(nullptr);
    auto* m = const_cast<MsgRspECN*>(MessageIn<MsgRspECN>(p));
    m->text = "XYZ";
    m->SetMmid(book);
    // Each book gets bids from 99.99 down to 99.90 and asks from 100.02 up to 100.11, with sizes
    // growing from 100 to 1,000 away from the inside.
    for (int l = 0; l < 10; ++l) {
      m->bids.emplace_back(99.99 - l * 0.01, 100 * (l + 1), QuoteMessages::kAbsent);
      m->asks.emplace_back(100.02 + l * 0.01, 100 * (l + 1), QuoteMessages::kAbsent);
    }
    quote->HandleMessage(m);
  }
  // Turns an update into an owned level 2 message. The caller must keep the returned buffer while
  // the handler works on the plain pointer taken from it.
  auto message = [](const Update& u) {
    NBPtr::buffer_ptr p = MsgRspL2Update::New(nullptr);
    auto* m = const_cast<MsgRspL2Update*>(MessageIn<MsgRspL2Update>(p));
    m->text = "XYZ";
    m->SetMmid(u.mmid);
    m->bid = u.bid;
    m->ask = u.ask;
    // The message takes sizes in hundreds: 600 becomes 6. MakeUpdates yields only multiples of
    // 100, so nothing is lost in the division.
    m->bidSize = u.bidSize / 100;
    m->askSize = u.askSize / 100;
    m->condition = {'R', 'F', 'Q', 'R'};
    return p;
  };
  // As in the direct upsert benchmark, every maker is entered first, here through the handler
  // itself.
  for (int mm = 0; mm < perSide; ++mm) {
    NBPtr::buffer_ptr p = message({"M" + std::to_string(mm), 99.5 + mm * 0.001, 100.5 + mm * 0.001, 100, 100});
    quote->HandleMessage(Message::FromItem(p.get()));
  }
  // All messages are built ahead, so the loop times the handling and not their construction.
  std::vector<NBPtr::buffer_ptr> messages;
  for (const Update& u : MakeUpdates(perSide)) messages.push_back(message(u));
  size_t i = 0;
  for (auto _ : state) quote->HandleMessage(Message::FromItem(messages[i++ % messages.size()].get()));
  state.counters["montage"] = static_cast<double>(quote->bids.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_L2UpdateThroughHandleMessage)->Arg(50)->Arg(200);

// One global quote data update through the handler (every list repriced and re-sorted, the
// direct books refreshed, the inside recomputed) on a book of 200 market makers a side.
void BM_GlobalQuoteDataUpdate(benchmark::State& state) {
  Setup();
  using namespace QuoteMessages;
  auto quote = Observer::make_shared_d<Quote>(nbmarketdata::NoSessionMarketData());
  quote->symbol = "XYZ";
  // Bids repeat every 37 makers and asks every 41, so several share a price: M0 and M37 both bid
  // 99.50. Bids stay at or below 99.86 and asks at or above 100.50, so the book is not crossed.
  for (int mm = 0; mm < 200; ++mm) {
    NBPtr::buffer_ptr p = MsgRspL2Update::New(nullptr);
    auto* m = const_cast<MsgRspL2Update*>(MessageIn<MsgRspL2Update>(p));
    m->text = "XYZ";
    m->SetMmid("M" + std::to_string(mm));
    m->bid = 99.5 + (mm % 37) * 0.01;
    m->ask = 100.5 + (mm % 41) * 0.01;
    m->bidSize = 1 + mm % 9;
    m->askSize = 1 + mm % 7;
    m->condition = {'R', 'F', 'Q', 'R'};
    quote->HandleMessage(m);
  }
  // One message with a default-constructed record, reused for every iteration.
  NBPtr::buffer_ptr update = MakeMsgGlobalQuoteDataUpdate(std::make_shared<GlobalQuoteData>());
  for (auto _ : state) quote->HandleMessage(Message::FromItem(update.get()));
  // Read after the loop, so it shows the size of the book that the updates worked on.
  state.counters["perSide"] = static_cast<double>(quote->bids.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlobalQuoteDataUpdate);

// Baseline: the same updates into one price-to-size map per side.
void BM_L2UpdatePlainMaps(benchmark::State& state) {
  const int perSide = static_cast<int>(state.range(0));
  std::vector<Update> updates = MakeUpdates(perSide);
  // Keyed by market maker, so an update overwrites that maker's one entry. Nothing is ordered by
  // price and no inside is computed, which leaves the bare storage cost.
  std::map<std::string, std::pair<double, int32_t>> bids, asks;
  size_t i = 0;
  for (auto _ : state) {
    const Update& u = updates[i++ % updates.size()];
    bids[u.mmid] = {u.bid, u.bidSize};
    asks[u.mmid] = {u.ask, u.askSize};
    // begin() is valid here because the update just stored guarantees at least one entry.
    benchmark::DoNotOptimize(bids.begin()->second.first);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_L2UpdatePlainMaps)->Arg(50)->Arg(200);

}  // namespace
