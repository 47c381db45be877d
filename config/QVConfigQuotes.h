#pragma once
// The quotes section (the route set the root's time-in-force rule reads).
#include "config/ConfigValueAggregate.h"
#include "config/QVConfigBase.h"

class QVConfigQuotes : public QVConfigBase {
 public:
  explicit QVConfigQuotes(QVConfig* root) : QVConfigBase(root) {}
  ConfigValueSTLSet ECNsCrossedIOC{Parent(), kCatUser, "ECNsCrossedIOC", {}, true, true, true};
};
