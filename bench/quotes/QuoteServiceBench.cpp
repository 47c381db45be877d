// End to end: the simulated market's update stream for 2,000 symbols written by the
// simulated quote server to a loopback socket, read by the quote service's transport,
// framed and parsed by its codec and delivered to an observer of the service; beside it,
// the codec alone on the same bytes. Then the time and the requests for 1,000 to 10,000
// keys of a map to be asked for again after a reconnect.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Business/quotes/QuoteRequests.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/ServiceQuoteDetails.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/QuoteMarket.h"
#include "sim/QuoteServer.h"
#include "tests/support/QueuePump.h"

namespace q = nbsim::quote;
using namespace QuoteMessages;

namespace {

constexpr int kSymbols = 2000;
constexpr int kMessages = 200'000;

struct Rig {
  Rig() {
    static bool attached = [] {
      AppRuntime::AttachMainThread();
      return true;
    }();
    (void)attached;
    strand = Strand::Create(AppRuntime::AppPort());
    side = Strand::Create(AppRuntime::AppPort());
    nbnet::Net().sideQueue = side->Queue();
    nbnet::Net().networkMode = 0;
    for (int i = 0; i < kSymbols; ++i) symbols.push_back("S" + std::to_string(i));
    server.SetKnownSymbols({symbols.begin(), symbols.end()});
    server.Start(0);
    QuoteServiceHooks hooks;
    hooks.settings = [] {
      QuoteSessionSettings s;
      s.delimiterCompression = false;
      return s;
    };
    hooks.log = [this](const std::string& c, const std::string&) {
      if (c.find("ERROR") != std::string::npos || c.find("UNKNOWN") != std::string::npos) ++errors;
    };
    service = std::make_shared<ServiceQuote>("Quote", strand, std::move(hooks));
    service->Configure("127.0.0.1", server.Port(), false, false);
    service->Start();
    nbtest::PumpUntil([&] { return service->IsLoginAccepted(); });
  }
  ~Rig() {
    service->Stop();
    nbtest::PumpUntil([&] { return !service->IsConnected(); });
    service.reset();
    nbtest::PumpPending();
    nbnet::Net().sideQueue.reset();
  }
  StrandPtr strand, side;
  nbsim::QuoteServer server;
  std::vector<std::string> symbols;
  std::shared_ptr<ServiceQuote> service;
  std::atomic<int> errors{0};
};

std::string Stream(const std::vector<std::string>& symbols, int& count) {
  q::QuoteMarket market(7, symbols);
  market.updatesOnly = true;
  q::Encoder enc;
  enc.update = true;
  std::string out;
  for (count = 0; count < kMessages; ++count) out += q::QuoteMarket::Encode(enc, market.Next(), false);
  return out;
}

class Counter : public Observer {
 public:
  using Observer::Observer;
  void HandleMessage(const Message* m) override {
    if (m->type >= 3000 && m->type < 4000) ++seen;
  }
  std::atomic<int64_t> seen{0};
};

// A strand on a context port with a worker thread of its own.
const StrandPtr& OtherThread() {
  static StrandPtr strand = Strand::Create(ContextPort::Create(AppRuntime::AppGroup(), 1));
  return strand;
}

// Server write to the observer's HandleMessage, every message of the stream; the observer
// on the service's thread (0) or on another thread (1).
void BM_QuoteServiceEndToEnd(benchmark::State& state) {
  Rig rig;
  int count = 0;
  std::string bytes = Stream(rig.symbols, count);
  Counter counter(state.range(0) ? OtherThread()->Queue() : rig.strand->Queue());
  ObserverSlot slot = rig.service->Attach(&counter, {ObserverSet::kAll});
  for (auto _ : state) {
    int64_t want = counter.seen.load() + count;
    std::thread sender([&] { rig.server.Send(bytes); });
    nbtest::PumpUntil([&] { return counter.seen.load() >= want; });
    sender.join();
    if (counter.seen.load() != want) state.SkipWithError("messages lost");
  }
  rig.service->Set()->RemoveAll(slot);
  if (rig.errors) state.SkipWithError("parse errors");
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_QuoteServiceEndToEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The codec alone on the same bytes: framing and parsing, no socket, no delivery.
void BM_QuoteCodecOnly(benchmark::State& state) {
  Rig rig;
  int count = 0;
  std::string bytes = Stream(rig.symbols, count);
  ServiceQuoteDetails details(rig.service.get(), rig.service->Impl(), rig.service->Impl().state);
  rig.service->Impl().state.fieldCompressionActive = true;
  for (auto _ : state) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    int n = 0;
    while (p < end) {
      ServiceDetails::Extracted x = details.ExtractMessage(p, end);
      if (x.used == 0 || x.used == nbnet::kMalformedFrame) break;
      n += x.message ? 1 : 0;
      p += x.used;
    }
    if (n != count) state.SkipWithError("messages lost");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_QuoteCodecOnly)->Unit(benchmark::kMillisecond);

// Latency from the server's write of each 1 ms burst to the delivery of its last message,
// for one second at the given rate (messages per second).
class Stamper : public Observer {
 public:
  Stamper(std::shared_ptr<ObserverQueue> q, int burst) : Observer(std::move(q)), burst_(burst) {}
  void HandleMessage(const Message* m) override {
    if (m->type < 3000 || m->type >= 4000) return;
    if (++seen % burst_ == 0) arrivals.push_back(std::chrono::steady_clock::now());
  }
  int64_t seen = 0;
  std::vector<std::chrono::steady_clock::time_point> arrivals;

 private:
  int burst_;
};

void BM_QuoteServiceLatency(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const int burst = rate / 1000;
  Rig rig;
  q::QuoteMarket market(11, rig.symbols);
  market.updatesOnly = true;
  q::Encoder enc;
  enc.update = true;
  std::vector<std::string> bursts(1000);
  for (std::string& b : bursts)
    for (int i = 0; i < burst; ++i) b += q::QuoteMarket::Encode(enc, market.Next(), false);
  std::vector<double> latencies;
  for (auto _ : state) {
    auto stamper = std::make_unique<Stamper>(rig.strand->Queue(), burst);
    ObserverSlot slot = rig.service->Attach(stamper.get(), {ObserverSet::kAll});
    std::vector<std::chrono::steady_clock::time_point> writes(bursts.size());
    std::thread sender([&] {
      auto start = std::chrono::steady_clock::now();
      for (size_t i = 0; i < bursts.size(); ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(i));
        writes[i] = std::chrono::steady_clock::now();
        rig.server.Send(bursts[i]);
      }
    });
    auto drained = [&] { return stamper->arrivals.size() >= bursts.size(); };
    nbtest::PumpUntil(drained);
    sender.join();
    rig.service->Set()->RemoveAll(slot);
    if (!drained()) state.SkipWithError("messages lost");
    for (size_t i = 0; i < bursts.size() && i < stamper->arrivals.size(); ++i)
      latencies.push_back(std::chrono::duration<double, std::micro>(stamper->arrivals[i] - writes[i]).count());
    nbtest::PumpPending();
  }
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double f) { return latencies.empty() ? 0 : latencies[static_cast<size_t>(f * (latencies.size() - 1))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["p999_us"] = at(0.999);
  state.counters["max_us"] = latencies.empty() ? 0 : latencies.back();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bursts.size()) * burst);
}
BENCHMARK(BM_QuoteServiceLatency)->Arg(100'000)->Arg(500'000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

class TradesMap : public SubscriptionMapDynamic {
 public:
  explicit TradesMap(Service* s) : SubscriptionMapDynamic(s, {}) {}
  std::string GetMapName() const override { return "Trades"; }

 protected:
  NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& k, int32_t) override {
    return MsgReqTRADEDynamic::Make(k, 0);
  }
  NBPtr::buffer_ptr MakeCancelRequest(const std::string& k) override { return MsgReqTRADECancel::Make(k); }
};

int CountTD(nbsim::QuoteServer& server) {
  int n = 0;
  for (const std::string& r : server.Requests()) n += r.rfind("TD", 0) == 0;
  return n;
}

// From the reconnect to every key asked for again after the new login.
void BM_ResubscribeAfterReconnect(benchmark::State& state) {
  int keys = static_cast<int>(state.range(0));
  Rig rig;
  std::vector<std::string> names;
  for (int i = 0; i < keys; ++i) names.push_back("K" + std::to_string(i));
  rig.server.SetKnownSymbols({names.begin(), names.end()});
  TradesMap map(rig.service.get());
  Counter watcher(rig.strand->Queue());
  for (const std::string& k : names) map.Subscribe(k, &watcher);
  nbtest::PumpUntil([&] { return CountTD(rig.server) == keys; });
  int requests = 0;
  for (auto _ : state) {
    int before = CountTD(rig.server);
    size_t all = rig.server.Requests().size();
    rig.server.Disconnect();
    nbtest::PumpUntil([&] { return !rig.service->IsConnected(); });
    rig.service->Reconnect();
    nbtest::PumpUntil([&] { return CountTD(rig.server) == before + keys; });
    requests += static_cast<int>(rig.server.Requests().size() - all);
  }
  state.counters["requests_per_reconnect"] = static_cast<double>(requests) / state.iterations();
}
BENCHMARK(BM_ResubscribeAfterReconnect)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
