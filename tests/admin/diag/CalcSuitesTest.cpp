/*
 * Runs self-test suites picked by name from CalcSuites and checks the text they report, line by
 * line. RunOne collects the lines through the callback given to the root UnitTest. The margin test
 * pins each figure as text in the order reported, a second test calls OptionCalcCase directly for
 * a long position and for the minimum charge, and the last compares just the fixed start of lines
 * that end in a measured time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/diag/SelfTestSuites.h"

using nbadmin::CalcSuites;
using nbadmin::OptionCalcCase;
using nbadmin::RunSuites;
using nbadmin::UnitTest;

namespace {

// A name that is not in the list runs nothing and gives an empty vector, which the callers' size
// checks turn into a failure.
std::vector<std::string> RunOne(const char* name) {
  std::vector<std::string> lines;
  UnitTest root("T", 1, [&](const std::string& c, const std::string& t) { lines.push_back(c + ' ' + t); });
  const auto [list, n] = CalcSuites();
  for (size_t i = 0; i < n; ++i) {
    if (std::string(list[i].name) == name) RunSuites(root, &list[i], 1);
  }
  return lines;
}

// The figures can be rebuilt for 100 shares. Basic, new: 112.13 * 0.9 * 100 + 520 = 10611.70; old:
// (20% of the close, 2242.60, + 520) * 0.9 / 0.25 = 9945.36. OOM is 10.68 out of the money, so its
// new figure is 9028.80 + 101 - 1068 = 8061.80. Where that falls too low, 10% of the close plus
// the premium holds: 30 Really OOM gives 1003.20 + 101 = 1104.20.
TEST(OptionCalcTest, ReportsTheMarginTable) {
  const struct {
    const char* name;
    const char* description;
    const char* oldMargin;
    const char* newMargin;
  } rows[] = {
      {"Basic", "sell 1 110.00 Call @5.20, close = 112.13, umargin = 0.9", "9945.36", "10611.70"},
      {"Large Premium", "sell 1 3.00 Call @8.70, close = 11.66, umargin = 0.9", "3971.52", "1919.40"},
      {"OOM", "sell 1 111.00 Call @1.01, close = 100.32, umargin = 0.9", "3975.12", "8061.80"},
      {"Really OOM", "sell 1 130.00 Call @1.01, close = 100.32, umargin = 0.9", "3975.12", "6161.80"},
      {"Basic Put", "sell 1 120.00 Put @5.20, close = 112.13, umargin = 0.9", "9945.36", "10611.70"},
      {"Large Premium Put", "sell 1 15.00 Put @8.70, close = 11.66, umargin = 0.9", "3971.52", "1919.40"},
      {"OOM Put", "sell 1 100.00 Put @1.01, close = 111.32, umargin = 0.9", "4371.12", "8987.80"},
      {"Really OOM Put", "sell 1 100.00 Put @1.01, close = 130.32, umargin = 0.9", "5055.12", "8797.80"},
      {"25 Basic", "sell 1 110.00 Call @5.20, close = 112.13, umargin = 0.25", "2762.60", "2762.60"},
      {"25 Large Premium", "sell 1 3.00 Call @8.70, close = 11.66, umargin = 0.25", "1103.20", "1103.20"},
      {"25 OOM", "sell 1 111.00 Call @1.01, close = 100.32, umargin = 0.25", "1104.20", "1104.20"},
      {"25 Really OOM", "sell 1 130.00 Call @1.01, close = 100.32, umargin = 0.25", "1104.20", "1104.20"},
      {"25 Basic Put", "sell 1 120.00 Put @5.20, close = 112.13, umargin = 0.25", "2762.60", "2762.60"},
      {"25 Large Premium Put", "sell 1 15.00 Put @8.70, close = 11.66, umargin = 0.25", "1103.20", "1103.20"},
      {"25 OOM Put", "sell 1 100.00 Put @1.01, close = 111.32, umargin = 0.25", "1214.20", "1214.20"},
      {"25 Really OOM Put", "sell 1 100.00 Put @1.01, close = 130.32, umargin = 0.25", "1404.20", "1404.20"},
      {"30 Basic", "sell 1 110.00 Call @5.20, close = 112.13, umargin = 0.3", "3315.12", "3883.90"},
      {"30 Large Premium", "sell 1 3.00 Call @8.70, close = 11.66, umargin = 0.3", "1323.84", "1219.80"},
      {"30 OOM", "sell 1 111.00 Call @1.01, close = 100.32, umargin = 0.3", "1325.04", "2042.60"},
      {"30 Really OOM", "sell 1 130.00 Call @1.01, close = 100.32, umargin = 0.3", "1325.04", "1104.20"},
      {"30 Basic Put", "sell 1 120.00 Put @5.20, close = 112.13, umargin = 0.3", "3315.12", "3883.90"},
      {"30 Large Premium Put", "sell 1 15.00 Put @8.70, close = 11.66, umargin = 0.3", "1323.84", "1219.80"},
      {"30 OOM Put", "sell 1 100.00 Put @1.01, close = 111.32, umargin = 0.3", "1457.04", "2308.60"},
      {"30 Really OOM Put", "sell 1 100.00 Put @1.01, close = 130.32, umargin = 0.3", "1685.04", "1404.20"},
  };
  const auto lines = RunOne("option_calc_test");
  // A row takes three lines, so row i starts at 3 * i; lines after the table are allowed.
  ASSERT_GE(lines.size(), 3 * std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string p = "T / option_calc_test / ";
    EXPECT_EQ(lines[3 * i], p + rows[i].name + ": case " + rows[i].description);
    EXPECT_EQ(lines[3 * i + 1], p + "old: " + rows[i].oldMargin);
    EXPECT_EQ(lines[3 * i + 2], p + "new: " + rows[i].newMargin);
  }
}

TEST(OptionCalcTest, LongPositionsAndTheQuarterRate) {
  // Long: 3 contracts * 100 shares * 2.5 = 750 in both figures, whatever the 0.9 rate.
  OptionCalcCase longCall{"L", true, 3, 100, true, 2.5, 101, 0.9};
  double o, n;
  longCall.Margins(o, n);
  EXPECT_DOUBLE_EQ(o, 750);
  EXPECT_DOUBLE_EQ(n, 750);
  // The floor of 250 applies per contract, before the quantity.
  OptionCalcCase tiny{"T", false, 2, 10, true, 0.01, 0.1, 0.25};
  // 20% of 0.1 plus the premium of 0.01 comes to 3 a contract, so the floor decides: 250 * 2 =
  // 500. Applied after the quantity it would give 250.
  tiny.Margins(o, n);
  EXPECT_DOUBLE_EQ(o, 500);
}

TEST(ScratchTest, ReportsItsTwoTimedCasesOnly) {
  const auto lines = RunOne("scratch_test");
  ASSERT_GE(lines.size(), 2u);
  // rfind from position 0 is a prefix test; the time that follows differs from run to run.
  EXPECT_EQ(lines[0].rfind("T / scratch_test / preferred_pivot1: time = ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("T / scratch_test / preferred_pivot2: time = ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("T / scratch_test: time = ", 0), 0u) << lines[2];
}

}  // namespace
