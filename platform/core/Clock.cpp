#include "platform/core/Clock.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace plat {

namespace {
std::atomic<UtcClock*> g_clock{nullptr};

// Readers of an installed clock hold this shared while they call it, and SetUtcClock takes it
// alone: a test's clock is destroyed right after it is taken out, while schedulers on other
// threads may be reading it. Without an installed clock no reader takes it.
std::shared_mutex& ClockUse() {
  static std::shared_mutex use;
  return use;
}

int64_t Ticks(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
}
}  // namespace

int64_t UtcNowTicks() {
  if (g_clock.load(std::memory_order_acquire) != nullptr) {
    std::shared_lock lock(ClockUse());
    if (auto* c = g_clock.load(std::memory_order_acquire)) return c->NowTicks();
  }
  return Ticks(CLOCK_REALTIME);
}

void SetUtcClock(UtcClock* clock) {
  std::unique_lock lock(ClockUse());
  g_clock.store(clock, std::memory_order_release);
}

int64_t SteadyNowTicks() { return Ticks(CLOCK_MONOTONIC); }

int64_t ThreadCpuTicks() { return Ticks(CLOCK_THREAD_CPUTIME_ID); }

void YieldThread() { sched_yield(); }

}  // namespace plat
