/*
 * Follows an order supervisor from its start to its removal: when it is registered, when it is
 * timed, which hooks a quote message reaches, and how cancelling, a timeout or a shutdown ends it.
 * The Probe class does no trading; it records the name of each hook and pretends to have working
 * orders while a flag is set. Handing a supervisor to the registry starts it, and messages are
 * then delivered by hand. The registry is shared by the whole process, so tests that loop over
 * cases shut it down after each one.
 */
#include <algorithm>

#include "Business/accounts/TradingMonitor.h"
#include "tests/support/FakeMarketDataHost.h"
#include "SupervisorTestSupport.h"
#include "net/InternalMessages.h"

using nbrt::Message;

using nbaccounts::Account;
using nbaccounts::OrderSupervisor;
using nbaccounts::SupervisorRegistry;
using nbaccounts::TradingMonitor;
using nborders::tif;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace InternalMessages = nbnet::InternalMessages;

using nbmarketdata::Quote;

namespace suptest {
namespace {

// A kind that records its hooks; its child orders are "working" while working is set.
class Probe : public OrderSupervisor {
 public:
  Probe(std::shared_ptr<Quote> q, std::string sym, Account* a, int64_t tif) : OrderSupervisor(q, sym, a, tif) {}
  int GetExecutedShares() const override { return executed; }
  int GetOriginalShares() const override { return 1000; }
  // Shares are pending only while the flag is set: with 200 executed that is 800, and without the
  // flag 0.
  int GetPendingShares() const override { return working ? 1000 - executed : 0; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override { return 10.5; }
  std::string GetTypeName() const override { return "Probe"; }
  bool IsBuy() const override { return true; }
  // The opposite of the working flag; it decides whether a cancelled supervisor can go at once or
  // has to stay registered.
  bool IsDone() const override { return !working; }
  // Only noted. The working flag is left alone, so the test chooses when the orders end.
  void CancelWorkingOrders() override { events.push_back("cancel orders"); }
  using OrderSupervisor::Close;

  // The answer and the sending of orders are set separately, so a start can answer false and still
  // leave orders working.
  bool OnStart() override {
    events.push_back("start");
    if (sendsOnStart) working = true;
    return startResult;
  }
  // The message type is part of the entry, which lets a test check the order of hooks and events
  // together.
  void OnMarketEvent(const Message* m) override { events.push_back("event " + std::to_string(m->type)); }
  bool OnMarketStatus(char s) override {
    events.push_back(std::string("status ") + s);
    return true;
  }
  bool OnSymbolState(char s) override {
    events.push_back(std::string("state ") + s);
    return true;
  }
  void OnQuoteRestored() override { events.push_back("restored"); }
  void OnConnectionLost() override { events.push_back("lost"); }

  std::vector<std::string> events;
  bool startResult = true, sendsOnStart = false, working = false;
  int executed = 0;
};

class OrderSupervisorTest : public SupervisorFixture {
 protected:
  // With level1 false the quote has no data yet, and the supervisor's first pass waits for a
  // snapshot.
  std::shared_ptr<Probe> Make(const std::string& symbol, int64_t tif, bool level1 = true) {
    return std::make_shared<Probe>(QuoteWith(symbol, 10, 10.1, 10.05, level1), symbol, &Make1(), tif);
  }
  // Makes the account on first use, so all supervisors of one test share it.
  Account& Make1() {
    if (accounts_.empty()) AccountFixture::Make(1);
    return *accounts_.front();
  }
};

TEST_F(OrderSupervisorTest, StartAndTheOnePassRule) {
  struct Case {
    const char* name;
    std::string symbol;
    int64_t tif;
    bool level1, startResult;
    bool registered, closing, timed, onStart;
    std::vector<std::string> lines, texts;
  };
  // The time in force selects the rule: 0 means one pass, 60 puts the supervisor on the timed
  // list, and 28800 and -1 do neither. A single pass that found something is registered and
  // already closing. One that found nothing is not registered and shows a text instead of a line.
  // An empty symbol ends the start before the hook is called.
  const std::vector<Case> cases = {
      {"empty symbol, timed", "", 60, true, true, false, false, false, false,
       {"Probe CLOSED (BUYING 1,000 SHARES  AT 10.50)"}, {}},
      {"one pass with data", "IBM", 0, true, true, true, true, false, true,
       {"BUYING 1,000 SHARES IBM AT 10.50 ON Probe"}, {}},
      {"one pass that finds nothing", "IBM", 0, true, false, false, true, false, true,
       {}, {"Fill or Kill order created no orders."}},
      {"one pass without data waits", "IBM", 0, false, true, true, false, false, false,
       {"BUYING 1,000 SHARES IBM AT 10.50 ON Probe"}, {}},
      {"limited", "IBM", 60, true, true, true, false, true, true, {"BUYING 1,000 SHARES IBM AT 10.50 ON Probe"}, {}},
      {"28800 never timed", "IBM", 28800, true, true, true, false, false, true,
       {"BUYING 1,000 SHARES IBM AT 10.50 ON Probe"}, {}},
      {"-1 never timed nor one pass", "IBM", -1, true, true, true, false, false, true,
       {"BUYING 1,000 SHARES IBM AT 10.50 ON Probe"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the lines and texts compared below come from this supervisor
    // alone.
    display = RecordingDisplay();
    auto s = Make(c.symbol, c.tif, c.level1);
    s->symbol = c.symbol;
    s->startResult = c.startResult;
    SupervisorRegistry::Instance().OnNewOrder(s);
    EXPECT_EQ(Registered(s), c.registered);
    EXPECT_EQ(s->closing, c.closing);
    EXPECT_EQ(SupervisorRegistry::Instance().Timed().count(s) != 0, c.timed);
    EXPECT_EQ(std::count(s->events.begin(), s->events.end(), "start") != 0, c.onStart);
    EXPECT_EQ(display.lines, c.lines);
    EXPECT_EQ(display.texts, c.texts);
    // Removes the case's supervisor, so the next one meets an empty registry.
    SupervisorRegistry::Instance().Shutdown();
  }
}

TEST_F(OrderSupervisorTest, FirstSnapshotRunsTheFirstPassOfAQuoteThatHadNoData) {
  auto s = Make("IBM", 0, false);
  SupervisorRegistry::Instance().OnNewOrder(s);
  // Registered, but its single pass has not been used up, because there was no data to run it on.
  ASSERT_TRUE(s->events.empty());
  QuoteMessages::MsgRspL1 l1;
  l1.status = 'T';
  Deliver(*s, l1);
  EXPECT_EQ(s->events, std::vector<std::string>{"start"});
  EXPECT_TRUE(s->closing);  // one pass, run now
  // The status carried by the snapshot is stored on the supervisor as its symbol state.
  EXPECT_EQ(s->symbolState, 'T');
  Deliver(*s, l1);  // later snapshots do not start it again
  EXPECT_EQ(s->events.size(), 1u);

  // A first pass that finds nothing closes it.
  auto t = Make("GE", 60, false);
  // A delayed first pass is judged like an immediate one: a false answer ends the registration,
  // here for a timed supervisor.
  t->startResult = false;
  SupervisorRegistry::Instance().OnNewOrder(t);
  Deliver(*t, l1);
  EXPECT_FALSE(Registered(t));
}

// A start without level 1 gives the symbol only to a quote that does not carry it yet: the
// shared fixed and canonical quotes are subscribed by their registry and refuse a new symbol.
TEST_F(OrderSupervisorTest, StartWithoutDataLeavesASharedQuotesSymbolAlone) {
  std::vector<std::string> logs;
  // Declared after the log list because its callback refers to that list, so it is destroyed
  // first.
  nbtest::FakeMarketDataHost host;
  host.appLog = [&](const std::string& c, const std::string& t) { logs.push_back(c + " " + t); };
  for (const bool canonical : {false, true}) {
    SCOPED_TRACE(canonical ? "canonical" : "fixed");
    auto quote = QuoteWith("IBM", 10, 10.1, 10.05, false);
    (canonical ? quote->canonical : quote->fixed) = true;
    // Built directly because the quote has to be marked as shared before the supervisor is started
    // on it.
    auto s = std::make_shared<Probe>(quote, "IBM", &Make1(), 60);
    SupervisorRegistry::Instance().OnNewOrder(s);
    EXPECT_TRUE(Registered(s));
    EXPECT_EQ(quote->symbol, "IBM");
    QuoteMessages::MsgRspL1 l1;
    Deliver(*s, l1);
    EXPECT_EQ(s->events, std::vector<std::string>{"start"});
    SupervisorRegistry::Instance().Shutdown();
  }
  // Looks for entries that begin with the error mark. The first log entry is streamed only when
  // the check fails, and then the list cannot be empty.
  EXPECT_TRUE(std::none_of(logs.begin(), logs.end(), [](const std::string& l) { return l.find("INTERNAL ERROR") == 0; }))
      << logs.front();

  // The supervisor's own empty quote is given the symbol.
  auto own = std::make_shared<Probe>(nullptr, "IBM", &Make1(), 60);
  SupervisorRegistry::Instance().OnNewOrder(own);
  // The supervisor was built without a quote, so starting it must have made one; this stops the
  // test before a null one is read.
  ASSERT_TRUE(own->quote);
  EXPECT_EQ(own->quote->symbol, "IBM");
}

TEST_F(OrderSupervisorTest, MessageDispatch) {
  auto s = Make("IBM", 28800);
  SupervisorRegistry::Instance().OnNewOrder(s);
  s->events.clear();
  // Gives the status messages below a known starting point, so that only a real change calls the
  // status hook.
  s->marketState = 'F';

  QuoteMessages::MsgRspL1 l1;
  l1.status = 'H';
  Deliver(*s, l1);  // stored, no hook, no event
  EXPECT_TRUE(s->events.empty());
  EXPECT_EQ(s->symbolState, 'H');

  QuoteMessages::MsgRspL2Update l2;
  // The second condition character carries the symbol state. It changes from 'H' to 'U' on the
  // first update and calls the hook; the same update again brings only its event.
  l2.condition[1] = 'U';
  Deliver(*s, l2);
  Deliver(*s, l2);
  QuoteMessages::MsgRspMarketStatus resumed('I'), halted('H'), open('F');
  Deliver(*s, resumed);  // 'I' reads as 'F': no change
  Deliver(*s, halted);
  Deliver(*s, open);
  const auto l2Event = "event " + std::to_string(QuoteMessages::kRspL2Update);
  const auto statusEvent = "event " + std::to_string(QuoteMessages::kRspMarketStatus);
  // A hook for a changed state comes before the event of the message that caused it. The resumed
  // message leaves just an event, while halted and open each call the status hook first.
  EXPECT_EQ(s->events, (std::vector<std::string>{"state U", l2Event, l2Event, statusEvent, "status H", statusEvent,
                                                 "status F", statusEvent}));

  s->events.clear();
  InternalMessages::MsgConnectionLost lost(nullptr, "host", false);
  // Losing the connection clears the live flag. The next snapshot sets it again and reports the
  // quote as restored, without running the start a second time.
  Deliver(*s, lost);
  EXPECT_FALSE(s->live);
  Deliver(*s, l1);
  EXPECT_TRUE(s->live);
  EXPECT_EQ(s->events, (std::vector<std::string>{"lost", "restored"}));

  QuoteMessages::MsgRspError error;
  Deliver(*s, error);  // detached: keeps its registration
  // An error drops the quote but not the supervisor, which stays registered without one.
  EXPECT_EQ(s->quote, nullptr);
  EXPECT_TRUE(Registered(s));
}

// A start that answers false is not registered even when its first pass sent orders: the
// closing announcement and the row's removal; a one-pass start that sent orders is announced
// closed rather than told it created none.
TEST_F(OrderSupervisorTest, AStartThatAnswersFalseIsNeverRegistered) {
  for (const int64_t tif : {int64_t{0}, int64_t{60}}) {
    SCOPED_TRACE(tif);
    display = RecordingDisplay();
    auto s = Make("IBM", tif);
    s->startResult = false;
    // With orders working the one-pass case must not claim that none were created. It gets the
    // closing line, where a pass that sent nothing gets the text.
    s->sendsOnStart = true;
    SupervisorRegistry::Instance().OnNewOrder(s);
    EXPECT_FALSE(Registered(s));
    EXPECT_EQ(SupervisorRegistry::Instance().Timed().count(s), 0u);
    EXPECT_TRUE(s->closing);
    EXPECT_EQ(display.lines, std::vector<std::string>{"Probe CLOSED (BUYING 1,000 SHARES IBM AT 10.50)"});
    EXPECT_TRUE(display.texts.empty());
    EXPECT_EQ(display.rows, std::vector<std::string>{"remove Probe"});
  }
}

TEST_F(OrderSupervisorTest, CancelKeepsASupervisorWhoseOrdersStillWork) {
  auto s = Make("IBM", 28800);
  SupervisorRegistry::Instance().OnNewOrder(s);
  // Set after the start, so that the cancel meets a supervisor with orders still out.
  s->working = true;
  s->Cancel();
  EXPECT_TRUE(s->closing);
  EXPECT_TRUE(Registered(s));
  // The row is refreshed and not removed, because the supervisor remains until its orders end; the
  // closing line is shown already at the cancel.
  EXPECT_EQ(display.rows.back(), "refresh Probe");
  EXPECT_EQ(display.lines.back(), "Probe CLOSED (BUYING 1,000 SHARES IBM AT 10.50)");
  EXPECT_NE(std::find(s->events.begin(), s->events.end(), "cancel orders"), s->events.end());
  s->working = false;
  // Called only after the flag is cleared; now nothing is working, and both the registration and
  // the row go.
  s->Finish();  // the kind's call once its last order ended
  EXPECT_FALSE(Registered(s));
  EXPECT_EQ(display.rows.back(), "remove Probe");
}

TEST_F(OrderSupervisorTest, TimedSupervisorsCloseWhenTheirTimeRunsOut) {
  // Two timed supervisors of 5 and 10 seconds, and one whose 28800 puts it outside the timed list.
  auto a = Make("IBM", 5), b = Make("GE", 10), c = Make("F", 28800);
  auto& r = SupervisorRegistry::Instance();
  for (auto& s : {a, b, c}) r.OnNewOrder(s);
  EXPECT_TRUE(r.TimerRunning());
  // The clock is moved by hand and the check is called directly. After 4 seconds nothing is due,
  // after 5 the first closes, and after 10 the second.
  now += 4 * kSecond;
  r.CheckSupervisorTimeouts();
  EXPECT_TRUE(Registered(a));
  now += kSecond;
  r.CheckSupervisorTimeouts();
  EXPECT_FALSE(Registered(a));
  EXPECT_TRUE(Registered(b));
  now += 5 * kSecond;
  r.CheckSupervisorTimeouts();
  EXPECT_FALSE(Registered(b));
  // With the last timed supervisor gone the timer stops, although one without a time limit is
  // still registered.
  EXPECT_FALSE(r.TimerRunning());
  // Far more than 28800 seconds pass, which shows that this value is not treated as a time limit.
  now += 100000 * kSecond;
  r.CheckSupervisorTimeouts();
  EXPECT_TRUE(Registered(c));
}

TEST_F(OrderSupervisorTest, ShutdownCancelsAndDetachesEverySupervisor) {
  auto a = Make("IBM", 60), b = Make("GE", 28800);
  auto& r = SupervisorRegistry::Instance();
  r.OnNewOrder(a);
  r.OnNewOrder(b);
  // Orders still working do not keep a supervisor registered through a shutdown, unlike a plain
  // cancel.
  a->working = true;
  r.Shutdown();
  EXPECT_TRUE(SupervisorRegistry::Working().empty());
  EXPECT_TRUE(r.Timed().empty());
  EXPECT_FALSE(r.TimerRunning());
  for (auto& s : {a, b}) {
    EXPECT_TRUE(s->closing);
    // Each supervisor lets go of its quote, and both are asked to cancel their orders, even the
    // one that has none working.
    EXPECT_EQ(s->quote, nullptr);
    EXPECT_NE(std::find(s->events.begin(), s->events.end(), "cancel orders"), s->events.end());
  }
}

TEST_F(OrderSupervisorTest, LaunchAsksTheTradingMonitor) {
  Account& account = Make1();
  account.tradingMonitor = std::make_unique<TradingMonitor>(&account);
  std::string seenTags;
  // A refusal from this check stops the launch before registration: its text is displayed and no
  // row appears.
  account.tradingMonitor->orderCheck = [&](char side, double price, int32_t shares, const std::string& tags) {
    seenTags = tags;
    return TradingMonitor::Refusal{7, "Order exceeds the symbol's limit"};
  };
  auto s = Make("IBM", 60);
  s->Launch();
  EXPECT_FALSE(Registered(s));
  EXPECT_EQ(display.texts, std::vector<std::string>{"Order exceeds the symbol's limit"});
  EXPECT_TRUE(display.rows.empty());

  // Without a check nothing objects, and the same supervisor can be launched again after it was
  // refused.
  account.tradingMonitor->orderCheck = nullptr;
  s->Launch();
  EXPECT_TRUE(Registered(s));
  EXPECT_EQ(CountLines("Probe IBM|"), 1);  // the quote's snapshot
}

TEST_F(OrderSupervisorTest, LogStateWrapsAtOneHundredCharacters) {
  auto s = Make("IBM", 60);
  // Drops whatever was logged while the supervisor was made, so the first line left is the
  // heading.
  lines.clear();
  s->LogState("working");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Probe IBM|" + std::to_string(s->reference) + " working");
  std::string all;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string text = lines[i].substr(lines[i].find('|') + 1);
    // The limit applies to the text after the bar; the prefix in front of it is not counted.
    EXPECT_LE(text.size(), 100u) << text;
    all += text + " ";
  }
  // Lines are broken at spaces, so joining the pieces with one space each gives back the full
  // text, with none lost or split.
  EXPECT_EQ(all, "Name: Probe AccountEngine::Side: B Symbol: IBM Ref: " + std::to_string(s->reference) +
                     " Original Shares: 1000 Executed Shares: 0 Active Shares: 1000 Pending Shares: 0 ");
}

TEST_F(OrderSupervisorTest, FeeAndReference) {
  Account& account = Make1();
  account.feeRates[0] = 3;    // execution, per 1000 shares
  account.nextOrderId = 41;
  auto s = Make("IBM", 60);
  // The reference is the account's order number after it has been raised by one, 41 to 42.
  EXPECT_EQ(s->reference, 42);
  s->executed = 500;
  // 500 executed shares at 3 per 1000 come to 1.5.
  EXPECT_DOUBLE_EQ(s->GetFee(), 1.5);
  // A symbol that starts with '!' or '.', or is empty, has no fee even with 500 shares executed.
  for (const char* symbol : {"!IBM  260116C00100000", ".SPX", ""}) {
    s->symbol = symbol;
    EXPECT_EQ(s->GetFee(), 0) << symbol;
  }
  EXPECT_EQ(s->GetNetProfitLoss(), (std::pair<double, double>{0, 0}));
}

}  // namespace
}  // namespace suptest
