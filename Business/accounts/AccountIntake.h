#pragma once
// The account's intake: which messages are acted on at once, which wait in the dependency
// queue, the dispatch of the processed ones to their handlers, and the orders a lost executor
// connection may have taken with it. What it reads besides executor, configuration and
// account messages, and the kinds of message it and the executor logon synchronisation treat
// alike.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/PortfolioMarginMessages.h"
#include "Business/orders/ExecutorMessages.h"

namespace nborders {
struct SymData;
}  // namespace nborders
namespace nbrt {
class Message;
}  // namespace nbrt

namespace nbaccounts {

// Order requests and replies that carry the executor's sequence number and need no symbol
// data: a logon synchronisation places them against the history.
constexpr bool IsSequencedOrderMessage(uint32_t type) {
  using namespace nborders::ExecutorMessages;
  switch (type) {
    case kCancelOrder:
    case kCancel:
    case kRejection:
    case kCancelRejection:
    case kKill:
    case kOrderPending:
      return true;
    default:
      return false;
  }
}

// Executor replies and extension requests without a sequence number: a logon synchronisation
// holds them until it ends.
constexpr bool IsHeldUntilSynced(uint32_t type) {
  using namespace nborders::ExecutorMessages;
  switch (type) {
    case kLogonDenied:
    case kWriteRequestReject:
    case kWriteRequestChange:
    case AccountMessages::kReqAccSendOrder:
    case AccountMessages::kReqAccCancelOrder:
    case AccountMessages::kReqAccCloseoutAll:
    case AccountMessages::kReqAccCancelAll:
    case AccountMessages::kReqAccSetExecutor:
      return true;
    default:
      return false;
  }
}

class Account;

// Made and owned by its account (Account::Intake()); the account's intake functions forward here.
class AccountIntake {
 public:
  explicit AccountIntake(Account& account) : a(account) {}

  // A message reaching the account: processed now, queued behind what waits, or dropped.
  void HandleMessage(const nbrt::Message* message);
  // Processes one message now (the intake, or a dependency once what it waited for came).
  void ProcessOrderMessage(const nbrt::Message* message, double bid, double ask,
                           const std::shared_ptr<const nborders::SymData>& symData);
  // A fill or cancel naming an unknown key while orders of this account await their
  // acknowledgement: true when it was handed to a dependency that processes it once the
  // acknowledgements have come (bounded by the account time-out); false when the caller goes
  // on (nothing awaited, or this is that message's release).
  bool HoldUntilAcknowledged(const nbrt::Message* message, int32_t key, double bid, double ask,
                             const std::shared_ptr<const nborders::SymData>& symData);
  // Runs fn as the release of a held message: the message is not held again meanwhile.
  template <class F>
  void WhileReleasing(const nbrt::Message* message, F fn) {
    const nbrt::Message* previous = releasingHeld_;
    releasingHeld_ = message;
    fn();
    releasingHeld_ = previous;
  }

  // Orders handed to the executor service since its connection was last lost, and those of
  // them still unacknowledged when it was: the executor may never have read them (a link
  // left half-open loses what is written to it). Once a resynchronisation shows the executor
  // without them they are rejected here (RejectOrdersLostWithLink).
  void NotePosted(int32_t orderId) { postedOrderIds_.insert(orderId); }
  void NoteAcknowledged(int32_t orderId) { postedOrderIds_.erase(orderId); }
  void NoteConnectionLost();
  void RejectOrdersLostWithLink();
  bool AnyLostWithLink() const { return !lostWithLinkOrderIds_.empty(); }
  // Both sets emptied (the account reset).
  void ForgetPostedOrders();

  // What the day's replay says ended an order it no longer works: canceled, killed and
  // rejected shares; null when it says nothing of that key. The end of the replay closes such
  // orders with these counts, then forgets them.
  const std::array<int32_t, 3>* ReplayedEnd(int32_t key) const;
  void ForgetReplayedEnds() { replayedEnds_.clear(); }

 private:
  Account& a;
  const nbrt::Message* releasingHeld_ = nullptr;
  std::map<int32_t, std::array<int32_t, 3>> replayedEnds_;
  std::set<int32_t> postedOrderIds_, lostWithLinkOrderIds_;
  // True when the message is an order report reaching the account once the program stops.
  bool LeftAtStop(const nbrt::Message& message);

  uint64_t leftAtStop_ = 0;  // order reports not booked once the program stops
};

}  // namespace nbaccounts
