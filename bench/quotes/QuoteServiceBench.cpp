// End to end: the simulated market's update stream for 2,000 symbols written by the
// simulated quote server to a loopback socket, read by the quote service's transport,
// framed and parsed by its codec and delivered to an observer of the service; beside it,
// the codec alone on the same bytes. The paced runs add latency, the backlog a burst
// leaves and its drain time, CPU per thread and the heartbeat round trip under load.
// Then the time and the requests for 1,000 to 10,000 keys of a map to be asked for again
// after a reconnect.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Business/quotes/QuoteRequests.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/ServiceQuoteDetails.h"
#include "net/NetEnvironment.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/QuoteMarket.h"
#include "sim/QuoteServer.h"
#include "tests/support/QueuePump.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::QuoteServiceHooks;
using nbquotes::QuoteSessionSettings;
using nbquotes::ServiceQuote;
using nbquotes::ServiceQuoteDetails;
using nbquotes::SubscriptionMapDynamic;

using nbnet::Service;
using nbnet::ServiceDetails;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::ContextPort;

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

// The stream's messages: quote data, not the session's heartbeats and login.
bool OfTheStream(const Message* m) {
  return m->type >= 3000 && m->type < 4000 && m->type != kReqHeartbeat && m->type != kRspHeartbeat &&
         m->type != kRspLogin;
}

class Counter : public Observer {
 public:
  using Observer::Observer;
  void HandleMessage(const Message* m) override {
    if (OfTheStream(m)) seen.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<int64_t> seen{0};
};

// A strand on a context port with a worker thread of its own.
const StrandPtr& OtherThread() {
  static StrandPtr strand = Strand::Create(ContextPort::Create(AppRuntime::AppGroup(), 1));
  return strand;
}

// CPU time of the strand's thread, read there.
int64_t CpuTicksOn(const StrandPtr& strand) {
  std::promise<int64_t> done;
  auto future = done.get_future();
  strand->Post([&done] { done.set_value(plat::ThreadCpuTicks()); });
  future.wait();
  return future.get();
}

int64_t ProcessCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Server write to the observer's HandleMessage, every message of the stream; the observer
// on the service's thread (0) or on another thread (1). CPU per message of the service's
// thread (transport, codec, delivery), of the observer's thread and of the rest of the
// process (the server's thread and the sender).
void BM_QuoteServiceEndToEnd(benchmark::State& state) {
  Rig rig;
  int count = 0;
  std::string bytes = Stream(rig.symbols, count);
  const bool other = state.range(0) != 0;
  Counter counter(other ? OtherThread()->Queue() : rig.strand->Queue());
  ObserverSlot slot = rig.service->Attach(&counter, {ObserverSet::kAll});
  int64_t mainCpu = 0, otherCpu = 0, processCpu = 0;
  for (auto _ : state) {
    const int64_t want = counter.seen.load() + count;
    const int64_t main0 = plat::ThreadCpuTicks(), other0 = other ? CpuTicksOn(OtherThread()) : 0;
    const int64_t process0 = ProcessCpuNs();
    std::thread sender([&] { rig.server.Send(bytes); });
    const bool delivered = nbtest::PumpUntil([&] { return counter.seen.load() >= want; });
    sender.join();
    mainCpu += plat::ThreadCpuTicks() - main0;
    if (other) otherCpu += CpuTicksOn(OtherThread()) - other0;
    processCpu += ProcessCpuNs() - process0;
    // Only the stream's messages are counted, so anything but the exact count is a fault.
    if (!delivered || counter.seen.load() != want) {
      std::fprintf(stderr, "delivered %lld of %lld\n", static_cast<long long>(counter.seen.load() - (want - count)),
                   static_cast<long long>(count));
      state.SkipWithError(delivered ? "more messages than sent" : "messages lost");
      break;
    }
  }
  rig.service->Set()->RemoveAll(slot);
  if (rig.errors) state.SkipWithError("parse errors");
  const double messages = static_cast<double>(state.iterations()) * count;
  const double mainNs = static_cast<double>(mainCpu) * 100, otherNs = static_cast<double>(otherCpu) * 100;
  state.counters["cpu_service_ns_per_msg"] = mainNs / messages;
  if (other) state.counters["cpu_observer_ns_per_msg"] = otherNs / messages;
  state.counters["cpu_rest_ns_per_msg"] = (static_cast<double>(processCpu) - mainNs - otherNs) / messages;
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
// for one second at the given rate (messages per second). Beside it: the most messages
// written and not yet delivered when a burst goes out (the backlog), the time from the
// last write to the last delivery (the drain), CPU per message of the service's thread
// and of the rest of the process, and the round trip of the server's heartbeat request
// every 50 ms, answered by the client behind the data queued before it.
class Stamper : public Observer {
 public:
  Stamper(std::shared_ptr<ObserverQueue> q, int burst) : Observer(std::move(q)), burst_(burst) {}
  void HandleMessage(const Message* m) override {
    if (!OfTheStream(m)) return;
    if (seen.fetch_add(1, std::memory_order_relaxed) % burst_ == burst_ - 1)
      arrivals.push_back(std::chrono::steady_clock::now());
  }
  std::atomic<int64_t> seen{0};
  std::vector<std::chrono::steady_clock::time_point> arrivals;

 private:
  int burst_;
};

void BM_QuoteServiceLatency(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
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
  std::vector<double> latencies, roundTrips, drains;
  int64_t backlog = 0, mainCpu = 0, processCpu = 0;
  uint64_t stamp = 0;
  for (auto _ : state) {
    auto stamper = std::make_unique<Stamper>(rig.strand->Queue(), burst);
    ObserverSlot slot = rig.service->Attach(stamper.get(), {ObserverSet::kAll});
    std::vector<Clock::time_point> writes(bursts.size());
    std::atomic<bool> sending{true}, probing{true};
    const int64_t main0 = plat::ThreadCpuTicks(), process0 = ProcessCpuNs();
    std::thread sender([&] {
      auto start = Clock::now();
      for (size_t i = 0; i < bursts.size(); ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(i));
        backlog = std::max<int64_t>(backlog, static_cast<int64_t>(i) * burst - stamper->seen.load());
        writes[i] = Clock::now();
        rig.server.Send(bursts[i]);
      }
      sending = false;
    });
    std::thread heartbeats([&] {
      while (sending) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const uint64_t id = ++stamp;
        auto sent = Clock::now();
        if (!rig.server.Send(q::HeartbeatRequest(id))) break;
        if (!rig.server.WaitForRequest("FR" + std::to_string(id) + "|")) break;
        roundTrips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
      }
      probing = false;
    });
    auto drained = [&] { return stamper->arrivals.size() >= bursts.size(); };
    // The client answers the last heartbeat request only while this thread pumps.
    nbtest::PumpUntil([&] { return drained() && !probing; });
    sender.join();
    heartbeats.join();
    mainCpu += plat::ThreadCpuTicks() - main0;
    processCpu += ProcessCpuNs() - process0;
    rig.service->Set()->RemoveAll(slot);
    if (!drained()) {
      state.SkipWithError("messages lost");
      break;
    }
    for (size_t i = 0; i < bursts.size(); ++i)
      latencies.push_back(std::chrono::duration<double, std::micro>(stamper->arrivals[i] - writes[i]).count());
    drains.push_back(std::chrono::duration<double, std::milli>(stamper->arrivals.back() - writes.back()).count());
    nbtest::PumpPending();
  }
  auto at = [](std::vector<double>& v, double f) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(f * static_cast<double>(v.size() - 1))];
  };
  state.counters["p50_us"] = at(latencies, 0.5);
  state.counters["p99_us"] = at(latencies, 0.99);
  state.counters["p999_us"] = at(latencies, 0.999);
  state.counters["max_us"] = at(latencies, 1.0);
  state.counters["backlog_msgs"] = static_cast<double>(backlog);
  state.counters["drain_max_ms"] = at(drains, 1.0);
  state.counters["hb_rtt_p50_us"] = at(roundTrips, 0.5);
  state.counters["hb_rtt_max_us"] = at(roundTrips, 1.0);
  const double messages = static_cast<double>(state.iterations()) * static_cast<double>(bursts.size()) * burst;
  const double mainNs = static_cast<double>(mainCpu) * 100;
  state.counters["cpu_service_ns_per_msg"] = mainNs / messages;
  state.counters["cpu_rest_ns_per_msg"] = (static_cast<double>(processCpu) - mainNs) / messages;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bursts.size()) * burst);
}
BENCHMARK(BM_QuoteServiceLatency)
    ->Arg(100'000)
    ->Arg(500'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
