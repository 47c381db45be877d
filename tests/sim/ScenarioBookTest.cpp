// The venue book the simulated quote server and executor share: which entries an order to a
// route takes, venue rejections and the scenario lines.
#include <gtest/gtest.h>

#include "sim/ScenarioBook.h"

namespace {

TEST(ScenarioBookTest, AnOrderTakesItsVenuesEntriesAtItsLimitOrBetter) {
  struct Case {
    const char* route;
    double limit;
    bool market;
    int32_t shares;
    int32_t available;
    int32_t taken;  // total shares
    int entries;    // entries it took from
  } cases[] = {
      {"ARCA", 10.01, false, 1000, 300, 300, 2},  // both ARCA offers, not the market makers'
      {"ARCA", 10.00, false, 1000, 100, 100, 1},  // the better one only
      {"ARCA", 9.99, false, 1000, 0, 0, 0},
      {"MMAA", 10.05, false, 150, 200, 150, 1},
      {"SOES", 10.05, false, 1000, 500, 500, 2},  // every market maker, no ECN
      {"EDGX", 0, true, 1000, 0, 0, 0},           // a venue with nothing shown
      {"ARCA", 0, true, 1000, 300, 300, 2},       // a market order: any price
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route + std::string(" ") + std::to_string(c.limit));
    nbsim::ScenarioBook book;
    ASSERT_EQ(book.LoadLine("ecn ARCA EDGX"), 1);
    for (const char* line : {"book IBM S ARCA 10.00 100", "book IBM S MMAA 10.01 200", "book IBM S ARCA 10.01 200",
                             "book IBM S MMBB 10.02 300", "book IBM B ARCA 9.99 100"})
      ASSERT_EQ(book.LoadLine(line), 1) << line;
    EXPECT_EQ(book.Available("IBM", true, c.route, c.limit, c.market), c.available);
    auto taken = book.Take("IBM", true, c.route, c.limit, c.market, c.shares);
    int32_t total = 0;
    for (const auto& t : taken) total += t.shares;
    EXPECT_EQ(total, c.taken);
    EXPECT_EQ(static_cast<int>(taken.size()), c.entries);
    EXPECT_EQ(book.Side("IBM", 'B').size(), 1u);  // a buy never touches the bids
  }
}

TEST(ScenarioBookTest, RejectionsWatchersAndMalformedLines) {
  nbsim::ScenarioBook book;
  EXPECT_EQ(book.LoadLine("reject-venue EDGX venue closed"), 1);
  EXPECT_EQ(book.Rejection("EDGX"), std::optional<std::string>("venue closed"));
  EXPECT_FALSE(book.Rejection("ARCA"));
  book.AcceptVenue("EDGX");
  EXPECT_FALSE(book.Rejection("EDGX"));

  std::vector<std::string> changed;
  const int id = book.Watch([&](const std::string& symbol) { changed.push_back(symbol); });
  book.Add("IBM", 'S', "ARCA", 10.00, 100);
  book.Take("IBM", true, "MMAA", 10.00, false, 100);  // nothing taken: no change
  book.Take("IBM", true, "ARCA", 10.00, false, 100);
  book.Unwatch(id);
  book.Add("IBM", 'S', "ARCA", 10.00, 100);
  EXPECT_EQ(changed, (std::vector<std::string>{"IBM", "IBM"}));

  for (const char* line : {"book IBM X ARCA 10 100", "book IBM S ARCA 10", "book IBM S ARCA 10 0", "ecn", "reject-venue"})
    EXPECT_EQ(book.LoadLine(line), -1) << line;
  EXPECT_EQ(book.LoadLine("account A pw"), 0);
}

}  // namespace
