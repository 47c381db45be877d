#include "ui/draw/PixelMemory.h"

#include <algorithm>
#include <atomic>

#include "runtime/MemArena.h"
#include "runtime/MemGroup.h"

using nbrt::MemArena;
using nbrt::MemGroup;

namespace nbui::draw {

MemArena* GetPixelMemoryGroup() {
  static MemArena* const arena = [] {
    const int alignShift = std::max(MemGroup::SizeClassOf(8), MemGroup::SizeClassOf(64));
    return MemGroup::CreateArena("OffDrawGraphics", 0x6000000, 0xFFFFFFFF, true, MemArena::kNoNumaNode, alignShift);
  }();
  static std::atomic<MemArena*> kept{nullptr};
  MemArena* k = kept.load(std::memory_order_acquire);
  if (k) return k;
  if (arena) {
    MemArena* expected = nullptr;
    if (kept.compare_exchange_strong(expected, arena, std::memory_order_acq_rel)) arena->AddRef();
  }
  return arena;
}

}  // namespace nbui::draw
