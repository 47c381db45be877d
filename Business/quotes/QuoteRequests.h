#pragma once
// The requests the client writes to the quote server: their records, their builders and
// their wire forms. Keys are checked before any request is built from them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Business/quotes/QuoteMessages.h"

namespace nbnet {
class MessageDataMap;
}  // namespace nbnet
namespace nbrt {
struct TimeZoneInfo;
}  // namespace nbrt

namespace nbquotes {

namespace QuoteMessages {

enum : uint32_t {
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

// A keyed request with the fields the book, trades and chart forms read.
class MsgReqQuote final : public nbrt::Message {
 public:
  static constexpr size_t kBlock = 256;
  MsgReqQuote(uint32_t id, std::string_view key) : nbrt::Message(id) { text.assign(key); }
  std::string mmid;   // ECN name of the ECN book requests
  int32_t count = 0;  // level 2, ECN, trades and chart requests
  int32_t range = 0;  // charts: minutes back, -1 from the start of the exchange day
  char market = 0;    // level 2 requests
};

// Builders; each returns null when no block could be had.
#define NB_KEYED_REQUEST(Name, Id)                                                  \
  struct Name {                                                                     \
    static nbrt::NBPtr::buffer_ptr Make(std::string_view key) {                           \
      return NewQuoteMessage<MsgReqQuote>(nullptr, static_cast<uint32_t>(Id), key); \
    }                                                                               \
  };
NB_KEYED_REQUEST(MsgReqIndexDynamic, kReqIndexDynamic)
NB_KEYED_REQUEST(MsgReqIndexCancel, kReqIndexCancel)
NB_KEYED_REQUEST(MsgReqL1Dynamic, kReqL1Dynamic)
NB_KEYED_REQUEST(MsgReqL1Cancel, kReqL1Cancel)
NB_KEYED_REQUEST(MsgReqL1Change, kReqL1Change)
NB_KEYED_REQUEST(MsgReqL1ChangeCancel, kReqL1ChangeCancel)
NB_KEYED_REQUEST(MsgReqTRADECancel, kReqTRADECancel)
NB_KEYED_REQUEST(MsgReqPosMan, kReqPosMan)
NB_KEYED_REQUEST(MsgReqPosManCancel, kReqPosManCancel)
NB_KEYED_REQUEST(MsgReqOptionInfo, kReqOptionInfo)
NB_KEYED_REQUEST(MsgReqGreeksStatic, kReqGreeksStatic)
NB_KEYED_REQUEST(MsgReqGreeksDynamic, kReqGreeksDynamic)
NB_KEYED_REQUEST(MsgReqGreeksCancel, kReqGreeksCancel)
NB_KEYED_REQUEST(MsgReqChartCancel, kReqChartCancel)
#undef NB_KEYED_REQUEST

struct MsgReqMarketStatus {
  static nbrt::NBPtr::buffer_ptr Make() { return NewQuoteMessage<MsgReqQuote>(nullptr, static_cast<uint32_t>(kReqMarketStatus), ""); }
};
struct MsgReqECNList {
  static nbrt::NBPtr::buffer_ptr Make() { return NewQuoteMessage<MsgReqQuote>(nullptr, static_cast<uint32_t>(kReqECNList), ""); }
};

nbrt::NBPtr::buffer_ptr MakeBookRequest(uint32_t id, std::string_view key, std::string_view mmid, int32_t count, char market);
nbrt::NBPtr::buffer_ptr MakeCountedRequest(uint32_t id, std::string_view key, int32_t count = 0, int32_t range = 0);

struct MsgReqL2Static {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, int32_t count, char market) {
    return MakeBookRequest(kReqL2Static, key, {}, count, market);
  }
};
struct MsgReqL2Dynamic {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, int32_t count, char market) {
    return MakeBookRequest(kReqL2Dynamic, key, {}, count, market);
  }
};
struct MsgReqL2Cancel {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, char market) {
    return MakeBookRequest(kReqL2Cancel, key, {}, 0, market);
  }
};
struct MsgReqECNStatic {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, std::string_view ecn, int32_t count) {
    return MakeBookRequest(kReqECNStatic, key, ecn, count, 0);
  }
};
struct MsgReqECNDynamic {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, std::string_view ecn, int32_t count) {
    return MakeBookRequest(kReqECNDynamic, key, ecn, count, 0);
  }
};
struct MsgReqECNCancel {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, std::string_view ecn) {
    return MakeBookRequest(kReqECNCancel, key, ecn, 0, 0);
  }
};
struct MsgReqTRADEDynamic {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, int32_t count) {
    return MakeCountedRequest(kReqTRADEDynamic, key, count);
  }
};
struct MsgReqChartStatic {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, int32_t range, int32_t count) {
    return MakeCountedRequest(kReqChartStatic, key, count, range);
  }
};
struct MsgReqChartDynamic {
  static nbrt::NBPtr::buffer_ptr Make(std::string_view key, int32_t range, int32_t count) {
    return MakeCountedRequest(kReqChartDynamic, key, count, range);
  }
};

// A symbol, ECN or list name the wire can carry: no field separator '|', no terminator
// '@', no control byte and no byte of 0x80 or more (those stand for separators under
// delimiter compression). Empty names pass; the maps ignore them.
bool IsWireSafeKey(std::string_view key);
// The first unsafe text of a request (its key, ECN or list name); empty when all are safe.
std::string_view UnsafeRequestText(const nbrt::Message* message);

// The login's third text with a backslash before every backslash, '|' and '@'.
std::string EscapeLoginText(std::string_view text);

// What serialization needs of its service.
struct QuoteRequestContext {
  int64_t now = 0;        // UTC ticks
  int64_t currentDay = 0;  // UTC ticks of the exchange day's midnight
  const nbrt::TimeZoneInfo* exchangeZone = nullptr;
  int64_t* correlation = nullptr;  // the service's correlation counter
  nbnet::MessageDataMap* correlated = nullptr;
  std::function<void(const std::string& category, const std::string& text)> log;
};

// Appends the wire form of a request; false for a message that is no quote request and
// carries no ready text.
bool SerializeQuoteRequest(const nbrt::Message* message, std::string& out, QuoteRequestContext& ctx);

}  // namespace QuoteMessages

}  // namespace nbquotes
