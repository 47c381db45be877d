#pragma once
// A per-thread message queue in place of the Windows thread message queue. Any thread
// posts; only the owning thread takes messages. Its eventfd is readable while messages
// (posted or sent) wait, so a foreign event loop (Qt's) can watch it and drain the queue.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/core/WinTypes.h"

namespace plat {

class ThreadQueue {
 public:
  // The calling thread's queue, created on first use.
  static ThreadQueue& Current();
  // The calling thread's queue if it has one.
  static std::shared_ptr<ThreadQueue> CurrentIfAny();
  // The queue of a thread by its id (see ThreadId), if that thread has one.
  static std::shared_ptr<ThreadQueue> ForThread(DWORD threadId);

  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  DWORD ThreadId() const { return threadId_; }
  int Fd() const { return fd_; }
  bool IsOwnerThread() const;

  // Any thread. Fails once the owning thread has ended.
  bool Post(const plat::MSG& msg);
  // Owning thread only. Sent messages are delivered first; false means WM_QUIT arrived.
  bool Get(plat::MSG& msg);
  bool Peek(plat::MSG& msg, UINT removeFlags);
  // Waits until something is queued or timeoutMs passes (<0: no limit). Owning thread.
  bool WaitForInput(int64_t timeoutMs);
  void PostQuit(int exitCode);

  // Runs fn on the owning thread inside its message pump and waits for it. On the owning
  // thread it runs at once. While waiting, the caller keeps serving calls sent to it.
  LRESULT SendCall(const std::function<LRESULT()>& fn);
  // Owning thread: runs every call sent to this thread. Returns how many ran.
  int DispatchSent();

  // Called when the owning thread ends: later posts fail.
  void Close();

 private:
  explicit ThreadQueue(DWORD threadId);
  struct Sent;

  // First in, first out over slots that are reused: grows (doubling) only when full, so a
  // thread that posts and drains at a steady pace allocates nothing. A flood's slots go back
  // once it has drained.
  class PostedRing {
   public:
    bool empty() const { return count_ == 0; }
    plat::MSG& front() { return slots_[head_]; }
    plat::MSG& back() { return slots_[(head_ + count_ - 1) & (capacity_ - 1)]; }
    void push_back(const plat::MSG& msg);
    void pop_front();
    void clear();

   private:
    void Reallocate(std::size_t capacity);
    std::unique_ptr<plat::MSG[]> slots_;
    std::size_t capacity_ = 0;  // 0 or a power of two
    std::size_t head_ = 0;
    std::size_t count_ = 0;
  };

  // True when the caller must write the signal once it lets the lock go.
  bool RaiseSignalLocked();
  void WriteSignal();
  void ClearSignalLocked();

  DWORD threadId_;
  int fd_;
  mutable std::mutex mutex_;
  PostedRing posted_;
  std::deque<std::shared_ptr<Sent>> sent_;
  bool quit_ = false;
  int quitCode_ = 0;
  bool closed_ = false;
  bool signalled_ = false;
};

// A small id for the calling thread (like a Windows thread id), unique for the process life.
DWORD CurrentThreadId();

// The event loop that shares its thread with a thread queue (Qt's, which the GUI layer
// installs with its application): runs what it has pending, waiting up to waitMs (0: no
// wait) for an event when there is none; the queue's own messages reach it as events too.
// False when the calling thread is not the loop's (or no loop is installed): nothing ran.
using ForeignEventPump = bool (*)(int waitMs);
void SetForeignEventPump(ForeignEventPump pump);
bool PumpForeignEvents(int waitMs);

}  // namespace plat
