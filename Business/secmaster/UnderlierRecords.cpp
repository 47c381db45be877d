#include "Business/secmaster/UnderlierRecords.h"

#include <algorithm>

using nborders::Execution;

namespace nbsecmaster {

namespace {
// Quantities closer than this are one quantity.
constexpr double kQuantityTolerance = 1e-8;
}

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

std::unique_ptr<ModelUnderlier> ModelUnderlier::Clone(const ModelUnderlier& source) {
  auto copy = std::make_unique<ModelUnderlier>();
  copy->symData = source.symData;
  for (const Execution& e : source.executions) copy->executions.push_back(e);
  copy->firstOwnRates = std::find_if(copy->executions.begin(), copy->executions.end(), HasOwnRates);
  copy->value64 = source.value64;
  copy->value32 = source.value32;
  return copy;
}

}  // namespace nbsecmaster
