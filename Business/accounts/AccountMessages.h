#pragma once
// What accounts post about their changes: account, order and position changes, answers to
// order requests, buying-power changes and mock trades. Account messages are keyed by their
// type; a mock trade by its account. Makers build in a block of the given memory group (null:
// the calling thread's) and return an empty handle when the group refuses the block.
#include <cstdint>
#include <memory>
#include <string>

#include "Business/orders/BPAmount.h"
#include "Business/orders/Order.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/Message.h"
#include "runtime/NimbrelTraderMessageViews.h"

class Account;
class MemGroup;
class Position;

namespace AccountMessages {

enum : uint32_t {
  kAccountChange = 301,
  kOrderChange = 302,
  kPositionChange = 303,
  kBPChange = 306,
  kPositionPendingSharesChanged = 311,
  kPositionDeleted = 315,
  kOrderRequested = 317,
  kMockExec = 325,
};

class MsgAccountChange final : public Message, public NimbrelTrader::N_Message {
 public:
  NB_POOLED(MsgAccountChange, 128)
  explicit MsgAccountChange(std::shared_ptr<Account> a) : Message(kAccountChange), account(std::move(a)) {}
  static NBPtr::buffer_ptr Make(std::shared_ptr<Account> account, MemGroup* group = nullptr);
  NB_VIEW_BASE

  std::shared_ptr<Account> account;
  int64_t value = 0;
};

class MsgOrderChange final : public Message, public NimbrelTrader::N_MsgOrderChange {
 public:
  NB_POOLED(MsgOrderChange, 512)
  MsgOrderChange(int32_t kind, std::shared_ptr<Order> order, std::shared_ptr<Position> position);
  // The order's text, key and status snapshot, and the account's base buying power when an
  // account is given.
  static NBPtr::buffer_ptr Create(int32_t kind, const std::shared_ptr<Order>& order,
                                  const std::shared_ptr<Position>& position, const BPAmount& baseBP = {},
                                  MemGroup* group = nullptr);
  NB_VIEW_BASE
  int32_t GetOrderId() const override { return order ? order->orderId : 0; }
  int32_t GetOrderKey() const override { return key; }
  int32_t GetKind() const override { return kind; }
  void* GetExtra() const override { return extra.get(); }

  BPAmount baseBP;
  BPAmount bpAmount2;
  BPAmount bpAmount3;
  std::string note;
  std::shared_ptr<Order> order;
  std::shared_ptr<Position> position;
  std::shared_ptr<void> extra;
  NBPtr::buffer_ptr orderSnapshot;
  NBPtr::buffer_ptr positionSnapshot;
  int32_t kind = 0;
  int32_t key = 0;
  int64_t value64 = 0;
  int16_t value16 = 0;
  uint8_t value8 = 0;
};

class MsgPositionChange final : public Message, public NimbrelTrader::N_MsgPositionChange {
 public:
  NB_POOLED(MsgPositionChange, 256)
  explicit MsgPositionChange(std::shared_ptr<Position> p);
  // The position's symbol and mark price; empty text and mark 0 without position.
  static NBPtr::buffer_ptr Make(std::shared_ptr<Position> position, MemGroup* group = nullptr);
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
  double markPrice = 0;
  int32_t value32a = 0;
  uint8_t value8 = 0;
  int64_t value64 = 0;
  int32_t value32b = 0;
};

class MsgPositionPendingSharesChanged final : public Message {
 public:
  NB_POOLED(MsgPositionPendingSharesChanged, 128)
  explicit MsgPositionPendingSharesChanged(std::shared_ptr<Position> p);
  static NBPtr::buffer_ptr Make(std::shared_ptr<Position> position, MemGroup* group = nullptr);
  std::shared_ptr<Position> position;
};

struct MsgPositionDeleted : Message {
  explicit MsgPositionDeleted(std::shared_ptr<Position> p) : Message(kPositionDeleted), position(std::move(p)) {}
  std::shared_ptr<Position> position;
};

class MsgOrderRequested final : public Message, public NimbrelTrader::N_MsgOrderRequested {
 public:
  NB_POOLED(MsgOrderRequested, 256)
  MsgOrderRequested(int32_t resultCode, int32_t requestId, std::string symbol, std::string errorText);
  // An answer without placed orders.
  static NBPtr::buffer_ptr Make(int32_t resultCode, int32_t requestId, std::string symbol, std::string errorText,
                                MemGroup* group = nullptr);
  // An answer with the orders placed (either may be empty): their keys and snapshots.
  static NBPtr::buffer_ptr MakePlaced(int32_t requestId, std::string symbol, std::shared_ptr<Order> closeOrder,
                                      std::shared_ptr<Order> openOrder, MemGroup* group = nullptr);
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
  std::shared_ptr<Order> closeOrder;
  std::shared_ptr<Order> openOrder;
  NBPtr::buffer_ptr orderSnapshots[2];
  std::string traceText;
  std::shared_ptr<void> trace;
  int32_t requestId = 0;
};

class MsgBPChange final : public Message {
 public:
  NB_POOLED(MsgBPChange, 512)
  MsgBPChange() : Message(kBPChange) {}
  static NBPtr::buffer_ptr Make(MemGroup* group = nullptr);

  BPAmount amounts[5];
};

class MsgMockExec final : public Message {
 public:
  NB_POOLED(MsgMockExec, 128)
  MsgMockExec(const std::string& account, std::string symbol, double price, int32_t quantity, char flag);
  static NBPtr::buffer_ptr Make(const std::string& account, std::string symbol, double price, int32_t quantity,
                                char flag, MemGroup* group = nullptr);

  std::string account;
  double price = 0;
  int32_t quantity = 0;
  char flag = 0;
};

}  // namespace AccountMessages
