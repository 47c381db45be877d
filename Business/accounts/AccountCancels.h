#pragma once
// The account's cancel set: cancel replies, rejections, kills, cancel refusals and the cancel
// requests of other devices, with the cancel-all's count of the replies it waits for. Made and
// owned by its account (Account::Cancels()); the account's handlers of these forward here.
#include <cstdint>
#include <memory>

#include "Business/orders/ExecutorMessages.h"

class Account;
class Order;

class AccountCancels {
 public:
  explicit AccountCancels(Account& account) : a(account) {}

  void OnCancelReply(const ExecutorMessages::MsgRspCancel& reply);
  // The order's working shares canceled (the reply's or a held order's own cancel); a cancel
  // for a new price sends the replacing order.
  void OnRspCancel(const std::shared_ptr<Order>& order);
  void OnRspRejection(const ExecutorMessages::MsgRspRejection& rejection);
  void OnReqCancelOrder(const ExecutorMessages::MsgReqCancelOrder& request);
  void OnCancelRejection(const ExecutorMessages::MsgRspCancelRejection& reply);
  void OnKill(const ExecutorMessages::MsgRspKill& reply);

  // A cancel-all waits for this many cancel replies (0: none waits); the last one ends it.
  void AwaitCancelReplies(int32_t count) {
    cancelRepliesAwaited_ = count;
    cancelRepliesCounted_ = 0;
  }
  int32_t CancelRepliesAwaited() const { return cancelRepliesAwaited_; }

 private:
  Account& a;
  int32_t cancelRepliesAwaited_ = 0;
  int32_t cancelRepliesCounted_ = 0;
};
