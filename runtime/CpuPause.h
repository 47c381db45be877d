#pragma once
// The pause between compare-and-swap attempts of the lock-free lists. The compiler's own
// builtin: the intrinsics header it would otherwise take is tens of thousands of lines, and
// this header reaches nearly every source.
#if defined(__x86_64__) || defined(__i386__)
inline void CpuPause() { __builtin_ia32_pause(); }
#elif defined(__aarch64__)
inline void CpuPause() { asm volatile("yield"); }
#else
inline void CpuPause() {}
#endif
