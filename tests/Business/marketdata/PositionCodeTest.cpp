/*
 * Checks the codes that classify a market maker's bid or ask change, and the statistics on how
 * long option quotes wait for their first book update. The code comes from the prices and sizes
 * passed in, while the statistics are gathered by the first-book and first-update calls on a
 * quote's detail and written out by Report. Those statistics are static and shared by all quotes,
 * so the tests reset them before and after use and turn the switch off again.
 */
#include <algorithm>

#include "tests/Business/marketdata/MarketDataTestSupport.h"

using nbrt::Observer;

using nbmarketdata::Quote;
using nbmarketdata::QuoteLatencyStatistics;

namespace {

using mdtest::MarketDataFixture;

class PositionCodeTest : public MarketDataFixture {};

TEST_F(PositionCodeTest, CodesOfBidAndAskChanges) {
  struct Case {
    const char* name;
    double previousBid, bid, previousAsk, ask;
    bool isBid;
    double previousPrice, newPrice, previousSize, newSize;
    // Ask codes are the bid codes plus 12: a crossing bid is 1 and a crossing ask 13, a joining
    // bid 4 and a joining ask 16. Up and down keep their literal sense on both sides, so a price
    // moving up away from the inside is 7 for a bid and 19 for an ask. A change in neither price
    // nor size gives -1.
    int32_t code;
    // Normally the maker's previous and new price. When it joins an unchanged inside, the first
    // figure is the inside price instead: a bid going from 10.00 to 10.05 with the inside at 10.05
    // gives 10.05 and 10.05.
    double figure1, figure2;
  } cases[] = {
      {"new inside bid below the ask", 10.00, 10.05, 10.10, 10.10, true, 10.00, 10.05, 100, 100, 3, 10.00, 10.05},
      {"new inside bid locks", 10.00, 10.10, 10.10, 10.10, true, 10.00, 10.10, 100, 100, 2, 10.00, 10.10},
      {"new inside bid crosses", 10.00, 10.11, 10.10, 10.10, true, 10.00, 10.11, 100, 100, 1, 10.00, 10.11},
      {"joins an unchanged inside bid", 10.05, 10.05, 10.10, 10.10, true, 10.00, 10.05, 100, 100, 4, 10.05, 10.05},
      {"inside bid fell", 10.05, 10.00, 10.10, 10.10, true, 10.05, 9.90, 100, 100, 5, 10.05, 9.90},
      {"bid moved up away from the inside", 10.05, 10.05, 10.10, 10.10, true, 9.90, 9.95, 100, 100, 7, 9.90, 9.95},
      {"bid moved down away from the inside", 10.05, 10.05, 10.10, 10.10, true, 9.95, 9.90, 100, 100, 8, 9.95, 9.90},
      {"size grows at the inside bid", 10.05, 10.05, 10.10, 10.10, true, 10.05, 10.05, 100, 200, 9, 10.05, 10.05},
      {"size falls at the inside bid", 10.05, 10.05, 10.10, 10.10, true, 10.05, 10.05, 200, 100, 10, 10.05, 10.05},
      {"size grows below the inside", 10.05, 10.05, 10.10, 10.10, true, 10.00, 10.00, 100, 200, 11, 10.00, 10.00},
      {"size falls below the inside", 10.05, 10.05, 10.10, 10.10, true, 10.00, 10.00, 200, 100, 12, 10.00, 10.00},
      {"nothing changed", 10.05, 10.05, 10.10, 10.10, true, 10.00, 10.00, 100, 100, -1, 10.00, 10.00},
      {"inside ask rose", 10.00, 10.00, 10.10, 10.20, false, 10.10, 10.30, 100, 100, 17, 10.10, 10.30},
      {"new inside ask crosses", 10.00, 10.00, 10.10, 9.99, false, 10.10, 9.99, 100, 100, 13, 10.10, 9.99},
      {"new inside ask locks", 10.00, 10.00, 10.10, 10.00, false, 10.10, 10.00, 100, 100, 14, 10.10, 10.00},
      {"new inside ask above the bid", 10.00, 10.00, 10.10, 10.05, false, 10.10, 10.05, 100, 100, 15, 10.10, 10.05},
      {"joins an unchanged inside ask", 10.00, 10.00, 10.10, 10.10, false, 10.20, 10.10, 100, 100, 16, 10.10, 10.10},
      {"ask moved up away", 10.00, 10.00, 10.10, 10.10, false, 10.20, 10.30, 100, 100, 19, 10.20, 10.30},
      {"ask moved down away", 10.00, 10.00, 10.10, 10.10, false, 10.30, 10.20, 100, 100, 20, 10.30, 10.20},
      {"ask size grows at the inside", 10.00, 10.00, 10.10, 10.10, false, 10.10, 10.10, 100, 100.5, 21, 10.10, 10.10},
      {"ask size falls away", 10.00, 10.00, 10.10, 10.10, false, 10.20, 10.20, 300, 100, 24, 10.20, 10.20},
  };
  auto quote = Observer::make_shared_d<Quote>(*host);
  for (const Case& c : cases) {
    // No case expects -1 as a figure, so one left unwritten fails the check. Even the "nothing
    // changed" case must fill in both.
    double f1 = -1, f2 = -1;
    int32_t code = quote->ComputePosManCode(c.previousBid, c.bid, c.previousAsk, c.ask, c.isBid, c.previousPrice,
                                            c.newPrice, c.previousSize, c.newSize, f1, f2);
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_NEAR(f1, c.figure1, 1e-9) << c.name;
    EXPECT_NEAR(f2, c.figure2, 1e-9) << c.name;
  }
}

TEST_F(PositionCodeTest, ReportLinesAndTheDelayRing) {
  std::vector<std::string> lines, debug;
  host->postMessageLine = [&](const std::string& t, uint32_t cls) {
    EXPECT_EQ(cls, 0x1000010u);
    lines.push_back(t);
  };
  host->appDebugLog = [&](const std::string& log, const std::string& t) {
    EXPECT_EQ(log, "L1 L2 Time");
    debug.push_back(t);
  };
  // Clears whatever earlier tests left in the shared statistics, so the first report shows the
  // empty state.
  QuoteLatencyStatistics::Reset();
  QuoteLatencyStatistics::Report(*host);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "l1l2time: L2 update times");
  // The minimum starts from a huge value that any ordinary delay undercuts, and it is reported as
  // it stands when there are no trials.
  EXPECT_EQ(lines[3], "l1l2time: Min: 999999999.000");
  EXPECT_EQ(lines[4], "l1l2time: Max: 0.000");
  EXPECT_EQ(lines[5], "l1l2time: Trials: 0");
  EXPECT_EQ(debug[7], "L1 L2 Update Inside Differences: 0");

  for (int i = 1; i <= 100; ++i) QuoteLatencyStatistics::AddUpdateDelay(i);
  EXPECT_EQ(QuoteLatencyStatistics::UpdateDelays().size(), 100u);
  QuoteLatencyStatistics::AddUpdateDelay(101);  // the ten oldest go first
  std::vector<double> delays = QuoteLatencyStatistics::UpdateDelays();
  // The ring holds 100 delays. Adding to a full one drops ten and then appends, so 100 - 10 + 1 =
  // 91 remain, running from 11 to 101.
  ASSERT_EQ(delays.size(), 91u);
  EXPECT_EQ(delays.front(), 11);
  EXPECT_EQ(delays.back(), 101);

  // One non-empty and one empty first book of option quotes, counted while the switch is on.
  QuoteLatencyStatistics::SetEnabled(true);
  auto full = Observer::make_shared_d<Quote>(*host, "!IBM/C100");
  auto empty = Observer::make_shared_d<Quote>(*host, "!IBM/P100");
  full->detail->FirstBook(2);
  empty->detail->FirstBook(0);
  QuoteLatencyStatistics::SetEnabled(false);
  lines.clear();
  QuoteLatencyStatistics::Report(*host);
  // The minimum is taken over the delays still in the ring: 1 to 10 have been dropped, so 11 is
  // reported and not 1.
  EXPECT_EQ(lines[3], "l1l2time: Min: 11.000");
  EXPECT_EQ(lines[4], "l1l2time: Max: 101.000");
  // One of the two first books had entries, hence 1 and 50.000%.
  EXPECT_EQ(lines[6], "l1l2time: Nonempty L2 Snpashots: 1 (50.000%)");
  QuoteLatencyStatistics::Reset();
}

TEST_F(PositionCodeTest, FirstBookAndUpdateOfOptionQuotesOnly) {
  std::vector<std::string> lines;
  host->appDebugLog = [&](const std::string&, const std::string& t) { lines.push_back(t); };
  QuoteLatencyStatistics::Reset();
  QuoteLatencyStatistics::SetEnabled(true);
  auto stock = Observer::make_shared_d<Quote>(*host, "IBM");
  auto option = Observer::make_shared_d<Quote>(*host, "!IBM/C100");
  // A plain stock symbol is ignored even with the switch on and a non-empty book, so its time
  // stays 0.
  stock->detail->FirstBook(3);
  EXPECT_EQ(stock->detail->firstBookTime, 0);
  option->detail->FirstBook(0);  // an empty snapshot counts but logs nothing
  EXPECT_NE(option->detail->firstBookTime, 0);
  EXPECT_TRUE(lines.empty());
  int64_t first = option->detail->firstBookTime;
  // The empty snapshot already counted as the first book, so this fuller one must not move the
  // time from which the update delay is measured.
  option->detail->FirstBook(5);  // once only
  EXPECT_EQ(option->detail->firstBookTime, first);
  option->detail->FirstUpdate();
  EXPECT_NE(option->detail->firstUpdateTime, 0);
  ASSERT_EQ(lines.size(), 1u);
  // Only the start of the line is compared, because the measured delay differs from run to run;
  // rfind with position 0 matches nowhere but at the beginning.
  EXPECT_EQ(lines[0].rfind("Symbol = !IBM/C100, L2 update delay = ", 0), 0u) << lines[0];
  EXPECT_EQ(QuoteLatencyStatistics::UpdateDelays().size(), 1u);
  QuoteLatencyStatistics::SetEnabled(false);
  QuoteLatencyStatistics::Reset();
}

}  // namespace
