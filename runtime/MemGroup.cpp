/*
 * Serves message blocks by size and runs the upkeep of the memory behind them. A request goes to
 * the calling thread's cache, to the pool of its class, which is built on first use, or, above the
 * largest class, to a block of its own in the arena. Each new pool registers its maintenance
 * callback, and RunPass calls those whose owners still live. lock_ guards pool making and closing,
 * mutex_ the registrations; where both are held, lock_ is taken first.
 */
#include "runtime/MemGroup.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "runtime/MemWake.h"
#include "runtime/NBHeap.h"
#include "runtime/ThreadBlockCache.h"

namespace nbrt {

using nbextensions::ExtLifetime2;

namespace {

using PoolFactory = SizedMsgAllocatorBase* (*)(MemArena*, std::shared_ptr<const ExtLifetime2>);

template <int K>
SizedMsgAllocatorBase* MakeAllocator(MemArena* arena, std::shared_ptr<const ExtLifetime2> anchor) {
  auto* p = NBMemory::NBHeap::New<SizedMsgAllocator<(size_t{1} << K)>>(arena, arena, std::move(anchor));
  if (p) p->deleter = NBMemory::NBHeap::heap_deleter<SizedMsgAllocatorBase>(arena);
  return p;
}

// The table is indexed by the class itself: slots 0 to 5 stay null, and slot k from 6 to 23 makes
// the pool for blocks of 2 to the power k bytes.
template <int... K>
constexpr std::array<PoolFactory, MemGroup::kClassSlots> Factories(std::integer_sequence<int, K...>) {
  std::array<PoolFactory, MemGroup::kClassSlots> table{};
  ((table[K + MemGroup::kMinClass] = &MakeAllocator<K + MemGroup::kMinClass>), ...);
  return table;
}

constexpr auto kFactories =
    Factories(std::make_integer_sequence<int, MemGroup::kMaxClass - MemGroup::kMinClass + 1>{});

// Mend: a one-off block above the largest class, its own unpooled state, freed when
// finished. Without it a message above 8 MB (a long list or history the peer sends whole)
// could not be built at all and would be lost.
class OversizeBlock final : public SizedMessageMemBase {
 public:
  explicit OversizeBlock(std::shared_ptr<SizedMsgPool> pool) : SizedMessageMemBase(std::move(pool)) {}
};

}  // namespace

MemArena* MemGroup::CreateArena(const char* name, size_t regionSize, size_t maxSize, bool fileMapping,
                                int numaNode, int alignShift) {
  return MemArena::Create(name, regionSize, maxSize, fileMapping, numaNode, alignShift);
}

MemGroup::MemGroup(std::string name, MemArena* arena, std::weak_ptr<const ExtLifetime2> anchor)
    : name_(std::move(name)), arena_(arena), anchor_(std::move(anchor)) {}

std::shared_ptr<MemGroup> MemGroup::Create(const std::string& name, int /*number*/,
                                           std::weak_ptr<const ExtLifetime2> anchor) {
  // The larger of 3 and 6, so the arena aligns blocks to 64 bytes.
  const int shift = std::max(SizeClassOf(8), SizeClassOf(64));
  MemArena* arena = CreateArena(name.c_str(), kRegionSize, MemArena::kNoMaximum, false, MemArena::kNoNumaNode, shift);
  if (!arena) return nullptr;
  MemGroup* g = NBMemory::NBHeap::New<MemGroup>(arena, name, arena, std::move(anchor));
  if (!g) {
    arena->Release();
    return nullptr;
  }
  // The group lies inside its own arena. Its arena pointer is read before the destructor runs, and
  // the reference is dropped last because that may unmap the memory p points to.
  std::shared_ptr<MemGroup> group(g, [](MemGroup* p) {
    MemArena* a = p->arena_;
    p->~MemGroup();
    a->Free(p);
    a->Release();
  });
  group->self_ = group;
  std::weak_ptr<MemGroup> weak = group;
  group->wake_ = std::make_shared<MemWake>();
  group->wake_->group_ = weak;
  arena->SetWake(group->wake_);
  // Holds the group weakly, since the group owns this callback and a strong pointer would keep it
  // alive forever. With 3 empty regions, one run frees 2 and returns false, asking for another
  // pass.
  group->arenaTrim_ = QuietHandle(new QuietCallback([weak] {
    auto gr = weak.lock();
    if (!gr) return true;
    gr->arena_->FreeMemory();
    return !gr->arena_->HasWhollyFreeRegion();
  }));
  group->RegisterMaintenance(group->arenaTrim_);
  return group;
}

MemGroup::~MemGroup() {
  for (auto& slot : pools_) {
    if (SizedMsgAllocatorBase* p = slot.exchange(nullptr)) {
      // The deleter is stored in the object it destroys, so it is moved out before the call.
      auto deleter = std::move(p->deleter);
      deleter(p);
    }
  }
  {
    std::lock_guard<std::mutex> g(mutex_);
    registrations_.clear();
  }
  arenaTrim_.reset();
}

void MemGroup::RegisterMaintenance(const CallbackHandle& handle) {
  CallbackHandle weak = NBPtr::make_weak(handle);
  if (!weak.block()) return;
  std::lock_guard<std::mutex> g(mutex_);
  // Handles are compared by control block, so registering the same one twice still runs it once.
  for (const auto& r : registrations_)
    if (r.plain.block() == weak.block()) return;
  registrations_.push_back({std::move(weak), {}});
}

void MemGroup::RegisterMaintenance(const QuietHandle& handle) {
  QuietHandle weak = NBPtr::make_weak(handle);
  if (!weak.block()) return;
  std::lock_guard<std::mutex> g(mutex_);
  for (const auto& r : registrations_)
    if (r.quiet.block() == weak.block()) return;
  registrations_.push_back({{}, std::move(weak)});
}

bool MemGroup::RunMaintenance() {
  bool quiet;
  return RunPass(&quiet);
}

bool MemGroup::RunPass(bool* quiet) {
  *quiet = false;
  if (IsClosed()) return false;
  struct Live {
    CallbackHandle plain;
    QuietHandle quiet;
  };
  std::vector<Live> live;
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto out = registrations_.begin();
    for (auto& r : registrations_) {
      // Strong copies keep the callbacks alive through the pass. They are called after mutex_ is
      // released, so a callback may itself register another; dead entries are squeezed out in
      // place, which keeps registration order.
      Live l{CallbackHandle(r.plain), QuietHandle(r.quiet)};
      if (!l.plain && !l.quiet) continue;  // its owner let go
      live.push_back(std::move(l));
      if (&*out != &r) *out = std::move(r);
      ++out;
    }
    registrations_.erase(out, registrations_.end());
  }
  bool allQuiet = true;
  for (auto& l : live) {
    // A part that is not quiet does not stop the rest from running. A plain callback cannot
    // report, so it counts as work left.
    if (l.plain) {
      (*l.plain)();
      allQuiet = false;
    } else if (!(*l.quiet)()) {
      allQuiet = false;
    }
  }
  *quiet = allQuiet;
  return true;
}

SizedMsgAllocatorBase* MemGroup::MakePool(int k) {
  bool made = false;
  SizedMsgAllocatorBase* pool = MakePoolLocked(k, &made);
  // A parked pass did not see this pool: it has work from now on.
  if (made) wake_->Poke();
  return pool;
}

SizedMsgAllocatorBase* MemGroup::MakePoolLocked(int k, bool* made) {
  // Two threads may both have found the slot empty; the second one finds the first one's pool
  // here.
  SpinLock::Lock g(lock_);
  if (SizedMsgAllocatorBase* existing = pools_[k].load(std::memory_order_acquire)) return existing;
  SizedMsgAllocatorBase* pool = kFactories[k](arena_, anchor_.lock());
  if (!pool) throw std::bad_alloc();
  pool->pool->wake = wake_;
  // Close reaches just the pools already in their slots, so a pool made after it is closed here.
  // As both hold lock_, no pool slips between them.
  if (closed_) pool->pool->Close();
  RegisterMaintenance(pool->maintenance);
  SizedMsgAllocatorBase* expected = nullptr;
  // Publishing comes last: from here on GetSizedAllocatorBase returns the pool without the lock,
  // so its wake and closed state must already be set.
  if (!pools_[k].compare_exchange_strong(expected, pool, std::memory_order_seq_cst)) {
    auto deleter = std::move(pool->deleter);
    deleter(pool);
    return expected;
  }
  *made = true;
  return pool;
}

SizedMsgAllocatorBase& MemGroup::MakePoolFor(size_t n) {
  const int k = ClassFor(n);
  if (k < 0) throw std::length_error("message block above the largest size class");
  return *MakePool(k);
}

SizedMessageMemBase* MemGroup::AllocateBlock(size_t n) {
  return AllocateBlock(n, ClassFor(n) <= ThreadBlockCache::kMaxClass ? ThreadBlockCache::Current() : nullptr);
}

SizedMessageMemBase* MemGroup::AllocateBlock(size_t n, ThreadBlockCache* cache) {
  // 65 bytes give class 7 and 8388608 give 23; 8388609 give -1 and go on to the one-off block
  // below.
  if (const int k = ClassFor(n); k >= 0) {
    try {
      SizedMsgAllocatorBase& pool = GetSizedAllocatorBase(n);
      // Small blocks through the calling thread's magazine when it has one.
      if (cache && k <= ThreadBlockCache::kMaxClass) return cache->Take(pool);
      return pool.Allocate();
    } catch (const std::bad_alloc&) {  // no memory for the pool itself
      return nullptr;
    }
  }
  // The size bound keeps the sum of header and payload below from wrapping.
  if (IsClosed() || n > SIZE_MAX / 2) return nullptr;
  auto state = std::make_shared<SizedMsgPool>(n, arena_, anchor_.lock());
  state->pooled = false;
  void* mem = arena_->Allocate(sizeof(OversizeBlock) + n);
  if (!mem) return nullptr;
  return new (mem) OversizeBlock(std::move(state));
}

void MemGroup::Close() {
  SpinLock::Lock g(lock_);
  if (closed_) return;
  closed_ = 1;
  closedFlag_.store(true, std::memory_order_release);
  for (auto& slot : pools_)
    if (SizedMsgAllocatorBase* p = slot.load(std::memory_order_acquire)) p->pool->Close();
}

bool MemGroup::IsClosed() {
  // Waits for a Close in progress, so true means the pools in their slots have been closed too.
  SpinLock::Lock g(lock_);
  return closed_ != 0;
}

}  // namespace nbrt
