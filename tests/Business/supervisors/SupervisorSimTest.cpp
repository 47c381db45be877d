// Supervisors trading against the simulated executor over loopback: the account is logged on
// to nimbrel-sim, whose contra liquidity stands behind the book the test feeds into the
// quote; every scenario ends with the account reconciled against the simulator's ledger and
// the registry as expected.
#include "Business/accounts/EcnOrderIterator.h"
#include "commands/Stop.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/accounts/Trigger.h"
#include "Business/accounts/Trigger07.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "SupervisorTestSupport.h"
#include "commands/CommandTrading.h"
#include "net/InternalMessages.h"
#include "tests/Business/accounts/OrderRoadSupport.h"
#include "tests/e2e/Reconciler.h"
#include "tests/support/FakeMarketDataHost.h"
#include "sim/QuoteServer.h"
#include "sim/QuoteWire.h"
#include "sim/ScenarioBook.h"

#include <atomic>
#include <optional>
#include "tests/support/FakeCommandGroupHost.h"

using nbrt::Observer;
using nbrt::attachment;

using nbaccounts::Account;
using nbaccounts::EcnIteratorSettings;
using nbaccounts::FillEcnOrderIterator;
using nbaccounts::OrderRequest;
using nbaccounts::OrderSupervisor;
using nbaccounts::Position;
using nbaccounts::SupervisorRegistry;
using nbaccounts::SymDataQuotes;
using nbaccounts::Trigger;
using nbaccounts::Trigger07;
using nborders::SymData;
using nborders::SymbolDataTable;
using nborders::smart;

using nbconfig::CommandSize;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::QuoteServiceHooks;
using nbquotes::QuoteSessionSettings;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbcommands::Command;
using nbcommands::CommandEnvironment;
using nbcommands::CommandTradingSimple;
using nbcommands::ExecutedCommand;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::Stop;
namespace InternalMessages = nbnet::InternalMessages;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
using nbmarketdata::QuoteDetail;

namespace suptest {
namespace {

using nbtest::PumpPending;
using nbtest::PumpUntil;

// The order command a stop runs: one limit order through the environment's account.
class LimitBuy : public CommandTradingSimple {
 public:
  // Sends its own request instead of making pending orders.
  bool RequiresTarget() const override { return false; }
  bool RequiresOrders() const override { return false; }
  std::shared_ptr<Command> Clone() const override {
    auto c = std::make_shared<LimitBuy>(*this);
    c->Init();
    return c;
  }
  ExecutedPtr DoExecute(CommandEnvironment& env) override {
    Account* a = env.GetAccount();
    const auto q = env.GetQuote();
    OrderRequest r;
    r.link = a->CurrentLink();
    r.symbol = q->symbol;
    r.route = "ARCA";
    r.price = price;
    r.bid = q->bid;
    r.ask = q->ask;
    r.shares = GetSize(q->symbol, env);
    r.side = GetBid() ? 'B' : 'S';
    r.quote = q;
    r.symData = q->symData;
    a->SendOrder(r);
    return std::make_shared<ExecutedCommand>();
  }
  double price = 0;
};

// The quote service of the symbol data look-ups: every level 1 look-up asked for is answered
// with the inside the feeder shows.
class AnsweringQuotes : public SymDataQuotes {
 public:
  attachment Level1StaticSubscription(const std::string& symbol, const Observer* o) override {
    asked.push_back(const_cast<Observer*>(o));
    return {};
  }
  attachment IndexStaticSubscription(const std::string&, const Observer*) override { return {}; }
  attachment OptionInfoSubscription(const std::string&, const Observer*) override { return {}; }
  void Answer(double bid, double ask) {
    QuoteMessages::MsgRspL1 l1;
    l1.bid = bid;
    l1.ask = ask;
    l1.prevClose = bid;
    auto copy = std::move(asked);
    asked.clear();
    for (Observer* o : copy) o->HandleMessage(&l1);
  }
  std::vector<Observer*> asked;
};

class SupervisorSimTest : public accttest::OrderRoadFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    OrderRoadFixture::SetUp();
    quotes = std::make_shared<AnsweringQuotes>();
    SymDataQuotes::Set(quotes);
    SymData::Make("IBM", {}, nullptr, {}, 10, 10, 100, {});
    EcnIteratorSettings::Instance() = EcnIteratorSettings();
    EcnIteratorSettings::Instance().ecns = {"ARCA"};
    accountServices.marketStatus = [] { return 'F'; };
    SupervisorRegistry& r = SupervisorRegistry::Instance();
    r.display = &display;
    r.clock = [this] { return now; };
    r.useTimer = false;
    quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    quote->symbol = "IBM";
    quote->symData = SymbolDataTable::Find("IBM");
    quote->l1Valid = true;
    Feed(9.99, 10.00);
  }
  void TearDown() override {
    SupervisorRegistry& r = SupervisorRegistry::Instance();
    r.Shutdown();
    r.display = nullptr;
    r.clock = nullptr;
    r.useTimer = true;
    quote.reset();
    EcnIteratorSettings::Instance() = EcnIteratorSettings();
    OrderRoadFixture::TearDown();
    SymDataQuotes::Set(nullptr);
  }
  // Runs the queue until pred holds, answering the symbol data look-ups on the way.
  bool Settle(const std::function<bool()>& pred) {
    return PumpUntil([&] {
      quotes->Answer(quote->bid, quote->ask);
      return pred();
    });
  }
  // The scenario feeder: the inside and the offers the simulator's liquidity stands behind.
  void Feed(double bid, double ask) {
    quote->bid = quote->visibleBid = quote->nasdaqBid = bid;
    quote->ask = quote->visibleAsk = quote->nasdaqAsk = ask;
  }
  void Offer(const std::string& mmid, double price, int32_t lots, bool withLiquidity = true) {
    MMQuote e;
    e.mmid = mmid;
    e.price = e.displayPrice = e.secondPrice = price;
    e.size = lots * 100;
    e.lots = lots;
    quote->asks.push_back(e);
    if (withLiquidity) sim_.AddLiquidity("IBM", 'S', price, lots * 100);
  }
  // The scenario feeder over the venue book the simulator fills against: the quote shows its
  // offers in the montage, the ECNs' also as their direct books, refreshed after every change
  // the executor makes; the supervisor hears of each refresh as of a level 2 update.
  void ShowBook(OrderSupervisor* listener = nullptr) {
    nbsim::ScenarioBook& book = *sim_.Book();
    quote->asks.clear();
    quote->detail->directBooks.clear();
    double best = 0;
    for (const auto& e : book.Side("IBM", 'S')) {
      if (best == 0) best = e.price;
      const bool ecn = book.IsEcn(e.venue);
      if (ecn) {
        auto& b = quote->detail->directBooks[e.venue];
        if (!b) b = std::make_shared<QuoteDetail::IntegratedBook>("IBM", e.venue);
        auto& level = b->askLevels[e.price];
        level.price = e.price;
        level.size += e.shares;
      }
      MMQuote m;
      m.mmid = e.venue;
      m.price = m.displayPrice = m.secondPrice = e.price;
      m.size = e.shares;
      m.lots = e.shares / 100;
      quote->asks.push_back(m);
    }
    if (best != 0) Feed(quote->bid, best);
    if (listener) {
      QuoteMessages::MsgRspL2Update l2;
      l2.SetMmid("IBM");
      listener->HandleMessage(&l2);
    }
  }
  // Settles with the feeder following the book.
  bool SettleShowing(OrderSupervisor& s, const std::function<bool()>& pred) {
    auto changed = std::make_shared<std::atomic<bool>>(false);
    const int watch = sim_.Book()->Watch([changed](const std::string&) { *changed = true; });
    const bool ok = Settle([&] {
      if (changed->exchange(false)) ShowBook(&s);
      return pred();
    });
    sim_.Book()->Unwatch(watch);
    return ok;
  }
  void ExpectReconciled(Account& a) {
    // Replies may still be on their way (the remainder's acknowledgement): wait for them.
    Settle([&] { return nbrecon::Reconcile(a, sim_.Ledger(a.name), lines).empty(); });
    auto faults = nbrecon::Reconcile(a, sim_.Ledger(a.name), lines);
    EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults);
  }
  static bool Registered(const std::shared_ptr<OrderSupervisor>& s) {
    return SupervisorRegistry::Working().count(s) != 0;
  }
  std::shared_ptr<Position> PositionOf(Account& a) { return a.FindPosition("IBM"); }

  RecordingDisplay display;
  std::shared_ptr<Quote> quote;
  std::shared_ptr<AnsweringQuotes> quotes;
};

TEST_F(SupervisorSimTest, StopRunsItsCommandWhoseOrderFills) {
  Account& a = Ready();
  sim_.AddLiquidity("IBM", 'S', 10.05, 500);
  auto command = MakeCommand<LimitBuy>();
  command->SetBid(true);
  command->price = 10.05;
  command->SetSize1(CommandSize(2, 300));
  quote->last = 9.80;
  auto stop = std::make_shared<Stop>(quote, &a, 10.00, 0, 0, command, 28800, false, &commands_.Manager());
  stop->Launch();
  ASSERT_TRUE(Registered(stop));
  QuoteMessages::MsgRspTRADEUpdate print;
  print.price = 10.01;
  print.flags = 1;
  stop->HandleMessage(&print);
  EXPECT_FALSE(Registered(stop));
  ASSERT_TRUE(Settle([&] { return PositionOf(a) && PositionOf(a)->shares == 300; }));
  ExpectReconciled(a);
}

TEST_F(SupervisorSimTest, SmartSweepRepricesAsTheTargetMovesAndFinishes) {
  Account& a = Ready();
  Offer("ARCA", 10.00, 2);
  Offer("MMAA", 10.01, 1, false);  // shown, but the simulator has nothing behind it
  auto smart = std::make_shared<Trigger>(quote, "IBM", &a, true, 0.01, 10.00, 0.10, 500, 28800, 0,
                                         std::set<std::string>{"ARCA", "MMAA"}, std::set<std::string>{}, 0, 2, "");
  smart->Launch();
  ASSERT_TRUE(Registered(smart));
  // ARCA fills, MMAA comes back canceled and stays out at 10.01.
  ASSERT_TRUE(Settle([&] { return smart->GetExecutedShares() == 200 && smart->IsDone(); }));
  EXPECT_TRUE(smart->Iterator()->IsExcluded("MMAA", 10.01));
  EXPECT_TRUE(Registered(smart));

  // The offer moves up: the limit follows and the rest is taken.
  quote->asks.clear();
  Offer("ARCA", 10.04, 3);
  Feed(10.03, 10.04);
  QuoteMessages::MsgRspL2Update l2;
  l2.SetMmid("ARCA");
  smart->HandleMessage(&l2);
  EXPECT_NEAR(smart->GetPrice(), 10.05, 1e-9);
  ASSERT_TRUE(Settle([&] { return !Registered(smart); }));
  EXPECT_EQ(smart->GetExecutedShares(), 500);
  smart.reset();
  EXPECT_EQ(display.texts, std::vector<std::string>{"Smart Order Finished: 500/500 SHARES IBM AT 10.02/10.01"});
  ExpectReconciled(a);
}

TEST_F(SupervisorSimTest, RiskRejectionEndsTheSmartOrder) {
  sim_.AddAccount("RISKY", "pw", true, 1000.0);
  Account& a = Ready("RISKY");
  Offer("ARCA", 10.00, 5);
  auto smart = std::make_shared<Trigger>(quote, "IBM", &a, true, 0.01, 10.00, 0, 500, 28800, 0,
                                         std::set<std::string>{"ARCA"}, std::set<std::string>{}, 0, 2, "");
  smart->Launch();
  ASSERT_TRUE(Settle([&] { return !Registered(smart); }));
  EXPECT_EQ(smart->RejectReason(), 2);
  smart.reset();
  EXPECT_EQ(display.texts,
            std::vector<std::string>{"Smart Order Finished (executor risk check failed): 0/500 SHARES IBM AT 0.00/10.01"});
  ExpectReconciled(a);
}

TEST_F(SupervisorSimTest, CancelledSmartOrderStaysUntilItsChildrenEnd) {
  Account& a = Ready();
  Offer("ARCA", 10.00, 2);
  sim_.SetStepMode(true);
  auto smart = std::make_shared<Trigger>(quote, "IBM", &a, true, 0.01, 10.00, 0, 200, 28800, 0,
                                         std::set<std::string>{"ARCA"}, std::set<std::string>{}, 0, 2, "");
  smart->Launch();
  ASSERT_TRUE(WaitForSimOrders(1));
  smart->Cancel();
  EXPECT_TRUE(Registered(smart));
  sim_.SetStepMode(false);
  sim_.ReleaseHeld();
  ASSERT_TRUE(Settle([&] { return !Registered(smart); }));
  ExpectReconciled(a);
}

TEST_F(SupervisorSimTest, SuperSmartPassesWithOversprayThenPostsTheRemainder) {
  Account& a = Ready();
  Offer("ARCA", 10.00, 3);
  Offer("NSDQ", 10.01, 2, false);
  auto order = std::make_shared<Trigger07>(quote, "IBM", &a, true, 2, std::vector<std::string>{"NSDQ"}, "NSDQ", 0.01,
                                           0.05, 100, 0, 28800, 10.00, 1000);
  order->Launch();
  ASSERT_TRUE(Registered(order));
  // ARCA 400 fills 300; NSDQ 300 finds nothing; both levels stay out, so the remainder goes.
  ASSERT_TRUE(Settle([&] { return !Registered(order); }));
  EXPECT_EQ(order->GetExecutedShares(), 300);
  ASSERT_TRUE(WaitForSimOrders(3));
  const auto sent = SimOrders();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].shares, 400);
  EXPECT_EQ(sent[1].shares, 300);
  EXPECT_EQ(sent[2].shares, 700);  // the remainder, posted at the marketable limit
  EXPECT_NEAR(sent[2].price, 10.05, 1e-9);
  ExpectReconciled(a);
}

TEST_F(SupervisorSimTest, QuoteConnectionLossCancelsTheWorkingOrders) {
  Account& a = Ready();
  Offer("ARCA", 10.00, 2, false);
  auto order = std::make_shared<Trigger07>(quote, "IBM", &a, true, 2, std::vector<std::string>{}, "", 0.01, 0.05, 0,
                                           99999, 28800, 10.00, 200);
  order->Launch();
  ASSERT_TRUE(WaitForSimOrders(1));
  ASSERT_TRUE(Settle([&] { return !a.activeOrders.empty(); }));
  InternalMessages::MsgConnectionLost lost(nullptr, "quotes", false);
  order->HandleMessage(&lost);
  ASSERT_TRUE(Settle([&] { return a.activeOrders.empty(); }));
  EXPECT_TRUE(Registered(order));  // the loss does not end it
  EXPECT_FALSE(order->live);
  ExpectReconciled(a);
}

// A smart order walks the venues of the shared book: ARCA fills, EDGX refuses and stays out at
// its price, and the rest is taken when ARCA shows more. (Orders sent on a quote the feeder
// has not refreshed yet come back canceled, as against a live book.)
TEST_F(SupervisorSimTest, SmartOrderWalksTheSharedBookPastARejectingVenue) {
  Account& a = Ready();
  nbsim::ScenarioBook& book = *sim_.Book();
  book.SetEcn("ARCA");
  book.SetEcn("EDGX");
  book.Add("IBM", 'S', "ARCA", 10.00, 200);
  book.Add("IBM", 'S', "EDGX", 10.01, 300);
  book.RejectVenue("EDGX", "venue closed");
  EcnIteratorSettings::Instance().ecns = {"ARCA", "EDGX"};
  ShowBook();
  auto smart = std::make_shared<Trigger>(quote, "IBM", &a, true, 0.05, 10.00, 0, 500, 28800, 0,
                                         std::set<std::string>{"ARCA", "EDGX"}, std::set<std::string>{}, 0, 2, "");
  smart->Launch();
  ASSERT_TRUE(SettleShowing(*smart, [&] { return smart->GetExecutedShares() == 200 && smart->IsDone(); }));
  EXPECT_TRUE(smart->Iterator()->IsExcluded("EDGX", 10.01));
  EXPECT_EQ(book.Side("IBM", 'S').size(), 1u);  // EDGX's offer, untouched
  EXPECT_TRUE(Registered(smart));

  book.Add("IBM", 'S', "ARCA", 10.02, 300);
  ShowBook(smart.get());
  ASSERT_TRUE(SettleShowing(*smart, [&] { return !Registered(smart); }));
  EXPECT_EQ(smart->GetExecutedShares(), 500);
  // Every order EDGX got came back refused; its offer is still there.
  int edgx = 0;
  for (const auto& o : SimOrders()) edgx += o.contra == "EDGX";
  EXPECT_GE(edgx, 1);
  EXPECT_EQ(book.Side("IBM", 'S').size(), 1u);
  smart.reset();
  EXPECT_EQ(display.texts, std::vector<std::string>{"Smart Order Finished: 500/500 SHARES IBM AT 10.01/10.05"});
  ExpectReconciled(a);
}

// A super smart order takes what the shared book shows venue by venue; the refusing venue's
// order comes back rejected and the venue stays out at its price while the order waits for
// more; cancelled, it ends.
TEST_F(SupervisorSimTest, SuperSmartOrderWalksTheSharedBookPastARejectingVenue) {
  Account& a = Ready();
  nbsim::ScenarioBook& book = *sim_.Book();
  book.SetEcn("ARCA");
  book.SetEcn("EDGX");
  book.Add("IBM", 'S', "ARCA", 10.00, 300);
  book.Add("IBM", 'S', "EDGX", 10.00, 200);
  book.Add("IBM", 'S', "MMAA", 10.01, 200);
  book.RejectVenue("EDGX", "venue closed");
  EcnIteratorSettings::Instance().ecns = {"ARCA", "EDGX"};
  ShowBook();
  auto order = std::make_shared<Trigger07>(quote, "IBM", &a, true, 2, std::vector<std::string>{"EDGX"}, "", 0.01,
                                           0.05, 0, 0, 28800, 10.00, 700);
  order->Launch();
  ASSERT_TRUE(SettleShowing(*order, [&] { return order->GetExecutedShares() == 500 && order->GetPendingShares() == 0; }));
  EXPECT_NE(order->Describe().find("EDGX 10.00"), std::string::npos);  // its ECN exclusion
  EXPECT_TRUE(Registered(order));
  order->Cancel();
  ASSERT_TRUE(Settle([&] { return !Registered(order); }));
  std::map<std::string, int32_t> byVenue;
  for (const auto& o : SimOrders()) byVenue[o.contra.empty() ? o.market : o.contra] += o.shares;
  EXPECT_EQ(byVenue["EDGX"], 200);
  EXPECT_EQ(byVenue["ARCA"], 300);
  EXPECT_EQ(byVenue["MMAA"], 200);
  EXPECT_EQ(book.Side("IBM", 'S').size(), 1u);  // EDGX's offer, untouched
  ExpectReconciled(a);
}

// The book comes from nimbrel-sim's quote server, which shows the venue book the executor
// fills against, through the quote service into a subscribed quote: its entries hold shares
// and round lots, and what the supervisors send matches what the venues show.
class SupervisorQuoteSimTest : public SupervisorSimTest {
 protected:
  void SetUp() override {
    SupervisorSimTest::SetUp();
    quoteServer.ShowBook(sim_.Book());
    quoteServer.AnswerSubscriptionsWithSnapshots(true);
    ASSERT_NE(quoteServer.Start(0), 0);
    QuoteServiceHooks hooks;
    hooks.settings = [] {
      QuoteSessionSettings s;
      s.traderId = "T1";
      s.version = "9.9";
      s.marketPerm = {"ECN:ARCA"};
      return s;
    };
    service = std::make_shared<ServiceQuote>("Quote", strand_, std::move(hooks));
    service->Configure("127.0.0.1", quoteServer.Port(), false, false);
    service->Start();
    ASSERT_TRUE(PumpUntil([&] { return service->IsLoginAccepted(); }));
    host.emplace();
    host->quoteService = [this] { return service; };
    host->hasRight = [](const std::string& right) { return right == "ECN:ARCA"; };
    // ARCA's direct book is permitted and shown in the montage.
    auto record = std::make_shared<GlobalQuoteData>();
    record->directBookNames = {"ARCA"};
    record->directBookDepths["ARCA"] = 5;
    host->Quotes().SetQuoteData(std::move(record));
  }
  void TearDown() override {
    live.reset();
    PumpPending();
    host.reset();
    if (service) {
      service->Stop();
      PumpUntil([&] { return !service->IsConnected(); });
    }
    service.reset();
    SupervisorSimTest::TearDown();
  }
  // A quote of IBM subscribed through the service, once its offers match the venue book.
  std::shared_ptr<Quote> Subscribe() {
    auto q = Observer::make_shared_d<Quote>(*host);
    q->SetSymbol("IBM");
    size_t want = 0;  // level 2 quotes whole lots
    for (const auto& e : sim_.Book()->Side("IBM", 'S')) want += e.shares >= 100;
    EXPECT_TRUE(Settle([&] { return q->asks.size() == want && q->l1Valid; })) << [&] {
      std::string r;
      for (const auto& line : quoteServer.Requests()) r += line + " ";
      return r + " asks " + std::to_string(q->asks.size()) + " l1 " + std::to_string(q->l1Valid);
    }();
    q->symData = SymbolDataTable::Find("IBM");
    return q;
  }

  nbsim::QuoteServer quoteServer;
  std::optional<nbtest::FakeMarketDataHost> host;
  std::shared_ptr<ServiceQuote> service;
  std::shared_ptr<Quote> live;
};

TEST_F(SupervisorQuoteSimTest, BookSizesLineUpFromTheWireToTheOrdersSent) {
  Account& a = Ready();
  nbsim::ScenarioBook& book = *sim_.Book();
  book.Add("IBM", 'S', "MMAA", 10.00, 300);
  book.Add("IBM", 'S', "MMBB", 10.01, 250);
  book.Add("IBM", 'S', "MMCC", 10.02, 50);  // less than a lot: not quoted
  live = Subscribe();
  std::map<std::string, std::pair<int32_t, int32_t>> sizes;  // shares, lots
  for (const MMQuote& e : live->asks) sizes[e.mmid] = {e.size, e.lots};
  EXPECT_EQ(sizes, (std::map<std::string, std::pair<int32_t, int32_t>>{{"MMAA", {300, 3}}, {"MMBB", {200, 2}}}));
  EXPECT_EQ(live->SizeAtOrBetter({}, false, 10.01), 500);

  // The super smart order takes each entry's lots: 300 and 200, all it wants.
  auto order = std::make_shared<Trigger07>(live, "IBM", &a, true, 2, std::vector<std::string>{}, "", 0.02, 0.05, 0,
                                           0, 28800, 10.00, 500);
  order->Launch();
  ASSERT_TRUE(Settle([&] { return order->GetExecutedShares() == 500 && !Registered(order); }));
  std::vector<std::pair<std::string, int32_t>> sent;
  for (const auto& o : SimOrders()) sent.emplace_back(o.contra.empty() ? o.market : o.contra, o.shares);
  EXPECT_EQ(sent, (std::vector<std::pair<std::string, int32_t>>{{"MMAA", 300}, {"MMBB", 200}}));

  // MMBB's 50 and MMCC's 50 are left, unquoted; a new offer shows 200 at 10.01. The fill
  // iterator's SOES branch sends the shares shown at the inside, not a hundred times them.
  book.Add("IBM", 'S', "MMDD", 10.01, 200);
  ASSERT_TRUE(Settle([&] { return live->asks.size() == 1 && live->asks.front().mmid == "MMDD"; }));
  EXPECT_NEAR(live->nasdaqAsk, 10.01, 1e-9);
  FillEcnOrderIterator fill(&a, live, 10.01, 1000, true, {}, {}, "[t]", 1, 0);
  EXPECT_TRUE(fill.Iterate());
  ASSERT_TRUE(WaitForSimOrders(3));
  const auto all = SimOrders();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all.back().market, "SOES");
  EXPECT_EQ(all.back().shares, 200);
  EXPECT_EQ(fill.GetRemainingShares(), 800);
  ExpectReconciled(a);
}

// An ECN's offer reaches the quote as a direct book level of shares (the book keeps lots of
// 100 as its display rule) and as the montage entry made from it; the fill iterator sends
// what the ECN shows, once.
TEST_F(SupervisorQuoteSimTest, DirectBookLevelsHoldSharesFromTheWireToTheFillIterator) {
  Account& a = Ready();
  nbsim::ScenarioBook& book = *sim_.Book();
  book.SetEcn("ARCA");
  book.Add("IBM", 'S', "ARCA", 10.00, 200);
  // The ECN list first: the service makes its ECN book maps from it.
  ASSERT_TRUE(quoteServer.Send(nbsim::quote::EcnList({"ARCA"})));
  ASSERT_TRUE(PumpUntil([&] {
    std::vector<std::shared_ptr<SubscriptionMap>> maps;
    service->GetSubscriptionMaps(maps);
    return std::any_of(maps.begin(), maps.end(), [](const auto& m) { return m->GetMapName().rfind("EcnBook", 0) == 0; });
  }));
  live = Observer::make_shared_d<Quote>(*host);
  live->SetSymbol("IBM");
  ASSERT_TRUE(Settle([&] {
    auto it = live->detail->directBooks.find("ARCA");
    return it != live->detail->directBooks.end() && it->second && !it->second->askLevels.empty();
  })) << [&] {
    std::string r;
    for (const auto& line : quoteServer.Requests()) r += line + " ";
    return r;
  }();
  live->symData = SymbolDataTable::Find("IBM");
  const auto& arca = *live->detail->directBooks.at("ARCA");
  EXPECT_TRUE(arca.sizesInLots);
  EXPECT_EQ(arca.askLevels.begin()->second.size, 200);
  ASSERT_TRUE(Settle([&] { return live->asks.size() == 1; }));
  EXPECT_TRUE(live->asks.front().marked);
  EXPECT_EQ(live->asks.front().size, 200);

  FillEcnOrderIterator fill(&a, live, 10.00, 1000, true, {"ARCA"}, {}, "[t]", 0, 0);
  EXPECT_TRUE(fill.Iterate());
  ASSERT_TRUE(WaitForSimOrders(1));
  const auto sent = SimOrders();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].shares, 200);
  EXPECT_EQ(fill.GetRemainingShares(), 800);
  ExpectReconciled(a);
}

}  // namespace
}  // namespace suptest
