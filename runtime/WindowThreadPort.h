#pragma once
// A port served by one window thread: posting pushes a node onto a lock-free stack and
// wakes the thread with WM_USER to its hidden window; one item runs per wake-up, so port
// work interleaves with the thread's other messages.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/HasMemGroup.h"
#include "runtime/LockFreeStack.h"
#include "runtime/NimbrelTraderThreading.h"
#include "runtime/ThreadCallCache.h"

namespace nbrt {

class Signaler;
class WindowThread;

enum class PortService : int32_t {
  AppThread = 0,       // the application's user-interface thread
  OwnThread = 1,       // a new window thread
  OwnEventThread = 2,  // a new window thread also signalled by an event
  EventOnly = 3,       // no thread: the owner waits on the event and calls ProcessOne
};

class WindowThreadPort final : public NimbrelTrader::N_Port,
                               public NimbrelTrader::N_Buffer,
                               public nbrt::HasMemGroup {
 public:
  static constexpr uint32_t kBufferType = 0x800000;

  // One buffer reference for the caller.
  static WindowThreadPort* Create(std::shared_ptr<nbrt::MemGroup> group, PortService service);

  // Any thread. False once the port has shut down (its thread is gone or going): the
  // caller keeps the work item and can take it elsewhere.
  bool Post(NimbrelTrader::N_Work* work, int value, void* data) override;
  // The consumer: runs at most one item.
  void Process(NimbrelTrader::N_Thread* thread);

  uint32_t GetType() override { return kBufferType; }
  void* GetData() override { return nullptr; }
  void* GetBegin() override { return this; }
  void* GetEnd() override { return this; }
  bool AddRef() override;
  void Release() override;
  // The same, answering the count left.
  int32_t ReleaseCounted();
  void Init(uint32_t, uint32_t, uint32_t, DestroyHook) override {}

  // Deletes a previous signaler. Items posted before the serving thread attached are
  // signalled now.
  void InstallSignaler(Signaler* signaler);
  Signaler* GetSignaler() const { return signaler_.load(std::memory_order_acquire); }
  NimbrelTrader::N_EventPort* EventPort() const;
  WindowThread* ServingThread() const { return servingThread_; }
  void SetServingThread(WindowThread* t) { servingThread_ = t; }
  bool IsShutDown() const { return shutDown_.load(std::memory_order_acquire); }
  // On the serving thread, its window gone: later posts are refused, and what is still
  // queued (accepted, never to be woken for here) runs on the default port instead, so no
  // strand is lost with the port, nor keeps it alive.
  void MarkShutDown();

  // Called by the serving thread when it ends (or by the owner of an event-only port):
  // the port is destroyed once no strand holds it any more.
  void CallDeleter() { ReleaseMemory(); }

 private:
  explicit WindowThreadPort(std::shared_ptr<nbrt::MemGroup> group);
  ~WindowThreadPort() override;
  void FreePort() override;
  // A post that met the shutdown: takes back what is queued. The poster's own node comes
  // back refused (false), the others run on the default port.
  bool ReclaimAfterShutDown(PortNode* mine);
  static void ForwardToDefaultPort(PortNode* n);

  LockFreeStack<PortNode> incoming_;
  alignas(64) std::atomic<uint32_t> signalled_{0};
  std::atomic<int32_t> refs_{0};
  std::atomic<bool> shutDown_{false};
  std::atomic<bool> windowGone_{false};  // nothing runs here any more
  std::atomic<Signaler*> signaler_{nullptr};
  std::function<void(WindowThreadPort*)> deleter_;
  alignas(64) PortNode* local_ = nullptr;
  WindowThread* servingThread_ = nullptr;
};

}  // namespace nbrt
