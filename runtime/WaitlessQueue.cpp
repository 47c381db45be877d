#include "runtime/WaitlessQueue.h"

#include "runtime/StrandWork.h"

namespace nbrt {

NBPtr::local_ptr<WaitlessQueue> WaitlessQueue::Create(Strand* strand) {
  auto* q = new WaitlessQueue(strand);
  StrandWork* work = q->Work();
  work->AddMethod(q, [](StrandMethod* m) { delete static_cast<WaitlessQueue*>(m); });
  return NBPtr::local_ptr<WaitlessQueue>(q, [work](WaitlessQueue* p) { work->RemoveMethod(p); });
}

void WaitlessQueue::PostDeferredDelete(NBPrimSync::FastDo* item) {
  // A run takes the whole stack at once: the push that finds it empty is the one that
  // wakes the strand. Any other push touches nothing after it (the run may end the queue).
  if (stack_.Push(&item->link)) WakeAfterPush();
}

void WaitlessQueue::RunAll() {
  auto* e = stack_.TakeAllInOrder();
  while (e) {
    auto* next = e->next;
    NBPrimSync::FastDo::FromLink(e)->Do();
    e = next;
  }
}

void WaitlessQueue::Run(NBThread*) { RunAll(); }

WaitlessQueue::~WaitlessQueue() {
  // Deferred deletions are never lost.
  while (!stack_.Empty()) RunAll();
}

}  // namespace nbrt
