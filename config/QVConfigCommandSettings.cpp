/*
 * Builds three families of seven increment settings, one setting per combination of modifier keys,
 * and registers them with the root along with the single settings. FamilyMask turns a modifier
 * state into the index used for the suffixes, defaults and families alike.
 */
#include "config/QVConfigCommandSettings.h"

#include "config/QVConfig.h"

namespace nbconfig {

// Indexed by modifier bits: 1 Shift, 2 Ctrl, 4 Alt, so 5 is ShiftAlt. All three together (7) has
// no entry.
const std::array<const char*, QVConfigCommandSettings::kMasks> QVConfigCommandSettings::kSuffixes = {
    "", "Shift", "Ctrl", "ShiftCtrl", "Alt", "ShiftAlt", "AltCtrl"};

namespace {
constexpr std::array<double, 7> kFractionDefaults = {0.125, 0.015625, 0.0625, 0.015625, 0.03125, 0.03125, 0.0625};
constexpr std::array<uint32_t, 7> kSizeDefaults = {0, 100, 500, 100, 200, 200, 500};
// Declaration and registration order of each family.
constexpr std::array<int, 7> kFamilyOrder = {0, 1, 4, 2, 3, 5, 6};

template <class V, class T>
std::array<V, 7> Family(QVConfigParent* parent, const char* prefix, const std::array<T, 7>& defaults) {
  // The key is prefix plus suffix: for "SIncr", mask 2 gives "SIncrCtrl" with default 500.
  auto make = [&](size_t m) {
    return V(parent, kCatUser, std::string(prefix) + QVConfigCommandSettings::kSuffixes[m], defaults[m], true, true,
             true);
  };
  return {make(0), make(1), make(2), make(3), make(4), make(5), make(6)};
}
}  // namespace

QVConfigCommandSettings::QVConfigCommandSettings(QVConfig* root)
    : QVConfigBase(root),
      fractionIncr(Family<ConfigValueDouble>(Parent(), "PIncr", kFractionDefaults)),
      priceIncr(Family<ConfigValueDouble>(Parent(), "PriceIncr", std::array<double, 7>{})),
      sizeIncr(Family<ConfigValueUInt>(Parent(), "SIncr", kSizeDefaults)) {
  // Without a root the settings still exist with their defaults but are not registered.
  if (!root) return;
  for (auto* family : {&fractionIncr, &priceIncr})
    for (int m : kFamilyOrder) root->Register(&(*family)[static_cast<size_t>(m)]);
  for (int m : kFamilyOrder) root->Register(&sizeIncr[static_cast<size_t>(m)]);
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{
           &SJump, &IncrOrgKeyboard, &IncrECNs, &IncrECNKey, &IncrMMKey, &IncrResetKey, &IncrPennyKey, &IncrNickelKey,
           &IncrCustomAmountKey, &IncrCustomAmountUpDown, &IncrCustomAmountRepeat, &IncrTierSizeKey, &SoesThrough,
           &SoesEcnThrough, &SoesEcns, &SoesThrough2, &SoesEcnThrough2, &SoesEcns2, &Through_Isld_Adj,
           &Through_Isld_Tiers, &Through_Isld_Adj2, &Through_Isld_Adj_Tiers2, &Through_Isld_AdjHidden,
           &Through_Isld_OrderSizeHidden, &Isld_HideAllOrders, &ECNOrdersNonRoutable, &ECNOrdersAddOnly})
    root->Register(v);
}

int QVConfigCommandSettings::FamilyMask(uint32_t modifiers) {
  // Higher bits are ignored. Pairs are matched before single keys, and 7, which has no family,
  // falls through to Shift and returns 1.
  uint32_t m = modifiers & 7;
  if (m == 3 || m == 5 || m == 6) return static_cast<int>(m);
  if (m & 1) return 1;
  if (m & 2) return 2;
  if (m & 4) return 4;
  return 0;
}

}  // namespace nbconfig
