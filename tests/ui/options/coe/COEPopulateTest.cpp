// Sets of legs handed over by other windows: sides, ratios and the order quantity from the
// common divisor, reversing, the Multiple mode switch, the four-leg limit, and quantities of
// 0, which add nothing instead of dividing by zero.
#include "ui/options/coe/COEPopulate.h"

#include <gtest/gtest.h>

namespace coentry = nbui::options::coentry;

namespace {

using coentry::PlanPopulation;
using coentry::PopulationRequest;

PopulationRequest Request(std::vector<std::string> symbols, std::vector<int32_t> quantities, int32_t kind,
                          bool reverse = false) {
  PopulationRequest r;
  r.underlying = "XYZ";
  r.optionSymbols = std::move(symbols);
  r.quantities = std::move(quantities);
  r.kind = kind;
  r.reverse = reverse;
  return r;
}

TEST(COEPopulate, SidesRatiosAndQuantityFromTheCommonDivisor) {
  struct Case {
    const char* what;
    PopulationRequest request;
    std::vector<std::string> current;
    std::vector<int32_t> sideItems;
    std::vector<std::string> ratios;
    std::string quantity;
    int32_t divisor;
  };
  const Case cases[] = {
      {"+2/-4 kind 5", Request({"!A", "!B"}, {2, -4}, 5), {}, {900001, 901003}, {"1", "2"}, "2", 2},
      {"reverse one", Request({"!A"}, {3}, 5, true), {"!Z"}, {900003}, {"1"}, "3", 3},
      {"reverse two", Request({"!A", "!B"}, {-6, 9}, 5, true), {}, {900001, 901003}, {"2", "3"}, "3", 3},
      {"after a leg", Request({"!A"}, {-1}, 5), {"!Z"}, {901003}, {"1"}, "1", 1},
      {"chain buy", Request({"!A"}, {0}, 1), {}, {900001}, {""}, "", 1},
      {"chain sell", Request({"!A"}, {0}, 2), {}, {900003}, {""}, "", 1},
      {"chain two", Request({"!A", "!B"}, {0, 0}, 0), {}, {}, {"", ""}, "", 1},
      {"zero left out", Request({"!A", "!B", "!C"}, {0, 4, -2}, 5), {}, {900001, 901003}, {"2", "1"}, "2", 2},
  };
  for (const Case& c : cases) {
    const auto plan = PlanPopulation(c.request, c.current, false, false);
    EXPECT_EQ(plan.divisor, c.divisor) << c.what;
    EXPECT_EQ(plan.quantityText, c.quantity) << c.what;
    ASSERT_EQ(plan.legs.size(), c.ratios.size()) << c.what;
    std::vector<int32_t> sides;
    for (size_t i = 0; i < plan.legs.size(); ++i) {
      if (plan.legs[i].sideItem) sides.push_back(*plan.legs[i].sideItem);
      EXPECT_EQ(plan.legs[i].ratioText, c.ratios[i]) << c.what << " " << i;
    }
    EXPECT_EQ(sides, c.sideItems) << c.what;
    EXPECT_EQ(plan.clearLegs, c.request.reverse) << c.what;
  }
}

TEST(COEPopulate, OnlyZerosAddNothingAndSayWhy) {
  for (bool reverse : {false, true}) {
    const auto plan = PlanPopulation(Request({"!A", "!B"}, {0, 0}, 5, reverse), {}, false, false);
    EXPECT_TRUE(plan.nothingToAdd);
    EXPECT_TRUE(plan.legs.empty());
    EXPECT_EQ(plan.divisor, 1);
  }
  EXPECT_EQ(coentry::CommonDivisor({0, 0}), 0);
  EXPECT_EQ(coentry::CommonDivisor({-12, 18, 0, 30}), 6);
  EXPECT_EQ(coentry::CommonDivisor({7}), 7);
}

TEST(COEPopulate, ModeSwitchSingleReplacementAndTheFourLegLimit) {
  // Single mode: two legs need Multiple (the request is replayed); a known strategy too.
  EXPECT_TRUE(PlanPopulation(Request({"!A", "!B"}, {1, -1}, 5), {}, true, false).switchToMultiple);
  EXPECT_TRUE(PlanPopulation(Request({"!A"}, {0}, 1), {"!Z"}, true, false).removeSingleLeg);
  PopulationRequest butterfly = Request({"!A", "!B", "!C"}, {0, 0, 0}, 0);
  butterfly.strategyName = "Long Butterfly";
  EXPECT_TRUE(PlanPopulation(butterfly, {}, true, true).switchToMultiple);
  const auto strategy = PlanPopulation(butterfly, {"!Z"}, false, true);
  EXPECT_TRUE(strategy.clearLegs);
  EXPECT_EQ(strategy.legs.size(), 3u);
  // Three legs plus two: a beep, and only the first of the two is loaded.
  const auto plan = PlanPopulation(Request({"!D", "!E"}, {1, 1}, 5), {"!A", "!B", "!C"}, false, false);
  EXPECT_TRUE(plan.beep);
  ASSERT_EQ(plan.legs.size(), 1u);
  EXPECT_EQ(plan.legs[0].symbol, "!D");
  EXPECT_EQ(*plan.legs[0].sideItem, 903001);
  // The divisor is of every quantity of the request, the one past the limit too.
  const auto capped = PlanPopulation(Request({"!D", "!E"}, {2, 3}, 5), {"!A", "!B", "!C"}, false, false);
  EXPECT_EQ(capped.divisor, 1);
  ASSERT_EQ(capped.legs.size(), 1u);
  EXPECT_EQ(capped.legs[0].ratioText, "2");
  EXPECT_EQ(capped.quantityText, "1");
  // The request's first symbol already a leg: the order quantity stays.
  EXPECT_EQ(PlanPopulation(Request({"!A", "!B"}, {2, -4}, 5), {"!A"}, false, false).quantityText, "");
  // A symbol already a leg is not loaded again.
  EXPECT_TRUE(PlanPopulation(Request({"!A"}, {1}, 5), {"!A"}, false, false).legs.empty());
  // The equity leg's shares after the divisor, its side by the sign.
  PopulationRequest equity = Request({"!A"}, {-2}, 5);
  equity.withEquityLeg = true;
  equity.equityShares = 200;
  const auto eq = PlanPopulation(equity, {}, false, false);
  EXPECT_EQ(*eq.equityShares, 100);
  EXPECT_EQ(*eq.equitySideItem, 1201);
}

}  // namespace
