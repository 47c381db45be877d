#include "net/ContextPortConnection.h"

#include <boost/asio.hpp>

#include <cstring>

#include "net/CompressedBlocks.h"
#include "net/InternalMessages.h"
#include "net/MessageFraming.h"
#include "net/PassthroughHandler.h"
#include "net/Service.h"
#include "net/ServiceDetails.h"
#include "net/ServiceDriverContextPortTCP.h"
#include "net/SslHandler.h"
#include "net/SslHelpers.h"
#include "platform/core/Clock.h"

using nbrt::Message;
using nbrt::Observer;

namespace nbnet {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
const char* DirectionName(int d) {
  switch (d) {
    case 1: return "send";
    case 2: return "receive";
    case 3: return "both";
    default: return "none";
  }
}
}  // namespace

std::shared_ptr<ContextPortConnection> ContextPortConnection::Create(ServiceDriverContextPortTCP* transport,
                                                                     uint64_t sendLimit, uint64_t receiveSize,
                                                                     bool secure, connection_mode mode) {
  return std::shared_ptr<ContextPortConnection>(
      new ContextPortConnection(transport, sendLimit, receiveSize, secure, mode),
      [](ContextPortConnection* p) { Observer::QueueDelete(p); });
}

ContextPortConnection::ContextPortConnection(ServiceDriverContextPortTCP* transport, uint64_t sendLimit,
                                             uint64_t receiveSize, bool secure, connection_mode mode)
    : StreamConnection(transport->Queue(), transport->GetService()->Group()),
      transport_(transport),
      transportHold_(DriverRef::Take(transport)),
      receiveSize_(receiveSize),
      mode_(mode) {
  receiver_.owner = this;
  sender_.owner = this;
  sender_.limit = sendLimit;
  if (secure) {
    ssl_context& ctx = mode == connection_client ? transport->get_client_ctx() : transport->get_server_ctx();
    auto h = std::make_unique<ssl_handler>(
        ctx, mode, mode == connection_client ? std::optional<std::string>(std::string(transport->GetHost()))
                                             : std::nullopt);
    if (transport->GetService()->Impl()->traceToLog)
      h->set_info_callback([this](ssl_handler& self, int where, int ret) {
        Log("SSLInfo " + SslInfoText(where, ret, self.native()), {}, true);
      });
    handler_ = std::move(h);
  } else {
    handler_ = std::make_unique<passthrough_handler>();
  }
  handler_->connection = this;
  handler_->sender = &sender_;
  handler_->receiver = &receiver_;
}

ContextPortConnection::~ContextPortConnection() {
  handler_.reset();
  if (socket_) {
    boost::system::error_code ec;
    socket_->close(ec);
  }
}

void ContextPortConnection::PostToStrand(std::function<void()> fn) {
  Observer::PostFunctionTo(Queue(), Slot(), std::move(fn));
}

void ContextPortConnection::Log(const std::string& text, const boost::system::error_code& ec, bool debug) {
  if (!transportHold_) return;
  std::string category = "TCPCon " + transport_->ServiceName() + " " + std::string(transport_->GetHost()) +
                         " " + std::to_string(transport_->GetPort()) + "->" + transport_->GetLocalAddress() +
                         std::to_string(transport_->GetLocalPort());
  std::string t = text;
  if (ec) {
    category += " error";
    t += " - " + ec.message();
  }
  transport_->LogConnection(category, t, debug);
}

// ---- buffers handed to the handler

std::optional<std::span<char>> ContextPortConnection::Receiver::get_buffer(size_t n) {
  try {
    text.resize(text.size() + n);
    granted = n;
  } catch (const std::bad_alloc&) {
    granted = 0;
    return std::span<char>();
  }
  return std::span<char>(text.data() + text.size() - n, n);
}

size_t ContextPortConnection::Receiver::commit(std::span<const char> s) {
  size_t g = std::exchange(granted, 0);
  if (g != 0 && s.size() == g) return s.size();
  if (g == 0)
    owner->Log("Receive buffer allocation error");
  else
    owner->Log("Provided " + std::to_string(g) + " byte buffer but " + std::to_string(s.size()) + " bytes used.");
  if (g) text.resize(text.size() - g);
  owner->CloseClientSocketAbort();
  return 0;
}

std::optional<std::span<char>> ContextPortConnection::Sender::get_buffer(size_t n) {
  if (pending.size() + inFlight + n > limit) {
    granted = 0;
    return std::span<char>();
  }
  pending.resize(pending.size() + n);
  granted = n;
  return std::span<char>(pending.data() + pending.size() - n, n);
}

size_t ContextPortConnection::Sender::commit(std::span<const char> s) {
  size_t g = std::exchange(granted, 0);
  if (g != 0 && s.size() == g) return s.size();
  if (g)
    owner->Log("Provided " + std::to_string(g) + " byte buffer but " + std::to_string(s.size()) + " bytes used.");
  else
    owner->Log("Too much send-data pending (" + std::to_string(limit) + ")");
  if (g) pending.resize(pending.size() - g);
  owner->CloseClientSocketAbort();
  return 0;
}

// ---- connect and accept

void ContextPortConnection::InitiateConnect() {
  const auto& eps = transport_->Resolved();
  if (eps.empty()) return;
  socket_.emplace(transport_->Context());
  auto self = shared_from_this();
  socket_->async_connect(eps[0], [self](const boost::system::error_code& ec) {
    self->PostToStrand([self, ec] { self->OnConnectResult(ec, 0); });
  });
}

void ContextPortConnection::OnConnectResult(const boost::system::error_code& ec, size_t index) {
  const auto& eps = transport_->Resolved();
  if (ec && index + 1 < eps.size() && socket_) {
    boost::system::error_code ignored;
    socket_->close(ignored);
    socket_.emplace(transport_->Context());
    auto self = shared_from_this();
    size_t next = index + 1;
    socket_->async_connect(eps[next], [self, next](const boost::system::error_code& e) {
      self->PostToStrand([self, e, next] { self->OnConnectResult(e, next); });
    });
    return;
  }
  if (ec || !socket_) {
    if (transport_->Started()) {
      ServiceDriver* t = transport_;
      auto details = transport_->Details();
      transport_->PostToSide([details, t] { details->OnConnectFailed("Failed creating connection.", t); });
    }
    Log("ConnectCompletionError", ec);
    Shutdown(3);
    return;
  }
  boost::system::error_code e;
  transport_->SetLocalEndpoint(socket_->local_endpoint(e));
  SetSocketOptions("Connect");
  transport_->Connected(shared_from_this());
}

void ContextPortConnection::InitiateAccept(tcp::acceptor& acceptor) {
  socket_.emplace(transport_->Context());
  auto self = shared_from_this();
  acceptor.async_accept(*socket_, [self](const boost::system::error_code& ec) {
    self->PostToStrand([self, ec] { self->OnAccepted(ec); });
  });
}

void ContextPortConnection::OnAccepted(const boost::system::error_code& ec) {
  if (ec) {
    if (transport_->Started() && transport_->Up()) Log("AcceptCompletionError", ec);
    CloseClientSocketAbort();
    return;
  }
  SetSocketOptions("Accept");
  if (transport_->Started() && transport_->Up()) {
    transport_->Connected(shared_from_this());
  } else {
    Log("Connection accepted but service stoped");
    CloseClientSocketAbort();
  }
}

void ContextPortConnection::SetSocketOptions(const char* side) {
  boost::system::error_code ec;
  socket_->set_option(tcp::no_delay(true), ec);
  if (ec) Log(std::string(side) + " setsockopt TCP_NODELAY error", ec);
  // Kernel buffers stay at their defaults or the configured receive size; never shrunk to nothing.
  socket_->set_option(asio::socket_base::receive_buffer_size(static_cast<int>(std::min<uint64_t>(receiveSize_, 1 << 30))),
                      ec);
  if (ec) Log(std::string(side) + " setsockopt SO_RCVBUF error", ec);
}

// ---- receiving

void ContextPortConnection::StartReading() {
  if (!socket_ || shutdownState_ >= 2 || readInFlight_) return;
  if (transport_->ThrottleReceive()) {
    // Observers hold too many messages: look again in 100 ms.
    auto self = shared_from_this();
    Post([self] { self->StartReading(); }, 1'000'000);
    return;
  }
  readInFlight_ = true;
  readBuffer_.resize(static_cast<size_t>(std::min<uint64_t>(receiveSize_, 65536)));
  auto self = shared_from_this();
  socket_->async_read_some(asio::buffer(readBuffer_), [self](const boost::system::error_code& ec, size_t n) {
    self->PostToStrand([self, ec, n] { self->OnRead(ec, n); });
  });
}

void ContextPortConnection::OnRead(const boost::system::error_code& ec, size_t n) {
  readInFlight_ = false;
  if (transportHold_ && transport_->ServiceAlive())
    transport_->GetService()->LastActivity() = plat::UtcNowTicks();
  bool nothingToSend = sender_.pending.empty() && !sendInFlight_;
  if (ec || n == 0) {
    if (socket_ && shutdownState_ < 2) {
      if (ec && ec != asio::error::eof && n != 0) Log("ReceiveCompletionError", ec);
      Shutdown(nothingToSend ? 3 : 2);
    }
    return;
  }
  std::span<const char> data(readBuffer_.data(), n);
  size_t taken;
  auto lent = handler_->get_receive_buffer(n);
  if (lent && lent->size() >= n) {
    std::memcpy(lent->data(), data.data(), n);
    taken = handler_->receive(std::span<const char>(lent->data(), lent->size()));
  } else {
    taken = handler_->receive(data);
  }
  if (taken < n) {
    Log("SSL BIO allocation error");
    CloseClientSocketAbort();
    return;
  }
  StartReading();
  SendProcessingSignal();
}

// ---- sending

bool ContextPortConnection::Send(const Message* message) {
  if (!transportHold_ || !transport_->ServiceAlive()) return false;
  auto& details = *transport_->Details();
  size_t before = outgoing_.size();
  if (!details.SerializeForSending(message, outgoing_)) return false;
  if (!(message && details.IsTraceSuppressed(message))) {
    std::string_view added(outgoing_.data() + before, outgoing_.size() - before);
    details.OnMessageSent(added);
    transport_->GetService()->Impl()->TraceMessage(added, true);
  }
  SendProcessingSignal();
  return details.AfterSend(message);
}

void ContextPortConnection::SendProcessingSignal() {
  if (sendSignalPending_) return;
  sendSignalPending_ = true;
  auto self = shared_from_this();
  PostToStrand([self] {
    self->sendSignalPending_ = false;
    self->ProcessSend();
  });
}

void ContextPortConnection::ProcessSend() {
  for (int i = 0; i < 100000; ++i) {
    std::string_view view(outgoing_);
    bool progressed = handler_->process(view);
    outgoing_.erase(0, outgoing_.size() - view.size());
    if (!progressed) break;
  }
  if (socket_ && !sendInFlight_ && !sender_.pending.empty() && (shutdownState_ == 0 || shutdownState_ == 2)) {
    sendInFlight_ = true;
    writeBuffer_.swap(sender_.pending);
    sender_.pending.clear();
    sender_.inFlight = writeBuffer_.size();
    auto self = shared_from_this();
    asio::async_write(*socket_, asio::buffer(writeBuffer_), [self](const boost::system::error_code& ec, size_t n) {
      self->PostToStrand([self, ec, n] { self->OnWritten(ec, n); });
    });
  }
  DeliverReceived();
}

void ContextPortConnection::OnWritten(const boost::system::error_code& ec, size_t n) {
  sendInFlight_ = false;
  sender_.inFlight = 0;
  writeBuffer_.clear();
  if ((!ec && n == 0) || (sender_.pending.empty() && shutdownState_ == 2)) {
    handler_->shutdown();
  } else if (ec && socket_ && (shutdownState_ == 0 || shutdownState_ == 2)) {
    Log("SendCompletionError", ec);
    CloseClientSocketAbort();
    return;
  }
  SendProcessingSignal();
}

// ---- cutting messages

void ContextPortConnection::DeliverReceived() {
  if (dropping_) {
    receiver_.text.clear();
    return;
  }
  if (receiver_.text.empty() || !transportHold_ || !transport_->ServiceAlive()) return;
  auto& details = *transport_->Details();
  Service* service = transport_->GetService();
  bool cutAny = false;
  bool fail = false;
  for (;;) {
    std::string error;
    if (!InflateBlocksToString(receiver_.text, scratch_, static_cast<size_t>(receiveSize_), &error)) {
      Log("Dropping connection: " + error);
      dropReason = error;
      fail = true;
      break;
    }
    const char* begin = receiver_.text.data();
    const char* p = begin;
    size_t r = receiver_.text.size();
    bool blockAhead = false;
    while (r) {
      if (static_cast<unsigned char>(*p) == nbnet::kBlockStart) {
        blockAhead = p != begin;
        break;
      }
      ServiceDetails::Extracted x = details.ExtractMessage(p, p + r);
      if (x.used == 0) break;
      if (x.used == nbnet::kMalformedFrame || x.used > r) {
        Log("Dropping connection: malformed message framing");
        dropReason = "malformed message framing";
        fail = true;
        break;
      }
      const Message* m = MessageOf(x.message);
      if (!(m && details.IsTraceSuppressed(m))) {
        std::string_view bytes(p, x.used);
        details.OnMessageReceived(bytes);
        service->Impl()->TraceMessage(bytes, false);
      }
      if (x.message) {
        if (transport_->NotifyThroughService()) {
          transport_->Deliver(x.message);
        } else {
          auto* mm = const_cast<Message*>(m);
          transport_->CountInFlight(mm);
          Notify(x.message);
        }
      }
      p += x.used;
      r -= x.used;
      cutAny = true;
    }
    receiver_.text.erase(0, static_cast<size_t>(p - begin));
    if (fail || !blockAhead) break;
  }
  if (!fail && !cutAny && receiver_.text.size() >= kMessageTooLong) {
    dropReason = "message too long (" + std::to_string(receiver_.text.size()) + " bytes without a terminator)";
    Log("Message too long (" + std::to_string(receiver_.text.size()) + ")");
    fail = true;
  }
  if (fail) {
    dropping_ = true;
    receiver_.text.clear();
    handler_->shutdown();
    SendProcessingSignal();
  }
}

// ---- closing

void ContextPortConnection::on_connected() {
  reportedConnected_ = true;
  if (!transportHold_ || !transport_->Up()) return;
  auto details = transport_->Details();
  transport_->PostToSide([details] { details->OnConnected(); });
}

void ContextPortConnection::Shutdown(int direction) {
  int old = shutdownState_;
  int next = old;
  int apply = 0;  // 1 send, 2 receive, 3 both
  switch (direction) {
    case 1:
      if (old == 0) next = 1, apply = 1;
      else if (old == 2) next = 3, apply = 1;
      break;
    case 2:
      if (old == 0) next = 2, apply = 2;
      else if (old == 1) next = 3, apply = 2;
      break;
    case 3:
      if (old == 0) next = 3, apply = 3;
      else if (old == 1) next = 3, apply = 2;
      else if (old == 2) next = 3, apply = 1;
      break;
  }
  shutdownState_ = next;
  if (apply && socket_) {
    boost::system::error_code ec;
    socket_->shutdown(apply == 1 ? tcp::socket::shutdown_send
                                 : apply == 2 ? tcp::socket::shutdown_receive : tcp::socket::shutdown_both,
                      ec);
    if (ec && ec != asio::error::not_connected)
      Log(std::string("Shutdown ") + DirectionName(direction) + ", was " + DirectionName(old), ec);
  }
  if (next == 3 && old != 3) {
    if (socket_) {
      boost::system::error_code ec;
      socket_->close(ec);
      if (ec) Log(std::string("Close ") + DirectionName(direction) + ", was " + DirectionName(old), ec);
      socket_.reset();
    }
    if (transportHold_) {
      auto self = shared_from_this();
      ServiceDriverContextPortTCP* t = transport_;
      PostToStrand([self, t] { t->Stopped(self); });
    }
  }
}

void ContextPortConnection::CloseClientSocketAbort() {
  if (socket_) {
    boost::system::error_code ec;
    socket_->set_option(asio::socket_base::linger(true, 0), ec);
    if (ec) Log("Set linger, ClocseClientSocketAbort", ec);
  }
  Shutdown(3);
}

}  // namespace nbnet
