#pragma once
// The command settings section: how keyboard steps change an order being prepared (price and
// share steps per modifier combination, the arrow-key and repeat-command step choices, the
// ECN step's route list), the through and SOES settings and the three ECN order flags.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

// The position of an entry in an ordered list.
using OrderedKey = int32_t;

// A list of child settings keyed by position (0, 1, 2 ... in list order); every position is
// accepted; an empty list has no rows.
template <class V>
class ConfigValueMapOrderedTo : public ConfigValueMapTo<OrderedKey, V> {
 public:
  using ConfigValueMapTo<OrderedKey, V>::ConfigValueMapTo;
  bool AcceptsKey(const OrderedKey&) const override { return true; }
  // The children in position order.
  std::map<OrderedKey, V*> GetMap() { return this->Entries(); }
  bool RemoveKey(const OrderedKey& key) { return this->Remove(key); }
  // Replaces the list: new or changed positions are set, missing positions removed.
  void Assign(const std::map<OrderedKey, typename V::ValueType>& list) {
    for (const auto& [k, v] : list) this->Put(k, v);
    for (OrderedKey k : this->Keys())
      if (!list.count(k)) this->Remove(k);
  }
};

class QVConfigCommandSettings : public QVConfigBase {
 public:
  // Modifier masks (Shift 1, Ctrl 2, Alt 4) index the per-modifier families; the suffixes of
  // their keys by mask: "", "Shift", "Ctrl", "ShiftCtrl", "Alt", "ShiftAlt", "AltCtrl".
  static constexpr int kMasks = 7;
  static const std::array<const char*, kMasks> kSuffixes;

  // Declares the settings and registers them with the root.
  explicit QVConfigCommandSettings(QVConfig* root);

  // Fractional price steps of Left and Right, used while the decimal step of the mask is 0.
  std::array<ConfigValueDouble, kMasks> fractionIncr;
  // Decimal price steps; 0 means derived from the fractional step.
  std::array<ConfigValueDouble, kMasks> priceIncr;
  // Share steps of comma and period; 0 stands for the order's default amount.
  std::array<ConfigValueUInt, kMasks> sizeIncr;

  ConfigValueUInt SJump{Parent(), kCatUser, "SJump", 100u, true, true, true};
  ConfigValueBool IncrOrgKeyboard{Parent(), kCatUser, "IncrOrgKeyboard", false, true, true, true};
  ConfigValueMapOrderedTo<ConfigValueString> IncrECNs{Parent(), kCatUser, "IncrECNs", true, true, true};
  // Step-choice masks: bit 0 the Up and Down keys' choice, bit 1 the repeat command's.
  ConfigValueUInt IncrECNKey{Parent(), kCatUser, "IncrECNKey", 0u, true, true, true};
  ConfigValueUInt IncrMMKey{Parent(), kCatUser, "IncrMMKey", 3u, true, true, true};
  ConfigValueUInt IncrResetKey{Parent(), kCatUser, "IncrResetKey", 0u, true, true, true};
  ConfigValueUInt IncrPennyKey{Parent(), kCatUser, "IncrPennyKey", 0u, true, true, true};
  ConfigValueUInt IncrNickelKey{Parent(), kCatUser, "IncrNickelKey", 0u, true, true, true};
  ConfigValueUInt IncrTierSizeKey{Parent(), kCatUser, "IncrTierSizeKey", 0u, true, true, true};
  ConfigValueUInt IncrCustomAmountKey{Parent(), kCatUser, "IncrCustomAmountKey", 0u, true, true, true};
  ConfigValueDouble IncrCustomAmountUpDown{Parent(), kCatUser, "IncrCustomAmountUpDown", 0.0, true, true, true};
  ConfigValueDouble IncrCustomAmountRepeat{Parent(), kCatUser, "IncrCustomAmountRepeat", 0.0, true, true, true};
  ConfigValueDouble SoesThrough{Parent(), kCatRoutes, "SoesThrough", 0.0, true, true, true};
  ConfigValueDouble SoesEcnThrough{Parent(), kCatRoutes, "SoesEcnThrough", 0.0, true, true, true};
  ConfigValueSTLSet SoesEcns{Parent(), kCatRoutes, "SoesEcns", {}, true, true, true};
  ConfigValueDouble SoesThrough2{Parent(), kCatRoutes, "SoesThrough2", 0.0, true, true, true};
  ConfigValueDouble SoesEcnThrough2{Parent(), kCatRoutes, "SoesEcnThrough2", 0.0, true, true, true};
  ConfigValueSTLSet SoesEcns2{Parent(), kCatRoutes, "SoesEcns2", {}, true, true, true};
  ConfigValueDouble Through_Isld_Adj{Parent(), kCatRoutes, "Through_Isld_Adj", 0.0, true, true, true};
  ConfigValueUInt Through_Isld_Tiers{Parent(), kCatRoutes, "Through_Isld_Tiers", 1u, true, true, true};
  ConfigValueDouble Through_Isld_Adj2{Parent(), kCatRoutes, "Through_Isld_Adj2", 0.0, true, true, true};
  ConfigValueUInt Through_Isld_Adj_Tiers2{Parent(), kCatRoutes, "Through_Isld_Adj_Tiers2", 1u, true, true, true};
  ConfigValueDouble Through_Isld_AdjHidden{Parent(), kCatRoutes, "Through_Isld_AdjHidden", 0.0, true, true, true};
  ConfigValueBool Through_Isld_OrderSizeHidden{Parent(), kCatRoutes, "Through_Isld_OrderSizeHidden", true, true, true, true};
  ConfigValueBool Isld_HideAllOrders{Parent(), kCatUser | kCatRoutes, "Isld_HideAllOrders", false, true, true, true};
  ConfigValueBool ECNOrdersNonRoutable{Parent(), kCatUser | kCatRoutes, "ECNOrdersNonRoutable", false, true, true, true};
  ConfigValueBool ECNOrdersAddOnly{Parent(), kCatUser | kCatRoutes, "ECNOrdersAddOnly", false, true, true, true};

  // The member of a family that a key press with the modifier mask uses by the section's own
  // rule: masks 3, 5 and 6 have their own; otherwise Shift (all three held included), else
  // Ctrl, else Alt, else none. The tool windows (Increments), the order popup and the option
  // keys choose by their own rules.
  static int FamilyMask(uint32_t modifiers);
};

}  // namespace nbconfig
