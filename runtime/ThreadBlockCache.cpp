/*
 * Serves and takes back message blocks through per-thread magazines, going to the shared pool only
 * in batches. Take pops a block and falls back on Refill, which keys the magazine to the pool and
 * stocks it; Put pushes a block and spills the older ones when the magazine is over capacity. A
 * global registry of caches lets TakeBack and UnkeyEmpty reach the magazines of other threads.
 * Where both locks are needed, the registry mutex comes first and the magazine's lock second, and
 * blocks go back to a pool only after these locks are released.
 */
#include "runtime/ThreadBlockCache.h"

#include <algorithm>
#include <mutex>

#include "runtime/NBThread.h"
#include "runtime/SizedMessageMem.h"

namespace nbrt {

namespace {

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

// The owner's lock: one exchange on its own line when nobody else holds it.
struct MagazineLock {
  explicit MagazineLock(SpinLock::Word& w) : word(w) {
    // The exchange found the word already set, so another thread holds the lock and the general
    // acquire has to wait for it.
    if (word.exchange(1, std::memory_order_acquire) != 0) SpinLock::Acquire(word);
  }
  ~MagazineLock() { word.store(0, std::memory_order_release); }
  SpinLock::Word& word;
};

ThreadBlockCache* registryHead = nullptr;  // under RegistryMutex

}  // namespace

ThreadBlockCache* ThreadBlockCache::Create() {
  auto* c = new ThreadBlockCache();
  std::lock_guard<std::mutex> g(RegistryMutex());
  c->next_ = registryHead;
  if (registryHead) registryHead->prev_ = c;
  registryHead = c;
  return c;
}

void ThreadBlockCache::Destroy(ThreadBlockCache* cache) {
  if (!cache) return;
  {
    // Unlinking comes first, so that no registry walk can reach the cache while it is emptied and
    // deleted.
    std::lock_guard<std::mutex> g(RegistryMutex());
    if (cache->prev_)
      cache->prev_->next_ = cache->next_;
    else
      registryHead = cache->next_;
    if (cache->next_) cache->next_->prev_ = cache->prev_;
  }
  cache->GiveAllBack();
  delete cache;
}

ThreadBlockCache* ThreadBlockCache::Current() {
  NBThread* t = NBThread::CurrentIfAny();
  return t ? t->Blocks() : nullptr;
}

uint32_t ThreadBlockCache::Capacity(int sizeClass) {
  // Class 6 gives 256, held to 64; class 9 gives 32; class 12 gives 4, raised to 8.
  const uint32_t n = 16384u >> std::min(sizeClass, 14);
  return std::clamp(n, 8u, 64u);
}

uint32_t ThreadBlockCache::Held(int sizeClass) {
  if (sizeClass < kMinClass || sizeClass > kMaxClass) return 0;
  Magazine& m = mags_[sizeClass - kMinClass];
  MagazineLock g(m.lock);
  return m.count;
}

// The block's class must lie between kMinClass and kMaxClass, because it indexes the magazines
// unchecked. The lock's scope ends before Refill, which takes the same lock again.
SizedMessageMemBase* ThreadBlockCache::Take(SizedMsgAllocatorBase& allocator) {
  SizedMsgPool* pool = allocator.pool.get();
  Magazine& m = mags_[pool->SizeClass() - kMinClass];
  {
    MagazineLock g(m.lock);
    if (m.pool == pool && m.head) {
      Link* l = m.head;
      m.head = l->next;
      l->next = nullptr;
      --m.count;
      m.used = true;
      return SizedMessageMemBase::FromLink(l);
    }
  }
  return Refill(allocator, m);
}

SizedMessageMemBase* ThreadBlockCache::Refill(SizedMsgAllocatorBase& allocator, Magazine& m) {
  SizedMsgPool* pool = allocator.pool.get();
  bool keyed;
  {
    MagazineLock g(m.lock);
    keyed = m.pool == pool;
  }
  if (!keyed) {
    // Blocks of the previous pool must leave first, since a magazine holds blocks of one pool only
    // and its count and chain carry no other owner.
    Unkey(m);
    // Keyed only while the pool is open: closing unkeys under this same lock.
    MagazineLock g(m.lock);
    if (!pool->Closed()) m.pool = pool;
    keyed = m.pool == pool;
  }
  if (!keyed) return allocator.Allocate();  // refused, and counted as the pool counts it

  Link* first = nullptr;
  Link* last = nullptr;
  uint32_t got = pool->TakeFree(Capacity(pool->SizeClass()), &first, &last);
  // Nothing free: new blocks from the arena, a batch under one arena lock.
  if (got == 0) got = allocator.CarveBatch(Capacity(pool->SizeClass()) / 2, &first, &last);
  if (got == 0) return allocator.Allocate();  // refused, or the arena is full
  // The first block goes to the caller and only the remaining got - 1 enter the magazine.
  Link* mine = first;
  first = first->next;
  mine->next = nullptr;
  if (first) {
    bool kept = false;
    {
      MagazineLock g(m.lock);
      // The lock was free while the batch was fetched, so the key is tested again before the chain
      // is linked in.
      if (m.pool == pool) {  // not unkeyed by a close meanwhile
        last->next = m.head;
        m.head = first;
        m.count += got - 1;
        m.used = true;
        kept = true;
      }
    }
    if (!kept) pool->GiveBack(first, last, got - 1);
  }
  return SizedMessageMemBase::FromLink(mine);
}

bool ThreadBlockCache::Put(SizedMessageMemBase* block) {
  SizedMsgPool* pool = block->Pool().get();
  Magazine& m = mags_[pool->SizeClass() - kMinClass];
  Link* spill = nullptr;
  Link* spillEnd = nullptr;
  uint32_t spilled = 0;
  {
    MagazineLock g(m.lock);
    // The key is read under the lock because a closing pool may clear it from another thread. On
    // false the block is untouched and still the caller's.
    if (m.pool != pool) return false;
    Link* l = block->Link();
    l->next = m.head;
    m.head = l;
    m.used = true;
    if (++m.count > Capacity(pool->SizeClass())) {
      // Keep the newest half (the warmest), spill the rest in one batch.
      Link* keepEnd = m.head;
      // With a capacity of 8 the ninth block brings the count to 9: three steps reach the fourth
      // block, 4 stay and 5 are spilled.
      for (uint32_t i = 1; i < m.count / 2; ++i) keepEnd = keepEnd->next;
      spill = keepEnd->next;
      keepEnd->next = nullptr;
      spilled = m.count - m.count / 2;
      m.count /= 2;
      for (spillEnd = spill; spillEnd->next; spillEnd = spillEnd->next) {
      }
    }
  }
  if (spill) pool->GiveBack(spill, spillEnd, spilled, Capacity(pool->SizeClass()));
  return true;
}

// Detaches the chain and clears the key in one locked step, then returns the blocks without the
// lock.
void ThreadBlockCache::Unkey(Magazine& m) {
  Link* chain;
  uint32_t n;
  SizedMsgPool* pool;
  {
    MagazineLock g(m.lock);
    chain = m.head;
    n = m.count;
    pool = m.pool;
    m.head = nullptr;
    m.count = 0;
    m.pool = nullptr;
    m.used = false;
  }
  // With no blocks left nothing here keeps the pool alive, so its pointer is not followed.
  if (!chain) return;
  Link* end = chain;
  while (end->next) end = end->next;
  // The blocks keep their pool alive until it lets them go.
  pool->GiveBack(chain, end, n);
}

void ThreadBlockCache::GiveAllBack() {
  for (Magazine& m : mags_) Unkey(m);
}

// Joins the chains of all matching magazines into one and returns them in a single call at the
// end.
void ThreadBlockCache::TakeBack(SizedMsgPool* pool, bool closing) {
  const int k = pool->SizeClass();
  if (k < kMinClass || k > kMaxClass) return;
  Link* first = nullptr;
  Link* last = nullptr;
  uint32_t total = 0;
  {
    std::lock_guard<std::mutex> g(RegistryMutex());
    for (ThreadBlockCache* c = registryHead; c; c = c->next_) {
      Magazine& m = c->mags_[k - kMinClass];
      MagazineLock ml(m.lock);
      if (m.pool != pool) continue;
      // A trim spares a magazine used since the last pass and only clears its flag below; if it is
      // still untouched at the next pass, its blocks are taken. It stays keyed unless the pool is
      // closing.
      if (closing || !m.used) {
        if (m.head) {
          Link* end = m.head;
          while (end->next) end = end->next;
          end->next = first;
          // Chains are put in front of those already gathered, so the end of the first one found
          // remains the end of the whole.
          if (!first) last = end;
          first = m.head;
          total += m.count;
        }
        m.head = nullptr;
        m.count = 0;
        if (closing) m.pool = nullptr;
      }
      m.used = false;
    }
  }
  if (total) pool->GiveBack(first, last, total);
}

bool ThreadBlockCache::UnkeyEmpty(SizedMsgPool* pool, const ThreadBlockCache* except) {
  const int k = pool->SizeClass();
  // Classes outside this range have no magazine, so none can hold a block.
  if (k < kMinClass || k > kMaxClass) return true;
  bool empty = true;
  std::lock_guard<std::mutex> g(RegistryMutex());
  for (ThreadBlockCache* c = registryHead; c; c = c->next_) {
    if (c == except) continue;
    Magazine& m = c->mags_[k - kMinClass];
    MagazineLock ml(m.lock);
    if (m.pool != pool) continue;
    if (m.head) {
      // The walk goes on after a magazine with blocks is found, so that the empty ones behind it
      // are unkeyed too.
      empty = false;
    } else {
      m.pool = nullptr;
      m.used = false;
    }
  }
  return empty;
}

}  // namespace nbrt
