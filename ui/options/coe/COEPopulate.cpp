/*
 * Works out what a request does to the window's legs and returns it as a plan, changing nothing
 * itself. The steps depend on their order: first whether the current legs survive, then which
 * symbols count, then whether they fit, and last the side and ratio of each new leg. A plan that
 * asks for the switch to Multiple returns early without legs, since the request is to be replayed.
 */
#include "ui/options/coe/COEPopulate.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace nbui::options {

namespace coentry {

int32_t Gcd(int32_t a, int32_t b) {
  while (b != 0) {
    const int32_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

int32_t CommonDivisor(const std::vector<int32_t>& quantities) {
  std::set<int32_t> values;
  // The absolute value of INT32_MIN does not fit in 32 bits, so INT32_MAX takes its place.
  for (int32_t q : quantities)
    if (q != 0) values.insert(q == INT32_MIN ? INT32_MAX : std::abs(q));
  int32_t v = 0;
  // Quantities 6, -4 and 6 become 4 and 6: v starts as 4, then Gcd(6, 4) makes it 2.
  for (int32_t a : values) v = v == 0 ? a : Gcd(a, v);
  return v;
}

PopulationPlan PlanPopulation(const PopulationRequest& in, const std::vector<std::string>& current, bool single,
                              bool strategyKnown) {
  PopulationPlan plan;
  if (strategyKnown) {
    if (single) {
      plan.switchToMultiple = true;
      return plan;
    }
    plan.clearLegs = true;
  }
  if (in.reverse) plan.clearLegs = true;
  // Legs about to be cleared must not take up rows or count as present below.
  const std::vector<std::string> legs = plan.clearLegs ? std::vector<std::string>() : current;
  const auto present = [&](const std::string& s) { return std::find(legs.begin(), legs.end(), s) != legs.end(); };
  const bool sided = in.reverse || in.kind == 5;
  // Quantities of 0 give no side and no ratio (all of them 0, the divisor would be 0 and every
  // ratio a division by it): such symbols are not loaded.
  std::vector<int32_t> positions;
  for (int32_t i = 0; i < static_cast<int32_t>(in.optionSymbols.size()); ++i) {
    const int32_t q = i < static_cast<int32_t>(in.quantities.size()) ? in.quantities[i] : 0;
    if (sided && q == 0) continue;
    positions.push_back(i);
  }
  if (sided && positions.empty() && !in.optionSymbols.empty()) plan.nothingToAdd = true;
  int32_t already = 0;
  for (int32_t i : positions) already += present(in.optionSymbols[i]) ? 1 : 0;
  int32_t legCount = static_cast<int32_t>(legs.size());
  if (single && positions.size() == 1 && legCount == 1) {
    // The old leg gives up its row even when the request names the same symbol, which is then
    // loaded again.
    plan.removeSingleLeg = true;
    legCount = 0;
    already = 0;
  }
  const int32_t after = static_cast<int32_t>(positions.size()) + legCount - already;
  if (single && after > 1) {
    plan.switchToMultiple = true;
    return plan;
  }
  if (after > 4) {
    plan.beep = true;
    // With 3 legs and 3 new symbols, 6 exceeds 4 and the first new one is kept. This can only
    // shrink the list, as more than 4 afterwards means more positions than free rows.
    positions.resize(static_cast<size_t>(std::max(0, 4 - legCount)));
  }
  // The divisor of every quantity of the request, those past the limit too.
  std::vector<int32_t> quantities;
  for (size_t i = 0; i < in.optionSymbols.size() && i < in.quantities.size(); ++i) quantities.push_back(in.quantities[i]);
  // At least 1, because it divides the ratios and the shares below.
  plan.divisor = sided ? std::max(1, CommonDivisor(quantities)) : 1;
  int32_t row = legCount;
  for (size_t k = 0; k < positions.size(); ++k) {
    const int32_t i = positions[k];
    const std::string& symbol = in.optionSymbols[i];
    if (!plan.removeSingleLeg && present(symbol)) continue;
    PopulationLeg leg;
    leg.position = i;
    leg.symbol = symbol;
    const int32_t q = in.quantities.size() > static_cast<size_t>(i) ? in.quantities[i] : 0;
    if (!sided) {
      if (in.optionSymbols.size() == 1 && in.kind > 0) leg.sideItem = row * 1000 + (in.kind == 1 ? 900001 : 900003);
    } else {
      leg.sells = in.reverse ? q >= 1 : q < 1;
      // On an empty window, quantities 2 and -4 with kind 5 give divisor 2, items 900001 and
      // 901003, and ratios 1 and 2.
      leg.sideItem = row * 1000 + (leg.sells ? 900003 : 900001);
      leg.ratioText = in.optionSymbols.size() == 1 ? "1" : std::to_string(std::abs(q) / plan.divisor);
      // The request's first symbol (zeros left out) sets the order quantity, unless already a leg.
      if (k == 0) plan.quantityText = std::to_string(plan.divisor);
    }
    plan.legs.push_back(std::move(leg));
    ++row;
  }
  if (in.withEquityLeg) {
    // Shares of -300 with divisor 2 give 150 and item 1202, or 1201 in reverse.
    plan.equityShares = std::abs(in.equityShares / plan.divisor);
    const bool sells = in.reverse ? in.equityShares > 0 : in.equityShares < 0;
    plan.equitySideItem = sells ? 1202 : 1201;
  }
  return plan;
}

}  // namespace coentry

}  // namespace nbui::options
