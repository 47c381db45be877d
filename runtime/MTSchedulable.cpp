/*
 * Runs a function on a strand through one reusable trigger message, built with the object and
 * posted or timed by PostTrigger. The one-shot kind lets a single trigger be pending at a time;
 * the recurring kind sets its next trigger each time it runs. Both are placed in the arena of a
 * memory group they hold.
 */
#include "runtime/MTSchedulable.h"

#include <new>

#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/HasMemGroup.h"
#include "runtime/MemArena.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"
#include "runtime/Schedulable.h"

using nbrt::AppRuntime;
using nbrt::ObserverQueue;

namespace nbrt {

// Without a given strand the current one is used; null comes back when there is neither, or no
// memory. A port without a group falls back to the application's.
template <class T, class... Args>
T* MTSchedulableImpl::Place(const StrandPtr& given, Args&&... args) {
  StrandPtr strand = given ? given : NBThread::GetStrandPtr();
  if (!strand) return nullptr;
  std::shared_ptr<MemGroup> group = HasMemGroup::GetMemGroup(strand->GetPort());
  if (!group) {
    NBThread* app = NBThread::ApplicationThread();
    group = app && app->Group() ? app->Group() : AppRuntime::AppGroup();
  }
  void* mem = group->Arena()->Allocate(sizeof(T));
  if (!mem) return nullptr;
  return new (mem) T(strand->Queue(), group, std::forward<Args>(args)...);
}

MTSchedulableImpl::MTSchedulableImpl(std::shared_ptr<ObserverQueue> queue, std::shared_ptr<MemGroup> group,
                                     std::function<void()> fn)
    : Observer(std::move(queue)), group_(std::move(group)), fn_(std::move(fn)) {
  triggerSlot_ = MakeHandle(State());
  trigger_ = BuildMessageIn<MsgOnce>(group_.get());
}

MTSchedulableImpl::~MTSchedulableImpl() {
  if (trigger_) trigger_->Release();
  triggerSlot_.Reset();
}

MTSchedulableImpl* MTSchedulableImpl::Create(std::function<void()> fn, const StrandPtr& strand) {
  return Place<MTSchedulableImpl>(strand, std::move(fn));
}

void MTSchedulableImpl::Delete() {
  // The copy keeps the arena alive: the destructor drops group_, which may be the last reference.
  std::shared_ptr<MemGroup> group = group_;
  this->~MTSchedulableImpl();
  group->Arena()->Free(this);
}

void MTSchedulableImpl::Release(MTSchedulableImpl* impl) {
  impl->triggerSlot_.Detach();  // triggers in flight and later ones are dropped
  Observer::QueueDelete(impl);
}

bool MTSchedulableImpl::PostTrigger(int64_t time) {
  // This reference goes with the queued trigger, so a refused post has to give it back.
  if (!trigger_ || !trigger_->AddRef()) return false;
  if (time == 0) {
    if (!PostCallItem(triggerSlot_, trigger_)) {
      trigger_->Release();
      return false;
    }
  } else {
    ScheduleAt(triggerSlot_, trigger_, time);
  }
  return true;
}

bool MTSchedulableImpl::Schedule() {
  // The plain load spares the exchange while a trigger is pending; the exchange then lets just one
  // of several racing callers post.
  if (pending_.load(std::memory_order_acquire) != 0) return false;
  if (pending_.exchange(1, std::memory_order_acq_rel) != 0) return false;
  PostTrigger(0);
  return true;
}

// Shares pending_ with Schedule, so a Schedule call during the delay returns false and doesn't
// bring the run forward.
bool MTSchedulableImpl::ScheduleAfter(int64_t delay) {
  if (pending_.load(std::memory_order_acquire) != 0) return false;
  if (pending_.exchange(1, std::memory_order_acq_rel) != 0) return false;
  PostTrigger(plat::UtcNowTicks() + delay);
  return true;
}

void MTSchedulableImpl::HandleMessage(const Message*) {
  // Cleared before fn_ runs, so a Schedule call made from within it, or during it, gets another
  // run.
  pending_.store(0, std::memory_order_release);
  if (fn_) fn_();
}

MTRecurringImpl* MTRecurringImpl::Create(std::function<void()> fn, int64_t period, const StrandPtr& strand) {
  MTRecurringImpl* r = Place<MTRecurringImpl>(strand, std::move(fn), period);
  if (r) r->PostTrigger(plat::UtcNowTicks() + period);
  return r;
}

void MTRecurringImpl::HandleMessage(const Message*) {
  // Set before fn_ runs, so the period counts from the start of a run and not from its end.
  PostTrigger(plat::UtcNowTicks() + period_.load());
  fn_();
}

}  // namespace nbrt
