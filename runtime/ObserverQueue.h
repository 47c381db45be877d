#pragma once
// The queue of calls addressed to the observers of one strand. Each posting thread appends
// its calls to a lane of its own, each call numbered in the queue's one order of posts; the
// strand's work item merges the lanes by that number and delivers the calls in posting
// order within a CPU-time budget.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/CallLane.h"
#include "runtime/MpscQueue.h"
#include "runtime/ObserverSlot.h"
#include "runtime/StrandMethod.h"
#include "runtime/ThreadCallCache.h"

namespace nbrt::NimbrelTrader { class N_Buffer; }

namespace nbrt {

class ObserverQueue final : public nbrt::StrandMethod {
 public:
  static constexpr int64_t kBudgetTicks = 100000;  // 10 ms of thread CPU time
  static constexpr int kBatch = 100;

  // Registered with the strand's work item; the last release removes it on the strand.
  static std::shared_ptr<ObserverQueue> Create(nbrt::Strand* strand);

  // Any thread. The item's reference moves into the queue only when true is returned.
  // cache: the calling thread's call cache when the caller has it at hand, else null.
  bool Post(const ObserverSlot& slot, NimbrelTrader::N_Buffer* item, nbrt::ThreadCallCache* cache = nullptr);
  // Any thread: the function travels in the lane entry itself. True when queued.
  bool PostFunction(const ObserverSlot& slot, std::function<void()>&& fn);

  void Run(nbrt::NBThread* thread) override;

  // During a run: slots let go of by deliveries, released after the run.
  void DeferSlotRelease(ObserverSlot&& slot) { deferredSlots_.push_back(std::move(slot)); }

  // Overrides the CPU clock of the time budget (tests).
  using CpuClock = int64_t (*)();
  static void SetCpuClockForTest(CpuClock clock);
  // Tests: the lanes registered (posting threads that have not ended, and lanes still read).
  std::size_t LaneCountForTest();

  // Tests: called on a poster whose push found the queue asleep, before it raises the flag
  // and schedules the strand, and on a run that took its last call, before it tries to
  // put the queue to sleep. Null: none.
  enum class Step { Woke, RunEnds };
  using StepHook = void (*)(ObserverQueue*, Step);
  static void SetStepHookForTest(StepHook hook);

 private:
  explicit ObserverQueue(nbrt::Strand* strand);
  ~ObserverQueue() override;
  // The calling thread's lane, made and registered on its first post (NewLane).
  nbrt::CallLane* LaneOf(nbrt::ThreadCallCache* cache);
  nbrt::CallLane* NewLane(nbrt::ThreadCallCache* cache);
  // Publishes the lane's next entry; the post that finds the lane idle queues it, and the
  // one whose push finds the queue asleep schedules the strand.
  void Publish(nbrt::ThreadCallCache* cache, nbrt::CallLane* lane);
  void WakeFromSleep();
  // On the strand: a lane whose poster ended, idle, leaves the list.
  void DropLane(nbrt::CallLane* lane);
  void DropGoneLanes();

  // Strand: the lane holding the call numbered seq, or null when none has it published.
  nbrt::CallLane* LaneWithNext(uint64_t seq);

  const uint64_t id_;
  // The next number of a post: one fetch-and-add per post.
  alignas(64) std::atomic<uint64_t> seq_{0};
  // Lanes that turned from idle to holding calls, each at most once; asleep between runs
  // that left every lane idle: a run is under way or due whenever it is awake.
  alignas(64) nbrt::MpscQueue<nbrt::CallLane> incoming_;
  // Strand only: lanes taken from incoming_ and not idle again, and the next number to run.
  std::vector<nbrt::CallLane*> active_;
  uint64_t nextSeq_ = 0;
  std::vector<ObserverSlot> deferredSlots_;
  // Every lane of this queue, for its end; changed under the lock.
  std::mutex lanesLock_;
  nbrt::CallLane* lanes_ = nullptr;
  std::atomic<uint32_t> registered_{0};
  uint32_t sweptAt_ = 0;  // strand only
};

}  // namespace nbrt
