#include "common/LocalTimeZone.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

namespace {

bool ReadName(std::string_view& s, std::string& name) {
  name.clear();
  if (!s.empty() && s[0] == '<') {
    const size_t end = s.find('>');
    if (end == std::string_view::npos) return false;
    name = std::string(s.substr(1, end - 1));
    s.remove_prefix(end + 1);
  } else {
    while (!s.empty() && std::isalpha(static_cast<unsigned char>(s[0]))) {
      name += s[0];
      s.remove_prefix(1);
    }
  }
  return name.size() >= 3;
}

bool ReadNumber(std::string_view& s, int& v) {
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  v = 0;
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) {
    v = v * 10 + (s[0] - '0');
    s.remove_prefix(1);
  }
  return true;
}

// [+-]hh[:mm[:ss]] in minutes (seconds dropped).
bool ReadOffset(std::string_view& s, int& minutes) {
  int sign = 1;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    sign = s[0] == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  int h, m = 0, sec = 0;
  if (!ReadNumber(s, h)) return false;
  if (!s.empty() && s[0] == ':') {
    s.remove_prefix(1);
    if (!ReadNumber(s, m)) return false;
    if (!s.empty() && s[0] == ':') {
      s.remove_prefix(1);
      if (!ReadNumber(s, sec)) return false;
    }
  }
  minutes = sign * (h * 60 + m);
  return true;
}

// ",Mm.w.d[/time]"; other rule forms are not taken.
bool ReadRule(std::string_view& s, TimeZoneRule& rule) {
  if (s.size() < 2 || s[0] != ',' || s[1] != 'M') return false;
  s.remove_prefix(2);
  int m, w, d;
  if (!ReadNumber(s, m) || s.empty() || s[0] != '.') return false;
  s.remove_prefix(1);
  if (!ReadNumber(s, w) || s.empty() || s[0] != '.') return false;
  s.remove_prefix(1);
  if (!ReadNumber(s, d)) return false;
  int at = 120;
  if (!s.empty() && s[0] == '/') {
    s.remove_prefix(1);
    if (!ReadOffset(s, at)) return false;
  }
  // The time may run past the day either way (up to a week), as zone files write it.
  if (m < 1 || m > 12 || w < 1 || w > 5 || d > 6 || at <= -167 * 60 || at >= 168 * 60) return false;
  rule = TimeZoneRule{0, m, d, w, at / 60, at % 60};
  return true;
}

void SetName(char (&field)[128], const std::string& name) {
  std::strncpy(field, name.c_str(), sizeof field - 1);
  field[sizeof field - 1] = 0;
}

// The transitions of a zone file's 64-bit block.
struct ZoneFile {
  struct Type {
    int32_t utoff;  // seconds east of UTC
    bool isdst;
  };
  std::vector<int64_t> times;
  std::vector<uint8_t> typeOf;
  std::vector<Type> types;
};

uint32_t Be32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
         uint8_t(d[at + 3]);
}

bool ReadZoneFile(const std::string& d, ZoneFile& z) {
  auto counts = [&](size_t at, uint32_t c[6]) {
    if (at + 44 > d.size()) return false;
    for (int i = 0; i < 6; ++i) c[i] = Be32(d, at + 20 + 4 * i);
    return true;
  };
  uint32_t c[6];  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  if (!counts(0, c)) return false;
  size_t at = 44 + size_t{c[3]} * 5 + size_t{c[4]} * 6 + c[5] + size_t{c[2]} * 8 + c[1] + c[0];
  if (!counts(at, c)) return false;
  at += 44;
  const size_t need = size_t{c[3]} * 9 + size_t{c[4]} * 6;
  if (c[4] == 0 || at + need > d.size()) return false;
  for (uint32_t i = 0; i < c[3]; ++i) {
    z.times.push_back(static_cast<int64_t>(uint64_t{Be32(d, at + 8 * i)} << 32 | Be32(d, at + 8 * i + 4)));
  }
  at += size_t{c[3]} * 8;
  for (uint32_t i = 0; i < c[3]; ++i) z.typeOf.push_back(static_cast<uint8_t>(d[at + i]));
  at += c[3];
  for (uint32_t i = 0; i < c[4]; ++i) {
    z.types.push_back({static_cast<int32_t>(Be32(d, at + 6 * i)), d[at + 6 * i + 4] != 0});
  }
  for (uint8_t t : z.typeOf) {
    if (t >= z.types.size()) return false;
  }
  return true;
}

int32_t YearOfSeconds(int64_t seconds) {
  int32_t y, m, day;
  CivilFromDays(seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400), y, m, day);
  return y;
}

// A fixed-date rule at a wall-clock instant (seconds since 1970 on that clock).
TimeZoneRule FixedRule(int64_t wall) {
  const int64_t days = wall >= 0 ? wall / 86400 : -((-wall + 86399) / 86400);
  const int64_t minutes = (wall - days * 86400) / 60;
  int32_t y, m, d;
  CivilFromDays(days, y, m, d);
  return TimeZoneRule{y, m, 0, d, static_cast<int32_t>(minutes / 60), static_cast<int32_t>(minutes % 60)};
}

// The same instant as an "n-th weekday of the month" rule when that form gives it in this
// year (so that years with one rule fold into one entry), else the fixed date.
TimeZoneRule WeekdayRule(const TimeZoneRule& fixed, int32_t year) {
  if (fixed.year != year) return fixed;
  const int64_t days = DaysFromCivil(fixed.year, fixed.month, fixed.day);
  const int32_t dow = static_cast<int32_t>(((days + 4) % 7 + 7) % 7);
  const int32_t daysInMonth = static_cast<int32_t>(DaysFromCivil(year + (fixed.month == 12), fixed.month % 12 + 1, 1) -
                                                   DaysFromCivil(year, fixed.month, 1));
  const int32_t week = fixed.day + 7 > daysInMonth ? 5 : (fixed.day - 1) / 7 + 1;
  const TimeZoneRule rule{0, fixed.month, dow, week, fixed.hour, fixed.minute};
  return RuleInstantMinutes(rule, year) == RuleInstantMinutes(fixed, year) ? rule : fixed;
}

// The rules of one year as the transitions give them; false when they cannot be written as
// one daylight period (or none).
bool YearFromTransitions(const ZoneFile& z, int32_t year, TimeZoneYearRules& r) {
  const int64_t begin = DaysFromCivil(year, 1, 1) * 86400, end = DaysFromCivil(year + 1, 1, 1) * 86400;
  size_t first = 0;
  while (first < z.times.size() && z.times[first] < begin) ++first;
  const ZoneFile::Type* current = first > 0 ? &z.types[z.typeOf[first - 1]] : &z.types[0];
  const ZoneFile::Type* standard = current->isdst ? nullptr : current;
  const ZoneFile::Type* daylight = current->isdst ? current : nullptr;
  int64_t start = 0, stop = 0;
  int starts = 0, stops = 0;
  for (size_t i = first; i < z.times.size() && z.times[i] < end; ++i) {
    const ZoneFile::Type* next = &z.types[z.typeOf[i]];
    if (next->isdst && !current->isdst) {
      ++starts, daylight = next;
      start = z.times[i] + current->utoff;  // local standard time
    } else if (!next->isdst && current->isdst) {
      ++stops, standard = next;
      stop = z.times[i] + current->utoff;  // local daylight time
    } else if (!next->isdst) {
      standard = next;
    }
    current = next;
  }
  if (!standard || starts > 1 || stops > 1) return false;
  if (starts + stops > 0 && !daylight) return false;
  // Daylight time that began before the year, or lasts beyond it, is given a start or an end
  // outside the year.
  if (starts == 0 && stops == 1) start = begin + standard->utoff - 86400;
  if (starts == 1 && stops == 0) stop = end + daylight->utoff + 86400;
  r = TimeZoneYearRules{};
  r.year = year;
  r.bias = -standard->utoff / 60;
  if (starts + stops > 0) {
    r.daylightBias = -(daylight->utoff - standard->utoff) / 60;
    r.daylightRule = WeekdayRule(FixedRule(start), year);
    r.standardRule = WeekdayRule(FixedRule(stop), year);
  }
  return true;
}

// True when the zone's own rule gives the same offsets and UTC instants in that year.
bool SameAsRule(const TimeZoneInfo& zone, const TimeZoneYearRules& r, int32_t year) {
  if (zone.bias != r.bias) return false;
  const bool ruleDst = zone.daylightRule.month != 0, yearDst = r.daylightRule.month != 0;
  if (ruleDst != yearDst) return false;
  if (!ruleDst) return true;
  return zone.daylightBias == r.daylightBias &&
         RuleInstantMinutes(zone.daylightRule, year) == RuleInstantMinutes(r.daylightRule, year) &&
         RuleInstantMinutes(zone.standardRule, year) == RuleInstantMinutes(r.standardRule, year);
}

// Years since 2007 whose transitions differ from the footer's rule get rules of their own.
void AddYearRules(const ZoneFile& z, TimeZoneInfo& zone) {
  if (z.times.empty()) return;
  const int32_t last = YearOfSeconds(z.times.back());
  std::vector<TimeZoneYearRules> years;
  bool previousIsRule = false;
  for (int32_t year = 2007; year <= last; ++year) {
    TimeZoneYearRules r;
    const bool fromFile = YearFromTransitions(z, year, r) && !SameAsRule(zone, r, year);
    if (!fromFile) {
      if (previousIsRule) continue;
      r = zone.RulesFor(year);
      r.year = year;
    }
    auto sameRule = [](const TimeZoneRule& a, const TimeZoneRule& b) {
      return a.year == b.year && a.month == b.month && a.dayOfWeek == b.dayOfWeek && a.day == b.day &&
             a.hour == b.hour && a.minute == b.minute;
    };
    if (fromFile && !previousIsRule && !years.empty()) {
      const TimeZoneYearRules& p = years.back();
      if (p.bias == r.bias && p.daylightBias == r.daylightBias && sameRule(p.daylightRule, r.daylightRule) &&
          sameRule(p.standardRule, r.standardRule)) {
        continue;
      }
    }
    years.push_back(r);
    previousIsRule = !fromFile;
  }
  if (years.empty() || (years.size() == 1 && previousIsRule)) return;
  if (!previousIsRule) {
    TimeZoneYearRules r = zone.RulesFor(last + 1);
    r.year = last + 1;
    years.push_back(r);
  }
  const size_t keep = std::min<size_t>(years.size(), TimeZoneInfo::kMaxYears);
  for (size_t i = 0; i < keep; ++i) zone.years[i] = years[years.size() - keep + i];
  zone.yearCount = static_cast<int32_t>(keep);
}

}  // namespace

bool TimeZoneFromPosix(std::string_view s, TimeZoneInfo& zone) {
  std::string stdName, dstName;
  int stdOffset;
  if (!ReadName(s, stdName) || !ReadOffset(s, stdOffset)) return false;
  TimeZoneInfo z;
  SetName(z.standardName, stdName);
  SetName(z.daylightName, stdName);
  z.bias = stdOffset;
  if (!s.empty()) {
    if (!ReadName(s, dstName)) return false;
    int dstOffset = stdOffset - 60;
    if (!s.empty() && s[0] != ',' && !ReadOffset(s, dstOffset)) return false;
    TimeZoneRule start, end;
    if (!ReadRule(s, start) || !ReadRule(s, end) || !s.empty()) return false;
    SetName(z.daylightName, dstName);
    z.daylightRule = start;
    z.standardRule = end;
    z.daylightBias = dstOffset - stdOffset;
  }
  zone = z;
  return true;
}

bool LoadTimeZone(const char* tz, TimeZoneInfo& zone) {
  std::string path = "/etc/localtime";
  if (tz && *tz) {
    std::string_view v(tz);
    if (v[0] == ':') v.remove_prefix(1);
    if (TimeZoneFromPosix(v, zone)) return true;
    if (v.empty() || v.find("..") != std::string_view::npos) return false;
    path = v[0] == '/' ? std::string(v) : "/usr/share/zoneinfo/" + std::string(v);
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string data = buffer.str();
  if (data.size() < 44 || data.compare(0, 4, "TZif") != 0 || data[4] < '2') return false;
  // The footer: the last line, between the last two line feeds.
  if (data.back() != '\n') return false;
  const size_t start = data.rfind('\n', data.size() - 2);
  if (start == std::string::npos) return false;
  TimeZoneInfo z;
  if (!TimeZoneFromPosix(std::string_view(data).substr(start + 1, data.size() - start - 2), z)) return false;
  // The footer holds from the last transition on; earlier years of this century may differ.
  ZoneFile file;
  if (ReadZoneFile(data, file)) AddYearRules(file, z);
  zone = z;
  return true;
}

const TimeZoneInfo& LocalTimeZone() {
  static const TimeZoneInfo zone = [] {
    TimeZoneInfo z = UtcTimeZone();
    LoadTimeZone(std::getenv("TZ"), z);
    return z;
  }();
  return zone;
}
