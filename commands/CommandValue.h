/*
 * Stores a value with its type erased and reaches it through a static table of copy, move and
 * destroy functions, one table for each stored type. ops_ points to that table and also marks the
 * object as filled; while it is null, neither the buffer nor the heap pointer may be read. Storage
 * is therefore built first and ops_ set last, and As hands the value out only under its exact
 * type.
 */
#pragma once
// A value of any copyable type for the command environment. Values up to the size of a
// string (pointers, shared pointers, numbers, strings) are held in place; larger ones, or
// ones whose move may throw, on the heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace nbcommands {

class CommandValue {
 public:
  CommandValue() = default;
  CommandValue(const CommandValue& other) {
    if (other.ops_) other.ops_->copy(other, *this);
  }
  // Can promise not to throw: in-place types must have a non-throwing move, and heap values only
  // pass their pointer on.
  CommandValue(CommandValue&& other) noexcept {
    if (other.ops_) other.ops_->move(other, *this);
  }
  CommandValue& operator=(const CommandValue& other) {
    if (this != &other) {
      // Copying into a temporary first keeps the old value intact if the copy throws.
      CommandValue copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  CommandValue& operator=(CommandValue&& other) noexcept {
    if (this != &other) {
      Reset();
      if (other.ops_) other.ops_->move(other, *this);
    }
    return *this;
  }
  // The constraint keeps a non-const CommandValue from matching here and being stored inside
  // itself.
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, CommandValue>>>
  CommandValue& operator=(T&& value) {
    using V = std::decay_t<T>;
    // The old value goes first, so the argument must not refer to it. If the constructor throws,
    // ops_ is still null and the object is simply empty.
    Reset();
    if constexpr (kInPlace<V>)
      new (buffer_) V(std::forward<T>(value));
    else
      heap_ = new V(std::forward<T>(value));
    ops_ = &kOps<V>;
    return *this;
  }
  ~CommandValue() { Reset(); }

  bool HasValue() const { return ops_ != nullptr; }
  void Reset() {
    if (ops_) ops_->destroy(*this);
    ops_ = nullptr;
  }
  // The value when it holds exactly T, else null.
  template <class T>
  T* As() {
    // Comparing tables is the quick test; type_info decides when the addresses differ. There is no
    // conversion: a stored string literal is a const char*, so As<std::string>() gives null.
    if (!ops_ || (ops_ != &kOps<T> && *ops_->type != typeid(T))) return nullptr;
    return static_cast<T*>(Address<T>());
  }

 private:
  struct Ops {
    const std::type_info* type;
    void (*copy)(const CommandValue& from, CommandValue& to);
    void (*move)(CommandValue& from, CommandValue& to);  // leaves from empty
    void (*destroy)(CommandValue& self);
  };
  static constexpr size_t kSize = 32;
  template <class V>
  static constexpr bool kInPlace = sizeof(V) <= kSize && alignof(V) <= alignof(std::max_align_t) &&
                                   std::is_nothrow_move_constructible_v<V>;

  template <class V>
  void* Address() {
    if constexpr (kInPlace<V>)
      return std::launder(reinterpret_cast<V*>(buffer_));
    else
      return heap_;
  }
  template <class V>
  const void* Address() const {
    if constexpr (kInPlace<V>)
      return std::launder(reinterpret_cast<const V*>(buffer_));
    else
      return heap_;
  }
  template <class V>
  static void Copy(const CommandValue& from, CommandValue& to) {
    const V& v = *static_cast<const V*>(from.Address<V>());
    if constexpr (kInPlace<V>)
      new (to.buffer_) V(v);
    else
      to.heap_ = new V(v);
    to.ops_ = from.ops_;
  }
  template <class V>
  static void Move(CommandValue& from, CommandValue& to) {
    if constexpr (kInPlace<V>) {
      V* v = static_cast<V*>(from.Address<V>());
      new (to.buffer_) V(std::move(*v));
      // The moved-from object is destroyed here, and clearing ops_ below stops the source from
      // destroying it again or deleting a heap value it gave away.
      v->~V();
    } else {
      to.heap_ = from.heap_;
    }
    to.ops_ = from.ops_;
    from.ops_ = nullptr;
  }
  template <class V>
  static void Destroy(CommandValue& self) {
    if constexpr (kInPlace<V>)
      static_cast<V*>(self.Address<V>())->~V();
    else
      delete static_cast<V*>(self.heap_);
  }
  template <class V>
  static constexpr Ops kOps{&typeid(V), &Copy<V>, &Move<V>, &Destroy<V>};

  // Which member is live follows from kInPlace of the stored type and is not recorded, so access
  // must use the same type that was stored.
  union {
    alignas(std::max_align_t) std::byte buffer_[kSize];
    void* heap_;
  };
  const Ops* ops_ = nullptr;
};

}  // namespace nbcommands
