// Pending orders, closeouts and pending cancels sent through an account to the simulated
// executor over loopback: the exact record that arrives, a split that arrives as two, orders
// held for write access in multi-link mode that go out in order, market closeouts and forced
// closeouts at their routes, and a confirmed cancel.
#include <chrono>

#include "Business/accounts/Closeout.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/marketdata/Quote.h"
#include "commands/CloseoutCommand.h"
#include "commands/CommandCustom.h"
#include "commands/QVConfigCommands.h"
#include "HandedUserConfig.h"
#include "OrderRoadSupport.h"
#include "config/QVConfigTrading.h"
#include "runtime/TextHelpers.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::ClosePositionWithCommand;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderRoadSettings;
using nbaccounts::PendingCallback;
using nbaccounts::Position;
using nborders::Order;
using nborders::ServiceExecutor;
using nborders::ServiceExecutorDetails;
using nborders::order_window;
namespace OrderError = nbaccounts::OrderError;
namespace OrderFactory = nbaccounts::OrderFactory;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbconfig::QVConfig;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbcommands::CommandCustom;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;

using nbrt::ParseDouble;
using nbrt::kTifDay;

using nbmarketdata::Quote;

namespace {

using namespace accttest;
using namespace OrderFactory;

// Keeps the orders in the sequence in which the send reported them, so a test can match each one
// by index with the record that arrived. An order that is split gives two entries here.
struct SentOrders : PendingCallback {
  void OnOrderSent(const std::shared_ptr<Order>& order) override { orders.push_back(order); }
  std::vector<std::shared_ptr<Order>> orders;
};

// The fixed quotes hang on the shared no-session market data, not on the fixture, so they are
// cleared on both sides of a test. The base goes up first and comes down last, which keeps its
// environment in place during both clears.
class PendingSendSimTest : public OrderRoadFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    OrderRoadFixture::SetUp();
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
  }
  void TearDown() override {
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
    OrderRoadFixture::TearDown();
  }
  // Makes a new quote object on each call, even for a symbol asked for before. A test whose
  // position and order must see the same quote calls this once and passes the result to both.
  std::shared_ptr<Quote> QuoteOf(const std::string& symbol, const char* listing = "Q") {
    auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), symbol);
    q->bid = 9.99;
    q->ask = 10.01;
    q->listingMarket = listing;
    q->symData = Valid(symbol);
    return q;
  }
  // Puts the shares directly on the account's own position, with no execution behind them. A
  // negative count makes a short position. The count is overwritten whether or not the position
  // already existed, so `created` is not looked at.
  std::shared_ptr<Position> Hold(Account& a, const std::shared_ptr<Quote>& q, int32_t shares) {
    bool created = false;
    auto p = a.GetOrCreatePosition(q->symData, &created)->second;
    p->shares = shares;
    p->quote = q;
    return p;
  }
  // The client's order lines of the account's ledger, in order.
  std::vector<std::string> OrderLines(const std::string& account) {
    std::vector<std::string> lines;
    // The ledger holds traffic of both directions. Emptiness is tested before the first character
    // is read, and other client lines are passed over so that they don't upset the expected
    // counts.
    for (const auto& e : sim_.Ledger(account))
      if (e.fromClient && !e.line.empty() && e.line[0] == 'R') lines.push_back(e.line);
    return lines;
  }
};

TEST_F(PendingSendSimTest, ConfirmedOrderArrivesAsTheExactRecord) {
  Account& a = Ready();
  // The expectations further down show how the arguments are placed: 10.05 is the price, 300 the
  // shares, 'B' the side, 90 the time in force and 'Y' the display flag.
  auto pending = MakePendingOrder(QuoteOf("IBM"), &a, "ARCA", 10.05, 300, 'B', 90, 'Y', 0, "", 0, ' ', "", 0,
                                  "Unset", "Unset");
  auto sent = std::make_shared<SentOrders>();
  pending->AddCallback(sent);
  pending->GetConfirmation();
  pending->LogSending();
  pending->Send();
  ASSERT_EQ(pending->Results().size(), 1u);
  EXPECT_EQ(pending->Results()[0].first, OrderError::NONE);
  ASSERT_EQ(sent->orders.size(), 1u);
  // The callback has already run when Send returns, but the record still has to cross the loopback
  // connection. Reading the ledger without this wait could find it empty.
  ASSERT_TRUE(WaitForSimOrders(1));

  const std::vector<std::string> lines = OrderLines("ACCT1");
  ASSERT_EQ(lines.size(), 1u);
  ExecutorMessages::MsgReqCreateOrder m("ACCT1");
  // Decodes the arrived line into a fresh message of the same account. Market and reference id are
  // then compared with the order the callback reported, because those two are settled during the
  // send and are not among the literals given above.
  ExecutorWire::ReadCreateOrder(lines[0], m);
  EXPECT_EQ(m.symbol, "IBM");
  EXPECT_EQ(m.side, 'B');
  EXPECT_EQ(m.shares, 300);
  EXPECT_DOUBLE_EQ(m.price, 10.05);
  EXPECT_EQ(m.timeInForce, 90);
  EXPECT_EQ(m.displayFlag, 'Y');
  EXPECT_FALSE(m.isMarket);
  EXPECT_EQ(m.market, sent->orders[0]->market);
  EXPECT_EQ(m.referenceId, sent->orders[0]->orderId);
  // Nothing else on the line: what the codec writes for these terms is what arrived.
  std::string again;
  // Encoding the decoded message again must give the identical text, which also covers parts of
  // the line that have no expectation of their own above.
  ASSERT_TRUE(ExecutorWire::WriteCreateOrder(m, false, again));
  EXPECT_EQ(again, lines[0]);
  EXPECT_EQ(CountLines("Order Sending (Confirmed values)|"), 1) << Lines();
  EXPECT_EQ(CountLines("Order Sending (details)|"), 1) << Lines();
}

// Lines written as the order goes (LogSendingWhenSent): the confirmation's blank buying-power
// row and its what-if line come out after the order went to the link and before it was booked,
// so they are those of the account before the order (no pending shares of it), ahead of the
// placement's own lines; traced or not.
TEST_F(PendingSendSimTest, LinesWrittenAsTheOrderGoesShowTheAccountBeforeIt) {
  Account& a = Ready();
  auto q = QuoteOf("IBM");
  Hold(a, q, 100);
  // Gives separate pending orders with equal terms, so the full confirmation can be taken from one
  // of them while the one that is really sent stays untouched.
  auto make = [&] {
    return MakePendingOrder(q, &a, "ARCA", 10.05, 300, 'B', 90, 'Y', 0, "", 0, ' ', "", 0, "Unset", "Unset");
  };
  auto row = [](const ConfirmationList& list, const std::string& label) {
    for (const auto& d : list)
      for (const auto& r : d->rows)
        if (r->label == label) return r->value;
    return std::string("<none>");
  };
  // Finds the first line with the text, or -1 if there is none. The what-if line is counted with
  // an ASSERT before its position is used as an index, so -1 can't get that far.
  auto at = [&](const std::string& part) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  // Runs on across the cases, because account and executor are kept between them. With 300 shares
  // per case the booked pending buys are 300, 600 and 900 after the three sends.
  size_t sentSoFar = 0;
  struct Case {
    bool traced, queueRights;  // queue rights: a buy that closes nothing still goes at once
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    const bool traced = c.traced;
    SCOPED_TRACE(std::string(traced ? "traced" : "not traced") + (c.queueRights ? ", queue rights" : ""));
    // The settings keep these functions after the loop body ends, so the case is captured by
    // value. A reference would dangle.
    OrderRoadSettings::Instance().shortSaleManagement = [c] { return c.queueRights; };
    OrderRoadSettings::Instance().ssmQueuedOrders = [c] { return c.queueRights; };
    // The same order's confirmation asked in full before anything is sent.
    lines.clear();
    // This is the reference for the rest of the case: the row value and the what-if line as they
    // stand before the order is sent. The log is cleared first so that exactly one such line can
    // be found.
    const std::string shown = row(make()->GetConfirmation(), "BP Requirement");
    ASSERT_EQ(CountLines("CanPlaceOrders ACCT1|"), 1) << Lines();
    const std::string whatIf = lines[at("CanPlaceOrders ACCT1|")];
    ASSERT_NE(whatIf.find("Position:100"), std::string::npos) << whatIf;
    // The first case must show no pending buys, the second 300 and the third 600. The space after
    // the number stops 300 from also matching 3000.
    if (sentSoFar == 0)
      EXPECT_EQ(whatIf.find("PendingBuy"), std::string::npos) << whatIf;
    else
      EXPECT_NE(whatIf.find("PendingBuy:" + std::to_string(300 * sentSoFar) + " "), std::string::npos) << whatIf;

    auto pending = make();
    lines.clear();
    // The confirmation made for checking leaves the buying-power row blank and writes no what-if
    // line. Both are filled in during the send.
    EXPECT_EQ(row(pending->GetConfirmationToCheck(), "BP Requirement"), "");
    EXPECT_EQ(CountLines("CanPlaceOrders"), 0) << Lines();
    pending->LogSendingWhenSent(traced);
    pending->Send();
    ASSERT_EQ(pending->Results().size(), 1u);
    ASSERT_EQ(pending->Results()[0].first, OrderError::NONE) << Lines();
    ASSERT_TRUE(WaitForSimOrders(++sentSoFar));
    // Asked after the send, the row still has the value from before it. The count that follows
    // shows that the what-if line was written once in total, by the send and not again by this
    // question.
    EXPECT_EQ(row(pending->GetConfirmation(), "BP Requirement"), shown);
    ASSERT_EQ(CountLines("CanPlaceOrders ACCT1|"), 1) << Lines();
    EXPECT_EQ(lines[at("CanPlaceOrders ACCT1|")], whatIf);
    // Together the two comparisons fix the sequence what-if, buying-power check, order category.
    // If the what-if came later, its figures could already include this order.
    EXPECT_LT(at("CanPlaceOrders ACCT1|"), at("BP Check ACCT1|")) << Lines();
    EXPECT_LT(at("BP Check ACCT1|"), at("Calculating Order Category ACCT1|")) << Lines();
    if (traced) {
      EXPECT_LT(at("CanPlaceOrders ACCT1|"), at("Order Sending (Confirmed values)|")) << Lines();
      EXPECT_NE(lines[at("Order Sending (Confirmed values)|")].find(" BP Requirement:" + shown), std::string::npos)
          << Lines();
      EXPECT_LT(at("Order Sending (details)|"), at("BP Check ACCT1|")) << Lines();
    } else {
      EXPECT_EQ(CountLines("Order Sending"), 0) << Lines();
    }
    // Booked once it went: the next order's confirmation sees it.
    EXPECT_EQ(a.FindPosition("IBM")->pendingBuyShares, static_cast<int32_t>(300 * sentSoFar));
  }
}

TEST_F(PendingSendSimTest, CommandToWireTimeStartsAtTheCommand) {
  std::vector<double> seconds;
  // The sink gets lines of several categories. Those under "timeorder" carry a plain number of
  // seconds as their text, which is what gets collected.
  ServiceExecutorDetails::SetLogSink([&](const std::string& c, const std::string& t, bool) {
    if (c == "timeorder") seconds.push_back(ParseDouble(t));
  });
  // The sink is static and writes into a local vector. Declared after that vector, this guard is
  // destroyed before it, so the sink is gone first even when an ASSERT leaves the test early.
  struct SinkReset {
    ~SinkReset() { ServiceExecutorDetails::SetLogSink(nullptr); }
  } sinkReset;
  Account& a = Ready();
  auto q = QuoteOf("IBM");
  // Taken from the steady clock in nanoseconds, the same scale as createdAt, which is compared
  // with it directly below.
  const int64_t nowNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  PendingTerms t;
  t.quote = q;
  t.account = &a;
  t.route = "ARCA";
  t.price = 9.00;
  t.shares = 100;
  t.createdAt = nowNs - 5'000'000'000;  // the command began five seconds ago
  auto stamped = MakePendingOrder(t);
  // The terms are reused for the second order. The first keeps its five-second-old stamp, as
  // seconds[0] shows, while zero leaves the second to be stamped by Send.
  t.createdAt = 0;
  auto unstamped = MakePendingOrder(t);
  stamped->Send();
  unstamped->Send();
  EXPECT_GE(unstamped->Terms().createdAt, nowNs);  // stamped when sent
  ASSERT_TRUE(WaitForSimOrders(2));
  // The measured times are awaited separately from the orders. The stamped order was sent first,
  // so its time is at index 0 and includes the five seconds; the other must stay below them.
  ASSERT_TRUE(PumpUntil([&] { return seconds.size() == 2; }));
  EXPECT_GE(seconds[0], 5.0);
  EXPECT_LT(seconds[1], 5.0);
}

// Selling 300 against a long position of 100 has to become a sale of 100 with side 'S', which uses
// up the long, and a short sale of the remaining 200 with side 'T'. The sale must arrive first,
// and the ids must pair up in the same sequence.
TEST_F(PendingSendSimTest, SellAcrossALongArrivesAsTwoOrders) {
  OrderRoadSettings::Instance().shortSaleManagement = [] { return true; };
  Account& a = Ready();
  auto q = QuoteOf("IBM");
  Hold(a, q, 100);
  auto pending = MakePendingOrder(q, &a, "ARCA", 10.00, 300, 'S', kTifDay, 'Y', 0, "", 0, ' ', "", 0, "Unset", "Unset");
  auto sent = std::make_shared<SentOrders>();
  pending->AddCallback(sent);
  pending->Send();
  ASSERT_EQ(sent->orders.size(), 2u) << Lines();
  ASSERT_TRUE(WaitForSimOrders(2));
  std::vector<SimOrder> orders = SimOrders();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].side, 'S');
  EXPECT_EQ(orders[0].shares, 100);
  EXPECT_EQ(orders[1].side, 'T');
  EXPECT_EQ(orders[1].shares, 200);
  EXPECT_EQ(orders[0].referenceId, sent->orders[0]->orderId);
  EXPECT_EQ(orders[1].referenceId, sent->orders[1]->orderId);
}

TEST_F(PendingSendSimTest, MarketAndForcedCloseoutsReachTheirRoutes) {
  HandedUserConfig config{accountServices};
  OrderConfirmer::Instance().ask = nullptr;
  // With the closeout confirmation switched off, both closeouts go out without anyone having to
  // answer a question.
  config.Trading().CloseoutConfirm.Set(false, false);
  Account& a = Ready();
  // The listing market decides the expected route of a market closeout: "N" leads to NYSE and "Q"
  // to NSDQ, as the routes at the end show.
  auto ibm = Hold(a, QuoteOf("IBM", "N"), 250);
  auto msft = Hold(a, QuoteOf("MSFT", "Q"), -150);
  // Half of 250 is 125, but the order arrives with 100 shares, so a closeout by fraction is cut
  // down to a whole hundred. The filter keeps the MSFT position out of it.
  a.CloseoutPositions(0.5, [](const std::shared_ptr<Position>& p) { return p->symbol == "IBM"; });
  // Waiting here before the second closeout fixes the arrival sequence, on which the indexes into
  // the orders below rely.
  ASSERT_TRUE(WaitForSimOrders(1));
  // The short of 150 is bought back in full. Unlike the closeout by fraction, the forced one does
  // not drop the odd 50 shares.
  a.ForceClosePositions([](const std::shared_ptr<Position>& p) { return p->symbol == "MSFT"; });
  ASSERT_TRUE(WaitForSimOrders(2)) << Lines();
  std::vector<SimOrder> orders = SimOrders();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].symbol, "IBM");
  EXPECT_EQ(orders[0].side, 'S');
  EXPECT_EQ(orders[0].shares, 100);
  EXPECT_TRUE(orders[0].isMarket);
  EXPECT_EQ(orders[1].symbol, "MSFT");
  EXPECT_EQ(orders[1].side, 'B');
  EXPECT_EQ(orders[1].shares, 150);
  EXPECT_TRUE(orders[1].isMarket);
  // The executor acknowledges both; the acknowledged orders, by key, keep their routes.
  ASSERT_TRUE(PumpUntil([&] { return a.ordersByKey.size() == 2; })) << Lines();
  EXPECT_TRUE(a.ordersByOrderId.empty());
  std::vector<std::string> routes;
  for (const auto& [key, o] : a.ordersByKey) routes.push_back(o->route);
  EXPECT_EQ(routes, (std::vector<std::string>{"NYSE", "NSDQ"}));
  EXPECT_EQ(CountLines("Closeout Position:|IBM 50%"), 1) << Lines();
  EXPECT_EQ(CountLines("Force Closeout Position:|MSFT -150 shares."), 1) << Lines();
}

TEST_F(PendingSendSimTest, CloseoutByNamedCommandSendsItsOrder) {
  QVConfig config("TRADER", true, nbtest::QuietSectionHosts());
  QVConfigCommands section(&config);
  config.Trading().CloseoutConfirm.Set(false, false);
  auto command = MakeCommand<CommandCustom>("ARCASellMarketCloseout");
  command->ApplyParameterText("Custom:MM:ARCA,PB:18,C:1,TIF:90");
  // The command is found by this name later, so it must be the same text that
  // ClosePositionWithCommand is given.
  section.RegisterCommand("ARCASellMarketCloseout", command);
  Account& a = Ready();
  auto ibm = Hold(a, QuoteOf("IBM", "N"), 300);
  // As the session's account host runs it.
  ownHost.runCloseout = [this](const std::shared_ptr<nbaccounts::Position>& position, const std::string& name,
                               int32_t shares) { nbcommands::RunCloseoutCommand(commands_.Manager(), position, name, shares); };
  // Asks for 120 of the 300 shares held. An explicit count is sent as it is, with no rounding to a
  // hundred.
  ClosePositionWithCommand(ibm, "ARCASellMarketCloseout", 120);
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  std::vector<SimOrder> orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].symbol, "IBM");
  EXPECT_EQ(orders[0].side, 'S');
  EXPECT_EQ(orders[0].shares, 120);
  EXPECT_TRUE(orders[0].isMarket);
  EXPECT_EQ(orders[0].timeInForce, kTifDay);  // a closeout is a day order, unconfirmed
}

TEST_F(PendingSendSimTest, ConfirmedCancelReachesTheExecutor) {
  Account& a = Ready();
  auto pending = MakePendingOrder(QuoteOf("IBM"), &a, "ARCA", 9.00, 100, 'B', kTifDay, 'Y', 0, "", 0, ' ', "", 0,
                                  "Unset", "Unset");
  auto sent = std::make_shared<SentOrders>();
  pending->AddCallback(sent);
  pending->Send();
  ASSERT_EQ(sent->orders.size(), 1u);
  // The key stays zero until the simulated executor has assigned one. It is needed for the
  // acknowledgement below, so the test can't go on without it.
  ASSERT_TRUE(PumpUntil([&] { return SimKey("ACCT1") != 0; }));
  std::shared_ptr<Order> order = sent->orders[0];
  Acknowledge(a, order, SimKey("ACCT1"));
  order->isAcknowledged = true;
  auto cancel = MakePendingCancel(order, order_window);
  // The order is marked as having a cancel pending as soon as Send returns, with the given cancel
  // type. The arrival at the executor comes later and has to be pumped for.
  cancel->Send();
  EXPECT_TRUE(order->cancelPending);
  EXPECT_EQ(order->cancelType, order_window);
  EXPECT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; }));
}

// The flag is set after the base setup and before a test calls Ready, so the account's link is
// brought up in multi-link mode.
class PendingSendMultiLinkTest : public PendingSendSimTest {
 protected:
  void SetUp() override {
    PendingSendSimTest::SetUp();
    env().multiLink = true;
  }
};

TEST_F(PendingSendMultiLinkTest, OrdersWaitForWriteAccessAndGoOutInOrder) {
  Account& a = Ready();
  AccountLink& link = *a.CurrentLink();
  // The account must first hold write access itself. Otherwise the null write link awaited below
  // would prove nothing about the second device.
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == &link; }));
  // A second device takes write access; the account's orders wait for it to come back.
  ServiceExecutor& other = *services_.emplace_back(std::make_unique<ServiceExecutor>(strand_));
  other.Details().multiLink = true;
  other.Configure("127.0.0.1", port_, false, false);
  other.Start();
  ASSERT_TRUE(PumpUntil([&] { return other.IsConnected(); }));
  // The send runs on the strand, later than this call. The buffer is captured by value so that it
  // lives until then, and the executor behind the raw pointer is owned by services_.
  auto send = [&](NBPtr::buffer_ptr p) {
    ServiceExecutor* s = &other;
    strand_->Post([s, p] { s->SendIfConnected(MessageOf(p)); });
  };
  auto logon = MakeMessage<ExecutorMessages::MsgReqLogon>("ACCT1");
  // The message inside the buffer is reachable here as const, hence the casts. Its fields are
  // filled before the buffer is posted, because the strand may read it from then on.
  const_cast<ExecutorMessages::MsgReqLogon*>(static_cast<const ExecutorMessages::MsgReqLogon*>(MessageOf(logon)))
      ->primaryAccount = "ACCT1";
  const_cast<ExecutorMessages::MsgReqLogon*>(static_cast<const ExecutorMessages::MsgReqLogon*>(MessageOf(logon)))
      ->password = "pw";
  send(logon);
  auto request = MakeMessage<ExecutorMessages::MsgReqWriteRequest>("ACCT1");
  const_cast<ExecutorMessages::MsgReqWriteRequest*>(
      static_cast<const ExecutorMessages::MsgReqWriteRequest*>(MessageOf(request)))
      ->primaryAccount = "ACCT1";
  send(request);
  // The null write link tells that the other device has taken over. Orders sent before this point
  // could go straight out instead of being held.
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == nullptr; }));

  auto q = QuoteOf("IBM");
  // The prices differ by a cent so that the arrived orders can be told apart and their sequence
  // checked: 9.00, 9.01, 9.02.
  for (double price : {9.00, 9.01, 9.02})
    MakePendingOrder(q, &a, "ARCA", price, 100, 'B', kTifDay, 'Y', 0, "", 0, ' ', "", 0, "Unset", "Unset")->Send();
  EXPECT_EQ(link.pending.size(), 3u);  // held until the account has write access again
  ASSERT_TRUE(WaitForSimOrders(3)) << Lines();
  std::vector<SimOrder> orders = SimOrders();
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_DOUBLE_EQ(orders[0].price, 9.00);
  EXPECT_DOUBLE_EQ(orders[1].price, 9.01);
  EXPECT_DOUBLE_EQ(orders[2].price, 9.02);
  // Write access has come back to the same link that held the orders, not to a replacement.
  EXPECT_EQ(a.WriteLink(), &link);
}

}  // namespace
