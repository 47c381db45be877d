#pragma once
// The account a window follows: held weakly when a shared pointer owns it (the application's
// accounts), so that it answers none once the account has gone (a window that outlives its
// account never reaches it); otherwise a fixed one whose owner keeps it alive for as long as
// the holder (an account a test keeps on its own).
#include <memory>

namespace nbaccounts {

class Account;

class AccountHandle {
 public:
  AccountHandle() = default;
  // Implicit, so that an account is handed as it stands; null hands none.
  AccountHandle(Account* account);  // NOLINT(google-explicit-constructor)

  // The account, or null when none was handed or the held one has gone. Its owner keeps it
  // alive past the call (the handle never owns it).
  Account* Get() const { return weak_ ? held_.lock().get() : fixed_; }

 private:
  Account* fixed_ = nullptr;
  std::weak_ptr<Account> held_;
  bool weak_ = false;
};

}  // namespace nbaccounts
