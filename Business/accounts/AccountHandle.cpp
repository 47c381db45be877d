#include "Business/accounts/AccountHandle.h"

#include "Business/accounts/Account.h"

namespace nbaccounts {

AccountHandle::AccountHandle(Account* account) {
  if (!account) return;
  held_ = account->weak_from_this();
  // Owned by a shared pointer, even one let go whose deletion is still queued: held weakly.
  const std::weak_ptr<Account> none;
  weak_ = held_.owner_before(none) || none.owner_before(held_);
  if (!weak_) fixed_ = account;
}

}  // namespace nbaccounts
