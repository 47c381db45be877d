// The cancel command against the simulated executor over loopback: a "CancelAll" press
// cancels every working order of the account, as the executor's ledger shows.
#include <gtest/gtest.h>

#include <set>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "tests/Business/accounts/OrderRoadSupport.h"

namespace {

using accttest::PumpUntil;

struct SentOrders : PendingCallback {
  void OnOrderSent(const std::shared_ptr<Order>& order) override { orders.push_back(order); }
  std::vector<std::shared_ptr<Order>> orders;
};

class CancelCommandSim : public accttest::OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    config = std::make_unique<QVConfig>("desk", true);
  }
  void TearDown() override {
    config.reset();
    OrderRoadFixture::TearDown();
  }
  std::shared_ptr<Order> Send(Account& a, const std::string& symbol, char side, double price) {
    auto q = std::make_shared<Quote>(symbol);
    q->bid = 9.99;
    q->ask = 10.01;
    q->listingMarket = "Q";
    q->symData = Valid(symbol);
    auto pending = OrderFactory::MakePendingOrder(q, &a, "ARCA", price, 100, side, 99999, 'Y', 0, "", 0, ' ', "", 0,
                                                  "Unset", "Unset");
    auto sent = std::make_shared<SentOrders>();
    pending->AddCallback(sent);
    pending->Send();
    EXPECT_EQ(sent->orders.size(), 1u);
    return sent->orders.empty() ? nullptr : sent->orders[0];
  }
  // The keys of the orders the executor reports cancelled.
  std::set<int32_t> CancelledKeys() {
    std::set<int32_t> keys;
    for (const auto& e : sim_.Ledger("ACCT1"))
      if (!e.fromClient && e.line.size() >= 80 && e.line.compare(72, 8, "CANCELED") == 0)
        keys.insert(std::stoi(e.line.substr(0, 10)));
    return keys;
  }
  std::unique_ptr<QVConfig> config;
};

TEST_F(CancelCommandSim, CancelAllCancelsEveryWorkingOrder) {
  Account& a = Ready();
  std::vector<std::shared_ptr<Order>> orders = {Send(a, "IBM", 'B', 9.50), Send(a, "IBM", 'S', 10.50),
                                                Send(a, "MSFT", 'B', 9.00)};
  std::set<int32_t> keys;
  for (size_t i = 0; i < orders.size(); ++i) {
    ASSERT_TRUE(orders[i]);
    ASSERT_TRUE(PumpUntil([&] { return SimKey("ACCT1", static_cast<int>(i)) != 0; }));
    const int32_t key = SimKey("ACCT1", static_cast<int>(i));
    Acknowledge(a, orders[i], key);
    orders[i]->isAcknowledged = true;
    keys.insert(key);
  }
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_TRUE(CancelledKeys().empty());

  auto cancelAll = MakeCommand<CommandCancel>("CancelAll");
  cancelAll->SetAccount(&a);
  ExecutedPtr r = CommandManager::Instance().ExecuteStandalone("Key", cancelAll);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "");
  for (const auto& order : orders) EXPECT_TRUE(order->cancelPending);
  ASSERT_TRUE(PumpUntil([&] { return CancelledKeys().size() == 3; })) << Lines();
  EXPECT_EQ(CancelledKeys(), keys);
  EXPECT_EQ(SimReceived("CANCEL"), 3);
}

}  // namespace
