#include "common/DateTimeFormat.h"

#include <cstdio>

#include "runtime/Utf8.h"

using nbrt::AppendUtf8;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;

namespace nbcommon {

namespace {
void Digits(std::string& out, int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  out += buffer;
}

int Mod(int64_t value, int n) { return static_cast<int>(((value % n) + n) % n); }

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

std::string DateTimeFormat::Format(const DateTimeParts& p) const {
  std::string out;
  for (const Element& e : elements) {
    switch (e.kind) {
      case kWeekday: out += kWeekdays[Mod(DaysFromCivil(p.year, p.month, p.day) + 4, 7)]; break;  // 1970-01-01 was a Thursday
      case kMonthName: out += kMonths[Mod(p.month - 1, 12)]; break;
      case kDay: Digits(out, p.day, 2); break;
      case kDayPlain: out += std::to_string(p.day); break;
      case kDayOfYear:
        // 1 to 366: 31 December of a leap year is day 366.
        Digits(out, Mod(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1), 366) + 1, 3);
        break;
      case kMonth: Digits(out, Mod(p.month - 1, 12) + 1, 2); break;
      case kShortYear: Digits(out, Mod(p.year, 100), 2); break;
      case kHour: Digits(out, Mod(p.time.hours, 24), 2); break;
      case kMinute: Digits(out, Mod(p.time.minutes, 60), 2); break;
      case kSecond: Digits(out, Mod(p.time.seconds, 60), 2); break;
      case kYear: out += std::to_string(p.year); break;
      case kMilliseconds: Digits(out, Mod(p.time.ticks / 10000, 1000), 3); break;
      case kLiteral: out += e.literal; break;
      case kCharacter:
        if (e.codePoint && e.codePoint <= 0x10FFFF)
          AppendUtf8(out, e.codePoint);
        else if (!e.literal.empty())
          out += e.literal[0];
        break;
      default:
        if (!e.literal.empty()) out += e.literal[0];
        break;
    }
  }
  return out;
}

const DateTimeFormat& DateTimeFormat::DateTimeWithMilliseconds() {
  static const DateTimeFormat f{{{kMonth, {}}, {kLiteral, "/"}, {kDay, {}}, {kLiteral, "/"}, {kYear, {}},
                                 {kLiteral, " "}, {kHour, {}}, {kLiteral, ":"}, {kMinute, {}}, {kLiteral, ":"},
                                 {kSecond, {}}, {kLiteral, "."}, {kMilliseconds, {}}}};
  return f;
}

const DateTimeFormat& DateTimeFormat::TimeWithMilliseconds() {
  static const DateTimeFormat f{{{kHour, {}}, {kLiteral, ":"}, {kMinute, {}}, {kLiteral, ":"}, {kSecond, {}},
                                 {kLiteral, "."}, {kMilliseconds, {}}}};
  return f;
}

}  // namespace nbcommon
