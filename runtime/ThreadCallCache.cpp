#include "runtime/ThreadCallCache.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "platform/core/Clock.h"
#include "runtime/CallLane.h"
#include "runtime/MemWake.h"
#include "runtime/NBThread.h"
#include "runtime/NimbrelTraderThreading.h"

using nbrt::ObserverSlot;

namespace nbrt {

void ObserverCallNode::ReleaseContents() {
  slot.Reset();
  if (item) {
    item->Release();
    item = nullptr;
  }
  fn = nullptr;
}

namespace {
inline void ReleaseContents(ObserverCallNode* n) { n->ReleaseContents(); }
inline void ReleaseContents(PortNode*) {}

// Nodes live in slabs aligned to their size, so a node finds its slab from its address.
// The slabs come from the free store, not from the arena of the thread's memory group,
// and a trim gives back only slabs with no node left in use; which memory a node sits in
// changes nothing but where posting's memory is counted.
constexpr std::size_t kSlabBytes = 16384;
struct alignas(64) SlabHeader {
  std::atomic<uint32_t> live{0};  // nodes carved and not yet freed
  uint32_t carved = 0;            // owner thread
  uint32_t freeSeen = 0;          // owner thread, during a trim
  bool release = false;           // owner thread, during a trim
};
template <class Node>
constexpr uint32_t kSlabNodes = (kSlabBytes - sizeof(SlabHeader)) / sizeof(Node);
static_assert(alignof(ObserverCallNode) <= alignof(SlabHeader) && alignof(PortNode) <= alignof(SlabHeader));

inline SlabHeader* SlabOf(const void* node) {
  return reinterpret_cast<SlabHeader*>(reinterpret_cast<uintptr_t>(node) & ~(kSlabBytes - 1));
}
}  // namespace

uint32_t ThreadCallCache::CallNodesPerSlab() { return kSlabNodes<ObserverCallNode>; }

ThreadCallCache* ThreadCallCache::Create() {
  void* mem = ::operator new(sizeof(ThreadCallCache), std::align_val_t(64));
  auto* c = new (mem) ThreadCallCache();
  c->lastTrimNs_ = plat::SteadyNowTicks() * 100;
  return c;
}

template <>
void ThreadCallCache::TakeReturned(Family<ObserverCallNode>& f);

template <class Node>
Node* ThreadCallCache::Allocate(Family<Node>& f) {
  Node* n = f.freeHead;
  if (!n) {
    // Nodes given back first, then the rest of the slab being carved; the clock (for the
    // trim) only when a new slab is due.
    if (!f.returned.Empty()) TakeReturned(f);
    n = f.freeHead;
    if (!n && f.carveNext == f.carveEnd) {
      Reclaim();
      n = f.freeHead;
    }
  }
  if (n) {
    f.freeHead = n->next;
    n->next = nullptr;
    --f.stats.freeCount;
  } else {
    n = Carve(f);
  }
  f.stats.peak = std::max(f.stats.peak, f.stats.allocated - f.stats.freeCount);
  return n;
}

template <class Node>
Node* ThreadCallCache::Carve(Family<Node>& f) {
  if (f.carveNext == f.carveEnd) {
    void* mem = ::operator new(kSlabBytes, std::align_val_t(kSlabBytes));
    new (mem) SlabHeader();
    f.carveNext = reinterpret_cast<Node*>(static_cast<char*>(mem) + sizeof(SlabHeader));
    f.carveEnd = f.carveNext + kSlabNodes<Node>;
  }
  SlabHeader* slab = SlabOf(f.carveNext);
  Node* n = new (f.carveNext++) Node();
  ++slab->carved;
  slab->live.fetch_add(1, std::memory_order_relaxed);
  n->owner = this;
  AddRef();
  ++f.stats.allocated;
  return n;
}

ObserverCallNode* ThreadCallCache::AllocateCallNode() { return Allocate(call_); }

void ThreadCallCache::TakeBackSlot(ObserverSlot&& slot, ObserverSlot::ReleaseBatch& batch) {
  if (!slotCredit_.TakeBack(slot)) batch.Add(std::move(slot));
}
PortNode* ThreadCallCache::AllocatePortNode() { return Allocate(port_); }

template <class Node>
void ThreadCallCache::PushLocal(Family<Node>& f, Node* node) {
  node->next = f.freeHead;
  f.freeHead = node;
  ++f.stats.freeCount;
}

template <class Node>
void ThreadCallCache::FreeNode(Node* node) {
  ThreadCallCache* owner = node->owner;
  ReleaseContents(node);
  node->~Node();
  SlabHeader* slab = SlabOf(node);
  if (slab->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    slab->~SlabHeader();
    ::operator delete(slab, std::align_val_t(kSlabBytes));
  }
  owner->Release();
}

template <class Node>
void ThreadCallCache::FreeReturnedAfterClose(Family<Node>& f) {
  Node* n = f.returned.TakeAll();
  while (n) {
    Node* next = n->next;
    FreeNode(n);
    n = next;
  }
}

template <class Node>
void ThreadCallCache::PushReturned(Family<Node>& f, Node* first, Node* last) {
  AddRef();  // the nodes' own references may go with them below
  f.returned.PushChain(first, last);
  if (closed_.load(std::memory_order_seq_cst)) FreeReturnedAfterClose(f);
  // What a call node holds waits for the owner or its group's pass: a parked pass is told.
  if constexpr (std::is_same_v<Node, ObserverCallNode>)
    if (wake_) wake_->PokeIfListening();
  Release();
}

void ThreadCallCache::ReturnCallNode(ObserverCallNode* node) {
  ThreadCallCache* owner = node->owner;
  NBThread* t = NBThread::CurrentIfAny();
  if (t && t->Cache() == owner) {
    node->ReleaseContents();
    owner->PushLocal(owner->call_, node);
  } else {
    owner->PushReturned(owner->call_, node, node);
  }
}

void ThreadCallCache::ReturnPortNode(PortNode* node) {
  ThreadCallCache* owner = node->owner;
  node->work = nullptr;
  node->data = nullptr;
  NBThread* t = NBThread::CurrentIfAny();
  if (t && t->Cache() == owner)
    owner->PushLocal(owner->port_, node);
  else
    owner->PushReturned(owner->port_, node, node);
}

template <class Node>
void ThreadCallCache::SpliceLocal(Family<Node>& f, Node* first, Node* last, uint32_t count) {
  last->next = f.freeHead;
  f.freeHead = first;
  f.stats.freeCount += count;
}

// Returned nodes join the free list as the chain they came in: one walk to let go of what
// they hold and find the end, one splice.
template <class Node>
void ThreadCallCache::TakeReturned(Family<Node>& f) {
  Node* first = f.returned.TakeAll();
  if (!first) return;
  Node* last = first;
  uint32_t count = 1;
  for (;;) {
    ReleaseContents(last);
    if (!last->next) break;
    last = last->next;
    ++count;
  }
  SpliceLocal(f, first, last, count);
}

// Call nodes come back in chains that mostly hold copies of one slot: one count update
// per run of copies.
template <>
void ThreadCallCache::TakeReturned(Family<ObserverCallNode>& f) {
  ObserverCallNode* first = f.returned.TakeAll();
  if (!first) return;
  ObserverSlot::ReleaseBatch slots;
  ObserverCallNode* last = first;
  uint32_t count = 1;
  for (;;) {
    TakeBackSlot(std::move(last->slot), slots);
    if (last->item) {
      last->item->Release();
      last->item = nullptr;
    }
    last->fn = nullptr;
    if (!last->next) break;
    last = last->next;
    ++count;
  }
  SpliceLocal(f, first, last, count);
}

uint32_t ThreadCallCache::TrimTarget(TrimStats& s) {
  uint32_t sample = s.peak;
  s.sum += sample - s.ring[s.index];
  s.ring[s.index] = sample;
  s.index = (s.index + 1) % kRing;
  s.average = s.sum >> 4;
  if (s.samples < kRing) ++s.samples;
  uint32_t inUse = s.allocated - s.freeCount;
  s.peak = inUse;
  uint32_t target = s.average + s.freeCount / 2 + inUse;
  return std::max(target, 3 * s.average);
}

template <class Node>
void ThreadCallCache::Trim(Family<Node>& f) {
  uint32_t samplesBefore = f.stats.samples;
  uint32_t target = TrimTarget(f.stats);
  if (samplesBefore < kRing || target >= f.stats.freeCount) return;
  // Only whole slabs go: those whose every carved node is free, other than the slab being
  // carved, as long as the free nodes stay at or above the target.
  SlabHeader* carving = f.carveNext != f.carveEnd ? SlabOf(f.carveNext) : nullptr;
  for (Node* n = f.freeHead; n; n = n->next) ++SlabOf(n)->freeSeen;
  const uint32_t excess = f.stats.freeCount - target;
  uint32_t removed = 0;
  Node** link = &f.freeHead;
  while (Node* n = *link) {
    SlabHeader* slab = SlabOf(n);
    if (slab->freeSeen) {  // first node of this slab: decide for all of them
      slab->release = slab != carving && slab->freeSeen == slab->carved &&
                      removed + slab->carved <= excess;
      if (slab->release) removed += slab->carved;
      slab->freeSeen = 0;
    }
    if (slab->release) {
      *link = n->next;
      FreeNode(n);  // the slab's last node frees the slab
    } else {
      link = &n->next;
    }
  }
  f.stats.freeCount -= removed;
  f.stats.allocated -= removed;
}

void ThreadCallCache::Reclaim() {
  Reclaim(plat::SteadyNowTicks() * 100);
}

void ThreadCallCache::Reclaim(int64_t steadyNowNs) {
  bool due = steadyNowNs - lastTrimNs_ > kTrimIntervalNs;
  if (due) lastTrimNs_ = steadyNowNs;
  TakeReturned(call_);
  if (due) Trim(call_);
  TakeReturned(port_);
  if (due) Trim(port_);
}

bool ThreadCallCache::ReleaseReturnedReferences() {
  ObserverCallNode* chain = call_.returned.TakeAll();
  if (!chain) return false;
  ObserverCallNode* last = chain;
  bool held = false;
  for (ObserverCallNode* n = chain; n; n = n->next) {
    held = held || n->item || n->fn || n->slot;
    n->ReleaseContents();
    last = n;
  }
  AddRef();
  call_.returned.PushChain(chain, last);
  if (closed_.load(std::memory_order_seq_cst)) FreeReturnedAfterClose(call_);
  Release();
  return held;
}

CallLane* ThreadCallCache::FindLaneSlow(uint64_t queueId) {
  auto it = lanes_.find(queueId);
  if (it == lanes_.end()) return nullptr;
  laneTable_[queueId % kLaneTable] = {queueId, it->second};
  return it->second;
}

void ThreadCallCache::AddLane(CallLane* lane) {
  if (lanes_.size() >= laneSweepAt_) {
    DropLanes(false);
    laneSweepAt_ = std::max<std::size_t>(64, 2 * lanes_.size());
  }
  lanes_.emplace(lane->QueueId(), lane);
  laneTable_[lane->QueueId() % kLaneTable] = {lane->QueueId(), lane};
}

// Lanes whose queue ended (or all, at the thread's end) lose their poster reference.
void ThreadCallCache::DropLanes(bool all) {
  for (auto it = lanes_.begin(); it != lanes_.end();) {
    CallLane* lane = it->second;
    if (!all && !lane->QueueGone()) {
      ++it;
      continue;
    }
    LaneRef& r = laneTable_[it->first % kLaneTable];
    if (r.lane == lane) r = LaneRef{};
    it = lanes_.erase(it);
    lane->SetPosterGone();
    lane->Release();
  }
}

void ThreadCallCache::DrainAll() {
  AddRef();
  DropLanes(true);
  slotCredit_.Drop();
  closed_.store(true, std::memory_order_seq_cst);
  FreeReturnedAfterClose(call_);
  FreeReturnedAfterClose(port_);
  auto drainLocal = [this](auto& f) {
    f.carveNext = f.carveEnd = nullptr;  // its slab goes with its last node
    while (auto* n = f.freeHead) {
      f.freeHead = n->next;
      FreeNode(n);
    }
    f.stats.allocated -= f.stats.freeCount;
    f.stats.freeCount = 0;
  };
  drainLocal(call_);
  drainLocal(port_);
  Release();
}

void ThreadCallCache::Release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Only reachable once every node is back in memory.
    this->~ThreadCallCache();
    ::operator delete(this, std::align_val_t(64));
  }
}

}  // namespace nbrt
