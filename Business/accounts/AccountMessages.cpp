/*
 * Builds the messages that carry an account's order, position and request changes. Several hold a
 * shared pointer to the live object and also a snapshot taken while the message is built, so a
 * reader can tell the state at that moment from the present one. The factories allocate through
 * New with the caller's MemGroup; Create and MakePlaced then fill in further fields before they
 * return the buffer.
 */
#include "Business/accounts/AccountMessages.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/orders/ExecutorMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;

using nborders::AccountKey;
using nborders::BPAmount;
using nborders::Order;

using nbrt::MemGroup;

namespace nbaccounts {

namespace AccountMessages {

NBPtr::buffer_ptr MsgAccountChange::Make(std::shared_ptr<Account> account, MemGroup* group) {
  return New(group, std::move(account));
}

// The body reads the member order because the parameter o has been moved from. Without an order,
// text and key keep the base's values.
MsgOrderChange::MsgOrderChange(int32_t kind, std::shared_ptr<Order> o, std::shared_ptr<Position> p)
    : Message(kOrderChange), order(std::move(o)), position(std::move(p)), kind(kind) {
  if (order) {
    text = order->symbol;
    key = order->key;
  }
}

NBPtr::buffer_ptr MsgOrderChange::Create(int32_t kind, const std::shared_ptr<Order>& order,
                                         const std::shared_ptr<Position>& position, const BPAmount& baseBP,
                                         MemGroup* group) {
  // A failed allocation is returned as the empty buffer, so callers must test the result.
  NBPtr::buffer_ptr p = New(group, kind, order, position);
  if (!p) return p;
  // The const is cast away only while this function holds the new buffer, before any reader has
  // it.
  auto* m = const_cast<MsgOrderChange*>(MessageIn<MsgOrderChange>(p));
  m->baseBP = baseBP;
  // The order may change after this; the snapshot keeps its figures as they are now. A null order
  // or position leaves its snapshot empty.
  if (order) m->orderSnapshot = MakeOrderSnapshot(*order);
  if (position) m->positionSnapshot = MakePositionSnapshot(*position);
  return p;
}

MsgOrderRequested::MsgOrderRequested(int32_t resultCode, int32_t requestId, std::string symbol,
                                     std::string errorText)
    : Message(kOrderRequested), errorText(std::move(errorText)), resultCode(resultCode), requestId(requestId) {
  text = std::move(symbol);
}

NBPtr::buffer_ptr MsgOrderRequested::Make(int32_t resultCode, int32_t requestId, std::string symbol,
                                          std::string errorText, MemGroup* group) {
  return New(group, resultCode, requestId, std::move(symbol), std::move(errorText));
}

// Reports the orders a request led to: the closing one in slot 0, the opening one in slot 1. With
// just an opening order of key 17, resultCode is 0, openOrderKey is 17 and slot 0 stays empty.
NBPtr::buffer_ptr MsgOrderRequested::MakePlaced(int32_t requestId, std::string symbol,
                                                std::shared_ptr<Order> closeOrder, std::shared_ptr<Order> openOrder,
                                                MemGroup* group) {
  NBPtr::buffer_ptr p = New(group, 0, requestId, std::move(symbol), std::string());
  if (!p) return p;
  auto* m = const_cast<MsgOrderRequested*>(MessageIn<MsgOrderRequested>(p));
  // With neither order the result is 3, replacing the 0 passed to New.
  m->resultCode = closeOrder || openOrder ? 0 : 3;
  if (closeOrder) {
    m->closeOrderKey = closeOrder->key;
    m->orderSnapshots[0] = MakeOrderSnapshot(*closeOrder);
  }
  if (openOrder) {
    m->openOrderKey = openOrder->key;
    m->orderSnapshots[1] = MakeOrderSnapshot(*openOrder);
  }
  // Moved last, because the keys and snapshots above are read through these pointers.
  m->closeOrder = std::move(closeOrder);
  m->openOrder = std::move(openOrder);
  return p;
}

// The mark price and snapshot are taken together at construction; a null position leaves both
// unset.
MsgPositionChange::MsgPositionChange(std::shared_ptr<Position> p) : Message(kPositionChange), position(std::move(p)) {
  if (position) {
    text = position->symbol;
    markPrice = position->GetMarkPrice();
    positionSnapshot = MakePositionSnapshot(*position);
  }
}

// Takes no MemGroup, so a snapshot is built outside the group given for the message that carries
// it.
NBPtr::buffer_ptr MakePositionSnapshot(const Position& position) {
  return NBPtr::buffer_ptr::Adopt(BuildMessage<PositionSnapshot>(position));
}

NBPtr::buffer_ptr MsgPositionChange::Make(std::shared_ptr<Position> position, MemGroup* group) {
  return New(group, std::move(position));
}

// Stores the figures in the message's general-purpose fields, so readers must use the same
// mapping. The flag keeps its low 8 bits: 1 stays 1, but 256 becomes 0.
void MsgPositionChange::SetFigures(int32_t shares, int32_t phantomShares, int32_t tradedShares, std::string n,
                                   int32_t flag) {
  value32a = shares;
  value32b = phantomShares;
  value64 = tradedShares;
  note = std::move(n);
  value8 = static_cast<uint8_t>(flag);
}

// Carries no snapshot: a reader sees the position's pending shares as they are when it looks, not
// when the message was made.
MsgPositionPendingSharesChanged::MsgPositionPendingSharesChanged(std::shared_ptr<Position> p)
    : Message(kPositionPendingSharesChanged), position(std::move(p)) {
  if (position) text = position->symbol;
}

NBPtr::buffer_ptr MsgPositionPendingSharesChanged::Make(std::shared_ptr<Position> position, MemGroup* group) {
  return New(group, std::move(position));
}

NBPtr::buffer_ptr MsgBPChange::Make(MemGroup* group) { return New(group); }

// The account name is kept in full and also gives the message its key; the symbol travels in the
// base's text.
MsgMockExec::MsgMockExec(const std::string& acc, std::string symbol, double price, int32_t quantity, char flag)
    : Message(kMockExec, AccountKey(acc)), account(acc), price(price), quantity(quantity), flag(flag) {
  text = std::move(symbol);
}

NBPtr::buffer_ptr MsgMockExec::Make(const std::string& account, std::string symbol, double price, int32_t quantity,
                                    char flag, MemGroup* group) {
  return New(group, account, std::move(symbol), price, quantity, flag);
}

}  // namespace AccountMessages

}  // namespace nbaccounts
