#pragma once
// What a set of legs handed over by another window does to the complex order window: which
// symbols are loaded, the common divisor of their quantities, each new leg's side item and
// ratio, and the order quantity. Quantities of 0 carry no side or ratio: they are left out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nbui::options {

namespace coentry {

struct PopulationRequest {
  std::string underlying;
  std::vector<std::string> optionSymbols;
  std::vector<int32_t> quantities;  // signed, one per symbol; positive buys
  bool withEquityLeg = false;
  int32_t equityShares = 0;         // signed
  bool reverse = false;
  std::string strategyName;
  int32_t kind = 0;                 // 5 sides and ratios; 1 single buy; other positive single sell
};

struct PopulationLeg {
  int32_t position = 0;          // in the request
  std::string symbol;
  std::optional<int32_t> sideItem;  // the side editor's item (row x 1000 + 900001 / 900003)
  std::string ratioText;         // empty: left as it is
  bool sells = false;
};

struct PopulationPlan {
  bool switchToMultiple = false;  // replay the request once the mode is Multiple
  bool removeSingleLeg = false;   // a new single option replaces the old one
  bool clearLegs = false;
  bool beep = false;              // more legs than room: the excess is dropped
  bool nothingToAdd = false;      // every quantity was 0 where sides were asked for
  int32_t divisor = 1;
  std::string quantityText;       // empty: left as it is
  std::vector<PopulationLeg> legs;
  std::optional<int32_t> equityShares;  // absolute, after the divisor
  std::optional<int32_t> equitySideItem;  // 1201 buy, 1202 sell
};

// currentLegs: the window's option symbols in row order; single: entry mode Single;
// strategyKnown: the strategy name is one of the standard strategies.
PopulationPlan PlanPopulation(const PopulationRequest& request, const std::vector<std::string>& currentLegs,
                              bool single, bool strategyKnown);

// Greatest common divisor (Euclid on 32 bits); Gcd(a, 0) is a.
int32_t Gcd(int32_t a, int32_t b);
// Gcd over the distinct absolute values, smallest first; zeros are left out; 0 for none.
int32_t CommonDivisor(const std::vector<int32_t>& quantities);

}  // namespace coentry

}  // namespace nbui::options
