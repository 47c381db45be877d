/*
 * Gives a configuration its default key bindings and the list of key combinations that can be
 * mapped. Constant tables pair a Windows virtual-key code and modifiers with a command name and
 * number, and BindDefaultKeys writes them into key maps picked by number. AddDefaultMappableKeys
 * touches no map; it only registers key and modifier pairs. The two have to be kept in step by
 * hand, since several pairs bound in the tables are deliberately absent from the list.
 */
#include "commands/DefaultKeyMaps.h"

#include <array>
#include <cstdint>

#include "commands/CommandNull.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"

using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;

namespace nbcommands {
namespace {
constexpr uint32_t kDefaultShift = QVKeyStroke::kShift, kDefaultCtrl = QVKeyStroke::kCtrl, kDefaultAlt = QVKeyStroke::kAlt;

// Modifiers are flags joined with |, and 0 means the bare key.
struct DefaultKeyBinding {
  uint32_t virtualKey;
  uint32_t modifiers;
  const char* legacyName;
  uint32_t legacyId;
};

// Main frame. The previous-chart key mirrors its twin's Ctrl+Right on Ctrl+Left.
constexpr DefaultKeyBinding kMainFrameKeys[] = {
    {34, kDefaultAlt, "IDB_OPTIONS_TAB_ABOUT", 10352},
    {45, kDefaultAlt, "IDM_PALETTE", 30061},
    {39, kDefaultCtrl, "IDM_CHARTBUTTON_NEXT", 31582},
    {37, kDefaultCtrl, "IDM_CHARTBUTTON_PREV", 31581},
    {34, kDefaultShift, "ID_NEXTWORKSPACE", 30367},
    {34, kDefaultCtrl, "ID_NEXTWORKSPACE_NOTEMPTY", 30368},
    {33, kDefaultShift, "ID_PREVWORKSPACE", 30428},
    {33, kDefaultCtrl, "ID_PREVWORKSPACE_NOTEMPTY", 30429},
    {9, 0, "IDM_GROUPNEXT", 30020},
    {9, kDefaultShift, "IDM_GROUPPREV", 30021},
    {9, kDefaultCtrl, "IDM_SUBGROUP_NEXT", 31681},
    {9, kDefaultShift | kDefaultCtrl, "IDM_SUBGROUP_PREV", 31682},
};
// Bound after the group digits. No key and modifier pair here repeats one in kMainFrameKeys, so
// neither table replaces the other's bindings.
constexpr DefaultKeyBinding kMainFrameKeysAfterGroups[] = {
    {112, kDefaultCtrl | kDefaultAlt, "IDM_RESET_PNL", 30062},
    {112, kDefaultShift | kDefaultCtrl | kDefaultAlt, "SHOW_SUBSCRIPTIONS", 30064},
    {113, kDefaultShift | kDefaultCtrl | kDefaultAlt, "TOGGLE_TESTMODE", 30077},
    {114, kDefaultShift | kDefaultCtrl | kDefaultAlt, "OUTPUT_QUOTE_SNAPSHOT", 30006},
    {115, kDefaultShift | kDefaultCtrl | kDefaultAlt, "DUMP_SUBSCRIPTIONS", 30007},
    {116, kDefaultShift | kDefaultCtrl | kDefaultAlt, "TEST_CRASH", 30066},
    {120, kDefaultShift | kDefaultCtrl | kDefaultAlt, "TOGGLE_TETRIS", 30637},
    {27, 0, "CancelAll-Esc", 30157},
    {27, kDefaultShift, "CancelAll", 30158},
    {192, kDefaultAlt, "ID_BLOTTER_TOGGLE", 30118},
    {38, 0, "ID_LINE_UP", 30342},
    {40, 0, "ID_LINE_DOWN", 30341},
    {37, 0, "ID_LEFT", 30638},
    {39, 0, "ID_RIGHT", 30639},
    {45, kDefaultShift, "ID_CHANGE_FILTER_LEVEL", 30162},
    {46, kDefaultAlt, "ForceCancelSelected", 30252},
    {192, 0, "CancelAll-ForStock-Tilde", 30160},
    {192, kDefaultShift, "CancelAll-ForStock", 30159},
};
// Enter, Shift+Enter and Shift+Space all lead to the same command.
constexpr DefaultKeyBinding kQuoteKeys[] = {
    {13, 0, "IDM_STOCKENTER", 30065},
    {13, kDefaultShift, "IDM_STOCKENTER", 30065},
    {32, kDefaultShift, "IDM_STOCKENTER", 30065},
    {38, kDefaultCtrl, "ID_SCROLLMMBOXPAGE_UP", 30450},
    {40, kDefaultCtrl, "ID_SCROLLMMBOXPAGE_DOWN", 30449},
};
// Repeats three rows of the main frame's table for another map, so a change to these keys has to
// be made in both.
constexpr DefaultKeyBinding kOrderEntryDialogKeys[] = {
    {46, kDefaultAlt, "ForceCancelSelected", 30252},
    {192, 0, "CancelAll-ForStock-Tilde", 30160},
    {192, kDefaultShift, "CancelAll-ForStock", 30159},
};
// Shared by maps 4 and 5; a new row reaches both.
constexpr DefaultKeyBinding kStockEnterKeys[] = {
    {13, 0, "IDM_STOCKENTER", 30065},
    {32, 0, "IDM_STOCKENTER", 30065},
};
// The arrows carry the same commands as in the main frame's table, and Enter is added.
constexpr DefaultKeyBinding kListKeys[] = {
    {38, 0, "ID_LINE_UP", 30342}, {40, 0, "ID_LINE_DOWN", 30341}, {37, 0, "ID_LEFT", 30638},
    {39, 0, "ID_RIGHT", 30639},   {13, 0, "ID_ENTER", 30250},
};

// The array size is deduced, so a table can grow without a count to update. A null map is skipped,
// which lets callers pass the result of GetKeyMap unchecked.
template <size_t N>
void BindDefaults(KeyboardMapping* map, const DefaultKeyBinding (&keys)[N]) {
  if (!map) return;
  for (const DefaultKeyBinding& k : keys) map->MapLegacy(k.virtualKey, k.modifiers, k.legacyName, k.legacyId);
}

// Alt+1 to Alt+9 select groups 1 to 9.
void BindGroupDigits(KeyboardMapping* map) {
  // Name and number both follow from the digit: Alt+3 binds "IDM_GROUP3" with 30013.
  if (!map) return;
  for (uint32_t digit = 1; digit <= 9; ++digit)
    map->MapLegacy('0' + digit, kDefaultAlt, "IDM_GROUP" + std::to_string(digit), 30010 + digit);
}

// Punctuation keys. 192 is missing because it is registered separately, with its own choice of
// modifiers.
constexpr std::array<uint32_t, 10> kOemKeys = {186, 187, 188, 189, 190, 191, 219, 220, 221, 222};
constexpr std::array<uint32_t, 4> kNumpadOperators = {106, 107, 109, 111};

// Both ends are included, and nothing is added when first is above last.
void AddMappableRange(QVConfig& config, uint32_t first, uint32_t last, uint32_t modifiers) {
  for (uint32_t vk = first; vk <= last; ++vk) config.AddMappableKey(vk, modifiers);
}
template <size_t N>
void AddMappableSet(QVConfig& config, const std::array<uint32_t, N>& keys, uint32_t modifiers) {
  for (uint32_t vk : keys) config.AddMappableKey(vk, modifiers);
}
}  // namespace

void BindDefaultKeys(QVConfig& config) {
  KeyboardMapping* main = config.GetKeyMap(1);
  BindDefaults(main, kMainFrameKeys);
  BindGroupDigits(main);
  BindDefaults(main, kMainFrameKeysAfterGroups);
  BindDefaults(config.GetKeyMap(3), kQuoteKeys);
  BindGroupDigits(config.GetKeyMap(8));
  BindDefaults(config.GetKeyMap(8), kOrderEntryDialogKeys);
  BindDefaults(config.GetKeyMap(4), kStockEnterKeys);
  if (KeyboardMapping* map = config.GetKeyMap(12)) map->MapLegacy(13, 0, "IDM_STOCKENTER", 30065);
  BindDefaults(config.GetKeyMap(5), kStockEnterKeys);
  // These two entries use the key's own code as the command number.
  if (KeyboardMapping* map = config.GetKeyMap(7)) {
    map->MapLegacy(13, 0, "VK_RETURN", 13);
    map->MapLegacy(32, 0, "VK_SPACE", 32);
  }
  BindDefaults(config.GetKeyMap(6), kListKeys);
  // Browser pages keep the arrows and the numpad digits.
  if (KeyboardMapping* map = config.GetKeyMap(13)) {
    // Mapped explicitly to the shared CommandNull instance instead of being left without an entry.
    for (uint32_t vk : {38u, 40u, 37u, 39u}) map->Map(QVKeyStroke::Of(vk, 0), CommandNull::Instance());
    for (uint32_t vk = 96; vk <= 105; ++vk) map->Map(QVKeyStroke::Of(vk, 0), CommandNull::Instance());
  }
}

void AddDefaultMappableKeys(QVConfig& config) {
  // First the combinations with a single modifier. Pairs the main frame's table binds are left out
  // for the navigation keys: 33 with Shift or Ctrl, 34 with each of the three, 45 with Shift or
  // Alt, and 46 with Alt.
  for (uint32_t m : {kDefaultShift, kDefaultCtrl, kDefaultAlt}) {
    // Alt gets 0 and 4 to 9 only; Alt with 1, 2 or 3 is not offered.
    if (m == kDefaultAlt) {
      config.AddMappableKey('0', m);
      AddMappableRange(config, '4', '9', m);
    } else {
      AddMappableRange(config, '0', '9', m);
    }
    AddMappableRange(config, 'A', 'Z', m);
    AddMappableRange(config, 112, 123, m);
    // Shift is left out for the numpad digits because Windows reports navigation keys for them
    // when Shift is held with Num Lock on. The two-modifier pass keeps to this too, adding them
    // for Ctrl+Alt only.
    if (m != kDefaultShift) AddMappableRange(config, 96, 105, m);
    AddMappableSet(config, kOemKeys, m);
    if (m == kDefaultAlt) config.AddMappableKey(33, m);
    if (m == kDefaultShift) config.AddMappableKey(46, m);
    if (m == kDefaultCtrl) {
      config.AddMappableKey(45, m);
      config.AddMappableKey(46, m);
    }
    config.AddMappableKey(36, m);
    config.AddMappableKey(35, m);
    AddMappableSet(config, kNumpadOperators, m);
    for (uint32_t vk : {44u, 19u, 145u}) config.AddMappableKey(vk, m);
  }
  // Six of the eight modifier states: the bare key and Shift alone are left out, and both are
  // bound to cancel commands by default.
  for (uint32_t m : {kDefaultCtrl, kDefaultAlt, kDefaultCtrl | kDefaultAlt, kDefaultShift | kDefaultCtrl, kDefaultShift | kDefaultAlt, kDefaultShift | kDefaultCtrl | kDefaultAlt}) config.AddMappableKey(192, m);
  // Pairs of modifiers. All three together are registered for 192 alone, in the line above.
  for (uint32_t m : {kDefaultShift | kDefaultCtrl, kDefaultShift | kDefaultAlt, kDefaultCtrl | kDefaultAlt}) {
    AddMappableRange(config, '0', '9', m);
    AddMappableRange(config, 'A', 'Z', m);
    AddMappableRange(config, 112, 123, m);
    if (m == (kDefaultCtrl | kDefaultAlt)) AddMappableRange(config, 96, 105, m);
    AddMappableSet(config, kOemKeys, m);
    config.AddMappableKey(45, m);
    // Windows keeps Ctrl+Alt+Delete for itself, so that combination is not offered.
    if (m != (kDefaultCtrl | kDefaultAlt)) config.AddMappableKey(46, m);
    AddMappableRange(config, 33, 36, m);
    AddMappableSet(config, kNumpadOperators, m);
    for (uint32_t vk : {44u, 19u, 145u}) config.AddMappableKey(vk, m);
  }
  // Without a modifier no letter or top-row digit is added, and only five of the punctuation keys
  // are. Function keys, navigation keys and the numpad follow.
  for (uint32_t vk : {220u, 219u, 221u, 187u, 189u, 44u, 19u, 145u}) config.AddMappableKey(vk, 0);
  AddMappableRange(config, 112, 123, 0);
  for (uint32_t vk : {45u, 46u, 36u, 35u, 34u, 33u}) config.AddMappableKey(vk, 0);
  AddMappableRange(config, 96, 105, 0);
  AddMappableSet(config, kNumpadOperators, 0);
}

}  // namespace nbcommands
