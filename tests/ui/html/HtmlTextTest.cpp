// Text and number forms at the page boundary.
#include "ui/html/HtmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HtmlText = nbui::html::HtmlText;

using namespace HtmlText;

TEST(HtmlText, Utf16ToUtf8CarriesEscapedBytesAndEndsLoneSurrogates) {
  // A proper pair such as D83D DE00 is joined into one four-byte character. A high surrogate at
  // the very end becomes U+FFFD, but one followed by another character is written as its own three
  // bytes. DCE9 gives back the raw byte E9, so the result need not be valid UTF-8.
  struct Row {
    std::u16string in;
    std::string out;
  } rows[] = {
      {u"abc", "abc"},
      {u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
      {std::u16string{u'a', 0xD83D, 0xDE00}, "a\xF0\x9F\x98\x80"},
      {std::u16string{u'a', 0xD800}, "a\xEF\xBF\xBD"},                // lone high surrogate at the end
      {std::u16string{u'a', 0xDCE9, u'b'}, std::string("a\xE9" "b")},  // the escape of byte E9
      {std::u16string{0xD800, u'x'}, "\xED\xA0\x80x"},                 // unpaired surrogate passed on
  };
  for (const Row& r : rows) EXPECT_EQ(WideToUtf8(r.in), r.out);
}

TEST(HtmlText, NonUtf8TextIsReadAsWindows1252Whole) {
  EXPECT_EQ(Utf8OrAnsiToWide("caf\xC3\xA9"), u"caf\u00e9");
  EXPECT_EQ(Utf8OrAnsiToWide("\xE9"), u"\u00e9");                      // not U+FFFD, not empty
  // C3 A9 alone would be valid UTF-8, but the stray 80 after the space makes the whole text fall
  // back, so these two bytes become two characters.
  EXPECT_EQ(Utf8OrAnsiToWide("\xC3\xA9 \x80\xE9"), u"\u00c3\u00a9 \u20ac\u00e9");  // the whole text
  // The expected text needs its length, since a plain literal would end at the leading NUL.
  EXPECT_EQ(Utf8OrAnsiToWide(std::string_view("\xC0\x80x", 3)), std::u16string(u"\0x", 2));  // overlong NUL
  EXPECT_EQ(Utf8OrAnsiToWide("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
  // Round trip of a decoded text through the writer.
  const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";
  EXPECT_EQ(WideToUtf8(Utf8OrAnsiToWide(text)), text);
}

TEST(HtmlText, EncodeUtf16RefusesBeyondRangeAndShortBuffers) {
  char16_t out[2];
  size_t n = 0;
  EXPECT_TRUE(EncodeUtf16(0x41, out, 1, &n));
  EXPECT_EQ(n, 1u);
  // This character takes two units: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D
  // and lower ten DE00.
  EXPECT_FALSE(EncodeUtf16(0x1F600, out, 1, &n));
  EXPECT_TRUE(EncodeUtf16(0x1F600, out, 2, &n));
  EXPECT_EQ(out[0], 0xD83D);
  EXPECT_EQ(out[1], 0xDE00);
  std::u16string s = u"x";
  EXPECT_FALSE(AppendUtf16(s, 0x110000));
  EXPECT_EQ(s, u"x");
}

TEST(HtmlText, FixedPointText) {
  // The second argument is the fewest decimals written and the third the most. Zeros beyond the
  // fewest are dropped, and a negative value that rounds to zero loses its sign.
  struct Row {
    double v;
    int m, M;
    const char* out;
  } rows[] = {
      {3, 0, 4, "3"},          {0.5, 0, 4, "0.5"},     {-1.25, 0, 4, "-1.25"},  {1.23456, 0, 4, "1.2346"},
      {1.00004, 0, 4, "1"},    {-0.00004, 0, 4, "0"},  {0.99996, 0, 4, "1"},    {2.0, 0, 4, "2"},
      {-0.0, 0, 4, "0"},       {3, 2, 11, "3.00"},     {0.1, 2, 11, "0.10"},    {1.125, 2, 11, "1.125"},
      {1.5, 2, 11, "1.50"},    {0.12345, 0, 4, "0.1235"},
      {std::nan(""), 0, 4, "nan"}, {INFINITY, 0, 4, "inf"}, {-INFINITY, 0, 4, "-inf"},
      // 2^64 and beyond: the whole number without a fraction.
      {18446744073709551616.0, 0, 4, "18446744073709551616"},
      {-1e20, 2, 11, "-100000000000000000000"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.out);
    EXPECT_EQ(FixedText(r.v, r.m, r.M), r.out);
  }
}

TEST(HtmlText, IntegerTextsAndParses) {
  // The lowest value has no positive counterpart in 32 bits, so its digits can't come from simply
  // negating it.
  EXPECT_EQ(IntegerText(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(UnsignedText(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(UnsignedText(0), "0");
  // Reading skips leading blanks, the no-break space included, and stops at the first character
  // that is no digit, with 0 if none was read. Large values wrap at 32 bits: 4294967297 gives 1.
  // The unsigned form accepts no sign, so "+5" gives 0.
  struct Row {
    const char* text;
    int32_t s;
    uint32_t u;
  } rows[] = {
      {"", 0, 0},        {"   ", 0, 0},   {"12ab", 12, 12},  {" -7", -7, 0},
      {"- 7", 0, 0},     {"+5", 5, 0},    {"-5", -5, 0},     {"2147483648", -2147483647 - 1, 2147483648u},
      {"4294967297", 1, 1}, {"\xC2\xA0" "9", 9, 9}, {"x1", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ParseInt32(r.text), r.s);
    EXPECT_EQ(ParseUInt32(r.text), r.u);
  }
}

TEST(HtmlText, EscapeMarkupNeutralisesTagsAndQuotes) {
  // Each character is escaped once: the ampersands that the replacements bring in are not escaped
  // again.
  EXPECT_EQ(EscapeMarkup("<img src=x onerror=\"a()\">&'"), "&lt;img src=x onerror=&quot;a()&quot;&gt;&amp;&#39;");
}
