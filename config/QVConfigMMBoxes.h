#pragma once
// The level-2 box section (the settings the root's derived values read).
#include "config/ConfigValueAtomic.h"
#include "config/QVConfigBase.h"

class QVConfigMMBoxes : public QVConfigBase {
 public:
  explicit QVConfigMMBoxes(QVConfig* root) : QVConfigBase(root) {}
  ConfigValueLong MMB_BundlingFactor{Parent(), kCatUser, "MMB_BundlingFactor", 0, true, true, true};
  ConfigValueBool MMB_RoundingFactor{Parent(), kCatUser, "MMB_RoundingFactor", false, true, true, true};
  ConfigValueBool MMB_DisplayOnlyECNsBefreAfterMarket{Parent(), kCatUser, "MMB_DisplayOnlyECNsBefreAfterMarket", false,
                                                      true, true, true};
};
