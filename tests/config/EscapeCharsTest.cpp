// Backslash escapes of delimited texts and text sets.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/EscapeChars.h"

using nbconfig::EscapeChars;
using nbconfig::JoinEscaped;
using nbconfig::ParseEscapedSet;
using nbconfig::UnescapeChars;

TEST(EscapeCharsTest, EscapesGuardAndBackslashByCodePointWidth) {
  struct Case {
    std::string text;
    std::u32string guard;
    std::string escaped;
  } cases[] = {
      {"-", U"|@", "-"},
      {"a|b@c\\d", U"|@", "a\\7Cb\\40c\\5Cd"},
      {"x\xCF\xB6y", U"\x3F6", "x\\u03F6y"},
      {"\xF0\x9F\x98\x80", U"\x1F600", "\\U0001F600"},
      {"bad\xFF|", U"|", "bad\xFF\\7C"},  // a byte that is not UTF-8 stays as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(EscapeChars(c.text, c.guard), c.escaped);
    if (c.text.find('\xFF') == std::string::npos) {
      EXPECT_EQ(UnescapeChars(c.escaped), c.text);
    }
  }
}

TEST(EscapeCharsTest, UnescapeNeverMakesInvalidUtf8) {
  EXPECT_EQ(UnescapeChars("a\\7Cb\\40"), "a|b@");
  // U+110000 lies past the last code point and D800 is a surrogate; UTF-8 allows neither, so both
  // become U+FFFD and the text after them is kept. U+10FFFF is the last one accepted.
  EXPECT_EQ(UnescapeChars("\\U00110000"), "\xEF\xBF\xBD");
  EXPECT_EQ(UnescapeChars("\\uD800x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(UnescapeChars("\\U0010FFFF"), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(UnescapeChars("keep\xFE"), "keep\xFE");
}

TEST(EscapeCharsTest, SetTextRoundTrips) {
  struct Case {
    std::set<std::string> members;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"MSFT", "AAPL"}, "AAPL/MSFT"},
      {{"A/B", "C\\D"}, "A\\2FB/C\\5CD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // JoinEscaped appends, so text already in the string must stay. Members come in set order,
    // AAPL before MSFT.
    std::string out = "pre:";
    JoinEscaped(out, c.members);
    EXPECT_EQ(out, "pre:" + c.text);
    EXPECT_EQ(ParseEscapedSet(c.text), c.members);
  }
  // This marker stands for no members, not for one with that name.
  EXPECT_TRUE(ParseEscapedSet("--EMPTY").empty());
  EXPECT_EQ(ParseEscapedSet("B/A/B"), (std::set<std::string>{"A", "B"}));
}
