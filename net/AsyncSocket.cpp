#include "net/AsyncSocket.h"
#include "net/SocketIo.h"

#include <boost/asio.hpp>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "net/SocketErrors.h"

namespace nbnet {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

struct IoThread {
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard;
  std::thread thread;
  IoThread() : guard(io.get_executor()) {
    thread = std::thread([this] { io.run(); });
  }
};

}  // namespace

// Lives for the process, never destroyed: threads that are not joined before exit (window
// threads, strands' workers) may still close a socket, which posts to this context, while
// static objects are being destroyed.
asio::io_context& SocketIoContext() {
  static IoThread* const t = new IoThread;
  return t->io;
}

void StartSocketIo() { SocketIoContext(); }

// Lives as long as any pending operation. Every call on the socket and resolver objects holds
// `lock`: most run on the I/O thread, but a read or write that finds nothing to do arms its
// watch from the caller's thread, so that re-arming does not cost the I/O thread a wake-up
// (the reactor takes a watch from any thread; a watch on a socket with nothing to read only
// changes its epoll entry). Completions still run on the I/O thread.
struct AsyncSocket::Impl : std::enable_shared_from_this<Impl> {
  Impl(Poster p, Events* e) : socket(SocketIoContext()), resolver(SocketIoContext()), poster(std::move(p)), events(e) {}

  std::mutex lock;
  tcp::socket socket;
  tcp::resolver resolver;
  Poster poster;
  Events* events;
  std::atomic<int> fd{-1};
  // Bumped by Close: notifications of an older socket are dropped.
  std::atomic<uint64_t> generation{0};
  bool readArmed = false;   // under lock
  bool writeArmed = false;  // under lock

  void Notify(uint64_t gen, void (Events::*fn)(int), int error) {
    auto self = shared_from_this();
    poster([self, gen, fn, error] {
      if (self->generation.load() == gen) (self->events->*fn)(error);
    });
  }

  // Any thread. The completion clears the flag before it notifies, so a read that follows the
  // notification always finds the watch free to arm again.
  void ArmRead(uint64_t gen) {
    std::lock_guard<std::mutex> hold(lock);
    if (generation.load() != gen || readArmed || !socket.is_open()) return;
    readArmed = true;
    socket.async_wait(tcp::socket::wait_read, [self = shared_from_this(), gen](boost::system::error_code ec) {
      {
        std::lock_guard<std::mutex> hold(self->lock);
        self->readArmed = false;
      }
      if (ec == asio::error::operation_aborted || self->generation.load() != gen) return;
      self->Notify(gen, &Events::OnReceive, LegacySocketError(ec));
    });
  }

  // The connect's write watch stays in the reactor's entry for the socket, and arming the read
  // watch re-polls the whole entry: a writable socket would then wake the I/O thread at every
  // re-arm, for nothing. Registered anew, the entry watches reading alone (until a send finds
  // the buffer full). On the I/O thread, with nothing armed.
  void WatchReadingOnly(boost::system::error_code& ec) {
    std::lock_guard<std::mutex> hold(lock);
    if (readArmed || writeArmed || !socket.is_open()) return;
    const int handle = socket.release(ec);
    if (ec) return;
    socket.assign(tcp::v4(), handle, ec);
    if (ec) {
      ::close(handle);
      fd = -1;
    }
  }

  void ArmWrite(uint64_t gen) {
    std::lock_guard<std::mutex> hold(lock);
    if (generation.load() != gen || writeArmed || !socket.is_open()) return;
    writeArmed = true;
    socket.async_wait(tcp::socket::wait_write, [self = shared_from_this(), gen](boost::system::error_code ec) {
      {
        std::lock_guard<std::mutex> hold(self->lock);
        self->writeArmed = false;
      }
      if (ec == asio::error::operation_aborted || self->generation.load() != gen) return;
      self->Notify(gen, &Events::OnSend, LegacySocketError(ec));
    });
  }
};

AsyncSocket::AsyncSocket(Poster poster, Events* events) : impl_(std::make_shared<Impl>(std::move(poster), events)) {}

AsyncSocket::~AsyncSocket() { Close(); }

bool AsyncSocket::Create() {
  boost::system::error_code ec;
  auto impl = impl_;
  std::promise<boost::system::error_code> done;
  asio::post(impl->socket.get_executor(), [&] {
    std::lock_guard<std::mutex> hold(impl->lock);
    boost::system::error_code e;
    impl->socket.open(tcp::v4(), e);
    if (!e) impl->socket.non_blocking(true, e);
    impl->fd = impl->socket.is_open() ? impl->socket.native_handle() : -1;
    done.set_value(e);
  });
  ec = done.get_future().get();
  lastError_ = LegacySocketError(ec);
  return !ec;
}

bool AsyncSocket::IsOpen() const { return impl_->fd.load() >= 0; }

namespace {
bool SetInt(int fd, int level, int name, int value, int& err) {
  if (fd < 0) return false;
  if (::setsockopt(fd, level, name, &value, sizeof value) == 0) return true;
  err = LegacySocketError(errno);
  return false;
}
}  // namespace

bool AsyncSocket::SetNoDelay(bool on) { return SetInt(impl_->fd, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0, lastError_); }
bool AsyncSocket::SetReceiveBuffer(int bytes) { return SetInt(impl_->fd, SOL_SOCKET, SO_RCVBUF, bytes, lastError_); }
int AsyncSocket::GetReceiveBuffer() const {
  int fd = impl_->fd.load();
  int value = 0;
  socklen_t n = sizeof value;
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &value, &n) != 0) return -1;
  return value;
}

bool AsyncSocket::SetSendBuffer(int bytes) { return SetInt(impl_->fd, SOL_SOCKET, SO_SNDBUF, bytes, lastError_); }

void AsyncSocket::Connect(const std::string& host, uint16_t port) {
  auto impl = impl_;
  uint64_t gen = impl->generation.load();
  asio::post(impl->socket.get_executor(), [impl, gen, host, port] {
    if (impl->generation.load() != gen) return;
    // Runs on the I/O thread with the lock held (the connect's own call, or the resolve's
    // completion, which takes it).
    auto connectTo = [impl, gen](tcp::endpoint ep) {
      impl->socket.async_connect(ep, [impl, gen](boost::system::error_code ec) {
        if (impl->generation.load() != gen) return;
        if (ec == asio::error::operation_aborted) ec = asio::error::connection_aborted;
        if (!ec) impl->WatchReadingOnly(ec);
        impl->Notify(gen, &Events::OnConnect, LegacySocketError(ec));
        if (!ec) impl->ArmRead(gen);
      });
    };
    std::lock_guard<std::mutex> hold(impl->lock);
    boost::system::error_code ec;
    auto addr = asio::ip::make_address_v4(host, ec);
    if (!ec) {
      connectTo(tcp::endpoint(addr, port));
      return;
    }
    impl->resolver.async_resolve(tcp::v4(), host, std::to_string(port),
                                 [impl, gen, connectTo](boost::system::error_code rec, tcp::resolver::results_type r) {
                                   if (impl->generation.load() != gen) return;
                                   if (rec || r.empty()) {
                                     // A name that cannot be resolved still ends the connect.
                                     impl->Notify(gen, &Events::OnConnect,
                                                  rec ? LegacySocketError(rec) : 11001);
                                     return;
                                   }
                                   std::lock_guard<std::mutex> hold(impl->lock);
                                   connectTo(*r.begin());
                                 });
  });
}

int AsyncSocket::Receive(char* buffer, size_t length) {
  int fd = impl_->fd;
  if (fd < 0) {
    lastError_ = 10038;
    return -1;
  }
  ssize_t n = ::recv(fd, buffer, length, MSG_DONTWAIT);
  if (n < 0) {
    lastError_ = LegacySocketError(errno);
    if (lastError_ == kWouldBlock) impl_->ArmRead(impl_->generation);
    return -1;
  }
  // More data may follow: watch for it (end of stream and errors are reported as readable too).
  if (n > 0) impl_->ArmRead(impl_->generation);
  return static_cast<int>(n);
}

int AsyncSocket::Send(const char* data, size_t length) {
  int fd = impl_->fd;
  if (fd < 0) {
    lastError_ = 10038;
    return -1;
  }
  ssize_t n = ::send(fd, data, length, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n < 0) {
    lastError_ = LegacySocketError(errno);
    if (lastError_ == kWouldBlock) impl_->ArmWrite(impl_->generation);
    return -1;
  }
  if (static_cast<size_t>(n) < length) impl_->ArmWrite(impl_->generation);
  return static_cast<int>(n);
}

void AsyncSocket::ShutdownBoth() {
  int fd = impl_->fd;
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void AsyncSocket::SetLingerZero() {
  int fd = impl_->fd;
  if (fd < 0) return;
  linger l{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

void AsyncSocket::Close() {
  auto impl = impl_;
  if (!impl) return;
  impl->generation.fetch_add(1);
  impl->fd = -1;
  auto done = std::make_shared<std::promise<void>>();
  auto fut = done->get_future();
  asio::post(impl->socket.get_executor(), [impl, done] {
    std::lock_guard<std::mutex> hold(impl->lock);
    boost::system::error_code ec;
    impl->resolver.cancel();
    impl->socket.close(ec);
    done->set_value();
  });
  // Closing from the I/O thread itself would wait on itself.
  if (!SocketIoContext().get_executor().running_in_this_thread()) fut.wait();
}

bool AsyncSocket::LocalEndpoint(std::string& address, uint16_t& port) const {
  int fd = impl_->fd;
  if (fd < 0) return false;
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return false;
  char text[INET6_ADDRSTRLEN] = {};
  if (ss.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&ss);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (ss.ss_family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&ss);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
  }
  address = text;
  return true;
}

}  // namespace nbnet
