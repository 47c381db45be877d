/*
 * Acts out a connection with no socket behind it: starting and stopping post the codec's
 * callbacks, and a send serialises the message and hands it to the codec within the same call.
 */
#include "net/ServiceDriverNullStream.h"

#include "net/InternalMessages.h"
#include "net/Service.h"
#include "net/ServiceDetails.h"
#include "platform/core/Clock.h"

using nbrt::Message;

namespace nbnet {

ServiceDriverNullStream::ServiceDriverNullStream(Service* service, const std::shared_ptr<ServiceDetails>& details)
    : ServiceDriver(service, details) {}

void ServiceDriverNullStream::Start() {
  if (started_) return;  // already connected: a second start announces nothing
  started_ = true;
  // The posted function holds its own shared pointer, so the details outlive this transport if
  // need be.
  auto details = details_;
  PostToSide([details] { details->OnConnected(); });
}

bool ServiceDriverNullStream::Send(const Message* message) {
  ServiceLife::Use use(Life());
  if (!use) return false;
  buffer_.clear();
  if (!details_->SerializeForSending(message, buffer_)) return false;
  // A null message counts as not suppressed and is reported too.
  if (!(message && details_->IsTraceSuppressed(message))) details_->OnMessageSent(buffer_);
  service_->LastActivity() = plat::UtcNowTicks();
  return details_->AfterSend(message);
}

void ServiceDriverNullStream::Stop() {
  if (!started_) return;
  started_ = false;
  remotelyLoggedOff_ = false;
  ServiceLife::Use use(Life());
  // With the service gone the flags are still reset, but no loss is notified and no OnClosed is
  // posted.
  if (!use) return;
  details_->OnDisconnecting();
  auto m = InternalMessages::MsgConnectionLost::New(service_, "manualexecutor", details_->IsRemotelyLoggedOff());
  if (m) service_->NotifyMessage(m);
  auto details = details_;
  PostToSide([details] { details->OnClosed(); });
}

}  // namespace nbnet
