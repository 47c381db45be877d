#pragma once
// The quote window's settings as the windows read them, rebuilt from the quote settings texts
// of the configuration root; and the keypad keys bound to commands.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "config/ValueTypes.h"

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

// Key bindings of one keyboard map: (virtual key, modifiers) to command text and number.
class KeyboardMap {
 public:
  struct Binding {
    std::string commandText;
    int32_t commandNumber = 0;
    bool operator==(const Binding&) const = default;
  };
  void Map(uint32_t virtualKey, uint32_t modifiers, Binding binding) { keys_[{virtualKey, modifiers}] = std::move(binding); }
  void Unmap(uint32_t virtualKey, uint32_t modifiers) { keys_.erase({virtualKey, modifiers}); }
  const Binding* Find(uint32_t virtualKey, uint32_t modifiers) const {
    auto it = keys_.find({virtualKey, modifiers});
    return it == keys_.end() ? nullptr : &it->second;
  }
  size_t size() const { return keys_.size(); }

 private:
  std::map<std::pair<uint32_t, uint32_t>, Binding> keys_;
};

// The trading section's option level-2 look, carried by skins.
struct OptionLevel2Look {
  std::string hotButtonBar, hotButtonVisibleNames, hotButtonColours;
  std::array<std::string, 6> fonts;  // group labels, group data, symbol, picker, ticket labels, ticket data
  rgb_color controlsBackground{};
};
