/*
 * Wraps each message class's pooled New in a plain function that returns a buffer pointer, so
 * callers can send these messages without naming the classes.
 */
#include "Business/marketdata/MarketDataMessages.h"

namespace NBPtr = nbrt::NBPtr;

namespace QuoteMessages = nbquotes::QuoteMessages;

namespace nbmarketdata {

NBPtr::buffer_ptr MakeMsgGlobalQuoteDataUpdate(std::shared_ptr<const GlobalQuoteData> record) {
  // Moving the record passes on this share of it, so the message keeps the data alive for its
  // readers.
  return FullQuoteMessages::MsgGlobalQuoteDataUpdate::New(nullptr, std::move(record));
}

NBPtr::buffer_ptr MakeMsgGeneralOp(int32_t operation) {
  return FullQuoteMessages::MsgGeneralOp::New(nullptr, operation);
}

NBPtr::buffer_ptr MakeMsgRspClear() { return QuoteMessages::MsgRspClear::New(nullptr); }

NBPtr::buffer_ptr MakeMsgRspError() { return QuoteMessages::MsgRspError::New(nullptr); }

NBPtr::buffer_ptr MakeMsgPosMan() { return QuoteMessages::MsgRspPosMan::New(nullptr); }

NBPtr::buffer_ptr MakeMsgNotifyTierSize(const std::string& symbol, int32_t size) {
  return QuoteMessages::MsgNotifyTierSize::New(nullptr, symbol, size);
}

}  // namespace nbmarketdata
