// The expiration profit and loss curve: worked positions with their points and axis ranges,
// the polyline reproducing the payoff anywhere, the tolerant comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Business/options/OptionProfitLoss.h"

using nboptions::OptionProfitLoss;
using nboptions::ProfitLossLeg;
using nboptions::RoundAxisEnds;

namespace {

using Points = std::vector<OptionProfitLoss::Point>;

// A leg is type, strike and signed quantity, negative when sold; type U is the underlying itself
// and its strike is given as 0. A negative cost is money received: the short put with cost -300
// shows a profit of 300 above its strike.
OptionProfitLoss Position(std::vector<ProfitLossLeg> legs, double cost, double price = 0) {
  OptionProfitLoss p;
  p.legs = std::move(legs);
  p.cost = cost;
  p.price = price;
  return p;
}

// Lies far outside every axis range used here, so a range still holding it was not written by
// BuildCurve.
constexpr double kUnset = -12345;

struct Curve {
  Points points;
  double xmin = kUnset, xmax = kUnset, ymax = kUnset, ymin = kUnset;
};

Curve Build(const OptionProfitLoss& p) {
  Curve c;
  p.BuildCurve(c.points, c.xmin, c.xmax, c.ymax, c.ymin);
  return c;
}

// Long call, cost 200: the break-even is 50 + 200/100 = 52, and at the right end 52.5 the value is
// 2.5 * 100 - 200 = 50. The flat low of -200 gets a margin of 15% of the 200 between the strike
// and break-even values, giving ymin -230. An extreme reached only at a sloping end gets no
// margin, so ymax stays 50.
TEST(OptionProfitLoss, WorkedPositions) {
  const struct {
    const char* name;
    OptionProfitLoss position;
    Points points;
    double xmin, xmax, ymax, ymin;
  } cases[] = {
      {"shares only", Position({{'U', 0, 100}}, 5000, 50), {{49.92, -8}, {50, 0}, {50.08, 8}}, 49.92, 50.08, 8, -8},
      {"long call", Position({{'C', 50, 100}}, 200), {{49.5, -200}, {50, -200}, {52, 0}, {52.5, 50}}, 49.5, 52.5, 50, -230},
      {"long straddle",
       Position({{'C', 50, 100}, {'P', 50, 100}}, 500),
       {{42, 300}, {45, 0}, {50, -500}, {55, 0}, {58, 300}},
       42, 58, 300, -575},
      {"bull call spread",
       Position({{'C', 50, 100}, {'C', 55, -100}}, 200),
       {{49, -200}, {50, -200}, {52, 0}, {55, 300}, {56, 300}},
       49, 56, 375, -275},
      {"short put", Position({{'P', 40, -100}}, -300), {{36.5, -50}, {37, 0}, {40, 300}, {40.5, 300}}, 36.5, 40.5, 345, -50},
      {"iron condor",
       Position({{'P', 90, 100}, {'P', 95, -100}, {'C', 105, -100}, {'C', 110, 100}}, -200),
       {{85, -300}, {90, -300}, {93, 0}, {95, 200}, {105, 200}, {107, 0}, {110, -300}, {115, -300}},
       85, 115, 275, -375},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Curve got = Build(c.position);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(got.points.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(got.points[i].first, c.points[i].first, 1e-9) << i;
      EXPECT_NEAR(got.points[i].second, c.points[i].second, 1e-9) << i;
    }
    EXPECT_NEAR(got.xmin, c.xmin, 1e-9);
    EXPECT_NEAR(got.xmax, c.xmax, 1e-9);
    EXPECT_NEAR(got.ymax, c.ymax, 1e-9);
    EXPECT_NEAR(got.ymin, c.ymin, 1e-9);
  }
}

// Positions that give no curve or no ranges: the ranges keep what the caller had.
TEST(OptionProfitLoss, DegenerateCurvesKeepTheRanges) {
  EXPECT_TRUE(Build(Position({}, 0, 50)).points.empty());
  // Shares alone have no strike to place the curve around, so with a price of 0 as well there are
  // no points.
  EXPECT_TRUE(Build(Position({{'U', 0, 100}}, 100, 0)).points.empty());
  // One strike bought and sold: the same value everywhere; the probes stay, no ranges.
  const Curve flat = Build(Position({{'C', 50, 100}, {'C', 50, -100}}, 0));
  ASSERT_EQ(flat.points.size(), 3u);
  EXPECT_NEAR(flat.points[0].first, 49.95, 1e-9);
  EXPECT_NEAR(flat.points[2].first, 50.05, 1e-9);
  EXPECT_EQ(flat.xmin, kUnset);
  EXPECT_EQ(flat.ymin, kUnset);
  // Strikes 5e-9 apart are one key, the first leg's.
  const Curve near = Build(Position({{'C', 50, 100}, {'C', 50 + 5e-9, 100}}, 400));
  for (const auto& [x, y] : near.points) EXPECT_FALSE(x > 50 && x < 50 + 1e-8) << x;
  // An unknown leg type: no curve at all, so nothing undefined reaches the diagram.
  EXPECT_TRUE(std::isnan(Position({{'X', 50, 100}}, 0).ValueAt(50)));
  const Curve unknown = Build(Position({{'C', 50, 100}, {'X', 55, 100}}, 0));
  EXPECT_TRUE(unknown.points.empty());
  EXPECT_EQ(unknown.xmin, kUnset);
}

// Axis ends are whole steps; quotients beyond 32 bits stay exact (through a 32-bit integer
// they wrapped and put the axis somewhere else).
TEST(OptionProfitLoss, AxisEndsAreWholeStepsBeyondThirtyTwoBits) {
  // dx is the margin wanted on each side. It is rounded up to a step, and each end moves outward
  // to a whole multiple of that step. For 45 to 55 with dx 1.5 the step is 2: 45 - 1.5 = 43.5 goes
  // down to 42, and 55 + 1.5 = 56.5 goes up to 58.
  const struct {
    double xlo, xhi, dx, xmin, xmax;
  } cases[] = {
      {49.95, 50.05, 0.015, 49.92, 50.08},     // step 0.02
      {45, 55, 1.5, 42, 58},                   // step 2
      {40, 60, 2.4, 37.5, 62.5},               // step 2.5
      {5e9, 5e9 + 1, 0.15, 5e9 - 0.2, 5e9 + 1.2},  // quotients near 2.5e10
  };
  for (const auto& c : cases) {
    double xmin = 0, xmax = 0;
    RoundAxisEnds(c.xlo, c.xhi, c.dx, xmin, xmax);
    EXPECT_NEAR(xmin, c.xmin, 1e-6) << c.xlo;
    EXPECT_NEAR(xmax, c.xmax, 1e-6) << c.xlo;
  }
}

// Straight lines between the points reproduce the payoff at any price inside the axis.
TEST(OptionProfitLoss, ThePolylineIsThePayoff) {
  // A fixed seed repeats the same positions on each run with a given standard library, so a
  // reported round can be reproduced there.
  std::mt19937 random(20240517);
  std::uniform_int_distribution<int> count(1, 4), kind(0, 2), strikeStep(0, 40);
  std::uniform_real_distribution<double> quantity(-300, 300), unit(0, 1);
  for (int round = 0; round < 200; ++round) {
    OptionProfitLoss p;
    for (int i = count(random); i > 0; --i) {
      const int k = kind(random);
      // Options get strikes from 40 to 60 in half steps, so legs often share one; shares get 0.
      // Quantities are rounded to whole numbers and may be negative or 0.
      p.legs.push_back({static_cast<uint32_t>(k == 0 ? 'C' : k == 1 ? 'P' : 'U'), k == 2 ? 0.0 : 40 + strikeStep(random) * 0.5,
                        std::round(quantity(random))});
    }
    p.cost = quantity(random) * 10;
    p.price = 50;
    const Curve c = Build(p);
    // Legs can cancel out and leave no ranges; there is then no axis to probe.
    if (c.points.size() < 2 || c.xmin == kUnset) continue;
    for (int probe = 0; probe < 50; ++probe) {
      const double x = c.xmin + (c.xmax - c.xmin) * unit(random);
      auto q = std::lower_bound(c.points.begin(), c.points.end(), x,
                                [](const OptionProfitLoss::Point& pt, double v) { return pt.first < v; });
      // q is the first point at or right of x. At begin there is no point before it, and at end
      // none after x, so there is no segment to interpolate on. Past this check pp->first < x <=
      // q->first holds, and the division below cannot be by zero.
      if (q == c.points.begin() || q == c.points.end()) continue;
      auto pp = std::prev(q);
      const double t = (x - pp->first) / (q->first - pp->first);
      const double line = pp->second + t * (q->second - pp->second);
      // The tolerance grows with the value, since rounding error does too.
      EXPECT_NEAR(line, p.ValueAt(x), 1e-6 * (1 + std::fabs(line))) << "round " << round << " x " << x;
    }
  }
}

// Strike and cost are compared with a tolerance, so 1e-9 is no difference, though 1e-7 on a strike
// is. The price has none: a shift of 1e-9 already counts.
TEST(OptionProfitLoss, DiffersWithinItsBands) {
  const OptionProfitLoss a = Position({{'C', 50, 100}}, 200, 51);
  const struct {
    const char* change;
    OptionProfitLoss b;
    bool differs;
  } cases[] = {
      {"same", a, false},
      {"strike by 1e-9", Position({{'C', 50 + 1e-9, 100}}, 200, 51), false},
      {"strike by 1e-7", Position({{'C', 50 + 1e-7, 100}}, 200, 51), true},
      {"quantity", Position({{'C', 50, 101}}, 200, 51), true},
      {"type", Position({{'P', 50, 100}}, 200, 51), true},
      {"cost by 1e-9", Position({{'C', 50, 100}}, 200 + 1e-9, 51), false},
      {"price by 1e-9", Position({{'C', 50, 100}}, 200, 51 + 1e-9), true},
      {"a leg more", Position({{'C', 50, 100}, {'U', 0, 1}}, 200, 51), true},
  };
  for (const auto& c : cases) EXPECT_EQ(a.Differs(c.b), c.differs) << c.change;
  OptionProfitLoss nanPrice = a;
  nanPrice.price = std::nan("");
  // NaN is unequal even to itself, so a position with such a price differs from its own copy.
  EXPECT_TRUE(nanPrice.Differs(nanPrice));
}

}  // namespace
