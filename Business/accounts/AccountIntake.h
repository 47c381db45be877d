#pragma once
// What the account's intake reads besides executor, configuration and account messages, and
// the kinds of message it and the executor logon synchronisation treat alike.
#include <cstdint>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/PortfolioMarginMessages.h"
#include "Business/orders/ExecutorMessages.h"

// Order requests and replies that carry the executor's sequence number and need no symbol
// data: a logon synchronisation places them against the history.
constexpr bool IsSequencedOrderMessage(uint32_t type) {
  using namespace ExecutorMessages;
  switch (type) {
    case kCancelOrder:
    case kCancel:
    case kRejection:
    case kCancelRejection:
    case kKill:
    case kOrderPending:
      return true;
    default:
      return false;
  }
}

// Executor replies and extension requests without a sequence number: a logon synchronisation
// holds them until it ends.
constexpr bool IsHeldUntilSynced(uint32_t type) {
  using namespace ExecutorMessages;
  switch (type) {
    case kLogonDenied:
    case kWriteRequestReject:
    case kWriteRequestChange:
    case AccountMessages::kReqAccSendOrder:
    case AccountMessages::kReqAccCancelOrder:
    case AccountMessages::kReqAccCloseoutAll:
    case AccountMessages::kReqAccCancelAll:
    case AccountMessages::kReqAccSetExecutor:
      return true;
    default:
      return false;
  }
}
