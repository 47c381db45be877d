/*
 * Keeps an event's state in an eventfd counter: nonzero is set, zero is reset. Set writes to it,
 * Reset reads it back to zero, and Wait polls it, an auto-reset waiter then reading the counter to
 * claim the event.
 */
#include "platform/core/Event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <system_error>

namespace plat {

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset) {
  fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  if (initiallySet) Set();
}

Event::~Event() { ::close(fd_); }

void Event::Set() {
  if (IsSet()) return;  // keep the counter at most 1 in the usual case
  uint64_t one = 1;
  while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void Event::Reset() {
  uint64_t v;
  // One read takes the whole counter, so two Sets that raced it to 2 are still cleared at once; on
  // an event that is not set the non-blocking read just fails.
  while (::read(fd_, &v, sizeof v) < 0 && errno == EINTR) {
  }
}

bool Event::IsSet() const {
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

DWORD Event::Wait(int64_t timeoutMs) {
  using clock = std::chrono::steady_clock;
  auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
      // Worked out anew on each pass, so interruptions and lost races do not lengthen the wait; a
      // limit beyond INT_MAX milliseconds is waited out in several polls.
      wait = left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r > 0 && (p.revents & POLLIN)) {
      if (manual_) return WAIT_OBJECT_0;
      uint64_t v;
      if (::read(fd_, &v, sizeof v) == sizeof v) return WAIT_OBJECT_0;
      continue;  // another waiter took it
    }
    if (timeoutMs >= 0 && clock::now() >= deadline) return WAIT_TIMEOUT;
  }
}

}  // namespace plat
