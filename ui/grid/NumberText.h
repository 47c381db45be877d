#pragma once
// The grid's number texts are the runtime's allocation-free writer.
#include <cstdint>
#include <string>

#include "runtime/NumberText.h"

namespace nbui::grid {

// The value with at most maxDecimals and at least minDecimals decimals, its thousands grouped
// or not.
inline std::string NumberText(double v, int32_t minDecimals, int32_t maxDecimals, bool grouping) {
  nbrt::NumberBuffer buffer;
  nbrt::NumberStyle style;
  style.minDecimals = minDecimals;
  style.maxDecimals = maxDecimals;
  style.grouping = grouping;
  return std::string(nbrt::FormatNumberText(buffer, v, style));
}

// The same without grouping.
inline std::string PlainNumberText(double v, int32_t minDecimals, int32_t maxDecimals) {
  return NumberText(v, minDecimals, maxDecimals, false);
}

}  // namespace nbui::grid
