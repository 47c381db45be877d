#pragma once
// Carries the memory group of one of the runtime's ports.
#include <memory>

#include "runtime/NimbrelTraderThreading.h"

class MemGroup;

class HasMemGroup {
 public:
  explicit HasMemGroup(std::shared_ptr<MemGroup> group) : memGroup_(std::move(group)) {}
  virtual ~HasMemGroup() = default;

  const std::shared_ptr<MemGroup>& Group() const { return memGroup_; }
  // The port's group when it is one of the runtime's ports, else an empty handle.
  static std::shared_ptr<MemGroup> GetMemGroup(NimbrelTrader::N_Port* port) {
    auto* h = dynamic_cast<HasMemGroup*>(port);
    return h ? h->memGroup_ : nullptr;
  }

 protected:
  std::shared_ptr<MemGroup> memGroup_;
};
