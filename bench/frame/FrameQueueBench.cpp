// The main frame's work queue: four threads posting while the user-interface thread drains.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/frame/main/FrameTaskQueue.h"

using nbui::frame::FrameTaskQueue;
using nbui::frame::QVFrameWnd;

namespace {

// Times 4 x 20000 = 80000 small callables on their way from posting threads to the benchmark
// thread, first through FrameTaskQueue and then through a mutex and a deque. Every iteration
// builds its own queue and starts and joins its own threads, so both times include that cost.
constexpr int kPosters = 4;
constexpr int kEach = 20000;

void BM_PostToUIThread4Threads(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<int> arms{0};
    // Atomic because posting threads may call it; relaxed order is enough, as the count is read
    // after the joins and guards no other data.
    FrameTaskQueue queue([&] { arms.fetch_add(1, std::memory_order_relaxed); }, [] {});
    // A plain int, so the callables have to run inside Drain on this thread, which also tests the
    // count.
    int ran = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < kPosters; ++t)
      posters.emplace_back([&] {
        for (int i = 0; i < kEach; ++i) queue.Post([&ran](QVFrameWnd*) { ++ran; });
      });
    while (ran < kPosters * kEach) queue.Drain(nullptr);
    for (auto& p : posters) p.join();
    benchmark::DoNotOptimize(arms.load());
  }
  state.SetItemsProcessed(state.iterations() * kPosters * kEach);
}
BENCHMARK(BM_PostToUIThread4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same callables pushed onto a plain locked deque and taken in batches.
void BM_BaselineLockedDeque4Threads(benchmark::State& state) {
  for (auto _ : state) {
    std::mutex m;
    std::deque<std::function<void()>> q;
    int ran = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < kPosters; ++t)
      posters.emplace_back([&] {
        for (int i = 0; i < kEach; ++i) {
          std::lock_guard<std::mutex> lock(m);
          q.push_back([&ran] { ++ran; });
        }
      });
    while (ran < kPosters * kEach) {
      std::deque<std::function<void()>> taken;
      {
        // The lock covers the swap alone, so posters never wait for a batch to run.
        std::lock_guard<std::mutex> lock(m);
        taken.swap(q);
      }
      for (auto& f : taken) f();
    }
    for (auto& p : posters) p.join();
  }
  state.SetItemsProcessed(state.iterations() * kPosters * kEach);
}
BENCHMARK(BM_BaselineLockedDeque4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
