/*
 * Runs a function on a strand through its message queue: a trigger posts a MsgOnce to the object's
 * own slot, and HandleMessage() runs the function when it arrives. pending_ joins the two ends,
 * refusing further triggers until the message is handled. It is a plain bool, so both ends must
 * stay on one strand.
 */
#include "runtime/Schedulable.h"

#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"

using nbrt::AppRuntime;
using nbrt::ObserverQueue;

namespace nbrt {

namespace {
std::shared_ptr<ObserverQueue> QueueOf(const StrandPtr& strand) {
  if (strand) return strand->Queue();
  Strand* s = NBThread::Current()->CurrentStrand();
  return s ? s->Queue() : nullptr;
}

MemGroup* MainGroup() {
  NBThread* app = NBThread::ApplicationThread();
  return app && app->Group() ? app->Group().get() : AppRuntime::AppGroup().get();
}
}  // namespace

STSchedulableImpl::STSchedulableImpl(std::function<void()> fn, std::shared_ptr<ObserverQueue> queue)
    : Observer(std::move(queue)), fn_(std::move(fn)) {}

STSchedulableImpl* STSchedulableImpl::Create(std::function<void()> fn, const StrandPtr& strand) {
  return new STSchedulableImpl(std::move(fn), QueueOf(strand));
}

NimbrelTrader::N_Buffer* STSchedulableImpl::MakeTrigger() { return BuildMessageIn<MsgOnce>(MainGroup()); }

bool STSchedulableImpl::Schedule() {
  if (pending_) return false;
  NimbrelTrader::N_Buffer* item = MakeTrigger();
  if (!item) return false;  // nothing to post: stay idle
  pending_ = true;
  if (!PostCallItem(Slot(), item)) {
    // Nowhere to run (no strand on this thread): stay idle so a later trigger can post.
    item->Release();
    // Without this reset every later trigger would be refused, as no message is coming to clear
    // the flag.
    pending_ = false;
    return false;
  }
  return true;
}

bool STSchedulableImpl::ScheduleAfter(int64_t delay) {
  if (pending_) return false;
  NimbrelTrader::N_Buffer* item = MakeTrigger();
  if (!item) return false;
  pending_ = true;
  ScheduleAt(Slot(), item, plat::UtcNowTicks() + delay);
  return true;
}

void STSchedulableImpl::HandleMessage(const Message*) {
  // Cleared before the call, so that the function can trigger its own next run.
  pending_ = false;
  if (fn_) fn_();
}

STRecurringImpl::STRecurringImpl(std::function<void()> fn, Period period)
    : STSchedulableImpl(nullptr, QueueOf(StrandPtr())) {
  // Armed when a run starts, for that moment plus the period.
  fn_ = [this, user = std::move(fn), period] {
    // Arming before the user's function keeps its running time out of the period: with a period of
    // 10 s and a run of 3 s, the next is due 10 s after this one started, not 13.
    ScheduleAfter(period);
    user();
  };
  ScheduleAfter(period);
}

STRecurringImpl* STRecurringImpl::Create(std::function<void()> fn, Period period) {
  return new STRecurringImpl(std::move(fn), period);
}

}  // namespace nbrt
