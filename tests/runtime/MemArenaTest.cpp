#include "runtime/MemArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/NBHeap.h"
#include "runtime/SpinLock.h"

namespace SpinLock = nbrt::SpinLock;

using nbrt::MemArena;
namespace NBMemory = nbrt::NBMemory;

namespace {

constexpr size_t kRegion = 64 * 1024;

struct ArenaDeleter {
  void operator()(MemArena* a) const { a->Release(); }
};
using ArenaHolder = std::unique_ptr<MemArena, ArenaDeleter>;

ArenaHolder MakeArena(const char* name, size_t region = kRegion, size_t max = MemArena::kNoMaximum,
                      bool mapping = false) {
  return ArenaHolder(MemArena::Create(name, region, max, mapping, MemArena::kNoNumaNode, 6));
}

bool Listed(MemArena* a) {
  std::lock_guard<std::mutex> g(MemArena::GlobalListMutex());
  auto& l = MemArena::GlobalList();
  return std::find(l.begin(), l.end(), a) != l.end();
}

TEST(SpinLockTest, GuardsACounterAcrossThreads) {
  SpinLock::Word word{0};
  int64_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        SpinLock::Lock g(word);
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
  EXPECT_EQ(word.load(), 0u);
  EXPECT_TRUE(SpinLock::SpinBudget() == 1 || SpinLock::SpinBudget() == 4000);
}

TEST(MemArenaTest, BlocksAreAlignedSplitAndMergedBack) {
  auto arena = MakeArena("merge");
  ASSERT_TRUE(arena);
  const size_t ranges0 = arena->FreeRangeCount();
  char* a = static_cast<char*>(arena->Allocate(1));
  char* b = static_cast<char*>(arena->Allocate(100));
  char* c = static_cast<char*>(arena->Allocate(64));
  for (char* p : {a, b, c}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
  }
  std::memset(b, 0xAB, 128);  // 100 rounds up to 128
  EXPECT_EQ(arena->ByteCount(), 64u + 128u + 64u);
  EXPECT_EQ(arena->BlockCount(), 3u);

  arena->Free(a);
  arena->Free(c);
  arena->Free(b);  // joins both neighbours and the rest of the region
  EXPECT_EQ(arena->FreeRangeCount(), ranges0);
  EXPECT_EQ(arena->BlockCount(), 0u);
  EXPECT_EQ(arena->ByteCount(), 0u);

  // Best fit: a 64-byte hole between two blocks is reused by a 64-byte request.
  char* x = static_cast<char*>(arena->Allocate(64));
  char* hole = static_cast<char*>(arena->Allocate(64));
  char* y = static_cast<char*>(arena->Allocate(64));
  arena->Free(hole);
  EXPECT_EQ(arena->Allocate(64), hole);
  arena->Free(x);
  arena->Free(y);
  arena->Free(hole);
}

TEST(MemArenaTest, TrimReturnsHalfTheWhollyFreeRegionsRoundedUp) {
  auto arena = MakeArena("trim");
  ASSERT_TRUE(arena);
  EXPECT_EQ(arena->RegionCount(), 1u);
  // Each request of a whole region size needs a region of its own (the first holds the header).
  void* r1 = arena->Allocate(kRegion);
  void* r2 = arena->Allocate(kRegion);
  void* r3 = arena->Allocate(kRegion);
  ASSERT_TRUE(r1 && r2 && r3);
  EXPECT_EQ(arena->RegionCount(), 4u);

  arena->FreeMemory();  // nothing wholly free
  EXPECT_EQ(arena->RegionCount(), 4u);

  arena->Free(r1);
  arena->Free(r2);
  arena->FreeMemory();  // two wholly free: one goes
  EXPECT_EQ(arena->RegionCount(), 3u);
  arena->FreeMemory();  // one wholly free: it goes
  EXPECT_EQ(arena->RegionCount(), 2u);
  arena->FreeMemory();  // r3 is in use, the first region holds the header
  EXPECT_EQ(arena->RegionCount(), 2u);

  // A region with one small block in use is never returned.
  arena->Free(r3);
  void* small = arena->Allocate(kRegion - 64);
  ASSERT_NE(small, nullptr);
  arena->Free(small);
  void* pin = arena->Allocate(64);
  arena->FreeMemory();
  arena->FreeMemory();
  EXPECT_GE(arena->RegionCount(), 1u);
  std::memset(pin, 1, 64);  // still mapped
  arena->Free(pin);
}

TEST(MemArenaTest, MaximumSizeRefusesNewRegions) {
  auto arena = MakeArena("capped", kRegion, 2 * kRegion);
  ASSERT_TRUE(arena);
  EXPECT_NE(arena->Allocate(kRegion), nullptr);       // second region: at the cap
  EXPECT_EQ(arena->Allocate(kRegion), nullptr);       // a third would pass it
  EXPECT_EQ(arena->Allocate(SIZE_MAX - 10), nullptr);  // absurd request
}

TEST(MemArenaTest, MappedRegionsAreUsable) {
  auto arena = MakeArena("mapped", kRegion, MemArena::kNoMaximum, true);
  ASSERT_TRUE(arena);
  char* big = static_cast<char*>(arena->Allocate(3 * kRegion));
  ASSERT_NE(big, nullptr);
  std::memset(big, 0x5A, 3 * kRegion);
  arena->Free(big);
  arena->FreeMemory();
  EXPECT_EQ(arena->RegionCount(), 1u);
}

TEST(MemArenaTest, ReleaseOfANonLastReferenceOnlyCounts) {
  MemArena* a = MemArena::Create("refs", kRegion, MemArena::kNoMaximum, false, MemArena::kNoNumaNode, 6);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Listed(a));
  a->AddRef();
  EXPECT_EQ(a->Release(), 1);
  EXPECT_TRUE(Listed(a));
  void* p = a->Allocate(64);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(a->Release(), 0);
  EXPECT_FALSE(Listed(a));
}

TEST(MemArenaTest, DescribeUsage) {
  auto arena = MakeArena("App");
  void* a = arena->Allocate(1024);
  void* b = arena->Allocate(1024);
  void* c = arena->Allocate(2048);
  std::string text = "prefix|";
  arena->DescribeUsage(text);
  EXPECT_EQ(text, "prefix|App\n4096 bytes in 3 objects.\nblocks: 3\nfree ranges: 1\n");
  arena->Free(a);
  arena->Free(b);
  arena->Free(c);
}

TEST(MemArenaTest, NameIsCutAtFifteenCharacters) {
  auto arena = MakeArena("a-name-longer-than-fifteen");
  EXPECT_STREQ(arena->Name(), "a-name-longer-t");
}

TEST(MemArenaTest, HeapDeleterDestroysFreesAndHoldsTheArena) {
  MemArena* a = MemArena::Create("heap", kRegion, MemArena::kNoMaximum, false, MemArena::kNoNumaNode, 6);
  struct Obj {
    explicit Obj(int* d) : destroyed(d) {}
    ~Obj() { ++*destroyed; }
    int* destroyed;
  };
  int destroyed = 0;
  {
    auto p = NBMemory::NBHeap::MakeUnique<Obj>(a, &destroyed);
    ASSERT_TRUE(p);
    EXPECT_EQ(a->BlockCount(), 1u);
    EXPECT_EQ(a->Release(), 1);  // the deleter keeps the arena alive
    EXPECT_TRUE(Listed(a));
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(Listed(a));  // the deleter's reference was the last

  MemArena* b = MemArena::Create("alloc", kRegion, MemArena::kNoMaximum, false, MemArena::kNoNumaNode, 6);
  {
    std::vector<int, NBMemory::nbheap_allocator<int>> v{NBMemory::nbheap_allocator<int>(b)};
    for (int i = 0; i < 1000; ++i) v.push_back(i);
    EXPECT_EQ(v[999], 999);
    EXPECT_EQ(b->BlockCount(), 1u);
  }
  EXPECT_EQ(b->BlockCount(), 0u);
  b->Release();
}

TEST(MemArenaTest, ConcurrentAllocateAndFreeBalance) {
  auto arena = MakeArena("mt");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::vector<void*> held;
      for (int i = 0; i < 3000; ++i) {
        held.push_back(arena->Allocate(64 * (1 + (i + t) % 5)));
        if (held.size() > 16) {
          arena->Free(held.front());
          held.erase(held.begin());
        }
      }
      for (void* p : held) arena->Free(p);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(arena->BlockCount(), 0u);
  EXPECT_EQ(arena->ByteCount(), 0u);
}

}  // namespace
