#pragma once
// Clocks in place of the Windows time calls. Times are signed 64-bit counts of
// 100-nanosecond ticks since 1 January 1970 UTC. The UTC clock can be replaced in tests.
#include <atomic>
#include <cstdint>
#include <memory>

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
// thread is still reading the clock it replaced, so that clock may be destroyed then. Every
// armed UtcTimer is then ready: its deadline counted on the clock that went.
void SetUtcClock(UtcClock* clock);
// The UTC clock was set (a settable clock says so): the armed UtcTimers it has reached are ready.
void NotifyUtcClockSet();

// A deadline on the UTC clock as a descriptor a reactor watches. It is ready once the clock
// reaches the deadline, and whenever the system clock is set (an NTP step, the user): its
// owner then reads the clock again and arms anew. A wait for a distance cannot follow such a
// step. On a replaced clock the timer is ready when that clock is set past the deadline.
class UtcTimer {
 public:
  // Null when the system has no timer descriptors.
  static std::unique_ptr<UtcTimer> Create();
  ~UtcTimer();
  UtcTimer(const UtcTimer&) = delete;
  UtcTimer& operator=(const UtcTimer&) = delete;

  // Non-blocking; the timer owns it.
  int Fd() const { return fd_; }
  // Any thread: ready at ticks on the UTC clock (at once when that has passed); replaces the
  // deadline before.
  void ArmAt(int64_t ticks);
  void Disarm();
  // Once the descriptor was ready: takes the readiness. False when there was none to take.
  bool Take();

 private:
  friend void SetUtcClock(UtcClock*);
  friend void NotifyUtcClockSet();
  explicit UtcTimer(int fd) : fd_(fd) {}
  // Under the timers' lock.
  void ReadyLocked();

  static constexpr int64_t kNoDeadline = INT64_MAX;
  const int fd_;
  int64_t deadline_ = kNoDeadline;  // under the timers' lock
};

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
  void Set(int64_t ticks) {
    ticks_.store(ticks);
    NotifyUtcClockSet();
  }
  void Advance(int64_t ticks) {
    ticks_.fetch_add(ticks);
    NotifyUtcClockSet();
  }

 private:
  std::atomic<int64_t> ticks_;
};

}  // namespace plat
