/*
 * Checks that aligned blocks carved from a MemArena come back aligned and zeroed, and that freeing
 * them brings the arena's block count to zero.
 */
#include "common/AlignedArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/MemArena.h"

using nbrt::MemArena;

using nbcommon::ArenaAlignedRequest;
using nbcommon::ArenaAllocateAligned;
using nbcommon::ArenaFreeAligned;

namespace {

TEST(AlignedArena, AlignsZeroesAndReturnsEveryBlock) {
  MemArena* arena = MemArena::Create("aligned", 1 << 20, MemArena::kNoMaximum, false, MemArena::kNoNumaNode, 0);
  ASSERT_NE(arena, nullptr);
  // Both expected values are size plus alignment plus 23: 128 + 128 + 23 = 279.
  EXPECT_EQ(ArenaAlignedRequest(128, 128), 279u);
  EXPECT_EQ(ArenaAlignedRequest(2, 2), 27u);
  std::vector<void*> blocks;
  for (int round = 0; round < 3; ++round) {
    // Twelve powers of two a round, each both size and alignment, so p - 1 masks the bits that
    // must be zero.
    for (size_t p = 2; p <= 4096; p *= 2) {
      void* b = ArenaAllocateAligned(arena, p, p);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(b) & (p - 1), 0u) << p;
      const std::vector<unsigned char> zero(p, 0);
      EXPECT_EQ(std::memcmp(b, zero.data(), p), 0);
      std::memset(b, 0xAB, p);  // dirty it so a reused block must be zeroed again
      blocks.push_back(b);
    }
    for (void* b : blocks) ArenaFreeAligned(b);
    blocks.clear();
    EXPECT_EQ(arena->BlockCount(), 0u);
  }
  EXPECT_EQ(ArenaAllocateAligned(arena, 8, 3), nullptr);  // not a power of two
  ArenaFreeAligned(nullptr);
  arena->Release();
}

}  // namespace
