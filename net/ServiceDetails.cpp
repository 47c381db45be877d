/*
 * Turns connection events into log lines, traces and internal messages for the service's
 * observers, and gives raw messages a fallback encoding. The stored failure text links the connect
 * handlers: a success clears it, and a failure is logged only when its text differs. Traffic is
 * copied for observers only while the service counts raw watchers, separately from tracing.
 */
#include "net/ServiceDetails.h"

#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/Service.h"

using nbrt::Message;

namespace nbnet {

void ServiceDetails::OnConnected() {
  lastFailure_.clear();
  service_->LogEndpoints("Connected");
  auto m = MakeMessage<InternalMessages::MsgConnectionEstablished>(service_, service_->GetHost());
  if (m) service_->NotifyMessage(m);
}

void ServiceDetails::OnConnectFailed(std::string_view reason, ServiceDriver* driver) {
  if (reason != lastFailure_) {
    lastFailure_.assign(reason);
    service_->LogEndpoints("Failed Connect: " + lastFailure_);
  }
  // A failure of a transport that a reconfiguration has replaced is not reported.
  DriverRef current = service_->CurrentDriver();
  // The pointer is compared and not dereferenced, as this can run from a posted step after that
  // transport was deleted.
  if (driver && current.get() == driver) {
    auto m = MakeMessage<InternalMessages::MsgConnectionFailed>(service_, service_->GetHost(), std::string(reason));
    if (m) service_->NotifyMessage(m);
  }
}

bool ServiceDetails::SerializeForSending(const Message* message, std::string& out) {
  const size_t before = out.size();
  if (Serialize(message, out)) return true;
  // Serialize may have appended bytes before failing; cutting back keeps what the caller had
  // already gathered in out.
  out.resize(before);
  if (message == nullptr || message->type != InternalMessages::kRawMessage || message->text.empty()) return false;
  out += message->text;
  return true;
}

void ServiceDetails::OnClosed() { service_->TraceToLog("Closed"); }

void ServiceDetails::OnMessageReceived(std::string_view text) {
  auto& impl = *service_->Impl();
  if (impl.traceToLog) {
    int32_t n = GetTraceLimit();
    std::string_view shown = text;
    // A limit of 100 shows the first 100 bytes of a 250-byte text; 0 or -1 shows it whole.
    // Watchers get the uncut text.
    if (n > 0 && static_cast<size_t>(n) < shown.size()) shown = shown.substr(0, static_cast<size_t>(n));
    service_->Trace("Received :", shown);
  }
  if (impl.rawWatchers.load() > 0) {
    auto m = MakeMessage<InternalMessages::MsgMessageReceived>(service_, MessageToText(text));
    if (m) service_->NotifyMessage(m);
  }
}

void ServiceDetails::OnMessageSent(std::string_view text) {
  auto& impl = *service_->Impl();
  if (impl.traceToLog) service_->Trace("Sending  :", text);
  if (impl.rawWatchers.load() > 0) {
    auto m = MakeMessage<InternalMessages::MsgMessageSent>(service_, std::string(text));
    if (m) service_->NotifyMessage(m);
  }
}

int32_t ServiceDetails::GetReceiveBufferSetting() { return nbnet::Net().rcvbuf; }
int32_t ServiceDetails::GetSendBufferSetting() { return nbnet::Net().sndbuf; }

}  // namespace nbnet
