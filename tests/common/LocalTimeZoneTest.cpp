// Zones whose offsets change more than twice a year, or whose rules changed between years:
// local times from the system's zone data against the C library's, and a few known instants.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "common/LocalTimeZone.h"

using nbrt::ConvertTime;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::IsDaylightTime;
using nbrt::TimeZoneInfo;
using nbrt::UtcTimeZone;

using nbcommon::LoadTimeZone;

namespace {

constexpr int64_t kTicks = 10'000'000;

int64_t UtcTicks(int y, int mo, int d, int h, int mi = 0) {
  return ((DaysFromCivil(y, mo, d) * 24 + h) * 3600 + mi * 60) * kTicks;
}

// TZ set for the C library while it lives; the old value back afterwards.
class ScopedTz {
 public:
  explicit ScopedTz(const std::string& zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", (":" + zone).c_str(), 1);
    tzset();
  }
  ~ScopedTz() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

const char* const kZones[] = {"Europe/Moscow", "America/Santiago", "Africa/Casablanca", "Africa/Cairo",
                              "Asia/Amman",    "Asia/Gaza",        "Asia/Tehran"};

TEST(LocalTimeZoneTest, EveryHourMatchesTheCLibraryInZonesWithManyTransitions) {
  for (const char* name : kZones) {
    TimeZoneInfo zone;
    ASSERT_TRUE(LoadTimeZone(name, zone)) << name << ": the zone data (tzdata) is missing";
    ScopedTz tz(name);
    int mismatches = 0;
    for (int64_t t = UtcTicks(2000, 1, 1, 0); t < UtcTicks(2040, 1, 1, 0) && mismatches < 5; t += 3600 * kTicks) {
      const time_t seconds = static_cast<time_t>(t / kTicks);
      std::tm os{};
      localtime_r(&seconds, &os);
      const int64_t local = ConvertTime(t, UtcTimeZone(), zone);
      const DateTimeParts p = DateTimeParts::FromLocalTicks(local);
      const bool same = p.year == os.tm_year + 1900 && p.month == os.tm_mon + 1 && p.day == os.tm_mday &&
                        p.time.hours == os.tm_hour && p.time.minutes == os.tm_min;
      EXPECT_TRUE(same) << name << " at UTC second " << seconds << ": " << p.year << "-" << int(p.month) << "-"
                        << int(p.day) << " " << int(p.time.hours) << ":" << int(p.time.minutes) << ", C library "
                        << os.tm_year + 1900 << "-" << os.tm_mon + 1 << "-" << os.tm_mday << " " << os.tm_hour << ":"
                        << os.tm_min;
      mismatches += !same;
      // Back from local time to the same instant, or one that reads the same local time
      // (a repeated hour).
      const int64_t back = ConvertTime(local, zone, UtcTimeZone());
      EXPECT_EQ(ConvertTime(back, UtcTimeZone(), zone), local) << name << " at UTC second " << seconds;
      if (back == t) EXPECT_EQ(IsDaylightTime(local, zone), os.tm_isdst > 0) << name << " at UTC second " << seconds;
    }
  }
}

TEST(LocalTimeZoneTest, KnownInstants) {
  const struct {
    const char* zone;
    int64_t utc;
    int hour, minute;
    const char* why;
  } rows[] = {
      {"Europe/Moscow", UtcTicks(2012, 7, 1, 12), 16, 0, "all year +4 from 2011 to 2014"},
      {"Europe/Moscow", UtcTicks(2012, 1, 1, 12), 16, 0, "all year +4 from 2011 to 2014"},
      {"Europe/Moscow", UtcTicks(2015, 7, 1, 12), 15, 0, "+3 since October 2014"},
      {"Asia/Tehran", UtcTicks(2021, 6, 1, 12), 16, 30, "daylight time until 2022"},
      {"Asia/Tehran", UtcTicks(2023, 6, 1, 12), 15, 30, "no daylight time since 2022"},
      {"Asia/Amman", UtcTicks(2023, 1, 15, 12), 15, 0, "all year +3 since October 2022"},
      {"Africa/Casablanca", UtcTicks(2019, 5, 15, 12), 12, 0, "+0 during Ramadan"},
      {"Africa/Casablanca", UtcTicks(2019, 7, 1, 12), 13, 0, "+1 outside it"},
      {"Africa/Cairo", UtcTicks(2024, 7, 1, 12), 15, 0, "daylight time again since 2023"},
      {"Africa/Cairo", UtcTicks(2022, 7, 1, 12), 14, 0, "none in 2022"},
  };
  for (const auto& r : rows) {
    TimeZoneInfo zone;
    ASSERT_TRUE(LoadTimeZone(r.zone, zone)) << r.zone;
    const DateTimeParts p = DateTimeParts::FromUtc(r.utc, zone);
    EXPECT_EQ(p.time.hours, r.hour) << r.zone << ": " << r.why;
    EXPECT_EQ(p.time.minutes, r.minute) << r.zone << ": " << r.why;
  }
}

// The local time a spring-forward skips and the hour a fall-back repeats read as daylight
// time, as the year rules read them.
TEST(LocalTimeZoneTest, SkippedAndRepeatedLocalTimesReadAsDaylightTime) {
  TimeZoneInfo zone;
  ASSERT_TRUE(LoadTimeZone("Africa/Cairo", zone));
  // 2023: daylight time from 28 April 00:00 (clocks to 01:00) to 27 October 00:00 (back to 23:00).
  const int64_t skipped = UtcTicks(2023, 4, 28, 0, 30);  // local ticks: 00:30 never shown
  const int64_t repeated = UtcTicks(2023, 10, 26, 23, 30);  // local ticks: 23:30 shown twice
  EXPECT_TRUE(IsDaylightTime(skipped, zone));
  EXPECT_TRUE(IsDaylightTime(repeated, zone));
  EXPECT_EQ(ConvertTime(repeated, zone, UtcTimeZone()), UtcTicks(2023, 10, 26, 20, 30));  // +3
  EXPECT_FALSE(IsDaylightTime(UtcTicks(2023, 10, 27, 0, 30), zone));
  EXPECT_FALSE(IsDaylightTime(UtcTicks(2023, 4, 27, 23, 30), zone));
}

}  // namespace
