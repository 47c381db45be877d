// The executor's replies to orders sent over loopback to the simulated executor: partial
// fills and cancels, and the simulator's injected faults (duplicates, fills ahead of the
// acknowledgement, overfills, fills after the cancel), each ending in the account's books
// agreeing with themselves.
#include <numeric>

#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "OrderRoadSupport.h"

namespace {

using namespace accttest;
using Fault = nbsim::ExecutorServer::Fault;

// A quote service that is there (the symbols' data is in the table already).
class TableQuotes : public SymDataQuotes {
 public:
  attachment Level1StaticSubscription(const std::string&, const Observer*) override { return {}; }
  attachment IndexStaticSubscription(const std::string&, const Observer*) override { return {}; }
  attachment OptionInfoSubscription(const std::string&, const Observer*) override { return {}; }
};

class RepliesSimTest : public OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    SymDataQuotes::Set(std::make_shared<TableQuotes>());
  }
  void TearDown() override {
    OrderRoadFixture::TearDown();
    SymDataQuotes::Set(nullptr);
  }
  // The account's books after quiescence: the order's shares add up, the position is the sum
  // of its fills, pending shares are the working orders' active shares, every execution id
  // is booked once.
  void Reconcile(Account& a, const std::string& symbol) {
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
      if (o->executedShares <= o->shares)
        EXPECT_EQ(o->shares, o->executedShares + o->canceledShares + o->rejectedShares + o->killedShares +
                                 o->activeShares)
            << o->ToString();
      (IsBuySide(o->side) ? pendingBuy : pendingSell) += o->activeShares;
      EXPECT_EQ(a.activeOrders.count(key), o->activeShares ? 1u : 0u) << o->ToString();
    }
    EXPECT_EQ(position->pendingBuyShares, pendingBuy);
    EXPECT_EQ(position->pendingSellShares, pendingSell);
    EXPECT_TRUE(a.ordersByOrderId.empty());
    EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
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
    Reconcile(a, symbol);
  }
}

TEST_F(RepliesSimTest, OverfillEndsTheOrder) {
  SymData::Make("RSO", {}, nullptr, {}, 10, 10, 100, {});
  sim_.AddLiquidity("RSO", 'S', 10.00, 500);
  sim_.AddFault(Fault::kOverfill);
  Account& a = Ready();
  OrderRequest r = Request(a, "RSO", 'B', 100, 10.00);
  r.symData = SymbolDataTable::Find("RSO");
  std::shared_ptr<Order> order;
  ASSERT_EQ(a.PlaceOrder(r, order), 0);
  ASSERT_TRUE(PumpUntil([&] { return order->executedShares == 101; }));
  Barrier(a);
  EXPECT_EQ(order->activeShares, 0);
  EXPECT_EQ(order->canceledShares, 0);
  EXPECT_EQ(a.FindPosition("RSO")->shares, 101);
  EXPECT_EQ(a.FindPosition("RSO")->pendingBuyShares, 0);
  EXPECT_EQ(CountLines("ERROR. Order overfilled."), 1) << Lines();
  Reconcile(a, "RSO");
}

}  // namespace
