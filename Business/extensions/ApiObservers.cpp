/*
 * Bridges extension observers and the runtime's queues in both directions. A message holder from
 * an extension is reduced to its block with one added reference, which is then posted, scheduled
 * or notified; on delivery the payload's address or the message's extension view goes to the
 * extension's N_OnMessage. An observer must go through Create before it can be attached, because
 * attach and detach find the host object through its impl pointer. Absolute times arrive as
 * Windows file times and are shifted to the runtime's epoch.
 */
#include "Business/extensions/ApiObservers.h"

#include "runtime/Message.h"
#include "runtime/NBThread.h"
#include "runtime/ObserverQueue.h"
#include "runtime/Strand.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;

using nbrt::Strand;
using nbrt::ObserverQueue;

using nbrt::NBThread;

namespace nbextensions {

namespace {

// Gives null when no queue is passed and the calling thread has no current strand.
std::shared_ptr<ObserverQueue> OrCallingThread(std::shared_ptr<ObserverQueue> queue) {
  if (queue) return queue;
  Strand* s = NBThread::Current()->CurrentStrand();
  return s ? s->Queue() : nullptr;
}

// The block of a holder with one more reference for the caller, or null.
NimbrelTrader::N_Buffer* Referenced(const NimbrelTrader::N_MessageHolder* message) {
  if (!message || !message->block) return nullptr;
  // AddRef can fail; the null result then makes callers drop the message instead of using a block
  // they do not hold.
  return message->block->AddRef() ? message->block : nullptr;
}

}  // namespace

NimbrelTrader::N_Queue* QueueOf(const std::shared_ptr<ObserverQueue>& queue) {
  // The address is borrowed: no reference is taken, so it means something only while the queue
  // lives.
  return reinterpret_cast<NimbrelTrader::N_Queue*>(queue.get());
}

// ---- ApiObserverImpl --------------------------------------------------------------------------

ApiObserverImpl::ApiObserverImpl(NimbrelTrader::N_Observer* observer, NimbrelTrader::N_ObserverDeleteHook* hook,
                                 std::shared_ptr<ObserverQueue> queue)
    : Observer(std::move(queue)), deleteHook_(hook), observer_(observer) {}

ApiObserverImpl* ApiObserverImpl::Create(NimbrelTrader::N_Observer* observer, std::shared_ptr<ObserverQueue> queue,
                                         NimbrelTrader::N_ObserverDeleteHook* deleteHook) {
  if (!observer) return nullptr;
  auto* impl = new (std::nothrow) ApiObserverImpl(observer, deleteHook, OrCallingThread(std::move(queue)));
  // N_AttachObserver and N_DetachObserver cast impl back to ApiObserverImpl, so it must hold
  // nothing but an object stored here.
  if (impl) observer->impl = impl;
  return impl;
}

void ApiObserverImpl::N_Post(const NimbrelTrader::N_MessageHolder* message) {
  NimbrelTrader::N_Buffer* block = Referenced(message);
  // A successful post takes over the reference from Referenced; after a failed one it is still
  // ours and must be released.
  if (block && !PostCallItem(Slot(), block)) block->Release();
}

void ApiObserverImpl::N_PostAt(const NimbrelTrader::N_MessageHolder* message, int64_t fileTime) {
  // File time 116444736010000000 becomes 10000000 ticks, one second after the start of 1970.
  if (NimbrelTrader::N_Buffer* block = Referenced(message)) ScheduleAt(Slot(), block, fileTime - kFileTimeEpochTicks);
}

NimbrelTrader::N_Queue* ApiObserverImpl::N_GetQueue() { return QueueOf(Queue()); }

void ApiObserverImpl::HandleBuffer(NimbrelTrader::N_Buffer* item) {
  observer_->N_OnMessage(static_cast<const NimbrelTrader::N_Message*>(item->GetBegin()));
}

void ApiObserverImpl::HandleMessage(const Message* message) {
  if (const NimbrelTrader::N_Message* view = message ? message->ExtensionView() : nullptr)
    observer_->N_OnMessage(view);
}

void ApiObserverImpl::Delete() {
  if (deleteHook_) deleteHook_->N_OnObserverDeleted(observer_);
}

// ---- ApiObservableImpl ------------------------------------------------------------------------

ApiObservableImpl::ApiObservableImpl(std::shared_ptr<ObserverQueue> queue)
    : Observable(OrCallingThread(std::move(queue))) {}

void ApiObservableImpl::N_AttachObserver(NimbrelTrader::N_Observer* observer) {
  if (!observer || !observer->impl) return;
  Attach(static_cast<ApiObserverImpl*>(observer->impl), {-1});
}

void ApiObservableImpl::N_DetachObserver(NimbrelTrader::N_Observer* observer) {
  if (!observer || !observer->impl) return;
  set_->RemoveAll(static_cast<ApiObserverImpl*>(observer->impl)->Slot());
}

void ApiObservableImpl::N_Notify(const NimbrelTrader::N_MessageHolder* message) {
  NimbrelTrader::N_Buffer* block = Referenced(message);
  if (!block) return;
  // Adopt takes over the reference from Referenced without adding another, so p gives it back on
  // return.
  NBPtr::buffer_ptr p = NBPtr::buffer_ptr::Adopt(block);
  Notify(p);
}

void ApiObservableImpl::N_NotifyAt(const NimbrelTrader::N_MessageHolder* message, int64_t fileTime) {
  if (NimbrelTrader::N_Buffer* block = Referenced(message))
    set_->ScheduleAt(set_->Slot(), block, fileTime - kFileTimeEpochTicks);
}

NimbrelTrader::N_Queue* ApiObservableImpl::N_GetQueue() { return QueueOf(set_->Queue()); }

}  // namespace nbextensions
