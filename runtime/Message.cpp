#include "runtime/Message.h"

#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"
#include "runtime/SizedMessageMem.h"

namespace nbrt::message_detail {

HeapBlock* HeapBlock::Create(size_t payload) {
  void* mem = ::operator new(sizeof(HeapBlock) + payload, std::align_val_t(64));
  return new (mem) HeapBlock();
}

bool HeapBlock::AddRef() {
  int32_t c = refs_.load(std::memory_order_relaxed);
  do {
    if (c <= 0) return false;
  } while (!refs_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel));
  return true;
}

void HeapBlock::Release() {
  int32_t before = refs_.fetch_sub(1, std::memory_order_acq_rel);
  if (before == 2) {
    if (hook_) hook_(GetBegin());
    hook_ = nullptr;
    // No pool keeps it: the block's own hold goes too.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) before = 1;
  }
  if (before == 1) {
    this->~HeapBlock();
    ::operator delete(this, std::align_val_t(64));
  }
}

NimbrelTrader::N_Buffer* AllocateBlock(size_t n, MemGroup* group) {
  // By default the memory group of the port the calling thread serves; a thread without
  // one uses counted heap blocks.
  if (group) {
    NBThread* thread = NBThread::CurrentIfAny();
    return group->AllocateBlock(n, thread ? thread->Blocks() : nullptr);
  }
  NBThread* thread = NBThread::Current();
  if (MemGroup* own = thread->Group().get()) return own->AllocateBlock(n, thread->Blocks());
  return HeapBlock::Create(n);
}

}  // namespace nbrt::message_detail
