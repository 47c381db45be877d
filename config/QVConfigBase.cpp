/*
 * Copies the account and its two monitors from the root at construction; without a root or account
 * these pointers stay null.
 */
#include "config/QVConfigBase.h"

#include "config/ConfigAccountSide.h"
#include "config/QVConfig.h"

namespace nbconfig {

QVConfigBase::QVConfigBase(QVConfig* root) : root_(root) {
  if (root && root->Account()) {
    account_ = root->Account();
    riskMonitor_ = account_->GetRiskMonitor();
    tradingMonitor_ = account_->GetTradingMonitor();
  }
}

QVConfigParent* QVConfigBase::Parent() const { return root_; }

}  // namespace nbconfig
