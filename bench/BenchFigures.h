#pragma once
// What the window benchmarks report with: the calling thread's CPU time and a percentile of
// sampled figures.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

namespace benchfig {

// The calling thread's CPU time in nanoseconds.
inline int64_t CpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The value at fraction p of the sorted samples; 0 without samples.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace benchfig
