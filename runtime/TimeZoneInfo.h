#pragma once
// Time-zone records in the Windows TZI shape, read from the registry store under
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Time Zones\<zone>" (values "Std", "Dlt",
// "TZI" and, for zones whose rules changed, the per-year "Dynamic DST" subkey), conversion
// of times between zones with their daylight-saving rules, broken-down local dates and
// times, the current trading day and the thread CPU clock. Times are 100-ns ticks since 1970.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"

namespace plat {
class RegistryStore;
}

namespace nbrt {

// When standard or daylight time begins: a fixed date when year is set, else the day-th
// (1 to 5, 5 the last) dayOfWeek (0 Sunday) of the month. Month 0: no daylight saving.
struct TimeZoneRule {
  int32_t year = 0;
  int32_t month = 0;
  int32_t dayOfWeek = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
};

// The rules of one year of a zone whose rules changed over time.
struct TimeZoneYearRules {
  int32_t year = 0;
  TimeZoneRule standardRule;
  TimeZoneRule daylightRule;
  int32_t bias = 0;
  int32_t standardBias = 0;
  int32_t daylightBias = 0;
};

// Every change of a zone's offset as the system's zone data lists it: from `at` (seconds
// since 1970, UTC) on, the zone is `offset` seconds east of UTC, in daylight time or not.
struct ZoneTransition {
  int64_t at = 0;
  int32_t offset = 0;
  bool daylight = false;
};
struct ZoneTransitions {
  int32_t initialOffset = 0;  // before the first transition
  bool initialDaylight = false;
  std::vector<ZoneTransition> list;  // ascending, not empty
};

struct TimeZoneInfo {
  static constexpr int kMaxYears = 16;

  char standardName[128] = {};
  char daylightName[128] = {};
  TimeZoneRule standardRule;  // when standard time begins
  TimeZoneRule daylightRule;  // when daylight time begins
  int32_t bias = 0;           // minutes: UTC = local standard time + bias
  int32_t standardBias = 0;   // added to the bias during standard time
  int32_t daylightBias = 0;   // added to the bias during daylight time
  // Per-year rules, ascending: years before the first use the first, after the last the last.
  TimeZoneYearRules years[kMaxYears] = {};
  int32_t yearCount = 0;
  // A zone read from the system's zone data: its transitions decide up to the last one, the
  // rules above from then on.
  std::shared_ptr<const ZoneTransitions> transitions;

  // The rules in force in a calendar year.
  TimeZoneYearRules RulesFor(int32_t year) const;
};

constexpr const char* kTimeZonesKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\";
constexpr int64_t kTicksPerMinute = 60 * plat::kTicksPerSecond;
constexpr int64_t kTicksPerDay = 24 * 60 * kTicksPerMinute;

// The UTC record: both names "Coordinated Universal Time", everything else 0.
const TimeZoneInfo& UtcTimeZone();

// Fills a record from the store (UTC values, empty names and no offset when the key is missing).
void TimeZoneFromRegistry(TimeZoneInfo& zone, const std::string& keyName, const plat::RegistryStore& store);
void TimeZoneFromRegistry(TimeZoneInfo& zone, const std::string& keyName);
// Writes the records of the zones the program uses ("Eastern Standard Time", "Central
// Standard Time") into a store that lacks them.
void SeedTimeZones(plat::RegistryStore& store);

// The market zone ("Eastern Standard Time") and the Central zone, read from the user's store
// on first use (seeded when missing); LoadTimeZones reads them from another store instead.
const TimeZoneInfo& MarketTimeZone();
const TimeZoneInfo& CentralTimeZone();
void LoadTimeZones(plat::RegistryStore& store);

// The current date in the market zone as days since 1970; renewed by the application when
// the day changes.
int32_t CurrentDayNumber();
void RenewCurrentDayNumber();
// Midnight of the current market day, as UTC ticks.
int64_t CurrentUtcDay();

bool IsDaylightTime(int64_t ticks, const TimeZoneInfo& zone);
// The same instant as local time of another zone (from UTC to a zone: its local time).
int64_t ConvertTime(int64_t ticks, const TimeZoneInfo& from, const TimeZoneInfo& to);

// Calendar arithmetic (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day);
void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day);
// Minutes since 1970 at which a rule takes effect in a year.
int64_t RuleInstantMinutes(const TimeZoneRule& rule, int32_t year);

struct DateTimeParts {
  struct TimeOfDay {
    int8_t sign = 1;
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    int32_t ticks = 0;  // 100-ns ticks after the second
  };

  int16_t year = 1970;
  uint8_t month = 1;
  uint8_t day = 1;
  TimeOfDay time;

  DateTimeParts() = default;
  // An invalid date is normalised through its day count (30 February is 2 or 1 March).
  DateTimeParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                int32_t millisecond);

  // A UTC time as local date and time of day in a zone.
  static DateTimeParts FromUtc(int64_t ticks, const TimeZoneInfo& zone);
  // Local date and time of day from local ticks.
  static DateTimeParts FromLocalTicks(int64_t ticks);

  int64_t DayNumber() const { return DaysFromCivil(year, month, day); }
  int64_t TimeOfDayTicks() const;
  int64_t LocalTicks() const { return DayNumber() * kTicksPerDay + TimeOfDayTicks(); }
};

}  // namespace nbrt
