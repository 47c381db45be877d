// The executor's replies to orders sent over loopback to the simulated executor: partial
// fills and cancels, and the simulator's injected faults (duplicates, fills ahead of the
// acknowledgement, overfills, fills after the cancel), each ending in the account's books
// agreeing with themselves.
#include <numeric>

#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "OrderRoadSupport.h"
#include "tests/e2e/Reconciler.h"

using nbrt::Observer;
using nbrt::attachment;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::OrderRequest;
using nbaccounts::SymDataQuotes;
using nborders::IsBuySide;
using nborders::Order;
using nborders::ServiceExecutor;
using nborders::SymData;
using nborders::SymbolDataTable;
using nborders::general;
using nborders::tif;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace OrderError = nbaccounts::OrderError;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::MessageOf;

using nbrt::kTifDay;
using nbrt::kTifFillOrKill;

using nbmarketdata::Quote;

namespace {

using namespace accttest;
using Fault = nbsim::ExecutorServer::Fault;

// A quote service whose symbols' data is in the table already; the test answers inside
// quotes asked for.
class TableQuotes : public SymDataQuotes {
 public:
  attachment Level1StaticSubscription(const std::string& symbol, const Observer* o) override {
    asked.push_back({symbol, const_cast<Observer*>(o)});
    return {};
  }
  attachment IndexStaticSubscription(const std::string&, const Observer*) override { return {}; }
  attachment OptionInfoSubscription(const std::string&, const Observer*) override { return {}; }
  // Answers every inside quote asked for the symbol so far; how many.
  int Answer(const std::string& symbol, double bid, double ask) {
    QuoteMessages::MsgRspL1 l1;
    l1.bid = bid;
    l1.ask = ask;
    l1.prevClose = bid;
    int n = 0;
    auto copy = std::move(asked);
    asked.clear();
    for (auto& [s, o] : copy)
      if (s == symbol) {
        o->HandleMessage(&l1);
        ++n;
      } else {
        asked.push_back({s, o});
      }
    return n;
  }
  std::vector<std::pair<std::string, Observer*>> asked;
};

class RepliesSimTest : public OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    quotes = std::make_shared<TableQuotes>();
    SymDataQuotes::Set(quotes);
  }
  void TearDown() override {
    OrderRoadFixture::TearDown();
    SymDataQuotes::Set(nullptr);
  }
  // The account's books after quiescence: the order's shares add up, the position is the sum
  // of its fills, pending shares are the working orders' active shares, every execution id
  // is booked once; then the whole account against the simulator's ledger.
  void Reconcile(Account& a, const std::string& symbol, std::vector<std::string> expectedErrors = {}) {
    auto position = a.FindPosition(symbol);
    ASSERT_TRUE(position);
    int32_t filled = 0, pendingBuy = 0, pendingSell = 0;
    for (const auto& e : a.executions)
      if (e->Symbol() == symbol) filled += e->shares;
    EXPECT_EQ(position->shares, filled);
    for (const auto& [key, o] : a.ordersByKey) {
      if (o->symbol != symbol) continue;
      EXPECT_GE(o->activeShares, 0);
      EXPECT_GE(o->canceledShares, 0);
      if (o->executedShares <= o->shares) {
        EXPECT_EQ(o->shares, o->executedShares + o->canceledShares + o->rejectedShares + o->killedShares +
                                 o->activeShares)
            << o->ToString();
      }
      (IsBuySide(o->side) ? pendingBuy : pendingSell) += o->activeShares;
      EXPECT_EQ(a.activeOrders.count(key), o->activeShares ? 1u : 0u) << o->ToString();
    }
    EXPECT_EQ(position->pendingBuyShares, pendingBuy);
    EXPECT_EQ(position->pendingSellShares, pendingSell);
    EXPECT_TRUE(a.ordersByOrderId.empty());
    EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
    nbrecon::Expectations x;
    x.expectedErrors = std::move(expectedErrors);
    auto faults = nbrecon::Reconcile(a, sim_.Ledger(a.name), lines, x);
    EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines() << DumpLedger();
  }
  std::shared_ptr<TableQuotes> quotes;
  std::string DumpLedger() {
    std::string out;
    for (auto& e : sim_.Ledger("ACCT1")) out += e.line + "\n";
    return out;
  }
  // The simulator answers one connection in order: once an order sent now is acknowledged,
  // every earlier reply (late duplicates included) has been applied.
  void Barrier(Account& a) {
    SymData::Make("RSBAR", {}, nullptr, {}, 1, 1, 100, {});
    OrderRequest r = Request(a, "RSBAR", 'B', 1, 1.00);
    r.symData = SymbolDataTable::Find("RSBAR");
    std::shared_ptr<Order> order;
    ASSERT_EQ(a.PlaceOrder(r, order), 0);
    ASSERT_TRUE(PumpUntil([&] { return order->key != 0; }));
  }
};

TEST_F(RepliesSimTest, LimitOrderFillsAndCancelsWithInjectedFaults) {
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    bool cancel;
    int32_t executed, canceled;
    int32_t errors;  // injected: the overfill's line
  } cases[] = {
      {"two partials then a cancel", {}, true, 50, 50, 0},
      {"duplicated fills", {Fault::kDuplicateExecuted}, true, 50, 50, 0},
      {"fills ahead of the acknowledgement", {Fault::kExecutedBeforeSent}, true, 50, 50, 0},
      // The second cancel reply finds nothing to cancel and says so.
      {"duplicated acknowledgement and cancel", {Fault::kDuplicateSent, Fault::kDuplicateCanceled}, true, 50, 50, 1},
      {"a fill after the cancel", {Fault::kFillAfterCancel}, true, 51, 49, 0},
  };
  int n = 0;
  Account& a = Ready();  // one logged-on account; a symbol per case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    const std::string symbol = "RS" + std::to_string(++n);
    SymData::Make(symbol, {}, nullptr, {}, 10, 10, 100, {});
    sim_.AddLiquidity(symbol, 'S', 9.98, 30);
    sim_.AddLiquidity(symbol, 'S', 9.99, 20);
    for (Fault f : c.faults) sim_.AddFault(f);
    OrderRequest r = Request(a, symbol, 'B', 100, 10.00);
    r.symData = SymbolDataTable::Find(symbol);
    std::shared_ptr<Order> order;
    ASSERT_EQ(a.PlaceOrder(r, order), 0);
    ASSERT_TRUE(PumpUntil([&] { return order->key != 0 && order->executedShares == 50; }));
    if (c.cancel) {
      a.CancelOrder(order, general, now);
      ASSERT_TRUE(PumpUntil([&] { return order->activeShares == 0 && order->executedShares == c.executed; }));
    }
    Barrier(a);
    EXPECT_EQ(order->executedShares, c.executed);
    EXPECT_EQ(order->canceledShares, c.canceled);
    EXPECT_EQ(order->executions.size(), c.executed == 51 ? 3u : 2u);
    EXPECT_EQ(CountLines("ERROR."), c.errors) << Lines();
    Reconcile(a, symbol, {"ERROR. Cancel order. No shares to cancel."});
  }
}

// The executor fills one share more than the order: the extra fill is refused with an error
// line, and the order ends filled at its size.
TEST_F(RepliesSimTest, AnOverfillIsRefusedAndTheOrderEndsFilled) {
  SymData::Make("RSO", {}, nullptr, {}, 10, 10, 100, {});
  sim_.AddLiquidity("RSO", 'S', 10.00, 500);
  sim_.AddFault(Fault::kOverfill);
  Account& a = Ready();
  OrderRequest r = Request(a, "RSO", 'B', 100, 10.00);
  r.symData = SymbolDataTable::Find("RSO");
  std::shared_ptr<Order> order;
  ASSERT_EQ(a.PlaceOrder(r, order), 0);
  ASSERT_TRUE(PumpUntil([&] { return CountLines("ERROR. Execution refused, it fills more than its order.") == 1; }))
      << Lines();
  Barrier(a);
  EXPECT_EQ(order->executedShares, 100);
  EXPECT_EQ(order->activeShares, 0);
  EXPECT_EQ(order->canceledShares, 0);
  EXPECT_EQ(a.FindPosition("RSO")->shares, 100);
  EXPECT_EQ(a.FindPosition("RSO")->pendingBuyShares, 0);
  // The executor's ledger holds the share the account refused, and only that differs.
  nbrecon::Expectations x;
  x.expectedErrors = {"ERROR. Execution refused, it fills more than its order."};
  const std::vector<std::string> faults = nbrecon::Reconcile(a, sim_.Ledger(a.name), lines, x);
  const std::string key = std::to_string(order->key);
  EXPECT_EQ(faults, (std::vector<std::string>{"order " + key + ": executed 100, ledger 101",
                                              "order " + key + ": 1 executions of 100 shares, ledger 2 of 101",
                                              "position RSO: 100, fills 101",
                                              "position RSO: traded/added/removed 100/0/100, from the fills 101/0/101"}))
      << Lines();
}

}  // namespace

namespace {

using namespace accttest;

using ReplacesSimTest = RepliesSimTest;

// A cancel for a new price is followed by the replacing order on the original side: a short
// sale stays a short sale.
TEST_F(ReplacesSimTest, ReplacingOrderKeepsTheOriginalSide) {
  struct Case {
    char side;
    char replaced;
  } cases[] = {{'T', 'T'}, {'S', 'S'}, {'B', 'B'}};
  Account& a = Ready();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.side));
    const std::string symbol = "RP" + std::to_string(++n);
    SymData::Make(symbol, {}, nullptr, {}, 10, 10, 100, {});
    OrderRequest r = Request(a, symbol, c.side, 100, 10.00);
    r.symData = SymbolDataTable::Find(symbol);
    r.shortConfirmation = c.side == 'T' ? 'Y' : ' ';
    std::shared_ptr<Order> order;
    ASSERT_EQ(a.PlaceOrder(r, order), 0);
    ASSERT_TRUE(PumpUntil([&] { return order->key != 0; }));
    const size_t before = SimOrders().size();
    ASSERT_TRUE(a.CancelForReplace(order, now, 0.05, general));
    ASSERT_TRUE(WaitForSimOrders(before + 1));
    SimOrder replacing = SimOrders().back();
    EXPECT_EQ(replacing.symbol, symbol);
    EXPECT_EQ(replacing.side, c.replaced);
    EXPECT_NEAR(replacing.price, 10.05, 1e-9);
    EXPECT_EQ(replacing.shares, 100);
    EXPECT_EQ(order->canceledShares, 100);
    std::shared_ptr<Order> next = a.ordersByOrderId.empty() ? a.FindOrderById(a.nextOrderId) : a.ordersByOrderId.rbegin()->second;
    ASSERT_TRUE(next);
    EXPECT_EQ(next->shortConfirmation, r.shortConfirmation);
    ASSERT_TRUE(PumpUntil([&] { return next->key != 0; }));
  }
  Barrier(a);
  auto faults = nbrecon::Reconcile(a, sim_.Ledger(a.name), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines() << DumpLedger();
}

}  // namespace

namespace {

using namespace accttest;

using DevicesSimTest = RepliesSimTest;

// Another device's order: its echo is taken into the account and its acknowledgement finds
// it; it fills in part and the rest is killed when the symbol halts.
TEST_F(DevicesSimTest, AnotherDevicesOrderFillsAndIsKilled) {
  SymData::Make("RDV", {}, nullptr, {}, 10, 10, 100, {});
  sim_.AddLiquidity("RDV", 'S', 10.00, 40);
  Account& a = Ready();
  auto record = ExecutorMessages::MsgReqCreateOrder::Make("ACCT1");
  auto* m = const_cast<ExecutorMessages::MsgReqCreateOrder*>(
      MessageIn<ExecutorMessages::MsgReqCreateOrder>(record));
  m->symbol = "RDV";
  m->side = 'B';
  m->shares = 100;
  m->price = 10.00;
  m->timeInForce = kTifDay;
  m->referenceId = 500;
  m->linkId = 9;
  m->market = m->contra = "ARCA";
  std::string line;
  ASSERT_TRUE(ExecutorWire::WriteCreateOrder(*m, false, line));
  sim_.DeviceOrder("ACCT1", line);
  // The echo waits for the symbol's inside quote.
  int answered = 0;
  ASSERT_TRUE(PumpUntil([&] { return (answered += quotes->Answer("RDV", 9.99, 10.01)) > 0; }));
  std::shared_ptr<Order> order;
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& [key, o] : a.ordersByKey)
      if (o->symbol == "RDV" && o->executedShares == 40) order = o;
    return order != nullptr;
  })) << Lines() << DumpLedger();
  EXPECT_EQ(order->activeShares, 60);
  EXPECT_EQ(a.FindPosition("RDV")->pendingBuyShares, 60);
  sim_.Halt("RDV");
  ASSERT_TRUE(PumpUntil([&] { return order->killedShares == 60; }));
  Barrier(a);
  EXPECT_EQ(a.FindPosition("RDV")->shares, 40);
  EXPECT_EQ(CountLines("ERROR."), 0) << Lines();
  Reconcile(a, "RDV");
}

// A cancel reply naming a key whose acknowledgement the account dropped (a record of its link
// it did not place, for a symbol without symbol data) comes while the account's own order
// awaits its SENT: the cancel waits for that SENT, then both are processed, long before the
// account time-out (which never comes here: the fixture runs no delayed call).
TEST_F(DevicesSimTest, ACancelOfAKeyNeverBookedHoldsTheNextAcknowledgementOnlyUntilItArrives) {
  SymData::Make("RHK", {}, nullptr, {}, 10, 10, 100, {});
  Account& a = Ready();
  auto record = ExecutorMessages::MsgReqCreateOrder::Make("ACCT1");
  auto* m = const_cast<ExecutorMessages::MsgReqCreateOrder*>(
      MessageIn<ExecutorMessages::MsgReqCreateOrder>(record));
  m->symbol = "RHKX";
  m->market = "SNET";
  m->contra = "ARCA";
  m->side = 'B';
  m->shares = 100;
  m->price = 10.02;
  m->timeInForce = 90;
  m->referenceId = 900;
  m->linkId = a.CurrentLink()->linkId;
  m->marginGroup = a.marginGroup;
  m->linkAccount = "ACCT1";
  ServiceExecutor* service = services_.back().get();
  strand_->Post([service, record] { service->SendIfConnected(MessageOf(record)); });
  ASSERT_TRUE(PumpUntil([&] { return CountLines("Invalid symbol, RHKX, for reference id 900") == 1; })) << Lines();
  const int32_t key = SimKey("ACCT1");
  ASSERT_NE(key, 0);
  // On the one connection the cancel goes first: its reply comes while the order awaits its SENT.
  ASSERT_TRUE(a.PostToExecutor(
      MakeMessage<ExecutorMessages::MsgReqCancelOrder>(key, a.name, std::string("ACCT1"), m->linkId, 0)));
  OrderRequest r = Request(a, "RHK", 'B', 100, 10.00);
  r.symData = SymbolDataTable::Find("RHK");
  std::shared_ptr<Order> order;
  ASSERT_EQ(a.PlaceOrder(r, order), 0);
  ASSERT_TRUE(PumpUntil([&] { return order->key != 0; })) << Lines() << DumpLedger();
  ASSERT_TRUE(PumpUntil([&] { return a.impl->dependencyQueue->IsEmpty(); }));
  EXPECT_EQ(CountLines("ERROR. Cancel order. Order not found. "), 1) << Lines();
  EXPECT_EQ(a.activeOrders.count(order->key), 1u);
  EXPECT_TRUE(a.ordersByOrderId.empty());
  EXPECT_EQ(a.FindPosition("RHK")->pendingBuyShares, 100);
}

}  // namespace

namespace {

using namespace accttest;

using ExtensionSimTest = RepliesSimTest;

// An order request of the extension interface goes through the sending road and is answered
// with the order placed, its key, shares and the note attached; a refused one with its code.
TEST_F(ExtensionSimTest, OrderRequestsAreAnsweredWithWhatWasPlaced) {
  SymData::Make("REX", {}, nullptr, {}, 10, 10, 100, {});
  Account& a = Ready();
  struct Case {
    int32_t shares;
    int32_t code;
    int32_t placed;
  } cases[] = {{100, 0, 100}, {0, OrderError::ZERO_SHARES_ORDERED, 0}};
  int32_t id = 0;
  for (const Case& c : cases) {
    rec->held.clear();
    auto p = AccountMessages::MsgReqAccSendOrder::Make();
    auto* m = const_cast<AccountMessages::MsgReqAccSendOrder*>(MessageIn<AccountMessages::MsgReqAccSendOrder>(p));
    m->requestId = ++id;
    m->symbol = "REX";
    m->route = "ARCA#ARCA";
    m->price = 10.00;
    m->bid = 9.99;
    m->ask = 10.01;
    m->shares = c.shares;
    m->side = 'B';
    m->symData = SymbolDataTable::Find("REX");
    m->note = "from the extension";
    a.OnAccSendOrder(*m);
    PumpPending();
    auto* answer = rec->Nth<AccountMessages::MsgOrderRequested>(AccountMessages::kOrderRequested);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->requestId, id);
    EXPECT_EQ(answer->resultCode, c.code);
    EXPECT_EQ(answer->placedShares, c.placed);
    if (c.placed) {
      ASSERT_TRUE(answer->closeOrder);
      ASSERT_EQ(answer->closeOrder->callbacks.size(), 1u);
      EXPECT_EQ(answer->closeOrder->callbacks[0]->GetNote(), "from the extension");
      // The extension's cancel of it.
      auto cancel = AccountMessages::MsgReqAccCancelOrder::Make();
      auto* cm =
          const_cast<AccountMessages::MsgReqAccCancelOrder*>(MessageIn<AccountMessages::MsgReqAccCancelOrder>(cancel));
      cm->order = answer->closeOrder;
      cm->time = now;
      std::shared_ptr<Order> order = answer->closeOrder;
      ASSERT_TRUE(PumpUntil([&] { return order->key != 0; }));
      a.OnAccCancelOrder(*cm);
      ASSERT_TRUE(PumpUntil([&] { return order->canceledShares == 100; }));
    }
  }
}

// A basic order request is sent at once when the position's quote prices it: a valid quote
// with a valid book, a bid and an ask, and the prices its price type needs. Otherwise it
// waits for the inside-quote look-up.
TEST_F(ExtensionSimTest, BasicOrderRequestsWaitForAQuoteThatPricesThem) {
  SymData::Make("RBX", {}, nullptr, {}, 10, 10, 100, {});
  Account& a = Ready();
  auto position = a.GetOrCreatePosition(SymbolDataTable::Find("RBX"));
  struct Case {
    const char* name;
    int32_t priceType;
    bool level1, book;
    bool waits;
  } cases[] = {
      {"market", 0, true, true, false},
      {"bid and ask", 3, true, true, false},
      {"no last fill price", 4, true, true, true},
      {"no such price type", 13, true, true, true},
      {"no level 1 yet", 0, false, true, true},
      {"no level 2 snapshot yet", 0, true, false, true},
      {"bid and ask without a book", 3, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.impl->l1Lookups.clear();
    // The position's inside market.
    position->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "RBX");
    position->quote->symData = SymbolDataTable::Find("RBX");
    position->quote->l1Valid = c.level1;
    position->quote->bookValid = c.book;
    position->quote->bids.emplace_back();
    position->bid = 9.99;
    position->ask = 10.01;
    auto p = AccountMessages::MsgReqSendOrderBasic::Make();
    auto* m = const_cast<AccountMessages::MsgReqSendOrderBasic*>(MessageIn<AccountMessages::MsgReqSendOrderBasic>(p));
    m->symbol = "RBX";
    m->priceType = c.priceType;
    m->shares = 100;
    a.OnSendOrderBasic(*m);
    EXPECT_EQ(a.impl->l1Lookups.size(), c.waits ? 1u : 0u);
  }
}

// The basic order requests of one symbol wait on one inside-quote look-up and go out in the
// order they came once it is answered.
TEST_F(ExtensionSimTest, BasicOrderRequestsOfOneSymbolShareOneLookUpAndGoOutInOrder) {
  SymData::Make("RBY", {}, nullptr, {}, 10, 10, 100, {});
  Account& a = Ready();
  for (int32_t shares : {100, 200, 300}) {
    auto p = AccountMessages::MsgReqSendOrderBasic::Make();
    auto* m = const_cast<AccountMessages::MsgReqSendOrderBasic*>(MessageIn<AccountMessages::MsgReqSendOrderBasic>(p));
    m->symbol = "RBY";
    m->side = 'B';
    m->shares = shares;
    a.OnSendOrderBasic(*m);
  }
  ASSERT_EQ(a.impl->l1Lookups.size(), 1u);
  EXPECT_EQ(a.impl->l1Lookups.begin()->second.callbacks.size(), 3u);
  EXPECT_EQ(quotes->Answer("RBY", 9.99, 10.01), 1);  // one quote asked for all three
  EXPECT_TRUE(a.impl->l1Lookups.empty());
  std::vector<int32_t> placed;
  for (const auto& [id, o] : a.ordersByOrderId)
    if (o->symbol == "RBY") placed.push_back(o->shares);
  EXPECT_EQ(placed, (std::vector<int32_t>{100, 200, 300})) << Lines();
  PumpPending();
}

}  // namespace

namespace {

using namespace accttest;

using EndingsSimTest = RepliesSimTest;

// How the executor ends orders: immediate or cancel, fill or kill, market, a kill when the
// symbol halts, and a rejection.
TEST_F(EndingsSimTest, ImmediateFillOrKillMarketKillAndReject) {
  struct Case {
    const char* name;
    int32_t tif;
    double price;
    bool halt;
    int32_t executed, canceled, killed;
  } cases[] = {
      {"immediate or cancel", 0, 10.00, false, 40, 60, 0},
      {"fill or kill", kTifFillOrKill, 10.00, false, 0, 100, 0},
      {"market", kTifDay, 0, false, 40, 60, 0},
      {"killed by a halt", kTifDay, 10.00, true, 40, 0, 60},
  };
  Account& a = Ready();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    const std::string symbol = "RE" + std::to_string(++n);
    SymData::Make(symbol, {}, nullptr, {}, 10, 10, 100, {});
    sim_.AddLiquidity(symbol, 'S', 10.00, 40);
    OrderRequest r = Request(a, symbol, 'B', 100, c.price);
    r.timeInForce = c.tif;
    r.symData = SymbolDataTable::Find(symbol);
    std::shared_ptr<Order> order;
    ASSERT_EQ(a.PlaceOrder(r, order), 0);
    ASSERT_TRUE(PumpUntil([&] { return order->key != 0; }));
    if (c.halt) {
      ASSERT_TRUE(PumpUntil([&] { return order->executedShares == 40; }));
      sim_.Halt(symbol);
    }
    ASSERT_TRUE(PumpUntil([&] { return order->activeShares == 0; })) << order->ToString();
    Barrier(a);
    EXPECT_EQ(order->executedShares, c.executed);
    EXPECT_EQ(order->canceledShares, c.canceled);
    EXPECT_EQ(order->killedShares, c.killed);
    EXPECT_EQ(CountLines("ERROR."), 0) << Lines();
    Reconcile(a, symbol);
  }
}

TEST_F(EndingsSimTest, ShortSaleRefusedByTheExecutorIsRejected) {
  SymData::Make("RRJ", {}, nullptr, {}, 10, 10, 100, {});
  Account& a = Ready("ACCT2");
  OrderRequest r = Request(a, "RRJ", 'T', 100, 10.00);
  r.symData = SymbolDataTable::Find("RRJ");
  std::shared_ptr<Order> order;
  ASSERT_EQ(a.PlaceOrder(r, order), 0);
  ASSERT_TRUE(PumpUntil([&] { return order->rejectedShares == 100; }));
  EXPECT_EQ(order->activeShares, 0);
  EXPECT_EQ(a.FindPosition("RRJ")->pendingSellShares, 0);
  EXPECT_TRUE(a.ordersByOrderId.empty());
  EXPECT_EQ(a.FindOrderById(order->orderId), order);
  auto faults = nbrecon::Reconcile(a, sim_.Ledger(a.name), lines);
  EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines() << DumpLedger();
}

}  // namespace

namespace {

using namespace accttest;

class WriteAccessSimTest : public RepliesSimTest {
 protected:
  void SetUp() override {
    RepliesSimTest::SetUp();
    env().multiLink = true;
  }
  // A second device of the account logs on and takes write access.
  void SecondDeviceTakesAccess() {
    ServiceExecutor& other = *services_.emplace_back(std::make_unique<ServiceExecutor>(strand_));
    other.Details().multiLink = true;
    other.Configure("127.0.0.1", port_, false, false);
    other.Start();
    ASSERT_TRUE(PumpUntil([&] { return other.IsConnected(); }));
    auto logon = MakeMessage<ExecutorMessages::MsgReqLogon>("ACCT1");
    EditMessage<ExecutorMessages::MsgReqLogon>(logon)->primaryAccount = "ACCT1";
    EditMessage<ExecutorMessages::MsgReqLogon>(logon)->password = "pw";
    auto request = MakeMessage<ExecutorMessages::MsgReqWriteRequest>("ACCT1");
    EditMessage<ExecutorMessages::MsgReqWriteRequest>(request)->primaryAccount = "ACCT1";
    ServiceExecutor* s = &other;
    strand_->Post([s, logon, request] {
      s->SendIfConnected(MessageOf(logon));
      s->SendIfConnected(MessageOf(request));
    });
  }
};

// Orders placed while another device holds write access wait in the link: granted, they go
// out in order and fill; refused (OTJ), they are rejected here and nothing stays pending.
TEST_F(WriteAccessSimTest, HeldOrdersAfterAGrantOrARefusalReconcile) {
  struct Case {
    const char* name;
    bool refuse;
  } cases[] = {{"granted", false}, {"refused", true}};
  int n = 0;
  Account& a = Ready();
  AccountLink& link = *a.CurrentLink();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == &link; })) << Lines();
    lines.clear();
    SecondDeviceTakesAccess();
    ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == nullptr; }));
    sim_.SetRefuseWriteMoves(c.refuse);
    const std::string symbol = "RW" + std::to_string(++n);
    SymData::Make(symbol, {}, nullptr, {}, 10, 10, 100, {});
    sim_.AddLiquidity(symbol, 'S', 10.00, 150);
    std::vector<std::shared_ptr<Order>> orders;
    for (double price : {10.00, 9.50}) {
      OrderRequest r = Request(a, symbol, 'B', 100, price);
      r.symData = SymbolDataTable::Find(symbol);
      std::shared_ptr<Order> order;
      ASSERT_EQ(a.PlaceOrder(r, order), 0);
      orders.push_back(order);
    }
    if (c.refuse) {
      ASSERT_TRUE(PumpUntil([&] { return orders[0]->rejectedShares == 100 && orders[1]->rejectedShares == 100; }))
          << Lines();
      EXPECT_EQ(a.FindPosition(symbol)->pendingBuyShares, 0);
    } else {
      ASSERT_TRUE(PumpUntil([&] { return orders[0]->executedShares == 100 && orders[1]->key != 0; })) << Lines();
      EXPECT_EQ(a.FindPosition(symbol)->pendingBuyShares, 100);  // the second still works
    }
    sim_.SetRefuseWriteMoves(false);
    auto faults = nbrecon::Reconcile(a, sim_.Ledger("ACCT1"), lines);
    EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults) << Lines() << DumpLedger();
  }
}

}  // namespace
