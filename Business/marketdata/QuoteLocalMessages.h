#pragma once
// Local messages of the quote model: a quote's or book's clear and new-symbol notices.
#include <string>

#include "Business/quotes/QuoteMessages.h"

namespace QuoteMessages {

constexpr uint32_t kRspClear = 3702;
constexpr uint32_t kRspNew = 3703;

class MsgRspClear final : public Message {
 public:
  NB_POOLED(MsgRspClear, 128)
  MsgRspClear() : Message(kRspClear) {}
};

// Carries the new symbol in text.
class MsgRspNew final : public Message {
 public:
  NB_POOLED(MsgRspNew, 128)
  explicit MsgRspNew(std::string symbol = {}) : Message(kRspNew) { text = std::move(symbol); }
};

}  // namespace QuoteMessages
