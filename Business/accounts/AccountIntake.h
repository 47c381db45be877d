#pragma once
// What the account's intake reads besides executor, configuration and account messages.
#include "runtime/Message.h"

namespace PortfolioMarginMessages {

// The portfolio margin service's gross-margin figure of an account.
struct MsgGrossMargin : Message {
  static constexpr uint32_t kType = 7759;
  MsgGrossMargin(uint64_t accountKey, double v) : Message(kType, accountKey), value(v) {}
  double value;
};

}  // namespace PortfolioMarginMessages
