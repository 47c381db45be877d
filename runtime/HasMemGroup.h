#pragma once
// Carries the memory group of one of the runtime's ports, and keeps the port's memory
// while anything may still post to it: strands hold it, so a strand that outlives its
// port finds the port refusing rather than freed.
#include <atomic>
#include <cstdint>
#include <memory>

#include "runtime/NimbrelTraderThreading.h"

namespace nbrt {

class MemGroup;

class HasMemGroup {
 public:
  explicit HasMemGroup(std::shared_ptr<MemGroup> group) : memGroup_(std::move(group)) {}
  virtual ~HasMemGroup() = default;

  const std::shared_ptr<MemGroup>& Group() const { return memGroup_; }

  void HoldMemory() { memoryHolds_.fetch_add(1, std::memory_order_relaxed); }
  // The last hold frees the port (the serving side holds one until it has ended).
  void ReleaseMemory() {
    if (memoryHolds_.fetch_sub(1, std::memory_order_acq_rel) == 1) FreePort();
  }
  // The port's group when it is one of the runtime's ports, else an empty handle.
  static std::shared_ptr<MemGroup> GetMemGroup(NimbrelTrader::N_Port* port) {
    auto* h = dynamic_cast<HasMemGroup*>(port);
    return h ? h->memGroup_ : nullptr;
  }

 protected:
  virtual void FreePort() = 0;

  std::shared_ptr<MemGroup> memGroup_;
  std::atomic<int32_t> memoryHolds_{1};
};

}  // namespace nbrt
