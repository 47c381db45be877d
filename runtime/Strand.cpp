/*
 * Builds a strand with its work item, queues and keyed storage, and takes them down again from
 * that item's run. Posts go through the strand's own observer and deferred deletes through its
 * waitless queue; a strand made without a port has neither. The storage map has no lock of its
 * own, and a registered key reaches it through a removal record that holds the strand weakly and
 * the key's node by count.
 */
#include "runtime/Strand.h"

#include <mutex>

#include "runtime/ContextPort.h"
#include "runtime/InstanceRegistry.h"
#include "runtime/Observer.h"
#include "runtime/ObserverQueue.h"
#include "runtime/StrandWork.h"
#include "runtime/WaitlessQueue.h"

using nbrt::ObserverQueue;

namespace nbrt {

Strand::Strand() : self_(NBPtr::WeakFeature()) {}

StrandPtr Strand::Create(NimbrelTrader::N_Port* port) {
  auto* s = new Strand();
  s->work_ = new StrandWork(s, port);
  StrandWork* work = s->work_;
  // Dropping the last reference deletes nothing here: it marks the work item, whose next run calls
  // Destroy.
  StrandPtr p(s, [work](Strand*) { work->MarkDeleteStrand(); });
  s->self_ = p;
  if (port) {
    s->waitless_ = WaitlessQueue::Create(s);
    s->queue_ = ObserverQueue::Create(s);
    s->ownObserver_ = std::make_unique<Observer>(s->queue_);
  }
  return p;
}

const StrandPtr& Strand::DefaultStrand() {
  // Lives as long as the process, like the default port it runs on.
  static std::mutex m;
  static StrandPtr* strand = nullptr;
  std::lock_guard<std::mutex> g(m);
  if (!strand) strand = new StrandPtr(Create(ContextPort::DefaultPort()));
  return *strand;
}

NimbrelTrader::N_Port* Strand::GetPort() { return work_->Port(); }

void Strand::Post(std::function<void()> fn, int64_t delay) {
  if (ownObserver_) ownObserver_->Post(std::move(fn), delay);
}

// Without a port there is no queue, so the item runs at once on the calling thread.
void Strand::PostDeferredDelete(NBPrimSync::FastDo* item) {
  if (waitless_)
    waitless_->PostDeferredDelete(item);
  else
    item->Do();
}

void Strand::SetStorage(const void* key, void* value, std::function<void(void*)> cleanup,
                        std::shared_ptr<void> owner) {
  auto it = storage_.find(key);
  if (it == storage_.end()) {
    if (!value) return;
    RecordKeyUse(key);
    storage_.emplace(key, StorageEntry{std::move(owner), std::move(cleanup), value});
    return;
  }
  StorageEntry& e = it->second;
  // The old value is cleaned up while its owner is still held. Clearing keeps the entry with a
  // null value, so a later store under the key finds it and adds no second removal record.
  if (e.value && e.cleanup) e.cleanup(e.value);
  e.owner = value ? std::move(owner) : nullptr;
  e.value = value;
  e.cleanup = std::move(cleanup);
}

void Strand::RecordKeyUse(const void* key) {
  auto* node = static_cast<InstanceRegistry::Node*>(const_cast<void*>(key));
  if (node == InstanceRegistry::Sentinel()) return;
  std::lock_guard<std::mutex> g(InstanceRegistry::GlobalMutex());
  // The key may be any address, so it is looked up among the list's nodes before anything behind
  // it is touched.
  if (!IsRegisteredKeyLocked(node)) return;
  auto* record = new StorageRemove(key, self_);
  node->count.fetch_add(1, std::memory_order_relaxed);
  record->nextInKey = node->records;
  node->records = record;
}

bool Strand::IsRegisteredKeyLocked(const void* key) {
  for (InstanceRegistry::Node* n = InstanceRegistry::Sentinel()->next; n; n = n->next)
    if (n == key) return true;
  return false;
}

Strand::StorageRemove::StorageRemove(const void* key, const StrandPtr& strand)
    : key_(key), strand_(NBPtr::WeakFeature()) {
  strand_ = strand;
}

Strand::StorageRemove::~StorageRemove() {
  InstanceRegistry::Release(static_cast<InstanceRegistry::Node*>(const_cast<void*>(key_)));
}

void Strand::StorageRemove::Do() {
  if (StrandPtr s = StrandIfAlive()) {
    s->SetStorage(key_, nullptr, [](void*) {});
    // Mend: erased, not left empty: a key made later at this address would find the entry,
    // get no removal record, and its value would not be cleaned up when that key goes.
    s->storage_.erase(key_);
  }
  delete this;
}

void* Strand::GetStorage(const void* key) const {
  auto it = storage_.find(key);
  return it == storage_.end() ? nullptr : it->second.value;
}

void Strand::Destroy(Strand* strand, NBThread*) { delete strand; }

Strand::~Strand() {
  for (auto it = storage_.begin(); it != storage_.end(); it = storage_.erase(it))
    if (it->second.cleanup) it->second.cleanup(it->second.value);
  ownObserver_.reset();
  waitless_.reset();
  queue_.reset();
  self_.reset();
  // Released last: if this takes the count to zero, the work item deletes itself in a later run,
  // not in the one destroying the strand.
  StrandWork* w = work_;
  work_ = nullptr;
  w->Release();
}

}  // namespace nbrt
