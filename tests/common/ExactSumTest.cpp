#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "common/ExactSum.h"

using nbcommon::ExactSum;

namespace {

// Doubles whose exact sum fits a quad's 113 bits: the quad sum rounded once is the reference.
TEST(ExactSum, TheValueIsTheExactSumRoundedOnceInAnyOrder) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-20, 40);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> terms;
    for (int i = 0; i < 300; ++i) terms.push_back(std::ldexp(mantissa(rng), exponent(rng)));
    __float128 exact = 0;
    ExactSum sum;
    for (double t : terms) {
      exact += t;
      sum.Add(t);
    }
    ASSERT_EQ(sum.Value(), static_cast<double>(exact)) << "round " << round;
    std::shuffle(terms.begin(), terms.end(), rng);
    ExactSum shuffled;
    for (double t : terms) shuffled.Add(t);
    ASSERT_TRUE(shuffled == sum) << "round " << round;
    ASSERT_EQ(shuffled.Value(), sum.Value());
  }
}

TEST(ExactSum, TermsTakenAwayLeaveWhatTheOthersSum) {
  struct Case {
    std::vector<double> kept, gone;
    double value;
  };
  const double max = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const Case cases[] = {
      {{1}, {1e300, -1e300}, 1},
      {{0.1, 0.2}, {0.3}, 0.1 + 0.2},  // an IEEE sum of two is their exact sum rounded once
      {{-0.1, -0.2}, {5e-324}, -0.1 - 0.2},
      {{tiny, tiny}, {1, 1e-300}, 2 * tiny},
      {{max, max, -max}, {1}, max},  // the middle sum is beyond a double, the total is not
      {{1, std::ldexp(1, -53)}, {}, 1},  // a tie goes to the even neighbour
      {{1, std::ldexp(1, -53), std::ldexp(1, -200)}, {}, 1 + std::ldexp(1, -52)},  // past the tie
      {{}, {std::numeric_limits<double>::infinity(), std::nan("")}, 0},
  };
  for (const Case& c : cases) {
    ExactSum sum;
    for (double g : c.gone) sum.Add(g);
    for (double k : c.kept) sum.Add(k);
    for (double g : c.gone) sum.Subtract(g);
    EXPECT_EQ(sum.Value(), c.value) << c.kept.size() << " kept, " << c.gone.size() << " gone";
    ExactSum direct;
    for (double k : c.kept) direct.Add(k);
    EXPECT_TRUE(sum == direct);
  }
  ExactSum special;
  special.Add(1);
  special.Add(std::numeric_limits<double>::infinity());
  EXPECT_EQ(special.Value(), std::numeric_limits<double>::infinity());
  special.Add(-std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(special.Value()));
  EXPECT_FALSE(special == ExactSum());
}

// More terms than fit between two carry passes: the digits carry on the way without loss.
TEST(ExactSum, ManyLargeTermsCarryWithoutLoss) {
  ExactSum sum;
  const double big = std::ldexp(1.0, 1000) * 1.9999999999999998;
  for (int i = 0; i < 1 << 23; ++i) sum.Add(big);
  for (int i = 0; i < (1 << 23) - 1; ++i) sum.Subtract(big);
  EXPECT_EQ(sum.Value(), big);
}

}  // namespace
