/*
 * Drives a Trigger buy through its price limit, its sweep of the book, rejections, cancellation
 * and market events. The order works through an iterator that does the sending, so the fake road
 * is attached there. Launch registers the order and lets it sweep the asks already in the quote;
 * afterwards a test changes the quote or a child order and delivers the matching message. The
 * default ask of 10.02 plus a through of 0.05 gives the limit of 10.07 that recurs in the expected
 * texts.
 */
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/accounts/Trigger.h"
#include "Business/marketdata/QuoteDetail.h"
#include "SupervisorTestSupport.h"
#include "net/InternalMessages.h"

using nbaccounts::EcnIteratorSettings;
using nbaccounts::OrderRequest;
using nbaccounts::SupervisorRegistry;
using nbaccounts::Trigger;
using nborders::smart;
using nborders::tif;
using nborders::uninitiated;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace InternalMessages = nbnet::InternalMessages;

using nbmarketdata::Quote;
using nbmarketdata::QuoteDetail;

namespace suptest {
namespace {

class TriggerTest : public SupervisorFixture {
 protected:
  void SetUp() override {
    SupervisorFixture::SetUp();
    EcnIteratorSettings::Instance() = EcnIteratorSettings();
    accountServices.marketStatus = [] { return 'F'; };
    quote = QuoteWith("IBM", 10.00, 10.02, 10.01);
    // Qualified because the Make below hides the base's; it creates the account that
    // accounts_.front() refers to.
    AccountFixture::Make(1);
  }
  void TearDown() override {
    EcnIteratorSettings::Instance() = EcnIteratorSettings();
    SupervisorFixture::TearDown();
  }
  // The size is in shares here, and BookEntry derives the lots from it.
  void Ask(const std::string& mmid, double price, int32_t size) { quote->asks.push_back(BookEntry(mmid, price, size)); }
  // A buy of the shares at the far side plus through, allowance 0.10.
  std::shared_ptr<Trigger> Make(int32_t shares, double through, std::string postRoute = {}, int64_t tif = 28800,
                                bool buy = true) {
    // The target is read from the quote at construction, so a test that wants another starting
    // price must change the quote before calling Make. Of the two sets, the first names the
    // markets the order may take; the second is left empty.
    auto t = std::make_shared<Trigger>(quote, "IBM", accounts_.front().get(), buy, through,
                                       Trigger::GetTargetPrice(*quote, buy, 2), 0.10, shares, tif, 0,
                                       std::set<std::string>{"ARCA", "ISLD", "MMAA"}, std::set<std::string>{}, 0,
                                       2, std::move(postRoute));
    // Has to be in place before the order is launched, because the first sweep sends from within
    // OnNewOrder.
    t->Iterator()->sender = [this](const OrderRequest& r) { return road(r); };
    return t;
  }
  std::shared_ptr<Trigger> Launch(int32_t shares, double through, std::string postRoute = {}, int64_t tif = 28800) {
    auto t = Make(shares, through, std::move(postRoute), tif);
    SupervisorRegistry::Instance().OnNewOrder(t);
    return t;
  }

  std::shared_ptr<Quote> quote;
  FakeRoad road;
};

// The limit is the target plus 0.05, held between the starting 10.05 and 10.15, which is the start
// plus the allowance of 0.10. A target of 10.20 would give 10.25 and is cut to 10.15; 9.90 would
// give 9.95 and is raised to 10.05. UpdatePrice returns true when the limit itself changes, so
// 10.30 and 9.80 answer false. Each step starts from the limit left by the one before, so their
// order matters.
TEST_F(TriggerTest, UpdatePriceFollowsTheTargetWithinTheAllowance) {
  struct Step {
    double target;  // the visible ask
    bool moved;
    double limit;
  };
  // Set before Make, which takes the starting target from it.
  quote->visibleAsk = 10.00;
  auto t = Make(100, 0.05);
  ASSERT_DOUBLE_EQ(t->Limit(), 10.05);
  const std::vector<Step> steps = {
      {10.05, true, 10.10}, {10.05, false, 10.10}, {10.20, true, 10.15}, {10.30, false, 10.15},
      {9.90, true, 10.05},  {9.80, false, 10.05},
  };
  for (const Step& s : steps) {
    quote->visibleAsk = s.target;
    EXPECT_EQ(t->UpdatePrice(), s.moved) << s.target;
    EXPECT_NEAR(t->Limit(), s.limit, 1e-9) << s.target;
  }
}

TEST_F(TriggerTest, SweepsTheBookAndFinishesWhenFullyExecuted) {
  Ask("ARCA", 10.02, 200);
  Ask("MMAA", 10.03, 300);
  Ask("MMBB", 10.03, 300);  // not allowed
  auto t = Launch(500, 0.05);
  EXPECT_EQ(road.sent, (std::vector<std::string>{"ARCA 200@10.02", "MMAA 300@10.03"}));
  EXPECT_EQ(display.lines.back(), "BUYING 500 SHARES IBM AT 10.07 ON Smart Order");
  EXPECT_EQ(CountLines("Starting"), 1);
  // The first fill leaves 300 shares working, so the order must stay registered until the second.
  // The average is (200 x 10.02 + 300 x 10.03) / 500 = 10.026, printed as 10.03.
  Fill(road.orders[0], 200);
  Change(*t, road.orders[0]);
  EXPECT_TRUE(Registered(t));
  Fill(road.orders[1], 300);
  Change(*t, road.orders[1]);
  EXPECT_FALSE(Registered(t));
  EXPECT_EQ(CountLines("Fully Executed"), 1);
  EXPECT_EQ(t->GetExecutedShares(), 500);
  t.reset();
  EXPECT_EQ(display.texts, std::vector<std::string>{"Smart Order Finished: 500/500 SHARES IBM AT 10.03/10.07"});
}

// After the rejection 200 shares are free again, but ARCA is barred at 10.02 and the 300 at MMAA
// already have an order against them, so nothing goes out.
TEST_F(TriggerTest, RejectionsExcludeTheMarketAtThatPriceUntilItsBookChanges) {
  Ask("ARCA", 10.02, 200);
  Ask("MMAA", 10.05, 300);
  auto t = Launch(500, 0.05);
  ASSERT_EQ(road.sent.size(), 2u);
  road.sent.clear();
  Reject(road.orders[0]);
  Change(*t, road.orders[0]);  // ARCA out at 10.02; the pass sends nothing there again
  EXPECT_TRUE(road.sent.empty());
  EXPECT_TRUE(t->Iterator()->IsExcluded("ARCA", 10.02));

  // A change on the bid side says nothing new about the offers a buy takes, so the exclusion has
  // to survive it.
  QuoteMessages::MsgRspECNUpdate ownSide;
  ownSide.SetMmid("ARCA");
  ownSide.side = 'B';
  Deliver(*t, ownSide);
  EXPECT_TRUE(t->Iterator()->IsExcluded("ARCA", 10.02));
  QuoteMessages::MsgRspECN book;
  book.SetMmid("ARCA");
  Deliver(*t, book);  // lifted: the pass takes ARCA again
  EXPECT_EQ(road.sent, std::vector<std::string>{"ARCA 200@10.02"});
}

TEST_F(TriggerTest, ARiskRejectionEndsTheOrderWithItsFinishingLine) {
  Ask("ARCA", 10.02, 200);
  Ask("MMAA", 10.03, 300);
  // ARCA alone covers the 200 shares, which leaves MMAA untouched for the pass that follows the
  // rejection.
  auto t = Launch(200, 0.05);
  ASSERT_EQ(road.sent, std::vector<std::string>{"ARCA 200@10.02"});
  Reject(road.orders[0]);
  // Set after the launch and before the change, so that it is the retry that gets refused.
  road.refuse["MMAA"] = 21;  // the pass after the rejection fails: "No Iterating", then the reason
  Change(*t, road.orders[0], "REJECTED: risk check failed");
  EXPECT_EQ(CountLines("No Iterating"), 1) << Lines();
  EXPECT_EQ(CountLines("Risk check rejected"), 1) << Lines();
  EXPECT_FALSE(Registered(t));
  t.reset();
  ASSERT_EQ(display.texts.size(), 1u);
  EXPECT_EQ(display.texts[0], "Smart Order Finished (executor risk check failed): 0/200 SHARES IBM AT 0.00/10.07");
}

TEST_F(TriggerTest, PostRouteSweepsOnceThenPostsTheRest) {
  Ask("ARCA", 10.02, 200);
  auto t = Launch(500, 0.05, "NSDQ");
  EXPECT_EQ(road.sent, (std::vector<std::string>{"ARCA 200@10.02", "NSDQ 300@10.07 tif"}));
  // Its start answers false: closed at once and never registered; both orders keep working.
  EXPECT_TRUE(t->closing);
  EXPECT_FALSE(Registered(t));
  EXPECT_EQ(display.lines, std::vector<std::string>{"Smart Order CLOSED (BUYING 500 SHARES IBM AT 10.07)"});
  EXPECT_EQ(display.rows, std::vector<std::string>{"remove Smart Order"});
  EXPECT_EQ(road.orders[0]->cancelType, uninitiated);
  EXPECT_EQ(road.orders[1]->cancelType, uninitiated);
}

// Cancel marks both children but cannot end the order yet, because either may still fill. The fill
// of 200 leaves 300 working elsewhere, so the order remains registered to receive that change, and
// it leaves once no child has active shares.
TEST_F(TriggerTest, ACancelledOrderStaysUntilItsChildrenEnd) {
  Ask("ARCA", 10.02, 200);
  Ask("MMAA", 10.03, 300);
  auto t = Launch(500, 0.05);
  t->Cancel();
  EXPECT_TRUE(Registered(t));
  EXPECT_EQ(road.orders[0]->cancelType, smart);
  EXPECT_EQ(road.orders[1]->cancelType, smart);
  Fill(road.orders[0], 200);  // filled before the cancel reached it
  Change(*t, road.orders[0]);
  EXPECT_TRUE(Registered(t));
  // Both counts are set by hand, as no account is processing the cancel here.
  road.orders[1]->canceledShares = 300;
  road.orders[1]->activeShares = 0;
  Change(*t, road.orders[1]);
  EXPECT_FALSE(Registered(t));
}

// The single child fills completely after Cancel, so no cancellation will follow; the fill itself
// has to release the order from the registry.
TEST_F(TriggerTest, ALastFullExecutionWhileClosingStillFinishes) {
  Ask("ARCA", 10.02, 200);
  auto t = Launch(200, 0.05);
  t->Cancel();  // the fill was already on its way
  Fill(road.orders[0], 200);
  Change(*t, road.orders[0]);
  EXPECT_FALSE(Registered(t));
}

TEST_F(TriggerTest, MarketStatusSymbolStateAndConnectionLoss) {
  // Launched on an empty book, so the order stays registered with all 500 shares unsent and each
  // later send can be tied to the message that caused it.
  auto t = Launch(500, 0.05);
  ASSERT_TRUE(road.sent.empty());
  // Adding an entry sends nothing by itself; the order looks at the book again when a message
  // makes it do so. Status 'P' does not, 'H' does.
  Ask("ARCA", 10.02, 200);
  QuoteMessages::MsgRspMarketStatus pre('P');
  Deliver(*t, pre);
  EXPECT_TRUE(road.sent.empty());
  QuoteMessages::MsgRspMarketStatus halted('H');
  Deliver(*t, halted);
  EXPECT_EQ(road.sent, std::vector<std::string>{"ARCA 200@10.02"});

  // A reference to the map's slot, so the assignment below stores the book in the quote. This book
  // is separate from quote->asks, which has no ISLD entry.
  auto& book = quote->detail->directBooks["ISLD"];
  book = std::make_shared<QuoteDetail::IntegratedBook>("IBM", "ISLD");
  book->askLevels[10.03] = {10.03, 100};
  QuoteMessages::MsgRspL2Update l2;
  l2.condition[1] = 'U';
  Deliver(*t, l2);  // the ECN book alone, then the level 2 reprice pass
  EXPECT_EQ(road.sent[1], "ISLD 100@10.03");

  // Moves the limit to 10.06 + 0.05 = 10.11 first; otherwise the return to the starting 10.07 on
  // connection loss could not be seen.
  quote->visibleAsk = 10.06;
  t->UpdatePrice();
  ASSERT_NEAR(t->Limit(), 10.11, 1e-9);
  InternalMessages::MsgConnectionLost lost(nullptr, "host", false);
  Deliver(*t, lost);
  EXPECT_EQ(road.orders[0]->cancelType, smart);
  EXPECT_NEAR(t->Limit(), 10.07, 1e-9);
  // The iterator keeps a limit of its own, which must go back together with the order's, or later
  // sweeps would still use the higher price.
  EXPECT_NEAR(t->Iterator()->LimitPrice(), 10.07, 1e-9);
}

// Fields are chosen by number, and the number past the last one must answer false. Nothing is
// launched, since the values are known from construction: the price is 10.02 + 0.05.
TEST_F(TriggerTest, StateLogShowsTheSmartFields) {
  auto t = Make(500, 0.05);
  std::string label, value;
  ASSERT_TRUE(t->DescribeField(8, label, value));
  EXPECT_EQ(label + " " + value, "Through 0.05");
  ASSERT_TRUE(t->DescribeField(10, label, value));
  EXPECT_EQ(label + " " + value, "Price 10.07");
  EXPECT_FALSE(t->DescribeField(12, label, value));
}

}  // namespace
}  // namespace suptest
