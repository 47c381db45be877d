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
  if (!node) return false;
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
  // Once pushed, the call may run and end the queue's last owner, the queue with it: a post
  // to an awake queue is its push and nothing more (the run under way or due takes it).
  if (incoming_.PushWakes(node)) WakeFromSleep();
}

void ObserverQueue::WakeFromSleep() {
  StepHookCall(this, Step::Woke);
  WakeAfterPush();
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
  CpuBudget budget(cpuClock.load(std::memory_order_relaxed));
  // The run delivers the calls queued when it began; later ones wait for the next run, as
  // calls posted by the calls of this run do. Null when the queue holds none, and also when
  // the stub went back in behind calls still being linked: those are popped until the
  // stub, the budget permitting.
  ObserverCallNode* const last = incoming_.Newest();
  ObserverSlot::RunHold hold;
  int batch = kBatch;
  for (ObserverCallNode* node = incoming_.Pop(); node;) {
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
  for (ReturnChain& c : returns_) FlushReturns(c);
  deferredSlots_.clear();
  StepHookCall(this, Step::RunEnds);
  // Asleep only with nothing left; a push that came first, or calls left behind, have the
  // strand run this queue again.
  if (!incoming_.TrySleep()) Wake();
}

ObserverQueue::~ObserverQueue() {
  // Undelivered calls go back to their caches, which release item and slot.
  while (ObserverCallNode* n = incoming_.Pop()) {
    n->next = nullptr;
    ThreadCallCache::ReturnCallNode(n);
  }
  deferredSlots_.clear();
}
