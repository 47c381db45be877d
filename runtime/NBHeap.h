#pragma once
// Objects and containers placed in a memory arena. Every holder of arena memory holds an
// arena reference: the deleter made by NBHeap::heap_deleter destroys the object, gives its
// block back and drops the reference it holds when it goes.
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "runtime/MemArena.h"

namespace nbrt {

namespace NBMemory {

// A counted reference to an arena (copying adds a reference).
class ArenaRef {
 public:
  ArenaRef() = default;
  explicit ArenaRef(MemArena* a) : a_(a) {
    if (a_) a_->AddRef();
  }
  ArenaRef(const ArenaRef& o) : ArenaRef(o.a_) {}
  ArenaRef(ArenaRef&& o) noexcept : a_(std::exchange(o.a_, nullptr)) {}
  ArenaRef& operator=(ArenaRef o) noexcept {
    std::swap(a_, o.a_);
    return *this;
  }
  ~ArenaRef() {
    if (a_) a_->Release();
  }
  MemArena* get() const { return a_; }

 private:
  MemArena* a_ = nullptr;
};

class NBHeap {
 public:
  // A deleter for objects placed in `arena`: destroys the object and gives its block back.
  template <class T>
  static std::function<void(T*)> heap_deleter(MemArena* arena) {
    return [ref = ArenaRef(arena)](T* p) {
      if (!p) return;
      p->~T();
      ref.get()->Free(p);
    };
  }

  // Constructs a T in a block of the arena; null when the arena has no memory.
  template <class T, class... Args>
  static T* New(MemArena* arena, Args&&... args) {
    static_assert(alignof(T) <= MemArena::kMinBlock, "arena blocks are 64-byte aligned");
    void* mem = arena->Allocate(sizeof(T));
    if (!mem) return nullptr;
    try {
      return new (mem) T(std::forward<Args>(args)...);
    } catch (...) {
      arena->Free(mem);
      throw;
    }
  }

  // A unique pointer to a T placed in the arena, with its heap deleter.
  template <class T, class... Args>
  static std::unique_ptr<T, std::function<void(T*)>> MakeUnique(MemArena* arena, Args&&... args) {
    return {New<T>(arena, std::forward<Args>(args)...), heap_deleter<T>(arena)};
  }
};

// Standard allocator over an arena (containers and shared pointers made in a memory group).
template <class T>
class nbheap_allocator {
 public:
  using value_type = T;

  explicit nbheap_allocator(MemArena* arena) : arena_(arena) {}
  template <class U>
  nbheap_allocator(const nbheap_allocator<U>& o) : arena_(o.arena_) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = arena_.get()->Allocate(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { arena_.get()->Free(p); }

  MemArena* arena() const { return arena_.get(); }
  template <class U>
  bool operator==(const nbheap_allocator<U>& o) const {
    return arena_.get() == o.arena_.get();
  }

 private:
  template <class U>
  friend class nbheap_allocator;
  ArenaRef arena_;
};

}  // namespace NBMemory

}  // namespace nbrt
