// The order's recompute: completeness bits (the root filled from the underlying), the sums,
// the net price and its side letter, and when the order can be sent or saved.
#include "ui/options/coe/COERecompute.h"

#include <gtest/gtest.h>

namespace coentry = nbui::options::coentry;

namespace {

using coentry::RecomputeInput;
using coentry::RecomputeRow;

RecomputeRow Leg(int side, double price, bool complete = true) {
  RecomputeRow r;
  r.type = r.expiration = r.strike = complete;
  r.root = complete ? "XYZ" : "";
  r.side = complete ? side : 0;
  r.ratioSet = complete;
  r.priceText = complete && price > 0;
  r.price = price;
  r.bid = price - 0.05;
  r.ask = price + 0.05;
  return r;
}

RecomputeInput TwoLegs(double buyPrice, double sellPrice) {
  RecomputeInput in;
  in.underlying = "XYZ";
  in.quantity = 5;
  in.legCount = 2;
  in.rows = {Leg(1, buyPrice), Leg(4, sellPrice), Leg(0, 0, false)};
  in.rows[2].trailing = true;
  return in;
}

TEST(COERecompute, SumsNetPriceAndSideLetter) {
  struct Case {
    double buy, sell;
    double buySum, sellSum, net;
    const char* text;
    char side;
    double price;
  };
  for (const Case& c : {Case{2.10, 1.00, 10.50, 5.00, 5.50, "1.10", 'B', 1.10},
                        Case{1.00, 2.10, 5.00, 10.50, -5.50, "-1.10", 'S', 1.10}}) {
    const auto out = coentry::Recompute(TwoLegs(c.buy, c.sell));
    EXPECT_NEAR(out.buySum, c.buySum, 1e-9);
    EXPECT_NEAR(out.sellSum, c.sellSum, 1e-9);
    EXPECT_NEAR(out.netAmount, c.net, 1e-9);
    EXPECT_EQ(out.netPriceText, c.text);
    EXPECT_EQ(out.side, c.side);
    EXPECT_NEAR(out.price, c.price, 1e-9);
    EXPECT_TRUE(out.sendable);
    EXPECT_TRUE(out.saveable);
    EXPECT_EQ(out.lastRowWithData, 1);
  }
  // Single mode shows the absolute value.
  RecomputeInput single = TwoLegs(1.00, 2.10);
  single.multiple = false;
  EXPECT_EQ(coentry::Recompute(single).netPriceText, "1.10");
}

TEST(COERecompute, RowsThatStopSendingOrSaving) {
  // A trailing row with only its type chosen.
  RecomputeInput partial = TwoLegs(2.10, 1.00);
  partial.rows[2].type = true;
  auto out = coentry::Recompute(partial);
  EXPECT_FALSE(out.sendable);
  EXPECT_FALSE(out.saveable);
  EXPECT_EQ(out.lastRowWithData, 2);
  // The entry row holding only the underlying's root is untouched.
  RecomputeInput preset = TwoLegs(2.10, 1.00);
  preset.rows[2].root = "XYZ";
  out = coentry::Recompute(preset);
  EXPECT_TRUE(out.sendable);
  EXPECT_TRUE(out.saveable);
  EXPECT_EQ(out.lastRowWithData, 1);
  // Type, expiration and strike without a root: the underlying without its dot is the root.
  RecomputeInput index = TwoLegs(2.10, 1.00);
  index.underlying = ".SPX";
  index.rows[1].root.clear();
  out = coentry::Recompute(index);
  EXPECT_EQ(out.roots[1], "SPX");
  EXPECT_EQ(out.bits[1], uint32_t{coentry::kRowComplete});
  // A missing price; a market order needs none.
  RecomputeInput noPrice = TwoLegs(2.10, 0);
  EXPECT_FALSE(coentry::Recompute(noPrice).sendable);
  noPrice.market = true;
  out = coentry::Recompute(noPrice);
  EXPECT_TRUE(out.sendable);
  EXPECT_EQ(out.netPriceText, "Market");
  // A stop order at a net price of 0 is not sent.
  RecomputeInput stop = TwoLegs(1.00, 1.00);
  stop.stop = true;
  EXPECT_FALSE(coentry::Recompute(stop).sendable);
  // An equity leg without a side stops the order; complete, it adds its shares in contracts.
  RecomputeInput equity = TwoLegs(2.10, 1.00);
  equity.equityLeg = true;
  equity.equityShares = 200;
  equity.equityPrice = 50;
  equity.equityPriceText = true;
  EXPECT_FALSE(coentry::Recompute(equity).sendable);
  equity.equitySide = 1;
  out = coentry::Recompute(equity);
  EXPECT_TRUE(out.sendable);
  EXPECT_NEAR(out.buySum, 10.50 + 2 * 50 * 5, 1e-9);
}

}  // namespace
