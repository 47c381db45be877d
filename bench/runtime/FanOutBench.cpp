// One message to 100 observers spread over 4 strands of a four-worker context port.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Observable.h"
#include "runtime/Strand.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observable;
using nbrt::Observer;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbrt::ContextPort;

namespace {

class Counter final : public Observer {
 public:
  Counter(std::shared_ptr<ObserverQueue> q, std::atomic<int64_t>* n) : Observer(std::move(q)), n_(n) {}
  // The release pairs with the acquire load in the benchmark's wait loop. The counter is shared by
  // observers on four strands, so the add must be atomic.
  void HandleMessage(const Message*) override { n_->fetch_add(1, std::memory_order_release); }

 private:
  std::atomic<int64_t>* n_;
};

void BM_FanOutTo100ObserversOn4Strands(benchmark::State& state) {
  AppRuntime::AttachMainThread();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 4);
  StrandPtr source = Strand::Create(port);
  std::vector<StrandPtr> strands;
  for (int i = 0; i < 4; ++i) strands.push_back(Strand::Create(port));
  std::atomic<int64_t> delivered{0};
  std::vector<std::unique_ptr<Counter>> observers;
  Observable observable(source->Queue());
  for (int i = 0; i < 100; ++i) {
    // Observers are dealt out in turn, 25 to each strand.
    observers.push_back(std::make_unique<Counter>(strands[i % 4]->Queue(), &delivered));
    observable.Attach(observers.back().get(), {-1});
  }
  int64_t expected = 0;
  for (auto _ : state) {
    auto m = NBPtr::buffer_ptr::Adopt(BuildMessage<Message>(1000u));
    observable.Notify(m);  // from outside the source strand: posted to the set first
    expected += 100;
    // The total is cumulative: after the third message it must reach 300. Waiting here keeps one
    // message in flight at a time; a lost delivery would leave the loop spinning.
    while (delivered.load(std::memory_order_acquire) != expected) {
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
  // Observers die on their strands.
  for (size_t i = 0; i < observers.size(); ++i) {
    // Ownership is given up first, so the vector does not delete the observer a second time.
    Observer* o = observers[i].release();
    Observer::QueueDelete(o);
  }
  std::atomic<int> gone{0};
  // The call writes to a local by reference, so the function must not return before it has run.
  source->Post([&] { gone = 1; });
  while (!gone.load()) std::this_thread::yield();
}

}  // namespace

// Delivery happens on worker threads, so wall time is the measure, not this thread's CPU time.
BENCHMARK(BM_FanOutTo100ObserversOn4Strands)->UseRealTime();
