/*
 * Formats fixed dates from token lists and compares the text, then checks two ready-made formats
 * against the same August date.
 */
#include "common/DateTimeFormat.h"

#include <gtest/gtest.h>

using nbrt::DateTimeParts;

using nbcommon::DateTimeFormat;
using nbcommon::FormatDateTimeParts;
using nbcommon::TimeFormatToken;

namespace {

using F = DateTimeFormat;

TEST(DateTimeFormatTest, TokensAsATable) {
  const DateTimeParts aug9(2018, 8, 9, 3, 59, 12, 74);
  const DateTimeParts mar5(2026, 3, 5, 0, 0, 0, 0);
  // Day of year is padded to three digits and counts the leap day: 1 February is 31 + 1, so 032,
  // and 31 December is 365 in 2019 but 366 in 2020.
  const DateTimeParts dec31(2019, 12, 31, 23, 0, 0, 0);
  const DateTimeParts feb1(2019, 2, 1, 0, 0, 0, 0);
  const DateTimeParts leapDec31(2020, 12, 31, 0, 0, 0, 0);
  const DateTimeParts leapJan1(2020, 1, 1, 0, 0, 0, 0);
  const struct {
    DateTimeParts parts;
    std::vector<TimeFormatToken> tokens;
    // Expected text is UTF-8: U+00B7 becomes the bytes C2 B7, and 0x110000, one past the last code
    // point, adds nothing. That literal is split before 074 because the digits would otherwise be
    // read into the hex escape.
    std::string text;
  } cases[] = {
      {aug9, {}, ""},
      {aug9, {{F::kWeekday, {}}, {F::kLiteral, " "}, {F::kMonthName, {}}}, "Thu Aug"},
      {mar5, {{F::kDay, {}}, {F::kLiteral, "|"}, {F::kDayPlain, {}}}, "05|5"},
      {aug9, {{F::kShortYear, {}}, {F::kLiteral, "/"}, {F::kYear, {}}}, "18/2018"},
      {dec31, {{F::kDayOfYear, {}}}, "365"},
      {feb1, {{F::kDayOfYear, {}}}, "032"},
      {leapDec31, {{F::kDayOfYear, {}}}, "366"},
      {leapJan1, {{F::kDayOfYear, {}}}, "001"},
      {aug9, {{F::kMonth, {}}, {F::kLiteral, "/"}, {F::kDay, {}}, {F::kLiteral, "/"}, {F::kYear, {}}, {F::kLiteral, " "},
              {F::kHour, {}}, {F::kLiteral, ":"}, {F::kMinute, {}}, {F::kLiteral, ":"}, {F::kSecond, {}}},
       "08/09/2018 03:59:12"},
      {aug9, {{F::kMonth, {}}, {F::kLiteral, "/"}, {F::kDay, {}}, {F::kLiteral, "/"}, {F::kShortYear, {}}}, "08/09/18"},
      {aug9, {{F::kHour, {}}, {F::kCharacter, {}, U'\u00B7'}, {F::kMilliseconds, {}}, {F::kCharacter, {}, 0x110000}},
       "03\xC2\xB7" "074"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTimeParts(c.parts, F{c.tokens}), c.text);
  // The 74 milliseconds must print as 074; unpadded, .74 would read as 740.
  EXPECT_EQ(F::DateTimeWithMilliseconds().Format(aug9), "08/09/2018 03:59:12.074");
  EXPECT_EQ(F::TimeWithMilliseconds().Format(aug9), "03:59:12.074");
}

}  // namespace
