// The memory group's maintenance pass on its strand, and the snapshot taken from the
// application thread's group.
#include "runtime/MemGroup.h"

#include <algorithm>
#include <functional>

#include "platform/core/Clock.h"
#include "runtime/HeapCall.h"
#include "runtime/MemWake.h"
#include "runtime/NBPrimSync.h"
#include "runtime/Message.h"
#include "runtime/NBThread.h"
#include "runtime/Observer.h"
#include "runtime/ObserverManagement.h"
#include "runtime/Strand.h"

namespace nbrt {

bool MemGroup::InitMemGroup(const NBPtr::local_ptr<Strand>& strand) {
  uint32_t expected = 0;
  if (!maintenanceStarted_.compare_exchange_strong(expected, 1)) return false;
  if (!strand) return true;
  wake_->strand_ = NBPtr::make_weak(strand);
  // Before the first pass runs: the strand's state from here on.
  FilePass(strand, 0);
  return true;
}

namespace {

// Until the next whole multiple of the period on the clock (the one after when that is
// under a tenth of a period away: a pass run a little early): every group's passes fall
// due together and the scheduler wakes once for all of them.
int64_t DelayToNextPass() {
  const int64_t period = MemGroup::kMaintenanceDelay;
  const int64_t now = plat::UtcNowTicks();
  int64_t rest = now % period;
  if (rest < 0) rest += period;
  int64_t delay = period - rest;
  if (delay < period / 10) delay += period;
  return delay;
}

// A function run once on a strand through its waitless queue: any thread can post it
// without a lock.
class RunOnce final : public NBPrimSync::FastDo {
 public:
  explicit RunOnce(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Do() override {
    auto fn = std::move(fn_);
    delete this;
    fn();
  }

 private:
  ~RunOnce() = default;
  std::function<void()> fn_;
};

}  // namespace

void MemWake::Poke() {
  listening.store(false, std::memory_order_relaxed);
  poked_.store(true, std::memory_order_seq_cst);
  if (state_.load(std::memory_order_seq_cst) != kParked) return;
  int parked = kParked;
  if (!state_.compare_exchange_strong(parked, kRunning, std::memory_order_seq_cst)) return;
  NBPtr::local_ptr<Strand> strand(strand_);
  if (!strand) return;  // its strand is gone: so are the passes
  // Filed from the group's strand: this thread may be anywhere in the memory code.
  strand->PostDeferredDelete(new RunOnce([weak = group_, strand] {
    auto group = weak.lock();
    if (!group || group->IsClosed()) return;
    const int64_t delay = DelayToNextPass();
    // A pass filed for that time or earlier serves.
    if (group->filedFor_ && group->filedFor_ <= plat::UtcNowTicks() + delay) return;
    group->FilePass(strand, delay);
  }));
}

bool MemGroup::Parked() const { return wake_->state_.load(std::memory_order_acquire) == MemWake::kParked; }

void MemGroup::FilePass(const NBPtr::local_ptr<Strand>& strand, int64_t delay) {
  const uint64_t filing = ++filing_;
  filedFor_ = plat::UtcNowTicks() + delay;
  std::weak_ptr<MemGroup> weak = self_;
  NBPtr::local_ptr<Strand> target(strand);
  auto pass = [weak, target, filing] { DoEfs(weak, target, filing); };
  // The call item of a later pass from the heap: the strand's threads may be this group's,
  // and a pass that took from its own pools (through whichever of the port's threads ran
  // it) would never find them quiet.
  PostFromHeapAt(*target, std::move(pass), delay, filedFor_);
}

void MemGroup::Listen(bool on) {
  wake_->listening.store(on, std::memory_order_seq_cst);
  for (auto& slot : pools_)
    if (SizedMsgAllocatorBase* p = slot.load(std::memory_order_acquire))
      p->pool->listening.store(on, std::memory_order_seq_cst);
}

bool MemGroup::Park(uint32_t idle, const NBPtr::local_ptr<Strand>& strand) {
  const int64_t delay = DelayToNextPass();
  nextDue_ = plat::UtcNowTicks() + delay;
  poolsAtPark_ = 0;
  for (int k = 0; k < kClassSlots; ++k)
    if (pools_[k].load(std::memory_order_acquire)) poolsAtPark_ |= uint32_t{1} << k;
  wake_->state_.store(MemWake::kParked, std::memory_order_seq_cst);
  if (wake_->poked_.load(std::memory_order_seq_cst)) {
    // Poked during the pass: take the next pass back unless the poke already filed it.
    int parked = MemWake::kParked;
    if (wake_->state_.compare_exchange_strong(parked, MemWake::kRunning, std::memory_order_seq_cst)) {
      nextDue_ = 0;
      return false;
    }
  }
  // The first pass with something to free, as a pass every 5 s would reach it.
  if (idle != SizedMsgPool::kNever) FilePass(strand, delay + int64_t{idle} * kMaintenanceDelay);
  return true;
}

void MemGroup::DoEfs(const std::weak_ptr<MemGroup>& weak, const NBPtr::local_ptr<Strand>& strand, uint64_t filing) {
  auto group = weak.lock();
  if (!group) return;
  if (group->IsClosed()) return;
  if (!NBThread::GetStrandPtr()) return;  // no current strand: maintenance stops
  if (filing != group->filing_) return;   // a later filing replaced it
  group->filedFor_ = 0;
  group->wake_->state_.store(MemWake::kRunning, std::memory_order_seq_cst);
  if (group->nextDue_) {
    // Back from parking: the pools count the passes they missed, as zero samples.
    const int64_t period = kMaintenanceDelay;
    const int64_t now = plat::UtcNowTicks();
    const int64_t due = (now + period / 2) / period * period;
    if (due > group->nextDue_) {
      const auto missed = static_cast<uint32_t>(std::min<int64_t>((due - group->nextDue_) / period, SizedMsgPool::kRing));
      for (int k = 0; k < kClassSlots; ++k)  // not the pools made since
        if (SizedMsgAllocatorBase* p = group->pools_[k].load(std::memory_order_acquire);
            p && (group->poolsAtPark_ >> k & 1))
          p->pool->SkipQuietPasses(missed);
    }
    group->nextDue_ = 0;
  }
  group->wake_->poked_.store(false, std::memory_order_seq_cst);
  group->Listen(true);
  bool quiet = false;
  group->RunPass(&quiet);
  if (quiet) {
    uint32_t idle = SizedMsgPool::kNever;
    for (auto& slot : group->pools_)
      if (SizedMsgAllocatorBase* p = slot.load(std::memory_order_acquire)) idle = std::min(idle, p->pool->IdlePasses());
    if (idle > 0 && group->Park(idle, strand)) return;
  }
  group->Listen(false);
  group->FilePass(strand, DelayToNextPass());
}

}  // namespace nbrt
