#pragma once
// Date and time texts built from a list of format elements.
#include <string>
#include <vector>

#include "runtime/TimeZoneInfo.h"

struct DateTimeFormat {
  enum Kind : int {
    kDay = 2,           // two digits
    kMonth = 5,         // two digits
    kShortYear = 6,     // year modulo 100, two digits
    kHour = 7,          // two digits each
    kMinute = 8,
    kSecond = 9,
    kYear = 10,         // plain decimal
    kMilliseconds = 11, // three digits
    kLiteral = 12,      // the literal text
  };
  struct Element {
    int kind;
    std::string literal;  // other kinds write its first character
  };
  std::vector<Element> elements;

  std::string Format(const DateTimeParts& parts) const;

  // "08/09/2018 03:59:12.074" and "03:59:12.074".
  static const DateTimeFormat& DateTimeWithMilliseconds();
  static const DateTimeFormat& TimeWithMilliseconds();
};
