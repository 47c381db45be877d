#pragma once
// A runner of a strand: the strand's work item calls it when its pending flag is set.
#include <atomic>
#include <cstdint>

namespace nbrt {

class NBThread;
class Strand;
class StrandWork;

class StrandMethod {
 public:
  explicit StrandMethod(Strand* strand);
  virtual ~StrandMethod();
  StrandMethod(const StrandMethod&) = delete;
  StrandMethod& operator=(const StrandMethod&) = delete;

  virtual void Run(NBThread* thread) = 0;

  // Raises the pending flag; on its 0 to 1 transition schedules the strand's work item.
  // Only by whoever keeps the method alive throughout (its own run does).
  void Wake();
  // By a poster whose push found the method's queue asleep, so that no run takes what it
  // pushed before the flag is up: raises it and schedules the strand. A run may end the
  // method as soon as the flag is up; the strand's work item is held past that point.
  void WakeAfterPush();

  StrandWork* Work() const { return work_; }
  std::atomic<uint32_t>& Pending() { return pending_; }

 protected:
  StrandWork* work_;  // counted
  alignas(64) std::atomic<uint32_t> pending_{0};
};

}  // namespace nbrt
