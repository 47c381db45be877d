// Acknowledgements in the account: orders placed here filed under their key, orders of
// other devices and of the day's replay made from their acknowledgement, replayed
// acknowledgements of known orders after a reconnect, and other devices' create echoes.
#include <map>

#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/ModelHedge.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/TradingMonitor.h"
#include "tests/Business/accounts/AccountRepliesTestSupport.h"

using nbaccounts::Account;
using nbaccounts::PriceText;
using nbaccounts::TradingMonitor;
using nborders::OrderLeg;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace OrderError = nbaccounts::OrderError;
namespace ExecutorMessages = nborders::ExecutorMessages;

namespace {

using namespace accttest;
using namespace ExecutorMessages;
using AccountMessages::MsgOrderChange;

using AcksTest = RepliesFixture;

// A live acknowledgement moves the order from its number to its key, counts it as working
// and tells the windows once the account is initialized.
TEST_F(AcksTest, AcknowledgementFilesTheOrderUnderItsKey) {
  for (bool initialized : {false, true}) {
    recorder().held.clear();
    Account& a = Trading();
    a.initialized = initialized;
    auto order = Place(a, Valid("IBM"), 'B', 100, 10.0, 4);
    a.OnOrderSent(*Ack(44, 4, "IBM", 100, 'B', 10.0), 10.0, 10.0, Valid("IBM"));
    EXPECT_EQ(a.ordersByOrderId.count(4), 0u);
    EXPECT_EQ(a.FindOrderByKey(44), order);
    EXPECT_EQ(a.FindOrderById(4), order);
    EXPECT_TRUE(order->isAcknowledged);
    EXPECT_EQ(a.activeOrders.count(44), 1u);
    EXPECT_EQ(a.FindPosition("IBM")->pendingBuyShares, 100);
    auto changes = Received<MsgOrderChange>(AccountMessages::kOrderChange);
    int kind2 = 0;
    for (auto* m : changes) kind2 += m->kind == 2 && m->isNewOrder;
    EXPECT_EQ(kind2, initialized ? 1 : 0);
  }
}

// An acknowledgement of an order held under neither number nor key makes the order; a live
// one enters the buying-power model, a replayed one does not; the open mark counts it as
// pending.
TEST_F(AcksTest, UnknownAcknowledgementsMakeTheOrder) {
  struct Case {
    const char* name;
    bool historical, openMark;
    bool inModel;
    int32_t pending;
  } cases[] = {{"live", false, false, true, 0},
               {"replayed working", true, true, false, 100},
               {"replayed finished", true, false, false, 0}};
  for (const Case& c : cases) {
    Account& a = Trading();
    a.nextOrderId = 10;
    a.OnOrderSent(*Ack(55, 3, "IBM", 100, 'S', 10.0, c.historical, c.openMark), 9.9, 10.1, Valid("IBM"));
    auto order = a.FindOrderByKey(55);
    ASSERT_TRUE(order) << c.name;
    EXPECT_EQ(order->orderId, 11) << c.name;
    EXPECT_EQ(order->statusCode, c.openMark ? 'P' : 0) << c.name;
    EXPECT_EQ(a.impl->bpModel->OrderRequirement(11) != 0, c.inModel) << c.name;
    EXPECT_EQ(a.FindPosition("IBM")->pendingSellShares, c.pending) << c.name;
    // The same key again finds it.
    a.OnOrderSent(*Ack(55, 3, "IBM", 100, 'S', 10.0, c.historical, c.openMark), 9.9, 10.1, Valid("IBM"));
    EXPECT_EQ(a.FindOrderByKey(55), order) << c.name;
    EXPECT_EQ(a.nextOrderId, 11) << c.name;
  }
}

// After a reconnect the replay acknowledges known orders again: the server's counts stand and
// what it no longer works is closed, its pending shares released.
TEST_F(AcksTest, ReplayedAcknowledgementOfAKnownOrderAppliesItsCounts) {
  struct Case {
    const char* name;
    bool openMark;
    int32_t canceled;
    int32_t executed;  // by the server; the executions follow in the replay
    int32_t active, killed, pending;
  } cases[] = {{"still working", true, 0, 0, 100, 0, 100},
               {"partly canceled, working", true, 30, 0, 70, 0, 70},
               {"canceled while away", false, 100, 0, 0, 0, 0},
               {"ended while away", false, 0, 0, 0, 100, 0},
               {"filled in part while away, working", true, 0, 30, 100, 0, 100},
               {"filled in part and killed while away", false, 0, 30, 30, 70, 30}};
  for (const Case& c : cases) {
    Account& a = Trading();
    a.initialized = true;
    auto order = Working(a, Valid("IBM"), 'B', 100, 10.0, 1, 8);
    auto replay = Ack(8, 1, "IBM", 100, 'B', 10.0, true, c.openMark);
    replay->canceledShares = c.canceled;
    replay->killedShares = c.killed && c.executed ? c.killed : 0;
    replay->executedShares = c.executed;
    a.OnOrderSent(*replay, 10.0, 10.0, Valid("IBM"));
    EXPECT_EQ(order->activeShares, c.active) << c.name;
    EXPECT_EQ(order->canceledShares, c.canceled) << c.name;
    EXPECT_EQ(order->killedShares, c.killed) << c.name;
    EXPECT_EQ(a.FindPosition("IBM")->pendingBuyShares, c.pending) << c.name;
    EXPECT_EQ(a.activeOrders.count(8), c.active ? 1u : 0u) << c.name;
  }
}

// Another device's create echo interrupts what the links hold and files the order by number;
// the echo of one of the account's own links is ignored.
TEST_F(AcksTest, CreateEchoesOfOtherDevices) {
  Account& a = Trading();
  auto data = Valid("IBM");
  MsgReqCreateOrder echo("ACCT");
  echo.symbol = "IBM";
  echo.shares = 300;
  echo.side = 'B';
  echo.price = 0;
  echo.bid = 9.9;
  echo.ask = 10.1;
  echo.referenceId = 17;
  echo.linkId = 1;  // our own
  a.OnExternalCreateOrder(echo, data);
  EXPECT_TRUE(a.ordersByOrderId.empty());
  // The trading monitor sees the order for the trader's information; its refusal does not
  // keep the order, working elsewhere already, out of the account.
  std::vector<std::string> checked;
  if (!a.tradingMonitor) a.tradingMonitor = std::make_unique<TradingMonitor>(&a);
  a.tradingMonitor->orderCheck = [&](char side, double price, int32_t shares, const std::string& tags) {
    checked.push_back(std::string(1, side) + " " + std::to_string(shares) + " " + PriceText(price) + tags);
    return TradingMonitor::Refusal{OrderError::TRADINGMONITOR_BLOCKED_ORDER, "blocked"};
  };
  echo.typeLetters = "[H]";
  echo.linkId = 9;
  a.OnExternalCreateOrder(echo, data);
  EXPECT_EQ(checked, std::vector<std::string>{"B 300 10.10[H]"});
  ASSERT_EQ(a.ordersByOrderId.size(), 1u);
  auto order = a.ordersByOrderId.begin()->second;
  EXPECT_EQ(order->executorRef, 9);
  EXPECT_DOUBLE_EQ(order->bpPrice, 10.1);  // a buy without price: the ask
  EXPECT_EQ(a.FindPosition("IBM")->pendingBuyShares, 300);
  EXPECT_EQ(CountLines("BP Check External Link ACCT|External Link Order"), 1) << Lines();
  EXPECT_EQ(CountLines("Net Long/ShortCall/ShortPut Contracts = (L: 0, P: 0, C: 0)"), 1) << Lines();
  // Its acknowledgement finds it by number.
  auto ack = Ack(66, 17, "IBM", 300, 'B', 0);
  a.OnOrderSent(*ack, 9.9, 10.1, data);
  EXPECT_EQ(a.FindOrderByKey(66), order);
  // No symbol: refused with a message.
  echo.symbol.clear();
  a.OnExternalCreateOrder(echo, nullptr);
  PumpPending();
  auto* text = recorder().Nth<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Must Specify a Valid Symbol");
}

// Another device's echo aborts what the account's link holds, naming the device of its link
// id as the login's links give it.
TEST_F(AcksTest, AnotherDevicesEchoNamesItsDeviceToTheSendsItAborts) {
  accountServices.deviceOfLink = [](int32_t id) { return id == 9 ? std::string("DESK2") : std::string(); };
  Account& a = Trading();
  ASSERT_NE(a.CurrentLink(), nullptr);
  nbrt::NBPtr::buffer_ptr held = nbnet::MakeMessage<MsgReqCreateOrder>(a.name);
  auto* request = const_cast<MsgReqCreateOrder*>(static_cast<const MsgReqCreateOrder*>(nbnet::MessageOf(held)));
  request->symbol = "MSFT";
  request->side = 'S';
  request->price = 25;
  request->shares = 10;
  request->referenceId = 3;
  a.CurrentLink()->pending.push_back(std::move(held));
  MsgReqCreateOrder echo("ACCT");
  echo.symbol = "IBM";
  echo.shares = 100;
  echo.side = 'B';
  echo.referenceId = 17;
  echo.linkId = 9;
  a.OnExternalCreateOrder(echo, Valid("IBM"));
  EXPECT_TRUE(a.CurrentLink()->pending.empty());
  EXPECT_EQ(CountLines("Device DESK2 (9) interrupted orders, not sending:"), 1) << Lines();
}

// A replayed acknowledgement of a complex order the account does not hold makes it with its
// legs; the open mark counts every leg's shares (units times ratio) as pending.
// Each leg of a working order gets its projected position: the leg position's shares and
// pending shares of the leg's side, plus the units times the ratio.
TEST_F(AcksTest, ComplexAcknowledgementsMakeTheOrderWithItsLegs) {
  for (bool openMark : {true, false}) {
    Account& a = Trading();
    auto option = Valid("!IBM260116C00100000");
    auto stock = Valid("IBM");
    auto ibm = a.GetOrCreatePosition(stock);
    ibm->shares = 200;
    a.UpdatePendingShares("IBM", 'S', 100, false, false);
    std::vector<OrderLeg> legs{OrderLeg('B', 1, 1.0, 1.0, 0, option, 0), OrderLeg('S', 100, 50.0, 50.0, 0, stock, 0)};
    auto ack = Ack(90, 0, "", 3, 'B', 1.0, true, openMark);
    ack->legNumber = 0;
    a.OnComplexOrderSent(*ack, legs, option);
    auto order = a.FindOrderByKey(90);
    ASSERT_TRUE(order) << openMark;
    EXPECT_EQ(order->legs.size(), 2u);
    EXPECT_EQ(a.activeOrders.count(90), 1u);
    EXPECT_EQ(a.FindPosition(option->symbol)->pendingBuyShares, openMark ? 3 : 0);
    EXPECT_EQ(a.FindPosition("IBM")->pendingSellShares, openMark ? 400 : 100);
    ASSERT_EQ(order->legFills.size(), 2u);
    EXPECT_EQ(order->legFills[0].position, openMark ? 3 : 0);
    EXPECT_EQ(order->legFills[1].position, openMark ? 200 - 300 - 100 : 0);
  }
}

// A complex order's legs are counted pending with each leg's own close flag, and its fills take
// them out with the same flag: a closing option leg's close queue fills and empties again, an
// opening leg's stays empty throughout.
TEST_F(AcksTest, ComplexLegsCountTheirPendingSharesWithTheirOwnCloseFlag) {
  Account& a = Trading();
  auto closing = Valid("!IBM260116C00100000");
  auto opening = Valid("!IBM260116P00090000");
  std::vector<OrderLeg> legs{OrderLeg('B', 1, 1.0, 1.0, 0, closing, 1), OrderLeg('S', 1, 2.0, 2.0, 0, opening, 0)};
  auto ack = Ack(92, 0, "", 2, 'B', 1.0, false, true);
  ack->legNumber = 0;
  a.OnComplexOrderSent(*ack, legs, closing);
  auto order = a.FindOrderByKey(92);
  ASSERT_TRUE(order);
  auto buyLeg = a.FindPosition(closing->symbol);
  auto sellLeg = a.FindPosition(opening->symbol);
  EXPECT_EQ(buyLeg->pendingBuyShares, 2);
  EXPECT_EQ(buyLeg->buyQueue.queuedShares, 2);
  EXPECT_EQ(sellLeg->pendingSellShares, 2);
  EXPECT_EQ(sellLeg->sellQueue.queuedShares, 0);
  auto leg1 = Fill(92, closing->symbol, 2, 'B', 1.0, "L1");
  auto leg2 = Fill(92, opening->symbol, 2, 'S', 2.0, "L2");
  leg1->legNumber = 1;
  leg2->legNumber = 2;
  a.ProcessComplexExecution({{leg1.get(), closing}, {leg2.get(), opening}}, order);
  EXPECT_EQ(order->executedShares, 2);
  EXPECT_EQ(buyLeg->pendingBuyShares, 0);
  EXPECT_EQ(buyLeg->buyQueue.queuedShares, 0);
  EXPECT_EQ(sellLeg->pendingSellShares, 0);
  EXPECT_EQ(sellLeg->sellQueue.queuedShares, 0);
}

// A fill of a complex order turns its working legs into held ones in place: what is left of
// each working leg is the entry the order was placed with, and nothing is taken out and added
// again.
TEST_F(AcksTest, AComplexFillTurnsTheWorkingLegsIntoHeldOnesInPlace) {
  Account& a = Trading();
  ASSERT_TRUE(a.impl->bpModel);
  auto call = Valid("!IBM260116C00100000");
  auto put = Valid("!IBM260116P00090000");
  std::vector<OrderLeg> legs{OrderLeg('B', 1, 1.0, 1.0, 0, call, 0), OrderLeg('S', 1, 2.0, 2.0, 0, put, 0)};
  auto ack = Ack(93, 0, "", 2, 'B', 1.0, false, true);
  ack->legNumber = 0;
  a.OnComplexOrderSent(*ack, legs, call);
  auto order = a.FindOrderByKey(93);
  ASSERT_TRUE(order);
  // Working in the model as a placed order is.
  nbaccounts::account_replies::ModelTakeOrder(a, *order);
  using nbaccounts::bpm::ModelExec;
  // symbol and state to the entry's quantity and the execution it was made from
  auto entries = [&] {
    std::map<std::pair<std::string, int>, std::pair<double, const void*>> out;
    a.impl->bpModel->ForEachModelExec([&](const ModelExec& e) {
      out[{e.Symbol(), e.state}] = {e.quantity, e.execution.get()};
    });
    return out;
  };
  const auto placed = entries();
  ASSERT_EQ(placed.size(), 2u);
  auto leg1 = Fill(93, call->symbol, 1, 'B', 1.0, "L1");
  auto leg2 = Fill(93, put->symbol, 1, 'S', 2.0, "L2");
  leg1->legNumber = 1;
  leg2->legNumber = 2;
  a.ProcessComplexExecution({{leg1.get(), call}, {leg2.get(), put}}, order);
  const auto filled = entries();
  for (const auto& [key, was] : placed) {
    SCOPED_TRACE(key.first);
    auto working = filled.find(key);
    ASSERT_NE(working, filled.end());
    EXPECT_DOUBLE_EQ(working->second.first, 1);
    EXPECT_EQ(working->second.second, was.second) << "the working leg was made again";
    auto held = filled.find({key.first, nbaccounts::bpm::kHeld});
    ASSERT_NE(held, filled.end());
    EXPECT_DOUBLE_EQ(held->second.first, 1);
  }
}

// Another device's complex order: each leg's projected position is set when it is taken in and
// follows the leg position's shares as the legs fill.
TEST_F(AcksTest, AnotherDevicesComplexOrderProjectsEachLeg) {
  Account& a = Trading();
  auto option = Valid("!IBM260116C00100000");
  auto stock = Valid("IBM");
  a.GetOrCreatePosition(stock)->shares = 500;
  a.UpdatePendingShares("IBM", 'B', 50, false, false);
  MsgReqCreateOrder request("ACCT");
  request.isComplex = true;
  request.shares = 2;
  request.side = 'B';
  request.price = 1.0;
  request.referenceId = 21;
  request.linkId = 9;
  std::vector<OrderLeg> legs{OrderLeg('S', 1, 1.0, 1.0, 0, option, 0), OrderLeg('B', 100, 50.0, 50.0, 0, stock, 0)};
  a.OnExternalComplexCreateOrder(request, legs, option);
  ASSERT_EQ(a.ordersByOrderId.size(), 1u);
  auto order = a.ordersByOrderId.begin()->second;
  ASSERT_EQ(order->legFills.size(), 2u);
  EXPECT_EQ(order->legFills[0].position, -2);
  EXPECT_EQ(order->legFills[1].position, 500 + 200 + 50);
  EXPECT_EQ(a.FindPosition("IBM")->pendingBuyShares, 250);

  auto ack = Ack(91, 21, option->symbol, 2, 'B', 1.0);
  ack->linkId = 9;
  a.OnComplexOrderSent(*ack, {}, option);
  ASSERT_EQ(a.FindOrderByKey(91), order);
  auto leg1 = Fill(91, option->symbol, 1, 'S', 1.0, "L1");
  auto leg2 = Fill(91, "IBM", 100, 'B', 50.0, "L2");
  leg1->legNumber = 1;
  leg2->legNumber = 2;
  a.ProcessComplexExecution({{leg1.get(), option}, {leg2.get(), stock}}, order);
  EXPECT_EQ(order->executedShares, 1);
  EXPECT_EQ(order->legFills[0].position, -1);
  EXPECT_EQ(order->legFills[1].position, 600);
}

}  // namespace
