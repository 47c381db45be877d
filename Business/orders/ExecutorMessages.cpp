/*
 * Builds the executor messages that take more than a constructor call and prints an order reply as
 * one line of text. The factories put a message into a pooled block and return a pointer that owns
 * it, or an empty one when no block could be had, so callers test the pointer before they use the
 * message.
 */
#include "Business/orders/ExecutorMessages.h"

#include <chrono>
#include <cstdio>

#include "Business/orders/Order.h"
#include "net/InternalMessages.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;
namespace message_detail = nbrt::message_detail;

using nbrt::BuildMessage;

using nbnet::EditMessage;

using nbrt::MemGroup;

namespace nborders {

namespace ExecutorMessages {

// The base is initialised before the members, so the key is packed from acc before the move
// empties it.
MsgReqCreateOrder::MsgReqCreateOrder(std::string acc) : Keyed(kCreateOrder, acc), account(std::move(acc)) {}

NBPtr::buffer_ptr MsgReqCreateOrder::Make(const std::string& account) {
  NBPtr::buffer_ptr p = NBPtr::buffer_ptr::Adopt(BuildMessage<MsgReqCreateOrder>(account));
  if (p) {
    auto* m = EditMessage<MsgReqCreateOrder>(p);
    m->createdAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
  }
  return p;
}

NBPtr::buffer_ptr MsgRspRejection::Make(MemGroup* group) {
  constexpr size_t kBlock = 512;
  // The 8 spare bytes cover the alignment shift below, which is at most 7.
  static_assert(sizeof(MsgRspRejection) + 8 <= kBlock, "rejection does not fit its block class");
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(kBlock, group);
  if (!block) return {};
  char* data = static_cast<char*>(block->GetData());
  // Steps up to the next multiple of 8: an address ending in binary 101 moves by 3, an aligned one
  // by 0.
  size_t off = (8 - (reinterpret_cast<uintptr_t>(data) & 7)) & 7;
  auto* m = new (data + off) MsgRspRejection();
  m->set_buffer(block);
  // The lambda keeps the concrete type, so the message can be destroyed through a plain void
  // pointer.
  block->Init(m->type, static_cast<uint32_t>(off), static_cast<uint32_t>(off),
              [](void* p) { static_cast<MsgRspRejection*>(p)->~MsgRspRejection(); });
  if (!block->AddRef()) {
    m->~MsgRspRejection();
    return {};
  }
  return NBPtr::buffer_ptr::Adopt(block);
}

NBPtr::buffer_ptr MakeMsgRspBuyingPower() { return NBPtr::buffer_ptr::Adopt(BuildMessage<MsgRspBuyingPower>()); }

std::string MsgRspOrderReceived::Dump() const {
  std::string s = "KEY:" + std::to_string(orderKey) + "/" + std::to_string(orderKey2);
  s += " REFERENCEID:" + std::to_string(referenceId);
  s += " LINKID:" + std::to_string(linkId);
  s += " SEQUENCENO:" + std::to_string(sequenceNo);
  s += " ENTERTIME:" + FormatOrderTime(enterTime, OrderTimeForm::kFull);
  s += "   " + text;
  s += " SHARES:" + std::to_string(shares);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10f", price);
  s += " PRICE";
  s += buf;
  s += " EXECUTEDSHARES:" + std::to_string(executedShares);
  // Shares still open: 1000 ordered with 300 executed and 200 canceled give 500.
  s += " ACTIVESHARES:" + std::to_string(shares - killedShares - canceledShares - executedShares - rejectedShares);
  s += " SIDE:";
  if (side) s += side;
  s += " MARKET:" + market;
  s += " CONTRA:" + contra;
  s += historical ? " HISTORICAL" : " NOT historical";
  s += " CANCELEDSHARES:" + std::to_string(canceledShares);
  s += " REJECTEDSHARES:" + std::to_string(rejectedShares);
  s += " KILLEDSHARES:" + std::to_string(killedShares);
  // A cancel time of 0 means none, and the label is left out too.
  if (cancelTime) s += " CANCELTIME:" + FormatOrderTime(cancelTime, OrderTimeForm::kFull);
  return s;
}

}  // namespace ExecutorMessages

}  // namespace nborders
