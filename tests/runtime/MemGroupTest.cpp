#include "runtime/MemGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "MemTestSupport.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::MemArena;
using nbrt::MemGroup;
using nbrt::SizedMessageMemBase;
using nbrt::SizedMsgAllocatorBase;
using nbrt::SizedMsgPool;

namespace {

TEST(MemGroupTest, SizeClasses) {
  struct Case {
    size_t n;
    int sizeClassOf;
    int classFor;
  } cases[] = {{1, 0, 6},        {2, 1, 6},         {64, 6, 6},           {65, 7, 7},
               {4096, 12, 12},   {4097, 13, 13},    {8388608, 23, 23},    {8388609, 24, -1},
               {size_t{1} << 40, 40, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(MemGroup::SizeClassOf(c.n), c.sizeClassOf) << c.n;
    EXPECT_EQ(MemGroup::ClassFor(c.n), c.classFor) << c.n;
  }

  auto g = MemGroup::Create("classes");
  ASSERT_TRUE(g);
  EXPECT_EQ(&g->GetSizedAllocatorBase(1), &g->GetSizedAllocatorBase(64));
  EXPECT_EQ(g->GetSizedAllocatorBase(1).blockSize, 64u);
  EXPECT_EQ(g->GetSizedAllocatorBase(65).blockSize, 128u);
  EXPECT_EQ(g->GetSizedAllocatorBase(8388608).blockSize, 8388608u);
  EXPECT_EQ(g->GetSizedAllocatorBase(65).pool->name, "128");
}

// A request above the largest class never indexes past the class table: the pool lookup
// refuses it and the block helper serves it outside the pools.
TEST(MemGroupTest, RequestsAboveTheLargestClassAreServedOutsideThePools) {
  auto g = MemGroup::Create("oversize");
  EXPECT_THROW(g->GetSizedAllocatorBase(8388609), std::length_error);
  EXPECT_THROW(g->GetSizedAllocatorBase(size_t{1} << 62), std::length_error);

  const size_t n = 8388609 + 4096;
  const size_t before = g->Arena()->BlockCount();
  SizedMessageMemBase* b = g->AllocateBlock(n);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->PayloadSize(), n);
  std::memset(b->GetData(), 0x7E, n);
  static int hookRuns;
  hookRuns = 0;
  b->Init(9, 0, 0, [](void*) { ++hookRuns; });
  mem_test::Cycle(b);
  EXPECT_EQ(hookRuns, 1);
  EXPECT_EQ(g->Arena()->BlockCount(), before);  // freed, not pooled
  for (int k = 0; k < MemGroup::kClassSlots; ++k) EXPECT_EQ(g->PoolOfClass(k) != nullptr, false) << k;
}

TEST(MemGroupTest, ReleasedBlockRunsItsHookOnceAndIsHandedOutAgain) {
  auto g = MemGroup::Create("reuse");
  SizedMsgAllocatorBase& pool = g->GetSizedAllocatorBase(200);
  SizedMessageMemBase* b = pool.Allocate();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->RefCount(), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b->GetData()) % 8, 0u);
  EXPECT_EQ(b->GetBegin(), b->GetData());

  static std::vector<void*> seen;
  seen.clear();
  b->Init(42, 16, 16, [](void* obj) { seen.push_back(obj); });
  EXPECT_EQ(b->GetType(), 42u);
  EXPECT_EQ(b->GetEnd(), static_cast<char*>(b->GetData()) + 16);
  mem_test::Cycle(b);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], static_cast<char*>(b->GetData()) + 16);
  EXPECT_EQ(pool.pool->freeCount.load(), 1u);
  EXPECT_EQ(pool.pool->InUse(), 0u);

  SizedMessageMemBase* again = pool.Allocate();
  EXPECT_EQ(again, b);
  EXPECT_EQ(again->RefCount(), 1);
  mem_test::Cycle(again);  // a reused block without a new hook runs nothing of the last object
  EXPECT_EQ(seen.size(), 1u);
}

TEST(MemGroupTest, CloseRefusesAllocationsAndEmptiesOnTheLastRelease) {
  auto owner = std::make_shared<int>(0);
  auto g = MemGroup::Create("ext", 7, mem_test::AnchorOf(owner));
  SizedMsgAllocatorBase& small = g->GetSizedAllocatorBase(64);
  SizedMsgAllocatorBase& large = g->GetSizedAllocatorBase(5000);
  SizedMessageMemBase* held = small.Allocate();
  SizedMessageMemBase* spare = small.Allocate();
  mem_test::Cycle(spare);  // one free block in the small pool
  mem_test::Cycle(large.Allocate());
  EXPECT_EQ(owner.use_count(), 3);  // two pools hold the anchor

  g->Close();
  EXPECT_TRUE(g->IsClosed());
  EXPECT_EQ(owner.use_count(), 2);  // the idle pool emptied at once
  EXPECT_EQ(large.pool->freeCount.load(), 0u);

  small.pool->highWater = 0;
  EXPECT_EQ(small.Allocate(), nullptr);
  EXPECT_EQ(large.Allocate(), nullptr);
  EXPECT_EQ(small.pool->highWater.load(), 2u);  // refused, still counted

  ASSERT_TRUE(held->AddRef());
  held->Release();  // the last block of the closed pool
  EXPECT_EQ(small.pool->freeCount.load(), 0u);
  EXPECT_EQ(owner.use_count(), 1);

  g->Close();  // a second close changes nothing
  EXPECT_EQ(small.Allocate(), nullptr);
  EXPECT_FALSE(g->RunMaintenance());
  EXPECT_EQ(g->AllocateBlock(9000000), nullptr);
}

TEST(MemGroupTest, TrimKeepsRecentNeed) {
  struct Case {
    uint32_t highWater;  // every pass
    uint32_t freeBlocks;
    uint32_t freeAfter;
  } cases[] = {
      {0, 10, 5},    // keep = 0 + 0 + 10 / 2
      {16, 40, 40},  // keep = max(16 + 20, 3 * 16) = 48
      {4, 40, 24},   // keep = 4 + 20 = 24
  };
  for (const auto& c : cases) {
    auto g = MemGroup::Create("trim");
    SizedMsgAllocatorBase& a = g->GetSizedAllocatorBase(1000);
    std::vector<SizedMessageMemBase*> blocks;
    for (uint32_t i = 0; i < c.freeBlocks; ++i) blocks.push_back(a.Allocate());
    for (auto* b : blocks) mem_test::Cycle(b);
    SizedMsgPool& p = *a.pool;
    ASSERT_EQ(p.freeCount.load(), c.freeBlocks);
    const size_t arenaBlocks = g->Arena()->BlockCount();
    for (int pass = 1; pass <= 16; ++pass) {
      p.highWater = c.highWater;
      p.Trim();
      if (pass < 16) {
        ASSERT_EQ(p.freeCount.load(), c.freeBlocks) << "trimmed before the 16th pass";
      }
    }
    EXPECT_EQ(p.freeCount.load(), c.freeAfter) << c.highWater << "/" << c.freeBlocks;
    EXPECT_EQ(g->Arena()->BlockCount(), arenaBlocks - (c.freeBlocks - c.freeAfter));
    // What stays is still handed out.
    if (c.freeAfter) mem_test::Cycle(a.Allocate());
  }
}

TEST(MemGroupTest, MaintenanceRunsLiveCallbacksOnceEachInOrder) {
  auto g = MemGroup::Create("maint");
  std::vector<int> order;
  MemGroup::CallbackHandle first(new MemGroup::Callback([&] { order.push_back(1); }));
  MemGroup::CallbackHandle second(new MemGroup::Callback([&] { order.push_back(2); }));
  g->RegisterMaintenance(first);
  g->RegisterMaintenance(second);
  g->RegisterMaintenance(MemGroup::CallbackHandle(first));  // same block: not added twice
  EXPECT_TRUE(g->RunMaintenance());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  first.reset();  // the owner let go: the registration goes
  order.clear();
  EXPECT_TRUE(g->RunMaintenance());
  EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST(MemGroupTest, ConcurrentFirstUseGivesOnePoolAndBlocksBalance) {
  auto g = MemGroup::Create("mt");
  constexpr int kThreads = 4;
  std::atomic<int> ready{0};
  std::vector<SizedMsgAllocatorBase*> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      got[t] = &g->GetSizedAllocatorBase(3000);
      std::vector<SizedMessageMemBase*> held;
      for (int i = 0; i < 2000; ++i) {
        SizedMessageMemBase* b = got[t]->Allocate();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->AddRef());
        held.push_back(b);
        if (held.size() > 8) {
          held.front()->Release();
          held.erase(held.begin());
        }
      }
      for (auto* b : held) b->Release();
    });
  for (auto& t : threads) t.join();
  for (auto* p : got) EXPECT_EQ(p, got[0]);
  EXPECT_EQ(got[0]->pool->InUse(), 0u);
  EXPECT_EQ(got[0]->pool->freeCount.load(), g->Arena()->BlockCount() - 1 - 1);  // minus group and pool
}

// Closing while other threads allocate and release: every pool ends empty exactly once, with
// its anchor let go, whichever side saw the last block.
TEST(MemGroupTest, CloseRacingAllocationsEmptiesEveryPool) {
  for (int round = 0; round < 20; ++round) {
    auto owner = std::make_shared<int>(0);
    auto g = MemGroup::Create("race", 0, mem_test::AnchorOf(owner));
    SizedMsgAllocatorBase& a = g->GetSizedAllocatorBase(128);
    SizedMsgAllocatorBase& b = g->GetSizedAllocatorBase(1024);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
      threads.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        SizedMsgAllocatorBase& p = t % 2 ? a : b;
        for (int i = 0; i < 500; ++i) {
          SizedMessageMemBase* blk = p.Allocate();
          if (!blk) break;  // closed
          blk->AddRef();
          blk->Release();
        }
      });
    go = true;
    g->Close();
    for (auto& t : threads) t.join();
    for (auto* p : {&a, &b}) {
      EXPECT_TRUE(p->pool->Closed());
      EXPECT_EQ(p->pool->InUse(), 0u);
      EXPECT_EQ(p->pool->freeCount.load(), 0u);
    }
    EXPECT_EQ(owner.use_count(), 1) << "round " << round;
    EXPECT_EQ(g->Arena()->BlockCount(), 3u);  // the group and its two pools
  }
}

// A group destroyed while a block is still out: the block can still be released, and the
// pools and the arena go back to the system once it has.
TEST(MemGroupTest, DestroyedGroupFreesItsArenaAfterTheLastBlock) {
  auto g = MemGroup::Create("gone");
  MemArena* arena = g->Arena();
  SizedMessageMemBase* b = g->GetSizedAllocatorBase(100).Allocate();
  mem_test::Cycle(g->GetSizedAllocatorBase(100).Allocate());
  ASSERT_TRUE(b->AddRef());
  g.reset();
  EXPECT_TRUE(mem_test::ArenaListed(arena));
  b->Release();
  EXPECT_FALSE(mem_test::ArenaListed(arena));
}

}  // namespace
