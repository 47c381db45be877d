/*
 * Checks how a direct book turns raw price levels into the shown levels a window would display.
 * Levels go in one at a time through SetLevel or as whole messages through Apply, and the tests
 * then read the raw maps, the shown maps and the best levels back. Each test builds its own book,
 * so none depends on another. Depth is set before any levels go in, and a later change of price
 * scale is followed by Rebuild.
 */
#include <gtest/gtest.h>

#include "Business/marketdata/DirectBookLevels.h"
#include "Business/quotes/QuoteMessages.h"

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbmarketdata::DirectBookLevels;
using nbmarketdata::DirectBookShownLevel;

namespace {

using namespace QuoteMessages;

// One SetLevel call; size 0 takes the level at that price out.
struct Step {
  bool isBid;
  double price;
  int32_t size;
  int32_t extra = DirectBookLevels::kNoExtra;
};

// Keeps the map's own order, which the expected lists show as rising on both sides: the best bid
// comes last, the best ask first.
std::vector<double> Prices(const DirectBookLevels::ShownMap& shown) {
  std::vector<double> out;
  for (auto& [p, l] : shown) out.push_back(p);
  return out;
}

// Each case replays its steps on a fresh book and compares only the end state. In the last one
// depth 2 first shows 10.01 and 10.02; removing 10.01 lets 10.03 in, and removing 10.02 leaves
// 10.03 alone.
TEST(DirectBookLevelsTest, ShownLevelsFollowDepthLotsAndScale) {
  struct Case {
    const char* name;
    int64_t depth;
    bool lots;
    std::vector<Step> steps;
    std::vector<double> shownBids, shownAsks;
  } cases[] = {
      {"depth 2 shows the best two", 2, true, {{true, 10.00, 100}, {true, 9.99, 200}, {true, 9.98, 300}},
       {9.99, 10.00}, {}},
      {"removing the best brings the next in", 2, true,
       {{true, 10.00, 100}, {true, 9.99, 200}, {true, 9.98, 300}, {true, 10.00, 0}}, {9.98, 9.99}, {}},
      {"a better level pushes the worst out", 2, true,
       {{true, 9.99, 100}, {true, 9.98, 100}, {true, 10.01, 100}}, {9.99, 10.01}, {}},
      {"50 shares are not shown in lots", 3, true, {{false, 10.05, 50}, {false, 10.06, 100}}, {}, {10.06}},
      {"50 shares are shown in shares", 3, false, {{false, 10.05, 50}, {false, 10.06, 100}}, {}, {10.05, 10.06}},
      {"growing to a lot shows it", 3, true, {{false, 10.05, 50}, {false, 10.05, 150}}, {}, {10.05}},
      {"depth 0 shows nothing", 0, false, {{true, 10.00, 100}, {false, 10.01, 100}}, {}, {}},
      {"asks refill in rising order", 2, false,
       {{false, 10.01, 1}, {false, 10.02, 1}, {false, 10.03, 1}, {false, 10.01, 0}, {false, 10.02, 0}}, {}, {10.03}},
  };
  for (const Case& c : cases) {
    DirectBookLevels book("IBM", "ARCA");
    book.depth = c.depth;
    book.sizesInLots = c.lots;
    for (const Step& s : c.steps) {
      bool changed = false;
      book.SetLevel(s.isBid, s.price, s.size, changed, s.extra);
    }
    EXPECT_EQ(Prices(book.shownBids), c.shownBids) << c.name;
    EXPECT_EQ(Prices(book.shownAsks), c.shownAsks) << c.name;
  }
}

TEST(DirectBookLevelsTest, RawLevelsAggregateAtThePriceScale) {
  DirectBookLevels book("IBM", "ARCA");
  book.depth = 5;
  bool changed = false;
  // Asks round up to the cent here, so 10.001 and 10.004 both land on 10.01: two raw levels, one
  // shown level of 100 + 200 = 300, whose extreme is the lower raw price.
  book.SetLevel(false, 10.001, 100, changed, 7);
  book.SetLevel(false, 10.004, 200, changed, DirectBookLevels::kNoExtra);
  ASSERT_EQ(book.askLevels.size(), 2u);
  ASSERT_EQ(book.shownAsks.size(), 1u);
  const DirectBookShownLevel& level = book.shownAsks.begin()->second;
  EXPECT_NEAR(level.price, 10.01, 1e-9);
  EXPECT_EQ(level.size, 300);
  EXPECT_NEAR(level.extremePrice, 10.001, 1e-9);
  EXPECT_EQ(level.extra, 7);  // kept when the second level gives none

  // Bids round down; the extreme is the highest raw price.
  book.SetLevel(true, 9.996, 100, changed, 1);
  book.SetLevel(true, 9.991, 100, changed, 2);
  EXPECT_NEAR(book.BestShownBid().price, 9.99, 1e-9);
  EXPECT_NEAR(book.BestShownBid().extremePrice, 9.996, 1e-9);
  EXPECT_EQ(book.BestShownBid().size, 200);

  // A finer scale separates them again.
  book.priceScale = 1000;
  // Regroups the raw levels already held: in steps of 0.001, 10.001 and 10.004 no longer share a
  // level, nor do 9.996 and 9.991.
  book.Rebuild();
  EXPECT_EQ(book.shownAsks.size(), 2u);
  EXPECT_EQ(book.shownBids.size(), 2u);
}

TEST(DirectBookLevelsTest, MessagesKeepExtraAndTellWhichSideChanged) {
  DirectBookLevels book("IBM", "ARCA");
  book.depth = 3;
  MsgRspECN full;
  full.SetMmid("ARCA");
  // Each entry is price, size and extra.
  full.bids = {{10.00, 100, 5}, {9.99, 200, 6}};
  full.asks = {{10.02, 300, 7}};
  bool bidChanged = false, askChanged = false;
  book.Apply(&full, bidChanged, askChanged);
  EXPECT_TRUE(bidChanged);
  EXPECT_TRUE(askChanged);
  EXPECT_EQ(book.BestBid().extra, 5);

  // An update without a level value keeps the level's extra; below the best it changes
  // no best, and the previous best is remembered.
  MsgRspECNUpdate update;
  update.SetMmid("ARCA");
  update.side = 'B';
  update.price = 9.99;
  update.size = 400;
  // Both flags are still true from the snapshot, so they are cleared before the next Apply is
  // judged.
  bidChanged = askChanged = false;
  book.Apply(&update, bidChanged, askChanged);
  EXPECT_FALSE(bidChanged);
  EXPECT_FALSE(askChanged);
  EXPECT_EQ(book.bidLevels.at(9.99).extra, 6);
  EXPECT_EQ(book.bidLevels.at(9.99).size, 400);
  EXPECT_NEAR(book.previousBestBid.price, 10.00, 1e-9);

  // 10.01 beats the snapshot's 10.02, so the best ask changes and 10.02 becomes the previous one.
  update.side = 'S';
  update.price = 10.01;
  update.size = 100;
  book.Apply(&update, bidChanged, askChanged);
  EXPECT_TRUE(askChanged);
  EXPECT_NEAR(book.previousBestShownAsk.price, 10.02, 1e-9);
  EXPECT_NEAR(book.BestShownAsk().price, 10.01, 1e-9);

  // Other messages are ignored.
  MsgRspError error;
  book.Apply(&error, bidChanged, askChanged);
  // The two asks are 10.02 from the snapshot and 10.01 from the update.
  EXPECT_EQ(book.askLevels.size(), 2u);
}

TEST(DirectBookLevelsTest, EmptyBookAnswersEmptyLevels) {
  DirectBookLevels book("IBM", "OPEN");
  // With no levels, the best-level calls still answer, with size 0 and no extra.
  for (int32_t size : {book.BestBid().size, book.BestAsk().size, book.BestShownBid().size, book.BestShownAsk().size})
    EXPECT_EQ(size, 0);
  for (int32_t extra :
       {book.BestBid().extra, book.BestAsk().extra, book.BestShownBid().extra, book.BestShownAsk().extra})
    EXPECT_EQ(extra, DirectBookLevels::kNoExtra);
  // The opening book's extremes are fixed.
  book.depth = 1;
  bool changed = false;
  book.SetLevel(false, 10.00, 100, changed, DirectBookLevels::kNoExtra);
  // A second size at the same price leaves the extreme at its fixed value, not at the raw 10.00.
  book.SetLevel(false, 10.00, 200, changed, DirectBookLevels::kNoExtra);
  EXPECT_NEAR(book.BestShownAsk().extremePrice, 99999.99, 1e-9);
}

}  // namespace
