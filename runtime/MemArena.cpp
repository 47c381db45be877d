/*
 * Carves blocks out of mmapped regions and takes them back, keeping the bookkeeping in maps beside
 * the memory instead of in a header before each block. Allocation searches the free ranges by
 * size, maps another region when nothing fits, and records the length taken in blocks_. Free looks
 * that length up, merges the range with its neighbours and returns it to both free indexes, and
 * FreeMemory unmaps regions that a single free range covers. These maps change together under
 * lock_, except in Create, before the arena is shared, and in the last Release.
 */
#include "runtime/MemArena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "runtime/MemWake.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define NB_LSAN_ROOT(p, n) __lsan_register_root_region(p, n)
#define NB_LSAN_UNROOT(p, n) __lsan_unregister_root_region(p, n)
#else
#define NB_LSAN_ROOT(p, n) ((void)0)
#define NB_LSAN_UNROOT(p, n) ((void)0)
#endif

namespace nbrt {

namespace {

size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

// Never destroyed: threads that are not joined may still release arenas while the
// process's statics are torn down.
std::vector<MemArena*>& MemArena::GlobalList() {
  static auto* list = new std::vector<MemArena*>;
  return *list;
}

std::mutex& MemArena::GlobalListMutex() {
  static auto* m = new std::mutex;
  return *m;
}

void* MemArena::MapRegion(size_t size, bool fileMapping, int* fd) {
  *fd = -1;
  // Objects placed in regions hold heap memory: the leak checker must see regions as roots.
  if (!fileMapping) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    NB_LSAN_ROOT(p, size);
    return p;
  }
  // The region keeps this descriptor until UnmapRegion closes it; a failure below closes it at
  // once, so *fd is set just on success.
  int f = memfd_create("nbarena", MFD_CLOEXEC);
  if (f < 0) return nullptr;
  if (ftruncate(f, static_cast<off_t>(size)) != 0) {
    close(f);
    return nullptr;
  }
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, f, 0);
  if (p == MAP_FAILED) {
    close(f);
    return nullptr;
  }
  *fd = f;
  NB_LSAN_ROOT(p, size);
  return p;
}

void MemArena::UnmapRegion(uintptr_t base, const Region& r) {
  NB_LSAN_UNROOT(reinterpret_cast<void*>(base), r.size);
  munmap(reinterpret_cast<void*>(base), r.size);  // a failure is not retried
  if (r.fd >= 0) close(r.fd);
}

MemArena::MemArena(const char* name, size_t regionSize, size_t maxSize, bool fileMapping, int numaNode,
                   size_t alignment, size_t pageSize)
    : pageSize_(pageSize),
      alignment_(alignment),
      regionSize_(regionSize),
      maxSize_(maxSize),
      numaNode_(numaNode),
      fileMapping_(fileMapping) {
  std::memset(name_, 0, sizeof name_);
  if (name) std::strncpy(name_, name, sizeof name_ - 1);
}

MemArena* MemArena::Create(const char* name, size_t regionSize, size_t maxSize, bool fileMapping, int numaNode,
                           int alignShift) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // From 8 bytes (shift 3) to 4096 (shift 12). That is no more than a page, so region bases are
  // aligned, and cutting them in multiples of it keeps blocks aligned.
  const size_t alignment = size_t{1} << std::clamp(alignShift, 3, 12);
  const size_t first = RoundUp(std::max(regionSize, kMinRegion), page);
  const size_t header = RoundUp(sizeof(MemArena), alignment);
  const size_t size = std::max(first, RoundUp(header + kMinBlock, page));
  if (maxSize != kNoMaximum && size > maxSize) return nullptr;
  int fd;
  void* base = MapRegion(size, fileMapping, &fd);
  if (!base) return nullptr;

  auto* arena = new (base) MemArena(name, regionSize, maxSize, fileMapping, numaNode, alignment, page);
  const auto b = reinterpret_cast<uintptr_t>(base);
  arena->regions_.emplace(b, Region{size, fd});
  arena->mappedBytes_ = size;
  // The free range starts behind the header, so it never spans the whole first region. Free and
  // FreeMemory therefore never take that region for empty, and the header stays mapped until the
  // last Release.
  arena->InsertFree(b + header, size - header);
  {
    std::lock_guard<std::mutex> g(GlobalListMutex());
    GlobalList().push_back(arena);
  }
  return arena;
}

// Both indexes hold the same ranges, by address for merging and by size for fitting. To resize a
// range, erase it with its old size and insert it anew.
void MemArena::InsertFree(uintptr_t addr, size_t size) {
  freeByAddr_.emplace(addr, size);
  freeBySize_.emplace(size, addr);
}

void MemArena::EraseFree(uintptr_t addr, size_t size) {
  freeByAddr_.erase(addr);
  freeBySize_.erase({size, addr});
}

std::map<uintptr_t, MemArena::Region>::iterator MemArena::RegionOf(uintptr_t addr) {
  auto it = regions_.upper_bound(addr);
  if (it == regions_.begin()) return regions_.end();
  --it;
  return addr < it->first + it->second.size ? it : regions_.end();
}

bool MemArena::AddRegionLocked(size_t need) {
  // A request larger than the usual region gets a region of its own size in whole pages: 11000000
  // bytes with 4096-byte pages map 11001856.
  const size_t size = RoundUp(std::max({need, regionSize_, kMinNewRegion}), pageSize_);
  if (maxSize_ != kNoMaximum && mappedBytes_ + size > maxSize_) return false;
  int fd;
  void* base = MapRegion(size, fileMapping_, &fd);
  if (!base) return false;
  const auto b = reinterpret_cast<uintptr_t>(base);
  regions_.emplace(b, Region{size, fd});
  mappedBytes_ += size;
  InsertFree(b, size);
  return true;
}

void* MemArena::Allocate(size_t n) {
  void* p = nullptr;
  return AllocateMany(n, &p, 1) ? p : nullptr;
}

size_t MemArena::AllocateMany(size_t n, void** out, size_t count) {
  // Keeps the rounding below from wrapping. With 64-byte alignment, 1 byte becomes 64 and 65
  // become 128.
  if (n > SIZE_MAX / 2) return 0;
  n = RoundUp(std::max(n, kMinBlock), alignment_);
  SpinLock::Lock g(lock_);
  size_t made = 0;
  for (; made < count; ++made) {
    out[made] = AllocateLocked(n);
    if (!out[made]) break;
  }
  return made;
}

void* MemArena::AllocateLocked(size_t n) {
  // The smallest range that fits, at the lowest address among equal sizes, as 0 sorts before them
  // all.
  auto it = freeBySize_.lower_bound({n, 0});
  if (it == freeBySize_.end()) {
    if (!AddRegionLocked(n)) return nullptr;
    it = freeBySize_.lower_bound({n, 0});
    if (it == freeBySize_.end()) return nullptr;
  }
  const auto [size, addr] = *it;
  EraseFree(addr, size);
  size_t taken = size;
  // A remainder of 64 bytes or less stays with the block: asking for 128 takes the whole of a
  // 192-byte range, but leaves 128 of a 256-byte one. The length taken is recorded, so Free
  // returns the slack too.
  if (size - n > kMinBlock) {
    InsertFree(addr + n, size - n);
    taken = n;
  }
  blocks_.emplace(addr, taken);
  ++blockCount_;
  byteCount_ += taken;
  return reinterpret_cast<void*>(addr);
}

void MemArena::Free(void* block) {
  if (!block) return;
  auto addr = reinterpret_cast<uintptr_t>(block);
  std::shared_ptr<MemWake> poke;
  {
    SpinLock::Lock g(lock_);
    auto bit = blocks_.find(addr);
    if (bit == blocks_.end()) return;  // not ours, or already freed
    size_t size = bit->second;
    blocks_.erase(bit);
    --blockCount_;
    byteCount_ -= size;

    // Merge with the free ranges directly before and after, within the same region only.
    auto region = RegionOf(addr);
    // The system may map two regions back to back. A range merged across their border would match
    // neither region's size, and FreeMemory could then unmap neither, so both neighbours are
    // checked against these bounds.
    const uintptr_t lo = region->first, hi = region->first + region->second.size;
    auto next = freeByAddr_.lower_bound(addr);
    if (next != freeByAddr_.end() && next->first == addr + size && next->first < hi) {
      const size_t nsize = next->second;
      EraseFree(next->first, nsize);
      size += nsize;
    }
    auto prev = freeByAddr_.lower_bound(addr);
    if (prev != freeByAddr_.begin()) {
      --prev;
      if (prev->first >= lo && prev->first + prev->second == addr) {
        const uintptr_t paddr = prev->first;
        const size_t psize = prev->second;
        EraseFree(paddr, psize);
        addr = paddr;
        size += psize;
      }
    }
    InsertFree(addr, size);
    // A region left without blocks: a parked group's trim has memory to give back.
    if (addr == lo && addr + size == hi && wake_ && wake_->listening.load(std::memory_order_relaxed)) poke = wake_;
  }
  // Called after the lock is dropped, since it may post work to a strand; the copied pointer keeps
  // the MemWake alive meanwhile.
  if (poke) poke->Poke();
}

bool MemArena::HasWhollyFreeRegion() {
  SpinLock::Lock g(lock_);
  for (const auto& [base, r] : regions_) {
    auto f = freeByAddr_.find(base);
    if (f != freeByAddr_.end() && f->second == r.size) return true;
  }
  return false;
}

int32_t MemArena::Release() {
  const int32_t old = refs_.fetch_sub(1, std::memory_order_acq_rel);
  if (old != 1) return old - 1;
  {
    std::lock_guard<std::mutex> g(GlobalListMutex());
    auto& list = GlobalList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
  }
  // The header lives in one of the regions: take the list out, destroy, then unmap.
  std::vector<std::pair<uintptr_t, Region>> regions(regions_.begin(), regions_.end());
  // The members are destroyed while their memory is still mapped; after this, only the local copy
  // of the regions may be used.
  this->~MemArena();
  for (auto& [base, r] : regions) UnmapRegion(base, r);
  return 0;
}

void MemArena::FreeMemory() {
  std::vector<std::pair<uintptr_t, Region>> released;
  {
    SpinLock::Lock g(lock_);
    auto whollyFree = [this](const std::pair<const uintptr_t, Region>& r) {
      auto f = freeByAddr_.find(r.first);
      return f != freeByAddr_.end() && f->second == r.second.size;
    };
    size_t count = 0;
    for (const auto& r : regions_) count += whollyFree(r) ? 1 : 0;
    // 1 empty region gives 1, 3 give 2 and 5 give 3, so repeated passes reach zero even from a
    // single one.
    size_t n = (count + 1) / 2;
    for (auto it = regions_.begin(); it != regions_.end() && n > 0;) {
      if (whollyFree(*it)) {
        // Leaving the free indexes and regions_ under the lock means no allocation can land here;
        // the slower munmap then runs without holding up other threads.
        EraseFree(it->first, it->second.size);
        mappedBytes_ -= it->second.size;
        released.emplace_back(it->first, it->second);
        it = regions_.erase(it);
        --n;
      } else {
        ++it;
      }
    }
  }
  for (auto& [base, r] : released) UnmapRegion(base, r);
}

// Appends to out without clearing it. The byte total counts the lengths handed out, rounding and
// slack included, not the sizes asked for.
void MemArena::DescribeUsage(std::string& out) {
  SpinLock::Lock g(lock_);
  out += name_;
  out += "\n";
  out += std::to_string(byteCount_);
  out += " bytes in ";
  out += std::to_string(blockCount_);
  out += " objects.";
  out += "\n";
  out += "blocks: ";
  out += std::to_string(blocks_.size());
  out += "\n";
  out += "free ranges: ";
  out += std::to_string(freeByAddr_.size());
  out += "\n";
}

size_t MemArena::BlockCount() {
  SpinLock::Lock g(lock_);
  return blockCount_;
}

size_t MemArena::ByteCount() {
  SpinLock::Lock g(lock_);
  return byteCount_;
}

size_t MemArena::RegionCount() {
  SpinLock::Lock g(lock_);
  return regions_.size();
}

size_t MemArena::FreeRangeCount() {
  SpinLock::Lock g(lock_);
  return freeByAddr_.size();
}

}  // namespace nbrt
