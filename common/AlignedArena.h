#pragma once
// Blocks of a memory arena at a power-of-two alignment. The three words below the returned
// address hold the block's start, its size and its arena, so release needs only the address.
#include <cstddef>

namespace nbrt {
class MemArena;
}  // namespace nbrt

namespace nbcommon {

// n zeroed bytes aligned to p (a power of two), or null when the arena has no room.
void* ArenaAllocateAligned(nbrt::MemArena* arena, size_t n, size_t p);
// The bytes the arena is asked for: n + p - 1 plus the three words.
constexpr size_t ArenaAlignedRequest(size_t n, size_t p) { return n + p - 1 + 3 * sizeof(void*); }
// Returns a block of ArenaAllocateAligned to its arena (null does nothing).
void ArenaFreeAligned(void* p);

}  // namespace nbcommon
