#pragma once
// An account host for tests, handed to each account a test makes: an account's own cancels and
// closeouts by command go to the functions set for them, and to nothing while unset.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Business/accounts/Account.h"

namespace nbtest {

class FakeAccountHost final : public nbaccounts::AccountHost {
 public:
  FakeAccountHost() = default;
  FakeAccountHost(const FakeAccountHost&) = delete;
  FakeAccountHost& operator=(const FakeAccountHost&) = delete;

  std::function<void(nbaccounts::Account& account, OrderSet orders, SupervisorSet supervisors, nborders::cancel_type kind,
                     const std::string& description)>
      runCancel;

  void RunCancel(nbaccounts::Account& account, OrderSet orders, SupervisorSet supervisors, nborders::cancel_type kind,
                 const std::string& description) override {
    if (runCancel) runCancel(account, std::move(orders), std::move(supervisors), kind, description);
  }

  std::function<void(const std::shared_ptr<nbaccounts::Position>& position, const std::string& commandName,
                     int32_t shares)>
      runCloseout;

  void RunCloseoutCommand(const std::shared_ptr<nbaccounts::Position>& position, const std::string& commandName,
                          int32_t shares) override {
    if (runCloseout) runCloseout(position, commandName, shares);
  }
};

// The host of accounts whose test runs none of their own cancels.
inline FakeAccountHost& PlainAccountHost() {
  static FakeAccountHost host;
  return host;
}

}  // namespace nbtest
