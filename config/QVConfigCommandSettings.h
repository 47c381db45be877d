#pragma once
// The command settings section: price increments per modifier combination, decimal and the
// older fractional form.
#include <array>

#include "config/ConfigValueAtomic.h"
#include "config/QVConfigBase.h"

class QVConfigCommandSettings : public QVConfigBase {
 public:
  explicit QVConfigCommandSettings(QVConfig* root) : QVConfigBase(root) {}
  // Indexed by modifier combination: 0 none, 1 Shift, 2 Ctrl, 3 Shift+Ctrl, 4 Alt, 5 Shift+Alt, 6 Ctrl+Alt.
  std::array<ConfigValueDouble, 7> priceIncr{{
      {Parent(), kCatUser, "PriceIncr", 0.0, true, true, true},
      {Parent(), kCatUser, "PriceIncrShift", 0.0, true, true, true},
      {Parent(), kCatUser, "PriceIncrCtrl", 0.0, true, true, true},
      {Parent(), kCatUser, "PriceIncrShiftCtrl", 0.0, true, true, true},
      {Parent(), kCatUser, "PriceIncrAlt", 0.0, true, true, true},
      {Parent(), kCatUser, "PriceIncrShiftAlt", 0.0, true, true, true},
      {Parent(), kCatUser, "PriceIncrAltCtrl", 0.0, true, true, true},
  }};
  std::array<ConfigValueDouble, 7> fractionIncr{{
      {Parent(), kCatUser, "PIncr", 0.0, true, true, true},
      {Parent(), kCatUser, "PIncrShift", 0.0, true, true, true},
      {Parent(), kCatUser, "PIncrCtrl", 0.0, true, true, true},
      {Parent(), kCatUser, "PIncrShiftCtrl", 0.0, true, true, true},
      {Parent(), kCatUser, "PIncrAlt", 0.0, true, true, true},
      {Parent(), kCatUser, "PIncrShiftAlt", 0.0, true, true, true},
      {Parent(), kCatUser, "PIncrAltCtrl", 0.0, true, true, true},
  }};
};
