// The complex order entry's pure helpers: rounding, spread price, diagram position, the
// middle-out strike pick, strategy sides and the saved spreads text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/options/coe/COEPopulate.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

namespace coentry = nbui::options::coentry;

using nboptions::OptionProfitLoss;

namespace coehelperstest {
using namespace coentry;

TEST(COEHelpersTest, GcdAndRounding) {
  EXPECT_EQ(Gcd(12, 18), 6);
  EXPECT_EQ(Gcd(5, 0), 5);
  EXPECT_EQ(Gcd(0, 7), 7);
  EXPECT_EQ(Gcd(4, 2), 2);
  struct Case {
    double v;
    int decimals;
    double want;
  } cases[] = {{0.125, 2, 0.13}, {-0.125, 2, -0.13}, {234.49999999999997, 2, 234.5}, {1.23456, 4, 1.2346},
               {-1.23455, 4, -1.2346}, {0, 2, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundHalfAway(c.v, c.decimals), c.want) << c.v;
  // Amounts beyond what 32 bits hold still round.
  EXPECT_DOUBLE_EQ(RoundHalfAway(30000000.125, 2), 30000000.13);
  // The value 5e9 is itself past 32 bits, while 30000000.125 passes the signed limit once scaled
  // by 100 for two decimals, to 3000000012.5.
  EXPECT_DOUBLE_EQ(RoundHalfAway(-5e9 - 0.125, 2), -5e9 - 0.13);
  // The last two arguments are the fewest and the most decimals shown: 1.625 keeps its third
  // digit, and 1.50001 becomes 1.5000 at four and then loses the zeros beyond two.
  EXPECT_EQ(FormatDecimals(12.5, 2, 4), "12.50");
  EXPECT_EQ(FormatDecimals(1.625, 2, 4), "1.625");
  EXPECT_EQ(FormatDecimals(1.50001, 2, 4), "1.50");
  EXPECT_EQ(FormatDecimals(-0.00001, 2, 4), "0.00");
  EXPECT_EQ(FormatDecimals(3, 2, 2), "3.00");
}

TEST(COEHelpersTest, SpreadPriceRoundsEachLeg) {
  // The six figures are bid, ask, a second bid and ask, the last price and the multiplier.
  const LegQuoteFigures buyCall{2.30, 2.345, 0, 0, 0, 100}, sellCall{1.104, 1.20, 0, 0, 0, 100};
  const std::vector<SpreadLegValue> legs{{true, 1, buyCall}, {false, 1, sellCall}};
  // The bought leg takes the ask, 2.345 x 100 = 234.50, and the sold leg the bid, 1.104 x 100 =
  // 110.40, which leaves 124.10.
  EXPECT_DOUBLE_EQ(SpreadPrice(true, false, legs, std::nullopt), 124.10);
  // Each leg's amount rounds on its own: +-0.125 each.
  const LegQuoteFigures eighth{0.125, 0.125, 0, 0, 0, 1};
  EXPECT_DOUBLE_EQ(SpreadPrice(true, false, {{true, 1, eighth}}, std::nullopt), 0.13);
  EXPECT_DOUBLE_EQ(SpreadPrice(true, false, {{false, 1, eighth}}, std::nullopt), -0.13);
  // Single mode values every leg at ratio 1; the equity leg goes to four decimals.
  const std::vector<SpreadLegValue> ratioed{{true, 3, buyCall}};
  EXPECT_DOUBLE_EQ(SpreadPrice(true, true, ratioed, std::nullopt), 234.5);
  EXPECT_DOUBLE_EQ(SpreadPrice(true, false, ratioed, std::nullopt), 703.5);
  // 100 shares at 50.00005 come to 5000.005; rounding to two decimals would lose the half cent.
  const SpreadLegValue stock{true, 100, LegQuoteFigures{50.00001, 50.00005, 0, 0, 0, 1}};
  EXPECT_DOUBLE_EQ(SpreadPrice(true, false, {}, stock), 5000.005);
}

TEST(COEHelpersTest, LegValueFallsBackToTheAlternativePairThenTheLast) {
  // A quote pair is judged as a whole: in the third row the bid of 1.0 is usable, but the ask of
  // 1e9 rules the pair out, so the sale is valued at the last price, 0.9.
  struct Case {
    LegQuoteFigures q;
    // With natural set a buyer pays the ask and a seller gets the bid; without it the two sides
    // swap. Sold legs come out negative.
    bool natural, buying;
    double want;
  } cases[] = {
      {{1.0, 0, 1.10, 1.25, 0.9, 100}, true, true, 125},     // ask 0: the alternative pair
      {{1.0, 0, 1.10, 1.25, 0.9, 100}, false, true, 110},
      {{1.0, 1e9, 0, 0, 0.9, 100}, true, false, -90},        // neither ask in range: the last
      {{1.0, 1.2, 0, 0, 0, 100}, true, false, -100},
      {{1.0, 1.2, 0, 0, 0, 100}, false, false, -120},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LegMarketValue(c.natural, c.buying, 1, c.q), c.want);
}

TEST(COEHelpersTest, ProfitLossOfAButterflyAndACoveredCall) {
  ProfitLossInputs fly;
  fly.quantity = 1;
  fly.buyTotal = 3.0;  // legs priced per share: 2 + 1 bought, 2 x 0.5 sold
  fly.sellTotal = 1.0;
  // The fields run side, known, call or put, strike, contract shares, multiplier and ratio.
  fly.legs = {{kBuyOpen, true, 'C', 40, 100, 100, 1}, {kSellClose, true, 'C', 45, 100, 100, 2},
              {kBuyOpen, true, 'C', 50, 100, 100, 1}};
  fly.underlierLast = 45;
  const OptionProfitLoss pl = BuildProfitLoss(fly);
  ASSERT_EQ(pl.legs.size(), 3u);
  EXPECT_DOUBLE_EQ(pl.cost, 200);
  EXPECT_DOUBLE_EQ(pl.price, 45);
  EXPECT_DOUBLE_EQ(pl.legs[1].quantity, -200);
  // By hand: below 40 the cost is lost; at 45 the body pays 500 less the cost.
  EXPECT_DOUBLE_EQ(pl.ValueAt(35), -200);
  EXPECT_DOUBLE_EQ(pl.ValueAt(45), 300);
  EXPECT_DOUBLE_EQ(pl.ValueAt(55), -200);

  ProfitLossInputs cc;
  cc.quantity = 2;
  // In this mode the cost comes from netPrice, so the buy and sell totals stay unset.
  cc.pricesDerived = true;
  cc.netPrice = 48.5;  // 50 stock less 1.5 call, per share
  cc.hasEquityLeg = true;
  cc.equitySide = kEquityBuy;
  cc.equityShares = 100;
  cc.legs = {{kSellClose, true, 'C', 55, 100, 100, 1}};
  cc.underlierLast = 50;
  const OptionProfitLoss c = BuildProfitLoss(cc);
  ASSERT_EQ(c.legs.size(), 2u);
  EXPECT_EQ(c.legs[0].type, static_cast<uint32_t>('U'));
  EXPECT_DOUBLE_EQ(c.legs[0].quantity, 200);
  EXPECT_DOUBLE_EQ(c.legs[1].quantity, -200);
  EXPECT_DOUBLE_EQ(c.cost, 2 * 48.5 * 100);
  EXPECT_DOUBLE_EQ(c.ValueAt(50), 200 * 50 - 9700);
  // Above the strike the sold calls give back what the stock gains: 200 x 60 less 200 x 5 is 200 x
  // 55.
  EXPECT_DOUBLE_EQ(c.ValueAt(60), 200 * 55 - 9700);

  // Single mode, a hidden diagram: empty. Legs without a side or not in the chain: skipped.
  ProfitLossInputs single = fly;
  single.orderMode = kSingle;
  EXPECT_TRUE(BuildProfitLoss(single).legs.empty());
  ProfitLossInputs hidden = fly;
  hidden.show = false;
  EXPECT_TRUE(BuildProfitLoss(hidden).legs.empty());
  ProfitLossInputs partial = fly;
  partial.legs[0].side = 0;
  partial.legs[2].known = false;
  EXPECT_EQ(BuildProfitLoss(partial).legs.size(), 1u);
}

TEST(COEHelpersTest, ZeroOrNonFiniteMultiplierScalesByOne) {
  // Dividing the contract shares by these values would give an infinite, a zero or a NaN scale,
  // and the diagram needs finite numbers. A divisor of 1 stands in, so the scale is 100 and strike
  // 30 is drawn at 3000.
  for (double m : {0.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    ProfitLossInputs in;
    in.contractMultiplier = m;
    in.contractShares = 100;
    in.buyTotal = 1;
    in.legs = {{kBuyOpen, true, 'P', 30, 100, m, 1}};
    in.underlierLast = 31;
    const OptionProfitLoss pl = BuildProfitLoss(in);
    ASSERT_EQ(pl.legs.size(), 1u);
    EXPECT_TRUE(std::isfinite(pl.cost) && std::isfinite(pl.price) && std::isfinite(pl.legs[0].strike)) << m;
    EXPECT_DOUBLE_EQ(pl.legs[0].strike, 3000);
    EXPECT_DOUBLE_EQ(DiagramScale(100, m), 100);
  }
}

TEST(COEHelpersTest, MiddleOutPick) {
  std::vector<int> seen;
  const int picked = PickMiddleOut(9, [&](int i) {
    seen.push_back(i);
    return i == 6;
  });
  EXPECT_EQ(picked, 6);
  // The search starts at 9 / 2 = 4 and tries that index twice, once for each direction, then
  // alternates one up and one down. The predicate must therefore bear a repeated call.
  EXPECT_EQ(seen, (std::vector<int>{4, 4, 5, 3, 6}));
  EXPECT_EQ(PickMiddleOut(9, [](int) { return false; }), -1);
  EXPECT_EQ(PickMiddleOut(0, [](int) { return true; }), -1);
  // From index 2 the order is 2, 2, 3, 1, and the next step up leaves the list, so index 0 is not
  // reached.
  EXPECT_EQ(PickMiddleOut(4, [](int i) { return i == 0; }), -1);  // the upper side ends first
}

TEST(COEHelpersTest, StrategySides) {
  auto legs = [](std::vector<std::tuple<char, double, int64_t>> v) {
    std::vector<StrategyLegIn> out;
    for (auto& [cp, k, e] : v) out.push_back({cp, k, e});
    return out;
  };
  // Sides follow strikes and expirations, not the order of the legs. Kind 9 gets its strikes as
  // 50, 40, 45 and still sells two of the middle one; kind 10 buys the later expiration, and when
  // both are equal it sells the first leg.
  struct Case {
    int kind;
    std::vector<StrategyLegIn> in;
    std::vector<int32_t> sides, ratios;
    bool equity;
    int32_t equitySide;
  } cases[] = {
      {0, legs({{'C', 50, 1}}), {kSellClose}, {1}, true, kEquityBuy},
      {1, legs({{'P', 50, 1}}), {kBuyOpen}, {1}, true, kEquityBuy},
      {2, legs({{'P', 50, 1}}), {kSellClose}, {1}, true, kEquitySell},
      {3, legs({{'C', 40, 1}, {'C', 45, 1}}), {kBuyOpen, kSellClose}, {1, 1}, false, 0},
      {3, legs({{'P', 40, 1}, {'P', 45, 1}}), {kSellClose, kBuyOpen}, {1, 1}, false, 0},
      {4, legs({{'P', 40, 1}, {'P', 45, 1}}), {kBuyOpen, kSellClose}, {1, 1}, false, 0},
      {4, legs({{'C', 40, 1}, {'C', 45, 1}}), {kSellClose, kBuyOpen}, {1, 1}, false, 0},
      {5, legs({{'C', 45, 1}, {'P', 45, 1}}), {kBuyOpen, kBuyOpen}, {1, 1}, false, 0},
      {6, legs({{'C', 50, 1}, {'P', 40, 1}}), {kBuyOpen, kBuyOpen}, {1, 1}, false, 0},
      {7, legs({{'C', 45, 1}, {'P', 45, 1}}), {kSellClose, kSellClose}, {1, 1}, false, 0},
      {8, legs({{'C', 50, 1}, {'P', 40, 1}}), {kSellClose, kSellClose}, {1, 1}, false, 0},
      {9, legs({{'C', 50, 1}, {'C', 40, 1}, {'C', 45, 1}}), {kBuyOpen, kBuyOpen, kSellClose}, {1, 1, 2}, false, 0},
      {10, legs({{'C', 45, 2}, {'C', 45, 1}}), {kBuyOpen, kSellClose}, {1, 1}, false, 0},
      {10, legs({{'C', 45, 1}, {'C', 45, 1}}), {kSellClose, kBuyOpen}, {1, 1}, false, 0},
  };
  for (const Case& c : cases) {
    const StrategyPlan p = PlanStrategy(c.kind, c.in);
    EXPECT_EQ(p.sides, c.sides) << StrategyNames()[c.kind];
    EXPECT_EQ(p.ratios, c.ratios) << StrategyNames()[c.kind];
    EXPECT_EQ(p.equityLeg, c.equity);
    EXPECT_EQ(p.equitySide, c.equitySide);
    for (size_t i = 0; i < p.sides.size(); ++i)
      EXPECT_EQ(p.prices[i], p.sides[i] == kBuyOpen ? kPriceAsk : kPriceBid);
  }
  // A leg count that does not suit the kind, or a kind past the last name, gives an empty plan.
  EXPECT_TRUE(PlanStrategy(9, legs({{'C', 50, 1}})).sides.empty());
  EXPECT_TRUE(PlanStrategy(11, legs({{'C', 50, 1}})).sides.empty());
  EXPECT_EQ(StrategyKindFromName("Long Butterfly"), 9);
  EXPECT_EQ(StrategyKindFromName("long butterfly"), -1);
  EXPECT_EQ(StrategyNames().size(), 11u);
}

TEST(COEHelpersTest, SavedSpreadsText) {
  const auto today = std::make_tuple(2026, 12, 19);
  // A symbol with no expiration, such as a stock, returns nullopt, which must not count as
  // expired. A contract expiring today is still kept.
  auto expiry = [](const std::string& s) -> std::optional<std::tuple<int, int, int>> {
    if (s == "!OLD") return std::make_tuple(2026, 12, 18);
    if (s == "!TODAY") return std::make_tuple(2026, 12, 19);
    if (s == "!NEXT") return std::make_tuple(2027, 1, 15);
    return std::nullopt;
  };
  // Spreads are joined by &, a name ends at ?, legs are joined by +, and a leg reads
  // symbol=side=ratio.
  const std::string text = "Condor?!NEXT=1=1+!TODAY=3=1&Gone?!OLD=1=1&Covered?SPY=1=100+!NEXT=3=1&Short?!NEXT=1";
  SavedSpreadsRead r = ReadSavedSpreads(text, today, expiry);
  EXPECT_TRUE(r.dropped);
  EXPECT_EQ(r.count, 3);
  ASSERT_EQ(r.records.size(), 3u);
  // The kept spreads are copied as they were written, so the incomplete leg survives here although
  // its record has no symbols.
  EXPECT_EQ(r.text, "Condor?!NEXT=1=1+!TODAY=3=1&Covered?SPY=1=100+!NEXT=3=1&Short?!NEXT=1");
  EXPECT_EQ(r.records[0].symbols, (std::vector<std::string>{"!NEXT", "!TODAY"}));
  EXPECT_EQ(r.records[0].sides, (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(r.records[1].HasEquityLeg());
  EXPECT_EQ(r.records[1].ratios, (std::vector<int32_t>{100, 1}));
  EXPECT_TRUE(r.records[2].symbols.empty());  // a leg of two pieces is skipped, the spread kept

  // A side that is not a number reads as 0 and does not drop the spread.
  EXPECT_FALSE(ReadSavedSpreads("A?!NEXT=x=2", today, expiry).dropped);
  EXPECT_EQ(ReadSavedSpreads("A?!NEXT=x=2", today, expiry).records[0].sides[0], 0);
  EXPECT_EQ(ReadSavedSpreads("", today, expiry).count, 0);

  EXPECT_EQ(RemoveSavedSpreadText(r.text, "Covered"), "Condor?!NEXT=1=1+!TODAY=3=1&Short?!NEXT=1");
  EXPECT_EQ(RemoveSavedSpreadText("Only?!NEXT=1=1", "Only"), "");
  SavedSpread s{"New", {"SPY", "!NEXT"}, {2, 4}, {100, 1}};
  EXPECT_EQ(AppendSavedSpreadText("", s), "New?SPY=2=100+!NEXT=4=1");
  EXPECT_EQ(AppendSavedSpreadText("A?!X=1=1", s), "A?!X=1=1&New?SPY=2=100+!NEXT=4=1");
  // An unknown code falls back to position 4, which is Day.
  EXPECT_EQ(TifPositionOfCode(99996), 6);
  EXPECT_EQ(TifPositionOfCode(12345), 4);
}

}  // namespace coehelperstest
