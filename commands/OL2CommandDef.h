#pragma once
// An option command definition of the option window and its "/"-separated text:
// name/S:side/M:route/O:type/T:tif/W:flag/C:close/Z:size/P:base,offset/A:action/N:size base.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/TimeInForce.h"

namespace nbcommands {

struct OL2CommandDef {
  std::string name;
  char side = 'B';          // 'B' buys, 'S' sells
  std::string route;        // "M"
  std::string orderType;    // "Limit", "Market", "Stop" (empty is written as "L")
  int32_t timeInForce = nbrt::kTifDay;   // "T"
  bool closingIsFraction = false;  // "W": C is a fraction of the position, else contracts
  double closingAmount = 0;        // "C"
  double openingAmount = 0;        // "Z", in the unit of the opening base
  int32_t priceBase = 2;    // 0 B, 1 A, 2 M, 3 L, 4 Y, 5 P, 6 C, 7 p, 8 c
  double offset = 0;        // added to the base price (a fraction of it for 7 and 8)
  char action = 'T';        // 'M' sends, any other fills the ticket
  int32_t openingBase = 0;  // 0 Q quantity, 1 T % of total, 2 A % of available, 3 D dollars

  bool operator==(const OL2CommandDef& o) const;

  std::string ToText() const;
  static OL2CommandDef FromText(std::string_view text);
};

}  // namespace nbcommands
