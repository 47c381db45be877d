#pragma once
// A thread's caches of free message blocks in front of the size-class pools. For each small
// class the thread keeps one magazine keyed to one pool: blocks it allocates come from the
// magazine and blocks of that pool it releases go back into it, so a thread posting and
// reclaiming its own messages never touches the pool's shared lines. Magazines meet their
// pool only in batches (a refill when empty, half spilled back when full).
//
// Blocks in a magazine count as in use for their pool. Closing a pool takes every
// magazine's blocks back and unkeys it, so a closed group still gives all its memory back
// even when a thread holding its blocks is idle; each trim takes back what magazines left
// untouched since the last pass. The magazine's lock is the owner's own line in the steady
// state; it only meets another thread when a pool closes or trims.
#include <cstdint>

#include "runtime/NBPrimSync.h"
#include "runtime/NBPtr.h"
#include "runtime/SpinLock.h"

namespace nbrt {

class SizedMessageMemBase;
class SizedMsgAllocatorBase;
struct SizedMsgPool;

class ThreadBlockCache {
 public:
  static constexpr int kMinClass = 6;
  static constexpr int kMaxClass = 12;  // 4096-byte blocks
  static constexpr int kClasses = kMaxClass - kMinClass + 1;

  // Registered, so that closing and trimming pools reach its magazines.
  static ThreadBlockCache* Create();
  // Gives every block back to its pool and unregisters.
  static void Destroy(ThreadBlockCache* cache);
  // The calling thread's cache, or null for a thread the runtime has not attached.
  static ThreadBlockCache* Current();

  // Magazine capacity of a class: about 16 KB of payload, between 8 and 64 blocks.
  static uint32_t Capacity(int sizeClass);

  // A block of the allocator's pool with count 1, or null (pool closed, no memory).
  SizedMessageMemBase* Take(SizedMsgAllocatorBase& allocator);
  // Keeps a released block (count 1, its object finished); false when this thread has no
  // magazine keyed to the block's pool, and the caller gives it to the pool.
  bool Put(SizedMessageMemBase* block);
  // Every magazine back to its pool; the magazines stay unkeyed.
  void GiveAllBack();

  // Takes the blocks of every magazine keyed to the pool back into it: all of them and
  // unkeyed when closing, else only magazines untouched since the last call.
  static void TakeBack(SizedMsgPool* pool, bool closing);
  // True when no magazine but the one of `except` holds blocks of the pool; the empty ones
  // keyed to it are unkeyed (their threads' next releases of its blocks go to the pool).
  static bool UnkeyEmpty(SizedMsgPool* pool, const ThreadBlockCache* except);

  // Blocks held for a class (tests).
  uint32_t Held(int sizeClass);

 private:
  using Link = NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>;
  struct alignas(64) Magazine {
    SpinLock::Word lock{0};
    bool used = false;  // touched since the last trim
    uint32_t count = 0;
    SizedMsgPool* pool = nullptr;  // not counted: closing the pool unkeys the magazine
    Link* head = nullptr;
  };

  ThreadBlockCache() = default;
  SizedMessageMemBase* Refill(SizedMsgAllocatorBase& allocator, Magazine& m);
  // Empties the magazine and unkeys it; its blocks go back to their pool.
  static void Unkey(Magazine& m);

  Magazine mags_[kClasses];
  ThreadBlockCache* prev_ = nullptr;  // registry links, under the registry mutex
  ThreadBlockCache* next_ = nullptr;
};

}  // namespace nbrt
