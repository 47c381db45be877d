/*
 * Converts ticks between time zones, either by a zone's list of dated transitions or by yearly
 * rules read from the registry store. ConvertTime goes from local time to UTC and on to the
 * target's local time; each half tries the transitions first and falls back to the rules when
 * there is no list or the time lies past its last entry. The market and central zones load on
 * first use into one shared set, which LoadTimeZones can replace while readers go on without a
 * lock. The current market day is cached beside them and renewed by an explicit call.
 * DateTimeParts splits local ticks into calendar fields using the same day arithmetic.
 */
#include "runtime/TimeZoneInfo.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/core/RegistryStore.h"
#include "runtime/TextHelpers.h"

namespace nbrt {

namespace {

// Three 4-byte biases and two 16-byte dates: 12 + 32 = 44.
constexpr size_t kTziBytes = 44;

// Rounds towards minus infinity, where plain division rounds towards zero: FloorDiv(-1, 1440) is
// -1, not 0. Times before 1970 are negative and would otherwise land in the following day or
// minute. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table unchecked.
int32_t DaysInMonth(int64_t y, int32_t m) {
  static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Low byte first. The bytes are joined as unsigned so that shifting the top one cannot overflow;
// the final cast brings the sign back, so C4 FF FF FF reads as -60.
int32_t ReadLong(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}
int32_t ReadWord(const uint8_t* p) { return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8); }

TimeZoneRule ReadSystemTime(const uint8_t* p) {  // SYSTEMTIME: seconds and milliseconds not kept
  TimeZoneRule r;
  r.year = ReadWord(p);
  r.month = ReadWord(p + 2);
  r.dayOfWeek = ReadWord(p + 4);
  r.day = ReadWord(p + 6);
  r.hour = ReadWord(p + 8);
  r.minute = ReadWord(p + 10);
  return r;
}

// Bias, standard bias, daylight bias, standard date, daylight date.
bool ParseTzi(const std::vector<uint8_t>& b, TimeZoneYearRules& out) {
  // The reads below use fixed offsets and rely on this exact length. On false, out is left
  // untouched.
  if (b.size() != kTziBytes) return false;
  out.bias = ReadLong(b.data());
  out.standardBias = ReadLong(b.data() + 4);
  out.daylightBias = ReadLong(b.data() + 8);
  out.standardRule = ReadSystemTime(b.data() + 12);
  out.daylightRule = ReadSystemTime(b.data() + 28);
  return true;
}

void PutLong(std::vector<uint8_t>& b, int32_t v) {
  // Shifts the unsigned value, so a negative bias goes out as the same four bytes ReadLong takes
  // in.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void PutWord(std::vector<uint8_t>& b, int32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutSystemTime(std::vector<uint8_t>& b, const TimeZoneRule& r) {
  // The two closing zeros are the seconds and milliseconds, which bring the date to the 16 bytes
  // ParseTzi steps over.
  for (int32_t v : {r.year, r.month, r.dayOfWeek, r.day, r.hour, r.minute, 0, 0}) PutWord(b, v);
}

std::vector<uint8_t> MakeTzi(int32_t bias, int32_t daylightBias, const TimeZoneRule& standard,
                             const TimeZoneRule& daylight) {
  std::vector<uint8_t> b;
  PutLong(b, bias);
  PutLong(b, 0);
  PutLong(b, daylightBias);
  PutSystemTime(b, standard);
  PutSystemTime(b, daylight);
  return b;
}

// A zone name as the registry keeps it: at most 31 UTF-16 units.
void CopyName(char (&dst)[128], const std::optional<std::string>& src) {
  // Clearing the whole buffer supplies the terminator: the copy below never touches the last byte.
  // An absent name leaves an empty string.
  std::memset(dst, 0, sizeof dst);
  if (!src) return;
  std::u16string u = Utf8ToUtf16(*src);
  if (u.size() > 31) u.resize(31);
  const std::string s = Utf16ToUtf8(u);
  std::memcpy(dst, s.data(), std::min(s.size(), sizeof dst - 1));
}

struct ZoneSeed {
  const char* key;
  const char* std;
  const char* dlt;
  int32_t bias;
};

// US rules: since 2007 second Sunday of March to first Sunday of November, before that
// first Sunday of April to last Sunday of October, both at 2:00 local time.
constexpr TimeZoneRule kUsStandard2007{0, 11, 0, 1, 2, 0};
constexpr TimeZoneRule kUsDaylight2007{0, 3, 0, 2, 2, 0};
// Day 5 asks for the fifth Sunday, and RuleInstantMinutes steps back a week when the month has
// only four. In October 2007 the first Sunday is the 7th, the fifth would be the 35th, so the 28th
// is taken.
constexpr TimeZoneRule kUsStandard2006{0, 10, 0, 5, 2, 0};
constexpr TimeZoneRule kUsDaylight2006{0, 4, 0, 1, 2, 0};
// Bias is in minutes and is added to local time to reach UTC: 300 puts standard time five hours
// behind.
constexpr ZoneSeed kSeeds[] = {
    {"Eastern Standard Time", "Eastern Standard Time", "Eastern Daylight Time", 300},
    {"Central Standard Time", "Central Standard Time", "Central Daylight Time", 360},
};

struct Zones {
  TimeZoneInfo market;
  TimeZoneInfo central;
  // The set this one replaced: records handed out from it stay valid for the process.
  const Zones* replaced = nullptr;
};

// Serialises the first load and later replacements; readers go through the atomic pointer and skip
// the lock once a set is there.
std::mutex g_zonesMutex;
std::atomic<Zones*> g_zones{nullptr};
// INT32_MIN, like INT64_MIN below, means not worked out yet.
std::atomic<int32_t> g_dayNumber{INT32_MIN};
std::atomic<int64_t> g_utcDay{INT64_MIN};  // midnight of g_dayNumber as UTC ticks

Zones& LoadedZones() {
  if (Zones* z = g_zones.load(std::memory_order_acquire)) return *z;  // read on every conversion
  std::lock_guard<std::mutex> g(g_zonesMutex);
  // Another thread may have loaded the set while this one waited for the lock. The mutex already
  // orders the two, so a relaxed load is enough here.
  if (!g_zones.load(std::memory_order_relaxed)) {
    auto* z = new Zones;  // lives for the process
    plat::RegistryStore& store = plat::RegistryStore::User();
    // Seeding comes before reading, so that a store without these keys still yields both zones.
    SeedTimeZones(store);
    TimeZoneFromRegistry(z->market, "Eastern Standard Time", store);
    TimeZoneFromRegistry(z->central, "Central Standard Time", store);
    // Published after both zones are filled in; the release pairs with the acquire above, so a
    // reader never sees a half-built set.
    g_zones.store(z, std::memory_order_release);
  }
  return *g_zones.load(std::memory_order_relaxed);
}

}  // namespace

// Takes the last entry that does not start after the year, which needs the entries in ascending
// order. Years before the first entry use the first: with entries for 2006 and 2007, 1999 gets the
// 2006 rules and 2024 those of 2007. Without entries the zone's own current rules serve for any
// year.
TimeZoneYearRules TimeZoneInfo::RulesFor(int32_t year) const {
  if (yearCount > 0) {
    const TimeZoneYearRules* pick = &years[0];
    for (int i = 0; i < yearCount; ++i)
      if (years[i].year <= year) pick = &years[i];
    return *pick;
  }
  TimeZoneYearRules r;
  r.year = year;
  r.standardRule = standardRule;
  r.daylightRule = daylightRule;
  r.bias = bias;
  r.standardBias = standardBias;
  r.daylightBias = daylightBias;
  return r;
}

const TimeZoneInfo& UtcTimeZone() {
  static const TimeZoneInfo utc = [] {
    TimeZoneInfo z;
    std::strcpy(z.standardName, "Coordinated Universal Time");
    std::strcpy(z.daylightName, "Coordinated Universal Time");
    return z;
  }();
  return utc;
}

void TimeZoneFromRegistry(TimeZoneInfo& zone, const std::string& keyName, const plat::RegistryStore& store) {
  // Starting from UTC clears whatever the record held and gives the fallback: a missing key leaves
  // UTC with blank names.
  zone = UtcTimeZone();
  const std::string key = std::string(kTimeZonesKey) + keyName;
  if (!store.KeyExists(key)) {
    std::memset(zone.standardName, 0, sizeof zone.standardName);
    std::memset(zone.daylightName, 0, sizeof zone.daylightName);
    return;
  }
  CopyName(zone.daylightName, store.GetString(key, "Dlt"));
  CopyName(zone.standardName, store.GetString(key, "Std"));
  TimeZoneYearRules current;
  // Without a readable TZI of the right length the zone keeps UTC's biases and rules under the
  // names just read.
  if (auto tzi = store.GetBinary(key, "TZI"); tzi && ParseTzi(*tzi, current)) {
    zone.bias = current.bias;
    zone.standardBias = current.standardBias;
    zone.daylightBias = current.daylightBias;
    zone.standardRule = current.standardRule;
    zone.daylightRule = current.daylightRule;
  }
  // Mend: rules that changed over the years, "FirstEntry" to "LastEntry", one TZI per year.
  // With the current rules alone a time before 2007 in late March or late October (history,
  // charts, old executions) would convert an hour off.
  const std::string dyn = key + "\\Dynamic DST";
  const auto first = store.GetDword(dyn, "FirstEntry");
  const auto last = store.GetDword(dyn, "LastEntry");
  // A missing or reversed range, or one spanning more than 400 years, is ignored and the current
  // rules stand alone. The limit also bounds the number of store reads.
  if (first && last && *first <= *last && *last - *first < 400) {
    for (uint32_t y = *first; y <= *last; ++y) {
      TimeZoneYearRules r;
      auto tzi = store.GetBinary(dyn, std::to_string(y));
      // A year without a readable value leaves a gap, which RulesFor fills from the nearest
      // earlier entry.
      if (!tzi || !ParseTzi(*tzi, r)) continue;
      // The year comes from the value's name, since the TZI bytes do not supply it to ParseTzi.
      r.year = static_cast<int32_t>(y);
      if (zone.yearCount == TimeZoneInfo::kMaxYears) {  // keep the most recent years
        // Shifting down by one drops the oldest entry and keeps the ascending order RulesFor
        // depends on.
        std::copy(zone.years + 1, zone.years + TimeZoneInfo::kMaxYears, zone.years);
        --zone.yearCount;
      }
      zone.years[zone.yearCount++] = r;
    }
  }
}

void TimeZoneFromRegistry(TimeZoneInfo& zone, const std::string& keyName) {
  TimeZoneFromRegistry(zone, keyName, plat::RegistryStore::User());
}

void SeedTimeZones(plat::RegistryStore& store) {
  for (const ZoneSeed& s : kSeeds) {
    const std::string key = std::string(kTimeZonesKey) + s.key;
    // A key already in the store is left as it is, so its own data wins over the seeds and seeding
    // again changes nothing.
    if (store.KeyExists(key)) continue;
    store.SetString(key, "Std", s.std);
    store.SetString(key, "Dlt", s.dlt);
    // The daylight bias is added to the base bias: 300 - 60 = 240 minutes, four hours behind UTC
    // in summer.
    store.SetBinary(key, "TZI", MakeTzi(s.bias, -60, kUsStandard2007, kUsDaylight2007));
    const std::string dyn = key + "\\Dynamic DST";
    // Two entries are enough, because RulesFor stretches the first back over earlier years and the
    // last forward over later ones.
    store.SetDword(dyn, "FirstEntry", 2006);
    store.SetDword(dyn, "LastEntry", 2007);
    store.SetBinary(dyn, "2006", MakeTzi(s.bias, -60, kUsStandard2006, kUsDaylight2006));
    store.SetBinary(dyn, "2007", MakeTzi(s.bias, -60, kUsStandard2007, kUsDaylight2007));
  }
}

const TimeZoneInfo& MarketTimeZone() { return LoadedZones().market; }
const TimeZoneInfo& CentralTimeZone() { return LoadedZones().central; }

// The new set is built before the lock is taken, so the mutex covers just the swap and the cache
// reset.
void LoadTimeZones(plat::RegistryStore& store) {
  auto* z = new Zones;
  SeedTimeZones(store);
  TimeZoneFromRegistry(z->market, "Eastern Standard Time", store);
  TimeZoneFromRegistry(z->central, "Central Standard Time", store);
  std::lock_guard<std::mutex> g(g_zonesMutex);
  // Records handed out before stay valid: the old set is kept, not freed.
  z->replaced = g_zones.load(std::memory_order_relaxed);
  g_zones.store(z, std::memory_order_release);
  // The cached day was worked out with the old market zone; clearing both values makes the next
  // reader compute them again.
  g_dayNumber.store(INT32_MIN);
  g_utcDay.store(INT64_MIN);
}

// Finds the market's calendar day, then turns that day's local midnight back into UTC. At 03:00
// UTC on 1 July 2024 it is 23:00 on 30 June in the market zone under the seeded rules, so the day
// is 30 June and its midnight is 04:00 UTC that day. Midnight gets its own conversion because on a
// changeover day its offset can differ from the present one.
void RenewCurrentDayNumber() {
  const TimeZoneInfo& market = MarketTimeZone();
  const int64_t day = FloorDiv(ConvertTime(plat::UtcNowTicks(), UtcTimeZone(), market), kTicksPerDay);
  g_utcDay.store(ConvertTime(day * kTicksPerDay, market, UtcTimeZone()));
  g_dayNumber.store(static_cast<int32_t>(day));
}

// Computed on first use and then held: the value moves on with RenewCurrentDayNumber, not by
// itself at midnight.
int32_t CurrentDayNumber() {
  int32_t d = g_dayNumber.load();
  if (d == INT32_MIN) {
    RenewCurrentDayNumber();
    d = g_dayNumber.load();
  }
  return d;
}

int64_t CurrentUtcDay() {  // read for every time-of-day field: one load once renewed
  int64_t t = g_utcDay.load();
  if (t == INT64_MIN) {
    RenewCurrentDayNumber();
    t = g_utcDay.load();
  }
  return t;
}

// Days since 1970-01-01 in the Gregorian calendar. Years are counted from March, so the leap day
// falls at the end and January and February belong to the year before. For 1970-01-01: y = 1969,
// era = 4, yoe = 369, doy = 306, doe = 135080, and 4 * 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, int32_t m, int32_t d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t mp = (m + 9) % 12;
  // (153 * mp + 2) / 5 is the number of days before month mp counted from March: 0, 31, 61, 92 and
  // so on.
  const int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, working in the same 400-year eras of 146097 days.
void CivilFromDays(int64_t z, int32_t& year, int32_t& month, int32_t& day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. For day 0, doe = 135080 gives (135080 - 92 + 3
  // - 0) / 365 = 369, which leads back to 1970. The last term keeps the era's final day from
  // spilling into a 401st year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2));
}

// Gives minutes since 1970 on the local clock, not UTC. A rule with a year names one fixed date;
// otherwise day counts occurrences of the weekday in the month. The month must be 1 to 12, which
// RuleDaylight checks before calling.
int64_t RuleInstantMinutes(const TimeZoneRule& rule, int32_t year) {
  int64_t days;
  if (rule.year != 0) {
    days = DaysFromCivil(rule.year, rule.month, rule.day);
  } else {
    const int64_t first = DaysFromCivil(year, rule.month, 1);
    const int32_t firstDow = static_cast<int32_t>(((first + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    // The doubled modulo keeps the step to the first matching weekday within 0 to 6. March 2024
    // begins on a Friday (5), so the second Sunday is 1 + 2 + 7 = 10.
    int32_t dom = 1 + ((rule.dayOfWeek - firstDow) % 7 + 7) % 7 + (rule.day - 1) * 7;
    while (dom > DaysInMonth(year, rule.month)) dom -= 7;
    days = first + dom - 1;
  }
  return days * 1440 + rule.hour * 60 + rule.minute;
}

namespace {

// The transition in force at a UTC instant (seconds); null before the first. Callers have
// checked that the instant is before the last transition's.
const ZoneTransition* InForceAtUtc(const ZoneTransitions& z, int64_t seconds) {
  // Finds the first transition later than the instant and steps back one, so a transition counts
  // from its own second on.
  auto it = std::upper_bound(z.list.begin(), z.list.end(), seconds,
                             [](int64_t s, const ZoneTransition& t) { return s < t.at; });
  return it == z.list.begin() ? nullptr : &*(it - 1);
}

// Seconds to add to UTC just before transition i; the first one follows the zone's initial offset.
int32_t OffsetBefore(const ZoneTransitions& z, size_t i) { return i ? z.list[i - 1].offset : z.initialOffset; }

// The transition in force at a local time (seconds), by the clock that ran before each
// transition: a local time the clock skipped reads the new offset, one it showed twice the
// old one (daylight time either way, as the rules read them). Null before the first.
const ZoneTransition* InForceAtLocal(const ZoneTransitions& z, int64_t seconds) {
  size_t lo = 0, hi = z.list.size();  // first transition the old clock has not reached
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    // Take a change at 07:00 UTC from -5 h to -4 h: the old clock reads 02:00, so a skipped 02:30
    // gets -4 h and becomes 06:30 UTC. For a change back at 06:00 UTC the old clock also reads
    // 02:00, so 01:30 keeps -4 h and becomes 05:30 UTC. The search needs these old-clock times in
    // ascending order.
    if (seconds >= z.list[mid].at + OffsetBefore(z, mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo == 0 ? nullptr : &z.list[lo - 1];
}

int64_t FloorSeconds(int64_t ticks) { return FloorDiv(ticks, plat::kTicksPerSecond); }

// Local ticks of a zone with transitions to UTC; false past the last transition.
bool LocalToUtcByTransitions(int64_t local, const TimeZoneInfo& zone, int64_t& utc) {
  if (!zone.transitions) return false;
  const ZoneTransitions& z = *zone.transitions;
  // A zone that has a transitions object must hold at least one entry in it, here and in the other
  // readers of the list.
  const ZoneTransition& last = z.list.back();
  const int64_t seconds = FloorSeconds(local);
  // Measured by the clock before the last change, as InForceAtLocal does. From that point on the
  // caller uses the year rules, and utc is not set.
  if (seconds >= last.at + OffsetBefore(z, z.list.size() - 1)) return false;
  const ZoneTransition* t = InForceAtLocal(z, seconds);
  // The offset is applied to the full ticks; the floored seconds serve the lookup alone, so
  // fractions of a second survive.
  utc = local - int64_t{t ? t->offset : z.initialOffset} * plat::kTicksPerSecond;
  return true;
}

bool UtcToLocalByTransitions(int64_t utc, const TimeZoneInfo& zone, int64_t& local) {
  if (!zone.transitions) return false;
  const ZoneTransitions& z = *zone.transitions;
  const int64_t seconds = FloorSeconds(utc);
  if (seconds >= z.list.back().at) return false;
  const ZoneTransition* t = InForceAtUtc(z, seconds);
  local = utc + int64_t{t ? t->offset : z.initialOffset} * plat::kTicksPerSecond;
  return true;
}

// By the year rules alone.
bool RuleDaylight(int64_t t, const TimeZoneInfo& zone) {
  int32_t year, month, day;
  CivilFromDays(FloorDiv(t, kTicksPerDay), year, month, day);
  const TimeZoneYearRules r = zone.RulesFor(year);
  // A zero month in either rule means the zone has no daylight time that year.
  if (r.daylightRule.month == 0 || r.standardRule.month == 0) return false;
  // Also keeps bad registry data from indexing past the month table in RuleInstantMinutes.
  if (r.daylightRule.month > 12 || r.standardRule.month > 12) return false;
  const int64_t d = RuleInstantMinutes(r.daylightRule, year);
  const int64_t s = RuleInstantMinutes(r.standardRule, year);
  const int64_t minutes = FloorDiv(t, kTicksPerMinute);
  // Each rule is compared after its own bias is taken off. With a daylight bias of -60, td runs an
  // hour ahead of t, so a standard rule at 2:00 ends daylight time once t reads 1:00, the same
  // instant on the standard clock. ConvertTime hands in such a clock when going from UTC to local.
  const int64_t ts = minutes - r.standardBias;
  const int64_t td = minutes - r.daylightBias;
  if (d < s) return ts >= d && td < s;
  // Daylight time that starts late in the year and runs over New Year, as in the southern
  // hemisphere: both ends of the year are daylight and the middle is standard.
  if (d > s) return td < s || ts >= d;
  return false;
}

}  // namespace

// t is local time in the zone. The bound matches LocalToUtcByTransitions, so both change from the
// list to the rules at the same moment.
bool IsDaylightTime(int64_t t, const TimeZoneInfo& zone) {
  if (zone.transitions) {
    const ZoneTransitions& z = *zone.transitions;
    const int64_t seconds = FloorSeconds(t);
    if (seconds < z.list.back().at + OffsetBefore(z, z.list.size() - 1)) {
      const ZoneTransition* in = InForceAtLocal(z, seconds);
      return in ? in->daylight : z.initialDaylight;
    }
  }
  return RuleDaylight(t, zone);
}

int64_t ConvertTime(int64_t t, const TimeZoneInfo& from, const TimeZoneInfo& to) {
  auto yearOf = [](int64_t ticks) {
    int32_t y, m, d;
    CivilFromDays(FloorDiv(ticks, kTicksPerDay), y, m, d);
    return y;
  };
  int64_t t1;  // UTC
  if (!LocalToUtcByTransitions(t, from, t1)) {
    const TimeZoneYearRules src = from.RulesFor(yearOf(t));
    const int32_t b = RuleDaylight(t, from) ? src.daylightBias : src.standardBias;
    // With the seeded Eastern rules, noon in July gives -60 + 300 = 240 minutes, so 16:00 UTC.
    t1 = t + (int64_t{b} + src.bias) * kTicksPerMinute;
  }
  if (int64_t local; UtcToLocalByTransitions(t1, to, local)) return local;
  const TimeZoneYearRules dst = to.RulesFor(yearOf(t1));
  // Goes to the zone's base time first, because the daylight test needs a local clock: 16:00 UTC
  // becomes 11:00, that tests as daylight time, and taking off -60 gives 12:00.
  const int64_t t2 = t1 - int64_t{dst.bias} * kTicksPerMinute;
  const int32_t c = RuleDaylight(t2, to) ? dst.daylightBias : dst.standardBias;
  return t2 - int64_t{c} * kTicksPerMinute;
}

DateTimeParts::DateTimeParts(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s, int32_t ms) {
  // Months out of range carry into the year, days out of range into the months.
  int64_t yy = y + FloorDiv(mo - 1, 12);
  // Month 0 of 2024 has a floor of -1, so the year becomes 2023 and the month -1 + 12 + 1 = 12.
  const int32_t mm = static_cast<int32_t>(mo - 1 - FloorDiv(mo - 1, 12) * 12 + 1);
  // Counting from the first of the month lets day 0 mean the last day of the month before.
  const int64_t days = DaysFromCivil(yy, mm, 1) + d - 1;
  int32_t cy, cm, cd;
  CivilFromDays(days, cy, cm, cd);
  year = static_cast<int16_t>(cy);
  month = static_cast<uint8_t>(cm);
  day = static_cast<uint8_t>(cd);
  // The time does not carry into the date: 25 hours stays 25 hours on the given day. A negative
  // total is stored as a sign with positive fields, so -30 minutes becomes sign -1 and minutes 30.
  int64_t ticks = ((int64_t{h} * 60 + mi) * 60000 + int64_t{s} * 1000 + ms) * plat::kTicksPerMs;
  time.sign = ticks < 0 ? -1 : 1;
  if (ticks < 0) ticks = -ticks;
  time.hours = static_cast<uint8_t>(ticks / (60 * kTicksPerMinute));
  time.minutes = static_cast<uint8_t>(ticks / kTicksPerMinute % 60);
  time.seconds = static_cast<uint8_t>(ticks / plat::kTicksPerSecond % 60);
  time.ticks = static_cast<int32_t>(ticks % plat::kTicksPerSecond);
}

DateTimeParts DateTimeParts::FromLocalTicks(int64_t local) {
  DateTimeParts p;
  const int64_t days = FloorDiv(local, kTicksPerDay);
  int32_t y, m, d;
  CivilFromDays(days, y, m, d);
  p.year = static_cast<int16_t>(y);
  p.month = static_cast<uint8_t>(m);
  p.day = static_cast<uint8_t>(d);
  // The floored day makes this zero or more even before 1970: local = -1 is the last tick of
  // 1969-12-31.
  const int64_t tod = local - days * kTicksPerDay;
  p.time.hours = static_cast<uint8_t>(tod / (60 * kTicksPerMinute));
  p.time.minutes = static_cast<uint8_t>(tod / kTicksPerMinute % 60);
  p.time.seconds = static_cast<uint8_t>(tod / plat::kTicksPerSecond % 60);
  p.time.ticks = static_cast<int32_t>(tod % plat::kTicksPerSecond);
  return p;
}

DateTimeParts DateTimeParts::FromUtc(int64_t ticks, const TimeZoneInfo& zone) {
  return FromLocalTicks(ConvertTime(ticks, UtcTimeZone(), zone));
}

// Puts the fields back together and applies the sign to the whole, undoing the split made in the
// constructor.
int64_t DateTimeParts::TimeOfDayTicks() const {
  const int64_t t =
      ((int64_t{time.hours} * 60 + time.minutes) * 60 + time.seconds) * plat::kTicksPerSecond + time.ticks;
  return time.sign < 0 ? -t : t;
}


}  // namespace nbrt
