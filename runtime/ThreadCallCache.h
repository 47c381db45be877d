#pragma once
// Per-thread cache of call nodes. Posted work travels in these nodes without locks and,
// in the steady state, without allocation. A node never changes cache: when it finishes
// on another thread it goes back to its owner's returned stack. Nodes are carved from
// slabs one at a time; a slab goes back to memory once every node carved from it has.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "runtime/LockFreeStack.h"
#include "runtime/NBThread.h"
#include "runtime/ObserverSlot.h"

namespace nbrt::NimbrelTrader {
class N_Buffer;
class N_Work;
}

namespace nbrt {

class CallLane;
class MemWake;
class ThreadCallCache;

// Node of an observer queue: a call item, or a posted function held in the node itself
// (item null), so posting a function builds no message. One cache line.
struct alignas(64) ObserverCallNode {
  ObserverCallNode* next = nullptr;
  nbrt::ObserverSlot slot;
  NimbrelTrader::N_Buffer* item = nullptr;  // one reference, owned
  ThreadCallCache* owner = nullptr;         // counted
  std::function<void()> fn;                 // when item is null
  void ReleaseContents();
};
static_assert(sizeof(ObserverCallNode) == 64, "a call node fills one cache line");

// Node of a port. A context port builds its I/O operation inside the node, so posting
// there allocates nothing either.
struct alignas(16) PortNode {
  PortNode* next = nullptr;
  int value = 0;
  void* data = nullptr;
  NimbrelTrader::N_Work* work = nullptr;
  ThreadCallCache* owner = nullptr;  // counted
  alignas(16) unsigned char op[128];
};

class ThreadCallCache {
 public:
  static constexpr int kRing = 16;
  static constexpr int64_t kTrimIntervalNs = 7'000'000'000;

  struct TrimStats {
    uint32_t ring[kRing] = {};
    uint32_t index = 0;
    uint32_t sum = 0;
    uint32_t average = 0;
    uint32_t samples = 0;
    uint32_t peak = 0;
    uint32_t allocated = 0;
    uint32_t freeCount = 0;
  };

  // One reference for the creator.
  static ThreadCallCache* Create();

  // Call nodes carved from one slab.
  static uint32_t CallNodesPerSlab();

  // The calling thread's cache (adopting the thread when needed).
  static ThreadCallCache* Current() { return NBThread::Current()->Cache(); }

  ObserverCallNode* AllocateCallNode();
  // Owner thread: makes `to` a copy of `from`, paid from references taken in advance on its
  // handle, so a run of posts to one observer does not write the handle's count each time.
  void CopySlot(nbrt::ObserverSlot& to, const nbrt::ObserverSlot& from) { slotCredit_.Copy(to, from); }
  PortNode* AllocatePortNode();
  // After the node's work ran: back to the local free list when it is ours, else onto
  // its owner's returned stack with its references.
  static void ReturnCallNode(ObserverCallNode* node);
  static void ReturnPortNode(PortNode* node);

  // Owner thread: take back returned nodes; trim when more than 7 s passed since the last trim.
  void Reclaim();
  void Reclaim(int64_t steadyNowNs);
  // Owner thread (or the maintenance pass): let go of what returned nodes hold; false when
  // they held nothing.
  bool ReleaseReturnedReferences();
  // The memory group whose maintenance lets go of them, poked while it listens when a
  // call node comes back from another thread. Set before the cache hands out nodes.
  void SetWake(std::shared_ptr<nbrt::MemWake> wake) { wake_ = std::move(wake); }
  static uint32_t TrimTarget(TrimStats& s);
  // Thread end: every node back to memory; later returns free their nodes at once. The
  // thread's lanes go to their queues.
  void DrainAll();
  bool Closed() const { return closed_.load(std::memory_order_acquire); }

  // Owner thread: this thread's lane into the queue of that id, or null.
  CallLane* FindLane(uint64_t queueId) {
    LaneRef& r = laneTable_[queueId % kLaneTable];
    if (r.id == queueId) return r.lane;
    return FindLaneSlow(queueId);
  }
  // Owner thread: keeps the lane's poster reference; lets go of lanes whose queue ended.
  void AddLane(CallLane* lane);

  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  int32_t RefCount() const { return refs_.load(std::memory_order_acquire); }
  void Release();

  const TrimStats& CallStats() const { return call_.stats; }
  const TrimStats& PortStats() const { return port_.stats; }
  void SetLastTrimNs(int64_t ns) { lastTrimNs_ = ns; }

 private:
  ThreadCallCache() = default;
  ~ThreadCallCache() = default;

  template <class Node>
  struct Family {
    alignas(64) LockFreeStack<Node> returned;
    alignas(64) Node* freeHead = nullptr;
    Node* carveNext = nullptr;  // the rest of the slab being carved
    Node* carveEnd = nullptr;
    TrimStats stats;
  };

  template <class Node>
  Node* Allocate(Family<Node>& f);
  template <class Node>
  Node* Carve(Family<Node>& f);
  template <class Node>
  void PushLocal(Family<Node>& f, Node* node);
  template <class Node>
  void SpliceLocal(Family<Node>& f, Node* first, Node* last, uint32_t count);
  template <class Node>
  void PushReturned(Family<Node>& f, Node* first, Node* last);
  template <class Node>
  void TakeReturned(Family<Node>& f);
  template <class Node>
  void Trim(Family<Node>& f);
  template <class Node>
  void FreeNode(Node* node);
  template <class Node>
  void FreeReturnedAfterClose(Family<Node>& f);

  // A returned node's slot reference goes back to the credit when it is the credited
  // handle's, else into the batch.
  void TakeBackSlot(nbrt::ObserverSlot&& slot, nbrt::ObserverSlot::ReleaseBatch& batch);

  CallLane* FindLaneSlow(uint64_t queueId);
  void DropLanes(bool all);

  static constexpr uint64_t kLaneTable = 16;
  struct LaneRef {
    uint64_t id = 0;
    CallLane* lane = nullptr;
  };
  LaneRef laneTable_[kLaneTable];
  std::unordered_map<uint64_t, CallLane*> lanes_;
  std::size_t laneSweepAt_ = 64;

  Family<ObserverCallNode> call_;
  nbrt::ObserverSlot::Credit slotCredit_;
  Family<PortNode> port_;
  std::shared_ptr<nbrt::MemWake> wake_;
  alignas(64) int64_t lastTrimNs_ = 0;
  std::atomic<int32_t> refs_{1};
  std::atomic<bool> closed_{false};
};

}  // namespace nbrt
