#pragma once
// The quote window's settings as the windows read them, rebuilt from the quote settings texts
// of the configuration root.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "config/ValueTypes.h"

namespace nbconfig {

struct QuoteWindowSettings {
  std::array<int32_t, 12> level1Fields{};
  std::array<bool, 6> level1Flags{};
  std::array<int32_t, 12> optionFields{};
  std::array<bool, 5> optionFlags{};
  std::array<std::pair<int32_t, int32_t>, 4> level2Columns{};  // column number, width
  std::array<bool, 6> level2Flags{};
  std::array<std::pair<int32_t, int32_t>, 3> printsColumns{};
  int32_t printsCount = 0;
  std::array<rgb_color, 10> background{}, text{}, inactiveBackground{}, inactiveText{};
  int32_t colourMode = 0;
  std::string level1Layout;
  std::string optionLevel1Layout;
  // Font texts by font name ("Q2L1HDG", "Q2L2DATA", ...).
  std::map<std::string, std::string> fonts;
};

}  // namespace nbconfig
