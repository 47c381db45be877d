/*
 * Holds the lifetime rules of a transport and its paths to the service. The reference count
 * decides when the transport stops and is deleted; received messages go straight to the observers,
 * while codec events are posted to the side observer. Both paths take a ServiceLife::Use first,
 * because the service can end while transport threads still run.
 */
#include "net/ServiceDriver.h"

#include <utility>

#include "net/InternalMessages.h"
#include "net/Service.h"
#include "net/ServiceDetails.h"
#include "platform/core/Clock.h"
#include "runtime/CpuPause.h"
#include "runtime/Message.h"
#include "runtime/NBThread.h"
#include "runtime/ThreadCallCache.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

namespace nbnet {

using nbrt::StrandPtr;

using nbrt::NBThread;

namespace {
std::atomic<int> g_live{0};
}

ServiceDriver::ServiceDriver(Service* service, const std::shared_ptr<ServiceDetails>& details)
    : Observer(service->GetStrand()->Queue()), details_(details), service_(service), strand_(service->GetStrand()), alive_(service->Alive()), life_(service->Life()), serviceName_(service->ServiceName()) {
  // Counted handles to the side observer: other threads post through these copies and never
  // touch the observer object, which the service may destroy at any time.
  if (Observer* side = service->GetStrandObserver()) {
    sideSlot_ = side->Slot();
    sideQueue_ = side->Queue();
  }
  g_live.fetch_add(1);
}

ServiceDriver::~ServiceDriver() {
  outstanding_->ReleaseOwner();  // messages still in flight keep the count alive
  g_live.fetch_sub(1);
}

int ServiceDriver::LiveDrivers() { return g_live.load(); }

const std::map<std::string, std::string>& ServiceDriver::EmptyMap() {
  static const std::map<std::string, std::string> empty;
  return empty;
}

// A failed exchange reloads n, so the loop tests the new count again. At 1 only the base hold is
// left, and a transport being wound down must not gain a holder.
bool ServiceDriver::TryAddRef() {
  int32_t n = references_.load(std::memory_order_acquire);
  while (n > 1) {
    if (references_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    CpuPause();
  }
  return false;
}

int32_t ServiceDriver::Release(ServiceDriver* d) {
  int32_t n = d->references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // With one holder the count goes from 2 to 1, the transport is stopped under the base hold, and
  // the second decrement gives 0.
  if (n == 1) {
    // The last holder has gone: stop, then drop the base hold so the transport is freed.
    d->StopIfConnected();
    n = d->references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  }
  if (n == 0) {
    if (d->IsOnOwnerThread()) {
      d->Destroy();
    } else {
      // The local handle keeps the strand alive through Post even if d is deleted on another
      // thread meanwhile.
      StrandPtr strand = d->strand_;
      if (strand)
        strand->Post([d] { d->Destroy(); });
      else
        d->Destroy();
    }
  }
  return n;
}

bool ServiceDriver::ThrottleReceive() {
  if (outstanding_->Load() > outstandingLimit_ / 2) {
    if (NBThread* t = NBThread::CurrentIfAny())
      if (t->Cache()) t->Cache()->Reclaim();
  }
  // Read again because Reclaim may have lowered the count. With the limit of 40000, reclaiming
  // starts above 20000 and reading pauses above 40000.
  return outstanding_->Load() > outstandingLimit_;
}

void ServiceDriver::ReportConnectionLost(const std::string& host, std::string& dropReason) {
  details_->OnDisconnecting();
  auto m = InternalMessages::MsgConnectionLost::New(service_, host, details_->IsRemotelyLoggedOff(),
                                                    std::exchange(dropReason, {}));
  if (m) service_->NotifyMessage(m);
  auto details = details_;
  PostToSide([details] { details->OnClosed(); });
}

void ServiceDriver::PostToSide(std::function<void()> fn) {
  if (!ServiceAlive()) return;
  if (!sideQueue_) return;
  auto life = life_;
  // The service can end between posting and running, so the check is repeated inside the step, on
  // a captured share of life.
  Observer::PostFunctionTo(sideQueue_, sideSlot_, [life, fn = std::move(fn)] {
    ServiceLife::Use use(life.get());
    if (use) fn();
  });
}

void ServiceDriver::Deliver(NBPtr::buffer_ptr& message) {
  ServiceLife::Use use(Life());
  if (!use) return;
  auto* m = const_cast<Message*>(Message::FromItem(message.get()));
  // Counted before notifying, since an observer may release the message before NotifyMessage
  // returns.
  CountInFlight(m);
  service_->NotifyMessage(message);
}

}  // namespace nbnet
