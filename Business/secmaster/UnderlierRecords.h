#pragma once
// Helpers of the buying-power model's hedge pairing and its underlier records.
#include <cstdint>
#include <list>
#include <memory>

#include "Business/orders/Execution.h"

namespace nborders { struct SymData; }

namespace nbsecmaster {

// Takes `wanted` from `remaining`; the fraction of `wanted` that was covered (tolerance 1e-8).
double TakeQuantity(double& remaining, double wanted);
// -1e-8 < value < 1e-8.
bool IsNearZero(const double& value);

// The execution ledger part of the model's underlier record.
struct ModelUnderlier {
  using Executions = std::list<nborders::Execution>;

  std::shared_ptr<const nborders::SymData> symData;
  Executions executions;
  // The first execution that carries its own margin rates (a carried one), or the end.
  Executions::iterator firstOwnRates = executions.end();
  int64_t value64 = 0;
  int32_t value32 = 0;

  ModelUnderlier() = default;
  ModelUnderlier(const ModelUnderlier&) = delete;
  ModelUnderlier& operator=(const ModelUnderlier&) = delete;

  // A new ledger part: the same symbol data, a copy of each execution, the position found anew.
  static std::unique_ptr<ModelUnderlier> Clone(const ModelUnderlier& source);
  // The own-margin-rates flag: the execution uses its stored rates.
  static bool HasOwnRates(const nborders::Execution& e) { return e.isOvernight; }
};

}  // namespace nbsecmaster
