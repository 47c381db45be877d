#pragma once
// Date and time texts built from a list of format elements.
#include <string>
#include <vector>

#include "runtime/TimeZoneInfo.h"

namespace nbcommon {

struct DateTimeFormat {
  enum Kind : int {
    kWeekday = 0,       // "Sun" ... "Sat"
    kMonthName = 1,     // "Jan" ... "Dec"
    kDay = 2,           // two digits
    kDayPlain = 3,      // no leading zeros
    kDayOfYear = 4,     // three digits, 1 January is 1
    kMonth = 5,         // two digits
    kShortYear = 6,     // year modulo 100, two digits
    kHour = 7,          // two digits each
    kMinute = 8,
    kSecond = 9,
    kYear = 10,         // plain decimal
    kMilliseconds = 11, // three digits
    kLiteral = 12,      // the literal text
    kCharacter = 13,    // one code point in UTF-8 (nothing above 0x10FFFF)
  };
  struct Element {
    int kind;
    std::string literal;  // other kinds write its first character
    char32_t codePoint = 0;  // kCharacter
  };
  std::vector<Element> elements;

  std::string Format(const nbrt::DateTimeParts& parts) const;

  // "08/09/2018 03:59:12.074" and "03:59:12.074".
  static const DateTimeFormat& DateTimeWithMilliseconds();
  static const DateTimeFormat& TimeWithMilliseconds();
};

using TimeFormatToken = DateTimeFormat::Element;
// What each token of the format writes of the parts, in order.
inline std::string FormatDateTimeParts(const nbrt::DateTimeParts& parts, const DateTimeFormat& format) {
  return format.Format(parts);
}

}  // namespace nbcommon
