// Cross-thread posting: a strand on a one-worker context port against a mutex, condition
// variable and std::function queue with one consumer thread, measured in the same run.
// Throughput: every benchmark thread floods the target; latency: every benchmark thread
// posts one call and waits for it to run (round trip).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/Strand.h"

namespace {

Observer* TargetObserver() {
  static Observer* target = [] {
    AppRuntime::AttachMainThread();
    ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
    static StrandPtr strand = Strand::Create(port);
    return strand->OwnObserver();
  }();
  return target;
}

class MutexQueue {
 public:
  MutexQueue() : consumer_([this] { Consume(); }) {}
  void Post(std::function<void()> fn) {
    {
      std::lock_guard<std::mutex> g(m_);
      q_.push_back(std::move(fn));
    }
    cv_.notify_one();
  }

 private:
  void Consume() {
    std::unique_lock<std::mutex> g(m_);
    for (;;) {
      cv_.wait(g, [&] { return !q_.empty(); });
      std::function<void()> fn = std::move(q_.front());
      q_.pop_front();
      g.unlock();
      fn();
      g.lock();
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> q_;
  std::thread consumer_;
};

MutexQueue& Baseline() {
  static auto* q = new MutexQueue();
  return *q;
}

// The consumer's counter on a line of its own, away from the poster's stack frame.
struct alignas(64) RunCounter {
  std::atomic<int64_t> value{0};
};

template <class PostFn>
void Flood(benchmark::State& state, PostFn post) {
  RunCounter counted;
  std::atomic<int64_t>& ran = counted.value;
  int64_t posted = 0;
  std::atomic<int64_t>* counter = &ran;
  for (auto _ : state) {
    post([counter] { counter->fetch_add(1, std::memory_order_relaxed); });
    ++posted;
  }
  while (ran.load(std::memory_order_acquire) != posted) std::this_thread::yield();
  state.SetItemsProcessed(posted);
}

template <class PostFn>
void PingPong(benchmark::State& state, PostFn post) {
  RunCounter counted;
  std::atomic<int64_t>& ran = counted.value;
  std::atomic<int64_t>* counter = &ran;
  int64_t n = 0;
  for (auto _ : state) {
    post([counter] { counter->fetch_add(1, std::memory_order_release); });
    ++n;
    while (ran.load(std::memory_order_acquire) != n) {
    }
  }
  state.SetItemsProcessed(n);
}

void BM_StrandPostThroughput(benchmark::State& state) {
  Observer* target = TargetObserver();
  Flood(state, [target](std::function<void()> fn) { target->Post(std::move(fn)); });
}

void BM_MutexQueuePostThroughput(benchmark::State& state) {
  MutexQueue& q = Baseline();
  Flood(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}

void BM_StrandPostLatency(benchmark::State& state) {
  Observer* target = TargetObserver();
  PingPong(state, [target](std::function<void()> fn) { target->Post(std::move(fn)); });
}

void BM_MutexQueuePostLatency(benchmark::State& state) {
  MutexQueue& q = Baseline();
  PingPong(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}

// The queue alone: one ready-made item re-posted by reference (as the multi-thread
// schedulables do), so no message is built per post.
class CountingObserver final : public Observer {
 public:
  explicit CountingObserver(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  void HandleMessage(const Message*) override { ran.fetch_add(1, std::memory_order_relaxed); }
  alignas(64) std::atomic<int64_t> ran{0};
};

void BM_StrandPostCallItemThroughput(benchmark::State& state) {
  static CountingObserver* target = new CountingObserver(TargetObserver()->Queue());
  static NimbrelTrader::N_Buffer* item = BuildMessage<Message>(2000u);
  const int64_t start = target->ran.load();
  int64_t posted = 0;
  for (auto _ : state) {
    item->AddRef();
    if (!target->PostCallItem(target->Slot(), item)) item->Release();
    ++posted;
  }
  while (target->ran.load(std::memory_order_acquire) - start < posted) std::this_thread::yield();
  state.SetItemsProcessed(posted);
}

}  // namespace

BENCHMARK(BM_StrandPostCallItemThroughput)->Threads(1)->UseRealTime();
BENCHMARK(BM_StrandPostThroughput)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MutexQueuePostThroughput)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_StrandPostLatency)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MutexQueuePostLatency)->Threads(1)->Threads(4)->UseRealTime();
