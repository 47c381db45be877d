#include "platform/core/Clock.h"

#include <sched.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace plat {

namespace {
std::atomic<UtcClock*> g_clock{nullptr};

// These three are never destroyed: port workers are not joined at exit, and one may still
// read the clock or let a scheduler's timer go while the process's statics are destroyed.

// Readers of an installed clock hold this shared while they call it, and SetUtcClock takes it
// alone: a test's clock is destroyed right after it is taken out, while schedulers on other
// threads may be reading it. Without an installed clock no reader takes it.
std::shared_mutex& ClockUse() {
  static auto* use = new std::shared_mutex;
  return *use;
}

// The live timers, and the lock that orders their arming with the readiness a clock set gives.
std::mutex& TimersLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::vector<UtcTimer*>& Timers() {
  static auto* timers = new std::vector<UtcTimer*>;
  return *timers;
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
  {
    std::unique_lock lock(ClockUse());
    g_clock.store(clock, std::memory_order_release);
  }
  std::lock_guard<std::mutex> g(TimersLock());
  for (UtcTimer* t : Timers())
    if (t->deadline_ != UtcTimer::kNoDeadline) t->ReadyLocked();
}

void NotifyUtcClockSet() {
  std::lock_guard<std::mutex> g(TimersLock());
  if (Timers().empty()) return;
  const int64_t now = UtcNowTicks();
  for (UtcTimer* t : Timers())
    if (t->deadline_ <= now) t->ReadyLocked();
}

std::unique_ptr<UtcTimer> UtcTimer::Create() {
  const int fd = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
  if (fd < 0) return nullptr;
  std::unique_ptr<UtcTimer> t(new UtcTimer(fd));
  std::lock_guard<std::mutex> g(TimersLock());
  Timers().push_back(t.get());
  return t;
}

UtcTimer::~UtcTimer() {
  {
    std::lock_guard<std::mutex> g(TimersLock());
    auto& timers = Timers();
    timers.erase(std::find(timers.begin(), timers.end(), this));
  }
  ::close(fd_);
}

void UtcTimer::ArmAt(int64_t ticks) {
  std::lock_guard<std::mutex> g(TimersLock());
  deadline_ = ticks;
  if (g_clock.load(std::memory_order_acquire) != nullptr) {
    // A replaced clock moves only when set, and says so: ready now if it is past already.
    if (ticks <= UtcNowTicks()) ReadyLocked();
    return;
  }
  // Absolute on the system clock, which the kernel follows through steps; a step cancels the
  // wait (the read says ECANCELED), so the owner reads the clock again.
  itimerspec when{};
  if (ticks > 0) {
    when.it_value.tv_sec = static_cast<time_t>(ticks / kTicksPerSecond);
    when.it_value.tv_nsec = static_cast<long>(ticks % kTicksPerSecond * 100);
  }
  if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;  // zero disarms
  ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

void UtcTimer::Disarm() {
  std::lock_guard<std::mutex> g(TimersLock());
  deadline_ = kNoDeadline;
  itimerspec off{};
  ::timerfd_settime(fd_, 0, &off, nullptr);
}

bool UtcTimer::Take() {
  std::lock_guard<std::mutex> g(TimersLock());
  uint64_t expirations = 0;
  const bool ready = ::read(fd_, &expirations, sizeof expirations) > 0 || errno == ECANCELED;
  // A deadline reached is done with: a later set of the clock does not make it ready again.
  if (ready && deadline_ <= UtcNowTicks()) deadline_ = kNoDeadline;
  return ready;
}

void UtcTimer::ReadyLocked() {
  // The earliest time there is: the timer expires at once.
  itimerspec now{};
  now.it_value.tv_nsec = 1;
  ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &now, nullptr);
}

int64_t SteadyNowTicks() { return Ticks(CLOCK_MONOTONIC); }

int64_t ThreadCpuTicks() { return Ticks(CLOCK_THREAD_CPUTIME_ID); }

void YieldThread() { sched_yield(); }

}  // namespace plat
