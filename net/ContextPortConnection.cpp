/*
 * Moves bytes between one TCP socket and a handler that either runs SSL or passes them through.
 * Reads land in a ring of page blocks, pass through the handler into the framer's text, and are
 * cut into messages by DeliverReceived. Send appends to outgoing_, ProcessSend feeds that to the
 * handler, and the sender's chunks go out in one gather write at a time. Socket completions post
 * back to the strand, where buffers and shutdown state are used without locks. Shutdown closes the
 * socket once both halves are shut.
 */
#include "net/ContextPortConnection.h"

#include <boost/asio.hpp>

#include <algorithm>
#include <cstring>
#include <new>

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
#include "runtime/MemArena.h"
#include "runtime/MemGroup.h"

using nbrt::MemArena;
using nbrt::MemGroup;
using nbrt::Message;
using nbrt::Observer;

namespace nbnet {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
// Serves for a direction given to Shutdown and for a shutdown state alike, because both use the
// same numbers: state 2 means the receive half is already shut.
const char* DirectionName(int d) {
  switch (d) {
    case 1: return "send";
    case 2: return "receive";
    case 3: return "both";
    default: return "none";
  }
}
}  // namespace

// The methods that start asynchronous work call shared_from_this, so a shared_ptr must own the
// connection before they run.
std::shared_ptr<ContextPortConnection> ContextPortConnection::Create(ServiceDriverContextPortTCP* transport,
                                                                     uint64_t sendLimit, uint64_t receiveCount,
                                                                     uint64_t receiveSize, bool secure,
                                                                     connection_mode mode) {
  return std::shared_ptr<ContextPortConnection>(
      new ContextPortConnection(transport, sendLimit, receiveCount, receiveSize, secure, mode),
      [](ContextPortConnection* p) { Observer::QueueDelete(p); });
}

namespace {
// The service's page arena, made by its first connection and kept for the later ones.
std::shared_ptr<MemArena> PageArenaOf(Service* service) {
  // A reference to the service's own slot, so an arena made here is stored for later callers. If
  // creation fails the slot stays empty and the next connection tries again.
  std::shared_ptr<MemArena>& arena = service->Impl()->pageArena;
  if (!arena)
    if (MemArena* made = MemGroup::CreateArena("PageHeap", 0x400000, MemArena::kNoMaximum, false,
                                               MemArena::kNoNumaNode, 12))
      arena = std::shared_ptr<MemArena>(made, [](MemArena* a) { a->Release(); });
  return arena;
}
}  // namespace

ContextPortConnection::ContextPortConnection(ServiceDriverContextPortTCP* transport, uint64_t sendLimit,
                                             uint64_t receiveCount, uint64_t receiveSize, bool secure,
                                             connection_mode mode)
    : StreamConnection(transport->Queue(), transport->GetService()->Group()),
      transport_(transport),
      transportHold_(DriverRef::Take(transport)),
      framer_(static_cast<size_t>(receiveSize)),
      receiveSize_(receiveSize),
      mode_(mode) {
  std::shared_ptr<MemArena> pages = PageArenaOf(transport->GetService());
  if (!pages) throw std::bad_alloc();
  // A count of 0 is raised to 1, because the ring index is taken modulo receives_.size().
  receives_.reserve(static_cast<size_t>(std::max<uint64_t>(receiveCount, 1)));
  for (uint64_t i = 0; i < std::max<uint64_t>(receiveCount, 1); ++i) {
    // Each completion has its own allocation because outstanding reads keep its address. Its share
    // of the arena lets the block be given back even after the service has let go. If a later
    // allocation throws, the completions already made free their blocks as they are destroyed.
    auto rc = std::make_unique<ReceiveCompletion>();
    rc->arena = pages;
    rc->block = static_cast<char*>(pages->Allocate(kReceiveBlock));
    if (!rc->block) throw std::bad_alloc();
    rc->size = kReceiveBlock;
    receives_.push_back(std::move(rc));
  }
  sender_.group = transport->GetService()->Group();
  receiver_.owner = this;
  sender_.owner = this;
  sender_.limit = sendLimit;
  if (secure) {
    ssl_context& ctx = mode == connection_client ? transport->get_client_ctx() : transport->get_server_ctx();
    auto h = std::make_unique<ssl_handler>(
        ctx, mode, mode == connection_client ? std::optional<std::string>(std::string(transport->GetHost()))
                                             : std::nullopt);
    // The callback holds a bare this; a shared_ptr here would make the connection own itself
    // through handler_ and never be destroyed.
    if (transport->GetService()->Impl()->traceToLog)
      h->set_info_callback([this](ssl_handler& self, int where, int ret) {
        Log("SSLInfo " + SslInfoText(where, ret, self.native()), {}, true);
      });
    handler_ = std::move(h);
  } else {
    handler_ = std::make_unique<passthrough_handler>();
  }
  // These are raw pointers into this object, so it has to outlive every handler call.
  handler_->connection = this;
  handler_->sender = &sender_;
  handler_->receiver = &receiver_;
}

ContextPortConnection::~ContextPortConnection() {
  // handler_ is declared before receiver_ and sender_ and would by default be destroyed after
  // them. Resetting it first keeps its pointers to them valid while its destructor runs.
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
  // The lent span is the tail of the framer's text, already counted in its size. Another change to
  // that text before commit could move it, so commit has to follow directly.
  std::string& text = owner->framer_.Text();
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
  // The grant ends here and must be used in full: with 100 bytes lent and 60 committed, all 100
  // leave the text again, the connection is aborted and 0 is returned.
  size_t g = std::exchange(granted, 0);
  if (g != 0 && s.size() == g) return s.size();
  if (g == 0)
    owner->Log("Receive buffer allocation error");
  else
    owner->Log("Provided " + std::to_string(g) + " byte buffer but " + std::to_string(s.size()) + " bytes used.");
  if (g) owner->framer_.Text().resize(owner->framer_.Text().size() - g);
  owner->CloseClientSocketAbort();
  return 0;
}

ContextPortConnection::Sender::~Sender() {
  // Members are destroyed after this body, so group is still held while the blocks go back. A
  // chunk without an arena came from operator new.
  for (Chunk& c : chunks) {
    if (c.arena)
      c.arena->Free(c.block);
    else
      ::operator delete(c.block);
  }
}

bool ContextPortConnection::Sender::AddChunk(size_t size) {
  Chunk c;
  c.arena = group ? group->Arena() : nullptr;
  c.block = static_cast<char*>(c.arena ? c.arena->Allocate(size) : ::operator new(size, std::nothrow));
  if (!c.block) return false;
  c.capacity = size;
  chunks.push_back(c);
  return true;
}

void ContextPortConnection::Sender::Consume(size_t n) {
  while (n > 0 && !chunks.empty()) {
    Chunk& c = chunks.front();
    // With chunks of 4096 and 100 pending bytes and n = 4100, the first chunk is freed and 4 bytes
    // are taken from the second, which keeps 96.
    const size_t k = std::min(n, c.end - c.begin);
    c.begin += k;
    n -= k;
    if (c.begin < c.end) break;  // a partly written chunk keeps its rest
    if (c.arena)
      c.arena->Free(c.block);
    else
      ::operator delete(c.block);
    chunks.pop_front();
  }
}

std::optional<std::span<char>> ContextPortConnection::Sender::get_buffer(size_t n) {
  granted = 0;
  // With a limit of 10000 and 9900 bytes pending, a request for 200 gets an empty span, and the
  // commit that follows aborts the connection.
  if (pending + n > limit) return std::span<char>();
  // The size is a multiple of 4096 with more than 64 bytes to spare: n = 100 gives 4096, n = 5000
  // gives 8192.
  if (chunks.empty() || chunks.back().end == chunks.back().capacity)
    if (!AddChunk(((n + 64) / 4096) * 4096 + 4096)) return std::span<char>();
  Chunk& c = chunks.back();
  // The span may be shorter than asked: a chunk with 96 bytes left answers a request for 200 with
  // 96. The bytes are reserved in end at once, but count as pending only after commit.
  granted = std::min(n, c.capacity - c.end);
  std::span<char> lent(c.block + c.end, granted);
  c.end += granted;
  return lent;
}

size_t ContextPortConnection::Sender::commit(std::span<const char> s) {
  size_t g = std::exchange(granted, 0);
  if (g != 0 && s.size() == g) {
    pending += g;
    return g;
  }
  if (g)
    owner->Log("Provided " + std::to_string(g) + " byte buffer but " + std::to_string(s.size()) + " bytes used.");
  else
    owner->Log("Too much send-data pending (" + std::to_string(limit) + ")");
  if (g && !chunks.empty()) chunks.back().end -= g;
  owner->CloseClientSocketAbort();
  return 0;
}

ContextPortConnection::ReceiveCompletion::~ReceiveCompletion() {
  if (block && arena) arena->Free(block);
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
  // Each retry needs a fresh socket. With three end points, failures at index 0 and 1 move on,
  // while one at index 2 falls through to the failure below.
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
  // An empty socket_ means the connection was shut while the attempt was out, so even a successful
  // connect ends here.
  if (ec || !socket_) {
    if (!transport_->Listener()) transport_->ClearUp();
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
  // The captured self keeps the connection, and the socket being accepted into, alive until the
  // accept completes.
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
  // The transport may have stopped before this step reached the strand, so its state is checked
  // before the connection is handed over.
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
  // With up to two reads outstanding the kernel keeps the receive size. A size of 0 (more
  // reads, and the send side always) lets the system read into and write from the program's
  // own buffers elsewhere; here the kernel would take it as its smallest buffer and crawl, so
  // its own default stays.
  if (receives_.size() <= 2) {
    // The option takes an int, so the 64-bit size is capped at 1 GiB before the cast.
    socket_->set_option(
        asio::socket_base::receive_buffer_size(static_cast<int>(std::min<uint64_t>(receiveSize_, 1 << 30))), ec);
    if (ec) Log(std::string(side) + " setsockopt SO_RCVBUF error", ec);
  }
}

// ---- receiving

void ContextPortConnection::StartReading() {
  for (auto& rc : receives_)
    if (!rc->issued) StartRead(*rc);
}

void ContextPortConnection::StartRead(ReceiveCompletion& rc) {
  // In states 2 and 3 the receive half is shut; in state 1 only sending has ended and reads go on.
  if (!socket_ || shutdownState_ >= 2) return;
  rc.issued = true;
  auto self = shared_from_this();
  ReceiveCompletion* slot = &rc;
  socket_->async_read_some(asio::buffer(rc.block, rc.size),
                           [self, slot](const boost::system::error_code& ec, size_t n) {
                             slot->ec = ec;
                             slot->bytes = n;
                             // Stored last, with release, so that the strand's acquire load also
                             // makes ec and bytes visible. Until then the slot belongs to the
                             // read.
                             slot->completed.store(true, std::memory_order_release);
                             self->RecvProcessingSignal(std::chrono::milliseconds(0));
                           });
}

void ContextPortConnection::RecvProcessingSignal(std::chrono::milliseconds delay) {
  // Only the caller that turns the flag from 0 to 1 posts. While a throttled step waits out its
  // 100 ms, completions therefore do not bring it forward.
  if (recvSignalPending_.exchange(1, std::memory_order_acq_rel) != 0) return;
  auto self = shared_from_this();
  auto step = [self] {
    // Cleared before the work, so a read that completes during the step queues another one and is
    // not missed.
    self->recvSignalPending_.exchange(0, std::memory_order_acq_rel);
    self->ReleaseReceiveRequests();
  };
  if (delay.count() > 0)
    Post(std::move(step), static_cast<int64_t>(delay.count()) * 10'000);
  else
    PostToStrand(std::move(step));
}

void ContextPortConnection::ReleaseReceiveRequests() {
  if (transportHold_ && transport_->ServiceAlive()) transport_->GetService()->LastActivity() = plat::UtcNowTicks();
  // While throttled, completed reads keep their slots and are not issued again. Once all slots are
  // full, reading stands still and TCP flow control holds the peer back; sending goes on through
  // the signal at the end.
  if (transport_->ThrottleReceive()) {
    // Observers hold too many messages: look again in 100 ms.
    RecvProcessingSignal(std::chrono::milliseconds(100));
  } else {
    // In ring order from the next one, one pass at most, up to the first read still out:
    // reads complete on any worker, the stream keeps its order here.
    for (size_t k = 0; k < receives_.size(); ++k) {
      // If slots 1 and 2 are complete but nextReceive_ is 0 and slot 0 is still out, the loop
      // stops at once. When slot 0 completes, one step takes all three in order.
      ReceiveCompletion& rc = *receives_[nextReceive_];
      if (!rc.completed.load(std::memory_order_acquire)) break;
      const boost::system::error_code ec = rc.ec;
      const size_t n = rc.bytes;
      rc.completed.store(false, std::memory_order_relaxed);
      rc.issued = false;
      rc.ec.clear();
      rc.bytes = 0;
      nextReceive_ = (nextReceive_ + 1) % receives_.size();
      // With bytes still to send, only the receive half is shut, so that OnWritten can drain them
      // before it shuts the handler down.
      const bool nothingToSend = sender_.pending == 0;
      if (ec && ec != asio::error::eof) {
        if (socket_ && shutdownState_ < 2) {
          if (n != 0) Log("ReceiveCompletionError", ec);
          Shutdown(nothingToSend ? 3 : 2);
        }
        continue;
      }
      if (n == 0) {  // the peer closed
        if (socket_ && shutdownState_ < 2) Shutdown(nothingToSend ? 3 : 2);
        break;
      }
      size_t taken;
      auto lent = handler_->get_receive_buffer(n);
      if (lent && lent->size() >= n) {
        std::memcpy(lent->data(), rc.block, n);
        taken = handler_->receive(std::span<const char>(lent->data(), lent->size()));
      } else {
        taken = handler_->receive(std::span<const char>(rc.block, n));
      }
      // Bytes the handler did not take would leave a gap in the stream, so the connection cannot
      // go on.
      if (taken < n) {
        Log("SSL BIO allocation error");
        CloseClientSocketAbort();
        continue;
      }
      // The block may be overwritten only now that the handler has taken its bytes. Reissuing in
      // ring order keeps the reads queued in the order they are collected.
      StartRead(rc);
    }
  }
  SendProcessingSignal();
}

// ---- sending

bool ContextPortConnection::Send(const Message* message) {
  if (!transportHold_ || !transport_->ServiceAlive()) return false;
  auto& details = *transport_->Details();
  // outgoing_ may still hold earlier text. With 500 bytes waiting and 80 added, the hooks see only
  // the 80 from offset 500.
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
  // A plain flag, unlike the atomic one for receiving, so callers have to be on the strand.
  if (sendSignalPending_) return;
  sendSignalPending_ = true;
  auto self = shared_from_this();
  PostToStrand([self] {
    self->sendSignalPending_ = false;
    self->ProcessSend();
  });
}

void ContextPortConnection::ProcessSend() {
  // The handler shortens view from the front by what it consumed: if 120 of 500 bytes remain, 380
  // are erased. The view is rebuilt each round because erase invalidates it, and the bound keeps a
  // handler that reports endless progress from holding the strand.
  for (int i = 0; i < 100000; ++i) {
    std::string_view view(outgoing_);
    bool progressed = handler_->process(view);
    outgoing_.erase(0, outgoing_.size() - view.size());
    if (!progressed) break;
  }
  // async_write may take several socket writes, and a second one started meanwhile could mix its
  // bytes in. The send half is open in states 0 and 2.
  if (socket_ && !sendInFlight_ && sender_.pending > 0 && (shutdownState_ == 0 || shutdownState_ == 2)) {
    sendInFlight_ = true;
    ReleaseSendRequest();
  }
  DeliverReceived();
}

void ContextPortConnection::ReleaseSendRequest() {
  std::vector<asio::const_buffer>& d = sender_.descriptors;
  d.clear();
  size_t included = 0;
  for (const Chunk& c : sender_.chunks) {
    if (d.size() == kMaxWriteChunks) break;
    // Empty chunks count too, so the comparison below tells whether this write reaches the last
    // chunk.
    ++included;
    if (c.end > c.begin) d.emplace_back(c.block + c.begin, c.end - c.begin);
  }
  // Bytes added while the write is out go into a chunk of their own.
  if (included == sender_.chunks.size() && !sender_.chunks.empty() &&
      sender_.chunks.back().end < sender_.chunks.back().capacity)
    sender_.AddChunk(4096);
  auto self = shared_from_this();
  asio::async_write(*socket_, d, [self](const boost::system::error_code& ec, size_t n) {
    self->PostToStrand([self, ec, n] { self->OnWritten(ec, n); });
  });
}

void ContextPortConnection::OnWritten(const boost::system::error_code& ec, size_t n) {
  sendInFlight_ = false;
  // Clamped so that the unsigned count cannot wrap.
  sender_.pending -= std::min<uint64_t>(n, sender_.pending);
  sender_.Consume(n);
  sender_.descriptors.clear();
  // In state 2 with nothing pending, the last bytes for a peer that has stopped sending are out,
  // so the handler can shut down.
  if ((!ec && n == 0) || (sender_.pending == 0 && shutdownState_ == 2)) {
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
    framer_.Clear();
    return;
  }
  if (framer_.Text().empty() || !transportHold_ || !transport_->ServiceAlive()) return;
  auto& details = *transport_->Details();
  Service* service = transport_->GetService();
  bool cutAny = false;
  std::string error;
  // The same cutting as the other socket transport: a block that continues what an earlier
  // block inflated to is inflated in place, however the bytes came.
  bool fail = !framer_.Cut(
      [&](const char* b, const char* e) -> size_t {
        ServiceDetails::Extracted x = details.ExtractMessage(b, e);
        // These results go back to the framer before a hook or observer sees the message; 0 means
        // the message is not complete yet.
        if (x.used == 0 || x.used == nbnet::kMalformedFrame || x.used > static_cast<size_t>(e - b)) return x.used;
        const Message* m = MessageOf(x.message);
        if (!(m && details.IsTraceSuppressed(m))) {
          std::string_view bytes(b, x.used);
          details.OnMessageReceived(bytes);
          service->Impl()->TraceMessage(bytes, false);
        }
        // A frame that parses to no message is still cut, but nothing is delivered.
        if (x.message) {
          if (transport_->NotifyThroughService()) {
            transport_->Deliver(x.message);
          } else {
            auto* mm = const_cast<Message*>(m);
            transport_->CountInFlight(mm);
            Notify(x.message);
          }
        }
        cutAny = true;
        return x.used;
      },
      &error);
  if (fail) {
    Log("Dropping connection: " + error);
    dropReason = error;
  }
  const size_t held = framer_.Text().size();
  // More than 10 MiB with nothing cut; exactly 10 MiB may still end in a terminator.
  if (!fail && !cutAny && held > kMessageTooLong) {
    dropReason = "message too long (" + std::to_string(held) + " bytes without a terminator)";
    Log("Message too long (" + std::to_string(held) + ")");
    fail = true;
  }
  if (fail) {
    dropping_ = true;
    framer_.Clear();
    handler_->shutdown();
    // Gives the handler another ProcessSend, so that bytes its shutdown produced can still be
    // written.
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
  // A half already shut is not shut again: in state 1, direction 3 applies only 2 and leads to
  // state 3. A repeated call leaves apply at 0.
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
  // Runs once per connection, for the call that shuts the second half. Other methods recognize the
  // close by the empty socket_.
  if (next == 3 && old != 3) {
    if (socket_) {
      boost::system::error_code ec;
      socket_->close(ec);
      if (ec) Log(std::string("Close ") + DirectionName(direction) + ", was " + DirectionName(old), ec);
      socket_.reset();
    }
    if (transportHold_) {
      // Posted, not called, because Shutdown also runs inside the receive loop and handler
      // callbacks, which go on using this object. The captured self keeps it alive until then.
      auto self = shared_from_this();
      ServiceDriverContextPortTCP* t = transport_;
      PostToStrand([self, t] { t->Stopped(self); });
    }
  }
}

void ContextPortConnection::CloseClientSocketAbort() {
  if (socket_) {
    boost::system::error_code ec;
    // A zero linger makes close discard unsent bytes instead of delivering them. It has to be set
    // before Shutdown, which destroys the socket.
    socket_->set_option(asio::socket_base::linger(true, 0), ec);
    if (ec) Log("Set linger, ClocseClientSocketAbort", ec);
  }
  Shutdown(3);
}

}  // namespace nbnet
