#include "runtime/StrandWork.h"

#include <algorithm>

#include "runtime/ContextPort.h"
#include "runtime/CpuPause.h"
#include "runtime/HasMemGroup.h"
#include "runtime/NBThread.h"
#include "runtime/Strand.h"
#include "runtime/StrandMethod.h"
#include "runtime/ThreadCallCache.h"

namespace nbrt {

StrandWork::StrandWork(Strand* strand, NimbrelTrader::N_Port* port)
    : strand_(strand),
      port_(port),
      portMemory_(dynamic_cast<HasMemGroup*>(port)),
      contextPort_(dynamic_cast<ContextPort*>(port)) {
  if (portMemory_) portMemory_->HoldMemory();
  node_.work = this;
}

StrandWork::~StrandWork() {
  if (portMemory_) portMemory_->ReleaseMemory();
}

void StrandWork::AddMethod(StrandMethod* method, MethodDeleter deleter) {
  Change([&] { pendingAdd_.push_back({method, std::move(deleter)}); });
}

void StrandWork::RemoveMethod(StrandMethod* method) {
  Change([&] { pendingRemove_.push_back(method); });
}

void StrandWork::Release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  Change([&] { deleteWork_ = true; });
}

void StrandWork::MarkDeleteStrand() {
  Change([&] { deleteStrand_ = true; });
}

template <class F>
void StrandWork::Change(F&& change) {
  // Claimed under the lock the run takes the change with: once the lock is let go a run may
  // take a removal or the last release and delete the item, so nothing here touches it after,
  // unless the claim found it idle (then it cannot run before this post).
  bool post = false;
  {
    std::lock_guard<std::mutex> g(lock_);
    change();
    changes_.store(true, std::memory_order_release);
    post = ClaimSchedule();
  }
  if (post) PostToPort();
}

void StrandWork::PostToPort() {
  // Once the node is queued the item may run and go, and with it the strand's hold on the
  // port's memory, while the port still wakes a worker for it: the post holds the port.
  HasMemGroup* memory = portMemory_;
  if (memory) memory->HoldMemory();
  if (!(contextPort_ ? contextPort_->PostNode(&node_) : port_ && port_->Post(this, 0, nullptr))) {
    // Mend: a port that refuses (its window or its workers gone) never loses the strand: left
    // there, its queued work, the deletions queued to it among them, would never run and
    // their objects would never be freed.
    ContextPort::DefaultPort()->PostNode(&node_);
  }
  if (memory) memory->ReleaseMemory();
}

void StrandWork::Schedule() {
  if (ClaimSchedule()) PostToPort();
}

void StrandWork::Run(NimbrelTrader::N_Thread* nthread, int, int, void*) {
  auto* thread = static_cast<NBThread*>(nthread);
  state_.store(kRunning, std::memory_order_seq_cst);

  std::vector<Entry> adds;
  std::vector<StrandMethod*> removes;
  bool deleteWork = false, deleteStrand = false;
  if (changes_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> g(lock_);
    adds.swap(pendingAdd_);
    removes.swap(pendingRemove_);
    deleteWork = deleteWork_;
    deleteStrand = deleteStrand_;
    changes_.store(false, std::memory_order_relaxed);
  }

  // Mend: adds first. A method added and removed since the last run is in this batch twice;
  // removals first would miss it, and it would stay registered and run after its removal.
  for (Entry& e : adds) methods_.push_back(std::move(e));
  for (StrandMethod* m : removes) {
    auto it = std::find_if(methods_.begin(), methods_.end(),
                           [m](const Entry& e) { return e.method == m; });
    if (it == methods_.end()) continue;
    MethodDeleter deleter = std::move(it->deleter);
    methods_.erase(it);
    if (deleter) deleter(m);
  }

  int32_t expected = 0;
  while (!runGuard_.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
    expected = 0;
    CpuPause();
  }
  Strand* previous = thread->CurrentStrand();
  thread->SetCurrentStrand(strand_);
  for (size_t i = 0; i < methods_.size(); ++i) {
    StrandMethod* m = methods_[i].method;
    if (m->Pending().load(std::memory_order_acquire) == 0) continue;
    m->Pending().store(0, std::memory_order_seq_cst);
    m->Run(thread);
  }
  thread->SetCurrentStrand(previous);
  if (deleteStrand && strand_) {
    Strand* s = strand_;
    strand_ = nullptr;
    Strand::Destroy(s, thread);
  }
  runGuard_.store(0, std::memory_order_release);

  if (ThreadCallCache* cache = thread->Cache()) cache->Reclaim();

  if (deleteWork) {
    for (Entry& e : methods_)
      if (e.deleter) e.deleter(e.method);
    delete this;
    return;
  }
  int32_t running = kRunning;
  if (!state_.compare_exchange_strong(running, kIdle, std::memory_order_acq_rel)) PostToPort();
}

}  // namespace nbrt
