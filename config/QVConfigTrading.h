#pragma once
// The trading section (the settings the root registers and reads).
#include "config/ConfigValueAtomic.h"
#include "config/QVConfigBase.h"

class QVConfigTrading : public QVConfigBase {
 public:
  explicit QVConfigTrading(QVConfig* root) : QVConfigBase(root) {}
  ConfigValueLong PNLMode{Parent(), kCatTrading, "PNLMode", 0, true, true, true};
  ConfigValueBool CancelOnCloseEvents{Parent(), kCatTrading, "CancelOnCloseEvents", false, true, true, true};
};
