/*
 * Builds a zone record from a POSIX rule or a binary zone file. The small readers each take their
 * part off the front of a shared view, so they must run in the order of the text, and a failed one
 * ends the parse. A file goes through the same rule parser for its footer, and its 64-bit block
 * adds the listed transitions. Results are built in a local record and copied out only on success,
 * which lets the process-wide zone start as UTC and stay so on failure.
 */
#include "common/LocalTimeZone.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using nbrt::TimeZoneInfo;
using nbrt::TimeZoneRule;
using nbrt::UtcTimeZone;
using nbrt::ZoneTransitions;

namespace nbcommon {

namespace {

// The bracketed form allows digits and signs in a name, as in "<+0330>"; the brackets are consumed
// but not stored.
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
  // The sign covers minutes too: "-3:30" gives -210. POSIX counts west of UTC as positive, the
  // opposite of utoff in zone files.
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
  // Without "/time" a change happens at 02:00, the POSIX default.
  int at = 120;
  if (!s.empty() && s[0] == '/') {
    s.remove_prefix(1);
    if (!ReadOffset(s, at)) return false;
  }
  // The time may run past the day either way (up to a week), as zone files write it.
  if (m < 1 || m > 12 || w < 1 || w > 5 || d > 6 || at <= -167 * 60 || at >= 168 * 60) return false;
  // The text has the week before the day, the initializer the day before the week. Division
  // truncates toward zero, so -90 splits into -1 and -30, which still add up.
  rule = TimeZoneRule{0, m, d, w, at / 60, at % 60};
  return true;
}

void SetName(char (&field)[128], const std::string& name) {
  std::strncpy(field, name.c_str(), sizeof field - 1);
  // strncpy writes no terminator when the name fills the space it is given.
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

// Big-endian read; going through uint8_t keeps bytes of 0x80 and up from sign-extending. The
// caller checks that four bytes are there.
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
  // Skips the first block, whose times are 32-bit: 4 bytes plus a 1-byte type index make 5 per
  // transition, and a leap second takes 8. A second header with its own counts follows. Widening
  // to size_t keeps the products from wrapping at 32 bits.
  size_t at = 44 + size_t{c[3]} * 5 + size_t{c[4]} * 6 + c[5] + size_t{c[2]} * 8 + c[1] + c[0];
  if (!counts(at, c)) return false;
  at += 44;
  // Here times are 8 bytes, so 9 per transition with the index. Only the parts read below are
  // checked for length.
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
  // TransitionsOf indexes types with these values unchecked, so each must be in range.
  for (uint8_t t : z.typeOf) {
    if (t >= z.types.size()) return false;
  }
  return true;
}

// The file's transitions as the record keeps them; none when it lists none.
std::shared_ptr<const ZoneTransitions> TransitionsOf(const ZoneFile& z) {
  if (z.times.empty()) return nullptr;
  auto out = std::make_shared<ZoneTransitions>();
  // Before the first transition the first type holds.
  out->initialOffset = z.types[0].utoff;
  out->initialDaylight = z.types[0].isdst;
  out->list.reserve(z.times.size());
  for (size_t i = 0; i < z.times.size(); ++i) {
    if (i && z.times[i] <= z.times[i - 1]) return nullptr;  // not ascending: not a zone file we trust
    const ZoneFile::Type& t = z.types[z.typeOf[i]];
    out->list.push_back({z.times[i], t.utoff, t.isdst});
  }
  return out;
}

}  // namespace

bool TimeZoneFromPosix(std::string_view s, TimeZoneInfo& zone) {
  std::string stdName, dstName;
  int stdOffset;
  if (!ReadName(s, stdName) || !ReadOffset(s, stdOffset)) return false;
  TimeZoneInfo z;
  SetName(z.standardName, stdName);
  // A zone without daylight time carries the standard name in both fields.
  SetName(z.daylightName, stdName);
  z.bias = stdOffset;
  if (!s.empty()) {
    if (!ReadName(s, dstName)) return false;
    // Daylight time defaults to one hour ahead: "EST5EDT" has 300 and 240, so daylightBias becomes
    // -60.
    int dstOffset = stdOffset - 60;
    if (!s.empty() && s[0] != ',' && !ReadOffset(s, dstOffset)) return false;
    TimeZoneRule start, end;
    // Both rules are required. A bare "EST5EDT" fails here, and LoadTimeZone then looks it up as a
    // zone file name.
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
  // A file that could not be opened leaves data empty and ends here. Version 1 files have neither
  // the 64-bit block nor the footer.
  if (data.size() < 44 || data.compare(0, 4, "TZif") != 0 || data[4] < '2') return false;
  // The footer: the last line, between the last two line feeds.
  if (data.back() != '\n') return false;
  // Starting at size - 2 steps over the final line feed, so this finds the one before the footer.
  const size_t start = data.rfind('\n', data.size() - 2);
  if (start == std::string::npos) return false;
  TimeZoneInfo z;
  if (!TimeZoneFromPosix(std::string_view(data).substr(start + 1, data.size() - start - 2), z)) return false;
  // The footer holds from the last transition on; before it, every transition the file lists.
  ZoneFile file;
  // If the block is unusable, the zone still loads with the footer rule alone.
  if (ReadZoneFile(data, file)) z.transitions = TransitionsOf(file);
  zone = z;
  return true;
}

const TimeZoneInfo& LocalTimeZone() {
  static const TimeZoneInfo zone = [] {
    TimeZoneInfo z = UtcTimeZone();
    // The result can be ignored because z stays UTC on failure. Later changes to TZ are not seen.
    LoadTimeZone(std::getenv("TZ"), z);
    return z;
  }();
  return zone;
}

}  // namespace nbcommon
