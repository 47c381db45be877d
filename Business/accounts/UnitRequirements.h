#pragma once
// The buying-power requirement of a stock position and of option contracts: the one place
// these rules live. The size rules of commands answer them as `UnitRequirement`s with an
// identifier; the buying-power model takes the bare figures and names its own pieces.
#include <limits>
#include <memory>
#include <string>

namespace nbconfig { struct BPCalcParameters; }

namespace nborders {
class Execution;
}  // namespace nborders

namespace nbaccounts {

// The buying-power requirement of one unit; both figures NaN until set.
struct UnitRequirement {
  std::string id;
  double requirement = std::numeric_limits<double>::quiet_NaN();
  double secondRequirement = std::numeric_limits<double>::quiet_NaN();
};

namespace UnitRequirements {

// Requirement and maintenance (second figure) of a stock holding, unnamed.
struct EquityFigures {
  double requirement = 0;
  double second = 0;
};
// Quantity shares at the price, with the symbol's margin percent; `alternative` takes the
// maintenance rates (a carried holding) instead of the initial ones.
EquityFigures EquityFiguresOf(double price, double marginPercent, bool buy, bool alternative, double quantity,
                              const nbconfig::BPCalcParameters& p);
// The requirement of `multiplier` shares' worth of an option execution (0 without one).
double OptionFigureOf(const nborders::Execution* execution, double multiplier, const nbconfig::BPCalcParameters& p);

// The same answers with an identifier each: "equity 1", "equity 2", ... and "option 1", ...
UnitRequirement EquityRequirement(double price, double marginPercent, bool buy, bool alternative, double quantity,
                                  const nbconfig::BPCalcParameters& p);
// An option execution held multiplier times.
struct ExecutionHolder {
  std::shared_ptr<const nborders::Execution> execution;
  double multiplier = 1.0;
  bool flag = false;
};
UnitRequirement OptionRequirement(const ExecutionHolder& holder, const nbconfig::BPCalcParameters& p);

}  // namespace UnitRequirements

}  // namespace nbaccounts
