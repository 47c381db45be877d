#pragma once
// Notices of the application core to its subscribers (Application::Subscribe).
#include <cstdint>
#include <memory>

#include "runtime/Message.h"

namespace nbaccounts { class Account; }

namespace nbbusiness::ApplicationMessages {
constexpr uint32_t kSelectedAccount = 7403;
constexpr uint32_t kMidnight = 7406;
constexpr uint32_t kTradingSessionChange = 7407;
constexpr uint32_t kAccountAdded = 7408;

// The selected account changed; null when none is selected any more.
struct MsgSelectedAccount : nbrt::Message {
  explicit MsgSelectedAccount(nbaccounts::Account* account) : nbrt::Message(kSelectedAccount), account(account) {}
  nbaccounts::Account* account;
};

// An account joined the application's account map (the user's at login, a mock account).
struct MsgAccountAdded : nbrt::Message {
  explicit MsgAccountAdded(std::shared_ptr<nbaccounts::Account> account) : nbrt::Message(kAccountAdded), account(std::move(account)) {}
  std::shared_ptr<nbaccounts::Account> account;
};
}  // namespace nbbusiness::ApplicationMessages
