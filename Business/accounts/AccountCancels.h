#pragma once
// The account's cancel set: cancel replies, rejections, kills, cancel refusals and the cancel
// requests of other devices, with the cancel-all's count of the replies it waits for. Made and
// owned by its account (Account::Cancels()); the account's handlers of these forward here.
#include <cstdint>
#include <memory>

#include "Business/orders/ExecutorMessages.h"

namespace nborders {
class Order;
}  // namespace nborders

namespace nbaccounts {

class Account;

class AccountCancels {
 public:
  explicit AccountCancels(Account& account) : a(account) {}

  void OnCancelReply(const nborders::ExecutorMessages::MsgRspCancel& reply);
  // The order's working shares canceled (the reply's or a held order's own cancel); a cancel
  // for a new price sends the replacing order.
  void OnRspCancel(const std::shared_ptr<nborders::Order>& order);
  void OnRspRejection(const nborders::ExecutorMessages::MsgRspRejection& rejection);
  void OnReqCancelOrder(const nborders::ExecutorMessages::MsgReqCancelOrder& request);
  void OnCancelRejection(const nborders::ExecutorMessages::MsgRspCancelRejection& reply);
  void OnKill(const nborders::ExecutorMessages::MsgRspKill& reply);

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

}  // namespace nbaccounts
