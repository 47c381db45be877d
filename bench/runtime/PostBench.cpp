// Cross-thread posting: a strand on a one-worker context port against queues a user would
// pick instead, each with one consumer thread and a std::function payload, measured in the
// same run: a mutex + condition variable deque, the blocking moodycamel ConcurrentQueue (its
// consumer taking one item per wait, or draining in bulk) and a Boost.Lockfree queue of
// heap-held functions (the peers only when their headers exist).
// Throughput: every benchmark thread floods the target; latency: every benchmark thread
// posts one call and waits for it to run (round trip); CPU: the posting thread's CPU time
// per post in a flood. Run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true for interleaved rounds.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/Strand.h"

#if NB_HAVE_CONCURRENTQUEUE
#include <concurrentqueue/blockingconcurrentqueue.h>
#endif
#if NB_HAVE_BOOST_LOCKFREE
#include <boost/lockfree/queue.hpp>
#endif

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;

using nbrt::AppRuntime;
using nbrt::ObserverQueue;
using nbrt::ContextPort;
using nbrt::Strand;
using nbrt::StrandPtr;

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

#if NB_HAVE_CONCURRENTQUEUE
// The blocking moodycamel queue: the consumer sleeps on the queue's semaphore when empty.
class MoodycamelQueue {
 public:
  MoodycamelQueue() : consumer_([this] { Consume(); }) {}
  void Post(std::function<void()> fn) { q_.enqueue(std::move(fn)); }

 private:
  void Consume() {
    std::function<void()> fn;
    for (;;) {
      q_.wait_dequeue(fn);
      fn();
    }
  }
  moodycamel::BlockingConcurrentQueue<std::function<void()>> q_;
  std::thread consumer_;
};

MoodycamelQueue& Moodycamel() {
  static auto* q = new MoodycamelQueue();
  return *q;
}

// The same queue drained in bulk: the consumer takes up to 256 items per wait_dequeue_bulk
// (as a user draining a flood would), then runs them.
class MoodycamelBulkQueue {
 public:
  MoodycamelBulkQueue() : consumer_([this] { Consume(); }) {}
  void Post(std::function<void()> fn) { q_.enqueue(std::move(fn)); }

 private:
  void Consume() {
    std::vector<std::function<void()>> items(256);
    for (;;) {
      const size_t n = q_.wait_dequeue_bulk(items.begin(), items.size());
      for (size_t i = 0; i < n; ++i) {
        items[i]();
        items[i] = nullptr;
      }
    }
  }
  moodycamel::BlockingConcurrentQueue<std::function<void()>> q_;
  std::thread consumer_;
};

MoodycamelBulkQueue& MoodycamelBulk() {
  static auto* q = new MoodycamelBulkQueue();
  return *q;
}
#endif

#if NB_HAVE_BOOST_LOCKFREE
// Boost.Lockfree holds trivially copyable items only: each function lives on the heap. The
// consumer spins a while on an empty queue, then sleeps on a wake counter.
class LockfreeQueue {
 public:
  LockfreeQueue() : consumer_([this] { Consume(); }) {}
  void Post(std::function<void()> fn) {
    auto* item = new std::function<void()>(std::move(fn));
    while (!q_.push(item)) {
    }
    // Fences on both sides: a push and a consumer going to sleep never miss each other.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_relaxed)) {
      wake_.fetch_add(1, std::memory_order_seq_cst);
      wake_.notify_one();
    }
  }

 private:
  void Consume() {
    std::function<void()>* item = nullptr;
    for (;;) {
      int spins = 0;
      while (!q_.pop(item)) {
        if (++spins < 2000) continue;
        const uint32_t seen = wake_.load(std::memory_order_seq_cst);
        sleeping_.store(true, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (q_.empty()) wake_.wait(seen, std::memory_order_seq_cst);
        sleeping_.store(false, std::memory_order_relaxed);
        spins = 0;
      }
      (*item)();
      delete item;
    }
  }
  boost::lockfree::queue<std::function<void()>*> q_{1024};
  alignas(64) std::atomic<bool> sleeping_{false};
  alignas(64) std::atomic<uint32_t> wake_{0};
  std::thread consumer_;
};

LockfreeQueue& Lockfree() {
  static auto* q = new LockfreeQueue();
  return *q;
}
#endif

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

// Round trip after a quiet gap of state.range(0) microseconds (the poster busy-waits, so
// only the consumer may fall asleep); only post-to-run is timed.
template <class PostFn>
void PingPongAfterGap(benchmark::State& state, PostFn post) {
  using Clock = std::chrono::steady_clock;
  RunCounter counted;
  std::atomic<int64_t>& ran = counted.value;
  std::atomic<int64_t>* counter = &ran;
  const auto gap = std::chrono::microseconds(state.range(0));
  int64_t n = 0;
  for (auto _ : state) {
    const Clock::time_point quietUntil = Clock::now() + gap;
    while (Clock::now() < quietUntil) {
    }
    const Clock::time_point start = Clock::now();
    post([counter] { counter->fetch_add(1, std::memory_order_release); });
    ++n;
    while (ran.load(std::memory_order_acquire) != n) {
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetItemsProcessed(n);
}

// CPU time the consumer burns for one post every state.range(0) microseconds: the poster
// sleeps between posts; the consumer's own thread CPU clock is read by the first and last
// posted calls. Reported as the consumer's share of one core over the measured stretch.
template <class PostFn>
void PaceAndMeasureConsumer(benchmark::State& state, PostFn post) {
  using Clock = std::chrono::steady_clock;
  RunCounter counted;
  std::atomic<int64_t>* counter = &counted.value;
  struct alignas(64) CpuMark {
    std::atomic<int64_t> ticks{-1};
  } first, last;
  const auto gap = std::chrono::microseconds(state.range(0));
  post([&first] { first.ticks.store(plat::ThreadCpuTicks(), std::memory_order_release); });
  while (first.ticks.load(std::memory_order_acquire) < 0) std::this_thread::yield();
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start;
  int64_t n = 0;
  for (auto _ : state) {
    next += gap;
    std::this_thread::sleep_until(next);
    post([counter] { counter->fetch_add(1, std::memory_order_release); });
    ++n;
  }
  post([&last] { last.ticks.store(plat::ThreadCpuTicks(), std::memory_order_release); });
  while (last.ticks.load(std::memory_order_acquire) < 0) std::this_thread::yield();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = static_cast<double>(last.ticks.load() - first.ticks.load()) * 1e-7;
  state.counters["consumer_cpu_pct"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
  state.SetItemsProcessed(n);
}

void BM_StrandPacedConsumerCpu(benchmark::State& state) {
  Observer* target = TargetObserver();
  PaceAndMeasureConsumer(state, [target](std::function<void()> fn) { target->Post(std::move(fn)); });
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

void BM_StrandPostLatencyAfterGap(benchmark::State& state) {
  Observer* target = TargetObserver();
  PingPongAfterGap(state, [target](std::function<void()> fn) { target->Post(std::move(fn)); });
}

void BM_MutexQueuePostLatency(benchmark::State& state) {
  MutexQueue& q = Baseline();
  PingPong(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}

#if NB_HAVE_CONCURRENTQUEUE
void BM_MoodycamelPostThroughput(benchmark::State& state) {
  MoodycamelQueue& q = Moodycamel();
  Flood(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}
void BM_MoodycamelPostLatency(benchmark::State& state) {
  MoodycamelQueue& q = Moodycamel();
  PingPong(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}
void BM_MoodycamelPostLatencyAfterGap(benchmark::State& state) {
  MoodycamelQueue& q = Moodycamel();
  PingPongAfterGap(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}
void BM_MoodycamelBulkPostThroughput(benchmark::State& state) {
  MoodycamelBulkQueue& q = MoodycamelBulk();
  Flood(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}
void BM_MoodycamelBulkPostLatency(benchmark::State& state) {
  MoodycamelBulkQueue& q = MoodycamelBulk();
  PingPong(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}
BENCHMARK(BM_MoodycamelPostThroughput)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MoodycamelPostLatency)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MoodycamelBulkPostThroughput)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MoodycamelBulkPostLatency)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_MoodycamelPostLatencyAfterGap)->Arg(50)->Arg(200)->Arg(2000)->UseManualTime();
void BM_MoodycamelPacedConsumerCpu(benchmark::State& state) {
  MoodycamelQueue& q = Moodycamel();
  PaceAndMeasureConsumer(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}
BENCHMARK(BM_MoodycamelPacedConsumerCpu)->Arg(100)->Arg(200)->Arg(400)->Arg(1000)->Iterations(1000)->UseRealTime();
// CPU time of the posting thread per post (no real-time switch: benchmark CPU time).
BENCHMARK(BM_MoodycamelPostThroughput)->Name("BM_MoodycamelPostCpu")->Threads(1);
#endif

#if NB_HAVE_BOOST_LOCKFREE
void BM_LockfreePostThroughput(benchmark::State& state) {
  LockfreeQueue& q = Lockfree();
  Flood(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}
void BM_LockfreePostLatency(benchmark::State& state) {
  LockfreeQueue& q = Lockfree();
  PingPong(state, [&q](std::function<void()> fn) { q.Post(std::move(fn)); });
}
BENCHMARK(BM_LockfreePostThroughput)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LockfreePostLatency)->Threads(1)->Threads(4)->UseRealTime();
#endif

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

// ContextPort::Post itself: a flood of work items, each in a node from the poster's cache,
// onto a one-worker port whose worker counts them.
class CountingWork final : public NimbrelTrader::N_Work {
 public:
  void Run(NimbrelTrader::N_Thread*, int, int, void*) override { ran.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int64_t> ran{0};
};

void BM_ContextPortPost(benchmark::State& state) {
  static ContextPort* port = [] {
    AppRuntime::AttachMainThread();
    return ContextPort::Create(AppRuntime::AppGroup(), 1);
  }();
  static CountingWork work;
  const int64_t start = work.ran.load(std::memory_order_acquire);
  int64_t posted = 0;
  for (auto _ : state) {
    port->Post(&work, 0, nullptr);
    ++posted;
  }
  while (work.ran.load(std::memory_order_acquire) - start < posted) std::this_thread::yield();
  state.SetItemsProcessed(posted);
}

}  // namespace

BENCHMARK(BM_StrandPostCallItemThroughput)->Threads(1)->UseRealTime();
BENCHMARK(BM_ContextPortPost)->Threads(1)->UseRealTime();
BENCHMARK(BM_ContextPortPost)->Name("BM_ContextPortPostCpu")->Threads(1);
BENCHMARK(BM_StrandPostThroughput)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_StrandPostThroughput)->Name("BM_StrandPostCpu")->Threads(1);
BENCHMARK(BM_MutexQueuePostThroughput)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_StrandPostLatency)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_StrandPostLatencyAfterGap)->Arg(50)->Arg(200)->Arg(2000)->UseManualTime();
BENCHMARK(BM_StrandPacedConsumerCpu)->Arg(100)->Arg(200)->Arg(400)->Arg(1000)->Iterations(1000)->UseRealTime();
BENCHMARK(BM_MutexQueuePostLatency)->Threads(1)->Threads(4)->UseRealTime();
