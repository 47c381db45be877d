#include "runtime/Observable.h"

#include "runtime/NBThread.h"
#include "runtime/ObserverQueue.h"
#include "runtime/Strand.h"
#include "runtime/StrandWork.h"

namespace nbrt {

namespace {
std::shared_ptr<ObserverQueue> CallingThreadQueue() {
  Strand* s = NBThread::Current()->CurrentStrand();
  return s ? s->Queue() : nullptr;
}
}  // namespace

Observable::Observable() : set_(ObserverSet::Create(CallingThreadQueue())) {}

Observable::Observable(std::shared_ptr<ObserverQueue> queue) : set_(ObserverSet::Create(std::move(queue))) {}

void Observable::Notify(NBPtr::buffer_ptr& item) {
  if (!item) return;
  if (set_->IsOnOwnerThread()) {
    set_->Dispatch(item.get());
    return;
  }
  NimbrelTrader::N_Buffer* b = item.release();
  if (!set_->PostCallItem(set_->Slot(), b)) b->Release();
}

void Observable::NotifyCopy(NimbrelTrader::N_Buffer* item) {
  if (!item) return;
  if (set_->IsOnOwnerThread()) {
    set_->Dispatch(item);
    return;
  }
  if (!item->AddRef()) return;
  if (!set_->PostCallItem(set_->Slot(), item)) item->Release();
}

ObserverSlot Observable::Attach(Observer* observer, std::vector<filter_code_t> filters) {
  return set_->AttachHandle(observer->Slot(), std::move(filters));
}

attachment Observable::AttachReturningAttachment(Observer* observer, std::vector<filter_code_t> filters) {
  // Mend: a slot of its own, so that each attachment detaches only what it attached; with the
  // observer's own slot, ending one attachment would end the observer's others too.
  ObserverState* st = observer->Slot().AcquireState();
  if (!st) return attachment();
  ObserverSlot handle = Observer::MakeHandle(st);
  st->Release();
  return set_->Attachment(handle, std::move(filters));
}

}  // namespace nbrt
