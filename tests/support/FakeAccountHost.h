#pragma once
// An account host for tests: an account's own cancels go to the function set for them, and to
// nothing while it is unset. Handed to the accounts from its making to its end; the host
// handed before comes back after.
#include <functional>
#include <string>
#include <utility>

#include "Business/accounts/Account.h"

namespace nbtest {

class FakeAccountHost final : public nbaccounts::AccountHost {
 public:
  FakeAccountHost() : before_(nbaccounts::Account::SetHost(this)) {}
  ~FakeAccountHost() { nbaccounts::Account::SetHost(before_); }
  FakeAccountHost(const FakeAccountHost&) = delete;
  FakeAccountHost& operator=(const FakeAccountHost&) = delete;

  std::function<void(nbaccounts::Account& account, OrderSet orders, SupervisorSet supervisors, nborders::cancel_type kind,
                     const std::string& description)>
      runCancel;

  void RunCancel(nbaccounts::Account& account, OrderSet orders, SupervisorSet supervisors, nborders::cancel_type kind,
                 const std::string& description) override {
    if (runCancel) runCancel(account, std::move(orders), std::move(supervisors), kind, description);
  }

 private:
  nbaccounts::AccountHost* before_;
};

}  // namespace nbtest
