/*
 * Turns executor messages into fixed-column text lines and reads such lines back. A writer starts
 * from a line of blanks, sets each value at its columns through the Put functions and appends the
 * result to out, keeping what out already held. The readers take columns through Field, so a line
 * that ends early reads as blanks or zeros instead of failing. An order line has a fixed part
 * followed by optional blocks, each led by a letter that tells the reader how wide the block is.
 * Values too wide for their columns are cut, and the order and cancel writers report the first
 * such number by name.
 */
#include "Business/orders/ExecutorWire.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Business/orders/ExecutorMessages.h"
#include "runtime/TimeInForce.h"
#include "runtime/TimeZoneInfo.h"

using nbrt::ConvertTime;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;
using nbrt::kTifGoodTillCanceled;

namespace nborders {

namespace ExecutorWire {

namespace {

// Decimal text of a number, '-' in front of a negative one.
size_t Digits(int64_t value, char* buf) {
  // An int64_t needs at most 19 digits and a sign, so 24 bytes are enough; no terminating zero is
  // written, and callers use the returned length.
  char tmp[24];
  size_t n = 0;
  // Negating as unsigned gives the lowest int64_t its magnitude, which a signed negation would
  // overflow.
  uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Runs at least once, so 0 gives "0". The digits come out last first, 120 as 0, 2, 1, and are
  // turned round below.
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  size_t len = 0;
  if (value < 0) buf[len++] = '-';
  while (n) buf[len++] = tmp[--n];
  return len;
}

// Only ever lengthens the line, so the Put functions can write up to end without cutting columns
// set earlier.
void Ensure(std::string& line, size_t end) {
  if (line.size() < end) line.resize(end, ' ');
}

// Rounds half up at the given decimals: integer part and decimals as integers.
void Split(double value, int decimals, int64_t& integer, int64_t& fraction, bool& negative) {
  // Works on the magnitude and hands the sign back apart: 12.34567 at 4 decimals scales to 123457
  // and splits into 12 and 3457. Rounding first lets a carry reach the integer part, so 0.99996
  // gives 1 and 0. The value must be finite and fit an int64_t once split. A caller that negates
  // the integer part gets no sign from it when that part is 0.
  double scale = std::pow(10.0, decimals);
  negative = value < 0;
  double scaled = std::floor(std::abs(value) * scale + 0.5);
  double ip = std::floor(scaled / scale);
  integer = static_cast<int64_t>(ip);
  fraction = static_cast<int64_t>(scaled - ip * scale);
}

}  // namespace

// Text longer than the field keeps its first width characters; shorter text is padded, which also
// wipes whatever the columns held before.
void PutText(std::string& line, size_t start, size_t width, std::string_view text) {
  Ensure(line, start + width);
  size_t n = std::min(width, text.size());
  std::memcpy(&line[start], text.data(), n);
  std::memset(&line[start + n], ' ', width - n);
}

// Aligns to the right, but text that is too long still loses its end, not its start: in 4 columns
// "AB" gives two blanks and AB, while "ABCDE" gives ABCD.
void PutTextRight(std::string& line, size_t start, size_t width, std::string_view text) {
  Ensure(line, start + width);
  if (text.size() >= width) {
    std::memcpy(&line[start], text.data(), width);
    return;
  }
  std::memset(&line[start], ' ', width - text.size());
  std::memcpy(&line[start + width - text.size()], text.data(), text.size());
}

// A number wider than the field keeps its leading digits, 1234 in 3 columns becoming 123, which
// reads back as another number; the false result is the only sign of it. The fill goes in front of
// the minus sign, so a '0' fill suits only values that are not negative.
bool PutNumber(std::string& line, size_t start, size_t width, int64_t value, char fill) {
  char buf[24];
  size_t n = Digits(value, buf);
  Ensure(line, start + width);
  if (n > width) {
    std::memcpy(&line[start], buf, width);
    return false;
  }
  std::memset(&line[start], fill, width - n);
  std::memcpy(&line[start + width - n], buf, n);
  return true;
}

bool PutNumberLeft(std::string& line, size_t start, size_t width, int64_t value) {
  char buf[24];
  size_t n = Digits(value, buf);
  PutText(line, start, width, std::string_view(buf, n));
  return n <= width;
}

// Counts the multiplier's digits less one, so 10000 gives 4 decimals and 1 gives none. It looks at
// the length only and does not test for a power of ten. Widening before the negation keeps the
// lowest int32_t from overflowing, and the cap of 9 stays within the ten decimal columns of
// PutPrice.
int DecimalsOf(int32_t priceMultiplier) {
  char buf[24];
  size_t n = Digits(priceMultiplier < 0 ? -static_cast<int64_t>(priceMultiplier) : priceMultiplier, buf);
  int d = static_cast<int>(n) - 1;
  return d < 0 ? 0 : (d > 9 ? 9 : d);
}

// Fills 20 columns: 9 for the integer part, the point, and 10 decimals. With multiplier 10000,
// 12.05 splits into 12 and 500; 500 has 3 digits, so one zero goes before it and the decimals read
// 0500000000.
bool PutPrice(std::string& line, size_t start, double price, int32_t priceMultiplier) {
  int d = DecimalsOf(priceMultiplier);
  int64_t ip, frac;
  bool negative;
  // The small addend lifts a price that binary arithmetic holds just under a rounding half.
  Split(price + 0.00000001, d, ip, frac, negative);
  bool fits = PutNumber(line, start, 9, negative ? -ip : ip);
  Ensure(line, start + 20);
  line[start + 9] = '.';
  // Zeros go in first, so the digits written next need neither leading nor trailing padding of
  // their own.
  std::memset(&line[start + 10], '0', 10);
  if (d > 0) {
    char buf[24];
    size_t n = Digits(frac, buf);
    // Leading zeros of the decimals, then the digits.
    size_t pad = static_cast<size_t>(d) - n;
    std::memcpy(&line[start + 10 + pad], buf, n);
  }
  // A price such as -0.25 has integer part 0, which cannot show the minus, so it is reported as
  // not fitting although every digit had room.
  return fits && !(negative && ip == 0 && frac != 0);
}

// Takes 9 columns, 4 before the point and 4 after it. The zero fill keeps the decimals in place:
// 3.05 has fraction 500 and is written 0500. Nothing is reported when the integer part is cut.
void PutShortPrice(std::string& line, size_t start, double value) {
  int64_t ip, frac;
  bool negative;
  Split(value + 0.00000001, 4, ip, frac, negative);
  // The integer part is a 4-column number: longer ones keep their first digits.
  PutNumber(line, start, 4, negative ? -ip : ip);
  line[start + 4] = '.';
  PutNumber(line, start + 5, 4, frac, '0');
}

bool PutFixed9(std::string& line, size_t start, double value) {
  int64_t ip, frac;
  bool negative;
  Split(value, 4, ip, frac, negative);
  char buf[40];
  // The sign is printed as text of its own, so a value between -1 and 0 keeps its minus here,
  // unlike in PutPrice.
  int n = std::snprintf(buf, sizeof buf, "%s%lld.%04lld", negative ? "-" : "", static_cast<long long>(ip),
                        static_cast<long long>(frac));
  const std::string_view text(buf, static_cast<size_t>(n));
  PutTextRight(line, start, 9, text);
  if (text.size() <= 9) return true;
  // Cut to 9 columns: the value stands when only zero decimals (and the point) go.
  const size_t point = text.find('.');
  // 12345.67 prints as 12345.6700 and loses one zero, so it stands; 12345.6789 loses its 9 and
  // fails. With nine integer digits the point itself falls away, and the search starts behind it.
  // A point further right means that integer digits were lost.
  return point <= 9 && text.find_first_not_of('0', std::max<size_t>(9, point + 1)) == std::string_view::npos;
}

// The test comes first because substr throws for a start beyond the end; a field that begins
// inside the line and runs past it is just shorter.
std::string_view Field(std::string_view line, size_t start, size_t width) {
  if (start >= line.size()) return {};
  return line.substr(start, width);
}

// Drops the padding PutText adds on the right and keeps leading blanks, which belong to the text.
std::string Text(std::string_view line, size_t start, size_t width) {
  std::string_view f = Field(line, start, width);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  return std::string(f);
}

// For fields written by PutTextRight, whose padding stands on the left.
std::string TextTrimmed(std::string_view line, size_t start, size_t width) {
  std::string_view f = Field(line, start, width);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  return std::string(f);
}

// Lenient: skips blanks, takes an optional sign and stops at the first character that is no digit,
// so "12A" gives 12 and a blank field gives 0. Use Count where a blank or malformed field must be
// told from zero.
int64_t Number64(std::string_view line, size_t start, size_t width) {
  std::string_view f = Field(line, start, width);
  size_t i = 0;
  while (i < f.size() && (f[i] == ' ' || f[i] == '\t')) ++i;
  bool negative = false;
  if (i < f.size() && (f[i] == '-' || f[i] == '+')) negative = f[i++] == '-';
  uint64_t v = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
    // Tested before the multiplication so that it cannot wrap; the digits read so far stand.
    if (v > (UINT64_MAX - 9) / 10) break;  // more digits than any field holds
    v = v * 10 + static_cast<uint64_t>(f[i] - '0');
  }
  if (v > static_cast<uint64_t>(INT64_MAX)) v = static_cast<uint64_t>(INT64_MAX);
  return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

// A value beyond 32 bits is not clamped but keeps its low 32 bits, so 4294967297 reads as 1.
int32_t Number(std::string_view line, size_t start, size_t width) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Number64(line, start, width))));
}

// As lenient as Number64: a blank field gives 0, a missing point is accepted, and reading ends at
// the first character that does not belong. Each decimal is added with its own weight, 12.34 being
// 12 + 0.3 + 0.04, so the last bits can differ from the literal's.
double Price(std::string_view line, size_t start, size_t width) {
  std::string_view f = Field(line, start, width);
  size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  bool negative = false;
  if (i < f.size() && f[i] == '-') {
    negative = true;
    ++i;
  }
  double v = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) v = v * 10 + (f[i] - '0');
  if (i < f.size() && f[i] == '.') {
    double scale = 0.1;
    for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i, scale /= 10) v += (f[i] - '0') * scale;
  }
  return negative ? -v : v;
}

// A column past the end reads as a blank, the same as one the writer left unset.
char Char(std::string_view line, size_t column) { return column < line.size() ? line[column] : ' '; }

namespace {

std::string_view WithoutBlanks(std::string_view f) {
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  return f;
}

bool IsWireDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The strict counterpart of Number64: once the outer blanks are gone, what is left must be digits
// alone. " 42 " gives 42, while a blank field, "-1" and "4 2" give no value.
std::optional<int64_t> Count(std::string_view line, size_t start, size_t width) {
  std::string_view f = WithoutBlanks(Field(line, start, width));
  // Eighteen digits stay below the int64_t maximum, so the loop needs no overflow test.
  if (f.empty() || f.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : f) {
    if (!IsWireDigit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Checks the whole shape before it calls Price, which would quietly stop at a bad character and
// return the part before it.
std::optional<double> Amount(std::string_view line, size_t start, size_t width, bool signedAmount) {
  std::string_view f = WithoutBlanks(Field(line, start, width));
  // The minus is taken off only when a sign is allowed; otherwise it stays in the text and the
  // loop below refuses it.
  bool negative = signedAmount && !f.empty() && f.front() == '-';
  if (negative) f.remove_prefix(1);
  size_t digits = 0, dots = 0;
  for (char c : f) {
    if (IsWireDigit(c))
      ++digits;
    else if (c == '.')
      ++dots;
    else
      return std::nullopt;
  }
  // Accepts ".5" and "5.", but not a lone point or two points.
  if (digits == 0 || dots > 1) return std::nullopt;
  double v = Price(f, 0, f.size());
  return negative ? -v : v;
}

namespace {

void Blank(std::string& out, size_t n) { out.assign(n, ' '); }

// Records the first failure only: once ok is false, later ones leave the name alone. ok must start
// out true, and cut may be null.
bool Check(bool fits, const char* name, std::string* cut, bool& ok) {
  if (!fits && ok) {
    ok = false;
    if (cut) *cut = name;
  }
  return fits;
}

}  // namespace

// Writes the fixed part, then the blocks that apply, and appends the line to out even when a
// number was cut. The caller therefore has to look at the result before it uses the line. A new
// block also needs a case in ReadCreateOrder, which stops at a letter it does not know.
bool WriteCreateOrder(const ExecutorMessages::MsgReqCreateOrder& m, bool codDisabled, std::string& out,
                      std::string* cutField) {
  using namespace order;
  bool ok = true;
  std::string line;
  Blank(line, kLineWidth);
  line[kKind] = m.isComplex ? 'C' : 'R';
  Check(PutNumber(line, kLegNumber, m.legNumber), "legNumber", cutField, ok);
  Check(PutNumber(line, kReferenceId, m.referenceId), "referenceId", cutField, ok);
  PutText(line, kAccount, m.account);
  // A symbol that is too long, or that belongs to an option, leaves these columns blank and
  // travels in the 'S' or 'O' block, whose text replaces the blank one on reading.
  bool shortSymbol = m.symbol.size() <= kSymbol.width && m.expiration == 0;
  if (shortSymbol) PutText(line, kSymbol, m.symbol);
  Check(PutNumber(line, kShares, m.shares), "shares", cutField, ok);
  line[kSide] = m.side;
  Check(PutPrice(line, kPrice, m.price, m.priceMultiplier), "price", cutField, ok);
  PutTextRight(line, kMarket, m.market);
  // One way only: ReadCreateOrder returns "0000" as it stands and does not restore "SMART".
  PutText(line, kContra, m.contra == "SMART" ? std::string_view("0000") : std::string_view(m.contra));
  PutText(line, kTypeLetters, m.typeLetters);
  line[kMarketOrLimit] = m.isMarket ? 'M' : 'L';
  line[kNo] = 'N';
  line[kYes] = 'Y';
  Check(PutNumberLeft(line, kTimeInForce, m.timeInForce), "timeInForce", cutField, ok);
  line[kBeforeDisplayFlag] = ' ';
  line[kDisplayFlag] = m.displayFlag;
  line[kCod] = codDisabled || m.timeInForce == kTifGoodTillCanceled ? 'N' : 'Y';
  int32_t reserve = 0;
  // The wire carries the hidden part: 1000 shares showing 300 give 700. A display of 0, or of more
  // than the order, gives 0, and the reader then gets the full share count back as displayShares.
  if (m.displayShares > 0) reserve = m.shares - m.displayShares < 0 ? 0 : m.shares - m.displayShares;
  Check(PutNumber(line, kReserve, reserve, '0'), "displayShares", cutField, ok);
  line[kRouteFlag] = m.routeFlag;
  PutShortPrice(line, kBid, m.bid);
  PutShortPrice(line, kAsk, m.ask);
  PutText(line, kMarginGroup, m.marginGroup);
  if (m.hasTypeBlock) {
    // A zero price leaves its columns blank, which Price reads back as 0.
    if (m.typePrice != 0.0) Check(PutFixed9(line, kTypePrice, m.typePrice), "typePrice", cutField, ok);
    line[kTypeCode] = m.typeCode ? m.typeCode : ' ';
    if (m.typePrice2 != 0.0) Check(PutFixed9(line, kTypePrice2, m.typePrice2), "typePrice2", cutField, ok);
  }
  if (m.hasShortComment) {
    std::string block;
    Blank(block, shortcomment::kWidth);
    // Mend: a record read back has a blank affirmation letter (reading keeps the default);
    // written as the tag, the reader could not place the block and lost it and every block
    // behind it. A blank letter is written as the comment's own tag.
    block[kLetter] = m.shortAffirmation == ' ' || m.shortAffirmation == '\0' ? 'Y' : m.shortAffirmation;
    PutText(block, shortcomment::kComment, m.shortComment);
    line += block;
  }
  if (m.routeFlags[0] != ' ') {
    line += 'R';
    // routeFlags has no terminating zero, so the length must be passed.
    line.append(m.routeFlags, routeflags::kFlags.width);
  }
  if (m.hasDiscretion) {
    std::string block;
    Blank(block, discretion::kWidth);
    block[kLetter] = 'D';
    int64_t ip, frac;
    bool negative;
    // The decimals come from the column width, so the fraction never has more digits than its
    // field and needs no Check when written.
    Split(m.discretion, static_cast<int>(discretion::kAmountDecimals.width), ip, frac, negative);
    Check(PutNumber(block, discretion::kAmountInteger, negative ? -ip : ip), "discretion", cutField, ok);
    block[discretion::kAmountPoint] = '.';
    PutNumber(block, discretion::kAmountDecimals, frac, '0');
    block[discretion::kFlag] = 'N';
    PutNumber(block, discretion::kZero, 0);
    line += block;
  }
  if (m.symbol.size() > kSymbol.width && m.expiration == 0) {
    std::string block;
    Blank(block, longsymbol::kWidth);
    block[kLetter] = 'S';
    PutText(block, longsymbol::kSymbol, m.symbol);
    line += block;
  }
  if (m.expiration != 0) {
    std::string block;
    Blank(block, option::kWidth);
    block[kLetter] = 'O';
    PutText(block, option::kRoot, m.optionRoot);
    block[option::kPutCall] = m.putCall == 'P' ? 'P' : 'C';
    block[option::kOpenClose] = m.isCloseOption ? 'C' : 'O';
    int64_t ip, frac;
    bool negative;
    Split(m.strike, static_cast<int>(option::kStrikeDecimals.width), ip, frac, negative);  // the strike's magnitude: no sign column
    Check(PutNumber(block, option::kStrikeInteger, ip, '0'), "strike", cutField, ok);
    block[option::kStrikePoint] = '.';
    PutNumber(block, option::kStrikeDecimals, frac, '0');
    // The day is taken in the market's time zone, because the same instant can fall on another
    // date in UTC. Only two digits of the year are written and the reader adds 2000, so 2031 goes
    // out as 31 and comes back whole, but a year outside 2000 to 2099 would not. The time of day
    // is not carried.
    const DateTimeParts expiry = DateTimeParts::FromUtc(m.expiration, MarketTimeZone());
    PutNumber(block, option::kYear, expiry.year % 100, '0');
    PutNumber(block, option::kMonth, expiry.month, '0');
    PutNumber(block, option::kDay, expiry.day, '0');
    PutText(block, option::kSymbol, m.symbol);
    line += block;
  }
  {
    // Unlike the other blocks, this one is written for every order, even with link 0 and an empty
    // account.
    std::string block;
    Blank(block, linkblock::kWidth);
    block[kLetter] = 'U';
    Check(PutNumber(block, linkblock::kId, m.linkId), "linkId", cutField, ok);
    PutText(block, linkblock::kAccount, m.linkAccount);
    line += block;
  }
  out += line;
  return ok;
}

// Fills m in place. Fields of a block the line lacks keep their values, so pass a newly built
// message. The account is not taken from the line: m was given it, along with the key made from
// it, when it was constructed.
void ReadCreateOrder(std::string_view line, ExecutorMessages::MsgReqCreateOrder& m) {
  using namespace order;
  m.isComplex = Char(line, kKind) == 'C';
  m.legNumber = Number(line, kLegNumber);
  m.referenceId = Number(line, kReferenceId);
  m.symbol = Text(line, kSymbol);
  m.shares = Number(line, kShares);
  m.side = Char(line, kSide);
  m.price = Price(line, kPrice);
  m.market = TextTrimmed(line, kMarket);
  m.contra = Text(line, kContra);
  m.typeLetters = Text(line, kTypeLetters);
  m.isMarket = Char(line, kMarketOrLimit) == 'M';
  m.timeInForce = Number(line, kTimeInForce);
  m.displayFlag = Char(line, kDisplayFlag);
  m.displayShares = m.shares - Number(line, kReserve);
  m.routeFlag = Char(line, kRouteFlag);
  m.bid = Price(line, kBid);
  m.ask = Price(line, kAsk);
  m.marginGroup = Text(line, kMarginGroup);
  // Any line of full width sets the flag, even if these columns are blank, so an order written
  // without a type block reads back with hasTypeBlock true, zero prices and code 0.
  if (line.size() >= kLineWidth) {
    m.hasTypeBlock = true;
    m.typeNumber = Number(line, kTypeNumber);
    m.typePrice = Price(line, kTypePrice);
    char code = Char(line, kTypeCode);
    m.typeCode = code == ' ' ? 0 : code;
    m.typePrice2 = Price(line, kTypePrice2);
  }
  // at stands on a block's letter, and each case moves it on by that block's whole width; a wrong
  // step would make the next letter come from the middle of a block. The blocks may come in any
  // order. A last block that is cut short is still read, its missing columns as blanks, and the
  // step past the end stops the loop.
  size_t at = kLineWidth;
  while (at < line.size()) {
    std::string_view b = line.substr(at);
    switch (b[kLetter]) {
      case 'D':
        m.hasDiscretion = true;
        m.discretion = Price(b, discretion::kAmount);
        at += discretion::kWidth;
        break;
      case 'O': {
        m.optionRoot = Text(b, option::kRoot);
        m.putCall = Char(b, option::kPutCall) == 'C' ? 'C' : 'P';
        m.isCloseOption = Char(b, option::kOpenClose) != 'O';
        m.strike = Price(b, option::kStrike);
        int yy = Number(b, option::kYear), mm = Number(b, option::kMonth), dd = Number(b, option::kDay);
        // A month or day out of range leaves expiration untouched. Otherwise it becomes midnight
        // of that day in the market's zone, expressed in UTC.
        if (mm >= 1 && mm <= 12 && dd >= 1 && dd <= 31)
          m.expiration = ConvertTime(DaysFromCivil(2000 + yy, mm, dd) * kTicksPerDay, MarketTimeZone(), UtcTimeZone());
        m.symbol = Text(b, option::kSymbol);
        at += option::kWidth;
        break;
      }
      case 'R': {
        std::string_view f = Field(b, routeflags::kFlags);
        for (size_t i = 0; i < routeflags::kFlags.width; ++i) m.routeFlags[i] = i < f.size() ? f[i] : ' ';
        at += routeflags::kWidth;
        break;
      }
      case 'S':
        m.symbol = Text(b, longsymbol::kSymbol);
        at += longsymbol::kWidth;
        break;
      case 'U':
        m.linkId = Number(b, linkblock::kId);
        m.linkAccount = Text(b, linkblock::kAccount);
        at += linkblock::kWidth;
        break;
      case 'Y':
        m.hasShortComment = true;
        m.shortComment = Text(b, shortcomment::kComment);
        at += shortcomment::kWidth;
        break;
      default:
        return;  // an unknown block: the rest of the line cannot be placed
    }
  }
}

// Takes the order key, the link id and the two account texts from m; its other fields are not
// sent. As with orders, the line is appended even when the result is false.
bool WriteCancelOrder(const ExecutorMessages::MsgReqCancelOrder& m, std::string& out, std::string* cutField) {
  using namespace cancel;
  bool ok = true;
  std::string line;
  Blank(line, kLineWidth);
  Check(PutNumber(line, kOrderKey, m.orderKey), "orderKey", cutField, ok);
  PutNumber(line, kOrderKeyAgain, m.orderKey);
  PutText(line, kAccount, m.account);
  line[kMark] = 'X';
  Check(PutNumber(line, kLinkId, m.linkId), "linkId", cutField, ok);
  PutText(line, kLinkAccount, m.linkAccount);
  PutText(line, kWord, "CANCEL");
  out += line;
  return ok;
}

// Puts a backslash before each backslash, bar and at sign, so "a|b" grows to four characters and a
// password can at most double in length.
std::string EscapePassword(std::string_view password) {
  std::string s;
  for (char c : password) {
    if (c == '\\' || c == '|' || c == '@') s += '\\';
    s += c;
  }
  return s;
}

void WriteLogon(const ExecutorMessages::MsgReqLogon& m, std::string_view version, std::string& out,
                bool* passwordCut) {
  using namespace logon;
  std::string line;
  Blank(line, kLineWidth);
  PutNumber(line, kZero, 0, '0');
  PutNumber(line, kLogonNumber, m.logonNumber, '0');
  PutText(line, kPrimaryAccount, m.primaryAccount);
  PutText(line, kDeviceId, m.deviceId);
  line[kServerFlag] = m.serverFlag ? 'S' : 'C';
  std::string escaped = EscapePassword(m.password);
  // Measured after escaping, because the added backslashes take up columns too: a password exactly
  // as wide as the field no longer fits once it holds one '@'.
  if (passwordCut) *passwordCut = escaped.size() > kPassword.width;
  PutText(line, kPassword, escaped);
  std::fill(escaped.begin(), escaped.end(), '\0');
  PutText(line, kWord, "LOGON");
  PutNumberLeft(line, kTimeInForce, 0);
  line[kCancelAtLogoff] = m.autoCancelAtLogoff ? 'Y' : 'N';
  PutText(line, kProgram, "NimBrel");
  PutText(line, kVersion, version);
  PutText(line, kAccount, m.account);
  PutNumber(line, kLinkId, m.linkId);
  out += line;
}

void WriteWriteRequest(const ExecutorMessages::MsgReqWriteRequest& m, std::string& out) {
  using namespace writerequest;
  std::string line;
  Blank(line, kLineWidth);
  PutText(line, kAccount, m.account);
  PutText(line, kPrimaryAccount, m.primaryAccount);
  PutNumber(line, kLinkId, m.linkId);
  PutText(line, kWord, "OTQ");
  out += line;
}

void WriteLogoff(const ExecutorMessages::MsgReqLogoff& m, std::string& out) {
  using namespace logoff;
  std::string line;
  Blank(line, kLineWidth);
  PutText(line, kPrimaryAccount, m.primaryAccount);
  PutText(line, kDeviceId, m.deviceId);
  line[kServerFlag] = m.serverFlag ? 'S' : 'C';
  PutText(line, kAccount, m.account);
  PutNumber(line, kLinkId, m.linkId);
  PutText(line, kWord, "LOGOUT");
  PutText(line, kReason, m.reason);
  out += line;
}

// The cancel letter comes from the caller because the ping message has no field for it.
void WritePing(const ExecutorMessages::MsgReqPing& m, char cancelAtLogoffLetter, std::string& out) {
  using namespace ping;
  std::string line;
  Blank(line, kLineWidth);
  PutNumber(line, kStamp, m.stamp);
  PutNumber(line, kSequence, m.sequence);
  PutText(line, kPrimaryAccount, m.primaryAccount);
  line[kKind] = m.kind;
  PutText(line, kWord, "PING");
  PutNumberLeft(line, kTimeInForce, 0);
  line[kCancelAtLogoff] = cancelAtLogoffLetter;
  out += line;
}

// Returns where the line's text ends and where the next line starts. For "AB\r\nCD" these are the
// '\r' and the C. begin must not lie behind end.
LineSpan FindLine(const char* begin, const char* end) {
  // Line ends at the start are the rest of the line end before, which came in the read
  // before ("\r", then "\n" with the next line): they end an empty line, not this one.
  if (begin < end && (*begin == '\r' || *begin == '\n')) {
    const char* q = begin + 1;
    while (q < end && (*q == '\r' || *q == '\n')) ++q;
    // The text is empty here, but the second pointer still moves on, so a caller that continues
    // from it makes progress.
    return {begin, q};
  }
  size_t n = static_cast<size_t>(end - begin);
  const char* p = static_cast<const char*>(std::memchr(begin, '\r', n));
  if (!p) p = static_cast<const char*>(std::memchr(begin, '\n', n));
  // No line end has arrived yet. A found one lies before end, so a first pointer equal to end
  // tells the two cases apart.
  if (!p) return {end, end};
  // Takes the whole run of line-end characters, so "\r\n" counts once and blank lines directly
  // behind a line vanish with it.
  const char* q = p + 1;
  while (q < end && (*q == '\r' || *q == '\n')) ++q;
  return {p, q};
}

}  // namespace ExecutorWire

}  // namespace nborders
