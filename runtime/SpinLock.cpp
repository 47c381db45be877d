/*
 * Waits on plain reads of the word and writes it only once a round ends, yielding first if the
 * whole budget went by.
 */
#include "runtime/SpinLock.h"

#include <thread>

#include "platform/core/Clock.h"
#include "runtime/NBPrimSync.h"

namespace nbrt {

namespace SpinLock {

uint32_t SpinBudget() {
  static const uint32_t budget = std::thread::hardware_concurrency() == 1 ? 1u : 4000u;
  return budget;
}

void Acquire(Word& word) {
  const uint32_t budget = SpinBudget();
  for (;;) {
    uint32_t round = 0;
    while (round < budget && word.load(std::memory_order_relaxed) != 0) {
      NBPrimSync::CpuPause();
      ++round;
    }
    if (round == budget) plat::YieldThread();
    // Reading zero grants nothing: a waiter that loses this exchange starts another round.
    if (word.exchange(1, std::memory_order_acquire) == 0) return;
  }
}

Lock::Lock(Word& word) : word_(&word) { Acquire(word); }

}  // namespace SpinLock

}  // namespace nbrt
