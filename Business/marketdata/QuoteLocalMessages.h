#pragma once
// The new-symbol notice of an exchange book.
#include <string>

#include "Business/marketdata/MarketDataMessages.h"

namespace nbquotes::QuoteMessages {

constexpr uint32_t kRspNew = 3703;

// Carries the new symbol in text.
class MsgRspNew final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspNew, 128)
  explicit MsgRspNew(std::string symbol = {}) : nbrt::Message(kRspNew) { text = std::move(symbol); }
};

}  // namespace nbquotes::QuoteMessages
