#pragma once
// The base of every object that receives posted calls. An observer belongs to one strand;
// other threads reach it only through counted slots on its shared state, so a call that
// arrives after the observer's destruction has begun is dropped.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "runtime/NimbrelTraderThreading.h"
#include "runtime/ObserverSlot.h"

namespace nbrt {

class Message;
class ObserverQueue;
class Observer;
struct ObserverCallNode;

// Posters on other threads read the queue with every post while the owner strand writes
// the count and the dispatch fields with every delivery: two lines, so neither side
// steals the other's.
class alignas(64) ObserverState {
 public:
  std::shared_ptr<ObserverQueue> queue;
  // Null once destruction has begun. A dispatch marks itself and then reads this; the
  // destruction clears it and then waits out a dispatch marked on another thread: one of the
  // two sees the other.
  std::atomic<Observer*> observer{nullptr};
  alignas(64) ObserverCallNode* pending = nullptr;  // deferred calls, newest first; owner strand only
  // Two counts. References (the observer itself, attached slot handles, acquired states)
  // keep the queue: the last one lets it go. Holds keep the memory: every slot handle
  // holds the state from its making to its end, detached or not, so whoever holds a
  // handle may read its state pointer and take a hold or try a reference with no race
  // against a destruction on another thread; the references together hold one.
  std::atomic<int32_t> slotCount{1};
  std::atomic<int32_t> holdCount{1};
  // The thread running a call of the observer (a marker of that thread), or null.
  std::atomic<const void*> dispatching{nullptr};

  // Only while a reference is held.
  void AddRef() { slotCount.fetch_add(1, std::memory_order_relaxed); }
  // While a hold is held (a slot handle's will do): false once the last reference went.
  bool TryAddRef();
  // The last reference lets the queue go and drops the references' hold.
  void Release();
  // While a reference or hold is held.
  void Hold() { holdCount.fetch_add(1, std::memory_order_relaxed); }
  // The last hold frees the state.
  void Unhold();
};

class Observer {
 public:
  // Bound to the observer queue of the calling thread's current strand.
  Observer();
  explicit Observer(std::shared_ptr<ObserverQueue> queue);
  // On any thread. Calls starting after the destruction began are dropped; one running on
  // another thread is waited out. A deleted observer does both before its most derived
  // destructor runs (see operator delete); an observer destroyed otherwise (a member, a
  // placed object) only when the base is reached, so destroy those on their strand. The
  // slot stays attached until the base is reached.
  virtual ~Observer();
  // Begins the destruction, then destroys and frees: the derived parts never go while a
  // call of theirs still runs. Inline, so the compiler sees the memory freed from the most
  // derived object's start.
  [[gnu::always_inline]] static void operator delete(Observer* observer, std::destroying_delete_t) {
    observer->BeginDestruction();
    void* memory = dynamic_cast<void*>(observer);
    observer->~Observer();
    ::operator delete(memory);
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  // Raw call items (type 0x8000000 or more).
  virtual void HandleBuffer(NimbrelTrader::N_Buffer* item) {}
  virtual void HandleMessage(const Message* message) {}
  virtual std::string GetName() const { return "SimpleObserver"; }
  // Destroys the observer and frees its memory.
  virtual void Delete() { delete this; }

  // delay in 100-ns ticks: 0 queues at once (never runs inline), else at now + delay.
  void Post(std::function<void()> fn, int64_t delay = 0);
  void PostAt(std::function<void()> fn, int64_t time);

  // The two ways onto the observer's queue; true when a call node was queued. PostFunction
  // queues nothing and says false once the posting thread's memory group is closed.
  // PostCallItem takes over the caller's reference to the item only when it returns true.
  bool PostFunction(const ObserverSlot& slot, std::function<void()> fn);
  bool PostCallItem(const ObserverSlot& slot, NimbrelTrader::N_Buffer* item);
  // Hands slot and item (its reference moves) to the application's scheduler.
  void ScheduleAt(const ObserverSlot& slot, NimbrelTrader::N_Buffer* item, int64_t time);

  bool IsOnOwnerThread() const;
  static ObserverSlot MakeHandle(ObserverState* state);
  // Detaches the observer's own slot: every queued copy of it refers to nothing.
  void ReleaseState();

  const ObserverSlot& Slot() const { return slot_; }
  ObserverState* State() const { return state_; }
  const std::shared_ptr<ObserverQueue>& Queue() const;

  // Deletes the observer on its owner strand: at once when called there, else posted.
  static void QueueDelete(Observer* observer);

  template <class T, class... Args>
  static std::shared_ptr<T> make_shared_d(Args&&... args) {
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...),
                              [](T* p) { Observer::QueueDelete(p); });
  }
  template <class T, class... Args>
  static std::unique_ptr<T, std::function<void(T*)>> make_unique_d(Args&&... args) {
    return std::unique_ptr<T, std::function<void(T*)>>(new T(std::forward<Args>(args)...),
                                                        [](T* p) { Observer::QueueDelete(p); });
  }

  // On the owner strand the callback runs at once; elsewhere it is posted with its
  // argument (and dropped like any call to a destroyed observer).
  template <class A>
  std::function<void(A)> QueuedCall(std::function<void(A)> callback) {
    ObserverSlot slot = slot_;
    ObserverState* state = state_;
    return [slot, state, callback](A arg) {
      ObserverState* s = slot.AcquireState();
      if (!s) return;
      bool here = IsOnStrandOf(s);
      std::shared_ptr<ObserverQueue> q = s->queue;
      s->Release();
      if (here) {
        callback(std::move(arg));
      } else {
        PostFunctionTo(q, slot, [callback, arg]() mutable { callback(std::move(arg)); });
      }
      (void)state;
    };
  }

  static bool IsOnStrandOf(const ObserverState* state);
  static bool PostFunctionTo(const std::shared_ptr<ObserverQueue>& queue, const ObserverSlot& slot,
                             std::function<void()> fn);

 private:
  void Bind(std::shared_ptr<ObserverQueue> queue);
  // Drops later calls and waits out a call running on another thread; once.
  void BeginDestruction();

  ObserverState* state_ = nullptr;
  ObserverSlot slot_;
};

// A counted pointer to an observer through which functions are posted to its strand.
class ObserverPtr {
 public:
  ObserverPtr() = default;
  explicit ObserverPtr(std::shared_ptr<Observer> observer) : observer_(std::move(observer)) {}
  void Post(std::function<void()> fn, int64_t delay = 0) const {
    if (observer_) observer_->Post(std::move(fn), delay);
  }
  Observer* get() const { return observer_.get(); }
  explicit operator bool() const { return static_cast<bool>(observer_); }

 private:
  std::shared_ptr<Observer> observer_;
};

// A captured handle of an observer: messages posted through it reach the observer on its
// strand, and nothing happens once the observer is gone.
class ObserverRef {
 public:
  ObserverRef() = default;
  explicit ObserverRef(const Observer& observer) : slot_(observer.Slot()) {}
  // Takes over one reference of the item when it is queued; false (item untouched) when the
  // observer is gone or its queue refuses it.
  bool Post(NimbrelTrader::N_Buffer* item) const;

 private:
  ObserverSlot slot_;
};

}  // namespace nbrt
