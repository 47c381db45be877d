#pragma once
// A window thread the runtime starts for a port of its own: attach, then a message loop
// until the port's window is destroyed.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "runtime/WindowThread.h"

namespace nbrt {

class NBWinThread final : public WindowThread {
 public:
  // Non-zero: the message was consumed.
  using MessageFilter = int32_t (*)(plat::MSG*);

  // Returns once the thread has attached and created its window.
  static NBWinThread* Start(WindowThreadPort* port, ThreadKind kind);

  // Filters see each message first; the first that returns true consumes it.
  // On the thread itself.
  void AddMessageFilter(MessageFilter f) { filters_.push_back(f); }
  // Removes the first filter of that function.
  void RemoveMessageFilter(MessageFilter f);

  // On the thread itself (see ThreadWaitSource.h).
  bool SetWaitSource(int fd, std::function<void()> ready, std::function<void()> ended);

 private:
  NBWinThread(WindowThreadPort* port, ThreadKind kind) : WindowThread(port, kind) {}
  void ThreadMain();
  bool InitInstance();
  bool PreTranslateMessage(plat::MSG* msg);
  void ExitInstance();

  // Messages dispatched in a row before the wait source is looked at without a wait.
  static constexpr int kMessagesBetweenSourceChecks = 32;

  std::vector<MessageFilter> filters_;
  int waitFd_ = -1;
  std::function<void()> waitReady_;
  std::function<void()> waitEnded_;
  // The started signal: Start waits for it.
  std::mutex startedMutex_;
  std::condition_variable startedCv_;
  bool started_ = false;
};

}  // namespace nbrt
