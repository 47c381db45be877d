#pragma once
// The one work item of a strand. Posted to the strand's port at most once at a time, it
// runs the strand's flagged runners; a strand and its work item die on their own port.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "runtime/NimbrelTraderThreading.h"
#include "runtime/ThreadCallCache.h"

namespace nbrt {

class NBThread;
class Strand;
class StrandMethod;
class HasMemGroup;
class ContextPort;

class StrandWork final : public NimbrelTrader::N_Work {
 public:
  enum State : int32_t { kIdle = 0, kScheduled = 1, kRunning = 2 };
  using MethodDeleter = std::function<void(StrandMethod*)>;

  StrandWork(Strand* strand, NimbrelTrader::N_Port* port);

  void AddMethod(StrandMethod* method, MethodDeleter deleter);
  // The method's deleter runs on the strand.
  void RemoveMethod(StrandMethod* method);
  void Schedule();
  // Schedule in two halves: marks the item scheduled and tells whether it was idle, in which
  // case the caller posts it with PostToPort (nothing runs on the strand before that).
  bool ClaimSchedule() { return state_.exchange(kScheduled, std::memory_order_acq_rel) == kIdle; }
  void PostToPort();
  void Run(NimbrelTrader::N_Thread* thread, int one, int value, void* data) override;

  // Counted: the strand and every runner hold one reference. The last release has the
  // work item deleted by its own next run.
  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release();
  // The strand's last reference went: destroy it on the next run.
  void MarkDeleteStrand();

  NimbrelTrader::N_Port* Port() const { return port_; }
  Strand* GetStrand() const { return strand_; }
  int32_t StateForTest() const { return state_.load(); }

 private:
  ~StrandWork() override;
  // Applies a change under the lock and schedules the item for it.
  template <class F>
  void Change(F&& change);
  struct Entry {
    StrandMethod* method;
    MethodDeleter deleter;
  };

  std::atomic<int32_t> runGuard_{0};
  std::vector<Entry> methods_;
  std::vector<Entry> pendingAdd_;
  std::vector<StrandMethod*> pendingRemove_;
  std::mutex lock_;
  std::atomic<bool> changes_{false};
  bool deleteWork_ = false;
  bool deleteStrand_ = false;
  std::atomic<int32_t> state_{kIdle};
  Strand* strand_;
  NimbrelTrader::N_Port* port_;
  HasMemGroup* portMemory_;  // held: the port stays addressable while the strand lives
  ContextPort* contextPort_;  // port_ when it is a context port, which takes node_ as it is
  std::atomic<int32_t> refs_{1};
  // The item's own port node: posted at most once at a time, so a post that finds the
  // strand idle takes no node from the poster's cache and gives none back.
  PortNode node_;
};

}  // namespace nbrt
