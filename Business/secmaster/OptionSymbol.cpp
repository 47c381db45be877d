/*
 * Converts options between the "!root/yymmddCstrike" symbol, the option information objects,
 * display texts and free text typed by a user. LookupOptionSymbol joins the input side: it tries
 * NormalizeOptionSymbol first and otherwise has OptionQuery::Parse build a query, which Matches
 * holds against each option of a chain. Dates read from text become UTC instants of midnight in
 * the market's time zone through MarketMidnight, and have to be read back in that zone. The
 * contract type names are guarded by a mutex, and the month that decides whether a year is shown
 * is fixed at first use.
 */
#include "Business/secmaster/OptionSymbol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Business/quotes/QuoteMessages.h"
#include "runtime/Observer.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "runtime/Utf8.h"

using nbrt::Observer;

using nborders::OptionInfo;
using nborders::OptionInfoTable;
using nborders::RootInfo;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::AppendUtf8;
using nbrt::CivilFromDays;
using nbrt::ConvertTime;
using nbrt::CurrentDayNumber;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::DecodeUtf8;
using nbrt::MarketTimeZone;
using nbrt::PricesEqual;
using nbrt::ToUpperUtf8;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace nbsecmaster {

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kCapitalMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Leading white space and a sign, then digits up to the first non-digit (atoi on a slice).
int32_t ReadInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  // The clamp at each step keeps a long run of digits from overflowing; it ends at INT32_MAX. Text
  // without digits gives 0.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - '0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -v : v);
}

double ReadDouble(std::string_view s) {
  // strtod needs a terminated string and a view into a symbol has none, hence the copy. Text that
  // does not start with a number gives 0.
  std::string text(s);
  return std::strtod(text.c_str(), nullptr);
}

// |value| rounded half away from zero to `decimals`, the zeros after `keep` decimals dropped.
std::string Fixed(double value, int decimals, int keep) {
  // Works for 2 and 4 decimals only. Fixed(12.5, 4, 0) scales to 125000, splits into 12 and "5000"
  // and drops the zeros to give "12.5"; Fixed(12.5, 2, 2) keeps both decimals and gives "12.50".
  double scale = decimals == 4 ? 10000.0 : 100.0;
  double scaled = std::fabs(value) * scale;
  std::string out;
  // Above about 9e15 a double no longer holds every integer, and llround has no defined result for
  // NaN or infinity, so these go to snprintf with their zeros kept.
  if (!std::isfinite(value) || scaled > 9e15) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    out = buf;
  } else {
    int64_t n = std::llround(scaled);
    int64_t unit = static_cast<int64_t>(scale);
    std::string frac = std::to_string(n % unit);
    // Puts back the leading zeros lost in the conversion: 1.05 at 2 decimals is 105, the remainder
    // "5" becomes "05", and the text reads "1.05" and not "1.5".
    frac.insert(0, decimals - frac.size(), '0');
    while (static_cast<int>(frac.size()) > keep && frac.back() == '0') frac.pop_back();
    if (value < 0) out = "-";
    out += std::to_string(n / unit);
    if (!frac.empty()) out += "." + frac;
  }
  return out;
}

std::string TwoDigits(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Null for a month outside 1 to 12; callers must test it before building a string from it.
const char* MonthName(int32_t month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : nullptr; }

// 0 Sunday to 6 Saturday.
int32_t WeekdayOf(int32_t year, int32_t month, int32_t day) {
  int64_t d = DaysFromCivil(year, month, day);
  // Day number 0 is a Thursday, hence the 4. The second modulo brings the negative remainders of
  // earlier dates back into 0 to 6.
  return static_cast<int32_t>(((d + 4) % 7 + 7) % 7);
}

int32_t MonthIndexOf(int32_t dayNumber) {
  int32_t y, m, d;
  CivilFromDays(dayNumber, y, m, d);
  // Months on one running scale, so that a difference counts months across years: March 2025 is
  // 2025 * 12 + 2 = 24302.
  return y * 12 + m - 1;
}

int32_t YearOfToday() {
  int32_t y, m, d;
  CivilFromDays(CurrentDayNumber(), y, m, d);
  return y;
}

std::string UnderlierHead(const RootInfo& r) {
  std::string_view u = r.underlying;
  if (!u.empty() && u.front() == '.') u.remove_prefix(1);
  // A root that contains the underlying speaks for itself: ".SPX" with root "SPXW" gives "SPXW".
  // Otherwise both are shown, so "ABC" with root "XYZ1" gives "ABC (XYZ1)".
  if (r.root.find(u) != std::string::npos) return r.root;
  return std::string(u) + " (" + r.root + ")";
}

const RootInfo& RootOf(const OptionInfo& info) {
  // A shared blank root stands in for a missing one, so the text functions can read its fields
  // without a null test.
  static const RootInfo none;
  return info.root ? *info.root : none;
}

std::string YearPart(const OptionInfo& info, int32_t current) {
  const DateTimeParts& e = info.expiryLocal;
  int32_t index = e.year * 12 + e.month - 1;
  // The year appears only from twelve months ahead, where the month name alone would be ambiguous.
  // Seen from March 2025, February 2026 is 11 months away and gets no year, while March 2026 gets
  // " '26". Past expiries get none either.
  if (index - current > 11) return " '" + TwoDigits(e.year % 100);
  return {};
}

}  // namespace

OptionSymbol OptionSymbol::Parse(std::string_view text) {
  OptionSymbol o;
  size_t p = text.find('/');
  // These tests guarantee a root of at least one character, six places for the date, the type
  // letter and at least one character of strike, so the slices below stay inside the text. In
  // "!ABC/250321C12.5" the slash is at 4, the type at 11 and the strike starts at 12. Anything
  // else returns the default record.
  if (text.empty() || text[0] != '!' || p == std::string_view::npos || p < 2 || text.size() <= p + 8 ||
      (text[p + 7] != 'C' && text[p + 7] != 'P'))
    return o;
  o.isOption = true;
  // Two-digit years count from 2000. The six places are not checked for digits; a letter where a
  // number should start reads as 0.
  o.expiryDate.year = static_cast<int16_t>(2000 + ReadInt(text.substr(p + 1, 2)));
  o.expiryDate.month = static_cast<uint8_t>(ReadInt(text.substr(p + 3, 2)));
  o.expiryDate.day = static_cast<uint8_t>(ReadInt(text.substr(p + 5, 2)));
  o.type = text[p + 7];
  o.strike = ReadDouble(text.substr(p + 8));
  o.root = std::string(text.substr(1, p - 1));
  o.symbol = std::string(text);
  return o;
}

std::shared_ptr<const OptionInfo> OptionInfoFromReply(const QuoteMessages::MsgRspOptionInfo& m) {
  // The message has only generic slots, so this mapping is what gives them a meaning, such as
  // number[0] for the contract size and number[1] for the days. It has to follow the slot order in
  // which the reply is filled.
  OptionInfoTable::Reply r;
  r.option = m.text;
  r.underlying = m.text1;
  r.market = m.text2;
  r.type = m.char1;
  r.strike = m.price1;
  r.contractSize = m.number[0];
  r.days = m.number[1];
  r.optionStyle = m.number[2];
  r.expiry = m.expiry;
  r.premiumMultiplier = m.price2;
  r.contractTypeCode = m.number[3];
  r.expirationTypeCode = m.number[4];
  return OptionInfoTable::FromReply(r);
}

void OptionContractTypes::Assign(std::map<int32_t, std::string> types) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The whole table is replaced under the lock, so a reader sees either the old names or the new
  // ones, not a mixture.
  types_ = std::move(types);
}

std::string OptionContractTypes::Text(int32_t code) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = types_.find(code);
  // Returns a copy, since a reference into the table would dangle after the next Assign. An
  // unknown code gives an empty text.
  return it != types_.end() ? it->second : std::string();
}

// Up to four decimals without trailing zeros: 100 gives "100" and 12.5 gives "12.5". Symbols built
// by NormalizeOptionSymbol rely on this short form.
std::string StrikeText(double strike) { return Fixed(strike, 4, 0); }
std::string StrikeText2(double strike) { return Fixed(strike, 2, 2); }

std::string OptionDescriptionOfRecord(const OptionSymbol& o) {
  // A month out of range shows as "DateError" instead of failing. A call on root ABC reads "ABC
  // Mar 21, '25 12.5 Call".
  const char* month = MonthName(o.expiryDate.month);
  return o.root + " " + (month ? month : "DateError") + " " + std::to_string(o.expiryDate.day) + ", '" +
         std::to_string(o.expiryDate.year % 100) + " " + StrikeText(o.strike) + (o.type == 'C' ? " Call" : " Put");
}

std::string OptionDescription(const OptionInfo& info, const nborders::SecurityMasterLink* master) {
  const RootInfo& r = RootOf(info);
  // The head takes the first that applies: the contract type's name, nothing extra for a standard
  // root, the type's number, or the root itself. For underlying ABC and type 7 without a name it
  // is "ABC (7)", and the whole text reads "ABC (7) Mar 21, '25 Call 12.50". A null master only
  // means that there is no name.
  std::string t = master ? master->ContractTypeName(r.contractTypeCode) : std::string();
  std::string out;
  if (!t.empty())
    out = r.underlying + " " + t;
  else if (info.IsStandardRoot())
    out = r.underlying;
  else if (r.contractTypeCode != 0)
    out = r.underlying + " (" + std::to_string(r.contractTypeCode) + ")";
  else
    out = UnderlierHead(r);
  const DateTimeParts& e = info.expiryLocal;
  const char* month = MonthName(e.month);
  out += std::string(" ") + (month ? month : "DateError") + " " + std::to_string(e.day) + ", '" +
         TwoDigits(e.year % 100) + (info.type == 'C' ? " Call" : " Put") + " " + StrikeText2(info.strike);
  return out;
}

int32_t CurrentMonthIndex() { return MonthIndexOf(CurrentDayNumber()); }

namespace OptionInfoTexts {

std::string GetDescription(const OptionInfo& info, int32_t current) {
  // Taken once per process, so the year rule does not shift while the program runs. INT32_MIN is
  // the mark for a caller that passes no month.
  static const int32_t firstUse = CurrentMonthIndex();
  if (current == INT32_MIN) current = firstUse;
  const DateTimeParts& e = info.expiryLocal;
  std::string out;
  const char* month = MonthName(e.month);
  if (month) out = month;
  // The formula gives the Saturday after the month's third Friday, and an expiry on it is shown
  // without its day. January 2025 starts on a Wednesday (3), so 22 - 4 = 18; March 2025 starts on
  // a Saturday (6), so 22 - 0 = 22. The month test comes first, so that no weekday is computed for
  // an invalid month.
  bool saturday = month && e.day == 22 - (WeekdayOf(e.year, e.month, 1) + 1) % 7;
  if (!saturday) out += " " + std::to_string(e.day) + ",";
  out += YearPart(info, current);
  out += info.type == 'C' ? " Call " : " Put ";
  out += StrikeText(info.strike);
  return out;
}

std::string GetDisplayName(const OptionInfo& info, const nborders::SecurityMasterLink* master, int32_t current) {
  static const int32_t firstUse = CurrentMonthIndex();
  if (current == INT32_MIN) current = firstUse;
  const RootInfo& r = RootOf(info);
  std::string t = master ? master->ContractTypeName(r.contractTypeCode) : std::string();
  std::string out;
  // Only a non-standard contract gets a prefix, by name, number or root in that order. A standard
  // one starts with the month, as in "Mar 21, 12.5"; unlike GetDescription the day is always shown
  // and call or put is left out.
  if (!t.empty())
    out = t + " ";
  else if (!info.IsStandardRoot())
    out = (r.contractTypeCode != 0 ? std::to_string(r.contractTypeCode) : r.root) + " ";
  const DateTimeParts& e = info.expiryLocal;
  if (const char* month = MonthName(e.month)) out += month;
  out += " " + std::to_string(e.day) + ",";
  out += YearPart(info, current);
  out += " " + StrikeText(info.strike);
  return out;
}

std::string GetSettlementStyle(const OptionInfo& info, const nborders::SecurityMasterLink* master) {
  const RootInfo& r = RootOf(info);
  std::string t = master ? master->ContractTypeName(r.contractTypeCode) : std::string();
  if (!t.empty()) return t;
  if (info.IsStandardRoot()) return "Standard";
  if (r.contractTypeCode != 0) return std::to_string(r.contractTypeCode);
  // A non-standard root with neither a type name nor a type number has no style to show.
  return {};
}

std::string GetPortfolioMarginSymbol(const OptionInfo& info) {
  const RootInfo& r = RootOf(info);
  std::string root = r.root;
  // A root with a leading dot trades it for a dollar sign, so ".SPX" becomes "$SPX"; the dot that
  // opens the result is added to every symbol.
  if (!root.empty() && root.front() == '.') root.replace(0, 1, "$");
  const DateTimeParts& e = info.expiryLocal;
  double thousandths = info.strike * 1000;
  int64_t n = static_cast<int64_t>(info.strike * 10000);
  // Rounds the strike to whole thousandths, halves away from zero, by way of ten-thousandths: 12.5
  // becomes 125000, then 125005 / 10 = 12500. A call on ABC reads ".ABC 250321C12500".
  n = (n + (thousandths < 0 ? -5 : 5)) / 10;
  return "." + root + " " + TwoDigits(e.year % 100) + TwoDigits(e.month) + TwoDigits(e.day) +
         (info.type == 'C' ? 'C' : 'P') + std::to_string(static_cast<uint64_t>(n));
}

}  // namespace OptionInfoTexts

int64_t MarketMidnight(int32_t year, int32_t month, int32_t day) {
  // The day is first counted as if local time were UTC, then shifted by the market zone's offset.
  // Where the zone is five hours behind, the result is 05:00 UTC of that day.
  int64_t local = DaysFromCivil(year, month, day) * kTicksPerDay;
  return ConvertTime(local, MarketTimeZone(), UtcTimeZone());
}

int64_t ParseExpiryDate(std::string_view text, int32_t defaultDay) {
  // Three characters are read for the month without further tests, so shorter text must leave
  // here. Zero is the answer for every text that cannot be read.
  if (text.size() <= 4) return 0;
  auto key = [](const char* s) {
    return ((static_cast<int32_t>(static_cast<signed char>(s[0])) | static_cast<signed char>(s[1])) << 8) |
           static_cast<signed char>(s[2]);
  };
  int32_t k = key(text.data());
  int32_t month = 0;
  for (int32_t m = 0; m < 12 && !month; ++m)
    if (key(kMonths[m]) == k) month = m + 1;
  auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  auto readDigits = [&](size_t& i) {
    int64_t v = 0;
    for (; i < text.size() && digit(i); ++i) v = std::min<int64_t>(v * 10 + (text[i] - '0'), 1000000);
    return static_cast<int32_t>(v);
  };
  size_t i = 3;
  // An apostrophe before the first digits means that there is no day and the number is the year.
  // "Mar 21, '25" gives day 21 and year 2025; "Mar '25" leaves the day to defaultDay.
  bool apostrophe = false;
  for (; i < text.size() && !digit(i); ++i) apostrophe |= text[i] == '\'';
  int32_t day = 0;
  if (!apostrophe) {
    day = readDigits(i);
    while (i < text.size() && !digit(i)) ++i;
  }
  // One number without an apostrophe was read as the day, so "Mar 25" has no year and is refused.
  if (i >= text.size()) return 0;
  int32_t year = readDigits(i);
  if (year == 0) return 0;
  // Short years count from 2000, so 25 becomes 2025 while 2025 stays as written.
  if (year < 1000) year += 2000;
  if (month == 0) return 0;
  if (day == 0) day = defaultDay;
  // A defaultDay of 0 thus makes the day compulsory.
  if (day == 0) return 0;
  return MarketMidnight(year, month, day);
}

std::string FormatExpiryDate(int64_t instant) {
  // Read in the zone that MarketMidnight used, so the date survives the round trip: 21 March 2025
  // gives "Mar 21, '25", which ParseExpiryDate accepts again.
  DateTimeParts d = DateTimeParts::FromUtc(instant, MarketTimeZone());
  const char* month = MonthName(d.month);
  return std::string(month ? month : "") + " " + std::to_string(d.day) + ", '" + TwoDigits(d.year % 100);
}

void ParseOptionSymbol(std::string_view symbol, std::string& underlier, int64_t& expiry, char& type,
                       double& strike) {
  size_t slash = symbol.find('/');
  // Without a slash the date is expected at the very start of the text.
  size_t d = slash == std::string_view::npos ? 0 : slash + 1;
  // Six places of date, the type and one character of strike are the least that is accepted.
  // Shorter text leaves all four outputs as the caller set them.
  if (symbol.size() < d + 8) return;
  expiry = MarketMidnight(2000 + ReadInt(symbol.substr(d, 2)), ReadInt(symbol.substr(d + 2, 2)),
                          ReadInt(symbol.substr(d + 4, 2)));
  type = symbol[d + 6];
  strike = ReadDouble(symbol.substr(d + 7));
  underlier = GetOptionUnderlying(symbol);
}

std::string GetOptionUnderlying(std::string_view optionSymbol) {
  // Looked up and not cut out of the symbol, because the root in the symbol can differ from the
  // underlying. An option that the table does not hold gives an empty text.
  const auto& info = OptionInfoTable::Find(optionSymbol);
  return info && info->root ? info->root->underlying : std::string();
}

namespace {

bool IsOptionBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsOptionDigit(char c) { return c >= '0' && c <= '9'; }

void TrimOptionBlanks(std::string_view& t) {
  while (!t.empty() && IsOptionBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsOptionBlank(t.back())) t.remove_suffix(1);
}

}  // namespace

// Reads "[!] root [/] yymmdd C|P strike" with blanks allowed between the parts, from the end:
// the strike, the type letter and the six date digits have fixed forms, so what stays in
// front is the root. One pass, no backtracking.
std::string NormalizeOptionSymbol(std::string_view text) {
  // Traced for " abc 250321 c 12.50": the strike "12.50" comes off the end, then the type "c",
  // then the date, which leaves "abc" and gives "!abc/250321C12.5". The type is put in upper case
  // and the strike shortened, but the root keeps its case. Text that does not fit gives an empty
  // string.
  std::string_view t = text;
  TrimOptionBlanks(t);
  if (!t.empty() && t.front() == '!') t.remove_prefix(1);
  // The strike: digits, at most one '.', a digit first.
  size_t strikeAt = t.size();
  while (strikeAt > 0 && (IsOptionDigit(t[strikeAt - 1]) || t[strikeAt - 1] == '.')) --strikeAt;
  std::string_view strike = t.substr(strikeAt);
  // "0.5" passes and ".5" does not. A closing point is accepted, so "12." reads as 12.
  if (strike.empty() || !IsOptionDigit(strike.front()) || std::count(strike.begin(), strike.end(), '.') > 1) return {};
  t = t.substr(0, strikeAt);
  while (!t.empty() && IsOptionBlank(t.back())) t.remove_suffix(1);
  if (t.empty()) return {};
  char type = t.back();
  if (type != 'C' && type != 'c' && type != 'P' && type != 'p') return {};
  t.remove_suffix(1);
  while (!t.empty() && IsOptionBlank(t.back())) t.remove_suffix(1);
  // Taking exactly six digits from the end keeps roots that end in a digit whole: "ABC1250321C5"
  // splits into ABC1 and 250321. The digits are not checked to be a real date.
  if (t.size() < 6 || !std::all_of(t.end() - 6, t.end(), IsOptionDigit)) return {};
  std::string_view date = t.substr(t.size() - 6);
  t.remove_suffix(6);
  while (!t.empty() && IsOptionBlank(t.back())) t.remove_suffix(1);
  if (!t.empty() && t.back() == '/') t.remove_suffix(1);
  while (!t.empty() && IsOptionBlank(t.back())) t.remove_suffix(1);
  TrimOptionBlanks(t);
  // One slash has been removed by now, so a second one makes the text invalid, as does a blank
  // inside the root or no root at all.
  if (t.empty() || std::any_of(t.begin(), t.end(), [](char c) { return c == '/' || IsOptionBlank(c); })) return {};
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
  return "!" + std::string(t) + "/" + std::string(date) + upper + StrikeText(ReadDouble(strike));
}

namespace {

// Zero digit of each run of Unicode decimal digits (general category Nd).
constexpr char32_t kDigitZeros[] = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,
    0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,
    0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,
    0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0,
    0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50,
    0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0,
    0x1E950, 0x1FBF0};

// The digit's value, or -1.
int32_t DigitValue(char32_t c) {
  // The digits of a script lie in runs of ten, so the distance from the run's zero is the value:
  // U+0663 is 3 above U+0660.
  for (char32_t zero : kDigitZeros)
    if (c >= zero && c < zero + 10) return static_cast<int32_t>(c - zero);
  return -1;
}

bool IsSpace(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// ASCII letters and every other character above ASCII that is neither a digit nor a space.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return DigitValue(c) < 0 && !IsSpace(c);
}

// Decimal is digits with a point, Year an apostrophe and its digits, Day an integer closed by a
// comma, and Paren a root in parentheses. A Separator is dropped.
enum class Token { Separator, Word, Integer, Paren, Decimal, Year, Day };

int32_t MonthOfWord(const std::string& upper) {
  static const std::map<std::string, int32_t> names = [] {
    std::map<std::string, int32_t> m;
    for (int32_t i = 0; i < 12; ++i) m[kCapitalMonths[i]] = i + 1;
    // May has no entry because its short form is already the full name. Other shortenings such as
    // "SEPT" are not known and give 0, which the caller takes as no month.
    const char* full[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", nullptr, "JUNE",
                          "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    for (int32_t i = 0; i < 12; ++i)
      if (full[i]) m[full[i]] = i + 1;
    return m;
  }();
  auto it = names.find(upper);
  return it != names.end() ? it->second : 0;
}

// Digits of a token as a number (other characters skipped); saturates.
int64_t NumberOf(const std::u32string& t) {
  int64_t v = 0;
  for (char32_t c : t)
    if (int32_t d = DigitValue(c); d >= 0) v = std::min<int64_t>(v * 10 + d, INT32_MAX);
  return v;
}

double DecimalOf(const std::u32string& t) {
  // strtod reads only ASCII digits, so those of other scripts are rewritten first.
  std::string ascii;
  for (char32_t c : t) {
    if (int32_t d = DigitValue(c); d >= 0)
      ascii += static_cast<char>('0' + d);
    else if (c == '.')
      ascii += '.';
  }
  return std::strtod(ascii.c_str(), nullptr);
}

void AddToken(OptionQuery& q, Token kind, const std::u32string& t, int32_t currentYear) {
  std::string text;
  for (char32_t c : t) AppendUtf8(text, c);
  switch (kind) {
    case Token::Word: {
      // The first word is the underlier whatever it says, even "C" or "MAR". Only later words can
      // name a type or a month, and those that name neither are ignored.
      if (q.underlier.empty()) {
        q.underlier = text;
        break;
      }
      std::string upper = ToUpperUtf8(text);
      if (upper == "CALL" || upper == "C") {
        q.type = 'C';
        q.typeGiven = true;
      } else if (upper == "PUT" || upper == "P") {
        q.type = 'P';
        q.typeGiven = true;
      } else if (int32_t m = MonthOfWord(upper)) {
        q.month = m;
        q.monthGiven = true;
      }
      break;
    }
    case Token::Paren:
      // A lone "(" names no root. The closing parenthesis may be missing.
      if (t.size() > 1) {
        std::string inner = text.substr(1);
        if (!inner.empty() && inner.back() == ')') inner.pop_back();
        q.root = inner;
        q.rootGiven = true;
      }
      break;
    case Token::Integer: q.numbers.push_back(static_cast<int32_t>(NumberOf(t))); break;
    case Token::Decimal:
      q.strike = DecimalOf(t);
      q.strikeGiven = true;
      break;
    case Token::Year: {
      int32_t n = static_cast<int32_t>(NumberOf(t));
      // Years below the current one's last two digits roll into the next century. With 2025 as the
      // current year, '26 gives 2026 and '24 gives 124 + 2000 = 2124.
      q.year = (n < currentYear % 100 ? n + 100 : n) + currentYear / 100 * 100;
      q.yearGiven = true;
      break;
    }
    case Token::Day: {
      int32_t n = static_cast<int32_t>(NumberOf(t));
      // "21," is a day only after a month has been read. In "21, Mar" it joins the loose numbers,
      // and Matches decides what it stands for.
      if (q.monthGiven) {
        q.day = n;
        q.dayGiven = true;
      } else {
        q.numbers.push_back(n);
      }
      break;
    }
    case Token::Separator: break;
  }
}

}  // namespace

OptionQuery OptionQuery::Parse(std::string_view text, int32_t currentYear) {
  if (currentYear == 0) currentYear = YearOfToday();
  // One token is open at a time; a character that does not fit closes it and opens the next. In
  // 2025 "ABC Mar 21, '26 50 call" gives underlier ABC, month 3, day 21, year 2026, the loose
  // number 50 and type C.
  OptionQuery q;
  std::u32string token;
  Token kind = Token::Separator;
  bool open = false;
  // A point opens a word as long as no underlier is known, which keeps ".SPX" in one piece; after
  // that it opens a decimal such as ".5".
  auto start = [&](char32_t c) {
    token.assign(1, c);
    open = true;
    if (IsSpace(c))
      kind = Token::Separator;
    else if (IsLetter(c))
      kind = Token::Word;
    else if (DigitValue(c) >= 0)
      kind = Token::Integer;
    else if (c == '(')
      kind = Token::Paren;
    else if (c == '.')
      kind = q.underlier.empty() ? Token::Word : Token::Decimal;
    else if (c == '\'')
      kind = Token::Year;
    else
      kind = Token::Separator;
  };
  auto finish = [&] {
    if (open) AddToken(q, kind, token, currentYear);
    open = false;
    token.clear();
  };
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    size_t n = DecodeUtf8(text, i, c);
    // A malformed byte is read as one replacement character, which IsLetter accepts as a letter.
    // Stepping over one byte guarantees that the loop ends.
    if (n == 0) {
      c = 0xFFFD;
      n = 1;
    }
    i += n;
    if (!open) {
      start(c);
      continue;
    }
    bool digit = DigitValue(c) >= 0;
    bool takes = false;
    bool ends = false;
    switch (kind) {
      case Token::Separator: takes = IsSpace(c); break;
      case Token::Word: takes = IsLetter(c); break;
      case Token::Paren:
        takes = IsLetter(c) || digit || c == ')';
        ends = c == ')';
        break;
      case Token::Integer:
        // The token changes its kind while open and keeps the digits it has: "12" followed by a
        // point goes on as a decimal, and "21" followed by a comma ends as a day.
        if (c == '.') {
          kind = Token::Decimal;
          takes = true;
        } else if (c == ',') {
          kind = Token::Day;
          takes = ends = true;
        } else {
          takes = digit;
        }
        break;
      case Token::Decimal:
      case Token::Year: takes = digit; break;
      case Token::Day: break;
    }
    if (takes) {
      token += c;
      if (ends) finish();
    } else {
      // The order matters, since start overwrites the text and kind that finish hands on.
      finish();
      start(c);
    }
  }
  // The end of the text closes the last token; for empty text nothing is open and nothing is
  // added.
  finish();
  return q;
}

bool OptionQuery::Matches(const OptionInfo& info) const {
  const RootInfo* r = info.root.get();
  // The underlier must be equal in every character, case and a leading dot included.
  if (!r || r->underlying != underlier) return false;
  if (rootGiven && r->root != root) return false;
  if (typeGiven && info.type != type) return false;
  if (strikeGiven && !PricesEqual(info.strike, strike)) return false;
  DateTimeParts d = DateTimeParts::FromUtc(info.expiry, MarketTimeZone());
  if ((dayGiven && d.day != day) || (monthGiven && d.month != month) || (yearGiven && d.year != year)) return false;
  // Without a strike in the query one of the loose numbers has to prove to be the strike, or the
  // option does not match.
  bool result = strikeGiven;
  for (int32_t n : numbers) {
    // A number that fits a date part the query left open is used up as that part. For an option of
    // 21 March 2025 with strike 50, the numbers 21 and 50 match as day and strike. If the strike
    // were 21 too, a lone 21 would count as the day and the option would not match.
    if ((!yearGiven && (n == d.year || n == d.year % 100)) || (!monthGiven && n == d.month) ||
        (!dayGiven && n == d.day))
      continue;
    // With the strike already given, a number that fits no open date part has no other meaning
    // left.
    if (strikeGiven) return false;
    if (PricesEqual(info.strike, n))
      result = true;
    else
      return false;
  }
  return result;
}

bool LookupOptionSymbol(std::string_view text, std::function<void(const std::string&)> callback,
                        Observer* observer, const OptionChainRequest& chains) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // True means that the text reads as an option, not that such an option exists: a complete symbol
  // is passed back without a look at any chain.
  std::string symbol = NormalizeOptionSymbol(text);
  if (!symbol.empty()) {
    // The answer travels only through the observer. With none, the callback is not called although
    // the result is still true.
    if (observer) observer->Post([callback, symbol] { callback(symbol); });
    return true;
  }
  OptionQuery q = OptionQuery::Parse(text);
  // A query needs an underlier, a type and something that can be a strike; dates may stay open.
  if (q.underlier.empty() || !q.typeGiven || (!q.strikeGiven && q.numbers.empty())) return false;
  // Without a security master (before login) no chain can come: the text is still a query.
  if (chains)
    chains(q.underlier, observer, [q, callback](const std::vector<std::shared_ptr<const OptionInfo>>& options) {
      // The first match wins, so with a chain sorted by expiry a query without a date finds the
      // nearest one. When nothing matches, the callback is not called.
      for (const auto& o : options)
        if (o && q.Matches(*o)) {
          callback(o->symbol);
          return;
        }
    });
  return true;
}

int32_t ClassifyOptionStrategy(const std::vector<int64_t>& expiries, const std::vector<char>& types,
                               const std::vector<double>& strikes, bool underlierIsIndex) {
  size_t n = expiries.size();
  // The three lists describe the legs position by position and must be of equal length. -1 marks
  // unusable input, while 0 means that no strategy fits.
  if (n == 0 || types.size() != n || strikes.size() != n) return -1;
  if (n >= 4) return 0;
  // Results are bits that can be combined. The legs do not say whether they are bought or sold, so
  // the strategies of both sides are returned together.
  if (n == 1) return underlierIsIndex ? 0 : types[0] == 'C' ? kCoveredCall : kProtectivePut | kCoveredPut;
  if (n == 2) {
    if (types[0] == types[1]) return strikes[0] != strikes[1] ? kDebitSpread | kCreditSpread : kCalendarSpread;
    double call = types[0] == 'C' ? strikes[0] : strikes[1];
    double put = types[0] == 'C' ? strikes[1] : strikes[0];
    if (call == put) return kLongStraddle | kShortStraddle;
    // A put at 45 with a call at 55 is a strangle; a put at 55 with a call at 45 is none of the
    // known strategies.
    if (put < call) return kLongStrangle | kShortStrangle;
    return 0;
  }
  bool same = types[0] == types[1] && types[1] == types[2];
  // Three calls at 45, 50 and 55 pass. The strikes need only differ; their spacing is not
  // compared.
  bool distinct = strikes[0] != strikes[1] && strikes[1] != strikes[2] && strikes[0] != strikes[2];
  return same && distinct ? kLongButterfly : 0;
}

}  // namespace nbsecmaster
