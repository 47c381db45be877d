#pragma once
// Helpers of the buying-power model's hedge pairing.
#include <cstdint>

namespace nbsecmaster {

// Takes `wanted` from `remaining`; the fraction of `wanted` that was covered (tolerance 1e-8).
double TakeQuantity(double& remaining, double wanted);
// -1e-8 < value < 1e-8.
bool IsNearZero(const double& value);

}  // namespace nbsecmaster
