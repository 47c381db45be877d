#pragma once
// What a parked memory group waits on. A group whose maintenance pass found nothing to do
// files no next pass; while it listens, the places that give memory or call nodes back
// (its pools, its arena, the call caches of its threads) test a flag and poke it, and the
// poke files the next pass on the group's 5 s grid.
#include <atomic>
#include <memory>

#include "runtime/NBPtr.h"

namespace nbrt {

class MemGroup;
class Strand;

class MemWake {
 public:
  // Raised by the pass for the call caches and the arena (the pools have their own).
  std::atomic<bool> listening{false};

  // Any thread, holding no lock of the memory code: something was given back.
  void Poke();
  // Poke only while listening (the test the giving-back paths make).
  void PokeIfListening() {
    if (listening.load(std::memory_order_seq_cst)) Poke();
  }

 private:
  friend class MemGroup;
  static constexpr int kRunning = 0;  // a pass is filed or running
  static constexpr int kParked = 1;   // no pass filed

  std::atomic<bool> poked_{false};
  std::atomic<int> state_{kRunning};
  std::weak_ptr<MemGroup> group_;
  NBPtr::local_ptr<Strand> strand_;  // set once the passes start
};

}  // namespace nbrt
