/*
 * Checks price grid arithmetic through static calls with no shared state: first which tick count a
 * price gets, then rounding, which depends on that choice.
 */
#include "runtime/PriceGrid.h"

#include <gtest/gtest.h>

using nbrt::kRoundDown;
using nbrt::kRoundNearest;
using nbrt::kRoundUp;

namespace {

TEST(PriceGridTest, TheFineGridEndsAtOnePointZeroOne) {
  struct Case {
    double price;
    int32_t scale;
    int32_t ticks;
    int32_t decimals;
  };
  // The caller's scale counts only from 1.01 up: 1.0 with scale 256 still gives 10000, while 1.01
  // gives 256.
  const Case cases[] = {
      {-5.0, 100, 10000, 4},  {0.0, 100, 10000, 4},   {0.5, 100, 10000, 4},  {1.0, 256, 10000, 4},
      {1.0099, 100, 10000, 4}, {1.01, 100, 100, 2},    {1.01, 256, 256, 2},   {10.0, 1000, 1000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    EXPECT_EQ(PriceGrid::TicksPerDollar(c.price, c.scale), c.ticks);
    EXPECT_EQ(PriceGrid::Decimals(c.price), c.decimals);
  }
  EXPECT_EQ(PriceGrid::TicksPerDollar(25.0), 100);
}

TEST(PriceGridTest, AnOptionIsOnTheFineGridAtAnyPrice) {
  EXPECT_EQ(PriceGrid::TicksPerDollar("O", 25.0), 10000);
  // Price and scale would give 256 here, as for "E" below; "O" overrides both.
  EXPECT_EQ(PriceGrid::TicksPerDollar("O", 25.0, 256), 10000);
  EXPECT_EQ(PriceGrid::TicksPerDollar("E", 25.0, 256), 256);
  EXPECT_EQ(PriceGrid::TicksPerDollar("E", 0.5, 256), 10000);
  EXPECT_EQ(PriceGrid::TicksPerDollar("", 25.0), 100);
}

TEST(PriceGridTest, RoundsToTheTickOfThePrice) {
  struct Case {
    double price;
    int mode;
    double rounded;
  };
  // 0.12345 is 1234.5 fine ticks, so down gives 0.1234. Prices already on a tick must stay put
  // even when rounding up.
  const Case cases[] = {
      {0.12345, kRoundDown, 0.1234}, {0.12341, kRoundUp, 0.1235},   {0.12346, kRoundNearest, 0.1235},
      {12.345, kRoundDown, 12.34},   {12.341, kRoundUp, 12.35},     {12.345001, kRoundNearest, 12.35},
      {1.0099, kRoundUp, 1.0099},    {1.01, kRoundDown, 1.01},      {12.34, kRoundUp, 12.34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    // The tolerance absorbs binary fraction error yet is far below the finest tick, 0.0001.
    EXPECT_NEAR(PriceGrid::RoundToTick(c.price, 100, c.mode), c.rounded, 1e-9);
  }
}

}  // namespace
