#pragma once
// One posting thread's calls to one observer queue: a ring of blocks the thread fills in
// order and the queue's runs read in order, so a run reads the calls of one poster from
// consecutive lines instead of following links written on other cores. Each call carries
// its number in the queue's order of posts; the runs merge the lanes by it.
//
// The published count carries an idle mark that only the reader sets, once it has read
// every call: the one post that replaces it learns from its own exchange that the lane has
// to be queued again. Any other post touches nothing but its lane.
#include <atomic>
#include <cstdint>
#include <functional>

#include "runtime/ObserverSlot.h"

namespace nbrt::NimbrelTrader { class N_Buffer; }

namespace nbrt {

struct alignas(64) CallEntry {
  uint64_t seq = 0;  // place in the queue's order of posts
  nbrt::ObserverSlot slot;
  NimbrelTrader::N_Buffer* item = nullptr;  // one reference, owned; null: fn is the call
  std::function<void()> fn;
};
static_assert(sizeof(CallEntry) == 64, "a call entry fills one cache line");

struct alignas(64) LaneBlock {
  LaneBlock* next = nullptr;  // the ring: written by the poster before the count passes the end
  uint64_t base = 0;          // position of entries[0] in the lane
  uint32_t capacity = 0;
  CallEntry entries[1];       // capacity entries

  static LaneBlock* Create(uint32_t capacity);
  static void Destroy(LaneBlock* block);
};

class CallLane {
 public:
  static constexpr uint64_t kIdle = uint64_t{1} << 63;
  static constexpr uint64_t kReadAhead = 8;

  // Two references: the poster's cache and the queue.
  static CallLane* Create(uint64_t queueId);
  void Release();

  // Poster: the entry the next call goes into.
  CallEntry& NextEntry() { return writeBlock_->entries[writePos_ - writeBlock_->base]; }
  // Poster: numbers the entry from NextEntry from seq and publishes it. True when the lane
  // was idle: the caller queues it for a run, which reads nothing of it before that.
  bool Publish(std::atomic<uint64_t>& seq) {
    CallEntry& e = NextEntry();
    const uint64_t pos = writePos_ + 1;
    if (pos - writeBlock_->base == writeBlock_->capacity) [[unlikely]] StepToNextBlock();
    // Numbered last: a run waits for every number taken before it runs later ones.
    e.seq = seq.fetch_add(1, std::memory_order_relaxed);
    writePos_ = pos;
    // The exchange publishes the entry and the next block's link; an idle mark it replaces
    // was set by a reader that has let go of the lane.
    return tail_.exchange(pos, std::memory_order_seq_cst) & kIdle;
  }

  // Reader (the queue's run, one at a time): the count of calls published.
  uint64_t Published() const { return tail_.load(std::memory_order_acquire) & ~kIdle; }
  uint64_t ReadPos() const { return readPos_; }
  // Reader: true when a published call waits at ReadEntry (the count is read again only
  // once the calls last seen published were read).
  bool Readable() {
    if (readPos_ != seenTail_) return true;
    seenTail_ = Published();
    return readPos_ != seenTail_;
  }
  CallEntry& ReadEntry() { return readBlock_->entries[readPos_ - readBlock_->base]; }
  // After the entry from ReadEntry was taken. The entries a few places ahead, when
  // published, are fetched meanwhile (for writing: the reader clears them): the reader of
  // several lanes then waits on no single line written on another core.
  void Advance() {
    const uint64_t at = ++readPos_ - readBlock_->base;
    if (at == readBlock_->capacity) {
      readBlock_ = readBlock_->next;
      head_.store(readPos_, std::memory_order_release);
    } else if (at + kReadAhead < readBlock_->capacity && readPos_ + kReadAhead < seenTail_) {
      __builtin_prefetch(&readBlock_->entries[at + kReadAhead], 1);
    }
  }
  // Reader: marks the lane idle when every published call was read; false when more came.
  bool TryIdle() {
    uint64_t expected = seenTail_ = readPos_;
    return tail_.compare_exchange_strong(expected, readPos_ | kIdle, std::memory_order_seq_cst);
  }
  // Reader, at the queue's end: drops the calls not read.
  void DropUnread();

  uint64_t QueueId() const { return queueId_; }
  // The poster's cache let go of the lane (thread end); the queue drops it once idle.
  void SetPosterGone() { posterGone_.store(true, std::memory_order_release); }
  bool PosterGone() const { return posterGone_.load(std::memory_order_acquire); }
  // The queue ended: the poster's cache drops the lane when it next looks.
  void SetQueueGone() { queueGone_.store(true, std::memory_order_release); }
  bool QueueGone() const { return queueGone_.load(std::memory_order_acquire); }
  // Reader side: the lane is idle (its poster cannot be reading or writing it once gone).
  bool Idle() const { return tail_.load(std::memory_order_acquire) & kIdle; }

  CallLane* next = nullptr;           // link in the queue's queue of lanes
  CallLane* nextRegistered = nullptr; // the queue's list of its lanes, under its lock

  CallLane() = default;  // the queue's stub only
  ~CallLane();

 private:
  explicit CallLane(uint64_t queueId);
  void StepToNextBlock();

  // Poster's line.
  alignas(64) LaneBlock* writeBlock_ = nullptr;
  uint64_t writePos_ = 0;
  std::atomic<uint64_t> tail_{kIdle};
  uint32_t nextCapacity_ = 0;
  uint32_t stepsSinceGrowth_ = 0;
  // Reader's line.
  alignas(64) LaneBlock* readBlock_ = nullptr;
  uint64_t readPos_ = 0;
  uint64_t seenTail_ = 0;
  std::atomic<uint64_t> head_{0};  // calls read, published at block ends
  // Cold.
  alignas(64) std::atomic<int32_t> refs_{2};
  std::atomic<bool> posterGone_{false};
  std::atomic<bool> queueGone_{false};
  uint64_t queueId_ = 0;
};

}  // namespace nbrt
