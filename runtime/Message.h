#pragma once
// The common base of every protocol and application message, and how messages are built
// in counted blocks that travel as call items.
#include "runtime/InFlightCounter.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "runtime/NBPtr.h"
#include "runtime/NimbrelTraderThreading.h"

namespace nbrt {

namespace NimbrelTrader { class N_Message; }
class MemGroup;

class Message : public NBPtr::enable_buffer_from_this {
 public:
  // Call items of this type or above are raw buffers, not messages.
  static constexpr uint32_t kRawBufferType = 0x8000000;
  static constexpr uint32_t kRecordSnapshotType = 0x7000000;

  explicit Message(uint32_t type) : type(type), key(type) {}
  Message(uint32_t type, uint64_t key) : type(type), key(key) {}
  // Virtual: messages are held and deleted through their bases.
  virtual ~Message() {
    if (outstanding) {
      outstanding->Done();
      outstanding = nullptr;
    }
  }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  virtual const NimbrelTrader::N_Message* ExtensionView() const { return nullptr; }

  // The message held by a call item below kRawBufferType.
  static const Message* FromItem(NimbrelTrader::N_Buffer* item) {
    return static_cast<const Message*>(item->GetEnd());
  }

  uint32_t type;
  // buffer back pointer: enable_buffer_from_this
  uint64_t key;
  std::string text;
  InFlightCounter* outstanding = nullptr;
};

namespace message_detail {
// A counted block for one object, used until a memory group serves the calling thread.
// Same counting as a pooled block: the block's own hold plus one per holder; the object
// dies when the last holder lets go (count 2 to 1).
class HeapBlock final : public NimbrelTrader::N_Buffer {
 public:
  static HeapBlock* Create(size_t payload);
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
    hook_ = hook;
  }

 private:
  HeapBlock() = default;
  ~HeapBlock() override = default;
  char* Payload() { return reinterpret_cast<char*>(this + 1); }
  std::atomic<int32_t> refs_{1};
  uint32_t tag_ = 0;
  uint32_t begin_ = 0;
  uint32_t end_ = 0;
  DestroyHook hook_ = nullptr;
};

// A block of at least n payload bytes from the given memory group (null: the calling
// thread's), handed out with count 1 (the pool's hold), or null.
NimbrelTrader::N_Buffer* AllocateBlock(size_t n, MemGroup* group = nullptr);

// Builds M in a block just handed out (count 1) and returns it with the caller's
// reference. When that reference cannot be had the object is destroyed, the block given
// back and null returned.
template <class M, class... Args>
NimbrelTrader::N_Buffer* PlaceIn(NimbrelTrader::N_Buffer* block, Args&&... args) {
  char* data = static_cast<char*>(block->GetData());
  size_t off = (8 - (reinterpret_cast<uintptr_t>(data) & 7)) & 7;
  M* m = new (data + off) M(std::forward<Args>(args)...);
  m->set_buffer(block);
  block->Init(m->type, static_cast<uint32_t>(off), static_cast<uint32_t>(off),
              [](void* p) { static_cast<M*>(p)->~M(); });
  if (block->AddRef()) return block;
  block->Init(m->type, static_cast<uint32_t>(off), static_cast<uint32_t>(off), nullptr);
  m->~M();
  block->Release();
  return nullptr;
}

template <class M, class... Args>
NimbrelTrader::N_Buffer* Build(MemGroup* group, Args&&... args) {
  NimbrelTrader::N_Buffer* block = AllocateBlock(sizeof(M) + 8, group);
  if (!block) return nullptr;
  return PlaceIn<M>(block, std::forward<Args>(args)...);
}
}  // namespace message_detail

// Builds M in a block of the calling thread's memory group: the object sits at the first
// 8-byte boundary of the payload, begin and end point at it, the tag is its type and the
// block's destroy action runs ~M. Returns the block with one reference for the caller,
// or null when no block could be had.
template <class M, class... Args>
NimbrelTrader::N_Buffer* BuildMessage(Args&&... args) {
  return message_detail::Build<M>(nullptr, std::forward<Args>(args)...);
}

// The same in a given memory group.
template <class M, class... Args>
NimbrelTrader::N_Buffer* BuildMessageIn(MemGroup* group, Args&&... args) {
  return message_detail::Build<M>(group, std::forward<Args>(args)...);
}

}  // namespace nbrt
