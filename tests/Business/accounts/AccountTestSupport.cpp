/*
 * Builds an account on the fixture's fakes, owned by the fixture until TearDown, its delayed calls
 * queued for RunDelayed.
 */
#include "tests/Business/accounts/AccountTestSupport.h"

#include "config/QVConfig.h"

using nbaccounts::Account;

namespace accttest {

Account& AccountFixture::Make(int32_t kind, const std::string& owner) {
  accounts_.push_back(std::make_unique<Account>(accountServices, *accountHost, configHosts.Hosts(), kind, owner, false));
  // Stays valid when later calls grow the vector, which holds pointers.
  Account& a = *accounts_.back();
  // Read at each call, so clearing the flag later leaves earlier accounts open.
  if (openTradingLevels) {
    a.config->Trading().OddLotsTradingPermission.Set(true, false);
    a.maxOrderShares = a.maxOrderShares2 = 1 << 30;
  }
  a.delayedPoster = [this](std::function<void()> fn, int64_t delay) { delayed.push_back({std::move(fn), delay}); };
  return a;
}

}  // namespace accttest
