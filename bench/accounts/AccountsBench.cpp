// Positions under market data: level 1 updates into 1,000 attached positions through their
// quotes, with the coalesced 25 ms jobs run each round; one underlier group recalculation
// over 500 options; fill bookkeeping against 10, 1,000 and 10,000 open lots. Each beside the
// same values applied to plain records in the same run.
#include <benchmark/benchmark.h>

#include <deque>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/PositionFigures.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/quotes/QuoteMessages.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "runtime/AppRuntime.h"
#include "runtime/NBThread.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Schedulable.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nbaccounts::Account;
using nbaccounts::Position;
using nbaccounts::PositionFillSums;
using nbaccounts::PositionOwner;
using nbaccounts::UnderlierGroup;
using nborders::Execution;
using nborders::OptionInfo;
using nborders::Order;
using nborders::SymData;
using nborders::cancel_type;
namespace AccountPositions = nbaccounts::AccountPositions;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::STSchedulableImpl;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;

using nbrt::NBThread;
using nbrt::PortService;
using nbrt::WindowThreadPort;

using nbmarketdata::Quote;

namespace {

// An event-only port that runs only when drained.
class ManualPort {
 public:
  ManualPort() : port_(WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::EventOnly)) {}
  WindowThreadPort* Port() const { return port_; }
  // Works off queued items one by one on the calling thread until the port's event is no longer
  // set, and returns how many it ran. An item queued on this port by a running item is picked up
  // in the same call. A result of 0 means nothing was waiting, which Runtime::Settle relies on to
  // stop.
  int Drain() {
    auto* ep = port_->EventPort();
    int n = 0;
    while (ep->GetEvent()->IsSet()) {
      ep->ProcessOne(NBThread::Current());
      ++n;
    }
    return n;
  }

 private:
  WindowThreadPort* port_;
};

using ManualTimer = nbtest::ManualSchedulerTimer;

// The account as positions see it; its buying-power job is coalesced like the account's.
class BenchAccount : public PositionOwner {
 public:
  // The fixed answers and empty bodies in this class keep the account's own services out of the
  // timings, so what is measured is the work of the positions, their groups and the fill
  // bookkeeping.
  Account* AsAccount() override { return nullptr; }
  const std::string& MarginGroup() const override { return group_; }
  double Leverage() const override { return 4; }
  char RouteFlag() const override { return 'A'; }
  int32_t PLMethod() const override { return 0; }
  PositionFillSums& FillSums() override { return sums_; }
  // The same registry the benchmarks reach through NoSessionMarketData, not one per account.
  // Quotes therefore outlast the account, and each benchmark that creates positions ends with
  // ClearFixed.
  nbmarketdata::QuoteRegistry& Quotes() override { return nbmarketdata::NoSessionMarketData().Quotes(); }
  char MarketStatus() override { return 'F'; }
  nbaccounts::PositionSettings PositionSettingsNow() override { return {}; }
  bool MarketOpen() override { return true; }
  void SubscribeQuotes(nbaccounts::QuoteFeed, const std::string&, nbrt::Observer*, bool) override {}
  void Log(std::string_view, std::string_view) override {}
  // Counts the call, then empties the caller's reference, which gives up its hold on the buffer.
  // The caller can't use the message afterwards.
  void NotifyObservers(NBPtr::buffer_ptr& message) override {
    ++notified;
    message = NBPtr::buffer_ptr();
  }
  void StartBPInUseJob() override {
    // The job is made on the first request and kept; later requests only schedule the same object
    // again. Its deleter passes it to Observer::QueueDelete instead of deleting it on the spot.
    if (!bpJob) bpJob = std::shared_ptr<STSchedulableImpl>(STSchedulableImpl::Create([this] { ++bpRuns; }),
                                                          [](STSchedulableImpl* s) { Observer::QueueDelete(s); });
    bpJob->ScheduleAfter(Position::kJobDelay);
  }
  void RequestBPUpdate() override {}
  void RefreshSymbolMargin(const std::shared_ptr<const SymData>&) override {}
  // Groups are keyed by the underlier's symbol, so all options on one underlier share a group. The
  // reference g is the map's own entry: null right after insertion, then filled here.
  std::shared_ptr<UnderlierGroup> GetOrCreateUnderlierGroup(const std::shared_ptr<const SymData>& d) override {
    auto under = SymData::GetUnderlier(d);
    auto& g = groups[under->symbol];
    if (!g) g = std::make_shared<UnderlierGroup>(under, this);
    return g;
  }
  std::shared_ptr<Position> FindPosition(std::string_view s) override {
    // The map compares std::string keys, so the view has to be copied into a string for the
    // lookup. Unlike GetOrCreatePosition, this adds no entry for an unknown symbol.
    auto it = positions.find(std::string(s));
    return it == positions.end() ? nullptr : it->second;
  }
  std::shared_ptr<Position> GetOrCreatePosition(const std::shared_ptr<const SymData>& d) override {
    auto& p = positions[d->symbol];
    if (!p) {
      p = std::make_shared<Position>(d, this);
      // AddMember takes the shared pointer, which exists only once the constructor has returned,
      // so joining the group is a separate step. It happens once per position, when the entry is
      // first filled.
      p->underlierGroup->AddMember(p);
    }
    return p;
  }
  std::shared_ptr<Order> FindOrderByKey(int32_t) override { return nullptr; }
  void UpdateLongShort(const std::shared_ptr<Position>&) override {}
  // True only when the position was not in the set yet, so adding it a second time reports false.
  bool AddOpenPosition(const std::shared_ptr<Position>& p) override { return open.insert(p.get()).second; }
  void RemoveOpenPosition(const std::shared_ptr<Position>& p) override { open.erase(p.get()); }
  bool HasWriteAccess() const override { return true; }
  void SendOnWriteAccess(const std::shared_ptr<Order>&, NBPtr::buffer_ptr) override {}
  void CancelOrder(const std::shared_ptr<Order>&, cancel_type) override {}
  void CancelOnZeroPosition(const std::string&, std::vector<std::shared_ptr<Order>>, const std::string&) override {}

  std::map<std::string, std::shared_ptr<Position>> positions;
  std::map<std::string, std::shared_ptr<UnderlierGroup>> groups;
  // Raw pointers that own nothing; the positions map keeps the objects alive.
  std::set<Position*> open;
  std::shared_ptr<STSchedulableImpl> bpJob;
  // Plain counters without atomics: the work that raises them runs on the thread that drains the
  // ports.
  long notified = 0, bpRuns = 0;

 private:
  std::string group_ = "XQJT";
  PositionFillSums sums_;
};

// A single-threaded stand for the runtime: two hand-drained ports with a strand on each, one for
// the scheduler and one for the benchmark's work, plus a clock and a timer that move only when
// told to. Nothing runs between calls, so the timed code decides when posted work and delayed jobs
// take place.
struct Runtime {
  Runtime() {
    AppRuntime::AttachMainThread();
    // The manual clock is installed before the scheduler is created, so no job is ever scheduled
    // against another clock.
    plat::SetUtcClock(&clock);
    schedStrand = Strand::Create(schedPort.Port());
    strand = Strand::Create(port.Port());
    // The scheduler takes ownership of the timer. The timer gets the address of the member
    // pointer, through which RunJobs later reaches it to fire it.
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(schedStrand.get(), std::make_unique<ManualTimer>(&timer)));
    Settle();
  }
  void Settle() {
    // Work on one port can post to the other, so both are drained again until a whole pass runs
    // nothing: a pass of 3 and 0 items is followed by another. The sum, unlike a short-circuiting
    // test, drains both ports on each pass.
    while (schedPort.Drain() + port.Drain() > 0) {
    }
  }
  // Posts fn to the strand and returns only after both ports are empty. This is why callers can
  // pass lambdas that capture their locals by reference.
  void Run(std::function<void()> fn) {
    strand->Post(std::move(fn));
    Settle();
  }
  // Moves the clock past the 25 ms jobs and runs them.
  void RunJobs() {
    // The order matters: the clock has to pass the due time before the timer fires, and Settle
    // then runs whatever the firing posted.
    clock.Advance(Position::kJobDelay);
    timer->Fire();
    Settle();
  }
  plat::ManualUtcClock clock{1'700'000'000LL * plat::kTicksPerSecond};
  ManualPort schedPort, port;
  StrandPtr schedStrand, strand;
  ManualTimer* timer = nullptr;
};

Runtime& Rt() {
  // Made on first use and never destroyed, so it takes no part in destruction at program exit. The
  // library may call a benchmark function several times while it looks for an iteration count, and
  // those calls share this one runtime.
  static Runtime* rt = new Runtime();
  return *rt;
}

std::shared_ptr<SymData> Equity(const std::string& symbol) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  d->valid = true;
  d->refPrice = 50;
  return d;
}

// An option of multiplier 100 on the given underlier. Odd strikes are puts and even ones calls: 3
// gives 'P', 4 gives 'C'.
std::shared_ptr<SymData> Option(const std::string& symbol, std::shared_ptr<const SymData> under, int strike) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  d->valid = true;
  auto o = std::make_shared<OptionInfo>();
  o->symbol = symbol;
  o->underlierSymbol = under->symbol;
  o->contractMultiplier = 100;
  o->unitValue = 100;
  o->strike = strike;
  o->putCall = strike % 2 ? 'P' : 'C';
  d->option = o;
  // Moved last, because underlierSymbol above still reads from under.
  d->underlier = std::move(under);
  return d;
}

// Negative shares make a sale. The cost and the buying-power value are both taken from the amount
// that FromValues worked out, and each fill gets a sequence number of its own.
std::shared_ptr<Execution> Fill(const std::shared_ptr<const SymData>& data, int32_t shares, double price) {
  auto e = Execution::FromValues(0, shares, price, false, data, nullptr, Execution::NextSequence());
  e->costAmount = e->amount;
  e->bpValue = e->amount;
  return e;
}

constexpr int kPositions = 1000;

// One round: a level 1 update for each of 1,000 attached positions through its quote, then
// the 25 ms jobs the round armed (1,000 group recalculations, one buying-power job).
void BM_L1UpdatesIntoAttachedPositions(benchmark::State& state) {
  Runtime& rt = Rt();
  auto account = std::make_shared<BenchAccount>();
  std::vector<std::shared_ptr<Quote>> quotes;
  std::vector<NBPtr::buffer_ptr> messages;
  rt.Run([&] {
    for (int i = 0; i < kPositions; ++i) {
      std::string symbol = "S" + std::to_string(i);
      auto quote = nbmarketdata::NoSessionMarketData().Quotes().GetFixed(symbol, true);
      quote->insideUpdate = true;
      auto p = account->GetOrCreatePosition(Equity(symbol));
      // A fill of 100 shares at 50, the reference price, gives each position an open holding
      // before the updates start.
      AccountPositions::ApplyFillToPosition(*account, Fill(p->symData, 100, 50), p);
      quotes.push_back(quote);
      NBPtr::buffer_ptr m = QuoteMessages::MsgRspL1Update::New(nullptr);
      // The symbol is written once. The timed loop rewrites only prices and size in these same
      // buffers, so it builds no messages.
      const_cast<Message*>(Message::FromItem(m.get()))->text = symbol;
      messages.push_back(std::move(m));
    }
  });
  // Runs the jobs armed by the setup fills, so that the first timed round doesn't pay for them.
  rt.RunJobs();
  double tick = 0;
  for (auto _ : state) {
    // Prices rise by a cent per round, so no update repeats the last one: bid 50.01 and ask 50.06
    // in the first round, 50.02 and 50.07 in the second.
    tick += 0.01;
    rt.Run([&] {
      for (int i = 0; i < kPositions; ++i) {
        auto* m = const_cast<QuoteMessages::MsgRspL1Update*>(MessageIn<QuoteMessages::MsgRspL1Update>(messages[i]));
        m->bid = 50 + tick;
        m->ask = 50.05 + tick;
        m->bidSize = 3;
        quotes[i]->NotifyCopy(messages[i].get());
      }
    });
    rt.RunJobs();
  }
  state.SetItemsProcessed(state.iterations() * kPositions);
  // The count starts with the setup, which is taken as one more round: after 9 iterations the
  // total is divided by 10.
  state.counters["changes/round"] = static_cast<double>(account->notified) / (state.iterations() + 1);
  // Teardown goes through the strand like the setup. The messages and quote references are dropped
  // before the account, and the registry is emptied last so that the next call starts without the
  // quotes of S0 to S999.
  rt.Run([&] {
    messages.clear();
    quotes.clear();
    account.reset();
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
  });
}
BENCHMARK(BM_L1UpdatesIntoAttachedPositions)->Unit(benchmark::kMicrosecond);

// The same values written into plain records with the same change test.
struct PlainRecord {
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
  char condition = ' ';
  long changes = 0;
};

void BM_L1UpdatesIntoPlainRecords(benchmark::State& state) {
  std::vector<PlainRecord> records(kPositions);
  double tick = 0;
  for (auto _ : state) {
    tick += 0.01;
    for (PlainRecord& r : records) {
      double bid = 50 + tick, ask = 50.05 + tick;
      r.bidSize = 3;
      r.askSize = 0;
      // With tick growing each round the test succeeds every time, so the baseline pays for the
      // comparison and the writes alike.
      if (bid != r.bid || ask != r.ask) {
        r.bid = bid;
        r.ask = ask;
        r.condition = 'N';
        ++r.changes;
      }
    }
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * kPositions);
}
BENCHMARK(BM_L1UpdatesIntoPlainRecords)->Unit(benchmark::kMicrosecond);

constexpr int kOptions = 500;

void BM_UnderlierGroupRecalculation500Options(benchmark::State& state) {
  Runtime& rt = Rt();
  auto account = std::make_shared<BenchAccount>();
  std::shared_ptr<UnderlierGroup> group;
  rt.Run([&] {
    auto under = Equity("UND");
    for (int i = 0; i < kOptions; ++i) {
      auto p = account->GetOrCreatePosition(Option("!UND" + std::to_string(i), under, i));
      // Every third option is short: i = 0 sells 2 contracts at 1.00, i = 1 buys 2 at 1.01. That
      // makes 167 short and 333 long positions.
      AccountPositions::ApplyFillToPosition(*account, Fill(p->symData, i % 3 ? 2 : -2, 1.0 + i * 0.01), p);
      p->bid = 1.0 + i * 0.011;
      p->ask = p->bid + 0.05;
      p->quote->delta = 0.4;
      p->quote->gamma = 0.02;
      p->quote->vega = 0.1;
    }
    // The key is the underlier's symbol, as in GetOrCreateUnderlierGroup. A different key would
    // insert a null group here, and Recalculate would then be called on null.
    group = account->groups["UND"];
  });
  rt.RunJobs();
  for (auto _ : state) {
    // The time includes posting to the strand and draining the ports, once per recalculation of
    // the whole group.
    rt.Run([&] { group->Recalculate(); });
  }
  state.SetItemsProcessed(state.iterations() * kOptions);
  // Read before the teardown below, which releases the group.
  benchmark::DoNotOptimize(group->Sums().delta);
  rt.Run([&] {
    group.reset();
    account.reset();
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
  });
}
BENCHMARK(BM_UnderlierGroupRecalculation500Options)->Unit(benchmark::kMicrosecond);

// The same sums over plain records: open profit from mark and average price, delta, value.
struct PlainOption {
  int32_t shares;
  double avgPrice, bid, ask, delta, gamma, vega, value;
};

void BM_PlainSums500Options(benchmark::State& state) {
  std::vector<PlainOption> options;
  for (int i = 0; i < kOptions; ++i)
    options.push_back({i % 3 ? 2 : -2, 1.0 + i * 0.01, 1.0 + i * 0.011, 1.05 + i * 0.011, 0.4, 0.02, 0.1, 200});
  for (auto _ : state) {
    double open = 0, gains = 0, losses = 0, delta = 0, gamma = 0, vega = 0, value = 0;
    for (const PlainOption& o : options) {
      double mark = (o.bid + o.ask) / 2;
      // For i = 100 the mark is (2.10 + 2.15) / 2 = 2.125 against an average of 2.00, so 2
      // contracts gain 0.125 * 2 * 100 = 25. Marks lie above the average price throughout, so
      // longs gain and shorts lose.
      double pl = (mark - o.avgPrice) * o.shares * 100;
      open += pl;
      (pl > 0 ? gains : losses) += pl;
      delta += 100.0 * o.shares * o.delta;
      gamma += 100.0 * o.shares * o.gamma;
      vega += 100.0 * o.shares * o.vega;
      value += o.value;
    }
    benchmark::DoNotOptimize(open + gains + losses + delta + gamma + vega + value);
  }
  state.SetItemsProcessed(state.iterations() * kOptions);
}
BENCHMARK(BM_PlainSums500Options)->Unit(benchmark::kMicrosecond);

// A buy of one share opens a lot and a sale of one share closes the oldest: the position
// keeps its count of open lots while both fills go through the whole bookkeeping.
void BM_ApplyFillWithOpenLots(benchmark::State& state) {
  Runtime& rt = Rt();
  const int lots = static_cast<int>(state.range(0));
  auto account = std::make_shared<BenchAccount>();
  std::shared_ptr<Position> p;
  auto data = Equity("LOTS");
  rt.Run([&] {
    p = account->GetOrCreatePosition(data);
    for (int i = 0; i < lots; ++i) AccountPositions::ApplyFillToPosition(*account, Fill(data, 1, 10 + i * 0.001), p);
  });
  // Fills are built ahead and reused in a circle, which keeps their allocation out of the timing.
  std::vector<std::shared_ptr<Execution>> buys, sells;
  for (int i = 0; i < 4096; ++i) {
    buys.push_back(Fill(data, 1, 10.5));
    sells.push_back(Fill(data, -1, 10.6));
  }
  size_t i = 0;
  // The whole timed loop is one strand job, so posting and draining aren't part of the cost per
  // fill. Delayed jobs don't run during it either, as the clock stands still.
  rt.Run([&] {
    for (auto _ : state) {
      AccountPositions::ApplyFillToPosition(*account, buys[i % buys.size()], p);
      AccountPositions::ApplyFillToPosition(*account, sells[i % sells.size()], p);
      ++i;
      if (p->lots.all.size() > 100000) {
        // Keep the history lists from growing without bound.
        state.PauseTiming();
        // Only the history goes, with the timer paused. The open lots in lots.lots stay, or the
        // benchmark would go on with fewer lots than its argument asks for.
        p->lots.all.clear();
        p->lots.buys.clear();
        p->lots.sells.clear();
        p->lots.closedLots.clear();
        state.ResumeTiming();
      }
    }
  });
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["open lots"] = static_cast<double>(p->lots.lots.size());
  rt.Run([&] {
    // The local reference goes first: the position was built with a raw pointer to the account and
    // should not outlive it.
    p.reset();
    account.reset();
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
  });
}
BENCHMARK(BM_ApplyFillWithOpenLots)->Arg(10)->Arg(1000)->Arg(10000);

// The same first-in, first-out matching on a plain deque of (shares, price) lots.
void BM_PlainFifoWithOpenLots(benchmark::State& state) {
  struct Lot {
    int32_t shares;
    double price;
  };
  std::deque<Lot> lots;
  for (int i = 0; i < state.range(0); ++i) lots.push_back({1, 10 + i * 0.001});
  double realized = 0, amount = 0;
  for (auto _ : state) {
    // One lot in and one out per iteration keeps the deque at its starting size. With 10 lots, the
    // first ten sales close the seeded lots from 10.000 to 10.009, and from the eleventh on each
    // closes a lot bought at 10.5.
    lots.push_back({1, 10.5});
    amount += 10.5;
    int32_t remaining = 1;
    while (remaining > 0 && !lots.empty()) {
      Lot& w = lots.front();
      int32_t q = std::min(remaining, w.shares);
      realized += (10.6 - w.price) * q;
      amount -= w.price * q;
      w.shares -= q;
      remaining -= q;
      // The lot is removed only after its last use, since w refers to the front element and
      // pop_front ends its life.
      if (w.shares == 0) lots.pop_front();
    }
    benchmark::DoNotOptimize(realized + amount);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
// The same lot counts as BM_ApplyFillWithOpenLots, so the results can be compared pair by pair.
BENCHMARK(BM_PlainFifoWithOpenLots)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
