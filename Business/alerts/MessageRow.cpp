#include "Business/alerts/MessageRow.h"

#include <chrono>
#include <cstdio>

#include "runtime/TimeZoneInfo.h"

const std::string& CategoryLabel(int category) {
  static const std::string kLabels[] = {"Notice", "Admin", "Trading", "Tick", ""};
  return kLabels[category >= 0 && category < 4 ? category : 4];
}

int64_t NowTicks() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

MessageRow::MessageRow(int category, uint32_t colour, std::string key, int64_t time)
    : key_(std::move(key)), category_(category), colour_(colour), givenTime_(time), time_(time ? time : NowTicks()) {
  // Time of day and the month/day date, in UTC as the rows carry them.
  int64_t day = time_ >= 0 ? time_ / kTicksPerDay : (time_ - kTicksPerDay + 1) / kTicksPerDay;
  int64_t inDay = time_ - day * kTicksPerDay;
  int32_t y = 0, m = 0, d = 0;
  CivilFromDays(day, y, m, d);
  int64_t secs = inDay / 10000000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  SetCell(messagecols::kTimestamp, buf);
  std::snprintf(buf, sizeof buf, "%02d/%02d", m, d);
  SetCell(messagecols::kDate, buf);
  SetCell(messagecols::kCategory, CategoryLabel(category));
}

SimpleMessageRow::SimpleMessageRow(std::string text, int category, uint32_t colour, std::string key, int64_t time)
    : MessageRow(category, colour, std::move(key), time) {
  SetCell(messagecols::kMessage, std::move(text));
}
