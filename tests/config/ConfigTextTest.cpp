/*
 * Pins down how configuration values turn into text and back, one conversion per test, with no
 * state shared between tests. Delimited fields and lists escape with a backslash and hex digits,
 * rows with the marker bytes CF B6, and written text is fed back to the matching reader to show
 * that nothing is lost. Other cases cover number formatting and parsing, where unreadable text
 * yields 0, and the UTF-8 check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "config/Utf8.h"

using nbconfig::DelimitedReader;
using nbconfig::DelimitedWriter;
namespace cfgtext = nbconfig::cfgtext;

using namespace nbconfig::cfgtext;

// The delimiter is a single quote, yet | and @ and the line feed are escaped too, so the writer
// guards more than its own delimiter. The backslash must be escaped as well, or a literal \7C in a
// text would read back as |.
TEST(DelimitedWriter, EscapesGuardSetAndBackslash) {
  struct Case {
    std::string field, written;
  } cases[] = {
      {"a|b", "a\\7Cb"},
      {"it's", "it\\27s"},
      {"x\\y", "x\\5Cy"},
      {"at@home", "at\\40home"},
      {"line\nfeed", "line\\0Afeed"},
      {std::string("bad\xFF" "byte"), "badbyte"},       // an invalid byte is dropped
      {"\xCF\xB6", "\xCF\xB6"},                          // other code points unchanged
  };
  for (const auto& c : cases) {
    std::string out;
    DelimitedWriter(out, U'\'').Append(c.field);
    EXPECT_EQ(out, c.written) << c.field;
  }
}

TEST(DelimitedWriter, FieldsRoundTripThroughReader) {
  std::string out;
  DelimitedWriter w(out, U'\'');
  w.Append("plain").Append("").Append(true).Append(int32_t{-12}).Append(int64_t{1} << 40).Append(2.5, 2, 11);
  w.Append(std::vector<std::string>{"a/b", "c"});
  // The list is escaped twice: joining gives a\2Fb/c, then the field escape turns that backslash
  // into \5C. The empty string shows only as two delimiters in a row.
  EXPECT_EQ(out, "plain''1'-12'1099511627776'2.50'a\\5C2Fb/c");

  // Fields carry no type, so the reads must follow the order and types of the appends.
  DelimitedReader r(out, U'\'');
  std::string s;
  bool b = false;
  int32_t i = 0;
  int64_t l = 0;
  double d = 0;
  std::vector<std::string> list;
  ASSERT_TRUE(r.Read(s));
  EXPECT_EQ(s, "plain");
  ASSERT_TRUE(r.Read(s));
  EXPECT_EQ(s, "");
  ASSERT_TRUE(r.Read(b));
  EXPECT_TRUE(b);
  ASSERT_TRUE(r.Read(i));
  EXPECT_EQ(i, -12);
  ASSERT_TRUE(r.Read(l));
  EXPECT_EQ(l, int64_t{1} << 40);
  ASSERT_TRUE(r.Read(d));
  EXPECT_EQ(d, 2.5);
  ASSERT_TRUE(r.Read(list));
  EXPECT_EQ(list, (std::vector<std::string>{"a/b", "c"}));
  i = 99;
  EXPECT_FALSE(r.Read(i));  // used up: target unchanged
  EXPECT_EQ(i, 99);
}

TEST(DelimitedReader, CutShortEscapeEndsTheField) {
  // The text ends one hex digit short of a full escape. What came before it is still delivered as
  // a field, and the rest is lost.
  DelimitedReader r("a\\7", U'\'');
  std::string f;
  ASSERT_TRUE(r.NextField(f));
  EXPECT_EQ(f, "a");
  EXPECT_FALSE(r.NextField(f));
}

// The result counts the parts: 0 for empty text, 1 when nothing follows the separator, else 2,
// even if the first part is empty. A second separator ends the second part, so a:b:c drops c.
TEST(ConfigText, SplitUtf8Pair) {
  struct Case {
    std::string text;
    char32_t sep;
    int n;
    std::string first, second;
  } cases[] = {
      {"12,34", U',', 2, "12", "34"}, {"12", U',', 1, "12", ""},  {"", U',', 0, "", ""},
      {"12,", U',', 1, "12", ""},     {",34", U',', 2, "", "34"}, {"a:b:c", U':', 2, "a", "b"},
  };
  for (const auto& c : cases) {
    std::string a, b;
    EXPECT_EQ(SplitUtf8Pair(c.text, c.sep, a, b), c.n) << c.text;
    EXPECT_EQ(a, c.first) << c.text;
    EXPECT_EQ(b, c.second) << c.text;
  }
}

TEST(ConfigText, IntegerHelpers) {
  std::string s;
  // In these cases the low 16 bits hold the group character and the bits above choose the sign: 0
  // puts a plus on 1234567 but not on 0, 1 puts it on 0 too, and 2 leaves it out.
  WriteGroupedInteger(1234567, 2u << 16, s);
  EXPECT_EQ(s, "1234567");
  s.clear();
  WriteGroupedInteger(1234567, ',', s);
  EXPECT_EQ(s, "+1,234,567");
  s.clear();
  WriteGroupedInteger(0, 0, s);
  EXPECT_EQ(s, "0");
  s.clear();
  WriteGroupedInteger(0, 1u << 16, s);
  EXPECT_EQ(s, "+0");
  EXPECT_EQ(FormatIntPair({-1, 7}), "-1,7");
}

// Between 2 and 11 decimals are written, with spare zeros cut. A value that rounds to zero at 11
// places loses its minus sign, so -1e-12 gives 0.00.
TEST(ConfigText, FixedNotation) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {1, "1.00"},          {0.125, "0.125"},        {1.0 / 3, "0.33333333333"}, {2.5, "2.50"},
      {1e-12, "0.00"},      {-1e-12, "0.00"},        {-0.001, "-0.001"},         {0, "0.00"},
      {123456.789, "123456.789"}, {0.999999999999, "1.00"}, {1.0 / 4096, "0.00024414063"},  // exact half rounds up
      {INFINITY, "inf"},    {-INFINITY, "-inf"},     {NAN, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.v, 2, 11), c.text) << c.v;
}

// Leading white space is skipped and the longest numeric start counts, so 12abc is 12. A leading
// plus is not accepted, and a result of 0 may mean bad text.
TEST(ConfigText, ParseDouble) {
  struct Case {
    const char* text;
    double v;
  } cases[] = {
      {"  2.5", 2.5}, {"-3", -3}, {"1e3", 1000}, {".5", 0.5}, {"", 0}, {"abc", 0}, {"+5", 0}, {"--5", 0},
      {"12abc", 12},  {"\t\n7", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDoubleText(c.text), c.v) << c.text;
  EXPECT_TRUE(std::isinf(ParseDoubleText("INF")));
  EXPECT_LT(ParseDoubleText("-Infinity"), 0);
  EXPECT_TRUE(std::isnan(ParseDoubleText("nan")));
  EXPECT_TRUE(std::isinf(ParseDoubleText("1e999")));
}

TEST(ConfigText, RowEscapingRoundTripsAndRejectsMalformedEscapes) {
  const EscapeSet set{U'|', U'@'};
  std::string text = "a|b@c\xCF\xB6" "d";
  std::string escaped = EscapeField(text, set);
  // The marker is escaped though the set does not name it, since unescaping would otherwise take
  // it for an escape. The literals are split because a C++ hex escape swallows all hex digits that
  // follow.
  EXPECT_EQ(escaped, "a\xCF\xB6" "7Cb\xCF\xB6" "40c\xCF\xB6" "u03F6d");
  std::string back;
  EXPECT_TRUE(UnescapeField(escaped, back));
  EXPECT_EQ(back, text);
  EXPECT_EQ(EscapeField("\xF0\x9F\x98\x80", {U'\U0001F600'}), "\xCF\xB6U0001F600");

  std::string cut;
  EXPECT_FALSE(UnescapeField("ab\xCF\xB6" "7", cut));  // short escape ends the field
  EXPECT_EQ(cut, "ab");
  std::string bad;
  EXPECT_FALSE(UnescapeField("x\xCF\xB6" "zz", bad));
  EXPECT_EQ(bad, "x");
  std::string surrogate;
  EXPECT_FALSE(UnescapeField("\xCF\xB6uD800", surrogate));
  std::string lone;  // the marker's lead byte alone, or at the end, is text
  EXPECT_TRUE(UnescapeField("a\xCF" "b\xCF\xB6" "7Cc\xCF", lone));
  EXPECT_EQ(lone, "a\xCF" "b|c\xCF");
}

TEST(ConfigText, Lists) {
  EXPECT_EQ(ListToText({"a/b", "c"}), "a\\2Fb/c");
  EXPECT_EQ(ListFromText("a\\2Fb/c"), (std::vector<std::string>{"a/b", "c"}));
  EXPECT_TRUE(ListFromText("").empty());
  EXPECT_TRUE(ListFromText("--EMPTY").empty());
  EXPECT_EQ(ListFromText("a/"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(ListFromText("/a"), (std::vector<std::string>{"", "a"}));
  // Every list survives its text form, empty elements at either end included.
  const std::vector<std::vector<std::string>> lists = {
      {}, {""}, {"", ""}, {"a", ""}, {"", "a"}, {"a", "", "b"}, {"a/", "/"}, {"a", "", ""}};
  // Since "a/" reads as one element, a trailing empty element needs a text of its own, and {} must
  // not be written like {""}.
  for (const auto& list : lists) EXPECT_EQ(ListFromText(ListToText(list)), list) << ListToText(list);
}

// The ASCII run scan hands every byte with the high bit set to the decoder, wherever it
// falls in an eight-byte word, the last bytes of the text included.
TEST(ConfigText, Utf8CheckFindsBadBytesAnywhere) {
  // 21 bytes make two eight-byte words and a tail of five, so the insertions reach every offset in
  // a word and the tail.
  const std::string ascii(21, 'a');
  for (size_t at = 0; at <= ascii.size(); ++at) {
    // In order: a stray continuation byte, two sequences cut short, a surrogate, a code point
    // above U+10FFFF and an overlong form.
    for (const std::string_view bad : {std::string_view("\x80"), std::string_view("\xC3"), std::string_view("\xE2\x82"),
                                       std::string_view("\xED\xA0\x80"), std::string_view("\xF4\x90\x80\x80"),
                                       std::string_view("\xC0\xAF")}) {
      std::string s = ascii;
      s.insert(at, bad);
      EXPECT_FALSE(cfgtext::IsValidUtf8(s)) << at << " " << bad.size();
    }
    // The explicit length keeps the NUL byte, which is valid UTF-8; without it the view would be
    // empty.
    for (const std::string_view good : {std::string_view("\xC3\xA9"), std::string_view("\xE2\x82\xAC"),
                                        std::string_view("\xF0\x9F\x98\x80"), std::string_view("\0", 1)}) {
      std::string s = ascii;
      s.insert(at, good);
      EXPECT_TRUE(cfgtext::IsValidUtf8(s)) << at << " " << good.size();
    }
  }
  EXPECT_TRUE(cfgtext::IsValidUtf8(""));
}
