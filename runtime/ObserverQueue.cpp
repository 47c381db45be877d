#include "runtime/ObserverQueue.h"

#include <utility>

#include "platform/core/Clock.h"
#include "runtime/NBThread.h"
#include "runtime/Observer.h"
#include "runtime/NimbrelTraderThreading.h"
#include "runtime/StrandWork.h"

using nbrt::Strand;
using nbrt::StrandMethod;
using nbrt::StrandWork;

using nbrt::CallEntry;
using nbrt::CallLane;
using nbrt::NBThread;
using nbrt::ThreadCallCache;

namespace nbrt {

namespace {
std::atomic<ObserverQueue::CpuClock> cpuClock{&plat::ThreadCpuTicks};
std::atomic<ObserverQueue::StepHook> stepHook{nullptr};
std::atomic<uint64_t> nextQueueId{1};

inline void StepHookCall(ObserverQueue* q, ObserverQueue::Step step) {
  if (auto hook = stepHook.load(std::memory_order_acquire)) [[unlikely]] hook(q, step);
}

// The CPU time a run has used. The thread's CPU clock is a system call, the wall clock is
// not, and a thread never uses more CPU time than wall time passes: a short run reads no
// CPU clock, a long one reads it once after its first batch and then only once the wall
// clock says the budget may be spent: after a read that leaves r of the budget, not before
// r more wall time passed (a preempted run would otherwise read it at every batch). The CPU
// time of the first batch is counted as its wall time, so a run that was preempted then
// ends early, never late.
class CpuBudget {
 public:
  explicit CpuBudget(ObserverQueue::CpuClock clock)
      : clock_(clock), exact_(clock != &plat::ThreadCpuTicks) {
    if (exact_) cpuStart_ = clock_();
    else wallStart_ = plat::SteadyNowTicks();
  }
  bool Spent() {
    if (exact_) return clock_() - cpuStart_ >= ObserverQueue::kBudgetTicks;
    const int64_t wall = plat::SteadyNowTicks() - wallStart_;
    if (!cpuRead_) {
      cpuRead_ = true;
      cpuStart_ = clock_() - wall;
    }
    if (wall < nextRead_) return false;
    const int64_t left = ObserverQueue::kBudgetTicks - (clock_() - cpuStart_);
    if (left <= 0) return true;
    nextRead_ = wall + left;
    return false;
  }

 private:
  ObserverQueue::CpuClock clock_;
  bool exact_;
  bool cpuRead_ = false;
  int64_t cpuStart_ = 0;
  int64_t wallStart_ = 0;
  int64_t nextRead_ = ObserverQueue::kBudgetTicks;  // wall time since the start
};
}  // namespace

ObserverQueue::ObserverQueue(Strand* strand)
    : StrandMethod(strand), id_(nextQueueId.fetch_add(1, std::memory_order_relaxed)), incoming_(true) {}

void ObserverQueue::SetStepHookForTest(StepHook hook) { stepHook.store(hook, std::memory_order_release); }

void ObserverQueue::SetCpuClockForTest(CpuClock clock) {
  cpuClock.store(clock ? clock : &plat::ThreadCpuTicks);
}

std::shared_ptr<ObserverQueue> ObserverQueue::Create(Strand* strand) {
  void* mem = ::operator new(sizeof(ObserverQueue), std::align_val_t(64));
  auto* q = new (mem) ObserverQueue(strand);
  StrandWork* work = q->Work();
  work->AddMethod(q, [](StrandMethod* m) {
    auto* oq = static_cast<ObserverQueue*>(m);
    oq->~ObserverQueue();
    ::operator delete(oq, std::align_val_t(64));
  });
  return std::shared_ptr<ObserverQueue>(q, [work](ObserverQueue* p) { work->RemoveMethod(p); });
}

inline CallLane* ObserverQueue::LaneOf(ThreadCallCache* cache) {
  if (CallLane* lane = cache->FindLane(id_)) [[likely]] return lane;
  return NewLane(cache);
}

CallLane* ObserverQueue::NewLane(ThreadCallCache* cache) {
  CallLane* lane = CallLane::Create(id_);
  {
    std::lock_guard<std::mutex> g(lanesLock_);
    lane->nextRegistered = lanes_;
    lanes_ = lane;
    registered_.fetch_add(1, std::memory_order_relaxed);
  }
  // A cache whose thread ended keeps no lane: the post lets go of it once published.
  if (!cache->Closed()) cache->AddLane(lane);
  return lane;
}

inline void ObserverQueue::Publish(ThreadCallCache* cache, CallLane* lane) {
  // Once published, the call may run and end the queue's last owner, the queue with it: a
  // post to a lane already queued is its exchange and nothing more. A lane found idle is
  // read by no run before it is queued here, nor is a queue asleep before it is woken.
  const bool closed = cache->Closed();
  if (lane->Publish(seq_) && incoming_.PushWakes(lane)) WakeFromSleep();
  if (closed) {
    lane->SetPosterGone();
    lane->Release();
  }
}

bool ObserverQueue::Post(const ObserverSlot& slot, NimbrelTrader::N_Buffer* item,
                         ThreadCallCache* cache) {
  if (!slot) return false;
  if (!cache) cache = ThreadCallCache::Current();
  CallLane* lane = LaneOf(cache);
  CallEntry& e = lane->NextEntry();
  cache->CopySlot(e.slot, slot);
  e.item = item;
  Publish(cache, lane);
  return true;
}

bool ObserverQueue::PostFunction(const ObserverSlot& slot, std::function<void()>&& fn) {
  if (!slot) return false;
  ThreadCallCache* cache = ThreadCallCache::Current();
  CallLane* lane = LaneOf(cache);
  CallEntry& e = lane->NextEntry();
  cache->CopySlot(e.slot, slot);
  e.fn.swap(fn);  // the entry's function is empty: the run cleared it
  Publish(cache, lane);
  return true;
}

void ObserverQueue::WakeFromSleep() {
  StepHookCall(this, Step::Woke);
  WakeAfterPush();
}

CallLane* ObserverQueue::LaneWithNext(uint64_t seq) {
  for (int pass = 0; pass < 2; ++pass) {
    for (CallLane* lane : active_)
      if (lane->Readable() && lane->ReadEntry().seq == seq) return lane;
    // Lanes that turned from idle meanwhile; null from Pop while a push is still linking.
    bool took = false;
    while (CallLane* lane = incoming_.Pop()) {
      lane->next = nullptr;
      active_.push_back(lane);
      took = true;
    }
    if (!took) break;
  }
  return nullptr;
}

void ObserverQueue::Run(NBThread*) {
  CpuBudget budget(cpuClock.load(std::memory_order_relaxed));
  // The run delivers the calls posted when it began; later ones wait for the next run, as
  // calls posted by the calls of this run do. A number taken but not yet published stops
  // the run: the calls after it wait for it.
  const uint64_t end = seq_.load(std::memory_order_acquire);
  ObserverSlot::RunHold hold;
  ObserverSlot::ReleaseBatch slots;
  int batch = kBatch;
  CallLane* lane = nullptr;
  uint64_t next = nextSeq_;
  while (next != end) {
    // Mostly the lane of the call just run: one poster's calls come in runs.
    if (!lane || !lane->Readable() || lane->ReadEntry().seq != next) {
      lane = LaneWithNext(next);
      if (!lane) break;
    }
    CallEntry& e = lane->ReadEntry();
    // One hold on an observer's state and one dispatch mark for a run of calls to it.
    e.slot.DeliverQueued(e.item, e.fn, hold);
    if (e.item) {
      e.item->Release();
      e.item = nullptr;
    } else {
      e.fn = nullptr;  // what the call captured goes here, on the observer's strand
    }
    slots.Add(std::move(e.slot));
    lane->Advance();
    ++next;
    if (--batch == 0) {
      if (budget.Spent()) break;  // the rest waits behind the port's other work
      batch = kBatch;
    }
  }
  nextSeq_ = next;
  hold.Reset();
  slots.Flush();
  deferredSlots_.clear();
  // Lanes read to their end go idle: their next post queues them again.
  for (std::size_t i = 0; i < active_.size();) {
    CallLane* l = active_[i];
    if (l->Readable() || !l->TryIdle()) {
      ++i;
      continue;
    }
    active_[i] = active_.back();
    active_.pop_back();
    if (l->PosterGone()) DropLane(l);
  }
  if (registered_.load(std::memory_order_relaxed) != sweptAt_) DropGoneLanes();
  StepHookCall(this, Step::RunEnds);
  // Asleep only with every lane idle; a push that came first, or calls left behind, have
  // the strand run this queue again.
  if (!active_.empty() || !incoming_.TrySleep()) Wake();
}

void ObserverQueue::DropLane(CallLane* lane) {
  {
    std::lock_guard<std::mutex> g(lanesLock_);
    for (CallLane** link = &lanes_; *link; link = &(*link)->nextRegistered) {
      if (*link == lane) {
        *link = lane->nextRegistered;
        break;
      }
    }
  }
  lane->Release();
}

// Lanes of ended posters that went idle before their poster let go of them: looked for
// when lanes were added since the last look, so posting threads that come and go leave
// no trail.
void ObserverQueue::DropGoneLanes() {
  std::vector<CallLane*> gone;
  {
    std::lock_guard<std::mutex> g(lanesLock_);
    sweptAt_ = registered_.load(std::memory_order_relaxed);
    for (CallLane** link = &lanes_; *link;) {
      CallLane* lane = *link;
      if (lane->PosterGone() && lane->Idle()) {
        *link = lane->nextRegistered;
        gone.push_back(lane);
      } else {
        link = &lane->nextRegistered;
      }
    }
  }
  for (CallLane* lane : gone) lane->Release();
}

std::size_t ObserverQueue::LaneCountForTest() {
  std::lock_guard<std::mutex> g(lanesLock_);
  std::size_t n = 0;
  for (CallLane* lane = lanes_; lane; lane = lane->nextRegistered) ++n;
  return n;
}

ObserverQueue::~ObserverQueue() {
  // Undelivered calls let go of item, slot and function here, on the strand (outside the
  // lock: what a function captured may post elsewhere); each lane's poster drops its
  // reference when it next adds a lane, or at its thread's end.
  CallLane* lanes;
  {
    std::lock_guard<std::mutex> g(lanesLock_);
    lanes = std::exchange(lanes_, nullptr);
  }
  while (CallLane* lane = lanes) {
    lanes = lane->nextRegistered;
    lane->DropUnread();
    lane->SetQueueGone();
    lane->Release();
  }
  deferredSlots_.clear();
}

}  // namespace nbrt
