#include "runtime/Observer.h"

#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/ThreadQueue.h"
#include "runtime/MemGroup.h"
#include "runtime/Message.h"
#include "runtime/NBThread.h"
#include "runtime/ObserverManagement.h"
#include "runtime/ObserverQueue.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "runtime/StrandWork.h"
#include "runtime/ThreadCallCache.h"

namespace nbrt {

bool ObserverState::TryAddRef() {
  int32_t n = slotCount.load(std::memory_order_relaxed);
  do {
    if (n == 0) return false;
  } while (!slotCount.compare_exchange_weak(n, n + 1, std::memory_order_acquire, std::memory_order_relaxed));
  return true;
}

void ObserverState::Release() {
  if (slotCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  queue.reset();
  Unhold();
}

void ObserverState::Unhold() {
  if (holdCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

namespace {
std::shared_ptr<ObserverQueue> CurrentQueue() {
  Strand* s = NBThread::Current()->CurrentStrand();
  return s ? s->Queue() : nullptr;
}
}  // namespace

Observer::Observer() { Bind(CurrentQueue()); }

Observer::Observer(std::shared_ptr<ObserverQueue> queue) { Bind(std::move(queue)); }

void Observer::Bind(std::shared_ptr<ObserverQueue> queue) {
  state_ = new ObserverState();
  state_->queue = std::move(queue);
  state_->observer = this;
  slot_ = ObserverSlot::MakeOwn(state_);
  // The creator's reference goes: the own slot's keeps the state; its handle's hold keeps the
  // memory until the destruction ends, even when the slot was detached early.
  state_->Release();
}

void Observer::BeginDestruction() {
  ObserverState* st = state_;
  if (!st->observer.exchange(nullptr, std::memory_order_seq_cst)) return;
  // Mend: destroyed off its strand while a call of it runs there (a teardown on another
  // thread), the observer's members went while the call still used them, and the dispatch
  // wrote the state after the call: the call ends first. Calls starting now are dropped.
  // Calls sent to this thread keep being served meanwhile: the call may be sending one.
  const void* running = st->dispatching.load(std::memory_order_seq_cst);
  if (running && running != ObserverSlot::ThreadMarker()) {
    std::shared_ptr<plat::ThreadQueue> own = plat::ThreadQueue::CurrentIfAny();
    do {
      if (!own || own->DispatchSent() == 0) std::this_thread::yield();
      running = st->dispatching.load(std::memory_order_seq_cst);
    } while (running);
  }
}

Observer::~Observer() {
  BeginDestruction();
  // The slot stays attached through the derived destructors, which may detach the
  // observer from what it observes through it.
  ReleaseState();
  ObserverState* st = state_;
  ObserverCallNode* n = st->pending;
  st->pending = nullptr;
  while (n) {
    ObserverCallNode* next = n->next;
    n->next = nullptr;
    ThreadCallCache::ReturnCallNode(n);
    n = next;
  }
  slot_.Reset();
}

ObserverSlot Observer::MakeHandle(ObserverState* state) { return ObserverSlot::Make(state); }

void Observer::ReleaseState() { slot_.Detach(); }

const std::shared_ptr<ObserverQueue>& Observer::Queue() const { return state_->queue; }

bool Observer::IsOnStrandOf(const ObserverState* state) {
  NBThread* t = NBThread::CurrentIfAny();
  Strand* cur = t ? t->CurrentStrand() : nullptr;
  return cur && state && state->queue && cur->Work() == state->queue->Work();
}

bool Observer::IsOnOwnerThread() const { return IsOnStrandOf(state_); }

namespace {
// Once the posting thread's memory group is closed (an extension ending, its module going)
// nothing is queued and nothing of the poster runs any more, as when its call item could not
// be had. The function travels in the lane entry itself, not in a call item of that group:
// half the cost of a post with several posters.
inline bool PosterClosed() {
  NBThread* t = NBThread::CurrentIfAny();
  MemGroup* group = t ? t->Group().get() : nullptr;
  return group && group->ClosedFlag();
}
}  // namespace

bool Observer::PostFunctionTo(const std::shared_ptr<ObserverQueue>& queue, const ObserverSlot& slot,
                              std::function<void()> fn) {
  return queue && !PosterClosed() && queue->PostFunction(slot, std::move(fn));
}

bool Observer::PostFunction(const ObserverSlot& slot, std::function<void()> fn) {
  return PostFunctionTo(state_->queue, slot, std::move(fn));
}

bool Observer::PostCallItem(const ObserverSlot& slot, NimbrelTrader::N_Buffer* item) {
  const auto& q = state_->queue;
  return q && q->Post(slot, item);
}

void Observer::ScheduleAt(const ObserverSlot& slot, NimbrelTrader::N_Buffer* item, int64_t time) {
  ObserverScheduler::ScheduleOnApplication(time, slot, item);
}

void Observer::Post(std::function<void()> fn, int64_t delay) {
  if (delay == 0) {
    // Straight to the queue: the function is moved once more, into its lane entry.
    if (const auto& q = state_->queue; q && !PosterClosed()) q->PostFunction(slot_, std::move(fn));
    return;
  }
  PostAt(std::move(fn), plat::UtcNowTicks() + delay);
}

void Observer::PostAt(std::function<void()> fn, int64_t time) {
  NimbrelTrader::N_Buffer* item = BuildMessage<ObserverManagement::MsgDoProc>(std::move(fn));
  if (item) ScheduleAt(slot_, item, time);
}

void Observer::QueueDelete(Observer* observer) {
  if (!observer) return;
  // An observer without a strand (made on a thread that has none) has no call running or to
  // come: nothing to wait for, and a post to it could never run.
  if (observer->IsOnOwnerThread() || !observer->state_->queue) {
    observer->Delete();
    return;
  }
  observer->PostFunction(observer->slot_, [observer] { observer->Delete(); });
}

bool ObserverRef::Post(NimbrelTrader::N_Buffer* item) const {
  if (!item) return false;
  ObserverState* state = slot_.AcquireState();
  if (!state) return false;
  std::shared_ptr<ObserverQueue> queue = state->queue;
  state->Release();
  return queue && queue->Post(slot_, item);
}

}  // namespace nbrt
