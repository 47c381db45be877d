#pragma once
// Every thread that takes part in the runtime has one NBThread, found through a
// thread-local pointer. Threads the runtime did not start are adopted on first contact
// and released when they end, through the thread-detach callback.
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/NBPtr.h"
#include "runtime/NimbrelTraderThreading.h"

namespace nbrt {

class MemGroup;
class Strand;
class ThreadBlockCache;
class ThreadCallCache;

enum class ThreadKind : int32_t {
  Window = 0,
  Main = 1,
  EventWindow = 2,
  PortWorker = 3,
  Adopted = 4,
};

class NBThread : public NimbrelTrader::N_Thread {
 public:
  using DetachCallback = void (*)(void* module, unsigned long reason, void* reserved);
  static constexpr unsigned long kThreadDetach = 3;  // DLL_THREAD_DETACH

  NBThread(ThreadKind kind, std::shared_ptr<nbrt::MemGroup> group);
  ~NBThread() override;
  NBThread(const NBThread&) = delete;
  NBThread& operator=(const NBThread&) = delete;

  DWORD GetThreadId() override { return threadId_; }
  NimbrelTrader::N_Strand* GetStrand() override;

  // On the thread itself, before anything is posted from or to it.
  void Initialize();
  // At thread end, on the thread: drain the call cache and clear the thread-local pointer.
  void DetachFromThread();

  // Inline: every post asks for it.
  static NBThread* Current() {
    if (NBThread* t = tlsThread_) [[likely]] return t;
    return AdoptCurrent();
  }
  static NBThread* CurrentIfAny() { return tlsThread_; }
  // The calling thread's current strand as a counted pointer (empty when none).
  static NBPtr::local_ptr<Strand> GetStrandPtr();

  static void OnThreadDetach(void* module, unsigned long reason, void* reserved);

  // The hook library's exported callback pointer, where the Main thread writes OnThreadDetach.
  static DetachCallback* DetachCallbackSlot();

  // The application's thread object (the Main thread); adopted threads use its memory group.
  static NBThread* ApplicationThread();
  static void SetApplicationThread(NBThread* thread);

  // Thread objects of one kind alive in the process (tests).
  static int LiveObjects(ThreadKind kind);

  ThreadKind Kind() const { return kind_; }
  Strand* CurrentStrand() const { return currentStrand_; }
  void SetCurrentStrand(Strand* s) { currentStrand_ = s; }
  const std::shared_ptr<nbrt::MemGroup>& Group() const { return group_; }
  ThreadCallCache* Cache() const { return cache_; }
  // Free message blocks this thread keeps in front of the pools (null once detached).
  nbrt::ThreadBlockCache* Blocks() const { return blocks_; }
  NimbrelTrader::N_Port* Port() const { return port_; }
  void SetPort(NimbrelTrader::N_Port* port) { port_ = port; }

 private:
  // A thread the runtime did not start, on its first contact.
  static NBThread* AdoptCurrent();
  static constinit inline thread_local NBThread* tlsThread_ = nullptr;

  ThreadKind kind_;
  Strand* currentStrand_ = nullptr;
  std::shared_ptr<nbrt::MemGroup> group_;
  DWORD threadId_ = 0;
  ThreadCallCache* cache_ = nullptr;
  nbrt::ThreadBlockCache* blocks_ = nullptr;
  NBPtr::local_ptr<std::function<bool()>> maintenance_;
  NimbrelTrader::N_Port* port_ = nullptr;
};

}  // namespace nbrt
