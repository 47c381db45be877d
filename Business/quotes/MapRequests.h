#pragma once
// The requests the subscription maps build, each in a 128-byte block of the calling
// thread's memory group with the key as its symbol. Symbol-only requests (and the trades
// requests with their count) are keyed records; level 2, ECN book and chart requests carry
// their market, ECN name or range.
#include <cstdint>
#include <string>
#include <string_view>

#include "Business/quotes/QuoteMessages.h"

namespace QuoteMessages {

enum RequestId : uint32_t {
  kReqIndexDynamic = 3102, kReqIndexCancel = 3103,
  kReqECNStatic = 3210, kReqECNDynamic = 3211, kReqECNCancel = 3212,
  kReqL1Dynamic = 3221, kReqL1Cancel = 3222, kReqL1Change = 3226, kReqL1ChangeCancel = 3227,
  kReqL2Static = 3230, kReqL2Dynamic = 3231, kReqL2Cancel = 3232,
  kReqTRADEDynamic = 3241, kReqTRADECancel = 3242,
  kReqPosMan = 3260, kReqPosManCancel = 3262,
  kReqMarketStatus = 3300, kReqECNList = 3306,
  kReqOptionInfo = 3503, kReqGreeksStatic = 3509, kReqGreeksDynamic = 3510, kReqGreeksCancel = 3511,
  kReqChartStatic = 3601, kReqChartDynamic = 3603, kReqChartCancel = 3605,
};

// Level 2: the market letter and the count (the cancel sends no count).
class MsgReqL2 final : public Message {
 public:
  static constexpr size_t kBlock = 128;
  MsgReqL2(uint32_t id, std::string_view symbol, char market, int32_t count) : Message(id), market(market), count(count) {
    text.assign(symbol);
  }
  char market;
  int32_t count;
};

// ECN book: the ECN name as the market-maker text, and the count (the cancel sends none).
class MsgReqECN final : public MsgMmidWithSymbol {
 public:
  static constexpr size_t kBlock = 128;
  MsgReqECN(uint32_t id, std::string_view symbol, std::string ecn, int32_t count) : MsgMmidWithSymbol(id), count(count) {
    text.assign(symbol);
    SetMmid(std::move(ecn));
  }
  int32_t count;
};

// Intraday chart: minutes back (-1: from the start of the day) and the count.
class MsgReqChart final : public Message {
 public:
  static constexpr size_t kBlock = 128;
  MsgReqChart(uint32_t id, std::string_view symbol, int32_t range, int32_t count) : Message(id), range(range), count(count) {
    text.assign(symbol);
  }
  int32_t range;
  int32_t count;
};

inline NBPtr::buffer_ptr MakeKeyedRequest(uint32_t id, std::string_view key, int32_t count = 0) {
  return NewQuoteMessage<MsgReqKeyed>(nullptr, id, key, count);
}
inline NBPtr::buffer_ptr MakeL2Request(uint32_t id, std::string_view key, char market, int32_t count) {
  return NewQuoteMessage<MsgReqL2>(nullptr, id, key, market, count);
}
inline NBPtr::buffer_ptr MakeECNRequest(uint32_t id, std::string_view key, const std::string& ecn, int32_t count) {
  return NewQuoteMessage<MsgReqECN>(nullptr, id, key, ecn, count);
}
inline NBPtr::buffer_ptr MakeChartRequest(uint32_t id, std::string_view key, int32_t range) {
  return NewQuoteMessage<MsgReqChart>(nullptr, id, key, range, 0);
}

struct MsgReqMarketStatus {
  static NBPtr::buffer_ptr Make() { return NewQuoteMessage<MsgReqMarket>(nullptr, kReqMarketStatus, '\0'); }
};
struct MsgReqECNList {
  static NBPtr::buffer_ptr Make() { return NewQuoteMessage<MsgReqMarket>(nullptr, kReqECNList, '\0'); }
};

}  // namespace QuoteMessages
