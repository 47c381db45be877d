#pragma once
// US Eastern time (the market zone) without a time-zone database: standard time
// UTC-5, daylight time UTC-4 from the second Sunday of March 02:00 to the first
// Sunday of November 02:00 (rules in force since 2007).
#include <cstdint>

namespace nbnet {

constexpr int64_t kTicksPerDay = 864'000'000'000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);

// UTC ticks to Eastern local ticks and back (local times inside the spring gap
// are read as standard time; the repeated autumn hour as daylight time).
int64_t UtcToEastern(int64_t utcTicks);
int64_t EasternToUtc(int64_t localTicks);

// The UTC time at which the current Eastern day began (reads plat::UtcNowTicks).
int64_t CurrentUtcDay();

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
