#pragma once
// The account's acknowledgement set: an order of this account filed under its executor key,
// an order of another device or of the day's replay made from its acknowledgement, and orders
// another device creates, taken into the account; with the orders it made without counting
// their shares as pending. Made and owned by its account (Account::Acks()); the account's
// acknowledgement handlers forward here.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "Business/orders/BPAmount.h"
#include "Business/orders/ExecutorMessages.h"

namespace nborders {
struct SymData;
}  // namespace nborders

namespace nbaccounts {

class Account;

class AccountAcks {
 public:
  explicit AccountAcks(Account& account) : a(account) {}

  // The acknowledgement dispatch (205): a single order's, or a complex one's.
  void OnOrderReceived(const nborders::ExecutorMessages::MsgRspOrderReceived& ack, double bid, double ask,
                       const std::shared_ptr<const nborders::SymData>& symData);
  void OnOrderSent(const nborders::ExecutorMessages::MsgRspOrderReceived& ack, double bid, double ask,
                   const std::shared_ptr<const nborders::SymData>& symData);
  void OnComplexOrderSent(const nborders::ExecutorMessages::MsgRspOrderReceived& ack, const std::vector<nborders::OrderLeg>& legs,
                          const std::shared_ptr<const nborders::SymData>& symData);
  void OnExternalCreateOrder(const nborders::ExecutorMessages::MsgReqCreateOrder& request,
                             const std::shared_ptr<const nborders::SymData>& symData);
  void OnExternalComplexCreateOrder(const nborders::ExecutorMessages::MsgReqCreateOrder& request,
                                    const std::vector<nborders::OrderLeg>& legs, const std::shared_ptr<const nborders::SymData>& symData);

  // Whether the order was made from an acknowledgement without the open mark: its shares were
  // never counted as pending, so neither its fills nor its end lower pending shares.
  bool IsUnbooked(int32_t orderId) const { return unbookedOrderIds_.count(orderId) != 0; }
  // Another device's order went into the buying-power model with its create record (true
  // once; the acknowledgement asks).
  bool TakeModelledAtCreate(int32_t orderId) { return modelledAtCreate_.erase(orderId) != 0; }

 private:
  Account& a;
  std::set<int32_t> unbookedOrderIds_;
  std::set<int32_t> modelledAtCreate_;
};

}  // namespace nbaccounts
