#include "runtime/CallLane.h"

#include <algorithm>
#include <new>

#include "runtime/NimbrelTraderThreading.h"

namespace nbrt {

namespace {
constexpr uint32_t kFirstCapacity = 16;
constexpr uint32_t kMaxCapacity = 256;
constexpr uint32_t kSettleSteps = 4096;

void ClearEntry(CallEntry& e) {
  e.slot.Reset();
  if (e.item) {
    e.item->Release();
    e.item = nullptr;
  }
  e.fn = nullptr;
}
}  // namespace

LaneBlock* LaneBlock::Create(uint32_t capacity) {
  const std::size_t bytes = sizeof(LaneBlock) + (capacity - 1) * sizeof(CallEntry);
  void* mem = ::operator new(bytes, std::align_val_t(alignof(LaneBlock)));
  auto* b = static_cast<LaneBlock*>(mem);
  b->next = b;
  b->base = 0;
  b->capacity = capacity;
  for (uint32_t i = 0; i < capacity; ++i) new (&b->entries[i]) CallEntry();
  return b;
}

void LaneBlock::Destroy(LaneBlock* b) {
  for (uint32_t i = 0; i < b->capacity; ++i) {
    ClearEntry(b->entries[i]);
    b->entries[i].~CallEntry();
  }
  ::operator delete(static_cast<void*>(b), std::align_val_t(alignof(LaneBlock)));
}

CallLane* CallLane::Create(uint64_t queueId) {
  void* mem = ::operator new(sizeof(CallLane), std::align_val_t(alignof(CallLane)));
  return new (mem) CallLane(queueId);
}

CallLane::CallLane(uint64_t queueId) : queueId_(queueId) {
  writeBlock_ = readBlock_ = LaneBlock::Create(kFirstCapacity);
  nextCapacity_ = std::min(kFirstCapacity * 2, kMaxCapacity);
}

CallLane::~CallLane() {
  LaneBlock* b = writeBlock_;
  if (!b) return;
  do {
    LaneBlock* next = b->next;
    LaneBlock::Destroy(b);
    b = next;
  } while (b != writeBlock_);
}

void CallLane::Release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    this->~CallLane();
    ::operator delete(static_cast<void*>(this), std::align_val_t(alignof(CallLane)));
  }
}

// At the last entry of a block, before it is published: the next block in the ring when the
// reader has finished it, else a new one put in after this one.
void CallLane::StepToNextBlock() {
  const uint64_t pos = writePos_ + 1;
  LaneBlock* cur = writeBlock_;
  LaneBlock* next = cur->next;
  const uint64_t read = head_.load(std::memory_order_acquire);
  if (next != cur && read >= next->base + next->capacity) {
    next->base = pos;
    ++stepsSinceGrowth_;
  } else {
    stepsSinceGrowth_ = 0;
    next = LaneBlock::Create(nextCapacity_);
    nextCapacity_ = std::min(nextCapacity_ * 2, kMaxCapacity);
    next->base = pos;
    next->next = cur->next;
    cur->next = next;
  }
  // After a while without growth, blocks the reader has finished beyond the one taken go
  // back to memory one a step, so a burst does not keep its ring while a flood that keeps
  // growing it does not allocate again and again. One spare stays.
  LaneBlock* spare = next->next;
  if (stepsSinceGrowth_ >= kSettleSteps && spare != cur && spare->next != cur &&
      read >= spare->base + spare->capacity) {
    next->next = spare->next;
    LaneBlock::Destroy(spare);
  }
  writeBlock_ = next;
}

void CallLane::DropUnread() {
  const uint64_t end = Published();
  while (readPos_ != end) {
    ClearEntry(ReadEntry());
    Advance();
  }
}

}  // namespace nbrt
