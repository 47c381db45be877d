#pragma once
// The executor's message family: the requests the accounts post to the executor service and
// the replies the codec reads from the executor's lines. Every message is keyed by the first
// eight bytes of its account text, zero-padded.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Business/quotes/ShortTextKey.h"
#include "runtime/Message.h"
#include "runtime/NBPtr.h"

namespace nbrt {
class MemGroup;
}  // namespace nbrt

namespace nbnet {
class Service;
}  // namespace nbnet

namespace nborders {

class Order;

// The message key of an account text: its short key, the one packing the executor messages
// and the accounts share.
inline uint64_t AccountKey(std::string_view account) { return nbquotes::PackString8(account); }

namespace ExecutorMessages {

enum : uint32_t {
  kCreateOrder = 200,
  kCancelOrder = 201,
  kLogon = 202,
  kLogonAccepted = 203,
  kLogonDenied = 204,
  kOrderReceived = 205,
  kCancel = 206,
  kRejection = 207,
  kCancelRejection = 208,
  kKill = 209,
  kOrderExecuted = 210,
  kOrderPending = 211,
  kWriteRequest = 212,
  kLogoff = 213,
  kPosition = 214,
  kBuyingPower = 215,
  kWriteRequestReject = 216,
  kWriteRequestChange = 217,
  kPingRequest = 218,
  kPingReply = 219,
  kManualFill = 220,
  kManualCancel = 221,
  kMaxOrderShares = 222,
  kOvernightPosition = 223,
  kEstPrevOvernightExec = 224,
  kOvernightPL = 225,
};

// A message of the family, keyed by its account.
struct Keyed : nbrt::Message {
  Keyed(uint32_t type, std::string_view account) : nbrt::Message(type, AccountKey(account)) {}
  void Rekey(std::string_view account) { key = AccountKey(account); }
};

struct MsgReqCreateOrder : Keyed {
  explicit MsgReqCreateOrder(std::string account);
  // A request of the user-interface thread's message memory; empty when it refuses the block.
  // Stamps createdAt with the steady clock.
  static nbrt::NBPtr::buffer_ptr Make(const std::string& account);

  std::shared_ptr<Order> order;
  std::string symbol;
  std::string market;
  std::string unusedText;
  std::string typeLetters;
  std::string contra;
  std::string account;
  std::string marginGroup;
  std::string shortComment;
  std::string linkAccount;
  double price = 0;
  double bid = 0;
  double ask = 0;
  double typePrice = 0;
  double typePrice2 = 0;
  double discretion = 0;
  int64_t createdAt = 0;  // steady-clock nanoseconds; 0: not set
  int32_t referenceId = 0;
  int32_t shares = 0;
  int32_t timeInForce = 0;
  int32_t displayShares = 0;
  int32_t priceMultiplier = 10000;
  int32_t legNumber = 0;
  int32_t linkId = 0;
  int32_t typeNumber = 0;
  char side = 'B';
  char displayFlag = 'Y';
  char routeFlags[4] = {' ', ' ', ' ', ' '};
  char routeFlag = ' ';
  char typeCode = 0;
  char shortAffirmation = ' ';
  bool isMarket = false;
  bool hasTypeBlock = false;
  bool hasShortComment = false;
  bool hasDiscretion = false;
  bool isComplex = false;
  std::string optionRoot;
  int64_t expiration = 0;  // UTC ticks; 0: not an option
  double strike = 0;
  int32_t putCall = 'C';
  int32_t isCloseOption = 0;
  // Kept with the request, not carried on the wire.
  std::shared_ptr<void> requester;  // who asked for the order
  int64_t requestTag = 0;           // the requester's tag of the order
  double awayValue = 0;             // an away order's value
  bool isAway = false;              // the order goes to the "AWAY" route
  bool isMarketable = false;        // the order meets the opposite side when placed
};

struct MsgReqCancelOrder : Keyed {
  explicit MsgReqCancelOrder(std::string account) : Keyed(kCancelOrder, account), account(std::move(account)) {}
  // The cancel an account sends for its order number through the given link.
  MsgReqCancelOrder(int32_t number, std::string account, std::string linkAccount, int32_t linkId, int32_t auxNumber)
      : Keyed(kCancelOrder, account),
        account(std::move(account)),
        linkAccount(std::move(linkAccount)),
        linkId(linkId),
        auxNumber(auxNumber),
        orderKey(number) {}
  std::string text1, text2;
  std::string account;
  std::string linkAccount;
  int32_t linkId = 0;
  int32_t auxNumber = 0;
  int32_t orderKey = 0;
  int32_t number = 0;
};

struct MsgReqLogon : Keyed {
  explicit MsgReqLogon(std::string account) : Keyed(kLogon, account), account(std::move(account)) {}
  std::string account;
  std::string password;
  std::string deviceId;
  std::string primaryAccount;
  int32_t linkId = 0;
  uint32_t logonNumber = 0;
  bool autoCancelAtLogoff = false;
  bool serverFlag = false;
};

struct MsgRspLogonAccepted : Keyed {
  MsgRspLogonAccepted() : Keyed(kLogonAccepted, {}) {}
  std::string linkAccount;
  std::string account;
  std::string deviceId;
  nbnet::Service* service = nullptr;
  int32_t logonValue = -1;
  int32_t linkId = 0;
  int32_t linkValue = 0;
  int32_t writeLinkId = 0;
};

struct MsgRspLogonDenied : Keyed {
  MsgRspLogonDenied() : Keyed(kLogonDenied, {}) {}
  std::string linkAccount;
  std::string reason;
  std::string account;
  std::string deviceId;
  nbnet::Service* service = nullptr;
  int32_t linkId = 0;
};

struct MsgRspOrderReceived : Keyed {
  explicit MsgRspOrderReceived(uint32_t kind = kOrderReceived) : Keyed(kind, {}) {}
  // One line: keys, ids, times, symbol, shares, price and the share counters.
  std::string Dump() const;
  const std::string& Symbol() const { return text; }

  std::string market;
  std::string contra;
  std::string text3, text4;
  std::string account;
  double price = 0;
  int64_t enterTime = 0;
  int64_t cancelTime = 0;
  int32_t referenceId = 0;
  int32_t orderKey = 0;
  int32_t orderKey2 = 0;
  int32_t shares = 0;
  int32_t linkId = 0;
  int32_t number = 0;
  int32_t sequenceNo = 0;
  char side = 0;
  int32_t executedShares = 0;
  int32_t canceledShares = 0;
  int32_t killedShares = 0;
  int32_t rejectedShares = 0;
  bool historical = false;
  bool flag2 = false;
  bool isMarket = false;
  // Replayed rows of the day's history: the leg (0: a simple order or a complex order's
  // parent) and the open mark ('P' while the order still works on the executor).
  int32_t legNumber = 0;
  char openMark = 0;
};

struct MsgRspCancel : Keyed {
  MsgRspCancel() : Keyed(kCancel, {}) {}
  std::string symbol;
  std::string account;
  int64_t receiveTime = 0;
  int32_t linkNumber = 0;
  int32_t orderKey = 0;
  int32_t number = 0;
};

struct MsgRspRejection : Keyed {
  MsgRspRejection() : Keyed(kRejection, {}) {}
  // An empty rejection in a block of the given memory group (null: the calling thread's);
  // empty when the group refuses the block.
  static nbrt::NBPtr::buffer_ptr Make(nbrt::MemGroup* group = nullptr);
  std::string text1;
  std::string reason;
  std::string reasonSource;
  std::string symbol;
  std::string account;
  int64_t receiveTime = 0;
  int32_t linkId = 0;
  int32_t linkNumber = 0;
  int32_t referenceId = 0;
  int32_t orderKey = 0;
  int32_t number = 0;
  int32_t shares = 0;
};

struct MsgRspCancelRejection : Keyed {
  MsgRspCancelRejection() : Keyed(kCancelRejection, {}) {}
  std::string text1;
  std::string reason;
  std::string symbol;
  std::string account;
  int64_t receiveTime = 0;
  int32_t sequence = 0;
  int32_t orderKey = 0;
  int32_t number = 0;
};

struct MsgRspKill : Keyed {
  MsgRspKill() : Keyed(kKill, {}) {}
  std::string text1;
  std::string symbol;
  std::string account;
  int64_t value = 0;
  int32_t orderKey = 0;
  int32_t number = 0;
  int32_t shares = 0;
  int32_t linkNumber = 0;
};

struct MsgRspOrderExecuted : Keyed {
  MsgRspOrderExecuted() : Keyed(kOrderExecuted, {}) {}
  // A fill an account reports itself (manual and mock fills): live, origin 'E'.
  MsgRspOrderExecuted(std::string reportedText, std::string contra, std::string market, std::string executionId,
                      std::string account, int64_t receiveTime, double price, int32_t linkNumber, int32_t orderKey,
                      int32_t number, int32_t shares, int32_t legNumber, char side)
      : Keyed(kOrderExecuted, account),
        contra(std::move(contra)),
        market(std::move(market)),
        executionId(std::move(executionId)),
        account(std::move(account)),
        receiveTime(receiveTime),
        price(price),
        linkNumber(linkNumber),
        orderKey(orderKey),
        number(number),
        shares(shares),
        legNumber(legNumber),
        side(side) {
    text = std::move(reportedText);
  }
  const std::string& Symbol() const { return text; }
  std::string contra;
  std::string market;
  std::string executionId;
  std::string account;
  int64_t receiveTime = 0;
  double price = 0;
  int32_t linkNumber = 0;
  int32_t orderKey = 0;
  int32_t number = 0;
  int32_t shares = 0;
  int32_t legNumber = 0;
  char side = 0;
  bool historical = false;
  char liquidity = ' ';
  char openClose = 0;
  char origin = 'E';
};

struct MsgRspOrderPending : Keyed {
  MsgRspOrderPending() : Keyed(kOrderPending, {}) {}
  const std::string& Symbol() const { return text; }
  std::string account;
  int32_t orderKey = 0;
  int32_t linkNumber = 0;
};

struct MsgReqWriteRequest : Keyed {
  explicit MsgReqWriteRequest(std::string account) : Keyed(kWriteRequest, account), account(std::move(account)) {}
  std::string primaryAccount;
  std::string account;
  int32_t linkId = 0;
};

struct MsgReqLogoff : Keyed {
  explicit MsgReqLogoff(std::string account) : Keyed(kLogoff, account), account(std::move(account)) {}
  std::string account;
  std::string deviceId;
  std::string primaryAccount;
  std::string reason;
  int32_t linkId = 0;
  bool serverFlag = false;
};

struct MsgRspWriteRequestReject : Keyed {
  MsgRspWriteRequestReject() : Keyed(kWriteRequestReject, {}) {}
  std::string primaryAccount;
  std::string account;
  std::string reason;
  int32_t linkId = 0;
};

struct MsgRspWriteRequestChange : Keyed {
  MsgRspWriteRequestChange() : Keyed(kWriteRequestChange, {}) {}
  std::string primaryAccount;
  std::string account;
  int32_t linkId = 0;
  int32_t number2 = 0;
};

struct MsgReqPing : Keyed {
  MsgReqPing() : Keyed(kPingRequest, {}) {}
  uint32_t sequence = 0;
  uint32_t stamp = 0;
  char kind = 'Q';
  std::string primaryAccount;
};

// The key of ping replies: one no account text makes (its first byte is 0), so that the
// observers of the replies without an account (key 0), such as every account, are not woken
// by the pings that come every second; observers of every message still get them.
inline constexpr uint64_t kPingReplyKey = 0x100;

struct MsgRspPing : Keyed {
  MsgRspPing() : Keyed(kPingReply, {}) { key = kPingReplyKey; }
  uint32_t sequence = 0;
  uint32_t stamp = 0;
  char kind = 'R';
};

struct MsgReqManualFill : Keyed {
  explicit MsgReqManualFill(std::string account) : Keyed(kManualFill, account), account(std::move(account)) {}
  std::string account;
  int32_t referenceId = 0;
  int32_t shares = 0;
  int32_t legNumber = 0;
};

struct MsgReqManualCancel : Keyed {
  explicit MsgReqManualCancel(std::string account) : Keyed(kManualCancel, account), account(std::move(account)) {}
  std::string account;
  int32_t orderKey = 0;
};

// Start-of-day and account reports (reply words of our executor; see ExecutorWire.md).
struct MsgRspPosition : Keyed {
  MsgRspPosition() : Keyed(kPosition, {}) {}
  std::string symbol;
  std::string account;
  int64_t time = 0;
  int32_t shares = 0;
  double price = 0;
};

struct MsgRspBuyingPower : Keyed {
  MsgRspBuyingPower() : Keyed(kBuyingPower, {}) {}
  std::string account;
  double amount1 = 0;
  double amount2 = 0;
  double amount3 = 0;
  bool flag = false;
  int64_t value = 0;
};

// A buying-power answer with every field 0, false or empty, in a block of the calling
// thread's memory group; empty when no block can be had (the pool is closing).
nbrt::NBPtr::buffer_ptr MakeMsgRspBuyingPower();

struct MsgRspMaxOrderShares : Keyed {
  MsgRspMaxOrderShares() : Keyed(kMaxOrderShares, {}) {}
  std::string account;
  std::string marginGroup;
  int32_t maxOrderShares = 0;
  int32_t maxOrderShares2 = 0;
  char routeFlag = ' ';
};

// Overnight position (223) and estimated previous overnight execution (224).
struct MsgRspOvernightPosition : Keyed {
  explicit MsgRspOvernightPosition(uint32_t type = kOvernightPosition) : Keyed(type, {}) {}
  std::string symbol;
  std::string underlier;
  std::string account;
  int32_t shares = 0;
  double price = 0;
  double costPrice = 0;
  double price2 = 0;
  double marginLong = 0;
  double marginShort = 0;
};

struct MsgRspEstPrevOvernightExec : MsgRspOvernightPosition {
  MsgRspEstPrevOvernightExec() : MsgRspOvernightPosition(kEstPrevOvernightExec) {}
};

struct MsgRspOvernightPL : Keyed {
  MsgRspOvernightPL() : Keyed(kOvernightPL, {}) {}
  std::string symbol;
  std::string account;
  std::string reportText;
  double amount = 0;
};

}  // namespace ExecutorMessages

}  // namespace nborders
