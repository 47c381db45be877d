#pragma once
// The expiration profit and loss of a multi-leg option position: what the position is worth
// at expiration for an underlying price (intrinsic values only), and the short polyline of
// key points (axis ends, strikes, break-evens) that reproduces that piecewise-linear payoff,
// with rounded axis ranges. Pure computation; copied by value.
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "runtime/PriceTolerance.h"

namespace nboptions {

// Orders prices and profit/loss values with the price tolerance: keys closer are one key.
struct FuzzyLess {
  bool operator()(double a, double b) const { return a < b - nbrt::kPriceTolerance; }
};

struct ProfitLossLeg {
  uint32_t type = 'C';   // 'C' call, 'P' put, 'U' shares of the underlying
  double strike = 0;     // 0 for 'U'
  double quantity = 0;   // signed, in units of the underlying (contracts times contract size)
};

class OptionProfitLoss {
 public:
  using Point = std::pair<double, double>;  // (underlying price, profit or loss)

  std::vector<ProfitLossLeg> legs;
  double cost = 0;   // net paid to open; a credit is negative
  double price = 0;  // the underlying's current price; 0 when unknown

  // Profit or loss at expiration when the underlying ends at x; NaN for an unknown leg type.
  double ValueAt(double x) const;
  // Fills points; overwrites the four ranges only when it can compute them.
  void BuildCurve(std::vector<Point>& points, double& xmin, double& xmax, double& ymax, double& ymin) const;
  // Legs, strikes, quantities or cost beyond the price tolerance, or a price not exactly equal.
  bool Differs(const OptionProfitLoss& other) const;
};

// (xmin, xmax) rounded out to a step of 2, 2.5, 5 or 10 times a power of ten of dx; the
// quotients by the step in 64 bits.
void RoundAxisEnds(double xlo, double xhi, double dx, double& xmin, double& xmax);

}  // namespace nboptions
