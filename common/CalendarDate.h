#pragma once
// A calendar date (proleptic Gregorian) and the record of one ECN book level.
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

// One price level of a side of an ECN book. Not what the direct books keep: their raw level
// is price, size and extra (DirectBookRawLevel), the book itself holding its market.
struct EcnBookLevel {
  double price = 0;
  int32_t size = 0;
  std::string market;
  EcnBookLevel() = default;
  EcnBookLevel(double p, int32_t s, std::string m) : price(p), size(s), market(std::move(m)) {}
};

// Seconds of a nanosecond count: at most six decimals (the sixth rounded half up), no
// trailing zeros or bare point, thousands grouped with "," (1,234.567891).
std::string FormatSeconds(int64_t nanos);

}  // namespace nbcommon
