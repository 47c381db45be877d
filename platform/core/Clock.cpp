#include "platform/core/Clock.h"

#include <sched.h>
#include <time.h>

#include <atomic>

namespace plat {

namespace {
std::atomic<UtcClock*> g_clock{nullptr};

int64_t Ticks(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
}
}  // namespace

int64_t UtcNowTicks() {
  if (auto* c = g_clock.load(std::memory_order_acquire)) return c->NowTicks();
  return Ticks(CLOCK_REALTIME);
}

void SetUtcClock(UtcClock* clock) { g_clock.store(clock, std::memory_order_release); }

int64_t SteadyNowTicks() { return Ticks(CLOCK_MONOTONIC); }

int64_t ThreadCpuTicks() { return Ticks(CLOCK_THREAD_CPUTIME_ID); }

void YieldThread() { sched_yield(); }

}  // namespace plat
