// An extension's observer with 1,000 level 1 subscriptions: level 1 updates, spread over the
// symbols, posted to the host observer's queue as the subscription maps do and delivered to
// the extension (its view read: bid, ask and last). Measured: the extension thread's CPU time
// per update, posting included. Aim: 5,000 updates a second under 20 % of a core (40 µs per
// update). Times are CPU time of the one thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/extensions/ApiObservers.h"
#include "Business/quotes/QuoteMessages.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/NBThread.h"
#include "runtime/Strand.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using plat::MSG;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::Strand;
using nbrt::AppRuntime;

using nbrt::NBThread;

using nbextensions::ApiObserverImpl;

namespace {

void Drain() {
  MSG msg;
  while (PeekMessage(&msg, PM_REMOVE)) DispatchMessage(&msg);
}

class Reader final : public NimbrelTrader::N_Observer {
 public:
  void N_OnMessage(const NimbrelTrader::N_Message* message) override {
    if (const auto* l1 = dynamic_cast<const NimbrelTrader::N_MsgL1Update*>(message))
      sum += l1->GetBid() + l1->GetAsk() + l1->GetLast();
    ++seen;
  }
  double sum = 0;
  int64_t seen = 0;
};

struct Subscriptions {
  static constexpr int kSymbols = 1000;
  Reader reader;
  ApiObserverImpl* host = nullptr;
  int next = 0;

  Subscriptions() {
    Strand* strand = NBThread::Current()->CurrentStrand();
    host = ApiObserverImpl::Create(&reader, strand ? strand->Queue() : nullptr);
  }
  void Update() {
    NBPtr::buffer_ptr item = QuoteMessages::MsgRspL1Update::New(nullptr);
    if (auto* m = const_cast<QuoteMessages::MsgRspL1Update*>(MessageIn<QuoteMessages::MsgRspL1Update>(item))) {
      m->text = "S" + std::to_string(next++ % kSymbols);
      m->bid = 10.0, m->ask = 10.02, m->last = 10.01;
    }
    if (host->PostCallItem(host->Slot(), item.get())) item.release();
  }
};

Subscriptions& Shared() {
  static Subscriptions* s = [] {
    AppRuntime::AttachMainThread();
    return new Subscriptions();
  }();
  return *s;
}

void BM_Level1UpdateToExtension(benchmark::State& state) {
  Subscriptions& s = Shared();
  const int64_t before = s.reader.seen;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) s.Update();
    Drain();
  }
  state.counters["delivered_per_update"] =
      static_cast<double>(s.reader.seen - before) / (static_cast<double>(state.iterations()) * 100);
}
BENCHMARK(BM_Level1UpdateToExtension)->MeasureProcessCPUTime()->UseRealTime()->Iterations(500);

// The same burst straight into the observer's handler: what the queue adds.
void BM_Level1HandlerOnly(benchmark::State& state) {
  Subscriptions& s = Shared();
  NBPtr::buffer_ptr item = QuoteMessages::MsgRspL1Update::New(nullptr);
  const Message* m = MessageIn<QuoteMessages::MsgRspL1Update>(item);
  for (auto _ : state)
    for (int i = 0; i < 100; ++i) s.host->HandleMessage(m);
}
BENCHMARK(BM_Level1HandlerOnly)->MeasureProcessCPUTime()->UseRealTime()->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
