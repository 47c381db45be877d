#pragma once
// Messages the market data model makes itself: the cleared-book notice of a quote or an
// exchange book, the new global quote data and the general operations of the notifier.
#include <cstdint>
#include <memory>

#include "Business/quotes/QuoteMessages.h"

namespace nbmarketdata {

class GlobalQuoteData;

}  // namespace nbmarketdata

namespace nbquotes::QuoteMessages {
constexpr uint32_t kRspClear = 3702;

class MsgRspClear final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspClear, 128)
  MsgRspClear() : nbrt::Message(kRspClear) {}
};
}  // namespace nbquotes::QuoteMessages

namespace nbmarketdata {

namespace FullQuoteMessages {
constexpr uint32_t kGlobalQuoteDataUpdate = 7200;
constexpr uint32_t kGeneralOp = 7201;

// General operations: 1 release the quote's subscriptions, 2 tier size changed, 3 price
// scale setting changed.
enum GeneralOp : int32_t { kOpRelease = 1, kOpTierSize = 2, kOpPriceScale = 3 };

class MsgGlobalQuoteDataUpdate final : public nbrt::Message {
 public:
  NB_POOLED(MsgGlobalQuoteDataUpdate, 128)
  explicit MsgGlobalQuoteDataUpdate(std::shared_ptr<const GlobalQuoteData> record)
      : nbrt::Message(kGlobalQuoteDataUpdate), record(std::move(record)) {}
  std::shared_ptr<const GlobalQuoteData> record;
};

class MsgGeneralOp final : public nbrt::Message {
 public:
  NB_POOLED(MsgGeneralOp, 128)
  explicit MsgGeneralOp(int32_t operation) : nbrt::Message(kGeneralOp), operation(operation) {}
  int32_t operation;
};
}  // namespace FullQuoteMessages

// Message makers: null when no block can be had (callers then skip the delivery).
nbrt::NBPtr::buffer_ptr MakeMsgGlobalQuoteDataUpdate(std::shared_ptr<const GlobalQuoteData> record);
nbrt::NBPtr::buffer_ptr MakeMsgGeneralOp(int32_t operation);
nbrt::NBPtr::buffer_ptr MakeMsgRspClear();
nbrt::NBPtr::buffer_ptr MakeMsgRspError();
nbrt::NBPtr::buffer_ptr MakeMsgPosMan();
// The tier-size notice of a symbol.
nbrt::NBPtr::buffer_ptr MakeMsgNotifyTierSize(const std::string& symbol, int32_t size);

}  // namespace nbmarketdata

namespace nbquotes::QuoteMessages {
constexpr uint32_t kNotifyTierSize = 3710;

class MsgNotifyTierSize final : public nbrt::Message {
 public:
  NB_POOLED(MsgNotifyTierSize, 128)
  MsgNotifyTierSize(const std::string& symbol, int32_t size) : nbrt::Message(kNotifyTierSize), size(size) { text = symbol; }
  int32_t size;
};
}  // namespace nbquotes::QuoteMessages
