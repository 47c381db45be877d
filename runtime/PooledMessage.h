#pragma once
// Messages placed in pooled blocks: the constructor of a message class in a block of its size
// class, the typed view of a counted block, and the two macros message classes declare with.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "runtime/Message.h"
#include "runtime/NBPtr.h"
#include "runtime/NimbrelTraderMessageViews.h"

namespace nbrt {
class MemGroup;
}  // namespace nbrt

namespace quote_detail {
// Constructs M at the start of block (taken with the pool's hold) and takes the caller's
// reference; null when the block is missing or already dead (the object is destroyed again).
template <class M, class... Args>
nbrt::NBPtr::buffer_ptr Place(nbrt::NimbrelTrader::N_Buffer* block, Args&&... args) {
  if (!block) return {};
  char* data = static_cast<char*>(block->GetData());
  size_t off = (8 - (reinterpret_cast<uintptr_t>(data) & 7)) & 7;
  M* m = new (data + off) M(std::forward<Args>(args)...);
  m->set_buffer(block);
  block->Init(m->type, static_cast<uint32_t>(off), static_cast<uint32_t>(off),
              [](void* p) { static_cast<M*>(p)->~M(); });
  if (!block->AddRef()) {
    m->~M();
    return {};
  }
  return nbrt::NBPtr::buffer_ptr::Adopt(block);
}
}  // namespace quote_detail

// A message of class M in a block of its size class from group (null: the calling thread's).
template <class M, class... Args>
nbrt::NBPtr::buffer_ptr NewQuoteMessage(nbrt::MemGroup* group, Args&&... args) {
  static_assert(sizeof(M) + 8 <= M::kBlock, "message does not fit its block class");
  return quote_detail::Place<M>(nbrt::message_detail::AllocateBlock(M::kBlock, group), std::forward<Args>(args)...);
}

// The message held by a counted block (null for an empty pointer).
template <class M>
const M* MessageIn(const nbrt::NBPtr::buffer_ptr& p) {
  return p ? dynamic_cast<const M*>(nbrt::Message::FromItem(p.get())) : nullptr;
}

#define NB_POOLED(Self, Block)                                                    \
  static constexpr size_t kBlock = Block;                                         \
  template <class... Args>                                                        \
  static nbrt::NBPtr::buffer_ptr New(nbrt::MemGroup* group, Args&&... args) {           \
    return NewQuoteMessage<Self>(group, std::forward<Args>(args)...);             \
  }

#define NB_VIEW_BASE                                                              \
  const nbrt::NimbrelTrader::N_Message* ExtensionView() const override { return this; } \
  uint32_t GetMessageType() const override { return type; }                       \
  const char* GetSymbol() const override { return text.c_str(); }
