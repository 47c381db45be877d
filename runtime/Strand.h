#pragma once
// The unit of serialised execution: whatever runs on a strand runs one piece at a time,
// on whichever thread of its port picks up the strand's work item.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "runtime/NBPrimSync.h"
#include "runtime/NBPtr.h"
#include "runtime/NimbrelTraderThreading.h"

namespace nbrt {
class ObserverQueue;
class Observer;
}  // namespace nbrt

namespace nbrt {

class NBThread;
class StrandWork;
class WaitlessQueue;

class Strand : public NimbrelTrader::N_Strand {
 public:
  using StrandPtr = NBPtr::local_ptr<Strand>;

  // Made when a strand first stores a value under a registered key; when the key is
  // removed it runs on the strand and clears the value there.
  class StorageRemove final : public NBPrimSync::FastDo {
   public:
    StorageRemove(const void* key, const StrandPtr& strand);
    ~StorageRemove();
    void Do() override;
    StrandPtr StrandIfAlive() const { return StrandPtr(strand_); }

    StorageRemove* nextInKey = nullptr;

   private:
    const void* key_;   // an InstanceRegistry node, counted
    StrandPtr strand_;  // weak
  };

  // The last reference has the strand destroyed by its own work item, on its port.
  static StrandPtr Create(NimbrelTrader::N_Port* port);
  // The process-wide strand on the default context port.
  static const StrandPtr& DefaultStrand();

  NimbrelTrader::N_Port* GetPort() override;

  StrandPtr Self() const { return StrandPtr(self_); }
  StrandWork* Work() const { return work_; }
  const NBPtr::local_ptr<WaitlessQueue>& Waitless() const { return waitless_; }
  const std::shared_ptr<nbrt::ObserverQueue>& Queue() const { return queue_; }
  Observer* OwnObserver() const { return ownObserver_.get(); }

  // Runs fn on this strand, at once (queued, never inline) or after delay 100-ns ticks.
  void Post(std::function<void()> fn, int64_t delay = 0);
  // Any thread: the item's Do runs on this strand.
  void PostDeferredDelete(NBPrimSync::FastDo* item);

  // Strand-local storage, on the strand itself, keyed by InstanceRegistry nodes (or any
  // other address, which then gets no removal record). A null value clears the entry; a
  // replaced or cleared value goes through its cleanup first.
  void SetStorage(const void* key, void* value, std::function<void(void*)> cleanup,
                  std::shared_ptr<void> owner = {});
  void* GetStorage(const void* key) const;

  // Called by the work item when the strand's last reference has gone.
  static void Destroy(Strand* strand, NBThread* thread);

 private:
  Strand();
  ~Strand() override;
  // A registered key gets a removal record the first time this strand stores under it.
  void RecordKeyUse(const void* key);
  static bool IsRegisteredKeyLocked(const void* key);

  struct StorageEntry {
    std::shared_ptr<void> owner;
    std::function<void(void*)> cleanup;
    void* value = nullptr;
  };

  StrandPtr self_;  // weak
  StrandWork* work_ = nullptr;  // counted
  NBPtr::local_ptr<WaitlessQueue> waitless_;
  std::shared_ptr<nbrt::ObserverQueue> queue_;
  std::unique_ptr<Observer> ownObserver_;
  std::unordered_map<const void*, StorageEntry> storage_;
};

using StrandPtr = Strand::StrandPtr;

}  // namespace nbrt
