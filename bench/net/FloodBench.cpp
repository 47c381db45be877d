// A loopback flood of one million short messages through the window-thread TCP
// transport: delivery latency (p50/p99) and the outstanding-message limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "net/DelimitedServiceDetails.h"
#include "net/FieldReader.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "bench/net/PumpMessages.h"
#include "net/Service.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/peers/LoopbackServer.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using plat::MSG;

using nbnet::DelimitedServiceDetails;
using nbnet::DriverRef;
using nbnet::FieldReader;
using nbnet::MakeMessage;
using nbnet::Service;
using nbnet::ServiceDetails;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace {

constexpr int kMessages = 1'000'000;
// Messages written in one send share one timestamp, so the clock is read once per 500 messages.
constexpr int kBatch = 500;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Carries the sender's steady-clock time to the sink. Sender and sink are in one process, so the
// two readings can be subtracted directly.
struct Tick : Message {
  Tick(int64_t s) : Message(9100), sentNs(s) {}
  int64_t sentNs;
};

class FloodDetails : public DelimitedServiceDetails {
 public:
  using DelimitedServiceDetails::DelimitedServiceDetails;
  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '@'; }
  // Fields must be taken in wire order, since each read advances the same cursor. "Q|7|123456789"
  // becomes a Tick with sentNs 123456789; the tag and the sequence number are read only to get
  // past them.
  NBPtr::buffer_ptr parseMessage(const char* d, size_t n) override {
    FieldReader r(d, n);
    r.ReadSpan();   // tag
    r.ExpectSeparator();
    r.ReadInt64();  // sequence number
    r.ExpectSeparator();
    const int64_t sent = r.ReadInt64();
    return MakeMessage<Tick>(sent);
  }
};

class FloodService : public Service {
 public:
  using Service::Service;
  std::shared_ptr<ServiceDetails> CreateDetails() override { return std::make_shared<FloodDetails>(this); }
};

class Sink : public Observer {
 public:
  Sink(std::shared_ptr<ObserverQueue> q, bool hold) : Observer(std::move(q)), hold(hold) {}
  void HandleMessage(const Message* m) override {
    // The sink is attached for all messages, so others can arrive too. The cast to Tick below is
    // valid only for type 9100.
    if (m->type != 9100) return;
    // The stamp is taken before the batch text is built, so the latency covers building, the
    // socket, framing, parsing and dispatch.
    latencies.push_back(NowNs() - static_cast<const Tick*>(m)->sentNs);
    // Keeping the pointer keeps the message alive after this call returns, which is what drives
    // the outstanding count up in the limit run.
    if (hold) held.emplace_back(m->buffer_from_this());
  }
  std::vector<int64_t> latencies;
  std::vector<NBPtr::buffer_ptr> held;
  bool hold;
};

using netbench::Pump;

void RunFlood(benchmark::State& state, bool holdMessages) {
  // Both benchmarks come through here; the static initializer attaches the thread on the first
  // pass only.
  static bool attached = (AppRuntime::AttachMainThread(), true);
  (void)attached;
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  nbnet::Net().sideQueue = strand->Queue();
  for (auto _ : state) {
    nbsim::LoopbackServer server;
    auto service = std::make_unique<FloodService>("Flood", strand);
    Sink sink(strand->Queue(), holdMessages);
    service->Attach(&sink, {ObserverSet::kAll});
    service->Configure("127.0.0.1", server.Port(), false, false);
    service->Start();
    // The client side is pumped first, because its connection advances through this thread's
    // messages. The blocking wait on the server runs only once the client reports itself
    // connected.
    if (!Pump([&] { return service->IsConnected(); }, std::chrono::seconds(10)) || !server.WaitForConnections(1)) {
      state.SkipWithError("no connection");
      return;
    }
    int total = holdMessages ? 100'000 : kMessages;
    // Sending needs its own thread: Send can block on a full socket, and this thread has to keep
    // pumping for the data to be read.
    std::thread sender([&] {
      std::string batch;
      for (int i = 0; i < total; i += kBatch) {
        batch.clear();
        int64_t now = NowNs();
        // The minimum guards a last partial batch. Both totals divide evenly by 500, giving 2,000
        // batches for the full flood and 200 for the limit run.
        for (int k = i; k < std::min(total, i + kBatch); ++k)
          batch += "Q|" + std::to_string(k) + "|" + std::to_string(now) + "@";
        if (!server.Send(batch)) return;
      }
    });
    int32_t maxOutstanding = 0;
    auto start = std::chrono::steady_clock::now();
    if (holdMessages) {
      // Observers keep every message: reading must stop once more than the limit are held
      // (how far past it depends on how much the last read brought).
      DriverRef d = service->CurrentDriver();
      if (!d || !Pump([&] { return d->Outstanding().load() > d->OutstandingLimit(); }, std::chrono::seconds(60))) {
        state.SkipWithError("reading never reached the limit");
        service->Stop();  // the sender may wait on a full socket
        sender.join();
        return;
      }
      for (int i = 0; i < 20; ++i) {
        Pump([] { return false; }, std::chrono::seconds(0));
        maxOutstanding = std::max(maxOutstanding, d->Outstanding().load());
      }
      // Taken before the held messages are released, so it records how many had been delivered
      // when reading stopped.
      state.counters["held_at_limit"] = static_cast<double>(sink.latencies.size());
      // Released, and no longer kept: reading resumes. Still keeping them, the rest would
      // stop at the limit again whenever fewer than total - limit had arrived here.
      sink.hold = false;
      sink.held.clear();
    }
    // The latencies gathered while holding count toward the total as well, so the limit run also
    // ends at 100,000.
    bool done = Pump([&] { return static_cast<int>(sink.latencies.size()) >= total; }, std::chrono::seconds(120));
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sender.join();
    if (!done) state.SkipWithError("messages missing");
    std::vector<int64_t> l = sink.latencies;
    std::sort(l.begin(), l.end());
    // After a timeout the list may be short or empty, and the percentiles need at least one
    // element. For a full million they are elements 500,000 and 990,000 of the sorted copy,
    // converted from nanoseconds to microseconds.
    if (!l.empty()) {
      state.counters["p50_us"] = static_cast<double>(l[l.size() / 2]) / 1000.0;
      state.counters["p99_us"] = static_cast<double>(l[l.size() * 99 / 100]) / 1000.0;
    }
    // The clock started before the holding phase, so in the limit run this rate includes the time
    // spent stalled.
    state.counters["msgs_per_s"] = static_cast<double>(l.size()) / secs;
    if (holdMessages) state.counters["max_outstanding"] = maxOutstanding;
    service->Stop();
    Pump([&] { return !service->IsConnected(); }, std::chrono::seconds(5));
    // The sink is declared after the service and would be destroyed before it. Resetting here ends
    // the service while its attached observer still exists.
    service.reset();
    Pump([] { return false; }, std::chrono::seconds(0));
  }
}

void BM_LoopbackFlood_1M(benchmark::State& state) { RunFlood(state, false); }
void BM_LoopbackFlood_OutstandingLimit(benchmark::State& state) { RunFlood(state, true); }

}  // namespace

// One iteration already carries the whole flood. Wall time is used because the sender works on
// another thread, which the main thread's CPU time would miss.
BENCHMARK(BM_LoopbackFlood_1M)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackFlood_OutstandingLimit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
