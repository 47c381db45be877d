#include "runtime/ThreadCallCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/Observer.h"

using nbrt::ObserverState;
using nbrt::Observer;

using nbrt::ObserverCallNode;
using nbrt::ThreadCallCache;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

namespace {

// Far ahead of the real steady clock, so reclaims done inside allocation are never due.
constexpr int64_t kT0 = int64_t{1} << 61;
constexpr int64_t k7s = 7'000'000'000;

struct CacheHolder {
  ThreadCallCache* cache = ThreadCallCache::Create();
  ~CacheHolder() {
    cache->DrainAll();
    cache->Release();
  }
};

// Uses n nodes of the cache at once, then gives them back through the returned stack.
void UseNodes(ThreadCallCache* c, int n) {
  std::vector<ObserverCallNode*> nodes;
  for (int i = 0; i < n; ++i) nodes.push_back(c->AllocateCallNode());
  for (auto* node : nodes) ThreadCallCache::ReturnCallNode(node);
}

TEST(ThreadCallCacheTest, TrimIsDueOnlyAfterMoreThanSevenSeconds) {
  CacheHolder h;
  h.cache->SetLastTrimNs(kT0);
  UseNodes(h.cache, 4);
  h.cache->Reclaim(kT0 + k7s);
  EXPECT_EQ(h.cache->CallStats().samples, 0u) << "exactly 7 s is not due";
  EXPECT_EQ(h.cache->CallStats().freeCount, 4u) << "returned nodes are taken back all the same";
  h.cache->Reclaim(kT0 + k7s + 1);
  EXPECT_EQ(h.cache->CallStats().samples, 1u);
  EXPECT_EQ(h.cache->CallStats().ring[0], 4u);
  // The next window counts from the last trim.
  h.cache->Reclaim(kT0 + 2 * k7s + 1);
  EXPECT_EQ(h.cache->CallStats().samples, 1u);
}

TEST(ThreadCallCacheTest, KeepsThreeTimesTheAveragePeakAfterSixteenSamples) {
  CacheHolder h;
  int64_t t = kT0;
  h.cache->SetLastTrimNs(t);
  for (int i = 0; i < 16; ++i) {
    UseNodes(h.cache, 10);
    t += k7s + 1;
    h.cache->Reclaim(t);
  }
  EXPECT_EQ(h.cache->CallStats().average, 10u);
  EXPECT_EQ(h.cache->CallStats().allocated, 10u);
  // Seventeenth window: peak 10 again, nothing in use: target max(10 + 10/2, 30) = 30.
  UseNodes(h.cache, 10);
  t += k7s + 1;
  h.cache->Reclaim(t);
  EXPECT_EQ(h.cache->CallStats().freeCount, 10u);
  EXPECT_EQ(h.cache->CallStats().allocated, 10u);
}

TEST(ThreadCallCacheTest, TrimsWholeIdleSlabsOnlyOnceSixteenSamplesWereTaken) {
  CacheHolder h;
  const uint32_t slab = ThreadCallCache::CallNodesPerSlab();
  const uint32_t used = 2 * slab + slab / 2;  // two full slabs and half of the one being carved
  int64_t t = kT0;
  h.cache->SetLastTrimNs(t);
  UseNodes(h.cache, static_cast<int>(used));  // first window peaks at `used`, the next sixteen at 0
  for (int i = 0; i < 16; ++i) {
    t += k7s + 1;
    h.cache->Reclaim(t);
    EXPECT_EQ(h.cache->CallStats().freeCount, used) << "trim " << i + 1;
  }
  // The ring now holds sixteen zero peaks: target used / 2. One full slab fits above it,
  // two do not, and the slab being carved stays.
  t += k7s + 1;
  h.cache->Reclaim(t);
  EXPECT_EQ(h.cache->CallStats().average, 0u);
  EXPECT_EQ(h.cache->CallStats().freeCount, used - slab);
  EXPECT_EQ(h.cache->CallStats().allocated, used - slab);
  // Target (used - slab) / 2: a whole slab would take the free nodes below it.
  t += k7s + 1;
  h.cache->Reclaim(t);
  EXPECT_EQ(h.cache->CallStats().freeCount, used - slab);
  // Every node still works after the trim.
  UseNodes(h.cache, static_cast<int>(used));
  h.cache->Reclaim(0);
  EXPECT_EQ(h.cache->CallStats().freeCount, used);
}

TEST(ThreadCallCacheTest, TrimTargetTable) {
  struct Case {
    uint32_t ringValue, peak, allocated, freeCount, target;
  } cases[] = {
      {0, 0, 10, 10, 5},    // idle: half the free nodes
      {10, 10, 10, 10, 30}, // three times the average wins
      {10, 10, 80, 60, 60}, // average + free / 2 + in use
      {4, 4, 40, 0, 44},    // all in use: average + in use
  };
  for (const Case& c : cases) {
    ThreadCallCache::TrimStats s;
    for (auto& r : s.ring) r = c.ringValue;
    s.sum = c.ringValue * 16;
    s.samples = 16;
    s.peak = c.peak;
    s.allocated = c.allocated;
    s.freeCount = c.freeCount;
    EXPECT_EQ(ThreadCallCache::TrimTarget(s), c.target)
        << c.ringValue << " " << c.allocated << " " << c.freeCount;
  }
}

TEST(ThreadCallCacheTest, NodesFinishedElsewhereReturnWithTheirReferencesUntilReclaimed) {
  CacheHolder h;
  ObserverCallNode* node = h.cache->AllocateCallNode();
  // This thread's own cache is not h.cache: the node goes to the returned stack.
  ThreadCallCache::ReturnCallNode(node);
  EXPECT_EQ(h.cache->CallStats().freeCount, 0u);
  h.cache->Reclaim(0);  // before the last trim: not due, only takes them back
  EXPECT_EQ(h.cache->CallStats().freeCount, 1u);
  EXPECT_EQ(h.cache->AllocateCallNode(), node) << "reused, not allocated again";
  ThreadCallCache::ReturnCallNode(node);
}

// Returned nodes mostly hold copies of one slot: they are let go of together on reclaim,
// and the handle still goes (with its hold on the observer's state) once the last copy does.
TEST(ThreadCallCacheTest, ReclaimLetsGoOfTheSlotsOfReturnedNodes) {
  CacheHolder h;
  Observer observer{std::shared_ptr<ObserverQueue>()};
  ObserverState* st = observer.State();
  const int32_t base = st->slotCount.load();
  ObserverSlot a = Observer::MakeHandle(st);
  ObserverSlot b = Observer::MakeHandle(st);
  std::vector<ObserverCallNode*> nodes;
  for (const ObserverSlot* s : {&a, &a, &b, &a, &a}) {
    nodes.push_back(h.cache->AllocateCallNode());
    nodes.back()->slot = *s;
  }
  a.Reset();
  b.Reset();
  EXPECT_EQ(st->slotCount.load(), base + 2) << "the nodes keep both handles";
  for (auto* n : nodes) ThreadCallCache::ReturnCallNode(n);  // not this thread's cache
  EXPECT_EQ(st->slotCount.load(), base + 2);
  h.cache->Reclaim(0);
  EXPECT_EQ(st->slotCount.load(), base);
  EXPECT_EQ(h.cache->CallStats().freeCount, 5u);
  for (auto* n : nodes) EXPECT_FALSE(n->slot);
}

// A node that finishes after its thread has ended is freed at once, so the cache it
// keeps alive goes with it instead of waiting for a reclaim that never comes.
TEST(ThreadCallCacheTest, NodesComingBackAfterTheThreadEndedAreFreedAtOnce) {
  ThreadCallCache* cache = ThreadCallCache::Create();
  ObserverCallNode* inFlight = cache->AllocateCallNode();
  EXPECT_EQ(cache->RefCount(), 2) << "the node holds its cache";
  cache->DrainAll();
  ThreadCallCache::ReturnCallNode(inFlight);
  EXPECT_EQ(cache->RefCount(), 1);
  cache->Release();
}

}  // namespace
