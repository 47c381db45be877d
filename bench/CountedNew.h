#pragma once
// Counts the program's plain allocations, for the benchmarks that report heap allocations per
// frame or per flush. Include it in one source file of a benchmark program: it defines the
// global operator new and the deletes that go with it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace benchalloc {
inline std::atomic<int64_t> allocations{0};
}  // namespace benchalloc

void* operator new(size_t n) {
  benchalloc::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
