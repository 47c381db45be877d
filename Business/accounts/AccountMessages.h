#pragma once
// What accounts post about their changes: account, order and position changes, answers to
// order requests, buying-power changes and mock trades. Account messages are keyed by their
// type; a mock trade by its account. Makers build in a block of the given memory group (null:
// the calling thread's) and return an empty handle when the group refuses the block.
#include <functional>
#include <cstdint>
#include <memory>
#include <string>

#include "Business/orders/BPAmount.h"
#include "Business/orders/Order.h"
#include "runtime/Message.h"
#include "runtime/NBPtr.h"
#include "runtime/NimbrelTrader.h"
#include "runtime/NimbrelTraderMessageViews.h"
#include "runtime/PooledMessage.h"
#include "runtime/TimeInForce.h"

namespace nborders {
struct SymData;
}  // namespace nborders
namespace nbrt {
class MemGroup;
}  // namespace nbrt
namespace nbnet {
class Service;
}  // namespace nbnet

namespace nbaccounts {

class Account;
class Position;

namespace AccountMessages {

enum : uint32_t {
  kLinkStatus = 300,
  kAccountChange = 301,
  kOrderChange = 302,
  kPositionChange = 303,
  kAccountMessage = 305,
  kBPChange = 306,
  kPositionRedraw = 308,
  kAccountHistoryReceived = 310,
  kPositionPendingSharesChanged = 311,
  kPositionAdded = 312,
  kOrderRepriced = 314,
  kPositionDeleted = 315,
  kAccountPLRates = 316,
  kOrderRequested = 317,
  kReqAccSendOrder = 318,
  kReqAccCancelOrder = 319,
  kReqAccCloseoutAll = 320,
  kReqAccCancelAll = 321,
  kReqSendOrderBasic = 324,
  kBPModelEdit = 322,
  kReqAccSetExecutor = 323,
  kMockExec = 325,
};

// The account summary: totals over the account's underlier groups.
struct AccountSummary {
  nborders::BPAmount unrealizedPL[2];  // by P&L method: 0 traditional, 1 average
  nborders::BPAmount closedPL;
  nborders::BPAmount value;
  nborders::BPAmount part;
  nborders::BPAmount difference;  // value - part
  nborders::BPAmount highWater[2];
  int32_t counts[6] = {0, 0, 0, 0, 0, 0};
  double figures[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class MsgAccountChange final : public nbrt::Message, public nbrt::NimbrelTrader::N_Message {
 public:
  NB_POOLED(MsgAccountChange, 128)
  explicit MsgAccountChange(std::shared_ptr<Account> a) : nbrt::Message(kAccountChange), account(std::move(a)) {}
  static nbrt::NBPtr::buffer_ptr Make(std::shared_ptr<Account> account, nbrt::MemGroup* group = nullptr);
  NB_VIEW_BASE

  std::shared_ptr<Account> account;
  std::shared_ptr<const AccountSummary> summary;
  int64_t value = 0;
};

class MsgOrderChange final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgOrderChange {
 public:
  NB_POOLED(MsgOrderChange, 512)
  MsgOrderChange(int32_t kind, std::shared_ptr<nborders::Order> order, std::shared_ptr<Position> position);
  // The order's text, key and status snapshot, and the account's base buying power when an
  // account is given.
  static nbrt::NBPtr::buffer_ptr Create(int32_t kind, const std::shared_ptr<nborders::Order>& order,
                                  const std::shared_ptr<Position>& position, const nborders::BPAmount& baseBP = {},
                                  nbrt::MemGroup* group = nullptr);
  NB_VIEW_BASE
  int32_t GetOrderId() const override { return order ? order->orderId : 0; }
  int32_t GetOrderKey() const override { return key; }
  int32_t GetKind() const override { return kind; }
  void* GetExtra() const override { return extra.get(); }

  nborders::BPAmount baseBP;
  nborders::BPAmount bpAmount2;
  nborders::BPAmount bpAmount3;
  // The account's buying power in use as the notice leaves the account.
  nborders::BPAmount bpInUse;
  std::string note;
  std::shared_ptr<nborders::Order> order;
  std::shared_ptr<Position> position;
  std::shared_ptr<void> extra;
  nbrt::NBPtr::buffer_ptr orderSnapshot;
  nbrt::NBPtr::buffer_ptr positionSnapshot;
  int32_t kind = 0;
  int32_t key = 0;
  int64_t value64 = 0;
  int16_t value16 = 0;
  uint8_t value8 = 0;
  // What the reply handlers fill in (0, false or empty unless set).
  int32_t changeShares = 0;
  int32_t fillShares = 0;
  bool isFill = false;
  bool isHistorical = false;
  bool isNewOrder = false;
};

class MsgPositionChange final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgPositionChange {
 public:
  NB_POOLED(MsgPositionChange, 256)
  explicit MsgPositionChange(std::shared_ptr<Position> p);
  // The position's symbol and mark price; empty text and mark 0 without position.
  static nbrt::NBPtr::buffer_ptr Make(std::shared_ptr<Position> position, nbrt::MemGroup* group = nullptr);
  NB_VIEW_BASE
  // What a position posts with a change: its shares, phantom and traded shares, the note and
  // the flag (-1, or 25 for a change made by a trade).
  void SetFigures(int32_t shares, int32_t phantomShares, int32_t tradedShares, std::string note, int32_t flag);
  int32_t Shares() const { return value32a; }
  int32_t PhantomShares() const { return value32b; }
  int32_t TradedShares() const { return static_cast<int32_t>(value64); }
  int32_t Flag() const { return static_cast<int8_t>(value8); }

  std::shared_ptr<Position> position;
  std::shared_ptr<void> execution;
  std::string note;
  nbrt::NBPtr::buffer_ptr positionSnapshot;  // the position's figures when the notice was made
  double markPrice = 0;
  int32_t value32a = 0;
  uint8_t value8 = 0;
  int64_t value64 = 0;
  int32_t value32b = 0;
  // What the fill and overnight handlers fill in (0, false or empty unless set).
  bool crossed = false;
  int32_t fillResult = 0;
  bool isHistorical = false;
  int32_t positionShares = 0;
  int32_t positionPhantomShares = 0;
  int32_t positionTradedShares = 0;
  char origin = 0;
};

class MsgPositionPendingSharesChanged final : public nbrt::Message {
 public:
  NB_POOLED(MsgPositionPendingSharesChanged, 128)
  explicit MsgPositionPendingSharesChanged(std::shared_ptr<Position> p);
  static nbrt::NBPtr::buffer_ptr Make(std::shared_ptr<Position> position, nbrt::MemGroup* group = nullptr);
  std::shared_ptr<Position> position;
};

// A link's status: 0 an executor connection lost, 1 linked, 2 the quote connection lost, 3
// the quote connection back; the connection named. The text (may be empty) is the message's.
struct MsgLinkStatus : nbrt::Message, nbrt::NimbrelTrader::N_MsgLinkStatus {
  explicit MsgLinkStatus(int32_t status, nbnet::Service* connection = nullptr)
      : nbrt::Message(kLinkStatus), status(status), connection(connection) {}
  const nbrt::NimbrelTrader::N_Message* ExtensionView() const override { return this; }
  uint32_t GetMessageType() const override { return type; }
  const char* GetSymbol() const override { return text.c_str(); }
  int32_t GetStatus() const override { return status; }
  int32_t status = 0;
  nbnet::Service* connection = nullptr;
};

struct MsgPositionDeleted : nbrt::Message {
  explicit MsgPositionDeleted(std::shared_ptr<Position> p) : nbrt::Message(kPositionDeleted), position(std::move(p)) {}
  std::shared_ptr<Position> position;
};

// Requests of the extension interface to an account (318, 319): an order sent through the
// account's full sending road, and a cancel of one order.
class MsgReqAccSendOrder final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqAccSendOrder, 512)
  MsgReqAccSendOrder() : nbrt::Message(kReqAccSendOrder) {}
  static nbrt::NBPtr::buffer_ptr Make(nbrt::MemGroup* group = nullptr) { return New(group); }
  std::string symbol;
  std::string route;
  std::string orderType;
  std::string note;
  std::shared_ptr<const nborders::SymData> symData;
  double price = 0, bid = 0, ask = 0, stopPrice = 0;
  int64_t requestTag = 0;
  int32_t requestId = 0;
  int32_t shares = 0;
  int32_t timeInForce = nbrt::kTifDay;
  int32_t displaySize = 0;
  char side = 'B';
  char displayFlag = 'Y';
};

class MsgReqAccCancelOrder final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqAccCancelOrder, 256)
  MsgReqAccCancelOrder() : nbrt::Message(kReqAccCancelOrder) {}
  static nbrt::NBPtr::buffer_ptr Make(nbrt::MemGroup* group = nullptr) { return New(group); }
  std::shared_ptr<nborders::Order> order;
  int64_t time = 0;
  nborders::cancel_type type = nborders::extension;
};

// Requests of the extension interface to close out the positions a filter picks (320) and to
// cancel the orders the filters pick, of one symbol or of every position (321).
class MsgReqAccCloseoutAll final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqAccCloseoutAll, 256)
  MsgReqAccCloseoutAll() : nbrt::Message(kReqAccCloseoutAll) {}
  static nbrt::NBPtr::buffer_ptr Make(nbrt::MemGroup* group = nullptr) { return New(group); }
  std::function<bool(const std::shared_ptr<Position>&)> positionFilter;  // empty: every position
  double fraction = 1.0;
  bool force = false;
};

class MsgReqAccCancelAll final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqAccCancelAll, 256)
  MsgReqAccCancelAll() : nbrt::Message(kReqAccCancelAll) {}
  static nbrt::NBPtr::buffer_ptr Make(nbrt::MemGroup* group = nullptr) { return New(group); }
  std::function<bool(const std::shared_ptr<nborders::Order>&)> orderFilter;
  std::function<bool(const std::shared_ptr<Position>&)> positionFilter;
  std::string symbol;
  bool hasSymbol = false;
  nborders::cancel_type type = nborders::extension;
};

class MsgOrderRequested final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgOrderRequested {
 public:
  NB_POOLED(MsgOrderRequested, 256)
  MsgOrderRequested(int32_t resultCode, int32_t requestId, std::string symbol, std::string errorText);
  // An answer without placed orders.
  static nbrt::NBPtr::buffer_ptr Make(int32_t resultCode, int32_t requestId, std::string symbol, std::string errorText,
                                nbrt::MemGroup* group = nullptr);
  // An answer with the orders placed (either may be empty): their keys and snapshots.
  static nbrt::NBPtr::buffer_ptr MakePlaced(int32_t requestId, std::string symbol, std::shared_ptr<nborders::Order> closeOrder,
                                      std::shared_ptr<nborders::Order> openOrder, nbrt::MemGroup* group = nullptr);
  NB_VIEW_BASE
  int32_t GetRequestId() const override { return requestId; }
  int32_t GetResultCode() const override { return resultCode; }
  int32_t GetPlacedShares() const override { return placedShares; }
  int32_t GetCloseOrderId() const override { return closeOrder ? closeOrder->orderId : 0; }
  int32_t GetOpenOrderId() const override { return openOrder ? openOrder->orderId : 0; }
  int32_t GetOrderId() const override { return orderId; }

  std::string errorText;
  int32_t orderId = 0;
  int32_t resultCode = 0;
  int32_t placedShares = 0;
  int32_t closeOrderKey = 0;
  int32_t openOrderKey = 0;
  std::shared_ptr<nborders::Order> closeOrder;
  std::shared_ptr<nborders::Order> openOrder;
  nbrt::NBPtr::buffer_ptr orderSnapshots[2];
  std::string traceText;
  std::shared_ptr<void> trace;
  int32_t requestId = 0;
};

class MsgBPChange final : public nbrt::Message {
 public:
  NB_POOLED(MsgBPChange, 512)
  MsgBPChange() : nbrt::Message(kBPChange) {}
  static nbrt::NBPtr::buffer_ptr Make(nbrt::MemGroup* group = nullptr);

  // Base, executor (floating), equity, running balance, multiplier.
  nborders::BPAmount amounts[5];
  nborders::BPAmount buyingPower;  // Account::GetBuyingPower when sent
};

// A text for the account's windows: a refusal of an order request, or a plain notice.
class MsgAccountMessage final : public nbrt::Message {
 public:
  NB_POOLED(MsgAccountMessage, 256)
  MsgAccountMessage(Account* a, std::string t, const void* r) : nbrt::Message(kAccountMessage), account(a), requester(r) {
    text = std::move(t);
  }
  static nbrt::NBPtr::buffer_ptr Make(Account* account, std::string text, const void* requester = nullptr,
                                nbrt::MemGroup* group = nullptr) {
    return New(group, account, std::move(text), requester);
  }
  Account* account;
  const void* requester;
  // Whatever the publisher attaches; empty when none.
  std::shared_ptr<void> payload;
};

// The account's history is complete: no link's replay has to be waited for.
class MsgAccountHistoryReceived final : public nbrt::Message {
 public:
  NB_POOLED(MsgAccountHistoryReceived, 128)
  MsgAccountHistoryReceived() : nbrt::Message(kAccountHistoryReceived) {}
  static nbrt::NBPtr::buffer_ptr Make(nbrt::MemGroup* group = nullptr) { return New(group); }
};

// A position was added (flag true) or is being removed (false).
class MsgPositionAdded final : public nbrt::Message {
 public:
  NB_POOLED(MsgPositionAdded, 128)
  MsgPositionAdded(std::shared_ptr<Position> p, bool f) : nbrt::Message(kPositionAdded), position(std::move(p)), added(f) {}
  static nbrt::NBPtr::buffer_ptr Make(std::shared_ptr<Position> position, bool added, nbrt::MemGroup* group = nullptr) {
    return New(group, std::move(position), added);
  }
  std::shared_ptr<Position> position;
  bool added;
};

// A requester's order in a few fields (the extension interface): a price given directly or
// relative to the inside market, one of fourteen order types.
class MsgReqSendOrderBasic final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqSendOrderBasic, 512)
  MsgReqSendOrderBasic() : nbrt::Message(kReqSendOrderBasic) {}
  static nbrt::NBPtr::buffer_ptr Make(nbrt::MemGroup* group = nullptr) { return New(group); }
  std::string symbol;
  std::string route;
  std::string contra;
  std::string note;
  double price = 0;
  int64_t requestTag = 0;
  std::shared_ptr<void> requester;
  int32_t priceType = 0;
  int32_t requestId = 0;
  int32_t timeInForce = nbrt::kTifDay;
  int32_t orderType = 0;
  int32_t shares = 0;
  int32_t displaySize = 0;
  char side = 'B';
  bool hidden = false;
};

// A position's hidden flag changed: the position windows redraw it.
class MsgPositionRedraw final : public nbrt::Message {
 public:
  NB_POOLED(MsgPositionRedraw, 128)
  explicit MsgPositionRedraw(std::shared_ptr<Position> p) : nbrt::Message(kPositionRedraw), position(std::move(p)) {}
  static nbrt::NBPtr::buffer_ptr Make(std::shared_ptr<Position> position, nbrt::MemGroup* group = nullptr) {
    return New(group, std::move(position));
  }
  std::shared_ptr<Position> position;
};

class MsgOrderRepriced final : public nbrt::Message {
 public:
  NB_POOLED(MsgOrderRepriced, 128)
  explicit MsgOrderRepriced(double p) : nbrt::Message(kOrderRepriced), price(p) {}
  static nbrt::NBPtr::buffer_ptr Make(double price, nbrt::MemGroup* group = nullptr) { return New(group, price); }
  double price;
};

// The six fee rates in the trading settings' order and the PLShowNet flag.
class MsgAccountPLRates final : public nbrt::Message {
 public:
  NB_POOLED(MsgAccountPLRates, 256)
  MsgAccountPLRates(const double* r, bool showNet) : nbrt::Message(kAccountPLRates), plShowNet(showNet) {
    for (int i = 0; i < 6; ++i) rates[i] = r[i];
  }
  static nbrt::NBPtr::buffer_ptr Make(const double* rates, bool plShowNet, nbrt::MemGroup* group = nullptr) {
    return New(group, rates, plShowNet);
  }
  double rates[6];
  bool plShowNet;
};

// The account's buying-power model changed (the account windows redraw its requirements).
class MsgBPModelEdit final : public nbrt::Message {
 public:
  NB_POOLED(MsgBPModelEdit, 128)
  explicit MsgBPModelEdit(Account* a) : nbrt::Message(kBPModelEdit), account(a) {}
  static nbrt::NBPtr::buffer_ptr Make(Account* account, nbrt::MemGroup* group = nullptr) { return New(group, account); }
  Account* account;
};

// Posted to an account: the executor service it is to use (null: none).
class MsgReqAccSetExecutor final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqAccSetExecutor, 128)
  explicit MsgReqAccSetExecutor(nbnet::Service* s) : nbrt::Message(kReqAccSetExecutor), executor(s) {}
  static nbrt::NBPtr::buffer_ptr Make(nbnet::Service* executor, nbrt::MemGroup* group = nullptr) { return New(group, executor); }
  nbnet::Service* executor;
};

class MsgMockExec final : public nbrt::Message {
 public:
  NB_POOLED(MsgMockExec, 128)
  MsgMockExec(const std::string& account, std::string symbol, double price, int32_t quantity, char flag);
  static nbrt::NBPtr::buffer_ptr Make(const std::string& account, std::string symbol, double price, int32_t quantity,
                                char flag, nbrt::MemGroup* group = nullptr);

  std::string account;
  double price = 0;
  int32_t quantity = 0;
  char flag = 0;
};

}  // namespace AccountMessages

}  // namespace nbaccounts
