#include "net/EasternTime.h"

#include "platform/core/Clock.h"

namespace nbnet {

namespace {

constexpr int64_t kTicksPerHour = 36'000'000'000;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Day number of the n-th Sunday (n >= 1) of a month.
int64_t NthSunday(int64_t year, unsigned month, int n) {
  int64_t first = DaysFromCivil(year, month, 1);
  // 1970-01-01 was a Thursday; weekday 0 = Sunday.
  int64_t weekday = (first + 4) - 7 * FloorDiv(first + 4, 7);
  int64_t toSunday = (7 - weekday) % 7;
  return first + toSunday + 7 * (n - 1);
}

// Daylight period of a year in UTC ticks: [start, end).
void DaylightUtc(int64_t year, int64_t& start, int64_t& end) {
  start = NthSunday(year, 3, 2) * kTicksPerDay + 2 * kTicksPerHour + 5 * kTicksPerHour;
  end = NthSunday(year, 11, 1) * kTicksPerDay + 2 * kTicksPerHour + 4 * kTicksPerHour;
}

int64_t YearOfTicks(int64_t ticks) {
  int64_t y;
  unsigned m, d;
  CivilFromDays(FloorDiv(ticks, kTicksPerDay), y, m, d);
  return y;
}

}  // namespace

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& year, unsigned& month, unsigned& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);
}

int64_t UtcToEastern(int64_t utc) {
  int64_t start, end;
  DaylightUtc(YearOfTicks(utc), start, end);
  bool daylight = utc >= start && utc < end;
  return utc - (daylight ? 4 : 5) * kTicksPerHour;
}

int64_t EasternToUtc(int64_t local) {
  // Try daylight first so that the repeated hour reads as daylight time.
  int64_t asDaylight = local + 4 * kTicksPerHour;
  if (UtcToEastern(asDaylight) == local) return asDaylight;
  return local + 5 * kTicksPerHour;
}

void EasternDayCache::Refill(int64_t utc) {
  int64_t localDay = FloorDiv(UtcToEastern(utc), kTicksPerDay) * kTicksPerDay;
  start_ = EasternToUtc(localDay);
  next_ = EasternToUtc(localDay + kTicksPerDay);
}

int64_t CurrentUtcDay() {
  thread_local EasternDayCache days;
  return days.DayStartAt(plat::UtcNowTicks());
}

}  // namespace nbnet
