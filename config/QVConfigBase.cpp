#include "config/QVConfigBase.h"

#include "config/QVConfig.h"

QVConfigParent* QVConfigBase::Parent() const { return root_; }
