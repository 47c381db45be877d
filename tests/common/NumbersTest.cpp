/*
 * Checks integer parsing, decimal logarithms, a solver for two linear equations, date stepping,
 * time-zone rules and the text forms of floats and seconds. Most tests walk a table of inputs and
 * expected results, with edge values placed beside ordinary ones so that a shifted boundary shows
 * at once. The tests share no state and can run in any order. Checks that read an installed zone
 * file first go through NB_NEED or an assertion, because the expectations after it read the record
 * that the load filled.
 */
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/IntLog.h"
#include "common/Matrix2x3.h"
#include "common/StringToInt.h"
#include "runtime/TextHelpers.h"
#include "runtime/MemGroup.h"

using nbrt::MemGroup;

using nbcommon::Matrix2x3;
using nbcommon::ParseUnsignedUtf8;
using nbcommon::StringToInt;
using nbcommon::StringToIntExact;
using nbcommon::integer_power_10;
using nbcommon::log10ceil;
using nbcommon::log10floor;
using nbcommon::tenp;

using nbrt::FormatFixed2;

namespace {

// One text with two expected values, because an unsigned read does not accept a sign: "-1" gives
// -1 signed but 0 unsigned, and "+7" gives 7 and 0. Values must fit int16_t, since every row is
// also read at that width.
struct IntCase {
  const char* text;
  int64_t signedResult;
  uint64_t unsignedResult;
};

// Widens one byte to one unit, so it gives the same text only for ASCII input. The step through
// unsigned char keeps a byte of 0x80 or more from being sign-extended into 0xFFxx.
std::u16string Wide(const char* s) {
  std::u16string w;
  for (; *s; ++s) w += static_cast<char16_t>(static_cast<unsigned char>(*s));
  return w;
}

TEST(StringToInt, SignsSpacesAndStopsAgreeForEveryTextKind) {
  const IntCase cases[] = {
      {"", 0, 0},      {"   ", 0, 0},   {"abc", 0, 0},  {"0", 0, 0},   {"1", 1, 1},
      {"  42", 42, 42}, {"42abc", 42, 42}, {"1 2", 1, 1}, {"-1", -1, 0}, {"+7", 7, 0},
      {"-abc", 0, 0},  {"--1", 0, 0},   {"+-1", 0, 0},  {"- 1", 0, 0}, {"-", 0, 0},
      {"\t\r\n9", 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string owned = c.text;
    // A named string, because the u16string_view built from it below needs a buffer that outlives
    // the call.
    const std::u16string wide = Wide(c.text);
    EXPECT_EQ(StringToInt<int32_t>(std::string_view(c.text)), c.signedResult);
    EXPECT_EQ(StringToInt<int64_t>(owned), c.signedResult);
    EXPECT_EQ(StringToInt<int16_t>(std::u16string_view(wide)), c.signedResult);
    EXPECT_EQ(StringToInt<int32_t>(wide), c.signedResult);
    EXPECT_EQ(StringToInt<uint32_t>(owned), c.unsignedResult);
    EXPECT_EQ(StringToInt<uint16_t>(wide), c.unsignedResult);
  }
}

TEST(StringToInt, WidthsWrapAndBasesCount) {
  EXPECT_EQ(StringToInt<int16_t>("-32768"), INT16_MIN);
  // Overflow wraps modulo the width of the type: 70000 - 65536 = 4464.
  EXPECT_EQ(StringToInt<int16_t>("70000"), 4464);
  EXPECT_EQ(StringToInt<uint16_t>("65536"), 0);
  EXPECT_EQ(StringToInt<int32_t>("-2147483648"), INT32_MIN);
  EXPECT_EQ(StringToInt<int64_t>("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StringToInt<uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(StringToInt<uint64_t>("18446744073709551616"), 0u);
  EXPECT_EQ(StringToInt<int32_t>("ff", 16), 255);
  EXPECT_EQ(StringToInt<int32_t>("FF", 16), 255);
  EXPECT_EQ(StringToInt<int32_t>("z", 36), 35);
  // 9 is no octal digit, so the number ends after the 1, just as a letter ends a decimal one.
  EXPECT_EQ(StringToInt<int32_t>("19", 8), 1);
  EXPECT_EQ(ParseUnsignedUtf8("7fffffff", 16), 0x7fffffffu);
}

TEST(StringToInt, OnlyAsciiDigitsCountAndBadUnitsEndTheNumber) {
  EXPECT_EQ(StringToInt<int32_t>(u"\uFF11\uFF12"), 0);          // full-width digits
  EXPECT_EQ(StringToInt<int32_t>("\xD9\xA3"), 0);               // Arabic-Indic three
  EXPECT_EQ(StringToInt<int32_t>(u"\u00A0\u300012"), 12);       // wide-class spaces skipped
  // The literal is split because a hex escape takes every hex digit that follows; unsplit, the 3
  // would become part of the escape.
  EXPECT_EQ(StringToInt<int32_t>(u"12\xD800" u"3"), 12);        // lone surrogate ends it
  EXPECT_EQ(StringToInt<int32_t>("12\xFF" "3"), 12);            // stray byte ends it
  EXPECT_EQ(StringToInt<int32_t>("\xE2\x80\x83-5"), -5);        // em space (UTF-8) skipped
}

// Fields that refuse bad text: a number and nothing else, within the type.
TEST(StringToInt, ExactReadingRefusesAllButOneNumber) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"0", 0},          {"42", 42},        {"-7", -7},           {"2147483647", INT32_MAX},
      {"", std::nullopt}, {"+7", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt},
      {"12x", std::nullopt}, {"-", std::nullopt}, {"2147483648", std::nullopt}, {"abc", std::nullopt},
  };
  // The optional keeps a real 0 apart from a refusal, which plain StringToInt cannot do.
  // 2147483648 is one past INT32_MAX and is refused here instead of wrapping.
  for (const Case& c : cases) EXPECT_EQ(StringToIntExact<int32_t>(c.text), c.value) << c.text;
  // The lowest value has a magnitude one larger than INT64_MAX, so a range check on the magnitude
  // alone would wrongly refuse it.
  EXPECT_EQ(StringToIntExact<int64_t>("-9223372036854775808"), INT64_MIN);
}

// At least two decimals stay and further trailing zeros go, so 1.5 gives "1.50". The nearest float
// to 0.1 is about 0.10000000149, and those extra digits must show. A value that rounds to zero
// loses its minus sign, as -1e-12 does.
TEST(FormatFixed2, SinglePrecisionIsWidenedExactly) {
  const struct {
    float v;
    const char* text;
  } cases[] = {{1.5f, "1.50"},          {0.f, "0.00"},   {0.1f, "0.10000000149"}, {1.f / 3, "0.33333334327"},
               {-0.000001f, "-0.000001"}, {-1e-12f, "0.00"}};
  for (const auto& c : cases) {
    std::string s;
    FormatFixed2(s, c.v);
    EXPECT_EQ(s, c.text);
  }
}

TEST(IntLog, FixedValuesAndLimits) {
  // The three arrays run in parallel. The ceiling is the smallest n with 10^n >= x, so 100 gives 2
  // and 101 gives 3; the floor is the largest n with 10^n <= x, so 99 gives 1. Zero has no
  // logarithm and gives 0 from both.
  const uint64_t x[] = {0, 1, 2, 3, 9, 10, 11, 20, 21, 90, 99, 100, 101, 110, 199, 200, 201, 220, 999, 1000, 1001, 1500};
  const unsigned ceil[] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4};
  const unsigned floor[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
  for (size_t i = 0; i < std::size(x); ++i) {
    EXPECT_EQ(log10ceil(x[i]), ceil[i]) << x[i];
    EXPECT_EQ(log10floor(x[i]), floor[i]) << x[i];
  }
  EXPECT_EQ(log10ceil(10000000000000000000ull), 19u);
  // A double cannot tell this value from 10^19, so a floating-point logarithm would give 19 here.
  EXPECT_EQ(log10ceil(10000000000000000001ull), 20u);
  EXPECT_EQ(log10ceil(UINT64_MAX), 20u);
  EXPECT_EQ(log10floor(9999999999999999999ull), 18u);
  EXPECT_EQ(log10floor(10000000000000000000ull), 19u);
  EXPECT_EQ(log10floor(UINT64_MAX), 19u);
  // The bound is 20 because 10^19 is the largest power of ten that fits in 64 bits.
  for (unsigned n = 0; n < 20; ++n) EXPECT_EQ(integer_power_10(n), tenp[n]);
  EXPECT_EQ(tenp[19], 10000000000000000000ull);
  const size_t sizes[] = {0, 1, 2, 3, 4, 5};
  const int classes[] = {0, 0, 1, 2, 2, 3};
  // For these sizes the class is the exponent of the smallest power of two that holds the size: 3
  // and 4 give 2, 5 gives 3. Size 0 shares class 0 with size 1.
  for (size_t i = 0; i < std::size(sizes); ++i) EXPECT_EQ(MemGroup::SizeClassOf(sizes[i]), classes[i]);
}

TEST(Matrix2x3, PivotChoiceAndSingularSystems) {
  double x, y;
  // a = 0: the second row must be the pivot, or the division by a gives nothing finite.
  Matrix2x3{0, 2, 4, 3, 1, 5}.Solve(x, y);
  // The rows read 2y = 4 and 3x + y = 5, so y = 2 and x = 1.
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 2);
  // d = 0: first row.
  Matrix2x3{2, 1, 5, 0, 4, 8}.Solve(x, y);
  EXPECT_DOUBLE_EQ(x, 1.5);
  EXPECT_DOUBLE_EQ(y, 2);
  // A tiny leading entry against a normal one: the normal one pivots, keeping precision.
  Matrix2x3{1e-300, 1, 1, 1, 1, 2}.Solve(x, y);
  // Pivoting on 1e-300 would still give y = 1, but then x = (1 - 1) / 1e-300 = 0.
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
  Matrix2x3{0, 1, 1, 0, 2, 2}.Solve(x, y);
  // Both x coefficients are zero, so no pivot exists. The results themselves carry the failure,
  // and one non-finite value is enough to show it.
  EXPECT_FALSE(std::isfinite(x) && std::isfinite(y));
}

}  // namespace

#include "common/CalendarDate.h"
#include "common/LocalTimeZone.h"

using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::TimeZoneInfo;

using nbcommon::CalendarDate;
using nbrt::FormatSecondsFromNanos;
using nbcommon::LoadTimeZone;
using nbcommon::LocalTimeZone;
using nbcommon::NextDay;
using nbcommon::TimeZoneFromPosix;

namespace {

// 2100 is divisible by 100 but not by 400 and has no 29 February; 2000 is divisible by 400 and has
// one.
TEST(NextDay, YearAndMonthEnds) {
  const struct {
    CalendarDate in, out;
  } cases[] = {{{2023, 12, 31}, {2024, 1, 1}}, {{2024, 2, 28}, {2024, 2, 29}}, {{2100, 2, 28}, {2100, 3, 1}},
               {{2000, 2, 28}, {2000, 2, 29}}, {{2024, 4, 30}, {2024, 5, 1}},  {{2024, 12, 30}, {2024, 12, 31}}};
  // Each row is copied because NextDay changes the date it is given and the table is const.
  for (auto c : cases) {
    NextDay(c.in);
    EXPECT_EQ(c.in.year, c.out.year);
    EXPECT_EQ(c.in.month, c.out.month);
    EXPECT_EQ(c.in.day, c.out.day);
  }
}

TEST(LocalTimeZone, PosixRules) {
  TimeZoneInfo z;
  ASSERT_TRUE(TimeZoneFromPosix("EST5EDT,M3.2.0,M11.1.0", z));
  EXPECT_STREQ(z.standardName, "EST");
  EXPECT_STREQ(z.daylightName, "EDT");
  // Bias is in minutes and is added to local time to reach UTC, so zones west of Greenwich are
  // positive: 5 * 60 = 300. The daylight bias is added on top, giving 240 in summer.
  EXPECT_EQ(z.bias, 300);
  EXPECT_EQ(z.daylightBias, -60);
  EXPECT_EQ(z.daylightRule.month, 3);
  EXPECT_EQ(z.daylightRule.day, 2);
  EXPECT_EQ(z.daylightRule.dayOfWeek, 0);
  // The rule names no time, so the POSIX default of 02:00 applies.
  EXPECT_EQ(z.daylightRule.hour, 2);
  EXPECT_EQ(z.standardRule.month, 11);
  ASSERT_TRUE(TimeZoneFromPosix("<+0330>-3:30", z));
  EXPECT_EQ(z.bias, -210);
  // Month 0 marks a zone without daylight time.
  EXPECT_EQ(z.daylightRule.month, 0);
  ASSERT_TRUE(TimeZoneFromPosix("IST-1GMT0,M10.5.0,M3.5.0/1", z));  // daylight before standard
  EXPECT_EQ(z.bias, -60);
  // Here the second name is the one behind: -60 + 60 = 0, which is GMT. The rule order in the text
  // still decides which record each rule fills, so the "/1" lands in the standard rule.
  EXPECT_EQ(z.daylightBias, 60);
  EXPECT_EQ(z.standardRule.hour, 1);
  // In turn: empty, a name under three letters, no offset, month 13, day-of-year rules, and a
  // start rule without an end rule.
  for (const char* bad : {"", "E5", "EST", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,J60,J300", "EST5EDT,M3.2.0"}) {
    EXPECT_FALSE(TimeZoneFromPosix(bad, z)) << bad;
  }
  // A zone file's footer; a file that is not one leaves the record alone.
  TimeZoneInfo ny;
  NB_NEED(LoadTimeZone("America/New_York", ny), "no zone file for America/New_York");
  EXPECT_EQ(ny.bias, 300);
  EXPECT_EQ(ny.daylightRule.month, 3);
  EXPECT_FALSE(LoadTimeZone("../../etc/passwd", ny));
  EXPECT_EQ(ny.bias, 300);
}

}  // namespace

namespace {

// Nanoseconds are rounded to microseconds before the text is built, so 600 becomes 0.000001 and
// 400 becomes 0 without a sign. The carry must come before the grouping: 999.9999996 seconds
// rounds up to "1,000".
TEST(FormatSeconds, Table) {
  const struct {
    int64_t nanos;
    const char* text;
  } cases[] = {{1'000'000'000, "1"},     {1'500'000'000, "1.5"},  {1'234'567'891'000, "1,234.567891"},
               {1'000, "0.000001"},      {400, "0"},             {0, "0"},
               {600, "0.000001"},        {-400, "0"},            {-1'234'567'891'000'000, "-1,234,567.891"},
               {999'999'999'600, "1,000"}};
  for (const auto& c : cases) EXPECT_EQ(FormatSecondsFromNanos(c.nanos), c.text) << c.nanos;
}

}  // namespace

namespace {

TEST(LocalTimeZone, ZoneFileYearsBeforeTheFooterRule) {
  // Sydney's rule changed in 2008 and the Israeli footer writes hours past midnight; both
  // must give the C library's local times in those years.
  TimeZoneInfo z;
  NB_NEED(LoadTimeZone("Australia/Sydney", z), "no zone file for Australia/Sydney");
  // 2007-03-25 15:30 UTC is 01:30 on the 26th, standard time: under the old rule daylight
  // time ended on the last Sunday of March (the present rule would still be in daylight time).
  const int64_t t = (DaysFromCivil(2007, 3, 25) * 86400 + 15 * 3600 + 30 * 60) * 10'000'000;
  const DateTimeParts p = DateTimeParts::FromUtc(t, z);
  EXPECT_EQ(p.day, 26);
  // Under the present rule the hour would be 2, so this value shows which rule was applied.
  EXPECT_EQ(p.time.hours, 1);
  ASSERT_TRUE(LoadTimeZone("Asia/Jerusalem", z));
  EXPECT_EQ(z.bias, -120);
  // Hour 26 is kept as written and means 02:00 on the day after the rule's day; code that reads
  // the rule must accept hours above 23.
  EXPECT_EQ(z.daylightRule.hour, 26);
}

}  // namespace
