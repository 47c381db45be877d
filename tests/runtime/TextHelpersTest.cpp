/*
 * Checks the text helpers, mostly by tables that pair an input with the exact text or number
 * expected, and names the input when a row fails. The helpers turn durations, integers, decimals,
 * option symbols and colours into text or back, and convert between encodings. Fixed-decimal
 * output is also compared, over 20,000 pseudo-random values, with a slow reference that rounds the
 * digits by hand. The tests stand alone; the one piece of shared state, the debug trace sink, is
 * put back by the test that replaces it.
 */
#include "runtime/TextHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/AccountStyle.h"

using nbrt::AccountStyle;
using nbrt::AppendDuration;
using nbrt::AppendFixed;
using nbrt::AppendInteger;
using nbrt::CefStringToUtf8;
using nbrt::DebugTrace;
using nbrt::FieldSpec;
using nbrt::FormatDuration;
using nbrt::FormatFixed2;
using nbrt::FormatSecondsFromNanos;
using nbrt::IntegerOptions;
using nbrt::OptionDescription;
using nbrt::ParseDouble;
using nbrt::ParseDuration;
using nbrt::ParseErr;
using nbrt::RoundToFraction;
using nbrt::RoundToInt;
using nbrt::SetDebugTraceSink;
using nbrt::StringConverter;
using nbrt::TimeInForceName;
using nbrt::ToLowerUtf8;
using nbrt::ToUpperUtf8;
using nbrt::Utf16ToUtf8;
using nbrt::Utf8ToUtf16;
using nbrt::kRoundDown;
using nbrt::kRoundNearest;
using nbrt::kRoundNone;
using nbrt::kRoundUp;
using nbrt::kSignAboveZero;
using nbrt::kSignAlways;
using nbrt::kSignNever;
using nbrt::order_color;

namespace {

TEST(TextHelpersTest, TimeInForceNames) {
  struct Case {
    int32_t seconds;
    const char* text;
  } cases[] = {{0, "Immediate Or Cancel"}, {99996, "Good till Cancel"}, {99997, "Fill or Kill"},
               {99998, "Good till Market Close"}, {99999, "Day"}, {99995, "27h46m35s"},
               {3700, "1h1m40s"}, {59, "0h0m59s"}};
  // 0 and 99996 to 99999 have names, other counts are spelled out as a time: 99995 is 27 * 3600 +
  // 46 * 60 + 35.
  for (const auto& c : cases) {
    // The x already in the string must survive, since the helper appends and does not assign.
    std::string s = "x";
    TimeInForceName(c.seconds, s);
    EXPECT_EQ(s, std::string("x") + c.text) << c.seconds;
  }
}

TEST(TextHelpersTest, Durations) {
  EXPECT_EQ(FormatDuration(3700), "01:01:40");
  // Hours do not wrap into days: 360000 / 3600 = 100, and the field simply grows past two digits.
  EXPECT_EQ(FormatDuration(360000), "100:00:00");
  EXPECT_EQ(FormatDuration(0), "00:00:00");
  // Each part is a signed integer of its own, so a negative count reads back whole.
  EXPECT_EQ(FormatDuration(-3700), "-1:-1:-40");
  // Each part carries its own sign, so they add up again: -3600 - 60 - 40 = -3700.
  EXPECT_EQ(ParseDuration(FormatDuration(-3700)), -3700);
  std::string s = ">";
  AppendDuration(61, s);
  EXPECT_EQ(s, ">00:01:01");

  struct Case {
    const char* text;
    int32_t seconds;
  } cases[] = {{"1:02:03", 3723}, {"1:02", 0}, {"1:2:3:4", 0}, {"", 0}, {"100:00:00", 360000}, {"0:0:x", 0}};
  // Exactly three numeric parts are needed. Anything else gives 0, which a caller cannot tell from
  // a real duration of zero.
  for (const auto& c : cases) EXPECT_EQ(ParseDuration(c.text), c.seconds) << c.text;
}

TEST(TextHelpersTest, AppendIntegerSignsSeparatorsAndPadding) {
  struct Case {
    int32_t v;
    // Packs the thousands separator, 0 for none, with the sign mode. The separator is a character
    // code, so 0x2009 comes out as a thin space in UTF-8. kSignNever drops only the plus: -1234
    // still shows its minus.
    uint64_t options;
    // A width and the character that fills it from the left: {4, ' '} puts three blanks before 7.
    // An empty one pads nothing.
    FieldSpec pad;
    const char* text;
  } cases[] = {
      {5, IntegerOptions(0, kSignAboveZero), {}, "+5"},
      {0, IntegerOptions(0, kSignAboveZero), {}, "0"},
      {0, IntegerOptions(0, kSignAlways), {}, "+0"},
      {5, IntegerOptions(0, kSignNever), {}, "5"},
      {-5, IntegerOptions(0, kSignAlways), {}, "-5"},
      {1234567, IntegerOptions(',', kSignNever), {}, "1,234,567"},
      {-1234, IntegerOptions('.', kSignNever), {}, "-1.234"},
      {123, IntegerOptions(',', kSignNever), {}, "123"},
      {INT32_MIN, IntegerOptions(',', kSignNever), {}, "-2,147,483,648"},
      {7, IntegerOptions(0, kSignNever), {2, '0'}, "07"},
      {7, IntegerOptions(0, kSignNever), {4, ' '}, "   7"},
      {1000, IntegerOptions(0x2009, kSignNever), {}, "1\u20090"
                                                     "00"},
  };
  // INT32_MIN is in the table because its magnitude, 2,147,483,648, does not fit an int32_t, so
  // plain negation would overflow.
  for (const auto& c : cases) {
    std::string s;
    AppendInteger(s, c.v, c.options, c.pad);
    EXPECT_EQ(s, c.text) << c.v;
  }
}

TEST(TextHelpersTest, RoundToFraction) {
  struct Case {
    double x;
    // The number of steps in one unit: 100 rounds to hundredths, 16 to sixteenths. 10.0624 * 16 =
    // 160.9984, which goes up to 161, and 161 / 16 = 10.0625.
    int32_t n;
    // Down and up follow the number line, not the distance from zero: -2.671 goes down to -2.68
    // and -2.679 goes up to -2.67. Nearest takes halves away from zero.
    int mode;
    double want;
  } cases[] = {
      {2.675, 100, kRoundNearest, 2.68},        {-2.675, 100, kRoundNearest, -2.68},
      {2.674, 100, kRoundNearest, 2.67},        {-2.671, 100, kRoundDown, -2.68},
      {2.679, 100, kRoundDown, 2.67},           {2.671, 100, kRoundUp, 2.68},
      {-2.679, 100, kRoundUp, -2.67},           {2.67000000001, 100, kRoundUp, 2.67},
      {-2.67000000001, 100, kRoundDown, -2.67}, {1.23456, 100, kRoundNone, 1.23456},
      {0.3, 10, kRoundDown, 0.3},               {10.125, 8, kRoundNearest, 10.125},
      {10.0624, 16, kRoundUp, 10.0625},
  };
  // The helper forgives tiny noise: 2.67000000001 is 267.000000001 steps, yet rounding up stays at
  // 267. The tolerance of 1e-12 is finer than that noise of 1e-11, so returning the input
  // unrounded would fail.
  for (const auto& c : cases)
    EXPECT_NEAR(RoundToFraction(c.x, c.n, c.mode), c.want, 1e-12) << c.x << " " << c.n << " " << c.mode;
}

TEST(TextHelpersTest, RoundToIntJudgesTheFirstDecimal) {
  struct Case {
    double x;
    int32_t want;
  } cases[] = {{2.45, 2}, {2.5, 3}, {-2.5, -3}, {-2.45, -2}, {0.0, 0}, {15.15, 15}, {14.96, 15}, {-0.04, 0}};
  // Halves go away from zero, and the value is not rounded twice: 2.45 taken to 2.5 first would
  // end at 3, but 2 is wanted.
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.want) << c.x;
}

TEST(TextHelpersTest, ParseDouble) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"1.5", 1.5},   {"  \t-2.25", -2.25}, {"3e2", 300}, {"7.", 7},    {".5", 0.5},
               {"12abc", 12},  {"", 0},              {"abc", 0},   {"-", 0},     {"+4", 0},
               {"1e", 1},      {"0x10", 0},          {"1e400", HUGE_VAL}};
  // The longest leading number counts and the rest is ignored, so 12abc is 12 and 1e is 1. No
  // number gives 0, as does a leading plus. Hexadecimal is not read: 0x10 stops at the x. Too
  // large a value becomes infinity.
  for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.text), c.want) << c.text;
  EXPECT_EQ(ParseDouble("INF"), HUGE_VAL);
  EXPECT_EQ(ParseDouble("-Infinity"), -HUGE_VAL);
  // NaN compares unequal even to itself, so it cannot go in the table above.
  EXPECT_TRUE(std::isnan(ParseDouble("NaN")));
}

TEST(TextHelpersTest, FormatFixed2) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {1.0, "1.00"},
      {1.5, "1.50"},
      {-2.125, "-2.125"},
      {0.1, "0.10"},
      {1.23456789012345, "1.23456789012"},
      {0.000244140625, "0.00024414063"},  // an exact half at the twelfth decimal rounds away from zero
      {-0.000244140625, "-0.00024414063"},
      {9.999999999999, "10.00"},
      {-0.000000000001, "0.00"},
      {123456789.5, "123456789.50"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  // Two decimals at least and eleven at most: 1.23456789012345 stops after ...012, and twelve
  // nines carry all the way to 10.00. The minus goes when the rounded digits are all zero.
  for (const auto& c : cases) {
    std::string s;
    FormatFixed2(s, c.v);
    EXPECT_EQ(s, c.text) << c.v;
  }
}

// Against the exact decimal expansion of the double, rounded half away from zero by hand:
// random magnitudes, exact halves at the last kept decimal among them.
TEST(TextHelpersTest, AppendFixedRoundsTheExactValueHalfAwayFromZero) {
  auto reference = [](double v, int minDecimals, int maxDecimals) {
    std::vector<char> buf(1500);
    std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(v));  // exact: no double has more decimals
    std::string digits(buf.data());
    const size_t dot = digits.find('.');
    // Integer digits and kept decimals are joined without the dot, so that a carry can run
    // straight across it.
    std::string all = digits.substr(0, dot) + digits.substr(dot + 1, static_cast<size_t>(maxDecimals));
    // The expansion is exact, so the first dropped digit settles it alone: 5 or more means at
    // least half.
    if (digits[dot + 1 + static_cast<size_t>(maxDecimals)] >= '5') {
      int i = static_cast<int>(all.size()) - 1;
      // Nines turn to zeros until a digit can take the carry. If none can, a 1 goes in front: 9.5
      // with no decimals starts as 9, becomes 0, then 10.
      for (; i >= 0 && all[static_cast<size_t>(i)] == '9'; --i) all[static_cast<size_t>(i)] = '0';
      if (i < 0)
        all.insert(all.begin(), '1');
      else
        ++all[static_cast<size_t>(i)];
    }
    // Cut from the end, because a carry may have made the integer part one digit longer.
    std::string intPart = all.substr(0, all.size() - static_cast<size_t>(maxDecimals));
    std::string frac = all.substr(all.size() - static_cast<size_t>(maxDecimals));
    while (static_cast<int>(frac.size()) > minDecimals && frac.back() == '0') frac.pop_back();
    // A value that rounds to zero gets no minus.
    std::string out = v < 0 && all.find_first_not_of('0') != std::string::npos ? "-" : "";
    out += intPart;
    if (!frac.empty()) out += "." + frac;
    return out;
  };
  // The fixed seed gives the same run of values each time, so a failure can be repeated with the
  // same build.
  std::mt19937_64 rng(11);
  // Powers of two from -30 to 40 give magnitudes from about 1e-9 to about 2e12.
  std::uniform_int_distribution<int> exponent(-30, 40), decimals(0, 12), sign(0, 1);
  std::uniform_real_distribution<double> mantissa(1, 2);
  for (int i = 0; i < 20000; ++i) {
    const int maxDecimals = decimals(rng);
    // Drawn from 0 to maxDecimals, so the minimum cannot exceed the maximum.
    const int minDecimals = std::uniform_int_distribution<int>(0, maxDecimals)(rng);
    double v = std::ldexp(mantissa(rng), exponent(rng));
    // An odd multiple of 1 / 2^(d + 1) has exactly d + 1 decimals and the last is 5, so cutting at
    // d leaves an exact half. With d = 2, 1/8 = 0.125 is halfway between 0.12 and 0.13.
    if (i % 4 == 0) v = std::ldexp(std::round(std::ldexp(v, maxDecimals + 1)), -(maxDecimals + 1));  // often a half
    if (i % 7 == 0) v = std::round(v * 1000) / 1000;  // prices and sizes as typed
    if (sign(rng)) v = -v;
    std::string got;
    AppendFixed(got, v, minDecimals, maxDecimals);
    // Stops at the first mismatch and prints v in hexadecimal, which shows the exact double where
    // decimal output might round it.
    ASSERT_EQ(got, reference(v, minDecimals, maxDecimals)) << std::hexfloat << v << " " << minDecimals << ".." << maxDecimals;
  }
  struct Case {
    double v;
    int minDecimals, maxDecimals;
    std::string text;
  } cases[] = {{2.5, 0, 0, "3"}, {-2.5, 0, 0, "-3"}, {0.125, 2, 2, "0.13"}, {9.5, 0, 0, "10"},
               {99.995, 2, 2, "100.00"}, {0.0, 2, 2, "0.00"}, {-0.0, 0, 3, "0"}, {1e21, 0, 2, "1" + std::string(21, '0')}};
  // 1e21 is beyond any 64-bit integer, so its integer part cannot pass through one.
  for (const Case& c : cases) {
    std::string got;
    AppendFixed(got, c.v, c.minDecimals, c.maxDecimals);
    EXPECT_EQ(got, c.text) << c.v;
  }
}

TEST(TextHelpersTest, OptionDescription) {
  struct Case {
    // A leading ! and a slash mark an option: root, then yymmdd, C or P in either case, and the
    // strike. Without both marks the text comes back unchanged.
    const char* symbol;
    // When the root does not begin with this name, both are shown, as in QQQ (XYZ). ABC1 begins
    // with ABC and so stands alone, and an empty name fits every root.
    const char* underlying;
    // The strike keeps at most four decimals, rounded and without trailing zeros: 10.00006 gives
    // 10.0001. A month of 13 reads DateError, and a symbol cut short still gives a text, with
    // blank day and year, strike 0 and Put.
    const char* text;
  } cases[] = {
      {"!ABC/250117C152.5", "ABC", "ABC Jan 17, '25 152.5 Call"},
      {"!ABC/251219P100", "ABC", "ABC Dec 19, '25 100 Put"},
      {"!ABC1/250117c7.125", "ABC", "ABC1 Jan 17, '25 7.125 Call"},
      {"!.XYZ/261301C5", ".XYZ", ".XYZ DateError 01, '26 5 Call"},
      {"!XYZ/250117C10.00006", "QQQ", "QQQ (XYZ) Jan 17, '25 10.0001 Call"},
      {"!XYZ/250117P10.50", "QQQ", "QQQ (XYZ) Jan 17, '25 10.5 Put"},
      {"!ABC/2501", "ABC", "ABC DateError , ' 0 Put"},
      {"!ABC/250117C152.5", "", "ABC Jan 17, '25 152.5 Call"},  // every root starts with an empty underlying
      {"ABC", "ABC", "ABC"},
      {"!ABC", "ABC", "!ABC"},
      {"", "ABC", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OptionDescription(c.symbol, c.underlying), c.text) << c.symbol;
}

TEST(TextHelpersTest, CaseMappingOfUtf8) {
  // The sharp s stays as it is: its usual capital form is two letters, and the mapping goes
  // character by character.
  EXPECT_EQ(ToUpperUtf8("abc Äöü é ß"), "ABC ÄÖÜ É ß");
  EXPECT_EQ(ToLowerUtf8("ÀÉÎ XYZ Ω"), "àéî xyz ω");
  // The literals are split because a \x escape swallows every hex digit after it, and b is one.
  // The final C3 starts a two-byte sequence that never ends.
  EXPECT_EQ(ToUpperUtf8("a\xFF" "b\xC3"), "A\xFF" "B\xC3");  // invalid bytes kept
  EXPECT_EQ(ToUpperUtf8("\xF0\x90\x90\xA8"), "\xF0\x90\x90\xA8");  // above U+FFFF unchanged
}

TEST(TextHelpersTest, Utf16Conversion) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
  // The bad byte becomes one replacement character and the conversion carries on with the z.
  EXPECT_EQ(Utf8ToUtf16("a\xFFz"), u"a\uFFFDz");
  EXPECT_EQ(CefStringToUtf8(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  // Half a surrogate pair has no UTF-8 form, so it too becomes the replacement character, EF BF
  // BD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(TextHelpersTest, DebugTraceCutsTheTextAndKeepsTheLineFeed) {
  std::u16string got;
  // The sink writes to a local, so the previous one must be back in place before this test
  // returns.
  auto previous = SetDebugTraceSink([&got](const std::u16string& line) { got = line; });
  DebugTrace(std::string(2000, 'x'));
  // Four units of prefix, 1018 of the 2000 characters and the line feed: the cut falls on the
  // text, not on the line's end.
  EXPECT_EQ(got.size(), 4u + 1018u + 1u);
  EXPECT_EQ(got.substr(0, 4), u"NBT ");
  EXPECT_EQ(got.back(), u'\n');
  DebugTrace("bad\xFF");
  EXPECT_EQ(got, u"NBT bad\uFFFD\n");
  SetDebugTraceSink(previous);
}

TEST(TextHelpersTest, OrderColorsFromText) {
  const order_color defaults;
  // Four groups of three, with blanks around a number ignored, the no-break space C2 A0 among
  // them. The literal is split so that the 8 is not read as part of the \xA0 escape.
  auto c = StringConverter<order_color>::GetValueFromString("1,2,3;4,5,6; 7 ,\xC2\xA0" "8,9;10,11,12");
  EXPECT_EQ(c.colors[0][0], 1u);
  EXPECT_EQ(c.colors[2][1], 8u);
  EXPECT_EQ(c.colors[3][2], 12u);

  // An empty field keeps its default, but the separators must still be there.
  auto d = StringConverter<order_color>::GetValueFromString(",,;,,;,,;,,");
  EXPECT_EQ(d, defaults);
  EXPECT_EQ(defaults.colors[0][0], 0xFFFFFFu);
  EXPECT_EQ(defaults.colors[1][2], 0x00FFFFu);
  EXPECT_EQ(defaults.colors[2][0], 0x64FF64u);
  EXPECT_EQ(defaults.colors[3][1], 0x3232FFu);

  // Nothing at all, three groups in place of four, and a group of two numbers: a wrong shape
  // throws and is not filled up with defaults.
  for (const char* bad : {"", "1,2,3;4,5,6;7,8,9", "1,2,3;4,5;7,8,9;1,2,3"})
    EXPECT_THROW(StringConverter<order_color>::GetValueFromString(bad), ParseErr) << bad;
}

TEST(TextHelpersTest, AccountStyleColours) {
  AccountStyle none;
  EXPECT_EQ(none.color1, 0u);
  EXPECT_EQ(none.orderColors, order_color());
  AccountStyle s(1, 2, 3, 4);
  EXPECT_EQ(s.color1, 2u);
  EXPECT_EQ(s.color2, 3u);
  // The groups do not follow the argument order: they take the first, fourth, second and third
  // argument, each for all three of its entries.
  const uint32_t want[4] = {1, 4, 2, 3};
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.orderColors.colors[g][k], want[g]);
  AccountStyle copy(s);
  EXPECT_EQ(copy.orderColors, s.orderColors);
}

// The seconds text of the timing traces: six decimals at most, rounded half up, thousands
// grouped, no "-0".
TEST(TextHelpersTest, SecondsTextOfTheTimingTraces) {
  const struct {
    int64_t nanos;
    const char* text;
  } cases[] = {{1'234'567'891, "1.234568"},      {1'234'567'891'000, "1,234.567891"}, {1'500'000'000, "1.5"},
               {600, "0.000001"},                {400, "0"},                          {-400, "0"},
               {999'999'999'600, "1,000"},       {0, "0"}};
  // Rounding comes before grouping: 999.9999996 seconds carries to 1000 and only then gets its
  // comma. 600 ns is 0.6 of the last decimal and rounds up to 0.000001, while 400 ns falls to 0.
  for (const auto& c : cases) EXPECT_EQ(FormatSecondsFromNanos(c.nanos), c.text) << c.nanos;
}

}  // namespace
