#include "commands/DefaultKeyMaps.h"

#include <array>
#include <cstdint>

#include "commands/CommandNull.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"

namespace {
constexpr uint32_t kS = QVKeyStroke::kShift, kC = QVKeyStroke::kCtrl, kA = QVKeyStroke::kAlt;

struct DefaultBinding {
  uint32_t virtualKey;
  uint32_t modifiers;
  const char* legacyName;
  uint32_t legacyId;
};

// Main frame. The previous-chart key mirrors its twin's Ctrl+Right on Ctrl+Left.
constexpr DefaultBinding kMainFrameKeys[] = {
    {34, kA, "IDB_OPTIONS_TAB_ABOUT", 10352},
    {45, kA, "IDM_PALETTE", 30061},
    {39, kC, "IDM_CHARTBUTTON_NEXT", 31582},
    {37, kC, "IDM_CHARTBUTTON_PREV", 31581},
    {34, kS, "ID_NEXTWORKSPACE", 30367},
    {34, kC, "ID_NEXTWORKSPACE_NOTEMPTY", 30368},
    {33, kS, "ID_PREVWORKSPACE", 30428},
    {33, kC, "ID_PREVWORKSPACE_NOTEMPTY", 30429},
    {9, 0, "IDM_GROUPNEXT", 30020},
    {9, kS, "IDM_GROUPPREV", 30021},
    {9, kC, "IDM_SUBGROUP_NEXT", 31681},
    {9, kS | kC, "IDM_SUBGROUP_PREV", 31682},
};
constexpr DefaultBinding kMainFrameKeysAfterGroups[] = {
    {112, kC | kA, "IDM_RESET_PNL", 30062},
    {112, kS | kC | kA, "SHOW_SUBSCRIPTIONS", 30064},
    {113, kS | kC | kA, "TOGGLE_TESTMODE", 30077},
    {114, kS | kC | kA, "OUTPUT_QUOTE_SNAPSHOT", 30006},
    {115, kS | kC | kA, "DUMP_SUBSCRIPTIONS", 30007},
    {116, kS | kC | kA, "TEST_CRASH", 30066},
    {120, kS | kC | kA, "TOGGLE_TETRIS", 30637},
    {27, 0, "CancelAll-Esc", 30157},
    {27, kS, "CancelAll", 30158},
    {192, kA, "ID_BLOTTER_TOGGLE", 30118},
    {38, 0, "ID_LINE_UP", 30342},
    {40, 0, "ID_LINE_DOWN", 30341},
    {37, 0, "ID_LEFT", 30638},
    {39, 0, "ID_RIGHT", 30639},
    {45, kS, "ID_CHANGE_FILTER_LEVEL", 30162},
    {46, kA, "ForceCancelSelected", 30252},
    {192, 0, "CancelAll-ForStock-Tilde", 30160},
    {192, kS, "CancelAll-ForStock", 30159},
};
constexpr DefaultBinding kQuoteKeys[] = {
    {13, 0, "IDM_STOCKENTER", 30065},
    {13, kS, "IDM_STOCKENTER", 30065},
    {32, kS, "IDM_STOCKENTER", 30065},
    {38, kC, "ID_SCROLLMMBOXPAGE_UP", 30450},
    {40, kC, "ID_SCROLLMMBOXPAGE_DOWN", 30449},
};
constexpr DefaultBinding kOrderEntryDialogKeys[] = {
    {46, kA, "ForceCancelSelected", 30252},
    {192, 0, "CancelAll-ForStock-Tilde", 30160},
    {192, kS, "CancelAll-ForStock", 30159},
};
constexpr DefaultBinding kStockEnterKeys[] = {
    {13, 0, "IDM_STOCKENTER", 30065},
    {32, 0, "IDM_STOCKENTER", 30065},
};
constexpr DefaultBinding kListKeys[] = {
    {38, 0, "ID_LINE_UP", 30342}, {40, 0, "ID_LINE_DOWN", 30341}, {37, 0, "ID_LEFT", 30638},
    {39, 0, "ID_RIGHT", 30639},   {13, 0, "ID_ENTER", 30250},
};

template <size_t N>
void BindAll(KeyboardMapping* map, const DefaultBinding (&keys)[N]) {
  if (!map) return;
  for (const DefaultBinding& k : keys) map->MapLegacy(k.virtualKey, k.modifiers, k.legacyName, k.legacyId);
}

// Alt+1 to Alt+9 select groups 1 to 9.
void BindGroupDigits(KeyboardMapping* map) {
  if (!map) return;
  for (uint32_t digit = 1; digit <= 9; ++digit)
    map->MapLegacy('0' + digit, kA, "IDM_GROUP" + std::to_string(digit), 30010 + digit);
}

constexpr std::array<uint32_t, 10> kOemKeys = {186, 187, 188, 189, 190, 191, 219, 220, 221, 222};
constexpr std::array<uint32_t, 4> kNumpadOperators = {106, 107, 109, 111};

void AddRange(QVConfig& config, uint32_t first, uint32_t last, uint32_t modifiers) {
  for (uint32_t vk = first; vk <= last; ++vk) config.AddMappableKey(vk, modifiers);
}
template <size_t N>
void AddKeys(QVConfig& config, const std::array<uint32_t, N>& keys, uint32_t modifiers) {
  for (uint32_t vk : keys) config.AddMappableKey(vk, modifiers);
}
}  // namespace

void BindDefaultKeys(QVConfig& config) {
  KeyboardMapping* main = config.GetKeyMap(1);
  BindAll(main, kMainFrameKeys);
  BindGroupDigits(main);
  BindAll(main, kMainFrameKeysAfterGroups);
  BindAll(config.GetKeyMap(3), kQuoteKeys);
  BindGroupDigits(config.GetKeyMap(8));
  BindAll(config.GetKeyMap(8), kOrderEntryDialogKeys);
  BindAll(config.GetKeyMap(4), kStockEnterKeys);
  if (KeyboardMapping* map = config.GetKeyMap(12)) map->MapLegacy(13, 0, "IDM_STOCKENTER", 30065);
  BindAll(config.GetKeyMap(5), kStockEnterKeys);
  if (KeyboardMapping* map = config.GetKeyMap(7)) {
    map->MapLegacy(13, 0, "VK_RETURN", 13);
    map->MapLegacy(32, 0, "VK_SPACE", 32);
  }
  BindAll(config.GetKeyMap(6), kListKeys);
  // Browser pages keep the arrows and the numpad digits.
  if (KeyboardMapping* map = config.GetKeyMap(13)) {
    for (uint32_t vk : {38u, 40u, 37u, 39u}) map->Map(QVKeyStroke::Of(vk, 0), CommandNull::Instance());
    for (uint32_t vk = 96; vk <= 105; ++vk) map->Map(QVKeyStroke::Of(vk, 0), CommandNull::Instance());
  }
}

void AddDefaultMappableKeys(QVConfig& config) {
  for (uint32_t m : {kS, kC, kA}) {
    if (m == kA) {
      config.AddMappableKey('0', m);
      AddRange(config, '4', '9', m);
    } else {
      AddRange(config, '0', '9', m);
    }
    AddRange(config, 'A', 'Z', m);
    AddRange(config, 112, 123, m);
    if (m != kS) AddRange(config, 96, 105, m);
    AddKeys(config, kOemKeys, m);
    if (m == kA) config.AddMappableKey(33, m);
    if (m == kS) config.AddMappableKey(46, m);
    if (m == kC) {
      config.AddMappableKey(45, m);
      config.AddMappableKey(46, m);
    }
    config.AddMappableKey(36, m);
    config.AddMappableKey(35, m);
    AddKeys(config, kNumpadOperators, m);
    for (uint32_t vk : {44u, 19u, 145u}) config.AddMappableKey(vk, m);
  }
  for (uint32_t m : {kC, kA, kC | kA, kS | kC, kS | kA, kS | kC | kA}) config.AddMappableKey(192, m);
  for (uint32_t m : {kS | kC, kS | kA, kC | kA}) {
    AddRange(config, '0', '9', m);
    AddRange(config, 'A', 'Z', m);
    AddRange(config, 112, 123, m);
    if (m == (kC | kA)) AddRange(config, 96, 105, m);
    AddKeys(config, kOemKeys, m);
    config.AddMappableKey(45, m);
    if (m != (kC | kA)) config.AddMappableKey(46, m);
    AddRange(config, 33, 36, m);
    AddKeys(config, kNumpadOperators, m);
    for (uint32_t vk : {44u, 19u, 145u}) config.AddMappableKey(vk, m);
  }
  for (uint32_t vk : {220u, 219u, 221u, 187u, 189u, 44u, 19u, 145u}) config.AddMappableKey(vk, 0);
  AddRange(config, 112, 123, 0);
  for (uint32_t vk : {45u, 46u, 36u, 35u, 34u, 33u}) config.AddMappableKey(vk, 0);
  AddRange(config, 96, 105, 0);
  AddKeys(config, kNumpadOperators, 0);
}
