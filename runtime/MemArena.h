#pragma once
// A named heap of large page regions. Blocks are carved best-fit from free ranges, merged
// with their free neighbours on return; wholly free regions go back to the system in
// trims (half of them, rounded up, per pass) or all at once when the last reference goes.
// The arena's header lives inside its own first region.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/SpinLock.h"

namespace nbrt {

class MemWake;

class MemArena {
 public:
  static constexpr size_t kMinRegion = 169;
  static constexpr size_t kMinNewRegion = 112;
  static constexpr size_t kMinBlock = 64;
  static constexpr size_t kNoMaximum = 0;
  static constexpr int kNoNumaNode = -1;

  // A new arena with one reference, or null when the first region cannot be had. Memory
  // groups reach this through MemGroup::CreateArena.
  static MemArena* Create(const char* name, size_t regionSize, size_t maxSize, bool fileMapping,
                          int numaNode, int alignShift);

  // At least n bytes aligned to the arena's alignment, or null.
  void* Allocate(size_t n);
  // Up to count blocks of n bytes under one lock, into out; returns how many.
  size_t AllocateMany(size_t n, void** out, size_t count);
  void Free(void* block);

  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the last one unlists the arena and returns all its regions.
  int32_t Release();

  // Gives back half (rounded up) of the regions that hold no block.
  void FreeMemory();
  // Whether a region holds no block (a trim would give memory back).
  bool HasWhollyFreeRegion();
  // The memory group to poke, while it listens, when a free leaves a region without blocks.
  // Set once, before the arena is shared.
  void SetWake(std::shared_ptr<MemWake> wake) { wake_ = std::move(wake); }
  void DescribeUsage(std::string& out);

  // Every live arena of the process (guard with GlobalListMutex).
  static std::vector<MemArena*>& GlobalList();
  static std::mutex& GlobalListMutex();

  const char* Name() const { return name_; }
  size_t BlockCount();
  size_t ByteCount();
  size_t RegionCount();
  size_t FreeRangeCount();
  size_t RegionSize() const { return regionSize_; }
  size_t Alignment() const { return alignment_; }
  int32_t RefCount() const { return refs_.load(std::memory_order_acquire); }

 private:
  struct Region {
    size_t size;
    int fd;  // memfd of a mapped region, else -1
  };
  using FreeBySize = std::set<std::pair<size_t, uintptr_t>>;

  MemArena(const char* name, size_t regionSize, size_t maxSize, bool fileMapping, int numaNode,
           size_t alignment, size_t pageSize);
  ~MemArena() = default;

  static void* MapRegion(size_t size, bool fileMapping, int* fd);
  static void UnmapRegion(uintptr_t base, const Region& r);

  void InsertFree(uintptr_t addr, size_t size);
  void EraseFree(uintptr_t addr, size_t size);
  bool AddRegionLocked(size_t need);
  void* AllocateLocked(size_t n);  // n already rounded
  std::map<uintptr_t, Region>::iterator RegionOf(uintptr_t addr);

  char name_[16];
  std::atomic<int32_t> refs_{1};
  std::map<uintptr_t, Region> regions_;
  std::map<uintptr_t, size_t> freeByAddr_;
  FreeBySize freeBySize_;
  std::unordered_map<uintptr_t, size_t> blocks_;
  std::shared_ptr<MemWake> wake_;
  SpinLock::Word lock_{0};
  size_t blockCount_ = 0;
  size_t byteCount_ = 0;
  size_t pageSize_;
  size_t alignment_;
  size_t regionSize_;
  size_t maxSize_;
  size_t mappedBytes_ = 0;
  int numaNode_;
  bool fileMapping_;
};

}  // namespace nbrt
