/*
 * Watches many sockets through one epoll set and calls a target when its socket is ready. A thread
 * that accepts a wait source gets its own set and dispatches it there; other threads use a shared
 * set served by the I/O thread. When a thread ends, its set moves to the I/O thread until no
 * target is left. Watches are one-shot, so Arm must be called after each event to get another.
 * lock_ guards the targets and the hand-over state.
 */
#include "net/SocketWatch.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

#include <cerrno>
#include <utility>

#include "net/AsyncSocket.h"
#include "runtime/ThreadWaitSource.h"

namespace nbnet {

namespace asio = boost::asio;

// The set's descriptor as the I/O context sees it: a copy, so that the set closes its own.
struct SocketWatch::IoWait {
  explicit IoWait(int fd) : descriptor(SocketIoContext(), fd) {}
  asio::posix::stream_descriptor descriptor;
};

namespace {

thread_local std::shared_ptr<SocketWatch> t_own;
// Remembers a failed registration, so later calls on this thread go straight to the shared set.
thread_local bool t_refused = false;

}  // namespace

SocketWatch::SocketWatch() : epfd_(::epoll_create1(EPOLL_CLOEXEC)) {}

SocketWatch::~SocketWatch() {
  if (ioWait_) {
    // The Asio descriptor is destroyed on the I/O thread: in place when already there, otherwise
    // along with an empty handler that owns it.
    if (SocketIoContext().get_executor().running_in_this_thread())
      ioWait_.reset();
    else
      asio::post(SocketIoContext(), [w = std::shared_ptr<IoWait>(std::move(ioWait_))] {});
  }
  if (epfd_ >= 0) ::close(epfd_);
}

std::shared_ptr<SocketWatch> SocketWatch::Shared() {
  // Lives for the process, as the I/O context does.
  static std::shared_ptr<SocketWatch>* const shared = [] {
    auto* s = new std::shared_ptr<SocketWatch>(new SocketWatch);
    // The set must already be owned by a shared_ptr here, because serving it calls
    // shared_from_this.
    std::lock_guard<std::mutex> hold((*s)->lock_);
    (*s)->ServeOnIoThreadLocked();
    return s;
  }();
  return *shared;
}

std::shared_ptr<SocketWatch> SocketWatch::ForCurrentThread() {
  if (t_own) return t_own;
  if (!t_refused) {
    std::shared_ptr<SocketWatch> set(new SocketWatch);
    SocketWatch* raw = set.get();
    if (set->epfd_ >= 0 &&
        nbrt::SetThreadWaitSource(set->epfd_, [raw] { raw->Dispatch(); }, [] {
          if (std::shared_ptr<SocketWatch> own = std::move(t_own)) own->Retire();
        })) {
      t_own = std::move(set);
      return t_own;
    }
    t_refused = true;
  }
  return Shared();
}

void SocketWatch::Retire() {
  std::lock_guard<std::mutex> hold(lock_);
  retired_ = true;
  if (!targets_.empty()) ServeOnIoThreadLocked();
}

// The caller holds lock_. An epoll descriptor is itself readable while a watch in it is ready, so
// one Asio wait covers the whole set; servedByIo_ keeps a second chain of waits from starting.
void SocketWatch::ServeOnIoThreadLocked() {
  if (servedByIo_) return;
  servedByIo_ = true;
  asio::post(SocketIoContext(), [self = shared_from_this()] {
    if (!self->ioWait_) {
      int copy = ::dup(self->epfd_);
      if (copy < 0) return;
      self->ioWait_ = std::make_unique<IoWait>(copy);
    }
    self->WaitOnIoThread();
  });
}

void SocketWatch::WaitOnIoThread() {
  ioWait_->descriptor.async_wait(asio::posix::stream_descriptor::wait_read,
                                 [self = shared_from_this()](boost::system::error_code ec) {
                                   if (ec) return;
                                   // Runs before lock_ is taken, since Dispatch locks the same
                                   // non-recursive mutex.
                                   self->Dispatch();
                                   {
                                     std::lock_guard<std::mutex> hold(self->lock_);
                                     // An ended thread's set with no socket left is let go.
                                     if (self->retired_ && self->targets_.empty()) {
                                       // Cleared under the lock that Add takes, so a later Add on
                                       // this retired set starts a new chain.
                                       self->servedByIo_ = false;
                                       return;
                                     }
                                   }
                                   self->WaitOnIoThread();
                                 });
}

uint64_t SocketWatch::Add(int fd, std::weak_ptr<Target> target, uint32_t events) {
  std::lock_guard<std::mutex> hold(lock_);
  const uint64_t token = nextToken_++;
  epoll_event e{};
  e.events = events | EPOLLONESHOT;
  e.data.u64 = token;
  // An event may fire at once, but Dispatch needs lock_ to look up its token and so finds the
  // target stored below. A result of 0 means nothing was registered.
  if (epfd_ < 0 || ::epoll_ctl(epfd_, EPOLL_CTL_ADD, fd, &e) != 0) return 0;
  targets_.emplace(token, std::move(target));
  if (retired_) ServeOnIoThreadLocked();
  return token;
}

bool SocketWatch::Arm(int fd, uint64_t token, uint32_t events) {
  epoll_event e{};
  e.events = events | EPOLLONESHOT;
  // EPOLL_CTL_MOD replaces the user data as well, so the token has to be given again.
  e.data.u64 = token;
  return ::epoll_ctl(epfd_, EPOLL_CTL_MOD, fd, &e) == 0;
}

void SocketWatch::Remove(int fd, uint64_t token) {
  std::lock_guard<std::mutex> hold(lock_);
  // An unknown token ends here, so a repeated Remove can't touch a descriptor number that has
  // since been reused.
  if (targets_.erase(token) == 0) return;
  ::epoll_ctl(epfd_, EPOLL_CTL_DEL, fd, nullptr);
}

size_t SocketWatch::Size() const {
  std::lock_guard<std::mutex> hold(lock_);
  return targets_.size();
}

int SocketWatch::Dispatch() {
  constexpr int kBatch = 32;
  epoll_event fired[kBatch];
  int total = 0;
  for (;;) {
    const int n = ::epoll_wait(epfd_, fired, kBatch, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return total;
    for (int i = 0; i < n; ++i) {
      std::shared_ptr<Target> target;
      {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = targets_.find(fired[i].data.u64);
        if (it != targets_.end()) target = it->second.lock();
      }
      // Called without lock_, so a target may add or remove watches; the shared pointer keeps it
      // alive meanwhile. A target removed earlier in the batch is no longer found and is skipped.
      if (target) target->OnReady(fired[i].data.u64, fired[i].events);
    }
    // Counts events, even those without a target: 40 ready watches come as 32 and then 8, and 40
    // is returned.
    total += n;
    // Each watch fires once per arming: the loop ends.
    if (n < kBatch) return total;
  }
}

}  // namespace nbnet
