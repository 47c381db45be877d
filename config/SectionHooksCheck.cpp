/*
 * Tests the required hooks one by one and returns the member names of the empty ones, in table
 * order; an empty result means that nothing required is missing.
 */
#include "config/SectionHooksCheck.h"

#include <utility>

#include "config/ConfigSectionHooks.h"

std::vector<std::string> UnfilledSectionHooks(const ConfigSectionHooks& hooks) {
  // Each row pairs a name with whether its slot is filled. A hook that becomes required needs a
  // row here, or its absence goes unreported.
  const std::pair<const char*, bool> required[] = {
      {"messageBox", static_cast<bool>(hooks.messageBox)},
      {"frameMessage", static_cast<bool>(hooks.frameMessage)},
      {"postMessageLine", static_cast<bool>(hooks.postMessageLine)},
      {"postMessagesText", static_cast<bool>(hooks.postMessagesText)},
      {"accounts", static_cast<bool>(hooks.accounts)},
      {"accountChange", static_cast<bool>(hooks.accountChange)},
      {"profitAlgorithm", static_cast<bool>(hooks.profitAlgorithm)},
      {"refreshQuoteWindows", static_cast<bool>(hooks.refreshQuoteWindows)},
      {"modifierIndicator", static_cast<bool>(hooks.modifierIndicator)},
      {"performancePeriods", static_cast<bool>(hooks.performancePeriods)},
  };
  std::vector<std::string> missing;
  for (const auto& [name, filled] : required)
    if (!filled) missing.emplace_back(name);
  return missing;
}
