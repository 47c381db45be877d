#include "net/AsyncSocket.h"
#include "net/SocketIo.h"

#include <boost/asio.hpp>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "net/SocketErrors.h"
#include "net/SocketWatch.h"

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

// Lives as long as any pending operation. Every call on the socket and resolver objects, and
// on the watch, holds `lock`. Until connected the socket lives in the I/O context (resolve,
// connect); once connected its descriptor leaves it for a one-shot watch in the set of the
// thread that created it (see SocketWatch), which the reader arms again from its own thread:
// data then wakes the reading thread alone.
struct AsyncSocket::Impl : SocketWatch::Target, std::enable_shared_from_this<Impl> {
  Impl(Poster p, Events* e) : socket(SocketIoContext()), resolver(SocketIoContext()), poster(std::move(p)), events(e) {}
  ~Impl() override { Unwatch(); }

  std::mutex lock;
  tcp::socket socket;
  tcp::resolver resolver;
  Poster poster;
  Events* events;
  std::atomic<int> fd{-1};
  // Bumped by Close: notifications of an older socket are dropped.
  std::atomic<uint64_t> generation{0};
  // Under lock.
  std::shared_ptr<SocketWatch> watch;  // chosen by Create
  int watchedFd = -1;                  // the connected descriptor, owned here
  uint64_t token = 0;                  // its registration in `watch`
  bool readArmed = false;
  bool writeArmed = false;

  bool OpenLocked() const { return watchedFd >= 0 || socket.is_open(); }
  uint32_t MaskLocked() const { return (readArmed ? EPOLLIN : 0u) | (writeArmed ? EPOLLOUT : 0u); }

  void Notify(uint64_t gen, void (Events::*fn)(int), int error) {
    auto self = shared_from_this();
    poster([self, gen, fn, error] {
      if (self->generation.load() == gen) (self->events->*fn)(error);
    });
  }

  // Lock held. A watch that cannot be set ends the stream as an error.
  void ApplyLocked(uint64_t gen, void (Events::*fn)(int)) {
    if (watchedFd < 0 || watch->Arm(watchedFd, token, MaskLocked())) return;
    int error = LegacySocketError(errno);
    readArmed = writeArmed = false;
    Notify(gen, fn, error);
  }

  // Any thread. The firing clears the flag before it notifies, so a read that follows the
  // notification always finds the watch free to arm again. Before the connect completes the
  // flag waits for it.
  void ArmRead(uint64_t gen) {
    std::lock_guard<std::mutex> hold(lock);
    if (generation.load() != gen || readArmed || !OpenLocked()) return;
    readArmed = true;
    ApplyLocked(gen, &Events::OnReceive);
  }

  void ArmWrite(uint64_t gen) {
    std::lock_guard<std::mutex> hold(lock);
    if (generation.load() != gen || writeArmed || !OpenLocked()) return;
    writeArmed = true;
    ApplyLocked(gen, &Events::OnSend);
  }

  // On the I/O thread, the connect done: the descriptor leaves the I/O context (whose entry
  // would otherwise report its data to the I/O thread as well) for the watch.
  void TakeDescriptor(uint64_t gen, boost::system::error_code& ec) {
    std::lock_guard<std::mutex> hold(lock);
    if (generation.load() != gen || !socket.is_open()) return;
    const int handle = socket.release(ec);
    if (ec) return;
    token = watch ? watch->Add(handle, weak_from_this(), MaskLocked()) : 0;
    if (token == 0) {
      ec = boost::system::error_code(watch ? errno : EBADF, boost::system::system_category());
      ::close(handle);
      fd = -1;
      return;
    }
    watchedFd = handle;
  }

  // Lock held, or the last reference.
  void Unwatch() {
    if (watchedFd < 0) return;
    watch->Remove(watchedFd, token);
    ::close(watchedFd);
    watchedFd = -1;
    token = 0;
  }

  void OnReady(uint64_t fired, uint32_t got) override {
    bool read = false, write = false;
    uint64_t gen;
    {
      std::lock_guard<std::mutex> hold(lock);
      if (fired != token || watchedFd < 0) return;
      // End of stream and errors are reported as readable and writable: the call tells which.
      const uint32_t broken = EPOLLERR | EPOLLHUP;
      read = readArmed && (got & (EPOLLIN | EPOLLRDHUP | broken));
      write = writeArmed && (got & (EPOLLOUT | broken));
      if (read) readArmed = false;
      if (write) writeArmed = false;
      gen = generation.load();
      // One shot for the whole entry: what is still wanted is armed again.
      if (readArmed || writeArmed) ApplyLocked(gen, readArmed ? &Events::OnReceive : &Events::OnSend);
    }
    if (read) Notify(gen, &Events::OnReceive, 0);
    if (write) Notify(gen, &Events::OnSend, 0);
  }
};

AsyncSocket::AsyncSocket(Poster poster, Events* events) : impl_(std::make_shared<Impl>(std::move(poster), events)) {}

AsyncSocket::~AsyncSocket() { Close(); }

bool AsyncSocket::Create() {
  boost::system::error_code ec;
  auto impl = impl_;
  // The creating thread reads: its own watch set when it has one.
  std::shared_ptr<SocketWatch> watch = SocketWatch::ForCurrentThread();
  std::promise<boost::system::error_code> done;
  asio::post(impl->socket.get_executor(), [&] {
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->watch = std::move(watch);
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
        if (!ec) impl->TakeDescriptor(gen, ec);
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
    impl->Unwatch();
    impl->readArmed = impl->writeArmed = false;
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
