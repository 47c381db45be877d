#include "runtime/SizedMessageMem.h"

#include <bit>
#include <new>

#include "runtime/MemWake.h"
#include "runtime/ThreadBlockCache.h"

namespace nbrt {

using nbextensions::ExtLifetime2;

static_assert(sizeof(SizedMessageMemBase) % 8 == 0, "the payload starts on an 8-byte boundary");

SizedMsgPool::SizedMsgPool(size_t blockSize, MemArena* arena, std::shared_ptr<const ExtLifetime2> anchor)
    : name(std::to_string(blockSize)),
      anchor(std::move(anchor)),
      arena(arena),
      blockSize(blockSize),
      sizeClass(blockSize <= 1 ? 0 : static_cast<int>(std::bit_width(blockSize - 1))) {
  arena->AddRef();
}

SizedMsgPool::~SizedMsgPool() {
  // Blocks still on the free list hold this state, so the list is empty here.
  anchor.reset();
  arena->Release();
}

void SizedMsgPool::GiveUseBack(uint32_t n) {
  const uint32_t old = use.fetch_sub(n, std::memory_order_acq_rel);
  if (old == kClosedBit + n) Empty();
}

namespace {
// Header of a depot chain, in the payload of its first block.
struct DepotChain {
  SizedMsgPool::Link* nextChain;
  SizedMsgPool::Link* last;
  uint32_t count;
};
static_assert(sizeof(DepotChain) <= 64, "fits the smallest payload");

DepotChain* ChainOf(SizedMsgPool::Link* first) {
  return reinterpret_cast<DepotChain*>(SizedMessageMemBase::FromLink(first)->FreePayload());
}
}  // namespace

void SizedMsgPool::SpliceDepotLocked() {
  while (Link* first = depot) {
    DepotChain* c = ChainOf(first);
    depot = c->nextChain;
    c->last->next = freeList;
    freeList = first;
  }
}

uint32_t SizedMsgPool::TakeFree(uint32_t max, Link** first, Link** last) {
  if (freeCount.load(std::memory_order_relaxed) == 0) return 0;
  // Reserve the uses first: a closed pool hands out nothing, and a pool whose blocks are
  // counted as in use cannot be emptied under us.
  uint32_t u = use.load(std::memory_order_relaxed);
  for (;;) {
    if (u > kInUseMask) return 0;
    if (use.compare_exchange_weak(u, u + max, std::memory_order_acq_rel, std::memory_order_relaxed)) break;
    NBPrimSync::CpuPause();
  }
  uint32_t taken = 0;
  Link* head = nullptr;
  Link* end = nullptr;
  {
    SpinLock::Lock g(lock);
    if (depot && ChainOf(depot)->count <= max) {
      head = depot;
      DepotChain* c = ChainOf(head);
      depot = c->nextChain;
      end = c->last;
      taken = c->count;
    } else {
      head = freeList;
      for (Link* n = head; n && taken < max / 2; n = n->next) {
        end = n;
        ++taken;
      }
      if (end) freeList = end->next;
    }
    if (end) {
      end->next = nullptr;
      freeCount.store(freeCount.load(std::memory_order_relaxed) - taken, std::memory_order_relaxed);
    }
  }
  *first = taken ? head : nullptr;
  *last = end;
  RaiseHighWater((u & kInUseMask) + taken);
  if (taken < max) GiveUseBack(max - taken);
  return taken;
}

void SizedMsgPool::GiveBack(Link* first, Link* last, uint32_t n, uint32_t maxBatch) {
  std::shared_ptr<MemWake> poke;
  uint32_t old;
  {
    SpinLock::Lock g(lock);
    if (n >= 2 && n <= maxBatch) {
      DepotChain* c = ChainOf(first);
      c->nextChain = depot;
      c->last = last;
      c->count = n;
      depot = first;
    } else {
      last->next = freeList;
      freeList = first;
    }
    freeCount.store(freeCount.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    // The uses go back under the lock, so that the pass's look at the counts under it
    // sees the blocks and their uses together, or this sees its flag.
    old = use.fetch_sub(n, std::memory_order_acq_rel);
    if (listening.load(std::memory_order_relaxed)) [[unlikely]] {
      listening.store(false, std::memory_order_relaxed);
      poke = wake;
    }
  }
  // The blocks just pushed hold this state until the pool lets them go.
  if (old == kClosedBit + n) Empty();
  if (poke) poke->Poke();
}

void SizedMsgPool::Empty() {
  NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>* list;
  {
    SpinLock::Lock g(lock);
    SpliceDepotLocked();
    list = freeList;
    freeList = nullptr;
    freeCount.store(0, std::memory_order_relaxed);
  }
  std::shared_ptr<const ExtLifetime2> last = std::move(anchor);
  // Each block holds this state: keep it alive until the walk is done.
  while (list) {
    auto* next = list->next;
    SizedMessageMemBase::FromLink(list)->Discard();
    list = next;
  }
}

void SizedMsgPool::Close() {
  uint32_t u = use.load(std::memory_order_relaxed);
  for (;;) {
    if (u & kClosedBit) return;
    if (use.compare_exchange_weak(u, u | kClosedBit, std::memory_order_acq_rel, std::memory_order_relaxed)) break;
    NBPrimSync::CpuPause();
  }
  if ((u & kInUseMask) == 0) {
    Empty();
    return;
  }
  // Blocks that threads keep in their magazines come back now, not when those threads
  // next allocate; the last of them empties the pool.
  ThreadBlockCache::TakeBack(this, true);
}

void SizedMsgPool::Poke() {
  listening.store(false, std::memory_order_relaxed);
  if (wake) wake->Poke();
}

bool SizedMsgPool::Quiet() {
  if (ring[(ringIndex + kRing - 1) % kRing] != 0) return false;  // taken from in the last period
  if (highWater.load(std::memory_order_seq_cst) != 0) return false;
  // The pass's own thread keeps its magazine: a pass every 5 s touches it when it files the
  // next one, so no pass would take it back.
  return ThreadBlockCache::UnkeyEmpty(this, ThreadBlockCache::Current());
}

uint32_t SizedMsgPool::IdlePasses() {
  uint32_t free, inUse;
  {
    // Under the lock: a block given back after it is seen here, or sees the flag.
    SpinLock::Lock g(lock);
    free = freeCount.load(std::memory_order_relaxed);
    inUse = InUse();
  }
  // The coming passes as Trim would run them, each sampling a zero high-water.
  uint32_t s = sum, index = ringIndex, n = samples;
  for (uint32_t skipped = 0; skipped <= kRing; ++skipped) {
    s -= ring[index];
    index = (index + 1) % kRing;
    if (n < kRing) ++n;
    if (n < kRing) continue;
    const uint32_t avg = s >> 4;
    uint64_t keep = uint64_t{avg} + inUse + free / 2;
    if (keep < 3ull * avg) keep = 3ull * avg;
    if (keep < free) return skipped;
  }
  return kNever;
}

void SizedMsgPool::SkipQuietPasses(uint32_t n) {
  for (uint32_t i = 0; i < n && i < kRing; ++i) {
    sum -= ring[ringIndex];
    ring[ringIndex] = 0;
    ringIndex = (ringIndex + 1) % kRing;
  }
  average = sum >> 4;
  samples = n >= kRing - samples ? kRing : samples + n;
}

void SizedMsgPool::Trim() {
  // What idle threads keep goes back first, so that it can be trimmed.
  ThreadBlockCache::TakeBack(this, false);
  const uint32_t sample = highWater.exchange(0, std::memory_order_acq_rel);
  sum = sum + sample - ring[ringIndex];
  ring[ringIndex] = sample;
  ringIndex = (ringIndex + 1) % kRing;
  average = sum >> 4;
  if (samples < kRing) ++samples;
  if (samples < kRing) return;

  const uint32_t free = freeCount.load(std::memory_order_acquire);
  uint64_t keep = uint64_t{average} + InUse() + free / 2;
  if (keep < 3ull * average) keep = 3ull * average;
  if (keep >= free) return;

  uint32_t drop = free - static_cast<uint32_t>(keep);
  NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>* chain = nullptr;
  {
    SpinLock::Lock g(lock);
    SpliceDepotLocked();
    NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>** tail = &chain;
    uint32_t taken = 0;
    while (drop > 0 && freeList) {
      *tail = freeList;
      freeList = freeList->next;
      tail = &(*tail)->next;
      --drop;
      ++taken;
    }
    *tail = nullptr;
    freeCount.store(freeCount.load(std::memory_order_relaxed) - taken, std::memory_order_relaxed);
  }
  while (chain) {
    auto* next = chain->next;
    SizedMessageMemBase::FromLink(chain)->Discard();
    chain = next;
  }
}

size_t SizedMessageMemBase::LinkOffset() {
  struct Probe final : SizedMessageMemBase {
    Probe() : SizedMessageMemBase(nullptr) {}
  };
  static const size_t off = [] {
    Probe p;
    return static_cast<size_t>(reinterpret_cast<char*>(p.Link()) -
                               reinterpret_cast<char*>(static_cast<SizedMessageMemBase*>(&p)));
  }();
  return off;
}

bool SizedMessageMemBase::AddRef() {
  int32_t c = refs_.load(std::memory_order_relaxed);
  for (;;) {
    if (c == -1) return false;
    if (refs_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) return true;
    NBPrimSync::CpuPause();
  }
}

void SizedMessageMemBase::Release() {
  const int32_t old = refs_.fetch_sub(1, std::memory_order_acq_rel);
  if (old == 2) {
    DestroyHook hook = hook_;
    hook_ = &NoHook;  // Mend: a reused block must not run the last object's hook again
    hook(GetBegin());
    SizedMsgPool* pool = pool_.get();
    if (!pool->pooled) {
      refs_.store(0, std::memory_order_release);
      Discard();
      return;
    }
    if (pool->sizeClass <= ThreadBlockCache::kMaxClass) {
      if (ThreadBlockCache* cache = ThreadBlockCache::Current(); cache && cache->Put(this)) return;
    }
    std::shared_ptr<MemWake> poke;
    uint32_t use;
    {
      SpinLock::Lock g(pool->lock);
      link_.next = pool->freeList;
      pool->freeList = &link_;
      pool->freeCount.store(pool->freeCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      // As in GiveBack: the use goes back under the lock.
      use = pool->use.fetch_sub(1, std::memory_order_acq_rel);
      if (pool->listening.load(std::memory_order_relaxed)) [[unlikely]] {
        pool->listening.store(false, std::memory_order_relaxed);
        poke = pool->wake;
      }
    }
    // The pool state stays alive: the block just pushed holds it until the pool lets go.
    if (use == SizedMsgPool::kClosedBit + 1) pool->Empty();
    if (poke) poke->Poke();
  } else if (old == 1) {
    Discard();
  }
}

void SizedMessageMemBase::Discard() {
  std::shared_ptr<SizedMsgPool> pool = std::move(pool_);
  MemArena* arena = pool->arena;
  this->~SizedMessageMemBase();
  arena->Free(this);
}

SizedMsgAllocatorBase::SizedMsgAllocatorBase(AllocateFn fn, size_t blockSize, MemArena* arena,
                                             std::shared_ptr<const ExtLifetime2> anchor)
    : allocate(fn),
      pool(std::make_shared<SizedMsgPool>(blockSize, arena, std::move(anchor))),
      blockSize(blockSize) {
  maintenance = NBPtr::local_ptr<std::function<bool()>>(new std::function<bool()>([p = pool] {
    p->Trim();
    return p->Quiet();
  }));
}

SizedMsgAllocatorBase::~SizedMsgAllocatorBase() {
  // Nothing can allocate from a destroyed pool: close it so its free blocks and arena go
  // once its last block comes back.
  pool->Close();
}

SizedMessageMemBase* SizedMsgAllocatorBase::AllocateBlock(
    SizedMsgAllocatorBase* self, size_t total, SizedMessageMemBase* (*construct)(void*, std::shared_ptr<SizedMsgPool>)) {
  SizedMsgPool& pool = *self->pool;
  uint32_t u = pool.use.load(std::memory_order_relaxed);
  bool refused = false;
  for (;;) {
    if (u > SizedMsgPool::kInUseMask) {
      refused = true;
      break;
    }
    if (pool.use.compare_exchange_weak(u, u + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) break;
    NBPrimSync::CpuPause();
  }
  pool.RaiseHighWater((u & SizedMsgPool::kInUseMask) + 1);
  if (refused) return nullptr;

  NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>* head;
  {
    SpinLock::Lock g(pool.lock);
    if (!pool.freeList) pool.SpliceDepotLocked();
    head = pool.freeList;
    if (head) {
      pool.freeList = head->next;
      pool.freeCount.store(pool.freeCount.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }
  }
  if (head) {
    head->next = nullptr;
    return SizedMessageMemBase::FromLink(head);
  }
  void* mem = pool.arena->Allocate(total);
  if (!mem) {
    pool.GiveUseBack();
    return nullptr;
  }
  return construct(mem, self->pool);
}

uint32_t SizedMsgAllocatorBase::CarveBatch(uint32_t count, SizedMsgPool::Link** first, SizedMsgPool::Link** last) {
  SizedMsgPool& p = *pool;
  void* mem[64];
  if (count > 64) count = 64;
  if (count == 0 || !construct) return 0;
  uint32_t u = p.use.load(std::memory_order_relaxed);
  for (;;) {
    if (u > SizedMsgPool::kInUseMask) return 0;
    if (p.use.compare_exchange_weak(u, u + count, std::memory_order_acq_rel, std::memory_order_relaxed)) break;
    NBPrimSync::CpuPause();
  }
  p.RaiseHighWater((u & SizedMsgPool::kInUseMask) + count);
  const auto made = static_cast<uint32_t>(p.arena->AllocateMany(blockTotal, mem, count));
  SizedMsgPool::Link* head = nullptr;
  SizedMsgPool::Link* tail = nullptr;
  for (uint32_t i = 0; i < made; ++i) {
    SizedMsgPool::Link* l = construct(mem[i], pool)->Link();
    l->next = head;
    head = l;
    if (!tail) tail = l;
  }
  if (made < count) p.GiveUseBack(count - made);
  *first = head;
  *last = tail;
  return made;
}

}  // namespace nbrt
