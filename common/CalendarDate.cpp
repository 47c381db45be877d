#include "common/CalendarDate.h"

namespace nbcommon {

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
}  // namespace

void NextDay(CalendarDate& date) {
  int dayOfYear = date.day;
  for (int m = 1; m < date.month; ++m) dayOfYear += DaysIn(date.year, m);
  const int length = IsLeap(date.year) ? 366 : 365;
  if (++dayOfYear > length) {
    date = {static_cast<int16_t>(date.year + 1), 1, 1};
    return;
  }
  int m = 1;
  while (dayOfYear > DaysIn(date.year, m)) dayOfYear -= DaysIn(date.year, m++);
  date.month = static_cast<uint8_t>(m);
  date.day = static_cast<uint8_t>(dayOfYear);
}

}  // namespace nbcommon
