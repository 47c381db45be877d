#include "runtime/ThreadBlockCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "MemTestSupport.h"
#include "RuntimeTestSupport.h"
#include "runtime/MemGroup.h"

using nbrt::NBThread;

using nbrt::MemArena;
using nbrt::MemGroup;
using nbrt::SizedMessageMemBase;
using nbrt::SizedMsgAllocatorBase;
using nbrt::SizedMsgPool;
using nbrt::ThreadBlockCache;

namespace {

constexpr size_t kBytes = 100;  // the 128-byte class
constexpr int kClass = 7;

struct ThreadBlockCacheTest : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    cache = ThreadBlockCache::Current();
    ASSERT_NE(cache, nullptr);
  }
  ThreadBlockCache* cache = nullptr;
};

TEST_F(ThreadBlockCacheTest, ABlockReleasedOnItsThreadIsKeptThereAndHandedOutAgain) {
  auto g = MemGroup::Create("own");
  SizedMsgPool& pool = *g->GetSizedAllocatorBase(kBytes).pool;
  SizedMessageMemBase* b = g->AllocateBlock(kBytes);
  ASSERT_NE(b, nullptr);
  static int hooks;
  hooks = 0;
  b->Init(5, 0, 0, [](void*) { ++hooks; });
  // A new pool has nothing free: the magazine was filled with a batch of new blocks.
  const uint32_t batch = ThreadBlockCache::Capacity(kClass) / 2;
  EXPECT_EQ(cache->Held(kClass), batch - 1);
  mem_test::Cycle(b);
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(cache->Held(kClass), batch);
  EXPECT_EQ(pool.freeCount.load(), 0u) << "the pool's shared list is not touched";
  EXPECT_EQ(pool.InUse(), batch) << "kept blocks count as in use for their pool";
  SizedMessageMemBase* again = g->AllocateBlock(kBytes);
  EXPECT_EQ(again, b);
  EXPECT_EQ(again->RefCount(), 1);
  mem_test::Cycle(again);
  EXPECT_EQ(hooks, 1) << "a reused block runs nothing of the last object";
}

TEST_F(ThreadBlockCacheTest, BlocksReleasedOnAnotherThreadGoBackToTheirPool) {
  auto g = MemGroup::Create("foreign");
  SizedMsgPool& pool = *g->GetSizedAllocatorBase(kBytes).pool;
  std::vector<SizedMessageMemBase*> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(g->AllocateBlock(kBytes));
    ASSERT_TRUE(held.back()->AddRef());
  }
  cache->GiveAllBack();  // what this thread kept, back to the pool; the magazine unkeyed
  const uint32_t spare = pool.freeCount.load();
  EXPECT_EQ(pool.InUse(), 3u);
  // One thread the runtime never attached, one it adopts (its magazines are keyed to
  // other pools): neither keeps a block of this pool.
  std::thread([&] { held[0]->Release(); }).join();
  std::thread([&] {
    NBThread::Current();
    held[1]->Release();
    held[2]->Release();
  }).join();
  EXPECT_EQ(pool.freeCount.load(), spare + 3);
  EXPECT_EQ(pool.InUse(), 0u);
  EXPECT_EQ(cache->Held(kClass), 0u);
  // The next allocation here takes them back in one batch, the last released first.
  SizedMessageMemBase* b = g->AllocateBlock(kBytes);
  EXPECT_EQ(b, held[2]);
  const uint32_t batch = std::min(spare + 3, ThreadBlockCache::Capacity(kClass) / 2);
  EXPECT_EQ(pool.freeCount.load(), spare + 3 - batch);
  EXPECT_EQ(cache->Held(kClass), batch - 1);
  mem_test::Cycle(b);
}

TEST_F(ThreadBlockCacheTest, AFullMagazineSpillsHalfToThePoolAtOnce) {
  auto g = MemGroup::Create("spill");
  SizedMsgPool& pool = *g->GetSizedAllocatorBase(kBytes).pool;
  const uint32_t cap = ThreadBlockCache::Capacity(kClass);
  std::vector<SizedMessageMemBase*> held;
  for (uint32_t i = 0; i <= cap; ++i) held.push_back(g->AllocateBlock(kBytes));
  int spills = 0;
  for (auto* b : held) {
    const uint32_t before = cache->Held(kClass);
    const uint32_t freeBefore = pool.freeCount.load();
    const uint32_t inUseBefore = pool.InUse();
    mem_test::Cycle(b);
    const uint32_t after = cache->Held(kClass);
    if (after == before + 1) {
      EXPECT_EQ(pool.freeCount.load(), freeBefore);
      continue;
    }
    ++spills;
    EXPECT_EQ(before, cap);
    EXPECT_EQ(after, (cap + 1) / 2);
    EXPECT_EQ(pool.freeCount.load(), freeBefore + cap + 1 - (cap + 1) / 2);
    EXPECT_EQ(pool.InUse(), inUseBefore - (cap + 1 - (cap + 1) / 2));
  }
  EXPECT_GE(spills, 1);
}

// A full magazine's spill stays whole in the pool, so the next refill, on any thread, takes
// it in one step; the pool's own paths (allocation, close) still see those blocks.
TEST_F(ThreadBlockCacheTest, ASpilledBatchIsTakenWholeByTheNextRefill) {
  auto owner = std::make_shared<int>(0);
  auto g = MemGroup::Create("depot", 5, mem_test::AnchorOf(owner));
  MemArena* arena = g->Arena();
  SizedMsgAllocatorBase& alloc = g->GetSizedAllocatorBase(kBytes);
  SizedMsgPool& pool = *alloc.pool;
  const uint32_t cap = ThreadBlockCache::Capacity(kClass);
  std::vector<SizedMessageMemBase*> held;
  for (uint32_t i = 0; i <= cap; ++i) held.push_back(g->AllocateBlock(kBytes));
  for (auto* b : held) mem_test::Cycle(b);
  const uint32_t spilled = cap + 1 - (cap + 1) / 2;
  const uint32_t spare = pool.freeCount.load();
  ASSERT_GE(spare, spilled);

  std::thread([&] {
    NBThread::Current();
    SizedMessageMemBase* b = g->AllocateBlock(kBytes);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ThreadBlockCache::Current()->Held(kClass), spilled - 1);
    EXPECT_EQ(pool.freeCount.load(), spare - spilled);
    mem_test::Cycle(b);
    ThreadBlockCache::Current()->GiveAllBack();
  }).join();
  EXPECT_EQ(pool.freeCount.load(), spare);

  // The plain pool path takes from the spilled blocks too.
  SizedMessageMemBase* direct = alloc.Allocate();
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(pool.freeCount.load(), spare - 1);
  mem_test::Cycle(direct);

  g->Close();
  EXPECT_EQ(pool.freeCount.load(), 0u);
  EXPECT_EQ(owner.use_count(), 1);
  g.reset();
  EXPECT_FALSE(mem_test::ArenaListed(arena));
}

TEST_F(ThreadBlockCacheTest, ClosingTakesBackWhatThisThreadKeepsAndReleasesAllMemory) {
  auto owner = std::make_shared<int>(0);
  auto g = MemGroup::Create("close-own", 3, mem_test::AnchorOf(owner));
  MemArena* arena = g->Arena();
  SizedMsgPool& pool = *g->GetSizedAllocatorBase(kBytes).pool;
  SizedMessageMemBase* out = g->AllocateBlock(kBytes);
  ASSERT_TRUE(out->AddRef());
  mem_test::Cycle(g->AllocateBlock(kBytes));
  mem_test::Cycle(g->AllocateBlock(kBytes));
  ASSERT_GE(cache->Held(kClass), 1u);
  EXPECT_EQ(owner.use_count(), 2);

  g->Close();
  EXPECT_EQ(cache->Held(kClass), 0u);
  EXPECT_EQ(pool.InUse(), 1u);
  EXPECT_EQ(g->AllocateBlock(kBytes), nullptr);
  out->Release();  // the last block: the pool empties
  EXPECT_EQ(cache->Held(kClass), 0u) << "a closed pool's block is not kept";
  EXPECT_EQ(pool.freeCount.load(), 0u);
  EXPECT_EQ(owner.use_count(), 1);
  g.reset();
  EXPECT_FALSE(mem_test::ArenaListed(arena));
}

// A thread that keeps blocks of a group and then sits idle does not hold the group's memory
// once the group is closed and gone.
TEST_F(ThreadBlockCacheTest, ClosingTakesBackWhatAnIdleThreadKeeps) {
  auto owner = std::make_shared<int>(0);
  auto g = MemGroup::Create("close-idle", 4, mem_test::AnchorOf(owner));
  MemArena* arena = g->Arena();
  rt_test::Latch kept(1), closed(1);
  ThreadBlockCache* theirs = nullptr;
  std::thread idle([&] {
    NBThread::Current();
    theirs = ThreadBlockCache::Current();
    for (int i = 0; i < 5; ++i) mem_test::Cycle(g->AllocateBlock(kBytes));
    kept.CountDown();
    closed.Wait();
  });
  ASSERT_TRUE(kept.Wait());
  EXPECT_GT(theirs->Held(kClass), 0u);
  g->Close();
  EXPECT_EQ(theirs->Held(kClass), 0u);
  EXPECT_EQ(owner.use_count(), 1);
  g.reset();
  EXPECT_FALSE(mem_test::ArenaListed(arena));
  closed.CountDown();
  idle.join();
}

TEST_F(ThreadBlockCacheTest, TrimTakesBackMagazinesUntouchedSinceTheLastPass) {
  auto g = MemGroup::Create("trim-idle");
  SizedMsgPool& pool = *g->GetSizedAllocatorBase(kBytes).pool;
  std::vector<SizedMessageMemBase*> held;
  for (int i = 0; i < 4; ++i) held.push_back(g->AllocateBlock(kBytes));
  for (auto* b : held) mem_test::Cycle(b);
  const uint32_t kept = cache->Held(kClass);
  EXPECT_GE(kept, 4u);
  pool.Trim();  // used since the last pass: kept
  EXPECT_EQ(cache->Held(kClass), kept);
  pool.Trim();  // idle for a whole pass: back to the pool
  EXPECT_EQ(cache->Held(kClass), 0u);
  EXPECT_EQ(pool.freeCount.load(), kept);
  EXPECT_EQ(pool.InUse(), 0u);
}

TEST_F(ThreadBlockCacheTest, AThreadThatEndsGivesItsBlocksBack) {
  auto g = MemGroup::Create("ends");
  SizedMsgPool& pool = *g->GetSizedAllocatorBase(kBytes).pool;
  uint32_t kept = 0;
  std::thread([&] {
    NBThread* t = NBThread::Current();
    for (int i = 0; i < 3; ++i) mem_test::Cycle(g->AllocateBlock(kBytes));
    kept = ThreadBlockCache::Current()->Held(kClass);
    EXPECT_GT(kept, 0u);
    t->DetachFromThread();
    delete t;
  }).join();
  EXPECT_EQ(pool.freeCount.load(), kept);
  EXPECT_EQ(pool.InUse(), 0u);
}

}  // namespace
