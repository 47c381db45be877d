#pragma once
// The grid's number texts are the runtime's allocation-free writer.
#include <cstdint>
#include <string>

#include "runtime/NumberText.h"

// The value without grouping, at most maxDecimals and at least minDecimals decimals.
inline std::string PlainNumberText(double v, int32_t minDecimals, int32_t maxDecimals) {
  NumberBuffer buffer;
  NumberStyle style;
  style.minDecimals = minDecimals;
  style.maxDecimals = maxDecimals;
  style.grouping = false;
  return std::string(FormatNumberText(buffer, v, style));
}
