#include "common/DateTimeFormat.h"

#include <cstdio>

namespace {
void Digits(std::string& out, int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  out += buffer;
}
}  // namespace

std::string DateTimeFormat::Format(const DateTimeParts& p) const {
  std::string out;
  for (const Element& e : elements) {
    switch (e.kind) {
      case kDay: Digits(out, p.day, 2); break;
      case kMonth: Digits(out, p.month, 2); break;
      case kShortYear: Digits(out, ((p.year % 100) + 100) % 100, 2); break;
      case kHour: Digits(out, p.time.hours, 2); break;
      case kMinute: Digits(out, p.time.minutes, 2); break;
      case kSecond: Digits(out, p.time.seconds, 2); break;
      case kYear: out += std::to_string(p.year); break;
      case kMilliseconds: Digits(out, p.time.ticks / 10000, 3); break;
      case kLiteral: out += e.literal; break;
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
