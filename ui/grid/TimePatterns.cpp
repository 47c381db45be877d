/*
 * Prints a local tick count as text by splitting it into a day number and a time within the day,
 * then walking the pattern's tokens and writing each into the caller's fixed buffer. The formatter
 * knows no time zones, so UTC ticks go through MarketLocalTicks first when market time is wanted.
 */
#include "ui/grid/TimePatterns.h"

#include <cstring>

#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

using nbrt::CivilFromDays;
using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;
using nbrt::kTicksPerMinute;

namespace nbui::grid {

// These vectors are built during static initialisation, so static initialisers in other files must
// not rely on them.
const TimePattern DatePatternMDY{{TimeField::kMonth2}, {TimeField::kLiteralChar, {}, '/'}, {TimeField::kDay2},
                                 {TimeField::kLiteralChar, {}, '/'}, {TimeField::kYear2}};
const TimePattern TimePatternHMS{{TimeField::kHour}, {TimeField::kLiteralChar, {}, ':'}, {TimeField::kMinute},
                                 {TimeField::kLiteralChar, {}, ':'}, {TimeField::kSecond}};
const TimePattern DatePatternMonthDay{{TimeField::kMonthName}, {TimeField::kLiteralChar, {}, ' '}, {TimeField::kDay},
                                      {TimeField::kLiteralText, ", '"}, {TimeField::kYear2}};

namespace {

// Rounds down where plain division rounds toward zero. Tick -1 thus falls on day -1 with a time of
// 23:59:59, not on day 0 with a negative time.
int64_t FloorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Text that does not fit is cut at the end of the buffer, and no terminating zero is written.
struct Writer {
  char* out;
  char* end;
  void Put(std::string_view s) {
    size_t n = std::min(s.size(), static_cast<size_t>(end - out));
    std::memcpy(out, s.data(), n);
    out += n;
  }
  // Digits are collected last first, then copied out in reverse. The width is a minimum, with the
  // sign extra: -5 at width 2 gives -05.
  void Digits(int64_t v, int width) {
    char tmp[24];
    int n = 0;
    // Negating as unsigned also works for the lowest int64_t.
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
      tmp[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    while (n < width) tmp[n++] = '0';
    if (v < 0) tmp[n++] = '-';
    while (n > 0 && out < end) *out++ = tmp[--n];
  }
};

}  // namespace

// The returned view points into the buffer and lasts only as long as it.
std::string_view FormatTimePattern(TimeBuffer& buffer, int64_t localTicks, const TimePattern& pattern) {
  static const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int64_t days = FloorDivide(localTicks, kTicksPerDay);
  const int64_t inDay = localTicks - days * kTicksPerDay;
  int32_t year = 0, month = 1, day = 1;
  CivilFromDays(days, year, month, day);
  Writer w{buffer, buffer + kTimeTextSize};
  for (const TimeToken& t : pattern) {
    switch (t.kind) {
      // Day 0, 1 January 1970, was a Thursday, hence the 4. The second modulo handles earlier
      // days: -1 gives 3, Wed.
      case TimeField::kWeekdayName: w.Put(kWeekdays[((days + 4) % 7 + 7) % 7]); break;
      case TimeField::kMonthName: w.Put(kMonths[(month - 1) % 12]); break;
      case TimeField::kDay2: w.Digits(day, 2); break;
      case TimeField::kDay: w.Digits(day, 1); break;
      // Counts from 1, so 1 January prints 001.
      case TimeField::kDayOfYear3: w.Digits(days - DaysFromCivil(year, 1, 1) + 1, 3); break;
      case TimeField::kMonth2: w.Digits(month, 2); break;
      case TimeField::kYear2: w.Digits(((year % 100) + 100) % 100, 2); break;
      case TimeField::kHour: w.Digits(inDay / (60 * kTicksPerMinute), 2); break;
      case TimeField::kMinute: w.Digits(inDay / kTicksPerMinute % 60, 2); break;
      case TimeField::kSecond: w.Digits(inDay / plat::kTicksPerSecond % 60, 2); break;
      case TimeField::kYear: w.Digits(year, 1); break;
      case TimeField::kMillis: w.Digits(inDay / plat::kTicksPerMs % 1000, 3); break;
      case TimeField::kLiteralText: w.Put(t.text); break;
      case TimeField::kLiteralChar: w.Put(std::string_view(&t.ch, 1)); break;
    }
  }
  return {buffer, static_cast<size_t>(w.out - buffer)};
}

int64_t MarketLocalTicks(int64_t utcTicks) { return ConvertTime(utcTicks, UtcTimeZone(), MarketTimeZone()); }

}  // namespace nbui::grid
