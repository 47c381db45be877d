#pragma once
// US Eastern time as the zone record of its rules of 2007 on (no per-year table).
#include "runtime/TimeZoneInfo.h"

inline nbrt::TimeZoneInfo EasternZoneForTests() {
  nbrt::TimeZoneInfo z;
  z.bias = 300;
  z.daylightBias = -60;
  z.standardRule = {0, 11, 0, 1, 2, 0};
  z.daylightRule = {0, 3, 0, 2, 2, 0};
  return z;
}
