#pragma once
// Clocks in place of the Windows time calls. Times are signed 64-bit counts of
// 100-nanosecond ticks since 1 January 1970 UTC. The UTC clock can be replaced in tests.
#include <atomic>
#include <cstdint>

namespace plat {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerMs = 10'000;

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  virtual int64_t NowTicks() = 0;
};

// Precise UTC time (GetSystemTimePreciseAsFileTime, counted from 1970).
int64_t UtcNowTicks();
// Replaces the UTC clock for the process (null restores the system clock). Returns once no
// thread is still reading the clock it replaced, so that clock may be destroyed then.
void SetUtcClock(UtcClock* clock);

// Monotonic time in 100-ns ticks from an arbitrary start.
int64_t SteadyNowTicks();
// CPU time of the calling thread (user + kernel) in 100-ns ticks (GetThreadTimes).
int64_t ThreadCpuTicks();
// Gives up the rest of the time slice (SwitchToThread).
void YieldThread();

// A settable clock for tests.
class ManualUtcClock : public UtcClock {
 public:
  explicit ManualUtcClock(int64_t ticks = 0) : ticks_(ticks) {}
  // Read from any thread (schedulers read the clock on their own threads).
  int64_t NowTicks() override { return ticks_.load(); }
  void Set(int64_t ticks) { ticks_.store(ticks); }
  void Advance(int64_t ticks) { ticks_.fetch_add(ticks); }

 private:
  std::atomic<int64_t> ticks_;
};

}  // namespace plat
