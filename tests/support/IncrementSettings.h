#pragma once
// Stores the price and size steps of the key combinations (0 none, 1 Shift, 2 Ctrl,
// 3 Shift+Ctrl, 4 Alt, 5 Shift+Alt, 6 Alt+Ctrl) in a configuration, as its login rows do.
#include <cstdint>

#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"

namespace nbtest {

inline void SetPriceStep(nbconfig::QVConfig& config, int combination, double step) {
  config.CommandSettings()->priceIncr[static_cast<size_t>(combination)].Set(step, false);
  config.ApplyPriceIncrementPreset(combination);
}

inline void SetPriceSteps(nbconfig::QVConfig& config, double step) {
  for (int combination = 0; combination < 7; ++combination) SetPriceStep(config, combination, step);
}

inline void SetSizeStep(nbconfig::QVConfig& config, int combination, uint32_t step) {
  config.CommandSettings()->sizeIncr[static_cast<size_t>(combination)].Set(step, false);
}

inline void SetSizeSteps(nbconfig::QVConfig& config, uint32_t step) {
  for (int combination = 0; combination < 7; ++combination) SetSizeStep(config, combination, step);
}

}  // namespace nbtest
