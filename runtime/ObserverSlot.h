#pragma once
// The counted handle through which other threads reach an observer. Copies share one
// handle object; detaching the handle empties every copy at once, wherever it is queued.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace nbrt::NimbrelTrader { class N_Buffer; }

namespace nbrt {

class ObserverState;
class MemGroup;

class ObserverSlot {
  struct Handle;

 public:
  ObserverSlot() = default;
  // A new handle on state, taking one state reference (state may be null), in a block of
  // the calling thread's memory group; std::bad_alloc when none can be had.
  static ObserverSlot Make(ObserverState* state);
  // The same for the observer's own handle, which its destruction detaches: posting
  // threads may hold references to it in advance (Credit).
  static ObserverSlot MakeOwn(ObserverState* state);

  // Shares other's handle; a handle whose count is found at -1 (dying) gives a null copy.
  ObserverSlot(const ObserverSlot& other);
  ObserverSlot(ObserverSlot&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  ObserverSlot& operator=(const ObserverSlot& other);
  ObserverSlot& operator=(ObserverSlot&& other) noexcept;
  ~ObserverSlot() { Reset(); }

  void Reset();
  explicit operator bool() const { return h_ != nullptr; }
  bool SameHandle(const ObserverSlot& other) const { return h_ == other.h_; }

  // The state, or null when empty or detached.
  ObserverState* State() const { return h_ ? h_->state.load(std::memory_order_acquire) : nullptr; }
  // A counted reference to the state (null when detached or when its last reference is
  // going on another thread); release with ObserverState::Release.
  ObserverState* AcquireState() const;
  // Takes the state out of the handle and drops its reference (Observer::ReleaseState).
  void Detach() const;

  // Runs one call item for the observer behind the slot, on its owner strand. type -1
  // reads the type from the item. The caller keeps its reference to the item. held: a
  // state the caller holds a reference on for the call (a queue run delivering a run of
  // calls to one observer), so the dispatch takes no reference of its own for it.
  void Deliver(NimbrelTrader::N_Buffer* item, int64_t type, ObserverState* held = nullptr) const;
  // The same for a posted function (moved out when it has to wait for a running call).
  void DeliverFunction(std::function<void()>& fn, ObserverState* held = nullptr) const;
  // Tests: the handle's count (0 for an empty slot), and setting it.
  int32_t CountForTest() const;
  void SetCountForTest(int32_t count) const;

  // The calling thread's mark in a dispatching state.
  static const void* ThreadMarker();

  // What a queue run holds between the calls it delivers: a reference on the state of the
  // last call, and that state's dispatch mark while the calls that follow are for it too,
  // so a run of calls to one observer marks the dispatch once. Nothing but those calls runs
  // while the mark is held; a destruction off the strand waits it out as it waits out a call.
  class RunHold {
   public:
    RunHold() = default;
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;
    ~RunHold() { Reset(); }
    // Drops the mark, then the reference.
    void Reset();
    void Unmark();

   private:
    friend class ObserverSlot;
    ObserverState* st_ = nullptr;
    bool marked_ = false;
  };
  // A queued call: the item (kept by the caller) or, when it is null, the function. Runs as
  // Deliver and DeliverFunction do, under the run's hold.
  void DeliverQueued(NimbrelTrader::N_Buffer* item, std::function<void()>& fn, RunHold& hold) const;

  // References to one handle taken in advance by one thread: copies made from it and
  // copies given back to it write nothing shared. Not thread-safe; the owner drops it.
  class Credit {
   public:
    Credit() = default;
    Credit(const Credit&) = delete;
    Credit& operator=(const Credit&) = delete;
    ~Credit() { Drop(); }
    // to becomes a copy of from (to must be empty).
    void Copy(ObserverSlot& to, const ObserverSlot& from) {
      if (from.h_ && from.h_ == h_ && n_ > 0) {
        --n_;
        to.h_ = h_;
        return;
      }
      CopyUncredited(to, from);
    }
    // Takes slot's reference when it is a copy of the credited handle.
    bool TakeBack(ObserverSlot& slot) {
      if (!slot.h_ || slot.h_ != h_ || n_ >= kBatch) return false;
      slot.h_ = nullptr;
      ++n_;
      return true;
    }
    void Drop();

   private:
    // Copy for another handle, one never credited, or a spent credit.
    void CopyUncredited(ObserverSlot& to, const ObserverSlot& from);
    static constexpr int32_t kBatch = 256;
    Handle* h_ = nullptr;
    int32_t n_ = 0;
  };

  // Lets go of many slots at once: runs of copies of one handle cost one count update
  // instead of one per copy (a chain of returned call nodes mostly holds one handle).
  class ReleaseBatch {
   public:
    ReleaseBatch() = default;
    ReleaseBatch(const ReleaseBatch&) = delete;
    ReleaseBatch& operator=(const ReleaseBatch&) = delete;
    ~ReleaseBatch() { Flush(); }
    void Add(ObserverSlot&& slot) {
      if (!slot.h_) return;
      if (slot.h_ != h_) {
        Flush();
        h_ = slot.h_;
      }
      ++n_;
      slot.h_ = nullptr;
    }
    void Flush();

   private:
    Handle* h_ = nullptr;
    int32_t n_ = 0;
  };

 private:
  // The count changes with every post on the posting thread while deliveries read the
  // state pointer on the owner strand: each on a line of its own.
  struct Handle {
    alignas(64) std::atomic<ObserverState*> state;
    ObserverState* held = nullptr;  // the state's memory, held until the handle ends
    bool creditable = false;  // set before the handle is shared
    std::shared_ptr<MemGroup> group;  // whose arena gave the handle's block; null: the heap
    alignas(64) std::atomic<int32_t> count;
  };
  // Drops n references of the handle; the last marks it dying (-1) and frees it.
  static void Drop(Handle* h, int32_t n);
  // Adds n references; false, nothing added, when the handle is dying.
  static bool AddCount(Handle* h, int32_t n);
  Handle* h_ = nullptr;
};

}  // namespace nbrt
