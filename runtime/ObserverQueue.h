#pragma once
// The queue of calls addressed to the observers of one strand. Any thread pushes a call
// node; the strand's work item delivers them in posting order within a CPU-time budget.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/LockFreeStack.h"
#include "runtime/MpscQueue.h"
#include "runtime/ObserverSlot.h"
#include "runtime/StrandMethod.h"
#include "runtime/ThreadCallCache.h"

namespace NimbrelTrader { class N_Buffer; }

class ObserverQueue final : public StrandMethod {
 public:
  static constexpr int64_t kBudgetTicks = 100000;  // 10 ms of thread CPU time
  static constexpr int kBatch = 100;

  // Registered with the strand's work item; the last release removes it on the strand.
  static std::shared_ptr<ObserverQueue> Create(Strand* strand);

  // Any thread. The item's reference moves into the queue only when true is returned.
  // cache: the calling thread's call cache when the caller has it at hand, else null.
  bool Post(const ObserverSlot& slot, NimbrelTrader::N_Buffer* item, ThreadCallCache* cache = nullptr);
  // Any thread: the function travels in the call node itself. True when queued.
  bool PostFunction(const ObserverSlot& slot, std::function<void()>&& fn);

  void Run(NBThread* thread) override;

  // During a run: slots let go of by deliveries, released after the run.
  void DeferSlotRelease(ObserverSlot&& slot) { deferredSlots_.push_back(std::move(slot)); }

  // Overrides the CPU clock of the time budget (tests).
  using CpuClock = int64_t (*)();
  static void SetCpuClockForTest(CpuClock clock);
  // Tests: called on a poster whose push found the queue asleep, before it raises the flag
  // and schedules the strand, and on a run that took its last call, before it tries to
  // put the queue to sleep. Null: none.
  enum class Step { Woke, RunEnds };
  using StepHook = void (*)(ObserverQueue*, Step);
  static void SetStepHookForTest(StepHook hook);

 private:
  explicit ObserverQueue(Strand* strand) : StrandMethod(strand), incoming_(true) {}
  ~ObserverQueue() override;
  static constexpr int kReturnChain = 64;
  struct ReturnChain {
    ThreadCallCache* owner = nullptr;
    ObserverCallNode* head = nullptr;
    ObserverCallNode* tail = nullptr;
    int count = 0;
  };
  void RunNode(ObserverCallNode* node, ThreadCallCache* own, ObserverSlot::RunHold& hold);
  void FlushReturns(ReturnChain& chain);
  // Queues the node; the push that finds the queue asleep schedules the strand.
  void Enqueue(ObserverCallNode* node);
  void WakeFromSleep();

  // Asleep between runs that took every call: a run is under way or due whenever it is awake.
  alignas(64) MpscQueue<ObserverCallNode> incoming_;
  std::vector<ObserverSlot> deferredSlots_;
  // Nodes of other threads' caches finished during a run, given back a chain at a time.
  ReturnChain returns_[4];
};
