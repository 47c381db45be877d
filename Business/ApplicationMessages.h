#pragma once
// Notices of the application core to its subscribers (Application::Subscribe).
#include <cstdint>

#include "runtime/Message.h"

class Account;

namespace ApplicationMessages {
constexpr uint32_t kSelectedAccount = 7403;
constexpr uint32_t kMidnight = 7406;
constexpr uint32_t kTradingSessionChange = 7407;

// The selected account changed; null when none is selected any more.
struct MsgSelectedAccount : Message {
  explicit MsgSelectedAccount(Account* account) : Message(kSelectedAccount), account(account) {}
  Account* account;
};
}  // namespace ApplicationMessages
