#pragma once
// Pooled, reference-counted message blocks in power-of-two size classes (64 bytes to 8 MB).
// A block in its pool's free list has count 1 (the pool's hold); it is handed out with
// count 1 and every holder adds one. When a release takes the count from 2 to 1 the destroy
// hook runs on the held object and the block goes back to its pool; 1 to 0 (only the pool
// does that) gives the block back to the arena.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/MemArena.h"
#include "runtime/NBPrimSync.h"
#include "runtime/NBPtr.h"
#include "runtime/SpinLock.h"

namespace nbextensions {
class ExtLifetime2;
}  // namespace nbextensions

namespace nbrt {

class MemWake;
class SizedMessageMemBase;

// The state shared by a size-class pool and every block it made.
struct alignas(64) SizedMsgPool {
  static constexpr uint32_t kClosedBit = 0x8000000;
  static constexpr uint32_t kInUseMask = 0x7FFFFFF;
  static constexpr int kRing = 16;

  SizedMsgPool(size_t blockSize, MemArena* arena, std::shared_ptr<const nbextensions::ExtLifetime2> anchor);
  ~SizedMsgPool();
  SizedMsgPool(const SizedMsgPool&) = delete;
  SizedMsgPool& operator=(const SizedMsgPool&) = delete;

  // What every allocation and release touches shares one cache line.
  std::atomic<uint32_t> use{0};  // blocks handed out, plus the closed bit
  std::atomic<uint32_t> highWater{0};
  SpinLock::Word lock{0};
  std::atomic<uint32_t> freeCount{0};  // changed under the lock, read anywhere
  // Raised while the group's maintenance listens: the first raise of the high-water and
  // every block given back poke the group (the test is on this line, which they touch).
  std::atomic<bool> listening{false};
  NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>* freeList = nullptr;
  // Batches spilled by threads' magazines, kept whole so that a refill takes one in a
  // single step: a stack of chains whose first block's payload holds the chain's header.
  // Part of the free list as far as counts, trims and emptying go.
  NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>* depot = nullptr;
  alignas(64) uint32_t ring[kRing] = {};
  uint32_t ringIndex = 0;
  uint32_t sum = 0;
  uint32_t average = 0;
  uint32_t samples = 0;
  std::string name;  // the block size in decimal
  std::shared_ptr<const nbextensions::ExtLifetime2> anchor;
  std::shared_ptr<MemWake> wake;  // the group's; set before the pool is published
  MemArena* arena;  // counted
  size_t blockSize;
  int sizeClass;
  bool pooled = true;  // false for a one-off block above the largest class

  using Link = NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>;

  uint32_t InUse() const { return use.load(std::memory_order_acquire) & kInUseMask; }
  bool Closed() const { return (use.load(std::memory_order_acquire) & kClosedBit) != 0; }
  // log2 of the block size.
  int SizeClass() const { return sizeClass; }

  // The uses of returned blocks go back; the last block of a closed pool empties it.
  void GiveUseBack(uint32_t n = 1);
  // Free blocks as one chain first..last, counted as in use (a thread's magazine refill):
  // a whole spilled batch when there is one (at most max blocks), else up to max / 2
  // blocks of the free list; 0 when the pool is closed or has no free block.
  uint32_t TakeFree(uint32_t max, Link** first, Link** last);
  // A chain of n released blocks back onto the free list, and their uses. A batch goes
  // to the depot whole when it holds at most maxBatch blocks.
  void GiveBack(Link* first, Link* last, uint32_t n, uint32_t maxBatch = 0);
  // Under the lock: every depot chain onto the free list.
  void SpliceDepotLocked();
  // Frees every block of the free list to the arena and lets go of the anchor.
  void Empty();
  // Sets the closed bit; empties the pool at once when no block is in use.
  void Close();
  // One maintenance pass: sample the high-water and free what the recent need does not keep.
  void Trim();
  static constexpr uint32_t kNever = 0xFFFFFFFF;
  // After a pass's Trim: true when nothing was taken since the last pass and no magazine
  // but the pass thread's holds its blocks (the empty magazines keyed to it are unkeyed,
  // so that a release goes through the pool and is seen).
  bool Quiet();
  // After a quiet pass: how many of the coming passes would free nothing if no block is
  // taken or given back meanwhile (kNever: none would).
  uint32_t IdlePasses();
  // The passes a parked group did not run, each of which would have sampled a zero
  // high-water (a block taken wakes the group).
  void SkipQuietPasses(uint32_t n);
  // The high-water raised to at least wanted (the caller holds uses of the pool).
  void RaiseHighWater(uint32_t wanted) {
    uint32_t hw = highWater.load(std::memory_order_relaxed);
    while (wanted > hw) {
      if (highWater.compare_exchange_weak(hw, wanted, std::memory_order_seq_cst, std::memory_order_relaxed)) {
        if (listening.load(std::memory_order_seq_cst)) [[unlikely]] Poke();
        return;
      }
      NBPrimSync::CpuPause();
    }
  }
  // Lowers the flag and pokes the group.
  void Poke();
};

// The header of every message block; SizedMessageMem<N> puts the payload right behind it.
class SizedMessageMemBase : public NBPtr::buffer {
 public:
  static void NoHook(void*) {}

  SizedMessageMemBase(std::shared_ptr<SizedMsgPool> pool) : pool_(std::move(pool)) {}

  uint32_t GetType() override { return tag_; }
  void* GetData() override { return Payload(); }
  void* GetBegin() override { return Payload() + begin_; }
  void* GetEnd() override { return Payload() + end_; }
  bool AddRef() override;
  void Release() override;
  void Init(uint32_t tag, uint32_t beginOffset, uint32_t endOffset, DestroyHook hook) override {
    tag_ = tag;
    begin_ = beginOffset;
    end_ = endOffset;
    hook_ = hook ? hook : &NoHook;
  }

  int32_t RefCount() const { return refs_.load(std::memory_order_acquire); }
  size_t PayloadSize() const { return pool_ ? pool_->blockSize : 0; }
  const std::shared_ptr<SizedMsgPool>& Pool() const { return pool_; }

  static SizedMessageMemBase* FromLink(NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>* e) {
    return reinterpret_cast<SizedMessageMemBase*>(reinterpret_cast<char*>(e) - LinkOffset());
  }
  NBPrimSync::NBSimpleSListEntry<NBPtr::buffer>* Link() { return &link_; }
  // The payload of a free block holds its pool's bookkeeping.
  char* FreePayload() { return Payload(); }

  // Gives the block back to the arena for good (count 1 to 0).
  void Discard();

 protected:
  ~SizedMessageMemBase() override = default;
  char* Payload() { return reinterpret_cast<char*>(this) + sizeof(SizedMessageMemBase); }

 private:
  static size_t LinkOffset();

  NBPrimSync::NBSimpleSListEntry<NBPtr::buffer> link_;
  std::shared_ptr<SizedMsgPool> pool_;
  DestroyHook hook_ = &NoHook;
  uint32_t begin_ = 0;
  uint32_t end_ = 0;
  uint32_t tag_ = 0;
  std::atomic<int32_t> refs_{1};
};

template <size_t N>
class SizedMessageMem final : public SizedMessageMemBase {
 public:
  static constexpr size_t kPayload = N;
  explicit SizedMessageMem(std::shared_ptr<SizedMsgPool> pool) : SizedMessageMemBase(std::move(pool)) {}

 private:
  alignas(8) char payload_[N];
};

// One size-class pool of a memory group, placed in the group's arena on a 64-byte boundary.
class alignas(64) SizedMsgAllocatorBase {
 public:
  using AllocateFn = SizedMessageMemBase* (*)(SizedMsgAllocatorBase*);

  SizedMsgAllocatorBase(AllocateFn fn, size_t blockSize, MemArena* arena, std::shared_ptr<const nbextensions::ExtLifetime2> anchor);
  ~SizedMsgAllocatorBase();

  // A block with count 1, or null (pool closed, arena out of memory).
  SizedMessageMemBase* Allocate() { return allocate(this); }
  // Up to count (at most 64) new blocks from the arena under one arena lock, as one chain
  // first..last counted as in use: a thread's magazine refill when nothing is free.
  // 0 when the pool is closed or the arena has no memory.
  uint32_t CarveBatch(uint32_t count, SizedMsgPool::Link** first, SizedMsgPool::Link** last);

  AllocateFn allocate;
  std::shared_ptr<SizedMsgPool> pool;
  uint64_t blockSize;
  std::function<void(SizedMsgAllocatorBase*)> deleter;
  NBPtr::local_ptr<std::function<bool()>> maintenance;  // the pool's trim; true when quiet
  size_t blockTotal = 0;  // header and payload
  SizedMessageMemBase* (*construct)(void*, std::shared_ptr<SizedMsgPool>) = nullptr;

 protected:
  // Shared by every class: count the use, reuse a free block or carve a new one.
  static SizedMessageMemBase* AllocateBlock(SizedMsgAllocatorBase* self, size_t total,
                                            SizedMessageMemBase* (*construct)(void*, std::shared_ptr<SizedMsgPool>));
};

template <size_t N>
class SizedMsgAllocator final : public SizedMsgAllocatorBase {
 public:
  SizedMsgAllocator(MemArena* arena, std::shared_ptr<const nbextensions::ExtLifetime2> anchor)
      : SizedMsgAllocatorBase(&SizedMsgAllocator::Allocate, N, arena, std::move(anchor)) {
    blockTotal = sizeof(SizedMessageMem<N>);
    construct = &Construct;
  }

  static SizedMessageMemBase* Allocate(SizedMsgAllocatorBase* self) {
    return AllocateBlock(self, sizeof(SizedMessageMem<N>), &Construct);
  }

 private:
  static SizedMessageMemBase* Construct(void* mem, std::shared_ptr<SizedMsgPool> pool) {
    return new (mem) SizedMessageMem<N>(std::move(pool));
  }
};

}  // namespace nbrt
