#pragma once
// The pause between compare-and-swap attempts of the lock-free lists.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
inline void CpuPause() { _mm_pause(); }
#elif defined(__aarch64__)
inline void CpuPause() { asm volatile("yield"); }
#else
inline void CpuPause() {}
#endif
