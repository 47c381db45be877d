#include "runtime/ObserverQueue.h"

#include <utility>

#include "platform/core/Clock.h"
#include "runtime/NBThread.h"
#include "runtime/Observer.h"
#include "runtime/NimbrelTraderThreading.h"
#include "runtime/StrandWork.h"

namespace {
std::atomic<ObserverQueue::CpuClock> cpuClock{&plat::ThreadCpuTicks};
std::atomic<ObserverQueue::StepHook> stepHook{nullptr};

inline void StepHookCall(ObserverQueue* q, ObserverQueue::Step step) {
  if (auto hook = stepHook.load(std::memory_order_acquire)) [[unlikely]] hook(q, step);
}

// The CPU time a run has used. The thread's CPU clock is a system call, the wall clock is
// not, and a thread never uses more CPU time than wall time passes: a short run reads no
// CPU clock, a long one reads it once after its first batch and then only once the wall
// clock says the budget may be spent. The CPU time of the first batch is counted as its
// wall time, so a run that was preempted then ends early, never late.
class CpuBudget {
 public:
  explicit CpuBudget(ObserverQueue::CpuClock clock)
      : clock_(clock), exact_(clock != &plat::ThreadCpuTicks) {
    if (exact_) cpuStart_ = clock_();
    else wallStart_ = plat::SteadyNowTicks();
  }
  bool Spent() {
    if (exact_) return clock_() - cpuStart_ >= ObserverQueue::kBudgetTicks;
    const int64_t wall = plat::SteadyNowTicks() - wallStart_;
    if (!cpuRead_) {
      cpuRead_ = true;
      cpuStart_ = clock_() - wall;
    }
    if (wall < ObserverQueue::kBudgetTicks) return false;
    return clock_() - cpuStart_ >= ObserverQueue::kBudgetTicks;
  }

 private:
  ObserverQueue::CpuClock clock_;
  bool exact_;
  bool cpuRead_ = false;
  int64_t cpuStart_ = 0;
  int64_t wallStart_ = 0;
};
}  // namespace

void ObserverQueue::SetStepHookForTest(StepHook hook) { stepHook.store(hook, std::memory_order_release); }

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
  if (!node) {
    Wake();
    return false;
  }
  cache->CopySlot(node->slot, slot);
  node->item = item;
  Enqueue(node);
  return true;
}

bool ObserverQueue::PostFunction(const ObserverSlot& slot, std::function<void()>&& fn) {
  if (!slot) return false;
  ThreadCallCache* cache = ThreadCallCache::Current();
  ObserverCallNode* node = cache->AllocateCallNode();
  if (!node) return false;
  cache->CopySlot(node->slot, slot);
  node->fn = std::move(fn);
  Enqueue(node);
  return true;
}

void ObserverQueue::Enqueue(ObserverCallNode* node) {
  // In a flood the flag stays raised while a run drains: a post is its push and one read.
  if (pending_.load(std::memory_order_seq_cst) == 0 && pending_.exchange(1, std::memory_order_acq_rel) == 0) {
    StepHookCall(this, Step::Raised);
    if (work_->ClaimSchedule()) {
      // The strand was idle: no run is under way and none starts before the post below, so
      // the queue reads as the last run left it. When that run took every call, this one
      // comes first in the next run and travels in the strand's port node; otherwise it
      // queues behind the calls left (a poster's earlier calls among them).
      if (incoming_.Idle())
        carried_ = node;
      else
        incoming_.Push(node);
      // A run that ended between the raise above and the claim may have lowered the flag
      // without seeing this call: raise it again, for the run the post below starts.
      pending_.store(1, std::memory_order_relaxed);
      work_->PostToPort();
      return;
    }
    // A run is under way and posts the work item again when it ends; it may lower the flag
    // before it sees the push, so look at the flag again after it.
  }
  incoming_.Push(node);
  Wake();
}

void ObserverQueue::RunNode(ObserverCallNode* node, ThreadCallCache* own, ObserverSlot::RunHold& hold) {
  // One hold on an observer's state and one dispatch mark for a run of calls to it.
  node->slot.DeliverQueued(node->item, node->fn, hold);
  if (!node->item) node->fn = nullptr;  // what the call captured goes here, on the observer's strand
  if (node->owner == own) {
    ThreadCallCache::ReturnCallNode(node);
    return;
  }
  // Finished nodes wait in one chain per owning cache and go back a chain at a time, so
  // the nodes of posters taking turns do not cost one push each.
  ReturnChain* chain = nullptr;
  for (ReturnChain& c : returns_)
    if (c.owner == node->owner || !c.owner) {
      chain = &c;
      break;
    }
  if (!chain) {
    chain = &returns_[0];
    FlushReturns(*chain);
  }
  chain->owner = node->owner;
  node->next = chain->head;
  chain->head = node;
  if (!chain->tail) chain->tail = node;
  if (++chain->count == kReturnChain) FlushReturns(*chain);
}

void ObserverQueue::FlushReturns(ReturnChain& c) {
  if (c.head) ThreadCallCache::ReturnForeignCallChain(c.head, c.tail);
  c = ReturnChain{};
}

void ObserverQueue::Run(NBThread* thread) {
  ThreadCallCache* own = thread ? thread->Cache() : nullptr;
  StepHookCall(this, Step::RunStarts);
  CpuBudget budget(cpuClock.load(std::memory_order_relaxed));
  // While this run drains the queue posters find the flag raised and leave the strand's
  // work item alone: in a flood a post costs its push and one read. The run delivers the
  // calls queued when it began; later ones wait for the next run, as calls posted by the
  // calls of this run do.
  pending_.store(1, std::memory_order_relaxed);
  // Null also when the stub went back in behind calls still being linked (Idle is false
  // then): those are popped until the stub, the budget permitting.
  ObserverCallNode* const last = incoming_.Newest();
  const bool queued = last || !incoming_.Idle();
  ObserverSlot::RunHold hold;
  // The call that found the strand idle is older than anything its poster queued after it.
  int batch = kBatch;
  if (ObserverCallNode* first = carried_) {
    carried_ = nullptr;
    first->next = nullptr;
    RunNode(first, own, hold);
    --batch;
  }
  for (ObserverCallNode* node = queued ? incoming_.Pop() : nullptr; node;) {
    const bool wasLast = node == last;
    node->next = nullptr;
    RunNode(node, own, hold);
    if (wasLast) break;
    if (--batch == 0) {
      if (budget.Spent()) break;  // the rest waits behind the port's other work
      batch = kBatch;
    }
    // Null only while a poster is still linking a node: the next run takes the rest.
    node = incoming_.Pop();
  }
  hold.Reset();
  // Lower the flag, then look again: a post that found it raised is seen here.
  pending_.store(0, std::memory_order_seq_cst);
  if (!incoming_.Idle()) Wake();
  for (ReturnChain& c : returns_) FlushReturns(c);
  deferredSlots_.clear();
}

ObserverQueue::~ObserverQueue() {
  // Undelivered calls go back to their caches, which release item and slot.
  if (ObserverCallNode* n = std::exchange(carried_, nullptr)) ThreadCallCache::ReturnCallNode(n);
  while (ObserverCallNode* n = incoming_.Pop()) {
    n->next = nullptr;
    ThreadCallCache::ReturnCallNode(n);
  }
  deferredSlots_.clear();
}
