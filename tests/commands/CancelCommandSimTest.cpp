// The cancel and aggregate commands against the simulated executor over loopback: a
// "CancelAll" press cancels every working order of the account, as the executor's ledger
// shows; an aggregate of two route commands sends both records.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "tests/support/TestGroups.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandAggregate.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "commands/CommandRoute.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "ui/frame/groups/Group.h"
#include "tests/Business/accounts/OrderRoadSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;

using nbaccounts::Account;
using nbaccounts::PendingCallback;
using nborders::Order;
namespace OrderFactory = nbaccounts::OrderFactory;
using nbconfig::QVConfig;
using nbmarketdata::Quote;
using nbcommands::CommandAggregate;
using nbcommands::CommandCancel;
using nbcommands::CommandManager;
using nbcommands::CommandRoute;
using nbcommands::ExecutedAggregate;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

namespace {

using accttest::PumpUntil;

// Sends orders and runs commands against a simulated executor, then checks the result in the
// executor's own ledger as well as in the client's objects. One test brings three orders to work
// and cancels them with one command; the other runs an aggregate that finds its two route commands
// by name in the configuration. The executor answers over a connection, so the tests pump until
// the ledger shows the expected state before they compare it. The callback declared here catches
// the order that a pending order becomes when sent.
struct SimSentOrders : PendingCallback {
  void OnOrderSent(const std::shared_ptr<Order>& order) override { orders.push_back(order); }
  std::vector<std::shared_ptr<Order>> orders;
};

class CancelCommandSim : public accttest::OrderRoadFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    OrderRoadFixture::SetUp();
    RegisterCommandsLibrary();
    config = std::make_unique<QVConfig>("desk", true, nbtest::QuietSectionHosts());
  }
  void TearDown() override {
    // The configuration goes first, while what the base fixture set up still exists, in the
    // reverse order of SetUp.
    config.reset();
    OrderRoadFixture::TearDown();
  }
  // Sends 100 shares at the given price against a 9.99 by 10.01 quote. Gives null if no order was
  // reported, which the caller has to check.
  std::shared_ptr<Order> Send(Account& a, const std::string& symbol, char side, double price) {
    auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), symbol);
    q->bid = 9.99;
    q->ask = 10.01;
    q->listingMarket = "Q";
    q->symData = Valid(symbol);
    auto pending = OrderFactory::MakePendingOrder(q, &a, "ARCA", price, 100, side, 99999, 'Y', 0, "", 0, ' ', "", 0,
                                                  "Unset", "Unset");
    auto sent = std::make_shared<SimSentOrders>();
    // Added before Send, because the count is checked right after it without pumping: the order is
    // expected to be reported during the call.
    pending->AddCallback(sent);
    pending->Send();
    EXPECT_EQ(sent->orders.size(), 1u);
    return sent->orders.empty() ? nullptr : sent->orders[0];
  }
  // The keys of the orders the executor reports cancelled.
  std::set<int32_t> CancelledKeys() {
    std::set<int32_t> keys;
    // Only lines from the executor count. The length check keeps columns 72 to 79 within the line,
    // where the eight letters of the status stand. The key is the number in the first ten
    // characters, so "0000000042" gives 42, and the set folds repeated reports of one order.
    for (const auto& e : sim_.Ledger("ACCT1"))
      if (!e.fromClient && e.line.size() >= 80 && e.line.compare(72, 8, "CANCELED") == 0)
        keys.insert(std::stoi(e.line.substr(0, 10)));
    return keys;
  }
  std::unique_ptr<QVConfig> config;
};

TEST_F(CancelCommandSim, CancelAllCancelsEveryWorkingOrder) {
  Account& a = Ready();
  // A braced list is evaluated left to right, so the orders go out in this order and index i
  // matches the executor's i-th key. The buys at 9.50 and 9.00 and the sell at 10.50 lie away from
  // the quote, so none crosses it.
  std::vector<std::shared_ptr<Order>> orders = {Send(a, "IBM", 'B', 9.50), Send(a, "IBM", 'S', 10.50),
                                                Send(a, "MSFT", 'B', 9.00)};
  std::set<int32_t> keys;
  for (size_t i = 0; i < orders.size(); ++i) {
    ASSERT_TRUE(orders[i]);
    // A key of 0 means that the executor has not recorded the order yet.
    ASSERT_TRUE(PumpUntil([&] { return SimKey("ACCT1", static_cast<int>(i)) != 0; }));
    const int32_t key = SimKey("ACCT1", static_cast<int>(i));
    Acknowledge(a, orders[i], key);
    orders[i]->isAcknowledged = true;
    keys.insert(key);
  }
  // Orders sharing a key would collapse in the set and leave fewer than three.
  ASSERT_EQ(keys.size(), 3u);
  // Nothing is cancelled yet, so the cancellations counted later come from the command.
  EXPECT_TRUE(CancelledKeys().empty());

  auto cancelAll = MakeCommand<CommandCancel>("CancelAll");
  cancelAll->SetAccount(&a);
  ExecutedPtr r = commands_.Manager().ExecuteStandalone("Key", cancelAll);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "");
  // Checked before pumping for the executor's answers: the command itself marks the orders.
  for (const auto& order : orders) EXPECT_TRUE(order->cancelPending);
  // Waits for the number of cancellations first; the next check then compares which orders they
  // were.
  ASSERT_TRUE(PumpUntil([&] { return CancelledKeys().size() == 3; })) << Lines();
  EXPECT_EQ(CancelledKeys(), keys);
  // Exactly one request per order, so a repeated cancel would fail here.
  EXPECT_EQ(SimReceived("CANCEL"), 3);
}

TEST_F(CancelCommandSim, AnAggregateOfTwoRouteCommandsSendsTwoRecords) {
  Account& a = Ready();
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  quote->bid = quote->visibleBid = 9.99;
  quote->ask = quote->visibleAsk = 10.01;
  quote->l1Valid = true;
  quote->listingMarket = "Q";
  quote->symData = Valid("IBM");
  auto group = std::make_shared<Group>(nbtest::TestGroups(), 4);
  // An optional lets the test end the host's life right after the run, before the results are
  // examined.
  std::optional<nbtest::FakeCommandGroupHost> hooks;  // for the run only
  hooks.emplace();
  hooks->focusGroup = [&] { return group; };
  // Only this group has a quote; any other gets null.
  hooks->currentQuote = [&](const std::shared_ptr<Group>& g) { return g == group ? quote : nullptr; };

  auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
  ASSERT_NE(section, nullptr);
  auto buy = MakeCommand<CommandRoute>("BuyArca");
  // The checks at the end trace these fields: BID:1 gives side B, S/100 gives 100 shares and
  // TIF:90 a time in force of 90. The sell below has BID:0 and S/300.
  buy->ApplyParameterText("Route:BID:1,MM:ARCA,CONTRA:ARCA,PB:2,OCS:S/100,TIF:90");
  auto sell = MakeCommand<CommandRoute>("SellArca");
  sell->ApplyParameterText("Route:BID:0,MM:ARCA,CONTRA:ARCA,PB:2,THROUGH:-0.5,OCS:S/300,TIF:90");
  section->RegisterCommand("BuyArca", buy);
  section->RegisterCommand("SellArca", sell);
  auto both = MakeCommand<CommandAggregate>("Both");
  // The aggregate holds names, not commands, so both must be registered under exactly these names
  // before it runs. Their order is the order in which the records are expected.
  both->Commands() = {"BuyArca", "SellArca"};
  both->SetAccount(&a);
  // Runs through the host's own manager, whose hooks supply the focused group and its quote.
  ExecutedPtr r = hooks->Manager().ExecuteForWindow("Key", both, group, nullptr, false);
  hooks.reset();
  ASSERT_TRUE(r);
  auto* all = dynamic_cast<ExecutedAggregate*>(r.get());
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->results.size(), 2u);
  ASSERT_TRUE(WaitForSimOrders(2)) << ::testing::PrintToString(AccountMessages());
  const std::vector<accttest::SimOrder> orders = SimOrders();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].side, 'B');
  EXPECT_EQ(orders[0].shares, 100);
  EXPECT_EQ(orders[1].side, 'T');  // no position: a short sale, above the buy so it does not cross it
  EXPECT_EQ(orders[1].shares, 300);
  // The sell has to be priced above the buy, since both are for the same symbol and account.
  EXPECT_GT(orders[1].price, orders[0].price);
  for (const auto& o : orders) {
    EXPECT_EQ(o.symbol, "IBM");
    EXPECT_EQ(o.market, "ARCA");
    EXPECT_EQ(o.timeInForce, 90);
  }
}

}  // namespace
