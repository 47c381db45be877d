#include "net/ServiceDriverTCP.h"

#include <utility>

#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "net/Service.h"
#include "net/ServiceDetails.h"
#include "net/SocketErrors.h"
#include "net/TraceFiles.h"
#include "platform/core/Clock.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

namespace nbnet {

namespace {

size_t ReceiveCapacity(ServiceDetails& details) {
  int32_t setting = details.GetReceiveBufferSetting();
  size_t base = setting > 0 ? static_cast<size_t>(setting) : size_t{0x100000};
  return 3 * base;
}

}  // namespace

ServiceDriverTCP::ServiceDriverTCP(Service* service, const std::shared_ptr<ServiceDetails>& details,
                                   std::string_view host, uint16_t port)
    : ServiceDriver(service, details), framer_(ReceiveCapacity(*details)), host_(host), port_(port) {}

ServiceDriverTCP::~ServiceDriverTCP() { socket_.reset(); }

std::string ServiceDriverTCP::GetLocalAddress() { return localAddress_; }

void ServiceDriverTCP::Log(const std::string& text) {
  nbnet::NetLog("TCPDrv " + ServiceName() + " " + host_ + " " + std::to_string(port_), text);
}

void ServiceDriverTCP::PostConnectFailed(std::string reason) {
  auto details = details_;
  ServiceDriver* self = this;  // identity only: compared with the service's current transport
  PostToSide([details, self, reason] { details->OnConnectFailed(reason, self); });
}

void ServiceDriverTCP::Start() {
  if (connected_ || connecting_) return;
  receivePending_ = false;
  if (!socket_ || !socket_->IsOpen()) {
    if (!socket_) {
      ObserverSlot slot = Slot();
      std::shared_ptr<ObserverQueue> queue = Queue();
      socket_ = std::make_unique<nbnet::AsyncSocket>(
          [slot, queue](std::function<void()> fn) { Observer::PostFunctionTo(queue, slot, std::move(fn)); },
          static_cast<nbnet::AsyncSocket::Events*>(this));
    }
    if (!socket_->Create()) {
      PostConnectFailed("Couldn't Create Socket.");
      return;
    }
    nbnet::TraceSwitches::sent = nbnet::Net().tracesent != 0;
    nbnet::TraceSwitches::received = nbnet::Net().tracercvd != 0;
    socket_->SetNoDelay(true);
    if (int32_t asked = details_->GetReceiveBufferSetting(); asked != -1) {
      socket_->SetReceiveBuffer(asked);
      // The system caps the buffer (net.core.rmem_max): say so when less than asked is granted.
      int granted = socket_->GetReceiveBuffer();
      if (granted >= 0 && granted < asked)
        Log("Receive buffer " + std::to_string(asked) + " asked, " + std::to_string(granted) + " in effect");
    }
    if (details_->GetSendBufferSetting() != -1) socket_->SetSendBuffer(details_->GetSendBufferSetting());
  }
  connecting_ = true;
  socket_->Connect(host_, port_);
}

void ServiceDriverTCP::OnConnect(int error) {
  connecting_ = false;
  if (!ServiceAlive()) {
    socket_->Close();
    return;
  }
  if (error != 0) {
    PostConnectFailed(nbnet::ConnectErrorText(error));
    connected_ = false;
    remotelyLoggedOff_ = false;
    stopPending_ = false;
    // A socket whose connect failed cannot connect again here (its state is unspecified
    // after the failure): the next start opens a new one.
    socket_->Close();
    return;
  }
  if (stopPending_) {
    // A stop asked for during the connect; the connection is closed without being reported.
    stopPending_ = false;
    socket_->SetLingerZero();
    socket_->Close();
    return;
  }
  connected_ = true;
  framer_.Clear();
  sendQueue_.clear();
  sendOffset_ = 0;
  socket_->LocalEndpoint(localAddress_, localPort_);
  OnSocketConnected();
}

void ServiceDriverTCP::OnSocketConnected() { ReportConnected(); }

void ServiceDriverTCP::ReportConnected() {
  auto details = details_;
  PostToSide([details] { details->OnConnected(); });
}

void ServiceDriverTCP::AbortConnection() {
  if (socket_) {
    socket_->SetLingerZero();
    socket_->Close();
  }
  connected_ = false;
  remotelyLoggedOff_ = false;
  receivePending_ = false;
  framer_.Clear();
  sendQueue_.clear();
  sendOffset_ = 0;
  OnSocketClosed();
}

bool ServiceDriverTCP::ReadSocket() {
  int n = socket_->Receive(framer_.WritePtr(), framer_.Room());
  if (n < 1) return n < 0 && socket_->LastError() == nbnet::kWouldBlock;
  framer_.Commit(static_cast<size_t>(n));
  return true;
}

void ServiceDriverTCP::QueueOutgoing(const std::string& bytes) {
  sendQueue_ += bytes;
  // Sending waits while a receive is pending: the receive task sends when it is done.
  if (!receivePending_) ScheduleSend();
}

void ServiceDriverTCP::OnReceive(int error) {
  if (stopPending_) return;
  if (error != 0 || (connected_ && framer_.Room() == 0)) {
    if (error == 0) dropReason_ = "receive buffer full without a complete message";
    Stop();
    return;
  }
  receivePending_ = true;
  ScheduleReceive();
}

void ServiceDriverTCP::OnSend(int error) {
  if (error != 0) {
    Stop();
    return;
  }
  if (!receivePending_) ScheduleSend();
}

void ServiceDriverTCP::ScheduleReceive(int64_t delay) {
  if (receiveScheduled_) return;
  receiveScheduled_ = true;
  Post(
      [this] {
        receiveScheduled_ = false;
        ReceiveTask();
      },
      delay);
}

void ServiceDriverTCP::ScheduleSend() {
  if (sendScheduled_) return;
  sendScheduled_ = true;
  Post([this] {
    sendScheduled_ = false;
    SendTask();
  });
}

void ServiceDriverTCP::ReceiveTask() {
  if (!connected_) return;
  ServiceLife::Use use(Life());
  if (!use) return;
  service_->LastActivity() = plat::UtcNowTicks();
  if (ThrottleReceive()) {
    ScheduleReceive(1'000'000);  // 100 ms: observers still hold too many messages
    return;
  }
  if (receivePending_ && framer_.Room() >= minReadRoom_) {
    receivePending_ = false;
    if (!ReadSocket()) {
      Stop();
      return;
    }
    if (!connected_) return;  // the read ended the connection
  }
  auto* svc = service_;
  auto& details = *details_;
  std::string error;
  auto result = framer_.Cut(
      [&](const char* b, const char* e) -> size_t {
        ServiceDetails::Extracted x = details.ExtractForBatch(b, e);
        if (x.used == 0 || x.used == nbnet::kMalformedFrame) return x.used;
        // The rows gathered so far go first: observers see every message in its order.
        if (!x.batched) DeliverBatch();
        const Message* m = MessageOf(x.message);
        if (!(m && details.IsTraceSuppressed(m))) {
          std::string_view bytes(b, x.used);
          details.OnMessageReceived(bytes);
          svc->Impl()->TraceMessage(bytes, false);
        }
        if (x.message) Deliver(x.message);
        return x.used;
      },
      &error);
  DeliverBatch();
  // Mend: a frame the codec cannot cut (a binary length below its header, a block without
  // its end) would stall the stream for good: nothing behind it is ever read, and the
  // connection looks alive. It is dropped at once.
  if (result == nbnet::ReceiveFramer::Result::Malformed) {
    dropReason_ = "malformed message framing (" + error + ")";
    Log("Dropping connection: " + error);
    Stop();
    return;
  }
  // Mend (the TLS transport, which reads only with at least 11 bytes free): with less room
  // left than a round may read into, the unfinished message in the buffer can never complete
  // and the connection would stall for good, looking alive. It is dropped as a full one.
  if (result == nbnet::ReceiveFramer::Result::Full || framer_.Room() < minReadRoom_) {
    dropReason_ = "receive buffer full without a complete message";
    Log("Dropping connection: " + dropReason_);
    Stop();
    return;
  }
  // Mend (the TLS transport): the send round follows a round that brought no clear text too
  // (a read that would block, part of a record); a request queued while that receive was
  // pending would otherwise wait for the server's next data.
  if (!receivePending_ && HasOutgoing()) ScheduleSend();
}

void ServiceDriverTCP::DeliverBatch() {
  if (NBPtr::buffer_ptr batch = details_->TakeBatch()) Deliver(batch);
}

bool ServiceDriverTCP::Send(const Message* message) {
  ServiceLife::Use use(Life());
  if (!use) return false;
  serialised_.clear();
  if (!details_->SerializeForSending(message, serialised_)) return false;
  if (!(message && details_->IsTraceSuppressed(message))) {
    details_->OnMessageSent(serialised_);
    service_->Impl()->TraceMessage(serialised_, true);
  }
  QueueOutgoing(serialised_);
  return details_->AfterSend(message);
}

void ServiceDriverTCP::SendTask() {
  if (!connected_) return;
  ServiceLife::Use use(Life());
  if (!use) return;
  service_->LastActivity() = plat::UtcNowTicks();
  WriteQueue();
}

bool ServiceDriverTCP::WriteQueue() {
  while (sendOffset_ < sendQueue_.size()) {
    int n = socket_->Send(sendQueue_.data() + sendOffset_, sendQueue_.size() - sendOffset_);
    if (n < 0) {
      if (socket_->LastError() != nbnet::kWouldBlock) {
        Stop();
        return false;
      }
      break;  // the send notification resumes the rest
    }
    if (n == 0) break;
    sendOffset_ += static_cast<size_t>(n);
  }
  if (sendOffset_ == sendQueue_.size()) {
    sendQueue_.clear();
    sendOffset_ = 0;
    return true;
  }
  if (sendOffset_ > (1u << 20) && sendOffset_ > sendQueue_.size() / 2) {
    sendQueue_.erase(0, sendOffset_);
    sendOffset_ = 0;
  }
  return false;
}

void ServiceDriverTCP::Stop() {
  if (connecting_) {
    stopPending_ = true;
    return;
  }
  stopPending_ = false;
  receivePending_ = false;
  if (!connected_) return;
  if (socket_) {
    QueueHeldForClose();
    // Mend: what is still queued (the logoff sent just before a change of server) goes out
    // ahead of an orderly close; reset at once, the server would never get it. Without
    // anything queued, or when the socket takes none of it, the close is abortive.
    bool flushed = sendOffset_ < sendQueue_.size() &&
                   socket_->Send(sendQueue_.data() + sendOffset_, sendQueue_.size() - sendOffset_) > 0;
    socket_->ShutdownBoth();
    if (!flushed) socket_->SetLingerZero();
    socket_->Close();
  }
  connected_ = false;
  remotelyLoggedOff_ = false;
  framer_.Clear();
  sendQueue_.clear();
  sendOffset_ = 0;
  OnSocketClosed();
  ServiceLife::Use use(Life());
  if (use) ReportConnectionLost(host_, dropReason_);
}

}  // namespace nbnet
