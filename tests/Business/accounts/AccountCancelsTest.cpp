// Cancels, rejections, kills, cancel refusals and other devices' cancels in the account.
#include "Business/accounts/Position.h"
#include "tests/Business/accounts/AccountRepliesTestSupport.h"

using nbaccounts::Account;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderCallback;
using nborders::OrderLeg;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

namespace {

using namespace accttest;
using namespace ExecutorMessages;
using AccountMessages::MsgOrderChange;

using CancelsTest = RepliesFixture;

// Records the events an order's callbacks are told of.
class EventLog : public OrderCallback {
 public:
  bool OnExecuted(const std::shared_ptr<Order>&) override { return Note("executed"); }
  bool OnRejected(const std::shared_ptr<Order>&) override { return Note("rejected"); }
  bool OnCancelRequested(const std::shared_ptr<Order>&, int64_t) override { return Note("cancel-requested"); }
  bool OnCanceled(const std::shared_ptr<Order>&) override { return Note("canceled"); }
  bool OnOrderMessage(const std::shared_ptr<Order>&) override { return Note("message"); }
  bool OnRemoved(const std::shared_ptr<Order>&) override { return Note("removed"); }
  std::string GetNote() const override { return {}; }
  bool Note(const char* e) {
    events += std::string(events.empty() ? "" : ",") + e;
    return true;
  }
  std::string events;
};

const MsgOrderChange* LastChange(RepliesFixture& f, std::vector<const MsgOrderChange*> all) {
  return all.empty() ? nullptr : all.back();
}

// The three replies that end an order's working shares: counts, pending shares, working
// sets, the notice's kind and shares, and the callbacks told.
TEST_F(CancelsTest, CancelRejectionAndKillEndTheWorkingShares) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t canceled, rejected, killed;
    const char* events;
    const char* note;
  } cases[] = {
      {"cancel", 6, 60, 0, 0, "removed,canceled", ""},
      {"rejection", 8, 0, 60, 0, "removed,rejected", "REJECTED: halted"},
      {"kill", 7, 0, 0, 60, "message,removed", "KILLED gone"},
  };
  int32_t key = 40;
  for (const Case& c : cases) {
    recorder().held.clear();
    Account& a = Trading();
    auto data = Valid("IBM");
    ++key;
    auto order = Working(a, data, 'S', 100, 10.0, key, key);
    auto log = std::make_shared<EventLog>();
    order->AddCallback(log);
    a.ProcessOnRspOrderExecuted(*Fill(key, "IBM", 40, 'S', 10.0), data);
    if (c.kind == 6) {
      MsgRspCancel m;
      m.orderKey = key;
      a.OnCancelReply(m);
    } else if (c.kind == 8) {
      MsgRspRejection m;
      m.orderKey = key;
      m.shares = 60;
      m.reason = "halted";
      a.OnRspRejection(m);
    } else {
      MsgRspKill m;
      m.orderKey = key;
      m.shares = 60;
      m.text1 = "gone";
      a.OnKill(m);
    }
    auto position = a.FindPosition("IBM");
    EXPECT_EQ(order->activeShares, 0) << c.name;
    EXPECT_EQ(order->canceledShares, c.canceled) << c.name;
    EXPECT_EQ(order->rejectedShares, c.rejected) << c.name;
    EXPECT_EQ(order->killedShares, c.killed) << c.name;
    EXPECT_EQ(position->pendingSellShares, 0) << c.name;
    EXPECT_EQ(a.activeOrders.count(key), 0u) << c.name;
    EXPECT_EQ(log->events, c.events) << c.name;
    auto* last = LastChange(*this, Received<MsgOrderChange>(AccountMessages::kOrderChange));
    ASSERT_NE(last, nullptr) << c.name;
    EXPECT_EQ(last->kind, c.kind) << c.name;
    EXPECT_EQ(last->changeShares, 60) << c.name;
    EXPECT_EQ(last->note, c.note) << c.name;
    EXPECT_EQ(CountLines("ERROR."), 0) << c.name << Lines();
  }
}

// Replies for orders the account cannot match are logged and change nothing.
TEST_F(CancelsTest, RepliesWithoutTheirOrderAreLogged) {
  Account& a = Trading();
  auto data = Valid("IBM");
  auto order = Working(a, data, 'B', 100, 10.0, 1, 5);
  MsgRspCancel cancel;
  cancel.orderKey = 6;
  a.OnCancelReply(cancel);
  MsgRspKill kill;
  kill.orderKey = 6;
  a.OnKill(kill);
  MsgRspRejection rejection;
  rejection.orderKey = 6;
  rejection.referenceId = 99;
  a.OnRspRejection(rejection);
  EXPECT_EQ(CountLines("ERROR. Cancel order. Order not found.  ACCT|KEY:6"), 1) << Lines();
  EXPECT_EQ(CountLines("ERROR. Kill order. Order not found.  ACCT|KEY:6"), 1) << Lines();
  PumpPending();
  auto* text = recorder().Nth<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Order is rejected by the Executor.");
  EXPECT_EQ(order->activeShares, 100);
  // A second cancel of an order with nothing left working.
  a.OnRspCancel(order);
  a.OnRspCancel(order);
  EXPECT_EQ(CountLines("ERROR. Cancel order. No shares to cancel. "), 1) << Lines();
  EXPECT_EQ(order->canceledShares, 100);
}

// A rejection of an order the executor never acknowledged finds it by its number and files
// it under the key, so that later replies find it.
TEST_F(CancelsTest, RejectionBeforeAcknowledgementFilesTheOrder) {
  Account& a = Trading();
  auto data = Valid("IBM");
  auto order = Place(a, data, 'B', 100, 10.0, 7);
  auto log = std::make_shared<EventLog>();
  order->AddCallback(log);
  MsgRspRejection m;
  m.orderKey = 321;
  m.referenceId = 7;
  m.shares = 100;
  a.OnRspRejection(m);
  EXPECT_EQ(a.ordersByOrderId.count(7), 0u);
  EXPECT_EQ(a.FindOrderByKey(321), order);
  EXPECT_EQ(order->rejectedShares, 100);
  EXPECT_EQ(a.FindPosition("IBM")->pendingBuyShares, 0);
  EXPECT_EQ(log->events, "rejected,removed");
}

// Cancel refusals: with and without a pending cancel, and for an unknown order.
TEST_F(CancelsTest, CancelRejections) {
  struct Case {
    int32_t key;
    bool pending;
    const char* note;
    int32_t errors;
  } cases[] = {{5, true, "CANCEL REJECTED: too late", 0}, {5, false, "CANCEL (?) REJECTED: too late", 1},
               {6, false, nullptr, 0}};
  for (const Case& c : cases) {
    lines.clear();
    recorder().held.clear();
    Account& a = Trading();
    auto order = Working(a, Valid("IBM"), 'B', 100, 10.0, 1, 5);
    order->cancelPending = c.pending;
    order->hasExpiry = true;
    MsgRspCancelRejection m;
    m.orderKey = c.key;
    m.reason = "too late";
    a.OnCancelRejection(m);
    auto changes = Received<MsgOrderChange>(AccountMessages::kOrderChange);
    auto* last = LastChange(*this, changes);
    if (c.note) {
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(last->kind, 5);
      EXPECT_EQ(last->note, c.note);
      EXPECT_FALSE(order->cancelPending);
    }
    if (c.pending) {
      EXPECT_FALSE(order->hasExpiry);
    }
    EXPECT_EQ(CountLines("ERROR. Cancellation rejected. Order is not being cancelled. "), c.errors) << Lines();
    auto* text = recorder().Nth<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Cancel rejected by the Executor: too late");
  }
}

// Another device's cancel marks the order; one of the account's own links is ignored.
TEST_F(CancelsTest, CancelsOfOtherDevicesMarkTheOrder) {
  Account& a = Trading();
  auto order = Working(a, Valid("IBM"), 'B', 100, 10.0, 1, 5);
  auto log = std::make_shared<EventLog>();
  order->AddCallback(log);
  MsgReqCancelOrder own(5, "ACCT", "ACCT", 1, 0);
  a.OnReqCancelOrder(own);
  EXPECT_FALSE(order->cancelPending);
  MsgReqCancelOrder other(5, "ACCT", "ACCT", 4, 0);
  a.OnReqCancelOrder(other);
  EXPECT_TRUE(order->cancelPending);
  EXPECT_EQ(order->cancelLinkId, 4);
  EXPECT_EQ(order->activeShares, 100);
  EXPECT_EQ(log->events, "cancel-requested");
  auto* last = LastChange(*this, Received<MsgOrderChange>(AccountMessages::kOrderChange));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->kind, 4);
}

// A kill of a complex order lowers every leg's pending shares by the units times its ratio.
TEST_F(CancelsTest, KillOfAComplexOrderReleasesEveryLeg) {
  Account& a = Trading();
  auto first = Valid("!IBM260116C00100000");
  auto second = Valid("IBM");
  a.GetOrCreatePosition(first);
  a.GetOrCreatePosition(second);
  OrderArgs args;
  args.account = &a;
  args.orderId = 3;
  args.key = 30;
  args.symData = first;
  args.symbol = first->symbol;
  args.shares = 2;
  args.legs = {OrderLeg('B', 1, 1.0, 1.0, 0, first, 0), OrderLeg('S', 100, 50.0, 50.0, 0, second, 0)};
  auto order = Order::InitNew(args);
  a.ordersByKey[30] = order;
  a.UpdatePendingShares(first->symbol, 'B', 2, false, 1);
  a.UpdatePendingShares(second->symbol, 'S', 200, false, 1);
  MsgRspKill m;
  m.orderKey = 30;
  m.shares = 2;
  a.OnKill(m);
  EXPECT_EQ(order->killedShares, 2);
  EXPECT_EQ(a.FindPosition(first->symbol)->pendingBuyShares, 0);
  EXPECT_EQ(a.FindPosition("IBM")->pendingSellShares, 0);
}


// Each reply that ends a complex order's working units lowers every leg's pending shares with
// that leg's own close flag: a closing option leg's close queue empties, an opening leg's has
// nothing queued to give back.
TEST_F(CancelsTest, EndingAComplexOrderUsesEachLegsCloseFlag) {
  for (const int32_t kind : {6, 8, 7}) {
    SCOPED_TRACE(kind);
    recorder().held.clear();
    Account& a = Trading();
    auto closing = Valid("!IBM260116C00100000");
    auto opening = Valid("!IBM260116P00090000");
    a.GetOrCreatePosition(closing);
    a.GetOrCreatePosition(opening);
    OrderArgs args;
    args.account = &a;
    args.orderId = 3;
    args.key = 30;
    args.symData = closing;
    args.symbol = closing->symbol;
    args.shares = 2;
    args.legs = {OrderLeg('B', 1, 1.0, 1.0, 0, closing, 1), OrderLeg('S', 1, 2.0, 2.0, 0, opening, 0)};
    auto order = Order::InitNew(args);
    a.ordersByKey[30] = order;
    // Counted in as the acknowledgement counts them: each leg with its close flag.
    a.UpdatePendingShares(closing->symbol, 'B', 2, false, 1);
    a.UpdatePendingShares(opening->symbol, 'S', 2, false, 0);
    ASSERT_EQ(a.FindPosition(closing->symbol)->buyQueue.queuedShares, 2);
    if (kind == 6) {
      MsgRspCancel m;
      m.orderKey = 30;
      a.OnCancelReply(m);
    } else if (kind == 8) {
      MsgRspRejection m;
      m.orderKey = 30;
      m.shares = 2;
      a.OnRspRejection(m);
    } else {
      MsgRspKill m;
      m.orderKey = 30;
      m.shares = 2;
      a.OnKill(m);
    }
    auto buyLeg = a.FindPosition(closing->symbol);
    auto sellLeg = a.FindPosition(opening->symbol);
    EXPECT_EQ(buyLeg->pendingBuyShares, 0);
    EXPECT_EQ(buyLeg->buyQueue.queuedShares, 0);
    EXPECT_EQ(sellLeg->pendingSellShares, 0);
    EXPECT_EQ(sellLeg->sellQueue.queuedShares, 0);
  }
}

}  // namespace
