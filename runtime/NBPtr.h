#pragma once
// The program's own counted pointer. A pointer is three words: object, count block and a
// feature object that decides how the pointer variable is locked and how references count:
//  - local_ptr_feature_interface: no lock, strong references (the default; every copy);
//  - global_ptr_feature_interface: a reader/writer lock owned by one shared pointer variable
//    (readers copy under the shared lock, writers assign under the exclusive lock);
//  - weak_ref_feature_interface: no lock, counts only block references (a weak handle;
//    copying it into a plain pointer yields the object while it lives, else empty).
//
// Seam for the strand machinery: DefaultRefCountDQ destroys its object on the owner strand by
// pushing itself (an NBPrimSync::FastDo) onto the strand's waitless queue through
// deferred_queue_traits<Queue>::Push, which calls `queue.PostDeferredDelete(FastDo*)`.
#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <type_traits>
#include <utility>

#include "runtime/NBPrimSync.h"
#include "runtime/NimbrelTraderThreading.h"

namespace nbrt {
class WaitlessQueue;
}  // namespace nbrt

namespace nbrt::NBPtr {

// The two operations of every count block, in slot order.
class common_interface {
 public:
  virtual void DestroyObject() = 0;
  virtual void DeleteBlock() = 0;

 protected:
  ~common_interface() = default;
};

// Both counts start at 1. A strong count of -1 counts as dead.
struct common_count {
  std::atomic<int32_t> blockRefs{1};
  std::atomic<int32_t> strongRefs{1};
};

class count_block : public common_interface, public common_count {
 public:
  // Strong reference: 0 when none could be taken (object dead or dying).
  int32_t AddStrong();
  // Drops a strong reference; destroys the object at zero, then drops the block reference
  // that strong reference held. Returns the remaining strong count.
  int32_t ReleaseStrong();
  int32_t AddBlockRef() { return blockRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Drops a block reference; deletes the block at zero. Returns the remaining count.
  int32_t ReleaseBlockRef();

  int32_t StrongCount() const { return strongRefs.load(std::memory_order_acquire); }
  int32_t BlockCount() const { return blockRefs.load(std::memory_order_acquire); }

 protected:
  ~count_block() = default;
};

// How a pointer variable is locked and how its references count (seven operations in slot order).
class feature_interface {
 public:
  virtual void LockExclusive() = 0;
  virtual void UnlockExclusive() = 0;
  virtual void LockShared() = 0;
  virtual void UnlockShared() = 0;
  virtual int32_t AddReference(count_block* block) = 0;
  virtual int32_t ReleaseReference(count_block* block) = 0;
  virtual void Done() = 0;

 protected:
  ~feature_interface() = default;
};

class local_ptr_feature_interface final : public feature_interface {
 public:
  static local_ptr_feature_interface& Instance();
  void LockExclusive() override {}
  void UnlockExclusive() override {}
  void LockShared() override {}
  void UnlockShared() override {}
  int32_t AddReference(count_block* block) override { return block ? block->AddStrong() : 0; }
  int32_t ReleaseReference(count_block* block) override { return block ? block->ReleaseStrong() : 0; }
  void Done() override {}
};

class global_ptr_feature_interface final : public feature_interface {
 public:
  // A new feature with an unlocked lock; it belongs to one pointer variable.
  static feature_interface* Create();
  void LockExclusive() override { lock_.lock(); }
  void UnlockExclusive() override { lock_.unlock(); }
  void LockShared() override { lock_.lock_shared(); }
  void UnlockShared() override { lock_.unlock_shared(); }
  int32_t AddReference(count_block* block) override { return block ? block->AddStrong() : 0; }
  int32_t ReleaseReference(count_block* block) override { return block ? block->ReleaseStrong() : 0; }
  void Done() override { delete this; }

 private:
  global_ptr_feature_interface() = default;
  ~global_ptr_feature_interface() = default;
  std::shared_mutex lock_;
};

class weak_ref_feature_interface final : public feature_interface {
 public:
  static weak_ref_feature_interface& Instance();
  void LockExclusive() override {}
  void UnlockExclusive() override {}
  void LockShared() override {}
  void UnlockShared() override {}
  int32_t AddReference(count_block* block) override { return block ? block->AddBlockRef() : 0; }
  int32_t ReleaseReference(count_block* block) override { return block ? block->ReleaseBlockRef() : 0; }
  void Done() override {}
};

inline feature_interface* LocalFeature() { return &local_ptr_feature_interface::Instance(); }
inline feature_interface* WeakFeature() { return &weak_ref_feature_interface::Instance(); }

class shared_guard {
 public:
  explicit shared_guard(feature_interface* f) : f_(f) { f_->LockShared(); }
  ~shared_guard() {
    if (f_) f_->UnlockShared();
  }
  void Disarm() { f_ = nullptr; }
  shared_guard(const shared_guard&) = delete;
  shared_guard& operator=(const shared_guard&) = delete;

 private:
  feature_interface* f_;
};

class exclusive_guard {
 public:
  explicit exclusive_guard(feature_interface* f) : f_(f) { f_->LockExclusive(); }
  ~exclusive_guard() {
    if (f_) f_->UnlockExclusive();
  }
  void Disarm() { f_ = nullptr; }
  exclusive_guard(const exclusive_guard&) = delete;
  exclusive_guard& operator=(const exclusive_guard&) = delete;

 private:
  feature_interface* f_;
};

// Count block that deletes the object.
template <class T>
class DefaultRefCount final : public count_block {
 public:
  explicit DefaultRefCount(T* obj) : obj_(obj) {}
  void DestroyObject() override {
    T* p = obj_;
    obj_ = nullptr;
    delete p;
  }
  void DeleteBlock() override { delete this; }

 private:
  T* obj_;
};

// Count block that hands the object to a deleter instead of delete.
template <class T, class D>
class DefaultRefCountD final : public count_block {
 public:
  DefaultRefCountD(T* obj, D deleter) : obj_(obj), deleter_(std::move(deleter)) {}
  void DestroyObject() override {
    T* p = obj_;
    obj_ = nullptr;
    deleter_(p);
  }
  void DeleteBlock() override { delete this; }

 private:
  T* obj_;
  D deleter_;
};

template <class Queue>
struct deferred_queue_traits {
  static void Push(Queue& q, nbrt::NBPrimSync::FastDo* item) { q.PostDeferredDelete(item); }
};

template <class T>
class local_ptr;

// Count block whose object is destroyed on the strand that owns it: when the last strong
// reference goes the block queues itself on the owner's waitless queue and runs the deleter
// there; without a queue the deleter runs at once on the releasing thread.
template <class T, class D = void (*)(T*), class Queue = nbrt::WaitlessQueue>
class DefaultRefCountDQ final : public count_block, public nbrt::NBPrimSync::FastDo {
 public:
  DefaultRefCountDQ(T* obj, D deleter, local_ptr<Queue> queue)
      : obj_(obj), deleter_(std::move(deleter)), queue_(std::move(queue)) {}

  void DestroyObject() override {
    AddBlockRef();  // the block stays alive while queued
    if (Queue* q = queue_.get())
      deferred_queue_traits<Queue>::Push(*q, this);
    else
      Do();
  }
  void DeleteBlock() override { delete this; }

  // On the owner strand: destroy the object, then drop the queue's block reference.
  void Do() override {
    T* p = obj_;
    obj_ = nullptr;
    deleter_(p);
    ReleaseBlockRef();
  }

 private:
  ~DefaultRefCountDQ() = default;
  T* obj_;
  D deleter_;
  local_ptr<Queue> queue_;
};

template <class T>
class local_ptr {
 public:
  using element_type = T;

  local_ptr() noexcept : obj_(nullptr), block_(nullptr), feature_(LocalFeature()) {}
  local_ptr(std::nullptr_t) noexcept : local_ptr() {}

  // An empty pointer governed by the given feature (global_ptr_feature_interface::Create()
  // for a shared variable, WeakFeature() for a weak handle). The pointer owns a global feature.
  explicit local_ptr(feature_interface* feature) noexcept : obj_(nullptr), block_(nullptr), feature_(feature) {}

  // Takes ownership of a new object (DefaultRefCount).
  explicit local_ptr(T* obj) : local_ptr() {
    if (obj) {
      block_ = new DefaultRefCount<T>(obj);
      obj_ = obj;
    }
  }

  // Takes ownership of a new object with a deleter (DefaultRefCountD).
  template <class D, class = std::enable_if_t<!std::is_convertible_v<D, count_block*>>>
  local_ptr(T* obj, D deleter) : local_ptr() {
    if (obj) {
      block_ = new DefaultRefCountD<T, D>(obj, std::move(deleter));
      obj_ = obj;
    }
  }

  // Adopts the first strong reference of a freshly made count block.
  local_ptr(T* obj, count_block* block) noexcept : obj_(obj), block_(block), feature_(LocalFeature()) {}

  local_ptr(const local_ptr& src) : local_ptr() { CopyFrom(src); }

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  local_ptr(const local_ptr<U>& src) : local_ptr() {
    CopyFrom(src);
  }

  // Moving steals from a pointer with a static feature (local or weak) and keeps that kind;
  // a shared variable (global feature) is copied instead.
  local_ptr(local_ptr&& src) noexcept : local_ptr() {
    if (src.HasStaticFeature()) {
      obj_ = std::exchange(src.obj_, nullptr);
      block_ = std::exchange(src.block_, nullptr);
      feature_ = src.feature_;
    } else {
      CopyFrom(src);
    }
  }

  ~local_ptr() {
    feature_->ReleaseReference(block_);
    feature_->Done();
  }

  local_ptr& operator=(const local_ptr& src) {
    Assign(src);
    return *this;
  }

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  local_ptr& operator=(const local_ptr<U>& src) {
    Assign(src);
    return *this;
  }

  local_ptr& operator=(local_ptr&& src) noexcept {
    if (this == &src) return *this;
    if (feature_ == src.feature_ && HasStaticFeature()) {
      count_block* old = block_;
      if (old != src.block_) obj_ = src.obj_;
      block_ = src.block_;
      src.obj_ = nullptr;
      src.block_ = nullptr;
      feature_->ReleaseReference(old);  // same block: ours stays, the source's reference goes
    } else {
      Assign(src);
    }
    return *this;
  }

  local_ptr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  void reset() {
    count_block* old;
    {
      exclusive_guard g(feature_);
      old = block_;
      obj_ = nullptr;
      block_ = nullptr;
    }
    feature_->ReleaseReference(old);
  }

  // Exchanges the object and block with `other`, each keeping its feature, without taking any
  // lock: only for strong pointers (not weak handles) that no other thread uses meanwhile.
  void swap_unlocked(local_ptr& other) noexcept {
    std::swap(obj_, other.obj_);
    std::swap(block_, other.block_);
  }

  // Unsynchronised reads: on a shared (global) variable, copy it first.
  T* get() const noexcept { return obj_; }
  T* operator->() const noexcept { return obj_; }
  T& operator*() const noexcept { return *obj_; }
  explicit operator bool() const noexcept { return obj_ != nullptr; }
  count_block* block() const noexcept { return block_; }
  feature_interface* feature() const noexcept { return feature_; }
  int32_t use_count() const noexcept { return block_ ? block_->StrongCount() : 0; }

  friend bool operator==(const local_ptr& a, const local_ptr& b) { return a.obj_ == b.obj_; }
  friend bool operator==(const local_ptr& a, std::nullptr_t) { return a.obj_ == nullptr; }

 private:
  template <class U>
  friend class local_ptr;

  bool HasStaticFeature() const { return feature_ == LocalFeature() || feature_ == WeakFeature(); }

  // Copy construction: the new pointer has the local feature; take a strong reference under
  // the source's shared lock. A dying source yields an empty copy.
  template <class U>
  void CopyFrom(const local_ptr<U>& src) {
    shared_guard g(src.feature_);
    if (feature_->AddReference(src.block_) != 0) {
      obj_ = src.obj_;
      block_ = src.block_;
    }
  }

  // Mend: copy assignment never holds two pointer locks at once: the reference is taken under
  // the source's shared lock, then swapped in under the destination's exclusive lock, and the
  // old reference released outside both. Holding both, crossed assignments (a = b racing
  // b = a) would deadlock, and self-assignment would wait on its own lock.
  template <class U>
  void Assign(const local_ptr<U>& src) {
    if (static_cast<const void*>(&src) == static_cast<const void*>(this)) return;
    T* obj = nullptr;
    count_block* blk = nullptr;
    {
      shared_guard g(src.feature_);
      blk = src.block_;
      obj = src.obj_;
      if (blk && feature_->AddReference(blk) == 0) {
        blk = nullptr;
        obj = nullptr;
      }
    }
    count_block* old;
    {
      exclusive_guard g(feature_);
      old = block_;  // when it is blk itself, the reference just taken is given back below
      if (old != blk) {
        obj_ = obj;
        block_ = blk;
      }
    }
    feature_->ReleaseReference(old);
  }

  T* obj_;
  count_block* block_;
  feature_interface* feature_;
};

template <class T, class... Args>
local_ptr<T> make_local(Args&&... args) {
  return local_ptr<T>(new T(std::forward<Args>(args)...));
}

// A counted pointer whose object is destroyed through `queue` (the owner strand's waitless
// queue); an empty queue destroys it on the releasing thread.
template <class T, class D, class Queue>
local_ptr<T> make_local_dq(T* obj, D deleter, local_ptr<Queue> queue) {
  return local_ptr<T>(obj, new DefaultRefCountDQ<T, D, Queue>(obj, std::move(deleter), std::move(queue)));
}

// A weak handle to what `strong` holds.
template <class T>
local_ptr<T> make_weak(const local_ptr<T>& strong) {
  local_ptr<T> w(WeakFeature());
  w = strong;
  return w;
}

// A pointer variable that several threads read and assign.
template <class T>
local_ptr<T> make_global() {
  return local_ptr<T>(global_ptr_feature_interface::Create());
}

// Releases the reference and the feature of a pointer kept in raw storage.
template <class T>
void DestroyThroughFeature(local_ptr<T>* p) {
  p->~local_ptr();
}

// The interface through which pointers and messages hold a pooled block: the extension
// interface's buffer itself.
using buffer = nbrt::NimbrelTrader::N_Buffer;

inline void ReleaseBuffer(buffer* b) {
  if (b) b->Release();
}

// Gives an object placed in a pooled block the pointer back to that block.
class enable_buffer_from_this {
 public:
  buffer* buffer_from_this() const { return buffer_; }
  void set_buffer(buffer* b) { buffer_ = b; }

 protected:
  buffer* buffer_ = nullptr;
};

// Holds one reference on a pooled block.
class buffer_ptr {
 public:
  buffer_ptr() = default;
  // Adopts a reference the caller already holds.
  static buffer_ptr Adopt(buffer* b) {
    buffer_ptr p;
    p.b_ = b;
    return p;
  }
  // Adds a reference; empty when the block is already dead.
  explicit buffer_ptr(buffer* b) : b_(b && b->AddRef() ? b : nullptr) {}
  buffer_ptr(const buffer_ptr& o) : buffer_ptr(o.b_) {}
  buffer_ptr(buffer_ptr&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
  buffer_ptr& operator=(buffer_ptr o) noexcept {
    std::swap(b_, o.b_);
    return *this;
  }
  ~buffer_ptr() { ReleaseBuffer(b_); }

  buffer* get() const { return b_; }
  buffer* release() { return std::exchange(b_, nullptr); }
  explicit operator bool() const { return b_ != nullptr; }

 private:
  buffer* b_ = nullptr;
};

}  // namespace nbrt::NBPtr
