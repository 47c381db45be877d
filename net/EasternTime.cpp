#include "net/EasternTime.h"

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::TimeZoneInfo;
using nbrt::TimeZoneYearRules;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;
using nbrt::kTicksPerMinute;

namespace nbnet {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  return nbrt::DaysFromCivil(y, static_cast<int32_t>(m), static_cast<int32_t>(d));
}

int64_t UtcToEastern(int64_t utc) { return ConvertTime(utc, UtcTimeZone(), MarketTimeZone()); }

int64_t EasternToUtc(int64_t local) {
  const TimeZoneInfo& zone = MarketTimeZone();
  int32_t year, month, day;
  nbrt::CivilFromDays(FloorDiv(local, kTicksPerDay), year, month, day);
  const TimeZoneYearRules r = zone.RulesFor(year);
  // Try daylight first so that the repeated hour reads as daylight time; a time in the
  // spring gap does not come back and is read as standard time.
  const int64_t asDaylight = local + (int64_t{r.bias} + r.daylightBias) * kTicksPerMinute;
  if (UtcToEastern(asDaylight) == local) return asDaylight;
  return local + (int64_t{r.bias} + r.standardBias) * kTicksPerMinute;
}

void EasternDayCache::Refill(int64_t utc) {
  int64_t localDay = FloorDiv(UtcToEastern(utc), kTicksPerDay) * kTicksPerDay;
  start_ = EasternToUtc(localDay);
  next_ = EasternToUtc(localDay + kTicksPerDay);
}

}  // namespace nbnet
