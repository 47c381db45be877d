// The extension view of a quote: end objects hand out the static empty elements, clones keep
// their position while begin objects follow the container, a direct book's bids are walked from
// the highest price, and the view reads the live quote.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/QuoteViews.h"
#include "Business/quotes/QuoteMessages.h"
#include "MarketDataTestSupport.h"
#include "tests/support/HostedObserver.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbmarketdata::FullQuoteView;
using nbmarketdata::MMQuote;
using nbmarketdata::MakeMsgRspError;
using nbmarketdata::Quote;
using nbmarketdata::QuoteDetail;
using nbmarketdata::QuoteFullView;
using nbmarketdata::Trade;

namespace {

using NimbrelTrader::N_QuoteIterator;

// Builds a quote entry with a fixed size of 100. Entries are visible unless the caller passes
// hidden, which the lookup checks depend on.
MMQuote ViewEntry(const std::string& mmid, double price, bool isBid, bool hidden = false) {
  MMQuote e;
  e.mmid = mmid;
  e.price = price;
  e.size = 100;
  e.isBid = isBid;
  e.hidden = hidden;
  return e;
}

// The ids an iterator walk yields from a clone of begin up to end.
std::vector<std::string> WalkIds(N_QuoteIterator* begin, N_QuoteIterator* end) {
  // The walk moves a clone, so the begin object passed in stays where it is and can be used again
  // by the caller.
  std::vector<std::string> ids;
  N_QuoteIterator* it = begin->Clone();
  // The guard ends the walk after 100 steps, so an iterator that never meets its end fails the
  // comparison of ids instead of hanging the test.
  for (int guard = 0; !it->Equals(*end) && guard < 100; ++guard, it->Increment())
    ids.push_back(it->Dereference().GetMMID());
  // The clone belongs to this function and has to be given back through Destroy. The begin and end
  // objects were only borrowed from the view.
  it->Destroy();
  return ids;
}

class QuoteViewsTest : public mdtest::MarketDataFixture {};

// The quote is never filled here, so each end object has nothing real to point at. Dereferencing
// one must still give an element with defined values: empty text, zero price, no time and blanks
// for the single-character fields.
TEST_F(QuoteViewsTest, EndObjectsHandOutTheEmptyElements) {
  auto quote = std::make_shared<Quote>(*host, "ABC");
  QuoteFullView& view = FullQuoteView(*quote);
  EXPECT_EQ(&view, &FullQuoteView(*quote));  // one view per quote
  for (N_QuoteIterator* end : {view.BidsEnd(), view.AsksEnd(), view.SourceBidsEnd('Q')}) {
    const NimbrelTrader::N_Quote& e = end->Dereference();
    EXPECT_STREQ(e.GetMMID(), "");
    EXPECT_FALSE(e.IsBid());
    EXPECT_EQ(e.GetPrice(), 0);
    EXPECT_EQ(e.GetTime(), MMQuote::kNoTime);
    EXPECT_EQ(e.GetCondition(), ' ');
    EXPECT_EQ(e.GetSource(), ' ');
    EXPECT_FALSE(e.IsCrossed());
  }
  EXPECT_EQ(view.TradesEnd()->Dereference().GetPrice(), 0);
  EXPECT_EQ(view.TradesEnd()->Dereference().GetSaleCondition(), ' ');
  EXPECT_STREQ(view.DirectBooksEnd()->Dereference(), "");
  // An empty container: begin equals end, and its element is the empty one too.
  EXPECT_TRUE(view.BidsBegin()->Equals(*view.BidsEnd()));
  EXPECT_STREQ(view.BidsBegin()->Dereference().GetMMID(), "");
  // A book that does not exist gives a null pointer rather than an empty range, so a caller has to
  // check the result before walking it.
  EXPECT_EQ(view.DirectBookBidsBegin("ARCA"), nullptr);  // no such book
  // Destroying a quote's own begin object leaves it in place.
  view.BidsBegin()->Destroy();
  EXPECT_TRUE(view.BidsBegin()->Equals(*view.BidsEnd()));
}

// Entries are put straight into the quote's lists, so what the view returns can only come from
// reading those lists.
TEST_F(QuoteViewsTest, ClonesKeepTheirPositionBeginObjectsFollowTheList) {
  auto quote = std::make_shared<Quote>(*host, "ABC");
  QuoteFullView& view = FullQuoteView(*quote);
  quote->bids.push_back(ViewEntry("NSDQ", 10.00, true));
  quote->bids.push_back(ViewEntry("ARCA", 9.99, true, true));
  N_QuoteIterator* old = view.BidsBegin()->Clone();
  // Inserting in front does not disturb the older clone, which stays on NSDQ. A clone made after
  // the insertion starts at EDGX, the new first entry.
  quote->bids.push_front(ViewEntry("EDGX", 10.01, true));
  N_QuoteIterator* fresh = view.BidsBegin()->Clone();
  EXPECT_STREQ(old->Dereference().GetMMID(), "NSDQ");
  EXPECT_STREQ(fresh->Dereference().GetMMID(), "EDGX");
  EXPECT_FALSE(old->Equals(*fresh));
  // One step takes the fresh clone from EDGX to NSDQ, where the older clone already stands.
  // Equality therefore means the same position, not the same iterator object.
  fresh->Increment();
  EXPECT_TRUE(old->Equals(*fresh));
  old->Decrement();
  EXPECT_STREQ(old->Dereference().GetMMID(), "EDGX");
  old->Destroy();
  fresh->Destroy();
  EXPECT_EQ(WalkIds(view.BidsBegin(), view.BidsEnd()), (std::vector<std::string>{"EDGX", "NSDQ", "ARCA"}));
  // Lookups skip hidden entries.
  EXPECT_NE(view.FindMontageEntry("NSDQ", true), nullptr);
  // ARCA is on the bid side, but it was added with hidden set, so the lookup gives null although
  // the walk above still lists it.
  EXPECT_EQ(view.FindMontageEntry("ARCA", true), nullptr);
  // NSDQ exists as a bid only. The side is part of the lookup, so asking for the ask finds
  // nothing.
  EXPECT_EQ(view.FindMontageEntry("NSDQ", false), nullptr);

  // Prints: a clone of begin walks the ring from its first print.
  Trade t;
  t.price = 10.5;
  t.condition = "@F";
  quote->trades.push_front(t);
  NimbrelTrader::N_TradeIterator* p = view.TradesBegin()->Clone();
  EXPECT_EQ(p->Dereference().GetPrice(), 10.5);
  // The condition text is "@F", and the view hands out its first character only.
  EXPECT_EQ(p->Dereference().GetSaleCondition(), '@');
  // The ring holds a single print, so one step from the first must reach the end object.
  p->Increment();
  EXPECT_TRUE(p->Equals(*view.TradesEnd()));
  p->Destroy();
}

// The book is assembled by hand: the entries live in the quote's own lists, and the book's
// containers map each price to a list iterator.
TEST_F(QuoteViewsTest, DirectBookBidsWalkFromTheHighestPrice) {
  auto quote = std::make_shared<Quote>(*host, "ABC");
  QuoteFullView& view = FullQuoteView(*quote);
  auto book = std::make_shared<QuoteDetail::IntegratedBook>("ABC", "ARCA");
  quote->detail->directBooks["ARCA"] = book;
  // The prices go in out of order, so a walk in list order would give 1001, 1003, 1002 and fail.
  // Each id carries its bid price in cents, rounded because 10.03 * 100 need not be exact. Asks
  // lie one higher but keep the number of the bid price, so A1001 is the ask at 11.01.
  for (double p : {10.01, 10.03, 10.02}) {
    auto it = quote->bids.insert(quote->bids.end(), ViewEntry("ARCA" + std::to_string(std::lround(p * 100)), p, true));
    book->bidEntries.emplace(p, it);
    auto ask = quote->asks.insert(quote->asks.end(), ViewEntry("A" + std::to_string(std::lround(p * 100)), p + 1, false));
    book->askEntries.emplace(p + 1, ask);
  }
  EXPECT_EQ(WalkIds(view.DirectBookBidsBegin("ARCA"), view.DirectBookBidsEnd("ARCA")),
            (std::vector<std::string>{"ARCA1003", "ARCA1002", "ARCA1001"}));
  EXPECT_EQ(WalkIds(view.DirectBookAsksBegin("ARCA"), view.DirectBookAsksEnd("ARCA")),
            (std::vector<std::string>{"A1001", "A1002", "A1003"}));
  EXPECT_STREQ(view.DirectBookBidsEnd("ARCA")->Dereference().GetMMID(), "");
  ASSERT_NE(view.GetDirectBookBest("ARCA", true), nullptr);
  EXPECT_EQ(view.GetDirectBookBest("ARCA", true)->GetPrice(), 10.03);
  // The best entry depends on the side: the highest bid, 10.03, but the lowest ask, 10.01 + 1 =
  // 11.01.
  EXPECT_EQ(view.GetDirectBookBest("ARCA", false)->GetPrice(), 11.01);
  // The direct books by name.
  NimbrelTrader::N_DirectBookIterator* b = view.DirectBooksBegin()->Clone();
  EXPECT_STREQ(b->Dereference(), "ARCA");
  b->Increment();
  EXPECT_TRUE(b->Equals(*view.DirectBooksEnd()));
  b->Destroy();
}

// Records the type of each message in the order of arrival, which is enough to count them and tell
// them apart.
class ViewSeen : public Observer {
 public:
  void HandleMessage(const Message* m) override { types.push_back(m->type); }
  std::vector<uint32_t> types;
};

TEST_F(QuoteViewsTest, TheViewReadsTheLiveQuote) {
  auto quote = std::make_shared<Quote>(*host, "ABC");
  QuoteFullView& view = FullQuoteView(*quote);
  // With 10,000,000 ticks to a second this is one tick short of two seconds. The expected 1 shows
  // that the view cuts off the fraction and does not round.
  quote->lastTime = 19'999'999;
  quote->last = 12.5;
  quote->l1Text = "ABC Corp";
  EXPECT_EQ(view.GetLastTimeSeconds(), 1);
  EXPECT_EQ(view.GetLast(), 12.5);
  EXPECT_STREQ(view.GetL1Text(), "ABC Corp");
  EXPECT_STREQ(view.GetName(), "ABC");
  EXPECT_EQ(view.GetMarginRequirement(), 100.0);  // no symbol data yet
  // A quote whose symbol was refused tells a new observer at once.
  nbtest::HostedObserver<ViewSeen> seen;
  // The flag has to be set before the observer attaches, because it is the attaching that sends
  // the error. Nothing else notifies this quote before the first check.
  quote->pendingError = true;
  const int64_t all = ObserverSet::kAll;
  view.N_Attach(seen.Extension(), &all, 1);
  mdtest::AttachMain();
  nbtest::PumpPending();
  ASSERT_EQ(seen.types.size(), 1u);
  EXPECT_EQ(seen.types[0], QuoteMessages::kRspError);
  view.N_Detach(seen.Extension());
  // After the detach a further error is sent through the quote itself. The count staying at 1 once
  // the queue is pumped shows that the observer is really gone.
  if (NBPtr::buffer_ptr error = MakeMsgRspError()) quote->Notify(error);
  nbtest::PumpPending();
  EXPECT_EQ(seen.types.size(), 1u);
}

}  // namespace
