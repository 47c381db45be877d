// The system's time-zone conversion against the C library's, and the date and time formats.
#include <ctime>
#include <sstream>

#include "admin/diag/SelfTestSuites.h"
#include "common/DateTimeFormat.h"
#include "common/LocalTimeZone.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

using nbrt::ConvertTime;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::IsDaylightTime;
using nbrt::TimeZoneInfo;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

using nbcommon::DateTimeFormat;
using nbcommon::LocalTimeZone;

namespace nbadmin {

namespace {

constexpr int64_t kTicksPerHour = 36'000'000'000;

struct Civil {
  int year, month, day, hour, minute, second, millisecond;
  bool operator==(const Civil&) const = default;
};

Civil FromTm(const std::tm& t) { return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0}; }
Civil FromParts(const DateTimeParts& p) {
  return {p.year, p.month, p.day, p.time.hours, p.time.minutes, p.time.seconds, p.time.ticks / 10000};
}
void Write(std::ostream& out, const Civil& c) {
  out << c.year << '/' << c.month << '/' << c.day << ' ' << c.hour << ':' << c.minute << ':' << c.second << ' '
      << c.millisecond;
}

}  // namespace

void tztime_test(test_case& t) {
  const TimeZoneInfo& local = LocalTimeZone();
  const int64_t first = DaysFromCivil(2007, 1, 1) * kTicksPerDay;
  const int64_t end = DaysFromCivil(2107, 2, 1) * kTicksPerDay;
  for (int64_t ticks = first; ticks < end; ticks += kTicksPerHour) {
    const time_t seconds = static_cast<time_t>(ticks / plat::kTicksPerSecond);
    std::tm utcTm{}, localTm{};
    gmtime_r(&seconds, &utcTm);
    localtime_r(&seconds, &localTm);
    const DateTimeParts utcParts = DateTimeParts::FromUtc(ticks, UtcTimeZone());
    const DateTimeParts localParts = DateTimeParts::FromUtc(ticks, local);
    const Civil osUtc = FromTm(utcTm), osLocal = FromTm(localTm);
    const Civil ourUtc = FromParts(utcParts), ourLocal = FromParts(localParts);
    std::ostringstream text;
    const bool localOk = osLocal == ourLocal;
    test_check(t, localOk, {});
    if (!localOk) {
      text << " err local ";
      Write(text, osLocal);
      text << " != ";
      Write(text, ourLocal);
      text << (IsDaylightTime(localParts.LocalTicks(), local) ? " D" : " S") << " utc ";
      Write(text, ourUtc);
      text << " diff = " << ConvertTime(localParts.LocalTicks(), local, UtcTimeZone()) - ticks << '\n';
    }
    if (!(osUtc == ourUtc)) {
      text << "utc ";
      Write(text, osUtc);
      text << " != ";
      Write(text, ourUtc);
      text << " S diff = " << utcParts.LocalTicks() - ticks << '\n';
    }
    if (!text.str().empty()) t.report("time_conversion", text.str());
  }
}

void tztimeformat_unittest(test_case& t) {
  using F = DateTimeFormat;
  const DateTimeParts parts(2018, 8, 9, 3, 59, 12, 74);
  const F full{{{F::kMonth, {}}, {F::kLiteral, "/"}, {F::kDay, {}}, {F::kLiteral, "/"}, {F::kYear, {}},
                {F::kLiteral, " "}, {F::kHour, {}}, {F::kLiteral, ":"}, {F::kMinute, {}}, {F::kLiteral, ":"},
                {F::kSecond, {}}}};
  const F date{{{F::kMonth, {}}, {F::kLiteral, "/"}, {F::kDay, {}}, {F::kLiteral, "/"}, {F::kShortYear, {}}}};
  const F time{{{F::kHour, {}}, {F::kLiteral, ":"}, {F::kMinute, {}}, {F::kLiteral, ":"}, {F::kSecond, {}}}};
  const struct {
    const F& format;
    const char* text;
  } cases[] = {{full, "08/09/2018 03:59:12"},
               {date, "08/09/18"},
               {time, "03:59:12"},
               {F::DateTimeWithMilliseconds(), "08/09/2018 03:59:12.074"},
               {F::TimeWithMilliseconds(), "03:59:12.074"}};
  for (const auto& c : cases) test_check(t, c.format.Format(parts) == c.text, c.text);
}

}  // namespace nbadmin
