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

}  // namespace nbcommon
