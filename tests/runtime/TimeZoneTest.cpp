#include "runtime/TimeZoneInfo.h"

#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/core/RegistryStore.h"
#include "tests/runtime/EasternZoneForTests.h"

using nbrt::CivilFromDays;
using nbrt::ConvertTime;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::IsDaylightTime;
using nbrt::RuleInstantMinutes;
using nbrt::SeedTimeZones;
using nbrt::TimeZoneFromRegistry;
using nbrt::TimeZoneInfo;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerMinute;
using nbrt::kTimeZonesKey;

namespace {

// A registry store in a fresh temp folder.
struct TempStore {
  std::filesystem::path dir;
  std::unique_ptr<plat::RegistryStore> store;
  TempStore() {
    std::string t = (std::filesystem::temp_directory_path() / "nbtzXXXXXX").string();
    dir = ::mkdtemp(t.data()) ? std::filesystem::path(t) : std::filesystem::path();
    store = std::make_unique<plat::RegistryStore>(dir / "registry");
  }
  ~TempStore() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

int64_t Utc(int y, int mo, int d, int h, int mi = 0) {
  return (DaysFromCivil(y, mo, d) * 1440 + h * 60 + mi) * kTicksPerMinute;
}

TimeZoneInfo Seeded(const char* key) {
  TempStore s;
  SeedTimeZones(*s.store);
  TimeZoneInfo z;
  TimeZoneFromRegistry(z, key, *s.store);
  return z;
}

// Eastern rules of recent years only (no per-year table).
TimeZoneInfo RecentEastern() { return EasternZoneForTests(); }

TEST(TimeZoneTest, MissingKeyGivesNoOffset) {
  TempStore s;
  TimeZoneInfo z;
  std::strcpy(z.standardName, "stale");
  TimeZoneFromRegistry(z, "Nowhere Standard Time", *s.store);
  EXPECT_STREQ(z.standardName, "");
  EXPECT_STREQ(z.daylightName, "");
  EXPECT_EQ(z.bias, 0);
  const int64_t t = Utc(2024, 7, 1, 16);
  EXPECT_EQ(ConvertTime(t, UtcTimeZone(), z), t);
  EXPECT_STREQ(UtcTimeZone().standardName, "Coordinated Universal Time");
}

TEST(TimeZoneTest, SeededRecordsReadBack) {
  TempStore s;
  SeedTimeZones(*s.store);
  TimeZoneInfo e;
  TimeZoneFromRegistry(e, "Eastern Standard Time", *s.store);
  EXPECT_STREQ(e.standardName, "Eastern Standard Time");
  EXPECT_STREQ(e.daylightName, "Eastern Daylight Time");
  EXPECT_EQ(e.bias, 300);
  EXPECT_EQ(e.daylightBias, -60);
  EXPECT_EQ(e.standardRule.month, 11);
  EXPECT_EQ(e.daylightRule.day, 2);
  EXPECT_EQ(e.yearCount, 2);

  // A record the store already holds is not overwritten by seeding.
  const std::string key = std::string(kTimeZonesKey) + "Central Standard Time";
  s.store->SetString(key, "Std", "Edited");
  SeedTimeZones(*s.store);
  TimeZoneInfo c;
  TimeZoneFromRegistry(c, "Central Standard Time", *s.store);
  EXPECT_STREQ(c.standardName, "Edited");
  EXPECT_EQ(c.bias, 360);

  // A TZI that is not 44 bytes is ignored: the zone keeps the UTC values.
  s.store->SetBinary(std::string(kTimeZonesKey) + "Odd Time", "TZI", std::vector<uint8_t>(40, 1));
  TimeZoneInfo odd;
  TimeZoneFromRegistry(odd, "Odd Time", *s.store);
  EXPECT_EQ(odd.bias, 0);
  EXPECT_EQ(odd.standardRule.month, 0);
}

TEST(TimeZoneTest, EasternEdges) {
  const TimeZoneInfo e = RecentEastern();
  EXPECT_EQ(ConvertTime(Utc(2024, 7, 1, 16), UtcTimeZone(), e), Utc(2024, 7, 1, 12));
  EXPECT_EQ(ConvertTime(Utc(2024, 1, 15, 17), UtcTimeZone(), e), Utc(2024, 1, 15, 12));
  EXPECT_EQ(ConvertTime(Utc(2024, 7, 1, 12), e, UtcTimeZone()), Utc(2024, 7, 1, 16));
  // Central to Eastern in summer: one hour ahead.
  const TimeZoneInfo c = Seeded("Central Standard Time");
  EXPECT_EQ(ConvertTime(Utc(2024, 7, 1, 9), c, e), Utc(2024, 7, 1, 10));

  DateTimeParts p = DateTimeParts::FromUtc(Utc(2024, 3, 15, 13, 30) + 1250000, e);
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 3);
  EXPECT_EQ(p.day, 15);
  EXPECT_EQ(p.time.hours, 9);
  EXPECT_EQ(p.time.minutes, 30);
  EXPECT_EQ(p.time.seconds, 0);
  EXPECT_EQ(p.time.ticks, 1250000);
  // Just after UTC midnight of New Year the market date is still the old year.
  p = DateTimeParts::FromUtc(Utc(2025, 1, 1, 2), e);
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.day, 31);
  EXPECT_EQ(p.time.hours, 21);
}

TEST(TimeZoneTest, RecurringRulesAndNoDaylight) {
  // February 2023 has four Sundays: the "fifth" is the last, the 26th.
  EXPECT_EQ(RuleInstantMinutes({0, 2, 0, 5, 0, 0}, 2023), DaysFromCivil(2023, 2, 26) * 1440);
  // In a leap year February has 29 days: the fifth Wednesday of February 2024 is the 28th.
  EXPECT_EQ(RuleInstantMinutes({0, 2, 3, 5, 1, 30}, 2024), DaysFromCivil(2024, 2, 28) * 1440 + 90);
  EXPECT_EQ(RuleInstantMinutes({0, 3, 0, 2, 2, 0}, 2024), DaysFromCivil(2024, 3, 10) * 1440 + 120);
  EXPECT_EQ(RuleInstantMinutes({2021, 4, 0, 9, 3, 15}, 1999), DaysFromCivil(2021, 4, 9) * 1440 + 195);

  TimeZoneInfo fixed;  // a fixed offset without daylight saving
  fixed.bias = -330;
  EXPECT_FALSE(IsDaylightTime(Utc(2024, 7, 1, 0), fixed));
  EXPECT_EQ(ConvertTime(Utc(2024, 7, 1, 0), UtcTimeZone(), fixed), Utc(2024, 7, 1, 5, 30));

  // Daylight saving across the new year (southern hemisphere shape).
  TimeZoneInfo south;
  south.bias = -600;
  south.daylightBias = -60;
  south.daylightRule = {0, 10, 0, 1, 2, 0};
  south.standardRule = {0, 4, 0, 1, 3, 0};
  EXPECT_TRUE(IsDaylightTime(Utc(2024, 1, 10, 12), south));
  EXPECT_FALSE(IsDaylightTime(Utc(2024, 7, 10, 12), south));
}

TEST(TimeZoneTest, DateTimePartsNormalise) {
  DateTimeParts p(2023, 2, 30, 0, 0, 0, 0);
  EXPECT_EQ(p.year, 2023);
  EXPECT_EQ(p.month, 3);
  EXPECT_EQ(p.day, 2);
  DateTimeParts q(2024, 13, 1, 23, 59, 59, 999);
  EXPECT_EQ(q.year, 2025);
  EXPECT_EQ(q.month, 1);
  EXPECT_EQ(q.time.hours, 23);
  EXPECT_EQ(q.time.ticks, 9990000);
  EXPECT_EQ(q.TimeOfDayTicks(), ((23 * 60 + 59) * 60 + 59) * 10000000LL + 9990000);
  int32_t y, m, d;
  CivilFromDays(-1, y, m, d);
  EXPECT_EQ(y, 1969);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 31);
}

// The seeded zones agree with the system's zoneinfo for every year from 2000 to 2035:
// every hour of the transition months, midday of the others.
TEST(TimeZoneTest, SeededZonesMatchSystemZoneinfo) {
  struct Zone {
    const char* key;
    const char* tz;
  } zones[] = {{"Eastern Standard Time", "America/New_York"}, {"Central Standard Time", "America/Chicago"}};
  const char* oldTz = std::getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  for (const auto& z : zones)
    NB_NEED(std::filesystem::exists(std::string("/usr/share/zoneinfo/") + z.tz), "no zone file for " << z.tz);
  for (const auto& z : zones) {
    const TimeZoneInfo info = Seeded(z.key);
    setenv("TZ", z.tz, 1);
    tzset();
    int mismatches = 0;
    for (int64_t day = DaysFromCivil(2000, 1, 1); day < DaysFromCivil(2036, 1, 1) && mismatches < 5; ++day) {
      int32_t y, m, d;
      CivilFromDays(day, y, m, d);
      const bool transitionMonth = m == 3 || m == 4 || m == 10 || m == 11;
      for (int h = transitionMonth ? 0 : 12; h < (transitionMonth ? 24 : 13); ++h) {
        const int64_t utc = (day * 24 + h) * 36000000000LL;
        const time_t secs = static_cast<time_t>(utc / 10000000);
        std::tm tm{};
        localtime_r(&secs, &tm);
        const int64_t want = utc + int64_t{tm.tm_gmtoff} * 10000000;
        const int64_t got = ConvertTime(utc, UtcTimeZone(), info);
        if (got != want) {
          ++mismatches;
          ADD_FAILURE() << z.key << " " << y << "-" << m << "-" << d << " " << h << ":00 UTC: offset "
                        << (got - utc) / kTicksPerMinute << " min, zoneinfo " << tm.tm_gmtoff / 60;
        }
        EXPECT_EQ(IsDaylightTime(utc - int64_t{info.bias} * kTicksPerMinute, info), tm.tm_isdst > 0);
        // And back, except for the local hour that occurs twice when the clocks go back.
        const int64_t hour = 36000000000LL;
        const bool repeated = ConvertTime(utc - hour, UtcTimeZone(), info) - (utc - hour) != got - utc ||
                              ConvertTime(utc + hour, UtcTimeZone(), info) - (utc + hour) != got - utc;
        if (!repeated) {
          EXPECT_EQ(ConvertTime(got, info, UtcTimeZone()), utc) << z.key << " " << y << "-" << m << "-" << d;
        }
      }
    }
  }
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
