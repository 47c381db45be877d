// The account's intake: arrival order through the dependency queue, interceptors, symbol
// data requests and the executor logon synchronisation. Processing is observed through the
// account's sequence number (each processed live reply raises it; a reply processed after a
// higher one logs OUTOFSEQUENCE) and the account log.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>

#include "Business/accounts/AccountIntake.h"
#include "Business/accounts/ComplexCollectors.h"
#include "Business/accounts/DependencyQueue.h"
#include "Business/accounts/LogonSync.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/ConfigMessages.h"
#include "platform/core/Clock.h"
#include "runtime/ObserverScheduler.h"
#include "tests/Business/accounts/AccountTestSupport.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::AccountMessageDependency;
using nbaccounts::DependencyQueue;
using nbaccounts::ExecutorLogonAcceptedDependency;
using nbaccounts::L1Lookup;
using nbaccounts::SymDataClock;
using nbaccounts::SymDataDelayedPoster;
using nbaccounts::SymDataQuotes;
using nbaccounts::SymDataRequest;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::SymData;
using nborders::SymbolDataTable;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace PortfolioMarginMessages = nbaccounts::PortfolioMarginMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::ObserverScheduler;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MessageOf;

using nbrt::InFlightCounter;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::MarketMidnight;

using namespace ExecutorMessages;
using namespace accttest;

namespace {

// The counter is shared by all bases and lasts for the whole process, so two calls never give the
// same symbol even with the same base. Tests need this because symbol data made by one test stays
// findable in a table that outlives it; a reused symbol would complete a look-up that the test
// expects to wait.
std::string Unique(const std::string& base) {
  static std::atomic<int> n{0};
  return base + std::to_string(++n);
}

// The quote service as the requests see it: subscriptions are recorded and answered by hand.
class FakeQuotes : public SymDataQuotes {
 public:
  // One subscription as it was asked for. The row stays in the list after it is closed, so the
  // history of what was asked can still be counted.
  struct Sub {
    std::string kind, symbol;
    Observer* observer;
    bool open = true;
  };
  // Records the subscription and returns an attachment whose function marks it closed. The row is
  // remembered by index and not by address, because a later push_back may move the vector's
  // storage. The attachment keeps a bare pointer to this object, so the fake must outlive the
  // requests that hold it.
  attachment Add(const std::string& kind, const std::string& symbol, const Observer* o) {
    subs.push_back({kind, symbol, const_cast<Observer*>(o)});
    size_t i = subs.size() - 1;
    auto* self = this;
    return attachment([self, i] { self->subs[i].open = false; });
  }
  attachment Level1StaticSubscription(const std::string& s, const Observer* o) override { return Add("l1", s, o); }
  attachment IndexStaticSubscription(const std::string& s, const Observer* o) override { return Add("index", s, o); }
  attachment OptionInfoSubscription(const std::string& s, const Observer* o) override { return Add("option", s, o); }
  void RequestExpiredOptionInfo(const std::string& s, const std::string&,
                                std::function<void(std::shared_ptr<const OptionInfo>)> callback, Observer*) override {
    // The callback is kept instead of called, so the test decides when the security master answers
    // and with what information.
    expiredAsked.emplace_back(s, std::move(callback));
  }
  void DebugLog(const std::string& name, const std::string& text) override {
    if (debugLog) debugLog(name, text);
  }
  std::vector<std::pair<std::string, std::function<void(std::shared_ptr<const OptionInfo>)>>> expiredAsked;
  std::function<void(const std::string& name, const std::string& text)> debugLog;
  // Delivers a reply to every open subscription of that kind and symbol.
  int Answer(const std::string& kind, const std::string& symbol, const Message& reply) {
    int n = 0;
    // The loop runs over a copy because a reply can make the receiver subscribe again, which would
    // grow the vector being walked. A subscription opened during the delivery therefore does not
    // get this reply: an option's request that asks for its underlier needs a second Answer for
    // it.
    auto copy = subs;
    for (auto& s : copy)
      if (s.open && s.kind == kind && s.symbol == symbol) {
        s.observer->HandleMessage(&reply);
        ++n;
      }
    return n;
  }
  // Counts closed subscriptions as well as open ones, so it tells how often something was asked
  // for, not what is still listening. Each comparison adds 0 or 1.
  int Count(const std::string& kind, const std::string& symbol) const {
    int n = 0;
    for (auto& s : subs) n += s.kind == kind && s.symbol == symbol;
    return n;
  }
  std::vector<Sub> subs;
};

std::unique_ptr<QuoteMessages::MsgRspL1> MakeL1(double bid, double ask, double prevClose) {
  auto m = std::make_unique<QuoteMessages::MsgRspL1>();
  m->bid = bid;
  m->ask = ask;
  m->prevClose = prevClose;
  return m;
}
// Gives a reference to a message owned by a temporary, which lives until the end of the full
// expression. That suits an argument of Answer, which delivers before it returns; binding the
// result to a name for later use would leave it dangling.
#define L1(b, a, p) (*MakeL1(b, a, p))

template <class M>
struct Held {
  NBPtr::buffer_ptr p;
  M* operator->() { return const_cast<M*>(static_cast<const M*>(MessageOf(p))); }
  const Message* get() const { return MessageOf(p); }
};

template <class M, class... A>
Held<M> Build(A&&... a) {
  return {NBPtr::buffer_ptr::Adopt(BuildMessage<M>(std::forward<A>(a)...))};
}

// The tests' marker message: it needs no symbol data, so on an empty queue it is processed at
// once, and configSequence then shows its number. Put behind something that waits, it shows
// whether later messages were held back.
Held<MsgRspCancel> Cancel(int32_t seq) {
  auto m = Build<MsgRspCancel>();
  m->linkNumber = seq;
  m->orderKey = 1;
  return m;
}

// Builds an execution of 100 shares at 10 for order key 77. The execution id comes from the
// number, so 7 gives "X7", which is what the log line of an unresolved symbol is compared with.
// Tests that need another order or no number overwrite the fields afterwards.
Held<MsgRspOrderExecuted> ExecutedFill(const std::string& symbol, int32_t seq, bool history = false) {
  auto m = Build<MsgRspOrderExecuted>();
  m->text = symbol;
  m->linkNumber = seq;
  m->shares = 100;
  m->price = 10;
  m->orderKey = 77;
  m->executionId = "X" + std::to_string(seq);
  if (history) {
    m->historical = true;
    m->origin = 'C';
  }
  return m;
}

class IntakeFixture : public AccountFixture {
 protected:
  // Catches the look-ups' time-outs in a list so that no test waits for real time. The fake quote
  // service is made here but not installed, since one test needs look-ups to be queued before any
  // service exists.
  void SetUp() override {
    AccountFixture::SetUp();
    quotes = std::make_shared<FakeQuotes>();
    SymDataDelayedPoster() = [this](Observer*, std::function<void()> fn, int64_t delay) {
      lookupDelayed.push_back({std::move(fn), delay});
    };
  }
  void TearDown() override {
    // The quote service and the poster are process-wide, and the poster's function captures this
    // fixture. Both are reset before the fixture goes away, so the next test does not call into a
    // dead object.
    SymDataQuotes::Set(nullptr);
    SymDataDelayedPoster() = nullptr;
    lookupDelayed.clear();
    AccountFixture::TearDown();
  }
  void RunLookupTimeouts() {
    // The list is moved out before it is run because a time-out may post another one. Such a new
    // entry stays for the next call, and the vector being walked is not changed under the loop.
    auto calls = std::move(lookupDelayed);
    lookupDelayed.clear();
    for (auto& d : calls) d.fn();
  }
  std::shared_ptr<FakeQuotes> quotes;
  std::vector<Delayed> lookupDelayed;
};

// ---- arrival order -----------------------------------------------------------------------

TEST_F(IntakeFixture, MessagesWaitBehindAnExecutionThatWaitsForItsSymbolData) {
  SymDataQuotes::Set(quotes);
  Account& a = Make();
  const std::string s1 = Unique("QA"), s2 = Unique("QB");

  auto c1 = Cancel(1);
  a.HandleMessage(c1.get());
  EXPECT_EQ(a.configSequence, 1) << "with an empty queue a cancel reply is processed at once";

  auto f2 = ExecutedFill(s1, 2), f3 = ExecutedFill(s2, 3);
  auto c4 = Cancel(4);
  a.HandleMessage(f2.get());
  a.HandleMessage(f3.get());
  a.HandleMessage(c4.get());
  PumpPending();
  EXPECT_EQ(a.configSequence, 1);
  // Two executions and the cancel reply. The cancel has nothing of its own to wait for, and is
  // queued just because something stands in front of it.
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 3u);

  // The second execution's data comes first: nothing moves.
  EXPECT_EQ(quotes->Answer("l1", s2, L1(9.9, 10.1, 10)), 1);
  PumpPending();
  EXPECT_EQ(a.configSequence, 1);

  EXPECT_EQ(quotes->Answer("l1", s1, L1(9.9, 10.1, 10)), 1);
  PumpPending();
  // The final number alone would not prove the order, since 4 is the highest in any order.
  // Together with the count of OUTOFSEQUENCE lines it does: had 4 been processed before 2 or 3,
  // the lower number would have been logged.
  EXPECT_EQ(a.configSequence, 4);
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  EXPECT_EQ(CountLines("OUTOFSEQUENCE"), 0) << Lines();
  EXPECT_EQ(CountLines("Invalid symbol"), 0) << Lines();
}

// Once the program stops, the order reports still on their way to the account are not taken
// in, and those already waiting are not booked (the executor's day brings them at the next login), told
// in one line; before the stop they are.
TEST_F(IntakeFixture, OrderReportsReachingTheAccountOnceTheProgramStopsAreNotBooked) {
  SymDataQuotes::Set(quotes);
  bool stopping = false;
  // The function reads the local flag at each call, so the test can switch the program to stopping
  // between two messages.
  accountServices.stopping = [&] { return stopping; };
  Account& a = Make();
  const std::string s = Unique("QS");
  auto c1 = Cancel(1);
  a.HandleMessage(c1.get());
  ASSERT_EQ(a.configSequence, 1);
  auto f2 = ExecutedFill(s, 2);
  a.HandleMessage(f2.get());  // waits for its symbol's data
  PumpPending();
  ASSERT_EQ(a.impl->dependencyQueue->Size(), 1u);

  stopping = true;
  auto c3 = Cancel(3);
  a.HandleMessage(c3.get());
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 1u) << "an arrival at the stop is not taken in";
  // The waiting execution gets its data after the stop. It becomes ready and leaves the queue, but
  // must not be booked, so the number stays at 1 although 2, 3 and 4 have all arrived.
  EXPECT_EQ(quotes->Answer("l1", s, L1(9.9, 10.1, 10)), 1);
  auto c4 = Cancel(4);
  a.HandleMessage(c4.get());
  PumpPending();
  EXPECT_EQ(a.configSequence, 1) << Lines();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  // Three reports are turned away here, the waiting execution and two cancels, and the log still
  // holds a single line about it.
  EXPECT_EQ(CountLines("not booked"), 1) << Lines();
}

TEST_F(IntakeFixture, LookupsQueuedBeforeTheQuoteServiceStartWhenItAppears) {
  Account& a = Make();
  const std::string s = Unique("QC");
  auto f = ExecutedFill(s, 5);
  auto c = Cancel(6);
  a.HandleMessage(f.get());
  a.HandleMessage(c.get());
  PumpPending();
  // Without a quote service the execution can't even start its look-up, yet it keeps its place and
  // holds back the cancel with number 6.
  EXPECT_EQ(a.configSequence, 0);
  EXPECT_EQ(quotes->Count("l1", s), 0);

  SymDataQuotes::Set(quotes);
  // The subscription is there as soon as Set returns, before any pump, so installing the service
  // itself starts the look-ups that were waiting for it.
  EXPECT_EQ(quotes->Count("l1", s), 1) << "the waiting look-up started when the service appeared";
  quotes->Answer("l1", s, L1(1, 2, 1.5));
  PumpPending();
  EXPECT_EQ(a.configSequence, 6);
}

TEST_F(IntakeFixture, AFillWhoseSymbolDataNeverComesIsReleasedAndLogged) {
  SymDataQuotes::Set(quotes);
  Account& a = Make();
  a.name = "ACC1";
  const std::string s = Unique("QD");
  auto f = ExecutedFill(s, 7);
  a.HandleMessage(f.get());
  // Takes the place of an answer. A time-out completes the look-up with invalid data, which still
  // releases the execution: a symbol nobody knows must not block the account's queue for good.
  RunLookupTimeouts();
  PumpPending();
  EXPECT_EQ(a.configSequence, 7);
  EXPECT_EQ(CountLines("ORDEREXECUTED ACC1|Invalid symbol, " + s + ", for orderid/execid 77/X7"), 1) << Lines();
}

// The report's price becomes the mark, and the margin is set to 100 percent, so a position in a
// symbol without quote data is still valued and gets no margin relief.
TEST(AccountFromReport, SymbolDataMadeFromTheReportIsValidWithFullMargin) {
  auto d = Account::SymDataFromReport("ZZZ", 12.5);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->valid);
  EXPECT_EQ(d->symbol, "ZZZ");
  EXPECT_DOUBLE_EQ(d->mark, 12.5);
  EXPECT_DOUBLE_EQ(d->marginPercent, 100);
}

// ---- interceptors ------------------------------------------------------------------------

struct Probe final : DependencyQueue::Dependency, nb_adt::algebra_case<DependencyQueue::Dependency, Probe> {
  Probe(std::string n, std::vector<std::string>* log, bool intercept = false, bool takes = false)
      : name(std::move(n)), log(log), intercept(intercept), takes(takes) {}
  bool IsInterceptor() override { return intercept; }
  bool PreHandle(const std::shared_ptr<Dependency>& arrival) override {
    // The cast is unchecked, so a queue that holds a looking Probe must be given Probes and no
    // other kind of dependency.
    log->push_back(name + " sees " + static_cast<Probe&>(*arrival).name);
    if (takes) taken.push_back(arrival);
    // Switched off after the look is logged, so the first arrival is still seen. The answer is
    // read from takes and not from this flag: a result of true means the arrival now belongs to
    // this probe and the queue drops it.
    if (looksOnce) intercept = false;
    return takes;
  }
  bool IsReady() override { return ready; }
  void Start() override {
    log->push_back("start " + name);
    // The queue starts a dependency while adding it, so a probe with this flag has stopped looking
    // before the next arrival comes.
    if (looksUntilStarted) intercept = false;
    Dependency::Start();
  }
  void Handle() override {
    log->push_back("handle " + name);
    if (onHandle) onHandle();
  }
  std::string name;
  std::vector<std::string>* log;
  bool intercept, takes, ready = true;
  bool looksUntilStarted = false, looksOnce = false;  // stops looking at arrivals then
  std::vector<std::shared_ptr<Dependency>> taken;
  std::function<void()> onHandle;
};

TEST(DependencyQueueTest, InterceptorsOrderAndTakeOvers) {
  auto q = DependencyQueue::Make();
  std::vector<std::string> log;
  auto older = std::make_shared<Probe>("older", &log, true, true);
  auto newer = std::make_shared<Probe>("newer", &log, true, true);
  // Probes are ready by default and would be released while being added. Both must be held back
  // for the older one to stay in the queue and meet the later arrivals.
  older->ready = newer->ready = false;
  q->Add(older);
  q->Add(newer);  // offered to the older one, which takes it
  auto plain = std::make_shared<Probe>("plain", &log);
  q->Add(plain);  // only the older interceptor sees it
  // Of three arrivals just the older probe is queued; the other two live on in its taken list. The
  // newer one also looks at arrivals, but it never joined the queue and so was not offered the
  // plain one.
  EXPECT_EQ(q->Size(), 1u);
  std::vector<std::string> want{"start older", "older sees newer", "older sees plain"};
  EXPECT_EQ(log, want);
  EXPECT_TRUE(newer->queue.expired()) << "a taken arrival is neither queued nor started";

  // A Handle that adds: the new arrival is queued behind and released in the same pump.
  log.clear();
  older->takes = false;
  older->onHandle = [&] { q->Add(std::make_shared<Probe>("added", &log)); };
  older->ready = true;
  q->Pump();
  // There is no "older sees added" line: a dependency that is being handled is no longer offered
  // arrivals, even though its own Handle adds them.
  std::vector<std::string> want2{"handle older", "start added", "handle added"};
  EXPECT_EQ(log, want2);
  EXPECT_TRUE(q->IsEmpty());
}

// A dependency that looks at arrivals only until it has asked for what it waits for (a
// symbol's data) is shown no arrival after it stopped, so that a storm of such waits costs
// each arrival nothing more; the waits are still released in order, and one that keeps
// looking still sees every arrival.
TEST(DependencyQueueTest, ADependencyThatStoppedLookingIsShownNoLaterArrival) {
  // In the first case each wait stops at its start and sees nothing. In the second w1 sees w2, w2
  // sees w3, w3 sees w4 and w4 sees late, one look each. If they all kept looking, w1 alone would
  // be shown four arrivals, and the cost would grow with the square of the waits.
  const struct {
    const char* name;
    bool untilStarted;  // else after its first look
    size_t looks;       // at most, by each
  } cases[] = {{"stops once started", true, 0}, {"stops after its first look", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = DependencyQueue::Make();
    std::vector<std::string> log;
    std::vector<std::shared_ptr<Probe>> waits;
    for (const char* name : {"w1", "w2", "w3", "w4"}) {
      auto w = std::make_shared<Probe>(name, &log, true);
      w->ready = false;
      w->looksUntilStarted = c.untilStarted;
      w->looksOnce = !c.untilStarted;
      q->Add(w);
      waits.push_back(w);
    }
    q->Add(std::make_shared<Probe>("late", &log));
    // An upper bound, not an exact count, because what matters is that a wait which stopped is
    // left alone afterwards.
    for (const auto& w : waits)
      EXPECT_LE(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.starts_with(w->name + " sees"); }),
                static_cast<long>(c.looks))
          << w->name;
    // The counterpart: a probe that keeps looking must still be asked although it stands behind
    // waits that have stopped, so the queue may not conclude from the front ones that nobody is
    // looking.
    auto keeps = std::make_shared<Probe>("keeps", &log, true);
    keeps->ready = false;
    q->Add(keeps);
    q->Add(std::make_shared<Probe>("last", &log));
    EXPECT_EQ(std::count(log.begin(), log.end(), "keeps sees last"), 1);
    log.clear();
    // Readiness is a plain flag that the queue does not watch, so nothing moves until Pump is
    // called. Then all seven go in arrival order, including late and last, which were ready from
    // the beginning.
    for (const auto& w : waits) w->ready = true;
    keeps->ready = true;
    q->Pump();
    const std::vector<std::string> want{"handle w1",   "handle w2",    "handle w3",   "handle w4",
                                        "handle late", "handle keeps", "handle last"};
    EXPECT_EQ(log, want);
    EXPECT_TRUE(q->IsEmpty());
  }
}

TEST(DependencyQueueTest, NothingBehindANotReadyFrontIsReleased) {
  auto q = DependencyQueue::Make();
  std::vector<std::string> log;
  auto a = std::make_shared<Probe>("a", &log);
  auto b = std::make_shared<Probe>("b", &log);
  a->ready = false;
  q->Add(a);
  q->Add(b);
  // The second probe is ready from the start but stays queued behind the first. Both start lines
  // come before any handle line in the log, as waiting for release does not delay a start.
  EXPECT_EQ(q->Size(), 2u);
  a->ready = true;
  q->Pump();
  std::vector<std::string> want{"start a", "start b", "handle a", "handle b"};
  EXPECT_EQ(log, want);
}

TEST_F(IntakeFixture, TakingAMessageMarksItConsumedForItsConnection) {
  Account& a = Make();
  auto q = DependencyQueue::Make();
  InFlightCounter* count = InFlightCounter::Create();
  // The counter stands for a connection's messages still in flight. Add accounts for the one
  // message whose outstanding field then points at it.
  auto c = Cancel(1);
  count->Add();
  c->outstanding = count;
  // Making the dependency is the moment of consumption: the count falls to 0 and the message's
  // pointer is cleared, so the same message can't be counted off twice. Neither the queue nor the
  // processing has to run for that.
  auto d = AccountMessageDependency::Make(&a, c.get(), q);
  EXPECT_EQ(count->Load(), 0);
  EXPECT_EQ(c->outstanding, nullptr);
  // Gives up the test's own hold on the counter, so it has to come after the last read of the
  // count.
  count->ReleaseOwner();
}

// ---- symbol data requests ----------------------------------------------------------------

TEST_F(IntakeFixture, SymbolDataRequestResults) {
  SymDataQuotes::Set(quotes);
  struct Case {
    const char* name;
    std::function<void(const std::string& symbol)> answer;
    bool valid;
    double mark;
    const char* debugLine;
  };
  FakeQuotes* fq = quotes.get();
  // The fixture collects the service's debug lines here; each failed case below is recognised by
  // the line it leaves.
  fq->debugLog = [this](const std::string& c, const std::string& t) { debugLines.push_back(c + "|" + t); };
  // Each case answers in its own way. A previous close wins over the quote, so 9, 11 and 10.5 give
  // 10.5. Without one the middle is taken, (9 + 11) / 2 = 10. For an index the mark is the value
  // less the net change, 105 - 5 = 100. An error and a time-out both complete the request with
  // invalid data.
  std::vector<Case> cases{
      {"previous close", [&](const std::string& s) { fq->Answer("l1", s, L1(9, 11, 10.5)); }, true, 10.5, nullptr},
      {"midpoint capped at the ask", [&](const std::string& s) { fq->Answer("l1", s, L1(9, 11, 0)); }, true, 10,
       nullptr},
      {"index: value minus net change",
       [&](const std::string& s) {
         QuoteMessages::MsgRspIndex m;
         m.price1 = 105;
         m.price2 = 5;
         m.text1 = "Hundred Stock Index";  // its description, not a market
         m.text2 = "IDXMKT";               // its market text
         fq->Answer("index", s, m);
       },
       true, 100, nullptr},
      {"error", [&](const std::string& s) { fq->Answer("l1", s, QuoteMessages::MsgRspError()); }, false, 0,
       "SymData Lookup RspError: "},
      {"time-out", [&](const std::string&) { RunLookupTimeouts(); }, false, 0, "SymData TimeOut: "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    debugLines.clear();
    // The leading dot makes the request treat the symbol as an index and subscribe to the index
    // feed instead of level 1, so the index case would get no answer without it.
    std::string s = std::string(c.name) == std::string("index: value minus net change") ? "." + Unique("IX")
                                                                                          : Unique("SR");
    std::shared_ptr<const SymData> got;
    int calls = 0;
    auto r = SymDataRequest::Make(s, [&](const std::shared_ptr<const SymData>& d) {
      got = d;
      ++calls;
    });
    r->Start();
    c.answer(s);
    // In the time-out case this is the second one, and in the others it comes after an answer.
    // Either way the count below must stay at one call.
    r->TimeOut();  // a late time-out changes nothing
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->valid, c.valid);
    if (c.valid) {
      EXPECT_DOUBLE_EQ(got->mark, c.mark);
      EXPECT_TRUE(got->fromQuoteService) << "made from the quote service's reply";
      if (s[0] == '.') {
        EXPECT_EQ(got->primaryMarket, "") << "an index has no primary market";
        EXPECT_EQ(got->securityType, "IDXMKT") << "the reply's market text";
        EXPECT_EQ(got->roundLot, 100);
      }
    }
    if (c.debugLine) {
      bool found = false;
      // Compares just the start of the line, because the text after it varies with the case.
      for (auto& l : debugLines) found |= l.rfind(c.debugLine, 0) == 0;
      EXPECT_TRUE(found);
    }
    int late = 0;
    // Whoever wants the result has to add the callback before the request completes; there is no
    // replay for late comers.
    r->AddCallback([&](const std::shared_ptr<const SymData>&) { ++late; });
    EXPECT_EQ(late, 0) << "a callback added after completion is never called";
  }
}

TEST_F(IntakeFixture, KnownEmptyAndGivenMarkRequestsComplete) {
  SymDataQuotes::Set(quotes);
  // Empty symbol and a symbol in the table: at once, without subscribing.
  const std::string known = Unique("KN");
  auto entry = SymData::Make(known, {}, nullptr, {}, 5, 5, 100, {});
  for (const std::string& s : {std::string(), known}) {
    std::shared_ptr<const SymData> got;
    auto r = SymDataRequest::Make(s, [&](const std::shared_ptr<const SymData>& d) { got = d; });
    r->Start();
    // Compares pointers, not contents: the request must hand out the table's own entry, or the one
    // shared empty object, and not an equal copy.
    EXPECT_EQ(got, s.empty() ? SymData::Empty() : entry);
  }
  EXPECT_TRUE(quotes->subs.empty());

  // An error with an underlier and a given mark: data made from the mark, margin 100.
  const std::string s = Unique("GM");
  std::shared_ptr<const SymData> got;
  // This form also takes an underlier and a mark. The same error reply that gives invalid data in
  // a plain request is survived here, because 7.25 can stand in for the missing quote.
  auto r = SymDataRequest::Make(s, s, 7.25, [&](const std::shared_ptr<const SymData>& d) { got = d; });
  r->Start();
  quotes->Answer("l1", s, QuoteMessages::MsgRspError());
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->valid);
  EXPECT_DOUBLE_EQ(got->mark, 7.25);
  EXPECT_FALSE(got->fromQuoteService) << "built here from the given mark";

  // A look-up for an empty symbol is complete in its constructor.
  int completions = 0;
  // The callback runs before the constructor has returned, so a caller's callback must not rely on
  // the variable that is still being initialised; it gets the look-up as its argument instead.
  L1Lookup empty("", true, [&](L1Lookup&) { ++completions; });
  EXPECT_EQ(completions, 1);
}

TEST_F(IntakeFixture, InsideQuoteTimeOutFallsBackToNoQuote) {
  SymDataQuotes::Set(quotes);
  const std::string s = Unique("IQ");
  // The symbol is put in the table first, so its data is known and the inside quote is the one
  // thing left to wait for.
  SymData::Make(s, {}, nullptr, {}, 5, 5, 100, {});
  int completions = 0;
  L1Lookup l(s, true, [&](L1Lookup&) { ++completions; });
  EXPECT_EQ(completions, 0);
  l.RequestL1();
  RunLookupTimeouts();
  EXPECT_EQ(completions, 1);
  // A missing quote is given as bid 0 and ask 999999999, a pair so wide that an ordinary price
  // lies inside it, and not as an equal or negative pair that a comparison could trip over.
  EXPECT_DOUBLE_EQ(l.bid, 0.0);
  EXPECT_DOUBLE_EQ(l.ask, 999999999.0);
}

// A live option the table does not hold yet takes its information from the option
// information reply, then its underlier's level 1 and its own mark.
TEST_F(IntakeFixture, LiveOptionTakesItsInformationFromTheReply) {
  SymDataQuotes::Set(quotes);
  const std::string underlier = Unique("LVU");
  // An option symbol is an exclamation mark, the underlier, a slash, the expiry as YYMMDD, C or P,
  // and the strike. The day 991217 has to count as lying ahead, otherwise the request would take
  // the path for expired options.
  const std::string symbol = "!" + underlier + "/991217C50";
  std::shared_ptr<const SymData> got;
  auto r = SymDataRequest::Make(symbol, [&](const std::shared_ptr<const SymData>& d) { got = d; });
  r->Start();
  ASSERT_EQ(quotes->Count("option", symbol), 1);
  auto info = std::make_shared<OptionInfo>();
  info->symbol = symbol;
  info->underlierSymbol = underlier;
  QuoteMessages::MsgRspOptionInfo reply;
  reply.text = symbol;
  reply.optionInfo = info;  // no symbol data: the table has none for the option
  quotes->Answer("option", symbol, reply);
  // The underlier is subscribed once the reply has named it, which is why the answers below have
  // to come after the option information.
  EXPECT_EQ(quotes->Count("l1", underlier), 1);
  quotes->Answer("l1", underlier, L1(0, 0, 52));
  // Built by hand because the reply must carry the option's symbol in its text. It has no previous
  // close, so the mark is the middle of the quote, (2.0 + 2.2) / 2 = 2.1, compared with a
  // tolerance as that sum is not exact in binary.
  auto own = MakeL1(2.0, 2.2, 0);
  own->text = symbol;
  quotes->Answer("l1", symbol, *own);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->valid);
  EXPECT_EQ(got->option, info);
  EXPECT_NEAR(got->mark, 2.1, 1e-9);
}

// An option past its expiry asks the security master for its information, never subscribes
// its own quote, and takes its mark from the underlier's price and the strike (at least a
// cent); one expiring today is still live.
TEST_F(IntakeFixture, ExpiredOptionMarkComesFromTheUnderlier) {
  SymDataQuotes::Set(quotes);
  // Stops the clock at ten in the morning, market time, on 20 June 2026. Expiry is judged by day:
  // 260619 has passed, while 260620 is still live during its own day.
  SymDataClock() = [] { return MarketMidnight(2026, 6, 20) + 10 * 3600 * plat::kTicksPerSecond; };
  struct Case {
    const char* name;
    std::string day;  // expiry YYMMDD
    char side;
    double previousClose;
    bool expired;
    double mark;
  } cases[] = {
      {"call out of the money", "260619", 'C', 49, true, 0.01},
      {"call in the money", "260619", 'C', 55, true, 5.0},
      {"put in the money", "260531", 'P', 44.5, true, 5.5},
      {"expiring today", "260620", 'C', 55, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string underlier = Unique("EXU");
    const std::string symbol = "!" + underlier + "/" + c.day + std::string(1, c.side) + "50";
    // The fake serves all the rows, so the requests of the previous row are removed before their
    // number is checked.
    quotes->expiredAsked.clear();
    std::shared_ptr<const SymData> got;
    auto r = SymDataRequest::Make(symbol, [&](const std::shared_ptr<const SymData>& d) { got = d; });
    r->Start();
    EXPECT_EQ(r->Expired(), c.expired);
    EXPECT_EQ(quotes->Count("l1", symbol), c.expired ? 0 : 1);
    EXPECT_EQ(quotes->Count("option", symbol), c.expired ? 0 : 1);
    if (!c.expired) {
      EXPECT_TRUE(quotes->expiredAsked.empty());
      continue;
    }
    ASSERT_EQ(quotes->expiredAsked.size(), 1u);
    EXPECT_EQ(quotes->expiredAsked[0].first, symbol);
    auto info = std::make_shared<OptionInfo>();
    info->symbol = symbol;
    info->underlierSymbol = underlier;
    quotes->expiredAsked[0].second(info);
    EXPECT_EQ(quotes->Count("l1", underlier), 1);
    // The information alone does not complete the request: the strike is known, but the mark still
    // lacks the underlier's price.
    EXPECT_FALSE(got);
    quotes->Answer("l1", underlier, L1(0, 0, c.previousClose));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->valid);
    EXPECT_NEAR(got->mark, c.mark, 1e-9);
  }
  // The clock function is process-wide, so later tests would go on living in June 2026 if it were
  // not put back.
  SymDataClock() = [] { return plat::UtcNowTicks(); };
}

// ---- logon synchronisation ---------------------------------------------------------------

class SyncFixture : public IntakeFixture {
 protected:
  // Makes an account whose own number C is already at the given value, with several links allowed,
  // which synchronising needs: in single-account mode the logon is released without it. The
  // recorder sees everything the account sends. It belongs to the fixture, so its counts go on
  // adding up when a test makes several accounts.
  Account& MakeSynced(int32_t configSequence) {
    SymDataQuotes::Set(quotes);
    env().multiLink = true;
    Account& a = Make();
    a.name = "ACC2";
    a.configSequence = configSequence;
    a.Attach(&recorder, {ObserverSet::kAll});
    return a;
  }
  Held<MsgRspLogonAccepted> Logon(int32_t e) {
    auto m = Build<MsgRspLogonAccepted>();
    // This is E, the number the executor has reached. The account compares it with its own C to
    // decide whether it has missed anything.
    m->logonValue = e;
    m->linkId = 99;
    return m;
  }
  Held<MsgRspOrderReceived> Replayed(const std::string& symbol, int32_t seq) {
    auto m = Build<MsgRspOrderReceived>();
    m->text = symbol;
    m->sequenceNo = seq;
    m->historical = true;
    m->orderKey = seq;
    return m;
  }
  // The end of the replay, with the executor number the replayed history is complete to.
  Held<nbconfig::ConfigMessages::MsgRspAccountMark> HistoryEnd(int32_t complete = 0) {
    // With 0 the end makes no statement about completeness, and the account's own number decides:
    // the retry then speaks of 1498 and not of the reported figure.
    return Build<nbconfig::ConfigMessages::MsgRspAccountMark>(nbconfig::ConfigMessages::kRspRemoteExecutionsEnd, uint64_t{0},
                                                    std::string("ACC2"), complete);
  }
  Recorder recorder;
};

TEST_F(SyncFixture, StartDecisions) {
  struct Case {
    bool multiLink, sync;
    int32_t c, e;
    const char* line;
    bool released;
  };
  // Equal numbers, single-account mode and a disabled check all release the logon at once. With C
  // below E the missing messages are asked for and the queue waits. With C above E the executor
  // has begun a new day: it waits for that day from its start, unless E is 0 and there is nothing
  // to wait for. The two rows with 1530 and 1520 are one situation checked for two log lines.
  std::vector<Case> cases{
      {true, true, 1520, 1520, "Executor syncing enabled (Executor sequence #: 1520, Config sequence #: 1520)", true},
      {false, true, 1498, 1520,
       "Executor syncing disabled, single-account mode (Executor sequence #: 1520, Config sequence #: 1498)", true},
      {true, false, 1498, 1520, "Executor syncing disabled (Executor sequence #: 1520, Config sequence #: 1498)",
       true},
      {true, true, 1498, 1520, "Rerequesting config messages", false},
      // The account ahead of the executor: a new executor day, asked for from its start.
      {true, true, 1530, 1520, "Ignoring some executor messages", false},
      {true, true, 1530, 1520, "Executor day restarted (Executor sequence #: 1520, Config sequence #: 1530)", false},
      {true, true, 1530, 0, "Executor day restarted (Executor sequence #: 0, Config sequence #: 1530)", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    lines.clear();
    env().multiLink = c.multiLink;
    env().sequenceCheck = c.sync;
    Account& a = Make();
    a.name = "ACC3";
    a.configSequence = c.c;
    auto l = Logon(c.e);
    a.HandleMessage(l.get());
    PumpPending();
    EXPECT_EQ(CountLines(std::string("ExecutorConfigResync ACC3|") + c.line), 1) << Lines();
    EXPECT_EQ(a.impl->dependencyQueue->IsEmpty(), c.released);
  }
}

TEST_F(SyncFixture, HistoryCatchesUpThenDeferredMessagesFollow) {
  Account& a = MakeSynced(1498);
  const std::string s = Unique("SY");
  SymData::Make(s, {}, nullptr, {}, 5, 5, 100, {});
  auto l = Logon(1520);
  a.HandleMessage(l.get());
  // E is 1520, so a live reply numbered 1530 is newer than the history and has to be kept for
  // later, while one numbered 1510 will come again with the replay and would be processed twice if
  // kept.
  auto live = Cancel(1530);
  auto covered = Cancel(1510);
  auto noSequence = Build<MsgRspCancelRejection>();
  auto unnumbered = Build<MsgRspRejection>();
  unnumbered->orderKey = 5;
  unnumbered->reason = "unnumbered";
  a.HandleMessage(live.get());
  a.HandleMessage(covered.get());       // covered by the history: dropped
  a.HandleMessage(noSequence.get());    // no sequence number: deferred, not lost
  a.HandleMessage(unnumbered.get());    // the same for a rejection
  PumpPending();
  EXPECT_EQ(a.configSequence, 1498);
  EXPECT_EQ(recorder.Count(kRejection), 0);
  auto h1 = Replayed(s, 1510);
  auto h2 = ExecutedFill(s, 1520, true);
  // The replayed acknowledgement needs an inside quote. It goes around the waiting logon but can't
  // complete yet, so the history is not finished by it.
  a.HandleMessage(h1.get());  // replayed acknowledgement, held by a symbol-data dependency
  PumpPending();
  EXPECT_FALSE(a.impl->dependencyQueue->IsEmpty());
  a.HandleMessage(h2.get());  // the replayed execution reaches E
  PumpPending();
  // Released: the replayed acknowledgement now waits for its inside quote.
  quotes->Answer("l1", s, L1(4.9, 5.1, 5));
  PumpPending();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  // The account moves from 1498 through 1510 and 1520 to 1530. Had the live cancel with 1510 been
  // kept, it would have followed 1520 and left an OUTOFSEQUENCE line.
  EXPECT_EQ(a.configSequence, 1530);
  EXPECT_EQ(CountLines("OUTOFSEQUENCE"), 0) << Lines();
  // The unnumbered rejection was processed after the history.
  ASSERT_EQ(recorder.Count(kRejection), 1);
  EXPECT_EQ(recorder.Nth<MsgRspRejection>(kRejection)->reason, "unnumbered");
}

TEST_F(SyncFixture, TheEndOfTheReplaySaysHowFarTheHistoryIsComplete) {
  // E 1520, C 1498, no replayed order or execution reaches 1520 (the day's last numbered
  // replies were cancels): the end of the replay alone tells whether the history is whole.
  struct Case {
    int32_t complete;
    bool released;
    const char* line;
  } cases[] = {
      {1520, true, "Rerequesting config messages"},
      {1515, false, "Retrying synchronizing account with executor (1520, 1515)"},
  };
  // Retry delays have a random part; a fixed 7 makes them predictable. The function is
  // process-wide and is put back at the end of the test.
  ExecutorLogonAcceptedDependency::Random() = [] { return 7; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete);
    lines.clear();
    delayed.clear();
    Account& a = MakeSynced(1498);
    // The recorder is shared by both rows, so the messages of this row are found as the difference
    // from the count taken here.
    const int ends = recorder.Count(AccountMessages::kAccountHistoryReceived);
    auto l = Logon(1520);
    a.HandleMessage(l.get());
    auto end = HistoryEnd(c.complete);
    a.HandleMessage(end.get());
    PumpPending();
    EXPECT_EQ(CountLines(c.line), 1) << Lines();
    // The end that completes the history is processed once, after it.
    EXPECT_EQ(recorder.Count(AccountMessages::kAccountHistoryReceived) - ends, c.released ? 1 : 0);
    EXPECT_EQ(a.impl->dependencyQueue->IsEmpty(), c.released) << Lines();
    EXPECT_EQ(CountLines("Retrying"), c.released ? 0 : 1) << Lines();
    // No message numbered 1520 was processed. Once the end of the replay vouches for the history,
    // the account takes over E as its own number; otherwise it stays at 1498 and waits for the
    // retry.
    EXPECT_EQ(a.configSequence, c.released ? 1520 : 1498);
  }
  ExecutorLogonAcceptedDependency::Random() = [] { return std::rand(); };
}

TEST_F(SyncFixture, ThreeEndsOfHistoryWithoutReachingTheExecutorFail) {
  Account& a = MakeSynced(1498);
  ExecutorLogonAcceptedDependency::Random() = [] { return 7; };
  auto l = Logon(1520);
  a.HandleMessage(l.get());
  for (int i = 0; i < 3; ++i) {
    auto end = HistoryEnd();
    a.HandleMessage(end.get());
    if (i < 2) {
      ASSERT_EQ(delayed.size(), 1u);
      // The wait is 5000 ms after the first failed end and 10000 ms after the second, plus the
      // fixed 7, and is given in ticks of which 10000 make a millisecond.
      EXPECT_EQ(delayed[0].delay, (i == 0 ? 5007 : 10007) * int64_t{10000});
      lines.clear();
      RunDelayed();  // the retry asks again
      EXPECT_EQ(CountLines("Rerequesting config messages"), 1);
    }
  }
  // The third end gives up instead of posting another retry, and the user is told through an
  // account message.
  EXPECT_EQ(CountLines("Failed synchronizing account with executor (1520, 1498)"), 1) << Lines();
  auto* text = recorder.Nth<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Unable to retrieve full account history (E:1520, C:1498)");
  // Giving up does not open the queue: messages behind the logon stay held, as processing them
  // would build on an incomplete history.
  EXPECT_FALSE(a.impl->dependencyQueue->IsEmpty());
  ExecutorLogonAcceptedDependency::Random() = [] { return std::rand(); };
}

// ---- complex sets ------------------------------------------------------------------------

class ComplexFixture : public IntakeFixture {
 protected:
  void SetUp() override {
    IntakeFixture::SetUp();
    // The collectors measure their time-outs on this clock, so a test can let 40 seconds pass
    // without waiting.
    plat::SetUtcClock(&clock);
    SymDataQuotes::Set(quotes);
  }
  void TearDown() override {
    plat::SetUtcClock(nullptr);
    // The clock is a member of this fixture. Runs that began before the clock was taken out may
    // still be using it, so they must finish before the fixture can be destroyed.
    ObserverScheduler::Application()->WaitForRuns();  // no run still reads the fixture's clock
    IntakeFixture::TearDown();
  }
  Held<MsgRspOrderExecuted> Leg(const std::string& symbol, int32_t key, int32_t leg, int32_t shares) {
    // Number 0 keeps the legs from raising configSequence, so any rise in these tests comes from
    // the cancel sent behind the set.
    auto m = ExecutedFill(symbol, 0);
    m->orderKey = key;
    m->legNumber = leg;
    m->shares = shares;
    return m;
  }
  // Files a spread that buys 1 and sells 2 directly under its key, as if it were already known to
  // the account. The symbols' data must have been made before, since the legs take it from the
  // table.
  void AddSpread(Account& a, int32_t key, const std::string& s1, const std::string& s2) {
    OrderArgs args;
    args.key = key;
    args.symbol = s1;
    args.legs = {OrderLeg('B', 1, 1, 1, 0, SymbolDataTable::Find(s1), 0),
                 OrderLeg('S', 2, 1, 1, 0, SymbolDataTable::Find(s2), 0)};
    a.ordersByKey[key] = Order::InitNew(args);
  }
  plat::ManualUtcClock clock{1'000'000'000};
};

TEST_F(ComplexFixture, ExecutionSetsCompleteWhenEvenOrAfterTheTimeOut) {
  struct Case {
    const char* name;
    bool knownOrder;
    int32_t leg2Shares;
    bool releasedAtOnce;
  };
  // A set is even when each leg's shares divided by its ratio agree: 100 / 1 and 200 / 2 are both
  // 100, while 150 / 2 is 75. For an unknown order there are no ratios to divide by, so even 100
  // and 200 have to wait.
  std::vector<Case> cases{
      {"1:2 spread filled 100/200 is even", true, 200, true},
      {"1:2 spread filled 100/150 waits", true, 150, false},
      {"order unknown to the account", false, 200, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    delayed.clear();
    Account& a = Make();
    a.name = "ACC4";
    const std::string s1 = Unique("CX"), s2 = Unique("CY");
    SymData::Make(s1, {}, nullptr, {}, 5, 5, 100, {});
    SymData::Make(s2, {}, nullptr, {}, 5, 5, 100, {});
    if (c.knownOrder) AddSpread(a, 500, s1, s2);
    // The second leg is sent first, so the collector can't depend on the legs coming in their own
    // order.
    auto l2 = Leg(s2, 500, 2, c.leg2Shares);
    auto l1 = Leg(s1, 500, 1, 100);
    auto after = Cancel(9);
    a.HandleMessage(l2.get());  // the first execution collects the other
    a.HandleMessage(l1.get());
    a.HandleMessage(after.get());
    PumpPending();
    EXPECT_EQ(a.impl->dependencyQueue->IsEmpty(), c.releasedAtOnce);
    if (c.releasedAtOnce) continue;
    EXPECT_EQ(a.configSequence, 0) << "later messages wait behind the set";
    ASSERT_EQ(delayed.size(), 1u) << "the time-out is armed";
    // Moves one tick beyond 40000 ms, so the deadline has passed whether or not the comparison
    // includes the limit itself.
    clock.Advance(int64_t{40000} * 10000 + 1);
    RunDelayed();
    PumpPending();
    EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
    // The timed-out set is processed as it stands and the cancel behind it follows, so an
    // execution that never gets its counterpart delays the account but does not stop it.
    EXPECT_EQ(a.configSequence, 9);
    EXPECT_EQ(CountLines("ComplexExec ACC4|Uneven complex execution timeout, order 500"), 1) << Lines();
  }
}

TEST_F(ComplexFixture, AcknowledgementSetIsReleasedWhenTheLegsReachTheHighestLeg) {
  Account& a = Make();
  const std::string s1 = Unique("CA"), s2 = Unique("CB");
  SymData::Make(s1, {}, nullptr, {}, 5, 5, 100, {});
  SymData::Make(s2, {}, nullptr, {}, 5, 5, 100, {});
  auto ack = [&](const std::string& symbol, int32_t leg) {
    auto m = Build<MsgRspOrderReceived>();
    m->text = symbol;
    m->legNumber = leg;
    m->orderKey = 600;
    m->historical = true;
    return m;
  };
  // The parent carries leg number 0 and no symbol, and it arrives between the legs. It joins the
  // same set through the order key 600.
  auto leg1 = ack(s1, 1), parent = ack("", 0), leg2 = ack(s2, 2);
  a.HandleMessage(leg1.get());
  a.HandleMessage(parent.get());
  a.HandleMessage(leg2.get());
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 1u) << "one collector holds the set";
  quotes->Answer("l1", s1, L1(4.9, 5.1, 5));
  PumpPending();
  // Both symbols are in the table, so what keeps the set is the quotes alone, and it is released
  // as a whole: leg 1 is not processed ahead of leg 2.
  EXPECT_FALSE(a.impl->dependencyQueue->IsEmpty()) << "leg 2's inside quote is still awaited";
  quotes->Answer("l1", s2, L1(4.9, 5.1, 5));
  PumpPending();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
}

TEST_F(ComplexFixture, CreateRequestSetsAreKeyedByOrderNumberAndLink) {
  env().multiLink = true;  // each device's order 40 gets its own client number
  Account& a = Make();
  const std::string s1 = Unique("CC");
  SymData::Make(s1, {}, nullptr, {}, 5, 5, 100, {});
  // The order number 40 is the same in every request here, because devices number their orders
  // independently; the link id is what keeps their sets apart. Leg 0 is the parent.
  auto request = [&](int32_t linkId, int32_t leg, const std::string& symbol) {
    auto m = Build<MsgReqCreateOrder>(std::string("ACC8"));
    m->symbol = symbol;
    m->linkId = linkId;
    m->referenceId = 40;
    m->legNumber = leg;
    m->isComplex = true;
    return m;
  };
  // Leg 1 of link 7 waits for its parent; the parent of link 8 is another set.
  auto leg1 = request(7, 1, s1), otherParent = request(8, 0, ""), parent = request(7, 0, "");
  a.HandleMessage(leg1.get());
  a.HandleMessage(otherParent.get());
  PumpPending();
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 2u) << "a set of another link is not merged";
  a.HandleMessage(parent.get());
  PumpPending();
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 1u) << "leg 1 and its parent complete the first set";
  // Link 8's parent came first: it takes legs until something else arrives.
  auto otherLeg = request(8, 1, s1);
  a.HandleMessage(otherLeg.get());
  PumpPending();
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 1u) << "a leg after its parent joins the open set";
  // An unrelated message ends the open set of link 8. Before that nothing could tell whether more
  // legs would follow, as a parent does not say how many it has.
  auto after = Cancel(9);
  a.HandleMessage(after.get());
  PumpPending();
  // The set is released; the cancel of a key not yet known waits for the acknowledgements.
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 1u);
  EXPECT_EQ(CountLines("Invalid symbol"), 0) << Lines();
  std::set<int32_t> devices;
  for (const auto& [n, order] : a.ordersByOrderId) {
    devices.insert(order->executorRef);
    // The parent gives the order itself and is not counted among its legs.
    EXPECT_EQ(order->legs.size(), 1u);
  }
  EXPECT_EQ(devices, (std::set<int32_t>{7, 8})) << "each set becomes one order of its device";
}

TEST_F(ComplexFixture, AnOpenCreateRequestSetClosesAfterTheAccountTimeOut) {
  Account& a = Make();
  const std::string s1 = Unique("CD");
  SymData::Make(s1, {}, nullptr, {}, 5, 5, 100, {});
  auto parent = Build<MsgReqCreateOrder>(std::string("ACC8"));
  parent->symbol = s1;
  parent->linkId = 7;
  parent->referenceId = 41;
  // The parent counts units of the spread and the leg gives its ratio, so 2 units of a leg with 3
  // shares leave 2 * 3 = 6 shares pending for sale.
  parent->shares = 2;
  parent->isComplex = true;
  auto leg = Build<MsgReqCreateOrder>(std::string("ACC8"));
  leg->symbol = s1;
  leg->linkId = 7;
  leg->referenceId = 41;
  leg->legNumber = 1;
  leg->shares = 3;
  leg->side = 'S';
  leg->isComplex = true;
  a.HandleMessage(parent.get());
  a.HandleMessage(leg.get());
  PumpPending();
  EXPECT_FALSE(a.impl->dependencyQueue->IsEmpty()) << "nothing says the set is whole yet";
  // Nothing arrives after the leg to close the set, so time has to do it. Without this limit an
  // order whose last message is a leg would never be built.
  clock.Advance(int64_t{40000} * 10000 + 1);
  RunDelayed();
  PumpPending();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  ASSERT_EQ(a.ordersByOrderId.size(), 1u) << Lines();
  auto order = a.ordersByOrderId.begin()->second;
  ASSERT_EQ(order->legs.size(), 1u);
  EXPECT_EQ(order->executorRef, 7);
  auto position = a.positions.find(s1);
  ASSERT_NE(position, a.positions.end());
  EXPECT_EQ(position->second->pendingSellShares, 6) << "units times the leg's ratio";
  EXPECT_EQ(position->second->activeComplexOrders.count(order), 1u);
}

// ---- fills and cancels of keys not yet acknowledged -----------------------------------------

TEST_F(IntakeFixture, AFillOfAnUnknownKeyWaitsForTheOutstandingAcknowledgement) {
  Account& a = Make();
  OrderArgs args;
  args.orderId = 5;
  args.symbol = "AAA";
  // An order with an order number but no key yet, which means its acknowledgement is still
  // outstanding. That is the reason to hold a fill of an unknown key: it may belong to this order.
  a.ordersByOrderId[5] = std::make_shared<Order>(args);
  auto fill = ExecutedFill("AAA", 0);
  fill->orderKey = 321;
  struct Case {
    const char* name;
    int32_t ackKey;
    bool timeOut;
  };
  // The held fill is processed (configSequence takes its number) only after the
  // acknowledgement naming its key, or after the time-out.
  auto held = Cancel(0);
  // A result of true means the message was taken into the queue and the caller must not process it
  // now.
  ASSERT_TRUE(a.HoldUntilAcknowledged(fill.get(), 321, 0, 999999999.0, nullptr));
  EXPECT_FALSE(a.impl->dependencyQueue->IsEmpty());
  auto other = Build<MsgRspOrderReceived>();
  other->orderKey = 999;
  other->text = "BBB";
  a.HandleMessage(other.get());
  PumpPending();
  EXPECT_FALSE(a.impl->dependencyQueue->IsEmpty()) << "an acknowledgement of another key does not release it";
  auto ack = Build<MsgRspOrderReceived>();
  ack->orderKey = 321;
  ack->text = "AAA";
  ack->sequenceNo = 3;
  a.HandleMessage(ack.get());
  PumpPending();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  EXPECT_EQ(a.configSequence, 3);

  // Its own release is not held again; nothing awaited: not held.
  a.Intake().WhileReleasing(fill.get(),
                            [&] { EXPECT_FALSE(a.HoldUntilAcknowledged(fill.get(), 321, 0, 999999999.0, nullptr)); });
  a.ordersByOrderId.clear();
  // With no order waiting for an acknowledgement, nothing could ever explain the key, so holding
  // the fill would be a pointless delay.
  EXPECT_FALSE(a.HoldUntilAcknowledged(fill.get(), 321, 0, 999999999.0, nullptr));

  // With an acknowledgement that never comes, the time-out releases it.
  a.ordersByOrderId[5] = std::make_shared<Order>(args);
  ASSERT_TRUE(a.HoldUntilAcknowledged(fill.get(), 321, 0, 999999999.0, nullptr));
  RunDelayed();
  PumpPending();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
}

// ---- intake per message type ---------------------------------------------------------------

TEST_F(IntakeFixture, WhatTheIntakeTakesWaitsForOrIgnores) {
  SymDataQuotes::Set(quotes);
  env().multiLink = true;
  Account& a = Make();
  a.name = "ACC5";
  // Opens link 1, which makes 1 the account's own link in the echoes below.
  a.OpenLog("ACC5", 1, "pw", "", "device", 0, nullptr);
  const std::string s = Unique("TK");
  SymData::Make(s, {}, nullptr, {}, 5, 5, 100, {});
  auto echo = [&](int32_t linkId) {
    auto m = Build<MsgReqCreateOrder>(std::string("ACC5"));
    m->symbol = s;
    m->linkId = linkId;
    return m;
  };
  // Create-order echoes of the account's own link, or of link 0, are ignored.
  for (int32_t own : {1, 0}) {
    auto e = echo(own);
    a.HandleMessage(e.get());
    EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty()) << own;
  }
  // Another device's order waits for the symbol's inside quote; so does a replayed
  // acknowledgement; a live acknowledgement does not.
  auto other = echo(9);
  a.HandleMessage(other.get());
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 1u);
  // The symbol's data is already in the table, so this answer supplies just the inside quote. The
  // replayed acknowledgement further down subscribes anew and needs an answer of its own.
  quotes->Answer("l1", s, L1(4.9, 5.1, 5));
  PumpPending();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
  auto replayed = Build<MsgRspOrderReceived>();
  replayed->text = s;
  replayed->historical = true;
  a.HandleMessage(replayed.get());
  EXPECT_EQ(a.impl->dependencyQueue->Size(), 1u) << "a replayed acknowledgement waits for its inside quote";
  quotes->Answer("l1", s, L1(4.9, 5.1, 5));
  PumpPending();
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());

  // An end of rows behind a waiting execution is processed after it, and a pending reply too
  // (an account with no order awaiting its acknowledgement).
  Account& b = Make();
  const std::string waiting = Unique("TW");
  auto fill = ExecutedFill(waiting, 0);
  auto rows = Build<nbconfig::ConfigMessages::MsgRspAccountMark>(nbconfig::ConfigMessages::kRspEndConfigRows, uint64_t{0},
                                                       std::string("ACC5"));
  auto pending = Build<MsgRspOrderPending>();
  pending->linkNumber = 50;
  b.HandleMessage(fill.get());
  b.HandleMessage(rows.get());
  b.HandleMessage(pending.get());
  EXPECT_EQ(b.impl->dependencyQueue->Size(), 3u);
  EXPECT_EQ(b.configSequence, 0);
  quotes->Answer("l1", waiting, L1(1, 2, 1.5));
  PumpPending();
  EXPECT_TRUE(b.impl->dependencyQueue->IsEmpty());
  // The fill carries number 0, so the 50 comes from the pending reply and shows that it was
  // processed, after the execution in front of it.
  EXPECT_EQ(b.configSequence, 50);

  // A connection lost of a service other than the account's executor leaves its links alone.
  AccountLink& link = *a.linksById.at(1);
  link.loggedOn = true;
  // The name belongs to another service. Taking any lost connection for the executor's would log
  // the link off while it is still working.
  auto lost = Build<InternalMessages::MsgConnectionLost>(nullptr, std::string("quotes"), false);
  a.HandleMessage(lost.get());
  EXPECT_TRUE(link.loggedOn);
}

TEST_F(IntakeFixture, ReportsHandledOnArrival) {
  Account& a = Make();
  a.name = "ACC6";
  // The reported base amount is multiplied by this before it is stored: 1000 becomes 2000, while
  // the log line keeps the reported 1000.
  a.bpMultiplier.Set(1, 2.0);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  struct Case {
    bool flag;
    // Both rows expect 300. The first report sets it; the second has the flag and brings 7 and 8,
    // which must not replace what the first one left.
    double second;  // the further amount expected afterwards
  } cases[] = {{false, 300}, {true, 300}};
  for (const Case& c : cases) {
    auto bp = Build<MsgRspBuyingPower>();
    bp->amount1 = 1000;
    bp->amount2 = c.flag ? 7 : 300;
    bp->amount3 = c.flag ? 8 : 400;
    bp->flag = c.flag;
    a.HandleMessage(bp.get());
    EXPECT_DOUBLE_EQ(a.baseBP.Get(1), 2000);
    EXPECT_DOUBLE_EQ(a.bpFigures[0].Get(1), c.second) << "a report with the flag set leaves the further amounts";
  }
  EXPECT_EQ(CountLines("BPLog ACC6|Base BP = 1000"), 2) << Lines();
  EXPECT_EQ(recorder.Count(AccountMessages::kBPChange), 2);

  auto max = Build<MsgRspMaxOrderShares>();
  max->maxOrderShares = 500;
  max->maxOrderShares2 = 600;
  max->marginGroup = "ABCD";
  max->routeFlag = 'Z';
  a.HandleMessage(max.get());
  EXPECT_EQ(a.maxOrderShares, 500);
  EXPECT_EQ(a.maxOrderShares2, 600);
  EXPECT_EQ(a.marginGroup, "ABCD");
  EXPECT_EQ(a.routeFlag, 'Z');

  auto position = Build<MsgRspPosition>();
  position->symbol = "IBM";
  position->shares = 200;
  position->price = 170.5;
  // The time counts ticks of 100 ns since 1970, so it stands for 1,734,098,400 seconds. New York
  // is five hours behind UTC in December, hence 09:00:00 in the log line, where the price 170.5 is
  // written with two decimals.
  position->time = 17'340'984'000'000'000;  // 2024-12-13 14:00:00 UTC, 09:00:00 in New York
  a.HandleMessage(position.get());
  EXPECT_EQ(CountLines("POSITION:  ACC6|IBM, 12/13/2024 09:00:00, 200, 170.50"), 1) << Lines();

  auto gross = Build<PortfolioMarginMessages::MsgGrossMargin>(uint64_t{0}, 1234.5);
  a.HandleMessage(gross.get());
  EXPECT_DOUBLE_EQ(a.impl->grossMargin, 1234.5);
  // None of these reports went through the queue, so they also take effect while an execution is
  // waiting there.
  EXPECT_TRUE(a.impl->dependencyQueue->IsEmpty());
}

}  // namespace
