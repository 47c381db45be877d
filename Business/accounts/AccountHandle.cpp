#include "Business/accounts/AccountHandle.h"

#include "Business/accounts/Account.h"

AccountHandle::AccountHandle(Account* account) {
  if (!account) return;
  held_ = account->weak_from_this();
  weak_ = !held_.expired();
  if (!weak_) fixed_ = account;
}
