/*
 * Checks how a Trigger07 buy spreads its shares over a hand-built ask side, reacts to messages and
 * ends. A test fills quote->asks and then calls Launch, whose registry call runs the first pass at
 * once, so road.sent can be compared as soon as it returns. Later events are played by changing a
 * road order's share counts and passing it to Change, or by delivering a quote message. Where the
 * reaction may be queued, nbtest::PumpPending runs it before the result is checked.
 */
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/accounts/Trigger07.h"
#include "SupervisorTestSupport.h"

using nbaccounts::EcnIteratorSettings;
using nbaccounts::OrderRequest;
using nbaccounts::SupervisorRegistry;
using nbaccounts::Trigger07;
using nborders::super_smart;
using nborders::tif;
using nborders::uninitiated;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
namespace QuotePriceSettings = nbmarketdata::QuotePriceSettings;

namespace suptest {
namespace {

class Trigger07Test : public SupervisorFixture {
 protected:
  void SetUp() override {
    SupervisorFixture::SetUp();
    // The settings are one global object, so they are reset here and again in TearDown to keep
    // this ECN list out of other tests.
    EcnIteratorSettings::Instance() = EcnIteratorSettings();
    EcnIteratorSettings::Instance().ecns = {"ARCA", "ISLD"};
    accountServices.marketStatus = [] { return 'F'; };
    quote = QuoteWith("IBM", 9.99, 10.00, 10.00);
    // The qualifier is needed because this class's own Make hides the base one. The account must
    // exist before a test builds an order, which takes accounts_.front().
    AccountFixture::Make(1);
  }
  void TearDown() override {
    EcnIteratorSettings::Instance() = EcnIteratorSettings();
    SupervisorFixture::TearDown();
  }
  // Takes lots, not shares: 3 becomes an entry of 300. Entries are appended in call order without
  // sorting.
  void Ask(const std::string& mmid, double price, int32_t lots, int32_t rank = 0) {
    MMQuote e = BookEntry(mmid, price, lots * 100);
    e.rank = rank;
    quote->asks.push_back(e);
  }
  // A buy at 10.00 with an ample marketable limit.
  std::shared_ptr<Trigger07> Make(int32_t shares, int32_t overspray, std::string postRoute = {}, int64_t tif = 28800,
                                  std::vector<std::string> preferred = {"NSDQ"}) {
    // With a start price of 10.00, the 0.01 gives the pass limit of 10.01 and the 1.00 gives the
    // order's limit of 11.00 seen in the display lines.
    auto t = std::make_shared<Trigger07>(quote, "IBM", accounts_.front().get(), true, 2, preferred,
                                         std::move(postRoute), 0.01, 1.00, overspray, 0, tif, 10.00, shares);
    // Must be set before the order starts, since the first pass already sends. The lambda holds
    // the fixture, so replacing road in mid-test takes effect for later sends.
    t->sender = [this](const OrderRequest& r) { return road(r); };
    return t;
  }
  std::shared_ptr<Trigger07> Launch(int32_t shares, int32_t overspray, std::string postRoute = {},
                                    int64_t tif = 28800) {
    auto t = Make(shares, overspray, std::move(postRoute), tif);
    SupervisorRegistry::Instance().OnNewOrder(t);
    return t;
  }

  // Fixture members rather than test locals, because an order still registered at the end of a
  // test lives on until TearDown empties the registry.
  std::shared_ptr<Quote> quote;
  FakeRoad road;
};

// The overspray of 150 adds one whole lot to each order: 300 + 100 at ARCA and 200 + 100 at NSDQ.
// That leaves 1000 - 700 = 300, which stay unsent because the next price lies past the pass limit.
TEST_F(Trigger07Test, PassWithOverspray) {
  Ask("ARCA", 10.00, 3);
  Ask("NSDQ", 10.01, 2);
  Ask("MMAA", 10.02, 5);  // beyond the pass limit
  auto t = Launch(1000, 150);
  EXPECT_NEAR(t->PassLimit(), 10.01, 1e-9);
  EXPECT_EQ(road.sent, (std::vector<std::string>{"ARCA 400@10.00", "NSDQ 300@10.01"}));
  EXPECT_EQ(t->Remaining(), 300);
  EXPECT_EQ(t->GetPendingShares(), 700);
  EXPECT_EQ(display.lines.back(), "BUYING 1,000 SHARES IBM AT 11.00 ON Super Smart Order");
}

// A candidate takes the entry's whole lots: 250 shares plan 200, and an odd lot alone plans
// nothing beyond the overspray.
TEST_F(Trigger07Test, CandidatesTakeWholeLotsOfTheEntrysShares) {
  Ask("ARCA", 10.00, 2);
  // Changes size alone; lots keeps the value that BookEntry computed, so the two fields disagree
  // on purpose.
  quote->asks.back().size = 250;
  Ask("MMAA", 10.01, 0);
  quote->asks.back().size = 50;
  auto t = Launch(1000, 0);
  EXPECT_EQ(road.sent, std::vector<std::string>{"ARCA 200@10.00"});
  EXPECT_EQ(t->Remaining(), 800);
}

// An entry crossed by a higher ranked one is left out while the level 2 boxes hide crossed
// entries, and taken like any other while they show them (then MMBB, a market maker at the
// same price, shares its entry).
TEST_F(Trigger07Test, CrossedEntriesFollowTheBoxSetting) {
  // The setting is global to the process. The checks below are EXPECTs, which do not leave the
  // function, so the restoring line at the end is reached even when one fails.
  const bool saved = QuotePriceSettings::hideCrossedEntries.load();
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide);
    QuotePriceSettings::hideCrossedEntries = hide;
    quote->asks.clear();
    road.sent.clear();
    Ask("MMAA", 10.00, 2, 2);
    Ask("MMBB", 10.00, 1, 1);
    Ask("MMCC", 10.01, 1);
    auto t = Launch(300, 0);
    EXPECT_EQ(road.sent, hide ? (std::vector<std::string>{"MMBB 100@10.00", "MMCC 100@10.01"})
                              : (std::vector<std::string>{"MMAA 200@10.00", "MMCC 100@10.01"}));
    // Ends this round's order before the book is rebuilt for the next one.
    t->Cancel();
  }
  QuotePriceSettings::hideCrossedEntries = saved;
}

// Price decides first, so MMCC at 10.00 leads although it was added last. At 10.01 the preference
// list decides, putting NSDQ before ARCA whatever the order of adding, and markets outside the
// list come after. Five additions give four candidates.
TEST_F(Trigger07Test, PlanOrderByPriceThenPreference) {
  auto t = Make(100, 0, {}, 28800, {"NSDQ", "ARCA"});
  // Plan() gives a const view; the cast lets the test add candidates by hand. The order is built
  // with Make and not launched, so no pass touches the plan.
  Trigger07::PassPlan& plan = const_cast<Trigger07::PassPlan&>(t->Plan());
  plan.Add({"MMAA", 10.01, 100, false});
  plan.Add({"ARCA", 10.01, 100, true});
  plan.Add({"MMBB", 10.01, 100, false});  // unknown like MMAA at the same price: the same entry
  plan.Add({"NSDQ", 10.01, 100, false});
  plan.Add({"MMCC", 10.00, 100, false});
  std::vector<std::string> order;
  for (auto& c : plan.candidates) order.push_back(c.market);
  EXPECT_EQ(order, (std::vector<std::string>{"MMCC", "NSDQ", "ARCA", "MMAA"}));
}

// Two orders of 200 leave 600 of the 1000; the canceled one gives back 200, hence 800. The update
// naming MMAA then lets both of its prices be taken again, although the order at 10.01 is still
// working.
TEST_F(Trigger07Test, AWorkingMarketMakerIsSkippedUntilItsQuoteChanges) {
  Ask("MMAA", 10.00, 2);
  Ask("MMAA", 10.01, 2);
  auto t = Launch(1000, 0);
  EXPECT_EQ(road.sent, (std::vector<std::string>{"MMAA 200@10.00", "MMAA 200@10.01"}));
  road.sent.clear();
  // The order comes back unfilled: its shares return, the market maker stays out.
  road.orders[0]->canceledShares = 200;
  road.orders[0]->activeShares = 0;
  Change(*t, road.orders[0]);
  // Runs anything queued first, so that an empty list means nothing was sent and not that a pass
  // is still waiting.
  nbtest::PumpPending();
  EXPECT_TRUE(road.sent.empty());
  EXPECT_EQ(t->Remaining(), 800);
  QuoteMessages::MsgRspL2Update l2;
  l2.SetMmid("MMAA");
  Deliver(*t, l2);
  nbtest::PumpPending();
  EXPECT_EQ(road.sent, (std::vector<std::string>{"MMAA 200@10.00", "MMAA 200@10.01"}));
}

// The book is empty, so the first pass finds nothing and all 500 shares go to the post route at
// the order's full limit of 11.00, with a time in force. The supervisor then leaves the registry
// without canceling the posted order.
TEST_F(Trigger07Test, RemainderPostedOnceNothingMoreCanBeTaken) {
  auto t = Launch(500, 0, "NSDQ");
  EXPECT_EQ(road.sent, std::vector<std::string>{"NSDQ 500@11.00 tif"});
  EXPECT_FALSE(Registered(t));
  EXPECT_EQ(CountLines("Super Smart Remainder Posted"), 1);
  EXPECT_EQ(road.orders[0]->cancelType, uninitiated);  // an ordinary order now
}

TEST_F(Trigger07Test, EndingReasonsAndFinishingLines) {
  struct Case {
    const char* name;
    std::string note;
    bool fill;
    // Zero means that the case ends through an order change; any other value is delivered as a
    // market status instead.
    char status;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"fully executed", "", true, 0, "Super Smart Order Finished: 200/200 SHARES IBM AT 10.00/11.00"},
      {"risk", "REJECTED: risk check failed", false, 0,
       "Super Smart Order Finished (executor risk check failed): 0/200 SHARES IBM AT 0.00/11.00"},
      {"short", "REJECTED: short not permissioned", false, 0,
       "Super Smart Order Finished (short not permissioned): 0/200 SHARES IBM AT 0.00/11.00"},
      {"market opens", "", false, 'F', "Super Smart Order Finished: 0/200 SHARES IBM AT 0.00/11.00"},
  };
  Ask("ARCA", 10.00, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a fresh value empties the records but keeps the object's address, which the
    // registry holds as its display pointer.
    display = RecordingDisplay();
    road = FakeRoad();
    auto t = Launch(200, 0);
    // The fixture reports 'F' as market status, so the order is put in 'H' to make the delivered
    // 'F' a change of state.
    t->marketState = 'H';
    ASSERT_EQ(road.orders.size(), 1u);
    if (c.status) {
      QuoteMessages::MsgRspMarketStatus status(c.status);
      Deliver(*t, status);
    } else {
      if (c.fill)
        Fill(road.orders[0], 200);
      else
        Reject(road.orders[0]);
      Change(*t, road.orders[0], c.note);
    }
    EXPECT_FALSE(Registered(t));
    if (!c.fill) {
      // A status change finds the child still working and cancels it under super_smart. A rejected
      // child has no active shares left, so its cancel type stays untouched.
      EXPECT_EQ(road.orders[0]->cancelType, c.status ? super_smart : uninitiated);
    }
    // The finishing line is looked for after the test has given up its own reference and queued
    // work has run; keep both steps ahead of the check.
    t.reset();
    nbtest::PumpPending();
    EXPECT_EQ(display.texts, std::vector<std::string>{c.line});
  }
}

// The road answers with code 5 and a null order. The 200 shares of the attempt must not stay
// counted as pending, so all 500 are still remaining.
TEST_F(Trigger07Test, ASendWithoutAcceptedOrderEndsItAndLeavesNothingPending) {
  Ask("ARCA", 10.00, 2);
  road.refuse["ARCA"] = 5;
  auto t = Launch(500, 0);
  EXPECT_FALSE(Registered(t));
  EXPECT_EQ(CountLines("SendOrder Error"), 1);
  EXPECT_EQ(t->GetPendingShares(), 0);
  EXPECT_EQ(t->Remaining(), 500);
}

// A one-pass order answers false from its start: treated as a start that closed at once, never
// registered; having sent an order it is announced closed, not told it created none.
TEST_F(Trigger07Test, AOnePassOrderClosesAtOnce) {
  Ask("ARCA", 10.00, 2);
  auto t = Launch(200, 0, {}, 0);
  EXPECT_EQ(road.sent, std::vector<std::string>{"ARCA 200@10.00"});
  EXPECT_FALSE(Registered(t));
  EXPECT_TRUE(t->closing);
  EXPECT_EQ(display.lines, std::vector<std::string>{"Super Smart Order CLOSED (BUYING 200 SHARES IBM AT 11.00)"});
  EXPECT_TRUE(display.texts.empty());
  EXPECT_EQ(display.rows, std::vector<std::string>{"remove Super Smart Order"});

  // Nothing to take at all: the fill-or-kill text.
  quote->asks.clear();
  // Clears the lines and texts of the first order, so that texts.front() can belong to the second
  // one alone.
  display = RecordingDisplay();
  auto u = Launch(200, 0, {}, 0);
  EXPECT_FALSE(Registered(u));
  EXPECT_EQ(display.texts.front(), "Fill or Kill order created no orders.");
}

}  // namespace
}  // namespace suptest
