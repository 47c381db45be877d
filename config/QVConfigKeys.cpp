// The configuration's key maps: their creation, the mappable keys, the withdrawal of a key and
// the keypad bindings that follow the quote settings.
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandsLink.h"
#include "config/QVConfigHeld.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"

namespace nbconfig {

namespace {
// The function-local static is built on the first call, so a static initialiser in another source
// file can install a factory without depending on initialisation order.
QVConfigCommandsLink::Factory& CommandsFactory() {
  static QVConfigCommandsLink::Factory factory;
  return factory;
}
const KeyCommandServices*& CommandsKeyServices() {
  static const KeyCommandServices* services = nullptr;
  return services;
}

struct TierKey {
  uint32_t virtualKey;
  const char* command;
  uint32_t number;
};
// Windows virtual key codes of the numeric keypad: 96 to 105 are the digits 0 to 9, then divide,
// multiply, subtract and add. The rows run in the same order as the arrays in
// GetTierSizeEnabledValue and GetTierSizeValue, so position 10 is divide in all three.
const TierKey kTierKeys[] = {
    {96, "IDM_TIERSIZE0", 31401},        {97, "IDM_TIERSIZE1", 31402},          {98, "IDM_TIERSIZE2", 31403},
    {99, "IDM_TIERSIZE3", 31404},        {100, "IDM_TIERSIZE4", 31405},         {101, "IDM_TIERSIZE5", 31406},
    {102, "IDM_TIERSIZE6", 31407},       {103, "IDM_TIERSIZE7", 31408},         {104, "IDM_TIERSIZE8", 31409},
    {105, "IDM_TIERSIZE9", 31410},       {111, "IDM_TIERSIZEDIVIDE", 31411},    {106, "IDM_TIERSIZEMULTIPLY", 31412},
    {109, "IDM_TIERSIZESUBTRACT", 31413}, {107, "IDM_TIERSIZEADD", 31414},
};
constexpr size_t kKeyMaps = 14;
}  // namespace

// Also clears services left by an earlier call. CreateKeyMaps reads the pointer only while it
// builds the maps, so a later call does not reach maps that already exist.
void QVConfigCommandsLink::SetFactory(Factory factory) {
  CommandsFactory() = std::move(factory);
  CommandsKeyServices() = nullptr;
}
// Only the address of keyServices is kept, so the object must outlive the key maps that receive
// it.
void QVConfigCommandsLink::SetFactory(Factory factory, const KeyCommandServices& keyServices) {
  CommandsFactory() = std::move(factory);
  CommandsKeyServices() = &keyServices;
}
const QVConfigCommandsLink::Factory& QVConfigCommandsLink::GetFactory() { return CommandsFactory(); }
const KeyCommandServices* QVConfigCommandsLink::KeyServices() { return CommandsKeyServices(); }

// Fills the list once; later calls return at once and leave existing bindings alone, which lets
// both Init and KeyMap call it freely.
void QVConfig::CreateKeyMaps() {
  if (!held_->keyMaps.empty()) return;
  const KeyCommandServices* services = QVConfigCommandsLink::KeyServices();
  for (size_t i = 0; i < kKeyMaps; ++i) held_->keyMaps.push_back(KeyboardMapping(static_cast<int32_t>(i), services, this));
}

KeyboardMapping* QVConfig::GetKeyMap(uint32_t i) { return i < held_->keyMaps.size() ? &held_->keyMaps[i] : nullptr; }
size_t QVConfig::KeyMapCount() const { return held_->keyMaps.size(); }

// Unlike GetKeyMap, which gives null for a missing map, this creates the maps on demand and throws
// for a number outside 0 to 13. A negative number becomes a huge size_t and throws too.
KeyboardMapping& QVConfig::KeyMap(int number) {
  CreateKeyMaps();
  return held_->keyMaps.at(static_cast<size_t>(number));
}

const std::set<QVKeyStroke>& QVConfig::MappableKeys() const { return held_->mappableKeys; }

void QVConfig::AddMappableKey(uint32_t virtualKey, uint32_t modifiers) {
  held_->mappableKeys.insert(QVKeyStroke::Of(virtualKey, modifiers));
}

void QVConfig::Init() {
  CreateKeyMaps();
  if (commands_) commands_->InitCatalogue();
}

ConfigValueBool* QVConfig::GetTierSizeEnabledValue(int index) {
  QVConfigSettings& s = *settings_;
  ConfigValueBool* values[] = {&s.TS_Use0, &s.TS_Use1, &s.TS_Use2, &s.TS_Use3, &s.TS_Use4,
                               &s.TS_Use5, &s.TS_Use6, &s.TS_Use7, &s.TS_Use8, &s.TS_Use9,
                               &s.TS_UseDivide, &s.TS_UseMultiply, &s.TS_UseSubtract, &s.TS_UseAdd};
  return index >= 0 && index < 14 ? values[index] : nullptr;
}

ConfigValueLong* QVConfig::GetTierSizeValue(int index) {
  QVConfigSettings& s = *settings_;
  ConfigValueLong* values[] = {&s.TS_0, &s.TS_1, &s.TS_2, &s.TS_3, &s.TS_4, &s.TS_5, &s.TS_6,
                               &s.TS_7, &s.TS_8, &s.TS_9, &s.TS_DIVIDE, &s.TS_MULTIPLY, &s.TS_SUBTRACT, &s.TS_ADD};
  return index >= 0 && index < 14 ? values[index] : nullptr;
}

// Looks the text up once: a shortcut whose value is itself a shortcut is not expanded further.
std::string QVConfig::ExpandStockShortcut(const std::string& text) const {
  if (!mmBoxes_) return text;
  const auto* stored = mmBoxes_->MMB_StockShortcut.Find(text);
  return stored ? stored->value : text;
}

// Map 1 is indexed directly below, hence the size check; before the maps exist, the mappable set
// and the stored entries stay untouched too.
void QVConfig::UnmapKey(uint32_t virtualKey, uint32_t modifiers) {
  if (held_->keyMaps.size() < 2) return;
  QVKeyStroke code = QVKeyStroke::Of(virtualKey, modifiers);
  held_->mappableKeys.erase(code);
  held_->keyMaps[1].Unmap(code);
  if (commands_) commands_->RemoveStoredKey(code);
}

void QVConfig::ApplyTierSizeKeys() {
  KeyboardMapping* map = GetKeyMap(1);
  if (!map) return;
  bool on = settings_->TS_QuoteNumberSetTierSize.value;
  const KeyCommandServices* services = map->Services();
  for (const TierKey& k : kTierKeys) {
    if (on) {
      // Drops the key's previous binding and its stored entry before the tier command takes the
      // key.
      UnmapKey(k.virtualKey, 0);
      map->MapLegacy(k.virtualKey, 0, k.command, k.number);
    } else if (auto bound = map->Find(QVKeyStroke::Of(k.virtualKey, 0));
               bound && services && services->Name(*bound) == k.command) {
      // Reached only if the key still carries its own tier command. If key 96 now runs something
      // else, that binding survives switching the setting off; without services the names can't be
      // compared and the key is left alone.
      map->Unmap(QVKeyStroke::Of(k.virtualKey, 0));
    }
  }
}

// Works on map 3 and the '5' of the main key row (code 53), not keypad 5 (code 101) from the table
// above.
void QVConfig::ApplyFiveKey() {
  KeyboardMapping* map = GetKeyMap(3);
  if (!map) return;
  if (settings_->TS_FIVE.value)
    map->MapLegacy('5', 0, "ID_CHANGE_TIER_SIZE", 30163);
  else
    map->Unmap(QVKeyStroke::Of('5', 0));
}

}  // namespace nbconfig
