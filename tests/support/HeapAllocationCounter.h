#pragma once
// Replaces the global operator new and delete so that a test can count heap allocations.
// Include it in exactly one source file of a test binary: it defines the operators.
// ThreadAllocations() counts the calling thread's allocations only: the count for code that
// runs on the test's own thread, whatever other threads of the process (an account's thread,
// the scheduler, a window thread an earlier test left) do meanwhile. heapAllocations counts
// every thread, for tests whose code under test runs on threads of its own.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace nbtest {
inline std::atomic<long> heapAllocations{0};
// Constant-initialised: reading it allocates nothing, even on a thread's first allocation.
inline thread_local long threadHeapAllocations = 0;

inline long ThreadAllocations() { return threadHeapAllocations; }

inline void* CountedAlloc(std::size_t n, std::size_t align) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  ++threadHeapAllocations;
  if (n == 0) n = 1;
  void* p = align <= alignof(std::max_align_t) ? std::malloc(n)
                                               : std::aligned_alloc(align, (n + align - 1) / align * align);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace nbtest

// The replacements pair malloc with free themselves; GCC still sees new and free meet.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) { return nbtest::CountedAlloc(n, 0); }
void* operator new[](std::size_t n) { return nbtest::CountedAlloc(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return nbtest::CountedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return nbtest::CountedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return nbtest::CountedAlloc(n, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
