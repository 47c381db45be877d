#pragma once
// The user rights section (the settings the root registers and reads).
#include "config/ConfigValueAtomic.h"
#include "config/QVConfigBase.h"

class QVConfigRights : public QVConfigBase {
 public:
  explicit QVConfigRights(QVConfig* root) : QVConfigBase(root) {}
  ConfigValueBool ApplyMaxLimits{Parent(), kCatRights, "ApplyMaxLimits", false, true, false, false};
  ConfigValueBool SaveSettingsVisible{Parent(), kCatRights, "SaveSettingsVisible", false, true, false, false};
  ConfigValueBool UserRightsAutoCancelAtLogoff{Parent(), kCatRights, "UserRightsAutoCancelAtLogoff", false, true, false, false};
  ConfigValueBool UserRightsDVP{Parent(), kCatRights, "UserRightsDVP", false, true, false, false};
};
