#pragma once
// Delayed calls of the application: requests wait ordered by time on one strand, one
// deadline timer is armed for the earliest, and due calls go to their observers' queues.
// Times are on the UTC clock, and so is the program's timer: a step of the clock brings a
// run, which takes what is due then and arms again.
// A request later than the armed deadline waits for that deadline's run without waking the
// strand; an earlier one re-arms a timer that can be armed from any thread at once, and
// wakes the strand otherwise.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/NBPtr.h"
#include "runtime/ObserverSlot.h"
#include "runtime/StrandMethod.h"

namespace nbrt::NimbrelTrader { class N_Buffer; }

namespace nbrt {

class ObserverState;
class ContextPort;

class ObserverScheduler final : public nbrt::StrandMethod {
 public:
  // 1 January 1601 in ticks since 1970: cancels every waiting call of the observer.
  static constexpr int64_t CancelAllTime = -116444736000000000;

  // The deadline timer: the UTC clock's timer of the default port in the program (a
  // steady-clock wait where the system has none), a hand-driven one in tests.
  class Timer {
   public:
    virtual ~Timer() = default;
    // Arms for `at` on the UTC clock, waitNs from the reading the scheduler took (a timer
    // that follows the clock takes the one, a steady wait the other), replacing an
    // outstanding wait; done(true) when it expires, or when the clock was set meanwhile.
    virtual void Arm(int64_t at, int64_t waitNs, std::function<void(bool expired)> done) = 0;
    virtual void Cancel() = 0;
    // True when Arm may be called from any thread (serialised by the scheduler), the
    // latest arming replacing the one before.
    virtual bool ArmsFromAnyThread() const { return false; }
  };

  // On the default strand with the default port's UTC timer.
  static NBPtr::local_ptr<ObserverScheduler> Create();
  // The UTC clock's timer on a port's reactor; null where the system has none.
  static std::unique_ptr<Timer> WallClockTimer(nbrt::ContextPort* port);
  static NBPtr::local_ptr<ObserverScheduler> Create(nbrt::Strand* strand, std::unique_ptr<Timer> timer);

  // The application's scheduler, created on first use. The pointer lives until the next
  // SetApplication: a thread that does not hold the scheduler otherwise schedules through
  // ScheduleOnApplication.
  static ObserverScheduler* Application();
  // Replaces the application's scheduler (start-up and tests). Returns once no call that
  // found the replaced one through ScheduleOnApplication is still in it.
  static void SetApplication(NBPtr::local_ptr<ObserverScheduler> scheduler);
  // Schedule on the application's scheduler, which a replacement cannot free meanwhile.
  static void ScheduleOnApplication(int64_t time, const ObserverSlot& slot, NimbrelTrader::N_Buffer* item);

  // Any thread; the item's reference moves in.
  void Schedule(int64_t time, const ObserverSlot& slot, NimbrelTrader::N_Buffer* item);
  void Run(nbrt::NBThread* thread) override;
  void OnTimer(bool expired);
  // Returns once every run begun before the call has ended: what a run reads and the
  // caller swapped out before the call (a test's clock) is no longer read. On the
  // scheduler's strand at once.
  void WaitForRuns();

  size_t WaitingForTest() const { return timerMap_.size(); }

 private:
  struct Request {
    int64_t time = 0;
    NimbrelTrader::N_Buffer* item = nullptr;  // owned
    ObserverState* state = nullptr;          // counted
    ObserverSlot slot;
    Request() = default;
    Request(Request&& o) noexcept;
    Request& operator=(Request&& o) noexcept;
    ~Request();
  };
  struct Liveness;

  ObserverScheduler(nbrt::Strand* strand, std::unique_ptr<Timer> timer);
  ~ObserverScheduler() override;
  // Arms the timer for time; under mutex_.
  void ArmLocked(int64_t time, int64_t now);

  std::mutex mutex_;
  // Under mutex_: the armed deadline, by which a run is sure to come, and whether every
  // request wakes the strand (while a run is under way, and without a timer).
  int64_t armedAt_ = std::numeric_limits<int64_t>::max();
  bool wakeAlways_ = true;
  std::unique_ptr<Timer> timer_;
  std::shared_ptr<Liveness> alive_;
  std::vector<Request> requests_;
  std::vector<Request> taken_;
  std::vector<Request> due_;
  std::multimap<int64_t, Request> timerMap_;
};

}  // namespace nbrt
