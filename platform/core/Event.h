#pragma once
// Manual- and auto-reset events over eventfd: the file descriptor is readable while the
// event is set, so an event can be watched by poll, an event port or a Qt socket notifier.
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace plat {

class Event {
 public:
  Event(bool manualReset, bool initiallySet);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Waits until set; an auto-reset event is consumed by the one waiter it releases.
  // timeoutMs < 0 waits without limit. Returns WAIT_OBJECT_0 or WAIT_TIMEOUT.
  DWORD Wait(int64_t timeoutMs = -1);
  bool IsSet() const;
  bool ManualReset() const { return manual_; }
  int Fd() const { return fd_; }

 private:
  int fd_;
  bool manual_;
};

}  // namespace plat
