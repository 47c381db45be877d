#pragma once
// Date and time patterns of the time cells: lists of fields and literals, printed into a
// caller's buffer without heap allocation.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nbui::grid {

namespace TimeField {
enum Kind : uint8_t {
  kWeekdayName,   // Sun..Sat
  kMonthName,     // Jan..Dec
  kDay2,          // day of month, two digits
  kDay,           // day of month, no leading zero
  kDayOfYear3,    // three digits
  kMonth2,        // two digits
  kYear2,         // year modulo 100, two digits
  kHour,          // 00..23
  kMinute,        // two digits
  kSecond,        // two digits
  kYear,          // full year
  kMillis,        // three digits
  kLiteralText,
  kLiteralChar,
};
}  // namespace TimeField

struct TimeToken {
  TimeField::Kind kind;
  std::string_view text{};  // kLiteralText
  char ch = 0;              // kLiteralChar
};
using TimePattern = std::vector<TimeToken>;

// Month/day/year: 03/07/24.
extern const TimePattern DatePatternMDY;
// Hours:minutes:seconds: 09:30:05.
extern const TimePattern TimePatternHMS;
// Mar 7, '24.
extern const TimePattern DatePatternMonthDay;

constexpr size_t kTimeTextSize = 96;
using TimeBuffer = char[kTimeTextSize];

// The local time (100 ns ticks since 1970 in the zone's wall clock) printed by pattern.
std::string_view FormatTimePattern(TimeBuffer& buffer, int64_t localTicks, const TimePattern& pattern);

// Ticks since 1970 (UTC) in the market zone's wall clock.
int64_t MarketLocalTicks(int64_t utcTicks);

}  // namespace nbui::grid
