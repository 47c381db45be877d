// The executor codec: reading EXECUTED and SENT lines and writing create-order records,
// each beside a plain copy of the same bytes; and a create record's round trip to its
// SENT through the simulated executor on loopback (p50/p99).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "net/InternalMessages.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/ExecutorServer.h"
#include "tests/support/QueuePump.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nborders::ServiceExecutor;
using nborders::ServiceExecutorDetails;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbrt::AppRuntime;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace {

using namespace ExecutorMessages;

// What the codec and the link need around them: an attached main thread, a strand on the
// application's port, and a log sink that drops its lines so that logging output does not enter
// the figures.
struct Runtime {
  Runtime() {
    AppRuntime::AttachMainThread();
    strand = Strand::Create(AppRuntime::AppPort());
    ServiceExecutorDetails::SetLogSink([](const std::string&, const std::string&, bool) {});
  }
  StrandPtr strand;
};

// Built on first use and never deleted, so the strand outlives every service made on it.
Runtime& Rt() {
  static Runtime* rt = new Runtime();
  return *rt;
}

// Builds a fixed-column line: blanks first, then each text written over them from its column, so
// {20, "ACCT1"} fills columns 20 to 24. Fields apply in list order and a later one wins where two
// overlap. A text that runs past the end lengthens the line, and a column beyond the length
// throws.
std::string Place(size_t length, std::initializer_list<std::pair<size_t, std::string>> fields) {
  std::string l(length, ' ');
  for (const auto& [at, text] : fields) l.replace(at, text.size(), text);
  return l;
}

// A thousand lines that differ in key and shares, so a parse does not see the same text twice in a
// row. For i = 7 the key is 100007 and the shares are 107; an executed line also carries E100007
// at column 101.
std::vector<std::string> Lines(bool executed) {
  std::vector<std::string> out;
  for (int i = 0; i < 1000; ++i) {
    std::string key = std::to_string(100000 + i);
    if (executed)
      out.push_back(Place(148, {{0, key}, {20, "ACCT1"}, {26, "IBM"}, {32, std::to_string(100 + i)}, {41, "B"},
                                {42, "       170.0500000000"}, {62, "ARCA"}, {72, "EXECUTED"}, {90, "R"},
                                {101, "E" + key}, {113, "IBM"}}));
    else
      out.push_back(Place(112, {{0, key}, {10, std::to_string(i)}, {20, "ACCT1"}, {26, "IBM"}, {72, "SENT"},
                                {82, std::to_string(100 + i)}, {91, "B"}, {92, "       170.0500000000"}}));
  }
  return out;
}

// The service is never started: its parser is called directly, with no socket or strand hop in the
// figure. One iteration covers all 1,000 lines, hence the item count of iterations times lines.
void Parse(benchmark::State& state, bool executed) {
  Runtime& rt = Rt();
  ServiceExecutor service(rt.strand);
  auto& details = service.Details();
  details.multiLink = false;
  auto lines = Lines(executed);
  size_t bytes = 0;
  for (auto _ : state) {
    for (auto& l : lines) {
      // The same strings are parsed again in each iteration, so the figures rely on the parser
      // leaving its input as it found it. The returned buffer is released at the end of each turn,
      // which puts that release inside the timing.
      NBPtr::buffer_ptr m = details.parseMessage(l.data(), l.size());
      benchmark::DoNotOptimize(m);
      bytes += l.size();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void Copy(benchmark::State& state, bool executed) {
  auto lines = Lines(executed);
  std::string sink;
  // Longer than either kind of line, so the assignments below do not allocate and the baseline is
  // the copying alone.
  sink.reserve(256);
  size_t bytes = 0;
  for (auto _ : state) {
    for (auto& l : lines) {
      sink.assign(l);
      benchmark::DoNotOptimize(sink.data());
      bytes += l.size();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ParseExecuted(benchmark::State& s) { Parse(s, true); }
void BM_CopyExecutedLines(benchmark::State& s) { Copy(s, true); }
void BM_ParseSent(benchmark::State& s) { Parse(s, false); }
void BM_CopySentLines(benchmark::State& s) { Copy(s, false); }

// Shared by the writer and its copy baseline, so both handle the same record.
void Fill(MsgReqCreateOrder& m) {
  m.symbol = "IBM";
  m.shares = 100;
  m.price = 170.05;
  m.referenceId = 12345;
  m.market = "ARCA";
  m.timeInForce = 99999;
  m.bid = 170.0;
  m.ask = 170.1;
  m.linkId = 1;
}

void BM_WriteCreateOrder(benchmark::State& state) {
  MsgReqCreateOrder m("ACCT1");
  Fill(m);
  std::string out;
  for (auto _ : state) {
    // Clearing keeps the string's storage, so after the first pass the writer appends into memory
    // it already has.
    out.clear();
    ExecutorWire::WriteCreateOrder(m, false, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CopyCreateRecord(benchmark::State& state) {
  MsgReqCreateOrder m("ACCT1");
  Fill(m);
  std::string record;
  // The record is written once, outside the loop; only appending its finished bytes is timed.
  ExecutorWire::WriteCreateOrder(m, false, record);
  std::string out;
  for (auto _ : state) {
    out.clear();
    out.append(record);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// Observer counting SENT replies on the test thread.
class SentCounter : public Observer {
 public:
  using Observer::Observer;
  // Both fields are polled by the round trip's waits: the flag for the logon, the counter for each
  // order's reply.
  void HandleMessage(const Message* m) override {
    if (m->type == kOrderReceived) ++sent;
    if (m->type == kLogonAccepted) logged = true;
  }
  std::string GetName() const override { return "SentCounter"; }
  int sent = 0;
  bool logged = false;
};

// One order is in flight at a time: connect, log on, then send a create record and pump until its
// reply is counted, so the samples do not include queueing behind other orders.
void BM_CreateToSentRoundTrip(benchmark::State& state) {
  Runtime& rt = Rt();
  nbsim::ExecutorServer sim;
  sim.AddAccount("ACCT1", "pw");
  // Port 0 lets the system choose a free port; the returned one is what the service connects to.
  uint16_t port = sim.Start(0);
  ServiceExecutor service(rt.strand);
  SentCounter counter(rt.strand->Queue());
  service.Attach(&counter, {ObserverSet::kAll});
  // Replaces the service's timer arming with nothing, so no timer work falls between the samples.
  service.Details().armTimer = [](int64_t) {};
  service.Configure("127.0.0.1", port, false, false);
  service.Start();
  nbtest::PumpUntil([&] { return service.IsConnected(); });
  auto send = [&](NBPtr::buffer_ptr p) {
    ServiceExecutor* svc = &service;
    // The lambda holds the buffer by value, which keeps the message alive until the strand has run
    // it. The service is held by plain pointer and must outlive the posted work.
    rt.strand->Post([svc, p] { svc->SendIfConnected(MessageOf(p)); });
  };
  auto logon = MakeMessage<MsgReqLogon>("ACCT1");
  static_cast<MsgReqLogon*>(const_cast<Message*>(MessageOf(logon)))->password = "pw";
  send(logon);
  // Orders wait for the accepted logon, since the samples should hold only order traffic.
  nbtest::PumpUntil([&] { return counter.logged; });
  std::vector<double> us;
  int ref = 0;
  for (auto _ : state) {
    auto p = MsgReqCreateOrder::Make("ACCT1");
    auto* m = static_cast<MsgReqCreateOrder*>(const_cast<Message*>(MessageOf(p)));
    m->symbol = "IBM";
    m->shares = 100;
    m->price = 1.0;  // rests: no liquidity
    m->referenceId = ++ref;
    m->linkId = 1;
    // Read before the send, so the wait ends on this order's reply and not on an earlier one.
    int before = counter.sent;
    auto t0 = std::chrono::steady_clock::now();
    send(p);
    nbtest::PumpUntil([&] { return counter.sent > before; });
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["p50_us"] = us[us.size() / 2];
    // With 2,000 samples this is index 1980 of the sorted times, and the median is index 1000.
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
  service.Stop();
  // The link must be down and the queued messages delivered before the counter, the service and
  // the simulator go out of scope.
  nbtest::PumpUntil([&] { return !service.IsConnected(); });
  nbtest::PumpPending();
}

}  // namespace

BENCHMARK(BM_ParseExecuted);
BENCHMARK(BM_CopyExecutedLines);
BENCHMARK(BM_ParseSent);
BENCHMARK(BM_CopySentLines);
BENCHMARK(BM_WriteCreateOrder);
BENCHMARK(BM_CopyCreateRecord);
// Wall time is used because much of a round trip is spent waiting for other threads, which the CPU
// time of this one would not show.
BENCHMARK(BM_CreateToSentRoundTrip)->Iterations(2000)->UseRealTime();

BENCHMARK_MAIN();
