/*
 * Checks the comparators that MakeSortComparator builds from a column code, a direction and an
 * optional argument. Column() asks for one, Make() builds the summary data it is fed, and the
 * tests read back the order, the text, the tie-break code and the update message types. Compare
 * answers with a PartialOrder rather than a bool, so equivalent rows can be told from ordered
 * ones. The last tests call the per-minute average and the number formatting directly, without a
 * comparator. Seeded time zones are loaded first where times of day matter.
 */
#include "Business/sorter/SortColumns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "runtime/TimeZoneInfo.h"
#include "tests/support/SeededTimeZones.h"

using nbrt::CurrentUtcDay;
using nbrt::DaysFromCivil;

namespace IntradayMinuteStats = nbsecmaster::IntradayMinuteStats;
using nbsecmaster::SummaryData;

using nbsorter::IVexscanSorterComparator;
using nbsorter::MakeSortComparator;
using nbsorter::PartialOrder;
namespace SorterText = nbsorter::SorterText;
using nbsorter::StrategyName;
using nbsorter::TimeFrameComparator;

namespace {

using Fill = std::function<void(SummaryData&)>;

// Starts from a default SummaryData, so a case names just the fields it is about and the rest
// compare equal.
SummaryData Make(const Fill& fill) {
  SummaryData s;
  fill(s);
  return s;
}

// Takes ownership of the raw pointer from the factory. A code without a class gives null, so a
// caller must pass a known code or test the result before using it.
std::unique_ptr<IVexscanSorterComparator> Column(int32_t code, bool ascending, std::string arg = "") {
  return std::unique_ptr<IVexscanSorterComparator>(MakeSortComparator(code, ascending, std::move(arg), nullptr));
}

// One pair of rows for a column: the two fills must differ in the value the column reads, since
// the test expects a strict order between them.
struct OrderCase {
  int32_t code;
  std::string argument;
  Fill first;   // listed first in ascending order
  Fill second;
  // What the column writes for the first row, whichever direction it sorts in.
  std::string firstText;
};

TEST(SortColumns, EachColumnOrdersBothWaysAndWritesItsValue) {
  LoadSeededTimeZones();
  // Two encodings need reading with care. A level date packs the year in the low 16 bits, the
  // month in the next byte and the day in the top one, so 2024, 3 and 14 read 2024/03/14, and zero
  // still gives a text. A frame of N minutes reads windows[N - 1]: with "5", 10 sorts before 20
  // from windows[4] although the day volumes are 900 and 100, and with "Day" those day volumes
  // decide instead.
  const OrderCase cases[] = {
      {1, "", [](SummaryData& s) { s.symbol = "AB"; }, [](SummaryData& s) { s.symbol = "ABC"; }, "AB"},
      {1, "", [](SummaryData& s) { s.symbol = "ABC"; }, [](SummaryData& s) { s.symbol = "B"; }, "ABC"},
      {2, "", [](SummaryData& s) { s.last = 9.5; }, [](SummaryData& s) { s.last = 10.0; }, "9.50"},
      {2, "", [](SummaryData& s) { s.last = -0.00004; }, [](SummaryData& s) { s.last = 1234567.891; }, "0.00"},
      {7, "", [](SummaryData& s) { s.volume = 5; }, [](SummaryData& s) { s.volume = 7000000000; }, "5"},
      {14, "", [](SummaryData& s) { s.volume = 100; }, [](SummaryData& s) {
         // The volumes are equal, so the level figure alone separates the rows; the row where it
         // is zero sorts lower and writes an empty text.
         s.volume = 100;
         s.levelFigures[SummaryData::kLevelCount3] = 50;
       }, ""},
      {20, "", [](SummaryData& s) { s.borrowable = 2; }, [](SummaryData& s) { s.borrowable = 7; }, "T"},
      {20, "", [](SummaryData& s) { s.borrowable = 0; }, [](SummaryData& s) { s.borrowable = 1; }, "E"},
      {25, "", [](SummaryData& s) { s.l1Letter2 = '0'; }, [](SummaryData& s) { s.l1Letter2 = '1'; }, "N"},
      {38, "", [](SummaryData& s) { s.last = 5; }, [](SummaryData& s) {
         // The other row has a last price of 5 but no close, and its text is 0.00: a missing close
         // counts as no change instead of being used as a zero base. Here 11 against 10 is a gain,
         // so this row sorts higher.
         s.last = 11;
         s.closePrice = 10;
       }, "0.00"},
      {69, "", [](SummaryData& s) { s.imbalanceFigure1 = 1; s.imbalanceFigure2 = 5; },
       [](SummaryData& s) { s.imbalanceFigure1 = 3; s.imbalanceFigure2 = 3; }, "Sell"},
      {73, "", [](SummaryData& s) { s.imbalanceFigure1 = 400; s.imbalanceFigure2 = 400; },
       [](SummaryData& s) { s.imbalanceFigure1 = 500; s.imbalanceFigure2 = 300; }, "0"},
      {78, "", [](SummaryData& s) { s.imbalanceLetter2 = 'N'; s.imbalancePrice1 = 9; s.imbalancePrice3 = 1; },
       [](SummaryData& s) { s.imbalanceLetter2 = 'Q'; s.imbalancePrice1 = 10.25; s.imbalancePrice3 = 10; }, "0.00"},
      // 14:30:00.250 UTC on a winter day is 09:30:00.250 Eastern; in summer 10:30.
      {62, "", [](SummaryData& s) { s.imbalanceTime = (DaysFromCivil(2024, 1, 15) * 86400 + 52200) * 10000000 + 2500000; },
       [](SummaryData& s) { s.imbalanceTime = (DaysFromCivil(2024, 7, 15) * 86400 + 52200) * 10000000; },
       "2024/01/15 09:30:00.250"},
      {128, "", [](SummaryData& s) { s.levelDate = 2024 | 3u << 16 | 14u << 24; },
       [](SummaryData& s) { s.levelDate = 2024 | 3u << 16 | 15u << 24; }, "2024/03/14"},
      {128, "", [](SummaryData& s) { s.levelDate = 0; }, [](SummaryData& s) { s.levelDate = 2024 | 1u << 16 | 1u << 24; },
       "0/00/00"},
      // Time frames: the argument picks the window or the day.
      {46, "5", [](SummaryData& s) { s.windows[4].volume = 10; s.volume = 900; },
       [](SummaryData& s) { s.windows[4].volume = 20; s.volume = 100; }, "10"},
      {46, "Day", [](SummaryData& s) { s.windows[4].volume = 30; s.volume = 100; },
       [](SummaryData& s) { s.windows[4].volume = 20; s.volume = 900; }, "100"},
      {48, "", [](SummaryData& s) { s.last = 5; }, [](SummaryData& s) { s.last = 11; s.previousClose = 10; }, "0.00"},
      {49, "", [](SummaryData& s) { s.dayState = -1; }, [](SummaryData& s) { s.dayState = 1; }, "L"},
      {50, "15", [](SummaryData& s) { s.windows[14].state = 1; }, [](SummaryData& s) { s.windows[14].state = 2; }, " "},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " argument '" << c.argument << "' " << c.firstText);
    // Both directions are fed the same two rows, so a difference in result can come from the
    // direction alone.
    const SummaryData a = Make(c.first), b = Make(c.second);
    auto up = Column(c.code, true, c.argument), down = Column(c.code, false, c.argument);
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->Compare(a, b), PartialOrder::kLess);
    EXPECT_EQ(up->Compare(b, a), PartialOrder::kGreater);
    // Descending turns the answer round inside the comparator; the caller does not swap the
    // arguments.
    EXPECT_EQ(down->Compare(a, b), PartialOrder::kGreater);
    EXPECT_EQ(up->Compare(a, a), PartialOrder::kEquivalent);
    EXPECT_EQ(up->Text(a), c.firstText);
    EXPECT_EQ(down->Text(a), c.firstText);
  }
}

TEST(SortColumns, ANanSortsAfterEveryNumberInBothDirections) {
  // A NaN is neither less than nor greater than a number, so a plain comparison would call it
  // equal to both 1 and 2 and break the ordering a sort relies on. The column therefore gives it a
  // fixed place at the end. Descending order cannot be had by negating the ascending answer, as
  // that would move the NaN to the front.
  const SummaryData nan = Make([](SummaryData& s) { s.last = std::nan(""); });
  const SummaryData low = Make([](SummaryData& s) { s.last = -1e300; });
  const SummaryData high = Make([](SummaryData& s) { s.last = 1e300; });
  for (bool ascending : {true, false}) {
    auto last = Column(2, ascending);
    EXPECT_EQ(last->Compare(nan, low), PartialOrder::kGreater);
    EXPECT_EQ(last->Compare(high, nan), PartialOrder::kLess);
    EXPECT_EQ(last->Compare(nan, nan), PartialOrder::kEquivalent);
  }
  EXPECT_EQ(Column(2, true)->Text(nan), "nan");
}

TEST(SortColumns, TimeFrameArguments) {
  // The text is read as a leading integer: blanks and a plus sign before it and letters after it
  // are accepted, so "+7x" gives 7. Results from 1 to 60 are minutes; anything else, including
  // text without a number, becomes -1, which stands for the day.
  const std::pair<const char*, int32_t> cases[] = {{"Day", -1}, {"", -1}, {"0", -1}, {"61", -1}, {"-5", -1},
                                                   {"abc", -1}, {" 5", 5}, {"15", 15}, {"+7x", 7}, {"60", 60}};
  for (const auto& [text, frame] : cases) {
    SCOPED_TRACE(text);
    auto c = Column(46, true, text);
    // The cast to a reference throws if the column is not a time frame one, so a wrong class fails
    // the test here.
    EXPECT_EQ(dynamic_cast<const TimeFrameComparator&>(*c).TimeFrame(), frame);
  }
  EXPECT_EQ(Column(54, true)->UpdateMessageTypes(), (std::vector<int64_t>{3224, 3228, 3602, 3604}));
}

TEST(SortColumns, TieBreaksUpdateGroupsAndCodesWithoutAClass) {
  // A column names another column's code to settle its ties.
  EXPECT_EQ(Column(49, false)->TieBreakCode(), 19);
  EXPECT_EQ(Column(50, false)->TieBreakCode(), 51);
  EXPECT_EQ(Column(2, false)->TieBreakCode(), 1);
  // An empty list: no message type is named for the symbol column.
  EXPECT_EQ(Column(1, true)->UpdateMessageTypes(), std::vector<int64_t>{});
  EXPECT_EQ(Column(7, true)->UpdateMessageTypes(), (std::vector<int64_t>{3224, 3228}));
  EXPECT_EQ(Column(76, true)->UpdateMessageTypes(), (std::vector<int64_t>{3224, 3228, 3304}));
  EXPECT_EQ(Column(122, true)->UpdateMessageTypes(), (std::vector<int64_t>{3223}));
  // These pin the edges of the code range, 0 and 129, and the gap at 21; the loop below shows that
  // the other codes from 1 to 128 have a class.
  for (int32_t code : {0, 21, 129, 200}) EXPECT_EQ(Column(code, true), nullptr) << code;
  for (int32_t code = 1; code <= 128; ++code)
    if (code != 21) {
      EXPECT_NE(Column(code, true), nullptr) << code;
    }
}

TEST(SortColumns, LastTimeTiesGoToTheLevelOneTime) {
  auto newestFirst = Column(19, false);
  const SummaryData a = Make([](SummaryData& s) { s.lastTradeTime = 100; s.updateTime = 5; });
  const SummaryData b = Make([](SummaryData& s) { s.lastTradeTime = 100; s.updateTime = 9; });
  const SummaryData none = Make([](SummaryData& s) { s.updateTime = 9; });
  const SummaryData none2 = Make([](SummaryData& s) { s.updateTime = 1; });
  // Trade times are equal at 100, so the update times decide: 9 is newer than 5 and comes first in
  // descending order.
  EXPECT_EQ(newestFirst->Compare(b, a), PartialOrder::kLess);
  // Without a trade time the update times are not consulted, so 9 and 1 tie.
  EXPECT_EQ(newestFirst->Compare(none, none2), PartialOrder::kEquivalent);
}

TEST(SortColumns, PositionColumnsNeverReorderAndShowNothingWithoutAnAccount) {
  const SummaryData a = Make([](SummaryData& s) { s.symbol = "A"; });
  const SummaryData b = Make([](SummaryData& s) { s.symbol = "B"; });
  for (int32_t code = 87; code <= 121; ++code) {
    auto c = Column(code, true);
    EXPECT_EQ(c->Compare(a, b), PartialOrder::kEquivalent) << code;
    // These two codes write a zero where the others in the range write nothing; they are checked
    // after the loop.
    if (code != 92 && code != 101) {
      EXPECT_EQ(c->Text(a), "") << code;
    }
  }
  EXPECT_EQ(Column(101, true)->Text(a), "0.00");
  EXPECT_EQ(Column(92, true)->Text(a), "0");
  EXPECT_STREQ(StrategyName(73), "Long Call");
  EXPECT_STREQ(StrategyName(3), "None/Unknown");
  EXPECT_STREQ(StrategyName(106), "Short Put");
}

TEST(SortColumns, AveragePerMinuteOnAnInjectedClock) {
  LoadSeededTimeZones();
  SummaryData s;
  s.volume = 60000;
  s.windows[4].volume = 12000;
  const int64_t day = CurrentUtcDay();
  // One minute in units of 100 nanoseconds, the scale of the time passed in below.
  const int64_t minute = 600000000;
  // A frame with a window uses that window's volume: 12000 / 5 = 2400. A frame of 120 divides the
  // day's volume instead: 60000 / 120 = 500.
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, 5), 2400);
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, 120), 500);
  // For the day the divisor is the minutes since 9:30, and at least one: at 9:20 the result is the
  // full 60000, at 10:30 it is 60000 / 60 = 1000.
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, -1, day + (9 * 60 + 20) * minute), 60000);
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, -1, day + (10 * 60 + 30) * minute), 1000);
}

TEST(SortColumns, PriceAndFixedTexts) {
  // Prices keep two to four decimals, dropping trailing zeros beyond the second. The sign goes
  // when the rounded value is zero: -0.00004 gives 0.00, while -0.00006 rounds to -0.0001 and
  // keeps it.
  const std::pair<double, const char*> prices[] = {
      {1.5, "1.50"},       {1.23456, "1.2346"}, {12.125, "12.125"},   {-0.00001, "0.00"},  {-0.00004, "0.00"},
      {-2.5, "-2.50"},     {0, "0.00"},         {1234567.891, "1234567.891"}, {1e6, "1000000.00"},
      {0.00005, "0.0001"}, {-0.00006, "-0.0001"}, {std::nan(""), "nan"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}};
  for (const auto& [value, text] : prices) EXPECT_EQ(SorterText::Price(value), text) << value;
  // The same shape with up to eleven decimals, so -1e-12 also rounds to an unsigned zero.
  const std::pair<double, const char*> fixed[] = {
      {2, "2.00"}, {0.125, "0.125"}, {1.0 / 3, "0.33333333333"}, {-1e-12, "0.00"}, {0.123456789012345, "0.12345678901"}};
  for (const auto& [value, text] : fixed) EXPECT_EQ(SorterText::Fixed(value), text) << value;
  EXPECT_EQ(SorterText::Integer(-42), "-42");
  // Too large for 32 bits, so the value must be carried in 64.
  EXPECT_EQ(SorterText::Integer(7000000000), "7000000000");
}

}  // namespace
