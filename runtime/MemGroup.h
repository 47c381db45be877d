#pragma once
// A named memory group: an arena of 10 MB page regions plus one pool of counted message
// blocks per power-of-two size class (64 bytes to 8 MB), with a maintenance pass every 5 s
// (on the clock's whole multiples of 5 s, which all groups share) on a strand that trims
// the pools and the arena. A pass that leaves nothing for the next (every part of it says
// so) parks the group: the next pass filed is the first that would free something, or
// none, until a block is taken from or given back to one of its pools, a region of its
// arena is left empty, or a call node comes back to one of its threads' caches; the next
// pass then falls on the grid as before. Closing a group makes its pools give their
// memory back once their last block returns.
//
// Registrations are weak: a callback runs while its owner keeps the handle alive and is
// dropped from the list once the owner lets go.
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/MemArena.h"
#include "runtime/NBPtr.h"
#include "runtime/SizedMessageMem.h"
#include "runtime/SpinLock.h"

namespace nbextensions {
class ExtLifetime2;
}  // namespace nbextensions

namespace nbrt {

class MemWake;
class Strand;
class ThreadBlockCache;
namespace NBMemory { class NBHeap; }

class MemGroup {
 public:
  static constexpr int kMinClass = 6;
  static constexpr int kMaxClass = 23;
  static constexpr int kClassSlots = 24;
  static constexpr size_t kLargestClassSize = size_t{1} << kMaxClass;  // 8388608
  static constexpr size_t kRegionSize = 10485760;
  static constexpr int64_t kMaintenanceDelay = 50000000;  // 5 s in 100-ns ticks
  using Callback = std::function<void()>;
  using CallbackHandle = NBPtr::local_ptr<Callback>;
  // A part of the pass that says whether it left nothing for later passes.
  using QuietCallback = std::function<bool()>;
  using QuietHandle = NBPtr::local_ptr<QuietCallback>;

  // ⌈log₂ n⌉ (1 gives 0, 65 gives 7).
  static int SizeClassOf(size_t n) { return n <= 1 ? 0 : static_cast<int>(std::bit_width(n - 1)); }
  // The class serving n bytes: 6 up to 64 bytes, else SizeClassOf(n); above 23 none (-1).
  static int ClassFor(size_t n) {
    if (n <= 64) return kMinClass;
    const int k = SizeClassOf(n);
    return k <= kMaxClass ? k : -1;
  }

  static MemArena* CreateArena(const char* name, size_t regionSize, size_t maxSize, bool fileMapping, int numaNode,
                               int alignShift);

  // Null when the first region of the group's arena cannot be had.
  static std::shared_ptr<MemGroup> Create(const std::string& name, int number = 0,
                                          std::weak_ptr<const nbextensions::ExtLifetime2> anchor = {});

  // Starts the maintenance pass on the strand (false when already started).
  bool InitMemGroup(const NBPtr::local_ptr<Strand>& strand);
  // One maintenance pass without rescheduling: runs every live callback in registration
  // order. False once the group is closed.
  bool RunMaintenance();

  // A part that never lets the group park.
  void RegisterMaintenance(const CallbackHandle& handle);
  void RegisterMaintenance(const QuietHandle& handle);

  // What the group's parked maintenance waits on (threads' call caches poke it).
  const std::shared_ptr<MemWake>& Wake() const { return wake_; }
  // Listening: the last pass left nothing for the next one (tests).
  bool Parked() const;

  // The pool for n bytes (n up to 8 MB; larger requests throw std::length_error: use
  // AllocateBlock, which serves them outside the pools).
  SizedMsgAllocatorBase& GetSizedAllocatorBase(size_t n) {
    const int k = ClassFor(n);
    if (k >= 0)
      if (SizedMsgAllocatorBase* p = pools_[k].load(std::memory_order_acquire)) return *p;
    return MakePoolFor(n);
  }
  // A block of at least n payload bytes with count 1, or null (never throws). Small blocks
  // come through the calling thread's block cache when it has one. Requests above the largest
  // class get a one-off block from the arena that is freed when its object is finished.
  SizedMessageMemBase* AllocateBlock(size_t n);
  // The same with the calling thread's block cache already at hand (null: none).
  SizedMessageMemBase* AllocateBlock(size_t n, ThreadBlockCache* cache);

  void Close();
  bool IsClosed();
  // The same without the lock, for the posting path (a close is seen soon after, not at once).
  bool ClosedFlag() const { return closedFlag_.load(std::memory_order_acquire); }

  const std::string& Name() const { return name_; }
  MemArena* Arena() const { return arena_; }
  // The pool of class k if it exists (tests, statistics).
  SizedMsgAllocatorBase* PoolOfClass(int k) const {
    return k >= 0 && k < kClassSlots ? pools_[k].load(std::memory_order_acquire) : nullptr;
  }

  ~MemGroup();

 private:
  friend class NBMemory::NBHeap;
  friend class MemWake;
  MemGroup(std::string name, MemArena* arena, std::weak_ptr<const nbextensions::ExtLifetime2> anchor);
  SizedMsgAllocatorBase* MakePool(int k);
  SizedMsgAllocatorBase* MakePoolLocked(int k, bool* made);
  SizedMsgAllocatorBase& MakePoolFor(size_t n);
  static void DoEfs(const std::weak_ptr<MemGroup>& group, const NBPtr::local_ptr<Strand>& strand, uint64_t filing);
  // Files the pass after delay on the strand; a pass filed before it no longer runs.
  void FilePass(const NBPtr::local_ptr<Strand>& strand, int64_t delay);
  // The pass itself: true when every part of it left nothing for later passes.
  bool RunPass(bool* quiet);
  // Raises (or lowers) the flags the giving-back paths test.
  void Listen(bool on);
  // After a quiet pass with nothing to free for `idle` passes: files the pass after them
  // (none for kNever) and listens; false when poked meanwhile (the next pass is due).
  bool Park(uint32_t idle, const NBPtr::local_ptr<Strand>& strand);

  std::string name_;
  MemArena* arena_;  // counted
  std::array<std::atomic<SizedMsgAllocatorBase*>, kClassSlots> pools_{};
  std::weak_ptr<MemGroup> self_;
  std::atomic<uint32_t> maintenanceStarted_{0};
  std::mutex mutex_;
  struct Registration {
    CallbackHandle plain;  // weak handles: one of the two
    QuietHandle quiet;
  };
  std::vector<Registration> registrations_;
  std::shared_ptr<MemWake> wake_;
  // On the strand: while parked, when the next pass would have run; the filed pass (its
  // number and time, 0: none).
  int64_t nextDue_ = 0;
  uint32_t poolsAtPark_ = 0;  // by class
  uint64_t filing_ = 0;
  int64_t filedFor_ = 0;
  SpinLock::Word lock_{0};
  uint8_t closed_ = 0;
  std::atomic<bool> closedFlag_{false};
  std::weak_ptr<const nbextensions::ExtLifetime2> anchor_;
  QuietHandle arenaTrim_;
};

}  // namespace nbrt
