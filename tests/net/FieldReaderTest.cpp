#include "net/FieldReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/EasternTime.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/SeededTimeZones.h"

using nbnet::FieldReader;
using nbnet::MarketCodeTable;
using nbnet::SplitFields3;

using nbrt::CurrentUtcDay;
using nbrt::RenewCurrentDayNumber;

namespace {

constexpr int64_t kHour = 36'000'000'000;
constexpr int64_t kMinute = 600'000'000;
constexpr int64_t kSecond = 10'000'000;

// A message body as the transports hand it over: the '@' stays behind the range.
struct Msg {
  explicit Msg(std::string body) : text(std::move(body) + "@") {}
  FieldReader Reader(bool throwing = false) const { return FieldReader(text.data(), text.size() - 1, throwing); }
  std::string text;
};

// Fixes "now" so that the current Eastern day is known.
class FixedClock {
 public:
  explicit FixedClock(int64_t utc) : clock_(utc) {
    LoadSeededTimeZones();
    plat::SetUtcClock(&clock_);
    RenewCurrentDayNumber();
  }
  ~FixedClock() {
    plat::SetUtcClock(nullptr);
    RenewCurrentDayNumber();
  }

 private:
  plat::ManualUtcClock clock_;
};

int64_t Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return nbnet::DaysFromCivil(y, mo, d) * nbnet::kTicksPerDay + h * kHour + mi * kMinute + s * kSecond;
}

TEST(FieldReaderTest, WalksFieldsAndReportsTheEnd) {
  const char bytes[] = {'1', '2', '|', '3', '4', '@'};
  FieldReader r(bytes, 5, false);
  EXPECT_EQ(r.ReadInt(), 12);
  EXPECT_TRUE(r.ExpectSeparator());
  EXPECT_EQ(r.ReadInt(), 34);
  EXPECT_TRUE(r.ExpectSeparator());
  EXPECT_EQ(r.Errors(), 0u);
  EXPECT_EQ(r.End(), nullptr);
  EXPECT_TRUE(r.AtFieldEnd());
  EXPECT_EQ(r.Errors(), uint64_t{FieldReader::premature_stream_end});
  EXPECT_EQ(r.ReadChar(), 0);
  EXPECT_EQ(r.Errors(), uint64_t{FieldReader::premature_stream_end});
}

TEST(FieldReaderTest, ThrowingModeThrowsTheTableMessages) {
  Msg m("ab");
  auto r = m.Reader(true);
  r.SkipField();
  r.ExpectSeparator();  // steps over '@'
  try {
    r.AtFieldEnd();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Premature end of stream");
  }
  Msg t("9-30");
  auto rt = t.Reader(true);
  int64_t out = 0;
  EXPECT_THROW(rt.ReadTime(out), std::runtime_error);
  // A cut-out range whose end byte is not a separator: missing separator.
  std::string s = "abcX";
  FieldReader rs(s.data(), 2, true);
  std::string_view f;
  rs.ReadUntil('|', f);
  EXPECT_THROW(rs.ExpectSeparator(), std::runtime_error);
}

TEST(FieldReaderTest, NumbersAndPrices) {
  struct Case {
    const char* text;
    double price;
  } cases[] = {{"1.2345675", 1.234568}, {"-1.2345675", -1.234568}, {"", 0}, {"abc", 0}, {"  3.5", 3.5},
               {"1e2", 100}};
  for (auto& c : cases) {
    Msg m(c.text);
    auto r = m.Reader();
    EXPECT_DOUBLE_EQ(r.ReadPrice(), c.price) << c.text;
  }
  Msg ints(" -42x|+7|99999999999|");
  auto r = ints.Reader();
  int32_t a, b;
  int64_t c;
  a = r.ReadInt(), r.ExpectSeparator(), b = r.ReadInt(), r.ExpectSeparator(), c = r.ReadInt64();
  EXPECT_EQ(a, -42);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(c, 99999999999);
}

// A number field reads its leading number, 0 when it has none, and no text marks the reader.
// A number beyond its type stops at the type's limit.
TEST(FieldReaderTest, NumberFieldsReadTheirLeadingNumberWithoutAnError) {
  enum Kind { kInt, kInt64, kPrice };
  struct Case {
    Kind kind;
    const char* text;
    double value;
  } cases[] = {
      {kInt, "", 0},         {kInt, "12", 12},       {kInt, "-7", -7},
      {kInt, "+7", 7},       {kInt, " 5", 5},        {kInt, "abc", 0},
      {kInt, "12x", 12},      {kInt, "-", 0},          {kInt, "1.5", 1},
      {kInt64, "99999999999", 99999999999},                 {kInt64, "9 9", 9},
      // Outside the type: the value stops at the limit instead of wrapping.
      {kInt, "99999999999", INT32_MAX},                      {kInt, "-99999999999", INT32_MIN},
      {kInt, "2147483647", INT32_MAX},                      {kInt, "-2147483648", INT32_MIN},
      {kInt, "2147483648", INT32_MAX},                       {kInt, "4294967297", INT32_MAX},
      {kInt64, "9223372036854775807", 9223372036854775807.0},
      {kInt64, "9223372036854775808", 9223372036854775807.0},
      {kInt64, "-9223372036854775808", -9223372036854775808.0},
      {kInt64, "18446744073709551617", 9223372036854775807.0},
      {kPrice, "", 0},       {kPrice, "1.25", 1.25}, {kPrice, "-0.5", -0.5},
      {kPrice, "1e2", 100},  {kPrice, "12345.1234567", 12345.123457},
      {kPrice, "abc", 0},     {kPrice, "12x", 12},     {kPrice, "1.5.2", 1.5},
      {kPrice, "+5", 0},      {kPrice, "-", 0},        {kPrice, "1e400x", HUGE_VAL},
  };
  for (const Case& c : cases) {
    Msg m(c.text);
    auto r = m.Reader();
    double got = c.kind == kInt     ? r.ReadInt()
                 : c.kind == kInt64 ? static_cast<double>(r.ReadInt64())
                                    : r.ReadPrice();
    EXPECT_DOUBLE_EQ(got, c.value) << c.text;
    EXPECT_EQ(r.Errors(), 0u) << c.text;
    EXPECT_TRUE(r.ExpectSeparator()) << c.text;
  }
  Msg text("12x|abc|3");
  auto thrower = text.Reader(true);
  EXPECT_EQ(thrower.ReadInt(), 12);
  thrower.ExpectSeparator();
  EXPECT_EQ(thrower.ReadPrice(), 0);
  thrower.ExpectSeparator();
  EXPECT_EQ(thrower.ReadInt(), 3);
  EXPECT_EQ(thrower.Errors(), 0u);
}

// Rounding multiplied an infinite or NaN price into an int64 (undefined); they pass through now.
TEST(FieldReaderTest, SpecialPricesStayWhatTheySay) {
  for (const char* t : {"inf", "INF", "-inf", "nan", "1e300"}) {
    Msg m(t);
    auto r = m.Reader();
    const double d = r.ReadPrice();
    std::string s = t;
    if (s.find("nan") != std::string::npos)
      EXPECT_TRUE(std::isnan(d)) << t;
    else if (s == "1e300")
      EXPECT_DOUBLE_EQ(d, 1e300);
    else
      EXPECT_TRUE(std::isinf(d) && ((d < 0) == (s[0] == '-'))) << t;
  }
}

TEST(FieldReaderTest, StringsRestAndUntil) {
  Msg m("Q|AAPL|rest|of|it");
  auto r = m.Reader();
  std::string tag, sym, rest;
  r.ReadString(tag), r.ExpectSeparator(), r.SkipToMessageEnd(sym), r.ExpectSeparator();
  EXPECT_EQ(tag, "Q");
  EXPECT_EQ(sym, "AAPL");
  EXPECT_FALSE(r.AtMessageEnd());
  EXPECT_TRUE(r.ReadRest(rest));
  EXPECT_EQ(rest, "rest|of|it");
  EXPECT_EQ(*r.Cursor(), '@');
  EXPECT_TRUE(r.AtMessageEnd());

  std::string cfg = "a;bb;;c";
  FieldReader u(cfg.data(), cfg.size());
  std::string part;
  std::string got;
  while (u.ReadStringUntil(';', part)) got += "[" + part + "]";
  EXPECT_EQ(got, "[a][bb][][c]");
  EXPECT_EQ(part, "");

  Msg noAt("abc");
  std::string s = "abc";  // ends in the string's 0, no '@'
  FieldReader rr(s.data(), s.size());
  EXPECT_FALSE(rr.ReadRest(rest));
  EXPECT_EQ(rr.Errors() & FieldReader::premature_stream_end, uint64_t{FieldReader::premature_stream_end});
}

TEST(FieldReaderTest, ReadTime) {
  FixedClock clock(Utc(2024, 3, 15, 18, 0, 0));  // 14:00 Eastern daylight time
  int64_t midnight = Utc(2024, 3, 15, 4, 0, 0);
  ASSERT_EQ(CurrentUtcDay(), midnight);
  struct Case {
    const char* text;
    bool ok;
    int64_t offset;
  } cases[] = {
      {"9:30:05", true, 9 * kHour + 30 * kMinute + 5 * kSecond},
      {"1:15:00 P", true, 13 * kHour + 15 * kMinute},
      {"12:30:00 P", true, 12 * kHour + 30 * kMinute},  // noon stays noon (read as 24:30 before)
      {"10:20:", true, 10 * kHour + 20 * kMinute},
      {"9-30", false, 0},
      {"", false, 0},
      {"9:", false, 0},
      {"9:30", false, 0},
  };
  for (auto& c : cases) {
    Msg m(c.text);
    auto r = m.Reader();
    int64_t out = -1;
    EXPECT_EQ(r.ReadTime(out), c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(out, midnight + c.offset) << c.text;
    else
      EXPECT_EQ(r.Errors(), uint64_t{FieldReader::invalid_time_format}) << c.text;
  }
}

TEST(FieldReaderTest, TimeFieldsCountFromTheDayStartTheReaderWasGiven) {
  FixedClock clock(Utc(2024, 3, 15, 18, 0, 0));  // another day than the one given below
  const int64_t dayStart = Utc(2024, 7, 1, 4, 0, 0);
  Msg m("9:30:05|A12");
  auto r = m.Reader();
  r.SetDayStart(dayStart);
  int64_t out = 0, previous = 0;
  ASSERT_TRUE(r.ReadTimeUpdate(false, out, previous));
  EXPECT_EQ(out, dayStart + 9 * kHour + 30 * kMinute + 5 * kSecond);
}

// The scan takes eight bytes at a time: fields ending at every offset around the end of an
// exactly sized buffer (so a read past it shows under the address sanitizer).
TEST(FieldReaderTest, FieldsEndingAtEveryOffsetNearTheBufferEnd) {
  for (size_t len = 0; len <= 24; ++len) {
    for (char last : {'@', 'z'}) {
      std::unique_ptr<char[]> buf(new char[len + 1]);
      for (size_t i = 0; i < len; ++i) buf[i] = static_cast<char>('a' + i % 26);
      buf[len] = last;  // the byte at the end position: terminator, or not a stop at all
      FieldReader r(buf.get(), len);
      std::string_view v;
      v = r.ReadSpan();
      EXPECT_EQ(v, std::string_view(buf.get(), len)) << len << last;
      EXPECT_EQ(r.Errors(), last == '@' ? 0u : uint64_t{FieldReader::premature_stream_end}) << len << last;
    }
    // Two fields with the separator at each position.
    for (size_t bar = 0; bar < len; ++bar) {
      std::unique_ptr<char[]> buf(new char[len + 1]);
      for (size_t i = 0; i < len; ++i) buf[i] = 'x';
      buf[bar] = '|';
      buf[len] = '@';
      FieldReader r(buf.get(), len);
      std::string_view first, second;
      first = r.ReadSpan();
      ASSERT_TRUE(r.ExpectSeparator());
      second = r.ReadSpan();
      EXPECT_EQ(first.size(), bar) << len << " " << bar;
      EXPECT_EQ(second.size(), len - bar - 1) << len << " " << bar;
      EXPECT_EQ(r.Errors(), 0u);
      EXPECT_TRUE(r.AtMessageEnd());
    }
  }
}

TEST(FieldReaderTest, DateTimes) {
  struct DtCase {
    const char* text;
    int64_t value;
  } dts[] = {
      {"2024-03-15 09:30:00.5", Utc(2024, 3, 15, 13, 30, 0) + 5000000},
      {"2024-01-15 09:30:00", Utc(2024, 1, 15, 14, 30, 0)},
      {"2024/01/15 09:30:00.1234", Utc(2024, 1, 15, 14, 30, 0) + 123 * 10000},
      // The market zone's rules decide: the repeated autumn hour is standard time, the
      // spring gap daylight time.
      {"2024-11-03 01:30:00", Utc(2024, 11, 3, 6, 30, 0)},
      {"2024-03-10 02:30:00", Utc(2024, 3, 10, 6, 30, 0)},
      {"2024-03-15", 0},
      {"x", 0},
  };
  for (auto& c : dts) {
    Msg m(c.text);
    auto r = m.Reader();
    int64_t out = 1;
    r.ReadDateTime(out);
    EXPECT_EQ(out, c.value) << c.text;
    EXPECT_EQ(r.Errors(), 0u);
  }
  Msg v("-12.5|1.0000019");
  auto r = v.Reader();
  int64_t a, b;
  r.ReadDateTimeValue(a), r.ExpectSeparator(), r.ReadDateTimeValue(b);
  EXPECT_EQ(a, -125'000'000);
  EXPECT_EQ(b, 10'000'010);
}

TEST(FieldReaderTest, ErrorTextListsBitsInTableOrder) {
  FieldReader r("", 0);
  EXPECT_EQ(r.ErrorText(), "");
  r.SetError(FieldReader::missing_separator | FieldReader::premature_stream_end);
  EXPECT_EQ(r.ErrorText(), "premature_stream_end;missing_separator;");
}

TEST(FieldReaderTest, MarketCodes) {
  MarketCodeTable table{{'Q', "NSDQ"}, {0x00E9, "EEEE"}};
  struct Case {
    std::string text;
    std::string out;
  } cases[] = {{"Q", "NSDQ"}, {"Z", "ZXXX"}, {"\xC3\xA9", "EEEE"}, {"ARCA", "ARCA"}, {"", "XXXX"}, {"\xFF", "XXXX"}};
  for (auto& c : cases) {
    std::string out;
    FieldReader::ReadMarketCode(c.text, out, table);
    EXPECT_EQ(out, c.out) << c.text;
  }
  Msg m("|Z|");
  auto r = m.Reader();
  std::string out, prev = "OLD";
  r.ReadMarketCodeUpdate(true, false, out, prev, table);
  EXPECT_EQ(out, "NSDQ");
  EXPECT_EQ(prev, "NSDQ");
  r.ExpectSeparator();
  r.ReadMarketCodeUpdate(true, true, out, prev, table);
  EXPECT_EQ(out, "ZXXX");
  r.ExpectSeparator();
  r.ReadMarketCodeUpdate(true, true, out, prev, table);
  EXPECT_EQ(out, "ZXXX");

  std::string text, p = "P";
  FieldReader::ExpandMarketCode(true, text, p, table, false);
  EXPECT_EQ(text, "ARCA");
  text = "Q";
  FieldReader::ExpandMarketCode(true, text, p, table, true);
  EXPECT_EQ(text, "NSDQ");
  EXPECT_EQ(p, "NSDQ");
}

TEST(FieldReaderTest, UpdateModePrices) {
  struct Case {
    const char* text;
    double out;
  } deltas[] = {{"A125", 0.0125}, {"B125", -0.0125}, {"C3", 3}, {"250", 2.5}, {"", 7}};
  for (auto& c : deltas) {
    Msg m(c.text);
    auto r = m.Reader();
    double out = 0;
    r.ReadPriceDelta(out, 7);
    EXPECT_DOUBLE_EQ(out, c.out) << c.text;
    EXPECT_EQ(r.Errors(), 0u);
  }
  Msg m("150||5.5|A100");
  auto r = m.Reader();
  double out, prev = 10;
  r.ReadPriceUpdate(true, true, out, prev, 0);  // delta 1.5
  EXPECT_DOUBLE_EQ(out, 11.5);
  EXPECT_DOUBLE_EQ(prev, 11.5);
  r.ExpectSeparator();
  r.ReadPriceUpdate(true, false, out, prev, 0);  // empty: previous
  EXPECT_DOUBLE_EQ(out, 11.5);
  r.ExpectSeparator();
  r.ReadPriceUpdate(true, false, out, prev, 0);
  EXPECT_DOUBLE_EQ(prev, 5.5);
  r.ExpectSeparator();
  r.ReadPriceOffsetFrom(true, false, out, 2.0, prev);
  EXPECT_DOUBLE_EQ(out, 2.01);

  Msg ex("|C0|100");
  auto re = ex.Reader();
  re.ReadPriceDeltaEx(out, 5, -1);
  EXPECT_DOUBLE_EQ(out, 5);
  re.ExpectSeparator();
  re.ReadPriceDeltaEx(out, 5, -1);
  EXPECT_DOUBLE_EQ(out, -1);
  re.ExpectSeparator();
  re.ReadPriceDeltaEx(out, 5, -1);
  EXPECT_DOUBLE_EQ(out, 6);

  Msg sc("|2");
  auto rs = sc.Reader();
  rs.ReadScaledPrice(true, out, 1, 3);
  EXPECT_DOUBLE_EQ(out, 1);
  rs.ExpectSeparator();
  rs.ReadScaledPrice(true, out, 1, 3);
  EXPECT_DOUBLE_EQ(out, 7);
}

// A size in hundreds that leaves 64 bits stops at the type's limit, as any number outside its
// type does.
TEST(FieldReaderTest, UpdateSizesOutsideTheirTypeStopAtItsLimit) {
  Msg m("92233720368547759");
  auto r = m.Reader();
  int64_t size = 0;
  r.ReadSizeUpdate(true, size, 0);
  EXPECT_EQ(size, INT64_MAX);
  EXPECT_EQ(r.Errors(), 0u);
}

TEST(FieldReaderTest, UpdateModeSizesTimesAndTicks) {
  Msg m("3|A3||A60|60||5|A-2|9");
  auto r = m.Reader();
  int64_t size;
  r.ReadSizeUpdate(true, size, 77);
  EXPECT_EQ(size, 300);
  r.ExpectSeparator();
  r.ReadSizeUpdate(true, size, 77);
  EXPECT_EQ(size, 3);
  r.ExpectSeparator();
  r.ReadSizeUpdate(true, size, 77);
  EXPECT_EQ(size, 77);
  r.ExpectSeparator();
  int64_t t, prev = 0;
  r.ReadTimeUpdate(true, t, prev);
  EXPECT_EQ(t, 600'000'000);
  r.ExpectSeparator();
  r.ReadTimeUpdate(true, t, prev);
  EXPECT_EQ(t, 1'200'000'000);
  EXPECT_EQ(prev, 1'200'000'000);
  r.ExpectSeparator();
  int32_t tick, tprev = 4;
  r.ReadTickIntUpdate(true, tick, tprev);
  EXPECT_EQ(tick, 4);
  r.ExpectSeparator();
  r.ReadTickIntUpdate(true, tick, tprev);
  EXPECT_EQ(tick, 9);
  r.ExpectSeparator();
  r.ReadTickIntUpdate(true, tick, tprev);
  EXPECT_EQ(tick, -2);
  r.ExpectSeparator();
  int32_t flags;
  r.ReadFlags3Update(true, flags, 1);
  EXPECT_EQ(flags, 1);  // 9 & 7
  EXPECT_EQ(r.Errors(), 0u);

  Msg s("|S||");
  auto rs = s.Reader();
  char side, sprev = 'X';
  rs.ReadSideUpdate(true, false, side, sprev);
  EXPECT_EQ(side, 'B');
  rs.ExpectSeparator();
  rs.ReadSideUpdate(true, false, side, sprev);
  EXPECT_EQ(side, 'S');
  rs.ExpectSeparator();
  rs.ReadSideUpdate(true, true, side, sprev);
  EXPECT_EQ(side, 'S');
  rs.ExpectSeparator();
  std::string str;
  rs.ReadStringOr(true, str, "dflt");
  EXPECT_EQ(str, "dflt");

  Msg su("|NEW");
  auto ru = su.Reader();
  std::string out, last = "OLD";
  bool kept = false;
  int updates = 0;
  ru.ReadStringUpdate(true, out, last, [&](const std::string&) { ++updates; }, kept);
  EXPECT_TRUE(kept);
  EXPECT_EQ(out, "OLD");
  ru.ExpectSeparator();
  kept = false;
  ru.ReadStringUpdate(true, out, last, [&](const std::string&) { ++updates; }, kept);
  EXPECT_FALSE(kept);
  EXPECT_EQ(out, "NEW");
  EXPECT_EQ(updates, 1);

  // Seconds whose ticks do not fit 64 bits are refused, and the time stays what it was.
  for (const char* text : {"A999999999999999999", "922337203686", "-922337203686"}) {
    Msg big(text);
    auto rb = big.Reader();
    int64_t bt = 0, bprev = 5'000'000'000'000'000'000;
    rb.ReadTimeUpdate(true, bt, bprev);
    EXPECT_EQ(rb.Errors() & FieldReader::field_overflow, FieldReader::field_overflow) << text;
    EXPECT_EQ(bt, 5'000'000'000'000'000'000) << text;
  }
}

TEST(FieldReaderTest, SplitKeepsInnerEmptiesAndStopsWhenFull) {
  std::string_view parts[3];
  EXPECT_EQ(SplitFields3("a--b-", "-", parts), 3u);
  EXPECT_EQ(parts[1], "");
  EXPECT_EQ(parts[2], "b");
  EXPECT_EQ(SplitFields3("1-2-3-4-5", "-", parts), 3u);
  EXPECT_EQ(parts[2], "3");
}

// One cache walked through midnights, both daylight changes and a clock set back: each
// time gets the start of its own Eastern day.
TEST(EasternTimeTest, DayCacheFollowsMidnightsDaylightChangesAndClocksSetBack) {
  struct Case {
    int64_t utc, dayStart;
  } cases[] = {
      {Utc(2024, 3, 10, 4, 59, 59), Utc(2024, 3, 9, 5, 0, 0)},   // 23:59:59 EST, 9 March
      {Utc(2024, 3, 10, 5, 0, 0), Utc(2024, 3, 10, 5, 0, 0)},    // midnight: a 23-hour day begins
      {Utc(2024, 3, 11, 3, 59, 59), Utc(2024, 3, 10, 5, 0, 0)},  // 23:59:59 EDT
      {Utc(2024, 3, 11, 4, 0, 0), Utc(2024, 3, 11, 4, 0, 0)},
      {Utc(2024, 3, 9, 12, 0, 0), Utc(2024, 3, 9, 5, 0, 0)},     // clock set back
      {Utc(2024, 11, 3, 4, 0, 0), Utc(2024, 11, 3, 4, 0, 0)},    // a 25-hour day begins
      {Utc(2024, 11, 4, 4, 59, 59), Utc(2024, 11, 3, 4, 0, 0)},  // 23:59:59 EST
      {Utc(2024, 11, 4, 5, 0, 0), Utc(2024, 11, 4, 5, 0, 0)},
  };
  nbnet::EasternDayCache days;
  for (const auto& c : cases) EXPECT_EQ(days.DayStartAt(c.utc), c.dayStart) << c.utc;
}

TEST(EasternTimeTest, DaylightSavingEdges) {
  // 2024: daylight from 10 March 07:00 UTC to 3 November 06:00 UTC.
  EXPECT_EQ(nbnet::UtcToEastern(Utc(2024, 3, 10, 6, 59, 0)), Utc(2024, 3, 10, 1, 59, 0));
  EXPECT_EQ(nbnet::UtcToEastern(Utc(2024, 3, 10, 7, 0, 0)), Utc(2024, 3, 10, 3, 0, 0));
  EXPECT_EQ(nbnet::UtcToEastern(Utc(2024, 11, 3, 5, 59, 0)), Utc(2024, 11, 3, 1, 59, 0));
  EXPECT_EQ(nbnet::UtcToEastern(Utc(2024, 11, 3, 6, 0, 0)), Utc(2024, 11, 3, 1, 0, 0));
  EXPECT_EQ(nbnet::EasternToUtc(Utc(2024, 7, 1, 9, 30, 0)), Utc(2024, 7, 1, 13, 30, 0));
  FixedClock clock(Utc(2024, 1, 2, 3, 0, 0));  // still 1 January in New York
  EXPECT_EQ(CurrentUtcDay(), Utc(2024, 1, 1, 5, 0, 0));
}

// The rules of each year: 2006 and before, daylight time from the first Sunday of April to
// the last Sunday of October; from 2007, the second Sunday of March to the first of November.
TEST(EasternTimeTest, FollowsTheRulesOfEachYear) {
  LoadSeededTimeZones();
  struct Case {
    int64_t utc, local;
  } toLocal[] = {
      {Utc(2005, 4, 3, 6, 59, 0), Utc(2005, 4, 3, 1, 59, 0)},
      {Utc(2005, 4, 3, 7, 0, 0), Utc(2005, 4, 3, 3, 0, 0)},
      {Utc(2006, 3, 15, 12, 0, 0), Utc(2006, 3, 15, 7, 0, 0)},  // after the second Sunday of March
      {Utc(2006, 4, 2, 6, 59, 0), Utc(2006, 4, 2, 1, 59, 0)},
      {Utc(2006, 4, 2, 7, 0, 0), Utc(2006, 4, 2, 3, 0, 0)},
      {Utc(2006, 10, 29, 5, 59, 0), Utc(2006, 10, 29, 1, 59, 0)},
      {Utc(2006, 10, 29, 6, 0, 0), Utc(2006, 10, 29, 1, 0, 0)},
      {Utc(2006, 11, 1, 12, 0, 0), Utc(2006, 11, 1, 7, 0, 0)},  // before the first Sunday of November
      {Utc(2007, 3, 11, 6, 59, 0), Utc(2007, 3, 11, 1, 59, 0)},
      {Utc(2007, 3, 11, 7, 0, 0), Utc(2007, 3, 11, 3, 0, 0)},
      {Utc(2007, 4, 1, 12, 0, 0), Utc(2007, 4, 1, 8, 0, 0)},
      {Utc(2007, 10, 29, 12, 0, 0), Utc(2007, 10, 29, 8, 0, 0)},
      {Utc(2007, 11, 4, 5, 59, 0), Utc(2007, 11, 4, 1, 59, 0)},
      {Utc(2007, 11, 4, 6, 0, 0), Utc(2007, 11, 4, 1, 0, 0)},
  };
  for (const auto& c : toLocal) EXPECT_EQ(nbnet::UtcToEastern(c.utc), c.local) << c.utc;
  struct Back {
    int64_t local, utc;
  } toUtc[] = {
      {Utc(2006, 3, 15, 7, 0, 0), Utc(2006, 3, 15, 12, 0, 0)},
      {Utc(2006, 4, 2, 2, 30, 0), Utc(2006, 4, 2, 7, 30, 0)},     // the spring gap: standard time
      {Utc(2006, 10, 29, 1, 30, 0), Utc(2006, 10, 29, 5, 30, 0)},  // the repeated hour: daylight time
      {Utc(2006, 11, 1, 7, 0, 0), Utc(2006, 11, 1, 12, 0, 0)},
      {Utc(2007, 3, 11, 2, 30, 0), Utc(2007, 3, 11, 7, 30, 0)},
      {Utc(2007, 4, 1, 8, 0, 0), Utc(2007, 4, 1, 12, 0, 0)},
      {Utc(2007, 11, 4, 1, 30, 0), Utc(2007, 11, 4, 5, 30, 0)},
  };
  for (const auto& c : toUtc) EXPECT_EQ(nbnet::EasternToUtc(c.local), c.utc) << c.local;
  // Day starts through the cache and through the current day of an injected "now".
  struct Day {
    int64_t now, dayStart;
  } days[] = {
      {Utc(2006, 3, 15, 18, 0, 0), Utc(2006, 3, 15, 5, 0, 0)},
      {Utc(2006, 4, 2, 12, 0, 0), Utc(2006, 4, 2, 5, 0, 0)},  // a 23-hour day begins
      {Utc(2006, 4, 3, 3, 59, 59), Utc(2006, 4, 2, 5, 0, 0)},
      {Utc(2006, 4, 3, 4, 0, 0), Utc(2006, 4, 3, 4, 0, 0)},
      {Utc(2006, 10, 30, 3, 0, 0), Utc(2006, 10, 29, 4, 0, 0)},  // a 25-hour day
      {Utc(2006, 10, 30, 12, 0, 0), Utc(2006, 10, 30, 5, 0, 0)},
      {Utc(2007, 3, 15, 18, 0, 0), Utc(2007, 3, 15, 4, 0, 0)},
  };
  nbnet::EasternDayCache cache;
  for (const auto& c : days) {
    EXPECT_EQ(cache.DayStartAt(c.now), c.dayStart) << c.now;
    FixedClock clock(c.now);
    EXPECT_EQ(CurrentUtcDay(), c.dayStart) << c.now;
    Msg m("9:30:05|2006-03-15 09:30:00");
    auto r = m.Reader();
    int64_t time = 0, dateTime = 0;
    ASSERT_TRUE(r.ReadTime(time));
    r.ExpectSeparator();
    r.ReadDateTime(dateTime);
    EXPECT_EQ(time, c.dayStart + 9 * kHour + 30 * kMinute + 5 * kSecond) << c.now;
    EXPECT_EQ(dateTime, Utc(2006, 3, 15, 14, 30, 0));
  }
}

}  // namespace

// Plain decimals are read from their digits: the same double as parsing and rounding.
TEST(FieldReaderTest, PlainPricesMatchParsedAndRounded) {
  std::vector<std::string> texts = {"0", "-0", "0.0", "412.55", "-412.55", "1.", ".5", "-.5", "007.250000",
                                    "12.5x", "12.5e1", "1.1234565", "999999999.999999", "4000000000",
                                    "399999999.999999", "400000000.000001", "123456789012345", "-",
                                    ".", " 3.5", "+3.5", "1.0000005", "0.000001", "-0.0000005"};
  uint64_t seed = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    const int decimals = static_cast<int>(seed % 8);
    std::string t = std::to_string((seed >> 8) % 100000000000ull);
    if (decimals) t.insert(t.size() - std::min<size_t>(t.size(), static_cast<size_t>(decimals)), ".");
    if (seed & (1ull << 60)) t.insert(0, "-");
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    Msg m(t);
    auto r = m.Reader();
    const double d = r.ReadPrice();
    const double want = FieldReader::RoundPrice(FieldReader::ParseDouble(t));
    ASSERT_EQ(std::memcmp(&d, &want, sizeof d), 0) << t << " " << d << " " << want;
  }
}
