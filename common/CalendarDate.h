#pragma once
// A calendar date (proleptic Gregorian).
#include <cstdint>
#include <string>

namespace nbcommon {

struct CalendarDate {
  int16_t year;
  uint8_t month;
  uint8_t day;
};

// The following day (31 December 2023 becomes 1 January 2024).
void NextDay(CalendarDate& date);

// Seconds of a nanosecond count: at most six decimals (the sixth rounded half up), no
// trailing zeros or bare point, thousands grouped with "," (1,234.567891).
std::string FormatSeconds(int64_t nanos);

}  // namespace nbcommon
