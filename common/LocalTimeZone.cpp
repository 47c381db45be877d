#include "common/LocalTimeZone.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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
  if (m < 1 || m > 12 || w < 1 || w > 5 || d > 6 || at < 0 || at >= 24 * 60) return false;
  rule = TimeZoneRule{0, m, d, w, at / 60, at % 60};
  return true;
}

void SetName(char (&field)[128], const std::string& name) {
  std::strncpy(field, name.c_str(), sizeof field - 1);
  field[sizeof field - 1] = 0;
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
  return TimeZoneFromPosix(std::string_view(data).substr(start + 1, data.size() - start - 2), zone);
}

const TimeZoneInfo& LocalTimeZone() {
  static const TimeZoneInfo zone = [] {
    TimeZoneInfo z = UtcTimeZone();
    LoadTimeZone(std::getenv("TZ"), z);
    return z;
  }();
  return zone;
}
