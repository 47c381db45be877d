#pragma once
#include <cstdint>

namespace plat {

// Wall milliseconds since the program started, on the monotonic clock (what clock() reads
// where it counts elapsed time, not processor time).
int64_t ProcessClockMillis();

}  // namespace plat
