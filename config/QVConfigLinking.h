#pragma once
// Whether the main window joins the general link group, and which group.
#include "config/ConfigValueAtomic.h"
#include "config/QVConfigBase.h"

class QVConfigLinking : public QVConfigBase {
 public:
  explicit QVConfigLinking(QVConfig* root);
  ConfigValueBool General_Enable{Parent(), kCatUser, "General_Enable", true, true, true, true};
  ConfigValueLong General_Group{Parent(), kCatUser, "General_Group", 0, true, true, true};
};
