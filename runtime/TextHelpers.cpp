/*
 * Turns numbers, durations, option symbols and text into UTF-8 and reads some of them back.
 * Integer and duration forms are built on AppendInteger. Decimal forms go through AppendFixed,
 * which tries exact integer arithmetic first and uses std::to_chars for values outside its range.
 * The parsers report no errors: they stop at the first character that does not fit and give 0 when
 * nothing usable was read. Only the case-mapping locale and the trace sink, which has its own
 * mutex, live on between calls.
 */
#include "runtime/TextHelpers.h"

#include "runtime/PriceTolerance.h"
#include "runtime/TimeInForce.h"
#include "runtime/Utf8.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <iostream>
#include <locale.h>
#include <mutex>
#include <wctype.h>

namespace nbrt {

namespace {

// The wide-character case tables of a UTF-8 C locale (the "C" locale maps ASCII only).
locale_t CaseLocale() {
  // A function-local static is initialised once even when several threads arrive together, and the
  // locale is kept for the life of the process.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

// Builds a new string rather than mapping in place, because a mapped code point can take more or
// fewer UTF-8 bytes than the original; the reserve is only a first estimate.
template <class Map>
std::string MapCase(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8(text, i, cp);
    // Length 0 means no code point could be decoded at i. Copying one byte and moving on keeps the
    // loop advancing and picks up the next valid sequence.
    if (len == 0) {
      out += text[i++];
      continue;
    }
    if (cp > 0xFFFF) {
      out.append(text.substr(i, len));
    } else {
      AppendUtf8(out, static_cast<char32_t>(map(static_cast<wint_t>(cp), CaseLocale())));
    }
    i += len;
  }
  return out;
}

// Reads leading digits and ignores whatever follows: "12abc" gives 12, while "abc" and empty text
// give 0. Callers cannot tell a real 0 from text without digits.
int32_t ParseDecimalInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Clamping after every digit keeps the next v * 10 + 9 far inside 64 bits however long the
    // input is. Oversized numbers end at 2147483647, or -2147483647 with a minus.
    if (v > INT32_MAX) v = INT32_MAX;
  }
  return static_cast<int32_t>(neg ? -v : v);
}

std::mutex g_sinkMutex;
DebugTraceSink g_sink;

}  // namespace

// Digits come out lowest first, so s is built backwards and then reversed. 1234567 with ',' makes
// "765,432,1" and then "1,234,567".
void AppendInteger(std::string& text, int32_t value, uint64_t options, FieldSpec pad) {
  const auto separator = static_cast<uint32_t>(options & 0xFFFFFFFFu);
  const auto signMode = static_cast<uint32_t>(options >> 32);
  std::string s;
  // Widened before negating, since the lowest int32 value has no positive counterpart in 32 bits.
  uint64_t mag = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
  int digits = 0;
  // The body runs at least once, so that 0 is written as "0".
  do {
    // The separator goes in just before the 4th, 7th and 10th digit, so a number never starts with
    // one: 123 stays "123".
    if (separator && digits > 0 && digits % 3 == 0) AppendUtf8(s, separator);  // built reversed below
    s += static_cast<char>('0' + mag % 10);
    mag /= 10;
    ++digits;
  } while (mag);
  if (value < 0)
    s += '-';
  else if ((signMode == kSignAlways) || (signMode == kSignAboveZero && value > 0))
    s += '+';
  // Reverse by code points is not needed for ASCII separators; keep multi-byte ones intact.
  std::string out;
  // Walks s from its end one code point at a time. Bytes of the form 10xxxxxx continue a sequence,
  // so j steps back to the lead byte and a multi-byte separator is copied in its own byte order.
  for (size_t i = s.size(); i > 0;) {
    size_t j = i - 1;
    while (j > 0 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) --j;
    out.append(s, j, i - j);
    i = j;
  }
  // The width is compared with the bytes of the finished number, sign and separators included.
  // Longer numbers are never cut.
  if (static_cast<int>(out.size()) < pad.width) text.append(pad.width - out.size(), pad.fill);
  text += out;
}

// The named values share the integer range with plain seconds and are matched first, so a duration
// equal to one of these constants appears under its name.
void TimeInForceName(int32_t seconds, std::string& out) {
  switch (seconds) {
    case kTifImmediateOrCancel: out += "Immediate Or Cancel"; return;
    case kTifGoodTillCanceled: out += "Good till Cancel"; return;
    case kTifFillOrKill: out += "Fill or Kill"; return;
    case kTifGoodTillClose: out += "Good till Market Close"; return;
    case kTifDay: out += "Day"; return;
    default: break;
  }
  // The default options would put '+' before parts above 0, so the sign is switched off
  // explicitly.
  const uint64_t plain = IntegerOptions(0, kSignNever);
  AppendInteger(out, seconds / 3600, plain);
  out += 'h';
  AppendInteger(out, seconds % 3600 / 60, plain);
  out += 'm';
  AppendInteger(out, seconds % 60, plain);
  out += 's';
}

// Hours are not wrapped at a day: 90000 seconds gives 25:00:00.
void AppendDuration(int32_t seconds, std::string& out) {
  const uint64_t plain = IntegerOptions(0, kSignNever);
  const FieldSpec two{2, '0'};
  AppendInteger(out, seconds / 3600, plain, two);
  out += ':';
  AppendInteger(out, seconds % 3600 / 60, plain, two);
  out += ':';
  AppendInteger(out, seconds % 60, plain, two);
}

std::string FormatDuration(int32_t seconds) {
  std::string s;
  AppendDuration(seconds, s);
  return s;
}

std::string FormatSecondsFromNanos(int64_t nanos) {
  std::string fixed;
  AppendFixed(fixed, static_cast<double>(nanos) / 1e9, 0, 6);
  const size_t sign = !fixed.empty() && fixed[0] == '-' ? 1 : 0;
  size_t integerEnd = fixed.find('.');
  if (integerEnd == std::string::npos) integerEnd = fixed.size();
  // Works from the point to the left, so an insertion never shifts a position still to be visited.
  // "-1234567.5" has its integer end at 8, gets commas at 5 and then 2, and becomes
  // "-1,234,567.5". Adding sign to the bound prevents a comma right after the minus.
  for (size_t at = integerEnd; at > sign + 3; at -= 3) fixed.insert(at - 3, 1, ',');
  return fixed;
}

// Empty parts count as parts and read as 0, so "1::" gives 3600 while "1:0" gives 0 for having
// only two.
int32_t ParseDuration(std::string_view text) {
  std::string_view parts[3];
  int count = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The loop runs one step past the last character so that the end of the text closes the final
    // part just as a ':' would.
    if (i == text.size() || text[i] == ':') {  // ':' never occurs inside a UTF-8 sequence
      // A fourth part is refused here, before it could be written beyond the array.
      if (count == 3) return 0;
      parts[count++] = text.substr(start, i - start);
      start = i + 1;
    }
  }
  if (count != 3) return 0;
  // The products are formed in 64 bits because a clamped hour count times 3600 does not fit in 32.
  // "01:01:40" gives 3600 + 60 + 40 = 3700.
  const int64_t total = int64_t{ParseDecimalInt(parts[0])} * 3600 + int64_t{ParseDecimalInt(parts[1])} * 60 +
                        ParseDecimalInt(parts[2]);
  return static_cast<int32_t>(total);
}

// DebugTrace holds the same mutex while it calls the sink, so once this returns no other thread is
// still running the previous sink and the caller may tear down what it used.
DebugTraceSink SetDebugTraceSink(DebugTraceSink sink) {
  std::lock_guard<std::mutex> g(g_sinkMutex);
  std::swap(g_sink, sink);
  return sink;
}

void DebugTrace(std::string_view text) {
  constexpr size_t kTextUnits = 1018;
  std::u16string line = u"NBT ";
  std::u16string body = Utf8ToUtf16(text);
  size_t cut = std::min(body.size(), kTextUnits);
  // When the last unit kept would be the first half of a surrogate pair, one unit fewer is kept:
  // 1017 instead of 1018.
  if (cut < body.size() && cut > 0 && body[cut - 1] >= 0xD800 && body[cut - 1] <= 0xDBFF) --cut;  // no half pair
  line.append(body, 0, cut);
  line += u'\n';
  // Taken only after the line is complete, so conversion does not hold up other threads. It stays
  // held during the sink call, which keeps lines whole; a sink must therefore not call DebugTrace
  // or SetDebugTraceSink, as the mutex is not recursive.
  std::lock_guard<std::mutex> g(g_sinkMutex);
  if (g_sink)
    g_sink(line);
  else
    std::cerr << Utf16ToUtf8(line) << std::flush;
}

// Text without a leading '!' or without a '/' is not treated as an option symbol and comes back
// unchanged.
std::string OptionDescription(std::string_view s, std::string_view underlying) {
  if (s.empty() || s[0] != '!') return std::string(s);
  const size_t slash = s.find('/');
  if (slash == std::string_view::npos) return std::string(s);
  std::string_view root = s.substr(1, slash - 1);
  if (!root.empty() && root[0] == '.') root.remove_prefix(1);

  std::string out;
  // Chooses the name shown in front. A root that begins with the underlying stands alone, an
  // underlying that is the root plus a leading '.' is shown with its dot, and otherwise both
  // appear: underlying "XYZ" with root "ABC" gives "XYZ (ABC) ".
  if (root.substr(0, underlying.size()) == underlying) {
    out.append(root);
    out += ' ';
  } else if (underlying.size() == root.size() + 1 && underlying[0] == '.' && underlying.substr(1) == root) {
    out.append(underlying);
    out += ' ';
  } else {
    out.append(underlying);
    out += " (";
    out.append(root);
    out += ") ";
  }

  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string_view rest = s.substr(slash + 1);
  std::string_view yy, dd;
  std::string month = "DateError";
  double strike = 0;
  bool call = false;
  // Fixed columns follow the slash: two digits each for year, month and day, one letter for the
  // side, then the strike. "250117C152.5" splits into 25, 01, 17, C and 152.5. Shorter text keeps
  // the defaults, and a month outside 1 to 12 also leaves "DateError".
  if (rest.size() >= 7) {
    yy = rest.substr(0, 2);
    const int mm = ParseDecimalInt(rest.substr(2, 2));
    dd = rest.substr(4, 2);
    if (mm >= 1 && mm <= 12) month = kMonths[mm - 1];
    call = rest[6] == 'C' || rest[6] == 'c';
    strike = ParseDouble(rest.substr(7));
  }
  char buf[64];
  // Four decimals are written and then trimmed: 152.5 goes through "152.5000", and 150 through
  // "150.0000" and "150." to "150". Zeros are stripped only when a point is present, since
  // otherwise they would belong to the whole number.
  std::snprintf(buf, sizeof buf, "%.4f", strike);
  std::string k = buf;
  if (k.find('.') != std::string::npos) {
    while (!k.empty() && k.back() == '0') k.pop_back();
    if (!k.empty() && k.back() == '.') k.pop_back();
  }
  out += month;
  out += ' ';
  out.append(dd);
  out += ", '";
  out.append(yy);
  out += ' ';
  out += k;
  out += call ? " Call" : " Put";
  return out;
}

std::string ToLowerUtf8(std::string_view text) { return MapCase(text, towlower_l); }
std::string ToUpperUtf8(std::string_view text) { return MapCase(text, towupper_l); }

// Finds the longest prefix that forms a number and passes only that to std::from_chars, which
// ignores the locale. Text after the number is ignored, so "12.5abc" gives 12.5.
double ParseDouble(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  bool neg = false;
  if (i < text.size() && text[i] == '-') {
    neg = true;
    ++i;
  }
  std::string_view rest = text.substr(i);
  // Setting bit 0x20 lowers ASCII letters, so w must be lower case. Only the prefix is compared,
  // which lets "INF" and "Infinity" both match "inf".
  auto startsWithWord = [&rest](std::string_view w) {
    if (rest.size() < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if ((rest[k] | 0x20) != w[k]) return false;
    return true;
  };
  double v = 0;
  if (startsWithWord("inf")) {
    v = HUGE_VAL;
  } else if (startsWithWord("nan")) {
    v = std::nan("");
  } else {
    size_t j = 0, digits = 0;
    while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j, ++digits;
    if (j < rest.size() && rest[j] == '.') {
      ++j;
      while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j, ++digits;
    }
    // Digits on either side of the point are counted together, so "5." and ".5" are numbers while
    // "." or "abc" is 0.
    if (digits == 0) return 0;
    if (j < rest.size() && (rest[j] == 'e' || rest[j] == 'E')) {
      size_t k = j + 1;
      if (k < rest.size() && (rest[k] == '+' || rest[k] == '-')) ++k;
      // The exponent is taken only if a digit follows it; "2e+" leaves j in front of the 'e' and
      // reads as 2.
      if (k < rest.size() && rest[k] >= '0' && rest[k] <= '9') {
        while (k < rest.size() && rest[k] >= '0' && rest[k] <= '9') ++k;
        j = k;
      }
    }
    auto r = std::from_chars(rest.data(), rest.data() + j, v);
    if (r.ec == std::errc::result_out_of_range) {
      // from_chars leaves v unchanged: overflow is infinite, underflow zero
      v = 0;
      for (size_t k = 0; k < j; ++k) {
        // The sign of the exponent separates the two cases: 1e999 becomes infinity and 1e-999
        // becomes 0.
        if (rest[k] == 'e' || rest[k] == 'E') {
          v = rest.substr(k + 1, 1) == "-" ? 0.0 : HUGE_VAL;
          break;
        }
      }
    } else if (r.ec != std::errc()) {
      return 0;
    }
  }
  return neg ? -v : v;
}

namespace {
// Whether |value| lies exactly half way between two neighbours of `decimals` decimals. A
// double m * 2^-k (m odd, k > 0) has exactly k decimals and its last one is 5, so it is such a
// half exactly when k is decimals + 1.
bool IsExactHalf(double magnitude, int decimals) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  // frexp gives a fraction from 0.5 up to 1, so 53 binary places make it a whole number without
  // loss. For 0.125 the exponent is -2 and k starts at 55; 52 halvings leave m = 1 and k = 3, a
  // half at 2 decimals, between 0.12 and 0.13.
  uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
  // Zero has no odd factor, and the loop below would never end on it.
  if (m == 0) return false;
  int k = 53 - exponent;
  while ((m & 1) == 0) {
    m >>= 1;
    --k;
  }
  return k == decimals + 1;
}

// AppendFixed where the rounded digits fit in 64 bits: the magnitude m * 2^-k times 10^decimals
// split exactly into its whole part and the rest, a rest of half or more rounding up. False
// (nothing written) elsewhere.
bool AppendFixedShort(std::string& out, double value, int minDecimals, int maxDecimals) {
  static constexpr uint64_t kPowers[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000};
  const double magnitude = std::fabs(value);
  // The table ends at 10^15, so more decimals cannot be looked up. The caller has already raised a
  // negative maxDecimals to 0 and dealt with nan and infinity.
  if (maxDecimals > 15 || !(magnitude < 1e15)) return false;
  const uint64_t scale = kPowers[maxDecimals];
  uint64_t whole = 0, decimals = 0;
  // The magnitude as m * 2^-k from its bits (m below 2^53).
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) m |= uint64_t{1} << 52;
  // 1075 is the exponent bias 1023 plus the 52 fraction bits. Subnormals have no implicit top bit
  // and share one fixed exponent. For 2.5 the field is 1024, so k is 51 and m is 5 * 2^50.
  const int k = biased != 0 ? 1075 - biased : 1074;
  if (m == 0) {
    whole = 0;
  } else if (k <= 0) {
    whole = m << -k;
  } else if (k < 53 && (m & ((uint64_t{1} << k) - 1)) == 0) {
    // The k low bits hold the fraction; when they are all clear the value is whole and no scaling
    // is needed.
    whole = m >> k;
  } else {
    // Keeps the scaled value within 64 bits. 12345678.5 at 11 decimals would reach about 1.2 *
    // 10^18, so it is left to the general path.
    if (!(magnitude * static_cast<double>(scale) < 1e18)) return false;
    // The shifts below must stay under the 128 bits of the type; tiny values with a larger k go to
    // the general path.
    if (k > 120) return false;
    const unsigned __int128 product = static_cast<unsigned __int128>(m) * scale;
    unsigned __int128 q = product >> k;
    // The discarded part is compared exactly with one half. 0.125 at 2 decimals is 12.5 after
    // scaling, so q goes from 12 to 13 and the text becomes 0.13.
    if (product - (q << k) >= (static_cast<unsigned __int128>(1) << (k - 1))) ++q;
    const uint64_t rounded = static_cast<uint64_t>(q);  // below 10^18: 64-bit division suffices
    whole = rounded / scale;
    decimals = rounded % scale;
  }
  // The text made in place, then appended at once.
  char text[40];
  char* end = text;
  if (value < 0 && (whole != 0 || decimals != 0)) *end++ = '-';
  end = std::to_chars(end, text + 20, whole).ptr;
  char digits[16];
  // Filled from the last place so that leading zeros survive: 5 at three decimals is "005".
  for (int i = maxDecimals - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  // 1.5 with 2 to 11 decimals has the digits 50000000000, and n falls from 11 to 2, giving "1.50".
  int n = maxDecimals;
  while (n > minDecimals && digits[n - 1] == '0') --n;
  if (n > 0) {
    *end++ = '.';
    std::memcpy(end, digits, static_cast<size_t>(n));
    end += n;
  }
  out.append(text, static_cast<size_t>(end - text));
  return true;
}
}  // namespace

void AppendFixed(std::string& out, double value, int minDecimals, int maxDecimals) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  if (maxDecimals < 0) maxDecimals = 0;
  if (AppendFixedShort(out, value, minDecimals, maxDecimals)) return;
  // The magnitude correctly rounded to maxDecimals decimals. The rounding is to even only on
  // an exact half; there the digits come one decimal longer (exact) and round up here.
  const double magnitude = std::fabs(value);
  const bool half = IsExactHalf(magnitude, maxDecimals);
  char buf[400];
  const auto written =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, maxDecimals + (half ? 1 : 0));
  if (written.ec != std::errc()) {
    out += "nan";  // more decimals than the buffer holds: no caller asks for that
    return;
  }
  size_t len = static_cast<size_t>(written.ptr - buf);
  if (half) {
    --len;  // the exact 5
    size_t i = len;
    bool carry = true;
    // Adds one at the last kept digit and moves left through nines, skipping the point. Digits
    // such as "9." become "0." with the carry still set; the point is then dropped and a 1 goes in
    // front, giving "10".
    while (carry && i > 0) {
      char& c = buf[--i];
      if (c == '.') continue;
      if (c == '9') {
        c = '0';
      } else {
        ++c;
        carry = false;
      }
    }
    if (len > 0 && buf[len - 1] == '.') --len;
    if (carry) {
      std::memmove(buf + 1, buf, len);
      buf[0] = '1';
      ++len;
    }
  }
  std::string_view digits(buf, len);
  const size_t dot = digits.find('.');
  std::string_view intPart = digits.substr(0, dot);
  // Without a point, dot is npos and dot + 1 would wrap to 0, repeating the integer digits as
  // decimals; hence the separate case.
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : digits.substr(dot + 1);
  while (static_cast<int>(frac.size()) > minDecimals && frac.back() == '0') frac.remove_suffix(1);
  const bool zero = digits.find_first_not_of("0.") == std::string_view::npos;
  if (value < 0 && !zero) out += '-';
  out += intPart;
  if (!frac.empty()) {
    out += '.';
    out += frac;
  }
}

void FormatFixed2(std::string& text, double value) { AppendFixed(text, value, 2, 11); }
void FormatFixed2(std::string& text, float value) { FormatFixed2(text, static_cast<double>(value)); }

// Counts steps of 1/n and divides back. With n = 4, 1.13 is 4.52 steps: nearest gives 1.25, down 1
// and up 1.25. Down means towards the lower value, so -1.13 goes down to -1.25. An n of 0 or less
// returns x unchanged.
double RoundToFraction(double x, int32_t n, int mode) {
  if (mode == kRoundNone || n <= 0) return x;
  if (mode == kRoundNearest) x += (x < 0 ? -0.5 : 0.5) / n;
  const double p = n * x;
  // Cuts towards zero, but the tolerance lets a product that floating-point error left just short
  // of a whole step count as that step.
  double c = x >= 0 ? std::floor(p + kPriceTolerance) : std::ceil(p - kPriceTolerance);
  if (mode == kRoundDown || mode == kRoundUp) {
    // What was cut off, converted back to the units of x. Within the tolerance x already counts as
    // a multiple, and neither directed mode moves it a step further.
    const double off = (p - c) / n;
    if (off > kPriceTolerance || off < -kPriceTolerance) {
      if (mode == kRoundUp && x > 0) c += 1;
      if (mode == kRoundDown && x < 0) c -= 1;
    }
  }
  return c / n;
}

// 2.49 becomes 24 tenths and gives 2, while 2.5 becomes 25 and gives 3; -2.5 gives -3. The casts
// check nothing, so x must be finite and its result must fit in 32 bits.
int32_t RoundToInt(double x) {
  const auto t = static_cast<int64_t>(10 * x);
  return static_cast<int32_t>(x >= 0 ? (t + 5) / 10 : (t - 5) / 10);
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, since a code point never takes more UTF-16 units than UTF-8 bytes.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The index is checked before the second unit is read. D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600, and the extra ++i skips the half already used.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string CefStringToUtf8(std::u16string_view text) { return Utf16ToUtf8(text); }

bool InCommaList(std::string_view list, std::string_view item) {
  size_t start = 0;
  // The bound includes list.size() so that an empty entry after a trailing comma, or the single
  // empty entry of an empty list, is still compared. Entries are compared exactly, spaces
  // included.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(start, end - start) == item) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace nbrt
