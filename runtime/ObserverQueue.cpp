#include "runtime/ObserverQueue.h"

#include "platform/core/Clock.h"
#include "runtime/NBThread.h"
#include "runtime/NimbrelTraderThreading.h"
#include "runtime/StrandWork.h"

namespace {
std::atomic<ObserverQueue::CpuClock> cpuClock{&plat::ThreadCpuTicks};
}

void ObserverQueue::SetCpuClockForTest(CpuClock clock) {
  cpuClock.store(clock ? clock : &plat::ThreadCpuTicks);
}

std::shared_ptr<ObserverQueue> ObserverQueue::Create(Strand* strand) {
  void* mem = ::operator new(sizeof(ObserverQueue), std::align_val_t(64));
  auto* q = new (mem) ObserverQueue(strand);
  StrandWork* work = q->Work();
  work->AddMethod(q, [](StrandMethod* m) {
    auto* oq = static_cast<ObserverQueue*>(m);
    oq->~ObserverQueue();
    ::operator delete(oq, std::align_val_t(64));
  });
  return std::shared_ptr<ObserverQueue>(q, [work](ObserverQueue* p) { work->RemoveMethod(p); });
}

bool ObserverQueue::Post(const ObserverSlot& slot, NimbrelTrader::N_Buffer* item,
                         ThreadCallCache* cache) {
  if (!slot) return false;
  if (!cache) cache = ThreadCallCache::Current();
  ObserverCallNode* node = cache->AllocateCallNode();
  bool pushed = false;
  if (node) {
    node->slot = slot;
    node->item = item;
    incoming_.Push(node);
    pushed = true;
  }
  Wake();
  return pushed;
}

void ObserverQueue::RunNode(ObserverCallNode* node, ThreadCallCache* own) {
  node->slot.Deliver(node->item, -1);
  if (node->owner == own) {
    ThreadCallCache::ReturnCallNode(node);
    return;
  }
  if (returnHead_ && returnHead_->owner != node->owner) FlushReturns();
  node->next = returnHead_;
  returnHead_ = node;
  if (!returnTail_) returnTail_ = node;
}

void ObserverQueue::FlushReturns() {
  if (!returnHead_) return;
  ThreadCallCache::ReturnForeignCallChain(returnHead_, returnTail_);
  returnHead_ = returnTail_ = nullptr;
}

void ObserverQueue::Run(NBThread* thread) {
  ThreadCallCache* own = thread ? thread->Cache() : nullptr;
  CpuClock clock = cpuClock.load(std::memory_order_relaxed);
  const int64_t start = clock();
  int batch = kBatch;
  bool tookStack = false;
  for (;;) {
    if (!local_) {
      if (tookStack) break;
      local_ = incoming_.TakeAllInOrder();
      tookStack = true;
      if (!local_) break;
    }
    ObserverCallNode* node = local_;
    local_ = node->next;
    node->next = nullptr;
    RunNode(node, own);
    if (--batch == 0) {
      if (clock() - start >= kBudgetTicks) {
        if (local_) Wake();
        break;
      }
      batch = kBatch;
    }
  }
  FlushReturns();
  deferredSlots_.clear();
}

ObserverQueue::~ObserverQueue() {
  // Undelivered calls go back to their caches, which release item and slot.
  auto giveBack = [](ObserverCallNode* n) {
    while (n) {
      ObserverCallNode* next = n->next;
      n->next = nullptr;
      ThreadCallCache::ReturnCallNode(n);
      n = next;
    }
  };
  giveBack(local_);
  local_ = nullptr;
  giveBack(incoming_.TakeAll());
  deferredSlots_.clear();
}
