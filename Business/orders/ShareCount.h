#pragma once
// Share statistics are counted in 32 bits. They only grow; one that has reached the largest
// count stays there, so that a fill is always booked, however many shares came before it.
#include <cstdint>
#include <limits>

namespace nborders {

inline void AddShareCount(int32_t& count, int64_t shares) {
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  const int64_t sum = static_cast<int64_t>(count) + shares;
  count = static_cast<int32_t>(sum > kMost ? kMost : sum < -kMost ? -kMost : sum);
}

}  // namespace nborders
