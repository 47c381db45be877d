/*
 * Runs tables of edge cases through the sale condition check and the quantity helpers, which share
 * a tolerance of 1e-8, and checks that copying an order route gives independent maps.
 */
#include <gtest/gtest.h>

#include "Business/orders/OrderRouter.h"
#include "Business/secmaster/ConditionCodes.h"
#include "Business/secmaster/UnderlierRecords.h"

using nborders::OrderRoute;

using nbsecmaster::IsNearZero;
namespace SaleConditions = nbsecmaster::SaleConditions;
using nbsecmaster::TakeQuantity;

namespace {

// Text stops being regular as soon as one bracket pair holds exactly a listed code, so "[TRX]"
// matches but "[TR]" does not. Empty or unclosed brackets count for nothing.
TEST(SaleConditions, IsRegular) {
  struct Case {
    const char* text;
    bool regular;
  } cases[] = {
      {"", true},
      {"no brackets", true},
      {"[LX]", false},
      {"[lx]", true},  // case matters
      {"[XL]", true},
      {"[X", true},
      {"[]", true},
      {"[[X]", false},  // the second '[' is tried too
      {"sold 100 [M] at 10", false},
      {"[T] then [d]", false},
      {"[TRX]", false},
      {"[TR]", true},
      {"[DP]", false},
      {"[D]", true},
      {"[2][1]", false},
      {"[3]", true},
      {"[c] [C]", false},
      {"trailing [", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SaleConditions::IsRegular(c.text), c.regular) << c.text;
}

// Returns the share of the wanted quantity that could be filled and reduces the remaining amount
// in place: 50 left against 200 wanted gives 0.25 and leaves 0. A difference within the tolerance
// counts as a full fill, and wanting 0 gives 0.
TEST(UnderlierRecords, TakeQuantity) {
  struct Case {
    double remaining, wanted, fraction, left;
  } cases[] = {
      {300, 100, 1.0, 200},
      {50, 200, 0.25, 0},
      {100.000000005, 100, 1.0, 0},
      {99.999999995, 100, 1.0, 0},
      {0.000000005, 100, 0, 0},
      {-0.000000005, 0, 0, 0},
      {100.00000002, 100, 1.0, 0.00000002},
  };
  for (const Case& c : cases) {
    double remaining = c.remaining;
    EXPECT_DOUBLE_EQ(TakeQuantity(remaining, c.wanted), c.fraction) << c.remaining << " " << c.wanted;
    EXPECT_NEAR(remaining, c.left, 1e-12) << c.remaining << " " << c.wanted;
  }
}

// The bound is exclusive on both sides: 1e-8 itself is not near zero.
TEST(UnderlierRecords, IsNearZero) {
  struct Case {
    double value;
    bool nearZero;
  } cases[] = {{0, true}, {1e-8, false}, {-1e-8, false}, {9.9e-9, true}, {-9.9e-9, true}, {1, false}};
  for (const Case& c : cases) EXPECT_EQ(IsNearZero(c.value), c.nearZero) << c.value;
}

TEST(UnderlierRecords, CopiedRouteSharesNothing) {
  OrderRoute source;
  source.filter = {{"SYM", "IBM"}};
  source.settings = {{"Market", "NSDQ"}};
  auto copy = std::make_shared<OrderRoute>(source);
  copy->filter["EX"] = "ARCA";
  copy->settings["Market"] = "ARCA";
  EXPECT_EQ(source.filter.size(), 1u);
  EXPECT_EQ(source.settings.at("Market"), "NSDQ");
}

}  // namespace
