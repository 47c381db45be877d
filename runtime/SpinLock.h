#pragma once
// The 32-bit spin lock for short critical sections (a few dozen instructions): spin a
// budget of reads with a pause between them, yield once, then try to take the word.
#include <atomic>
#include <cstdint>

namespace nbrt {

namespace SpinLock {

using Word = std::atomic<uint32_t>;

// Spins per round before yielding: 1 on a single hardware thread, else 4000.
uint32_t SpinBudget();

// Acquires the word (0 free, 1 held) on construction, stores 0 on destruction or Release.
class Lock {
 public:
  explicit Lock(Word& word);
  ~Lock() { Release(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void Release() {
    if (word_) {
      word_->store(0, std::memory_order_release);
      word_ = nullptr;
    }
  }

 private:
  Word* word_;
};

// Acquires without a guard object (pair with Unlock).
void Acquire(Word& word);
inline void Unlock(Word& word) { word.store(0, std::memory_order_release); }

}  // namespace SpinLock

}  // namespace nbrt
