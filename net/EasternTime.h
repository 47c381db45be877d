#pragma once
// US Eastern time (the market zone) for the net library and its callers: thin calls into
// the market zone of runtime/TimeZoneInfo, which follows the zone's rules of each year.
#include <cstdint>

#include "runtime/TimeZoneInfo.h"

namespace nbnet {

using nbrt::kTicksPerDay;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);

// UTC ticks to Eastern local ticks and back (local times inside the spring gap
// are read as standard time; the repeated autumn hour as daylight time).
int64_t UtcToEastern(int64_t utcTicks);
int64_t EasternToUtc(int64_t localTicks);

// The UTC start of the Eastern day of a given UTC time, recomputed only when a time outside
// the cached day comes in (midnight, a change of daylight time, a clock set back).
class EasternDayCache {
 public:
  int64_t DayStartAt(int64_t utc) {
    if (utc >= start_ && utc < next_) return start_;
    Refill(utc);
    return start_;
  }

 private:
  void Refill(int64_t utc);
  int64_t start_ = 0;
  int64_t next_ = 0;  // empty until the first call
};

}  // namespace nbnet
