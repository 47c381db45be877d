/*
 * Turns the text fields of one message into numbers, prices, times and codes. A field read usually
 * takes its text with ReadSpan, which leaves the cursor on the separator, so the caller steps over
 * it (ExpectSeparator) before the next field. In update mode an empty field stands for a previous
 * or default value, and the methods that take previous by non-const reference also store the new
 * value there for the next message. Problems collect as bits in errors_ through Fail, which throws
 * in throwing mode; number reads set no bit for bad digits.
 */
#include "net/FieldReader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "net/EasternTime.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

namespace nbnet {

using nbrt::kTicksPerMinute;

namespace {

using plat::kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;

// Decodes one UTF-8 character; returns its length (0 when none can be decoded).
size_t DecodeUtf8(std::string_view s, uint32_t& cp) {
  if (s.empty()) return 0;
  auto b0 = static_cast<unsigned char>(s[0]);
  size_t len;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a character.
    return 0;
  }
  // A sequence cut off by the end of the text counts as undecodable, which also keeps the loop
  // inside the view.
  if (s.size() < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  return len;
}

// Counts characters, not bytes: a two-byte UTF-8 character is single. Empty or undecodable text is
// not.
bool IsSingleCharacter(std::string_view s) {
  uint32_t cp;
  size_t n = DecodeUtf8(s, cp);
  return n != 0 && n == s.size();
}

inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

size_t SplitFields(std::string_view text, std::string_view seps, std::string_view* parts, size_t max) {
  size_t count = 0, start = 0;
  // i runs one step past the last character so that a last part without a separator after it is
  // stored too. With '/' as separator, "1//2" gives three parts and "1/2/" gives two.
  for (size_t i = 0; i <= text.size() && count < max; ++i) {
    if (i == text.size()) {
      if (i > start) parts[count++] = text.substr(start);
      break;
    }
    if (seps.find(text[i]) != std::string_view::npos) {
      parts[count++] = text.substr(start, i - start);
      start = i + 1;
    }
  }
  return count;
}

}  // namespace

size_t SplitFields7(std::string_view text, std::string_view separators, std::string_view parts[7]) {
  return SplitFields(text, separators, parts, 7);
}

size_t SplitFields3(std::string_view text, std::string_view separators, std::string_view parts[3]) {
  return SplitFields(text, separators, parts, 3);
}

namespace {

// The integer the text starts with; whole tells whether the text is nothing but that number,
// inRange whether it fits 64 bits (past them the value stops at the nearest limit).
int64_t ParseIntPrefix(std::string_view t, bool& whole, bool& inRange) {
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n' || t[i] == '\v' ||
                          t[i] == '\f'))
    ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  const size_t digits = i;
  // Magnitudes up to 2^63 fit: 2^63 itself only as the negative limit.
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  uint64_t v = 0;
  inRange = true;
  for (; i < t.size() && IsDigitChar(t[i]); ++i) {
    const auto digit = static_cast<uint64_t>(t[i] - '0');
    // Tested before multiplying, so v * 10 + digit never exceeds 2^63. After 922337203685477580
    // the digit 8 still passes and gives exactly 2^63; a 9 does not. Once v sits at the limit,
    // further digits keep it there.
    if (v > (kLimit - digit) / 10) {
      inRange = false;
      v = kLimit;
    } else if (inRange) {
      v = v * 10 + digit;
    }
  }
  if (!neg && v == kLimit) inRange = false;
  // At least one digit is needed: a lone sign or an empty text is not whole.
  whole = i > digits && i == t.size();
  // 2^63 has no positive int64_t, so the negative limit is returned directly instead of being
  // negated.
  if (neg) return v == kLimit ? INT64_MIN : -static_cast<int64_t>(v);
  return v >= kLimit ? INT64_MAX : static_cast<int64_t>(v);
}

// ParseDouble, and whether the text is nothing but that number.
double ParseDoublePrefix(std::string_view t, bool& whole) {
  size_t i = 0;
  while (i < t.size() && static_cast<unsigned char>(t[i]) <= 32) ++i;
  // from_chars does not skip leading blanks itself, so they are cut off first.
  t.remove_prefix(i);
  whole = false;
  if (!t.empty() && t[0] == '+') return 0;  // only '-' is accepted
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  whole = r.ptr == t.data() + t.size() && (r.ec == std::errc() || r.ec == std::errc::result_out_of_range);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone on overflow; the text still names a huge number.
    bool neg = !t.empty() && t[0] == '-';
    return neg ? -HUGE_VAL : HUGE_VAL;
  }
  return r.ec == std::errc() ? v : 0;
}

}  // namespace

int64_t FieldReader::ParseInt(std::string_view t) {
  bool whole, inRange;
  return ParseIntPrefix(t, whole, inRange);
}

double FieldReader::ParseDouble(std::string_view t) {
  bool whole;
  return ParseDoublePrefix(t, whole);
}

double FieldReader::RoundPrice(double v) {
  double scaled = v * 10'000'000.0;
  // Beyond the 64-bit range (and for inf/nan) the cast would be undefined.
  if (!(std::fabs(scaled) < 9.0e18)) return v;
  // The cast drops everything past the seventh decimal; adding 5 away from zero and dividing by 10
  // then rounds on that digit. 1.2345678 becomes about 12345678, then 12345683, then 1234568, so
  // 1.234568.
  int64_t n = static_cast<int64_t>(scaled);
  n += n < 0 ? -5 : 5;
  n /= 10;
  return static_cast<double>(n) / 1'000'000.0;
}

void FieldReader::Fail(uint64_t bit, const char* what) {
  // Recorded before the throw, so Errors() shows the bit to whoever catches the exception.
  errors_ |= bit;
  if (throwing_ && what) throw std::runtime_error(what);
}

void FieldReader::FailStreamEnd() { Fail(premature_stream_end, "Premature end of stream"); }

std::string FieldReader::ErrorText() const {
  // The order follows the bit positions of Error: 0x12 (bits 1 and 4) gives
  // "premature_stream_end;invalid_time_format;". A new error bit needs its name here and a higher
  // loop bound below.
  static const char* const kNames[] = {"field_overflow",    "premature_stream_end", "premature_field_end",
                                       "missing_separator", "invalid_time_format",  "unknown_message_type"};
  std::string out;
  for (int i = 0; i < 6; ++i)
    if (errors_ & (uint64_t{1} << i)) {
      out += kNames[i];
      out += ';';
    }
  return out;
}

bool FieldReader::AtMessageEnd() const {
  if (cursor_ >= end_) return true;
  // A '|' directly before '@' counts as the end too. Reading cursor_[1] stays in range because
  // cursor_ is below end_ here and the byte at end_ is readable.
  return *cursor_ == '@' || (*cursor_ == '|' && cursor_[1] == '@');
}

bool FieldReader::ReadString(std::string& out) {
  const std::string_view v = ReadSpan();
  out.assign(v);
  return true;
}

// Takes the text up to the next '|' or '@', whichever comes first, and leaves the cursor on it.
// Without either, the text runs to end_ and the result is still true.
bool FieldReader::SkipToMessageEnd(std::string& out) {
  if (cursor_ > end_) {
    Fail(premature_stream_end, "Premature end of stream");
    out.clear();
    return false;
  }
  const char* start = cursor_;
  while (cursor_ < end_ && *cursor_ != '|' && *cursor_ != '@') ++cursor_;
  out.assign(start, cursor_);
  return true;
}

// Takes everything up to '@', with any '|' on the way kept in the text. The byte at end_ is
// examined as well; if no '@' is found up to there, the read fails and out keeps what was
// gathered.
bool FieldReader::ReadRest(std::string& out) {
  out.clear();
  while (cursor_ <= end_ && *cursor_ != '@') out.push_back(*cursor_++);
  if (cursor_ > end_) {
    Fail(premature_stream_end, "Premature end of stream");
    return false;
  }
  return true;
}

// Mend: a number outside the type stops at its nearest limit; converted as it stands it
// would wrap (a huge size read as a negative one).
int32_t FieldReader::ReadInt() {
  const int64_t n = ReadInt64();
  if (n > INT32_MAX || n < INT32_MIN) return n > 0 ? INT32_MAX : INT32_MIN;
  return static_cast<int32_t>(n);
}

// The whole field is consumed even when only its start is a number: "12abc" reads 12 and the
// cursor still ends on the separator.
int64_t FieldReader::ReadInt64() {
  const std::string_view v = ReadSpan();
  bool whole = true, inRange = true;
  return ParseIntPrefix(v, whole, inRange);
}

namespace {

// RoundPrice(ParseDouble(t)) for a plain decimal ([-]digits[.digits], at most 6 decimals,
// a small enough value): the rounding of the scaled value lands on the decimal's own digits
// (its error stays below one unit of the seventh decimal), so the digits give the result
// without parsing a double. False for any other text; whole tells whether the text ends
// with the decimal.
bool PlainPrice(std::string_view t, double& out, bool& whole) {
  static constexpr int64_t kPow10[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};
  const char* p = t.data();
  const char* const end = p + t.size();
  while (p < end && static_cast<unsigned char>(*p) <= 32) ++p;
  const bool neg = p < end && *p == '-';
  if (neg) ++p;
  int64_t m = 0;
  int digits = 0, decimals = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) m = m * 10 + (*p - '0');
  if (p < end && *p == '.') {
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++decimals) m = m * 10 + (*p - '0');
  }
  digits += decimals;
  // An exponent would scale the digits; more digits than this leave the exact range.
  if (digits == 0 || digits > 15 || decimals > 6 || (p < end && (*p == 'e' || *p == 'E'))) return false;
  // Brings the digits to millionths: "12.34" has m = 1234 and 2 decimals, so scale is 10'000 and
  // micros 12'340'000.
  const int64_t scale = kPow10[6 - decimals];
  // Dividing the limit instead of multiplying m avoids an overflow. Values above 400 million go
  // the general way.
  if (m > 400'000'000'000'000 / scale) return false;
  const int64_t micros = m * scale;
  out = static_cast<double>(neg ? -micros : micros) / 1'000'000.0;
  whole = p == end;
  return true;
}

}  // namespace

double FieldReader::ReadPrice() {
  const std::string_view v = ReadSpan();
  double out;
  bool whole = true;
  // Text that PlainPrice refuses, such as "1.2345678" with its seven decimals or "1e3", is parsed
  // as a double and rounded. An empty field ends up as 0.
  if (!PlainPrice(v, out, whole)) out = RoundPrice(ParseDoublePrefix(v, whole));
  return out;
}


// Takes whatever byte is at the cursor, even a separator, so a field that may be empty has to be
// tested first. The byte at end_ can still be read; the call after that fails.
char FieldReader::ReadChar() {
  if (cursor_ > end_) {
    Fail(premature_stream_end, "Premature end of stream");
    return 0;
  }
  return *cursor_++;
}

// Looks only for stop: '|' and '@' are ordinary text here unless passed as stop. If stop is
// missing, the rest up to end_ is returned as a success. At the end it returns false, sets no
// error bit and leaves out alone.
bool FieldReader::ReadUntil(char stop, std::string_view& out) {
  if (cursor_ >= end_) return false;
  const char* start = cursor_;
  while (cursor_ < end_ && *cursor_ != stop) ++cursor_;
  out = std::string_view(start, static_cast<size_t>(cursor_ - start));
  // Steps over the stop character, unlike ReadSpan, which stays on it.
  if (cursor_ < end_) ++cursor_;
  return true;
}

bool FieldReader::ReadStringUntil(char stop, std::string& out) {
  std::string_view v;
  if (!ReadUntil(stop, v)) {
    out.clear();
    return false;
  }
  out.assign(v);
  return true;
}

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Both characters must have been checked as digits by the caller.
inline int64_t Two(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }
}  // namespace

bool FieldReader::ReadTime(int64_t& out) {
  const std::string_view f = ReadSpan();
  const int64_t day = dayStart_ != kNoDayStart ? dayStart_ : nbrt::CurrentUtcDay();
  // The usual form, H:MM:SS or HH:MM:SS, read in one pass; every other form below.
  if (f.size() == 7 || f.size() == 8) {
    const char* p = f.data();
    // ":MM:SS" takes six characters, so h is the number of hour digits: 1 for "9:30:00", 2 for
    // "09:30:00".
    const size_t h = f.size() - 6;
    if (IsDigit(p[0]) && (h == 1 || IsDigit(p[1])) && p[h] == ':' && IsDigit(p[h + 1]) && IsDigit(p[h + 2]) &&
        p[h + 3] == ':' && IsDigit(p[h + 4]) && IsDigit(p[h + 5])) {
      const int64_t hours = h == 1 ? p[0] - '0' : Two(p);
      out = day + hours * kTicksPerHour + Two(p + h + 1) * kTicksPerMinute + Two(p + h + 4) * kTicksPerSecond;
      return true;
    }
  }
  // The general form needs two colons and some text after the first. "9:30" fails and leaves out
  // unchanged; "9:30:" is accepted with 0 seconds.
  size_t c1 = f.find(':');
  if (f.empty() || c1 == std::string_view::npos || c1 + 1 >= f.size()) {
    Fail(invalid_time_format, "Invalid time");
    return false;
  }
  size_t c2 = f.find(':', c1 + 1);
  if (c2 == std::string_view::npos) {
    Fail(invalid_time_format, "Invalid time");
    return false;
  }
  int64_t hours = ParseInt(f.substr(0, c1));
  int64_t minutes = ParseInt(f.substr(c1 + 1, c2 - c1 - 1));
  int64_t seconds = 0;
  if (c2 + 1 < f.size()) {
    // A blank ends the seconds and may be followed by the afternoon mark: "1:05:09 P" gives hour
    // 13.
    size_t sp = f.find(' ', c2 + 1);
    if (sp != std::string_view::npos) {
      seconds = ParseInt(f.substr(c2 + 1, sp - c2 - 1));
      // Mend: adding 12 to a "12" hour too would read "12:30:00 P" as 00:30 of the next day.
      if (sp + 1 < f.size() && f[sp + 1] == 'P' && hours < 12) hours += 12;
    } else {
      seconds = ParseInt(f.substr(c2 + 1));
    }
  }
  out = day + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond;
  return true;
}

// Reads [sign]seconds[.fraction] as ticks. It has no failure path: text without digits gives 0.
bool FieldReader::ReadDateTimeValue(int64_t& out) {
  const std::string_view f = ReadSpan();
  size_t i = 0;
  while (i < f.size() && (f[i] == ' ' || f[i] == '\t')) ++i;
  bool neg = false;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) neg = f[i++] == '-';
  int64_t secs = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
    secs = static_cast<int64_t>(static_cast<uint64_t>(secs) * 10 + static_cast<uint64_t>(f[i] - '0'));
  int64_t frac = 0;
  if (i < f.size() && f[i] == '.') {
    ++i;
    int digits = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
      if (digits < 6) {
        frac = frac * 10 + (f[i] - '0');
        ++digits;
      }
    // Pads the fraction to microseconds: "5" becomes 500000. Digits after the sixth were passed
    // over without rounding. One microsecond is 10 ticks, hence the factor below.
    for (; digits < 6; ++digits) frac *= 10;
  }
  int64_t v = static_cast<int64_t>(static_cast<uint64_t>(secs) * kTicksPerSecond + static_cast<uint64_t>(frac * 10));
  out = neg ? -v : v;
  return true;
}

bool FieldReader::ReadDateTime(int64_t& out) {
  // Set first, so that each early return below leaves 0 for an empty, short or malformed field
  // while still returning true.
  out = 0;
  const std::string_view f = ReadSpan();
  if (f.size() <= 1) return true;
  std::string_view parts[7];
  size_t n = SplitFields7(f, "/- :.", parts);
  if (n < 6) return true;
  int64_t year = ParseInt(parts[0]), month = ParseInt(parts[1]), day = ParseInt(parts[2]);
  int64_t hour = ParseInt(parts[3]), minute = ParseInt(parts[4]), second = ParseInt(parts[5]);
  int64_t ms = 0;
  if (n == 7) {
    // The number of digits decides the scale of the fraction: "25" is padded to 250 ms, and
    // "1234567" is cut to 123 ms.
    size_t k = parts[6].size();
    int64_t v = ParseInt(parts[6]);
    if (k <= 3) {
      for (size_t i = k; i < 3; ++i) v *= 10;
      ms = v;
    } else {
      for (size_t i = 3; i < k && v != 0; ++i) v /= 10;
      ms = v;
    }
  }
  // A month or day out of range is a malformed field: 0.
  if (month < 1 || month > 12 || day < 1 || day > 31) return true;
  int64_t days = nbnet::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  int64_t local = days * nbnet::kTicksPerDay + ((hour * 60 + minute) * 60000 + second * 1000 + ms) * 10000;
  // The fields are market local time; callers get UTC.
  out = nbrt::ConvertTime(local, nbrt::MarketTimeZone(), nbrt::UtcTimeZone());
  return true;
}

// Longer text is taken to be a name already and passes unchanged. A single character is looked up,
// and one the table lacks is padded, so 'Z' would become "ZXXX". Empty or undecodable text gives
// "XXXX".
void FieldReader::ReadMarketCode(std::string_view text, std::string& out, const MarketCodeTable& table) {
  uint32_t cp = 0;
  size_t n = DecodeUtf8(text, cp);
  if (n == 0) {
    out = "XXXX";
    return;
  }
  if (text.size() > n) {
    out.assign(text);
    return;
  }
  auto it = table.find(cp);
  if (it != table.end()) {
    out = it->second;
  } else {
    out.assign(text);
    out += "XXX";
  }
}

bool FieldReader::ReadMarketCodeField(std::string& out, const MarketCodeTable& table) {
  const std::string_view f = ReadSpan();
  ReadMarketCode(f, out, table);
  return true;
}

// Without a prefix the number counts hundredths: "125" is 1.25. 'A' divides by 10'000 ("A125" is
// 0.0125), 'B' does the same with the sign turned, and 'C' takes the number as it stands.
void FieldReader::ReadDeltaParts(double& value, double& unit) {
  unit = 100;
  if (cursor_ <= end_) {
    switch (*cursor_) {
      case 'A': unit = 10'000; ++cursor_; break;
      case 'B': unit = -10'000; ++cursor_; break;
      case 'C': unit = 1; ++cursor_; break;
      default: break;
    }
  }
  value = ReadPrice();
}

bool FieldReader::ReadPriceDelta(double& out, double emptyValue) {
  // A cursor past the end also counts as empty here, after premature_stream_end has been set.
  if (IsEmptyField()) {
    out = emptyValue;
    return true;
  }
  double value, unit;
  ReadDeltaParts(value, unit);
  out = value / unit;
  return true;
}

// Outside update mode previous is neither used nor changed. With delta the field is added to
// previous (10.5 and "25" give 10.75), and an empty field adds emptyDelta.
bool FieldReader::ReadPriceUpdate(bool update, bool delta, double& out, double& previous, double emptyDelta) {
  if (!update) {
    out = ReadPrice();
    return true;
  }
  if (delta) {
    ReadPriceDelta(out, emptyDelta);
    out += previous;
  } else if (IsEmptyField()) {
    out = previous;
  } else {
    out = ReadPrice();
  }
  // Rounded before it is stored, so that binary fractions do not build up error over a run of
  // deltas.
  out = RoundPrice(out);
  previous = out;
  return true;
}

bool FieldReader::ReadPriceOffsetFrom(bool update, bool fromPrevious, double& out, double base, double& previous) {
  if (!update) {
    out = ReadPrice();
    return true;
  }
  // An empty field is an offset of 0, so the result is the chosen reference price itself.
  ReadPriceDelta(out, 0);
  out = RoundPrice(out + (fromPrevious ? previous : base));
  previous = out;
  return true;
}

bool FieldReader::ReadPriceAbove(double& out, double base) {
  double d;
  ReadPriceDelta(d, 0);
  out = RoundPrice(base + d);
  return true;
}

bool FieldReader::ReadPriceBelow(double& out, double base) {
  double d;
  ReadPriceDelta(d, 0);
  out = RoundPrice(base - d);
  return true;
}

// Empty and zero differ: an empty field means base itself, a written 0 selects zeroValue.
bool FieldReader::ReadPriceDeltaEx(double& out, double base, double zeroValue) {
  if (IsEmptyField()) {
    out = RoundPrice(base);
    return true;
  }
  double value, unit;
  ReadDeltaParts(value, unit);
  out = RoundPrice(value == 0 ? zeroValue : base + value / unit);
  return true;
}

bool FieldReader::ReadScaledPrice(bool update, double& out, double offset, double scale) {
  if (!update) {
    out = ReadPrice();
    return true;
  }
  double price = 0;
  if (!IsEmptyField()) price = ReadPrice();
  // An empty field leaves just offset, since price stays 0. The result is not rounded here.
  out = scale * price + offset;
  return true;
}

bool FieldReader::ReadSizeUpdate(bool update, int64_t& out, int64_t previous) {
  if (!update) {
    out = ReadInt64();
    return true;
  }
  if (IsEmptyField()) {
    out = previous;
    return true;
  }
  // Sizes come in hundreds unless marked with 'A': "3" is 300, "A3" is 3. previous is passed by
  // value, so storing the new size is up to the caller.
  int64_t mult = 100;
  if (cursor_ <= end_ && *cursor_ == 'A') {
    ++cursor_;
    mult = 1;
  }
  const int64_t v = ReadInt64();
  // Mend: beyond 64 bits the size stops at the limit instead of wrapping.
  if (__builtin_mul_overflow(v, mult, &out)) out = v > 0 ? INT64_MAX : INT64_MIN;
  return true;
}

bool FieldReader::ReadFlags3Update(bool update, int32_t& out, const int32_t& previous) {
  if (update && IsEmptyField()) {
    out = previous;
    return true;
  }
  // Keeps the low three bits: 13 becomes 5.
  out = ReadInt() & 7;
  return true;
}

bool FieldReader::ReadTimeUpdate(bool update, int64_t& out, int64_t& previous) {
  if (!update) return ReadTime(out);
  if (IsEmptyField()) {
    out = previous;
  } else {
    // With 'A' the seconds count from tick 0, without it from previous.
    bool absolute = cursor_ <= end_ && *cursor_ == 'A';
    if (absolute) ++cursor_;
    const int64_t seconds = ReadInt64();
    int64_t ticks = 0;
    // Both steps are checked for overflow. On overflow without throwing mode, the previous time is
    // used and the call still returns true, so only the error bit tells.
    if (__builtin_mul_overflow(seconds, kTicksPerSecond, &ticks) ||
        __builtin_add_overflow(ticks, absolute ? 0 : previous, &out)) {
      Fail(field_overflow, "Time out of range");
      out = previous;
    }
  }
  // A zero is handed out but not remembered, so the next difference still counts from the last
  // nonzero time.
  if (out != 0) previous = out;
  return true;
}

bool FieldReader::ReadTickIntUpdate(bool update, int32_t& out, int32_t& previous) {
  if (!update) {
    out = ReadInt();
    return true;
  }
  if (IsEmptyField()) {
    out = previous;
  } else {
    bool absolute = cursor_ <= end_ && *cursor_ == 'A';
    if (absolute) ++cursor_;
    const int32_t v = ReadInt();
    // Added as unsigned so that an overflow wraps instead of being undefined. With previous 100,
    // "5" gives 105 and "A5" gives 5.
    out = absolute ? v : static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(previous));
  }
  if (out != 0) previous = out;
  return true;
}

bool FieldReader::ReadCharOr(bool update, char& out, char def) {
  if (update && IsEmptyField()) {
    out = def;
    return true;
  }
  // Must be taken before ReadChar, which moves the cursor: after reading the byte at end_ the
  // cursor is already past the end.
  const bool readable = cursor_ <= end_;
  out = ReadChar();
  return readable;
}

bool FieldReader::ReadStringOr(bool update, std::string& out, const std::string& def) {
  if (update && IsEmptyField()) {
    out = def;
    return true;
  }
  return ReadString(out);
}

bool FieldReader::ReadSideUpdate(bool update, bool keep, char& out, char& previous) {
  if (!update) {
    const bool readable = cursor_ <= end_;
    out = ReadChar();
    return readable;
  }
  if (IsEmptyField()) {
    // Without keep an empty field also resets the remembered side, so later messages that keep it
    // see 'B'.
    if (!keep) previous = 'B';
    out = previous;
    return true;
  }
  const bool readable = cursor_ <= end_;
  out = ReadChar();
  previous = out;
  return readable;
}

bool FieldReader::ReadMarketCodeUpdate(bool update, bool keep, std::string& out, std::string& previous,
                                       const MarketCodeTable& table) {
  // Outside update mode the text is taken as it is, without the table, and previous stays
  // untouched.
  if (!update) return ReadString(out);
  if (IsEmptyField()) {
    if (!keep) ReadMarketCode("Q", previous, table);
    out = previous;
    return true;
  }
  const std::string_view f = ReadSpan();
  // Only a single character goes through the table; undecodable text would otherwise be replaced
  // by "XXXX".
  if (IsSingleCharacter(f))
    ReadMarketCode(f, out, table);
  else
    out.assign(f);
  previous = out;
  return true;
}

// Does for text already read what ReadMarketCodeUpdate does at the cursor, but with a different
// default for an empty text. Whatever ends up in text is also remembered in previous.
void FieldReader::ExpandMarketCode(bool update, std::string& text, std::string& previous,
                                   const MarketCodeTable& table, bool keep) {
  if (!update) return;
  if (text.empty()) {
    if (!keep) previous = "ARCA";
    text = previous;
  } else if (IsSingleCharacter(text)) {
    // A separate string, because ReadMarketCode reads through a view of text while it writes its
    // result.
    std::string code;
    ReadMarketCode(text, code, table);
    text = code;
    previous = text;
  } else {
    previous = text;
  }
}

}  // namespace nbnet
