#pragma once
// A runner of a strand: the strand's work item calls it when its pending flag is set.
#include <atomic>
#include <cstdint>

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
  void Wake();

  StrandWork* Work() const { return work_; }
  std::atomic<uint32_t>& Pending() { return pending_; }

 protected:
  StrandWork* work_;  // counted
  alignas(64) std::atomic<uint32_t> pending_{0};
};
