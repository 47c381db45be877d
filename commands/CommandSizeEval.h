#pragma once
// How a size rule becomes a share count when an order is built, and the size rule's text
// letters.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "Business/accounts/UnitRequirements.h"
#include "config/ValueTypes.h"
#include "runtime/PriceTolerance.h"

namespace nbaccounts { class Account; }
namespace nborders { class Execution; }
namespace nbaccounts { class Position; }
namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata
namespace nbconfig { struct BPCalcParameters; }

namespace nbcommands {

// What a size rule is evaluated against.
struct SizeEvalInputs {
  bool buy = true;
  uint32_t tier = 100;
  uint32_t weight = 1;
  nbaccounts::Account* account = nullptr;
  const nbmarketdata::Quote* quote = nullptr;  // its symbol data gives the margin requirement
  const nbaccounts::Position* position = nullptr;
  double bid = 0;
  double ask = 0;
};

// The share count of the rule (0 for a kind it does not know).
uint32_t EvaluateSize(const nbconfig::CommandSize& size, const SizeEvalInputs& in);

// A share count from a computed double: the integer part, 0 for NaN or anything below 0,
// the largest count for anything above it.
uint32_t SaturatedShares(double shares);


// A price to cents, half away from zero, in 64-bit integer arithmetic.
double RoundToCents(double x);

}  // namespace nbcommands
