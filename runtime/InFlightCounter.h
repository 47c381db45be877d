#pragma once
// A count of messages in flight for their producer (a transport). Each counted message
// holds a reference, so the count outlives a producer destroyed while messages it made
// are still queued or cached on other threads.
#include <atomic>
#include <cstdint>

namespace nbrt {

class InFlightCounter {
 public:
  // The producer's own reference; give it back with ReleaseOwner.
  static InFlightCounter* Create() { return new InFlightCounter; }

  // One more message in flight (the message then calls Done once).
  void Add() {
    refs_.fetch_add(1, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_acq_rel);
  }
  void Done() {
    count_.fetch_sub(1, std::memory_order_acq_rel);
    Release();
  }
  void ReleaseOwner() { Release(); }

  int32_t Load() const { return count_.load(std::memory_order_acquire); }
  std::atomic<int32_t>& Count() { return count_; }

 private:
  InFlightCounter() = default;
  void Release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  std::atomic<int32_t> count_{0};
  std::atomic<int32_t> refs_{1};
};

}  // namespace nbrt
