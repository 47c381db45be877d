#pragma once
// A strand's lock-free queue of small self-disposing items (deferred deletions, queued
// count blocks): pushed from any thread, run on the strand in push order.
#include "runtime/LockFreeStack.h"
#include "runtime/NBPrimSync.h"
#include "runtime/NBPtr.h"
#include "runtime/StrandMethod.h"

namespace nbrt {

class WaitlessQueue final : public StrandMethod {
 public:
  // Registered with the strand's work item; the last release removes it there.
  static NBPtr::local_ptr<WaitlessQueue> Create(Strand* strand);

  // Any thread: the item's Do runs on the strand.
  void PostDeferredDelete(NBPrimSync::FastDo* item);
  void Run(NBThread* thread) override;

 private:
  explicit WaitlessQueue(Strand* strand) : StrandMethod(strand) {}
  ~WaitlessQueue() override;
  void RunAll();

  alignas(64) LockFreeStack<NBPrimSync::NBSimpleSListEntry<NBPrimSync::FastDo>> stack_;
};

}  // namespace nbrt
