#include "common/AlignedArena.h"

#include <cstdint>
#include <cstring>

#include "runtime/MemArena.h"

using nbrt::MemArena;

namespace nbcommon {

static_assert(sizeof(void*) == 8 && sizeof(size_t) == 8);

void* ArenaAllocateAligned(MemArena* arena, size_t n, size_t p) {
  if (!arena || p == 0 || (p & (p - 1)) != 0) return nullptr;
  const size_t request = ArenaAlignedRequest(n, p);
  void* block = arena->Allocate(request);
  if (!block) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t user = (start + 24 + p - 1) & ~uintptr_t(p - 1);
  auto* words = reinterpret_cast<uint64_t*>(user) - 3;
  words[0] = start;
  words[1] = request;
  words[2] = reinterpret_cast<uintptr_t>(arena);
  std::memset(reinterpret_cast<void*>(user), 0, n);
  return reinterpret_cast<void*>(user);
}

void ArenaFreeAligned(void* p) {
  if (!p) return;
  const auto* words = static_cast<const uint64_t*>(p) - 3;
  auto* arena = reinterpret_cast<MemArena*>(static_cast<uintptr_t>(words[2]));
  arena->Free(reinterpret_cast<void*>(static_cast<uintptr_t>(words[0])));
}

}  // namespace nbcommon
