/*
 * Compares and allots quantities with a small tolerance, so that rounding leftovers count as
 * nothing.
 */
#include "Business/secmaster/UnderlierRecords.h"

namespace nbsecmaster {

namespace {
// Quantities closer than this are one quantity.
constexpr double kQuantityTolerance = 1e-8;
}

// With 3 remaining and 5 wanted it returns 0.6 and leaves 0; with 8 remaining it returns 1 and
// leaves 3.
double TakeQuantity(double& remaining, double wanted) {
  double r = remaining;
  if (r > -kQuantityTolerance && r < kQuantityTolerance) {
    remaining = 0;
    return 0;
  }
  if (r > wanted + kQuantityTolerance) {
    remaining = r - wanted;
    return 1.0;
  }
  remaining = 0;
  if (r < wanted - kQuantityTolerance) return r / wanted;
  return 1.0;
}

bool IsNearZero(const double& value) { return value > -kQuantityTolerance && value < kQuantityTolerance; }

}  // namespace nbsecmaster
