/*
 * Drives a quote's detail object directly, checking how direct book messages turn into montage
 * entries and position events. The fixture configures the shared market data first and then makes
 * a quote that reads it. Book messages go through ApplyEcnMessage, which reports by side what
 * changed, and the results are read from the quote's bid and ask lists. Other tests ask for a
 * book's configuration or the montage filter without sending a message. Settings changed in the
 * middle of a test are picked up by a new quote or by pointing an existing one at the new data.
 */
#include "Business/quotes/QuoteMessages.h"
#include "tests/Business/marketdata/MarketDataTestSupport.h"

using nbrt::Message;
using nbrt::Observer;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbmarketdata::DirectBookLevels;
using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::Quote;
using nbmarketdata::QuoteDetail;

namespace {

using mdtest::MarketDataFixture;
using namespace QuoteMessages;

class QuoteDetailTest : public MarketDataFixture {
 protected:
  void SetUp() override {
    MarketDataFixture::SetUp();
    // The base SetUp must run first because the calls below use its host. The rights are filled
    // before the markets are rebuilt, and the quote comes last so that it starts from the finished
    // configuration.
    rights = {"ECN:ARCA", "ECN:ISLD"};
    GlobalQuoteData::RebuildForMarkets(*host, {"ARCA", "ISLD"}, {"ARCA", "ISLD"});
    GlobalQuoteData::Reconfigure(*host, {}, {"ARCA"}, {}, true, "", false, false, false,
                                 true, {}, false, {{"ARCA", 2}, {"ISLD", 3}});
    quote = Observer::make_shared_d<Quote>(*host, "IBM");
  }
  void TearDown() override {
    // The quote was built on the fixture's host, so it is released before the base class tears
    // down.
    quote.reset();
    MarketDataFixture::TearDown();
  }
  static std::unique_ptr<MsgRspECN> Book(const char* market, std::vector<MsgRspECN::ECNQuote> bids,
                                         std::vector<MsgRspECN::ECNQuote> asks) {
    auto m = std::make_unique<MsgRspECN>();
    m->SetMmid(market);
    m->bids = std::move(bids);
    m->asks = std::move(asks);
    return m;
  }
  std::vector<std::string> Montage(const MMQuoteList& list) {
    std::vector<std::string> out;
    for (const MMQuote& e : list) {
      char buf[96];
      // Prices are compared as text with two decimals, so a difference smaller than half a cent
      // can go unnoticed here.
      std::snprintf(buf, sizeof buf, "%s %.2f %d", e.mmid.c_str(), e.price, e.size);
      out.push_back(buf);
    }
    return out;
  }

  std::shared_ptr<Quote> quote;
};

// The steps build on each other: each one starts from the book and montage the previous one left,
// so their order matters.
TEST_F(QuoteDetailTest, DirectBookLevelsBecomeMontageEntries) {
  QuoteDetail& d = *quote->detail;
  bool bidChanged = false, askChanged = false;
  // Three bid levels go in against a configured depth of 2, so 9.98 stays out of the montage. The
  // third value of a level is its time, and kNoExtra marks a level without one.
  auto book = Book("ARCA", {{10.00, 300, 5}, {9.99, 200, DirectBookLevels::kNoExtra}, {9.98, 100, 7}},
                        {{10.02, 400, 8}});
  EXPECT_TRUE(d.ApplyEcnMessage(book.get(), bidChanged, askChanged));
  EXPECT_EQ(Montage(quote->bids), (std::vector<std::string>{"ARCA 10.00 300", "ARCA 9.99 200"}));  // depth 2
  EXPECT_EQ(Montage(quote->asks), (std::vector<std::string>{"ARCA 10.02 400"}));
  const MMQuote& best = quote->bids.front();
  EXPECT_TRUE(best.marked);
  EXPECT_TRUE(best.inSetB);
  EXPECT_TRUE(best.inSetA);  // ARCA is an extended-session id
  EXPECT_EQ(best.time, 5);
  // Levels are inserted in rising price order: 9.99 comes first and has no time to borrow.
  EXPECT_EQ(std::next(quote->bids.begin())->time, MMQuote::kNoTime);
  EXPECT_TRUE(d.enabledDirectBooks.count("ARCA"));
  ASSERT_TRUE(quote->hasLastInsertedBid);  // a snapshot that moved the best remembers
  EXPECT_EQ(&*quote->lastInsertedBid, &best);

  // The same snapshot again changes no entry.
  const MMQuote* before = &quote->bids.front();
  // True means the snapshot was accepted, not that something changed. The front entry's address is
  // compared because equal values alone would not reveal a replaced entry.
  bidChanged = askChanged = false;
  EXPECT_TRUE(d.ApplyEcnMessage(book.get(), bidChanged, askChanged));
  EXPECT_EQ(&quote->bids.front(), before);
  EXPECT_EQ(quote->bids.size(), 2u);

  // A size change replaces the entry at the same price; the first size is the merge's first.
  MsgRspECNUpdate update;
  // A single-level update: 300 at 10.00 becomes 500 while 9.99 keeps its 200.
  update.SetMmid("ARCA");
  update.side = 'B';
  update.price = 10.00;
  update.size = 500;
  EXPECT_TRUE(d.ApplyEcnMessage(&update, bidChanged, askChanged));
  EXPECT_EQ(Montage(quote->bids), (std::vector<std::string>{"ARCA 10.00 500", "ARCA 9.99 200"}));
  EXPECT_EQ(quote->bids.front().firstSize, 500);
  EXPECT_TRUE(quote->hasLastInsertedBid && quote->lastInsertedBid == quote->bids.begin());  // updates remember

  // An empty snapshot is not applied.
  auto empty = Book("ARCA", {}, {});
  EXPECT_FALSE(d.ApplyEcnMessage(empty.get(), bidChanged, askChanged));
  EXPECT_EQ(quote->bids.size(), 2u);

  // Clearing the book's entries takes them out and merges the levels again.
  d.ClearDirectBookEntries(*d.GetDirectBook("ARCA", false));
  EXPECT_EQ(Montage(quote->bids), (std::vector<std::string>{"ARCA 10.00 500", "ARCA 9.99 200"}));
  EXPECT_EQ(d.GetDirectBook("ARCA", false)->bidEntries.size(), 2u);

  // A level 2 refresh empties the montage and merges the direct book's levels in again.
  QuoteMessages::MsgRspL2Refresh refresh;
  // The refresh brings one bid and no asks. MMAA at 9.98 ranks behind ARCA at 10.00, and the 10.02
  // ask can come back solely from the direct book.
  refresh.text = "IBM";
  refresh.source = 'Q';
  refresh.bids.push_back({});
  refresh.bids.back().mmid = "MMAA";
  refresh.bids.back().price = 9.98;
  refresh.bids.back().size = 1;
  quote->HandleMessage(&refresh);
  EXPECT_EQ(Montage(quote->bids).front(), "ARCA 10.00 500");
  EXPECT_EQ(d.GetDirectBook("ARCA", false)->bidEntries.size(), 2u);
  EXPECT_EQ(Montage(quote->asks), (std::vector<std::string>{"ARCA 10.02 400"}));
}

TEST_F(QuoteDetailTest, BookConfigurationFollowsTheQuote) {
  QuoteDetail& d = *quote->detail;
  auto& arca = *d.GetDirectBook("ARCA", true);
  EXPECT_EQ(arca.depth, 2);
  EXPECT_EQ(arca.priceScale, 10000);  // low 0: below 1.01
  // The book stores its own scale, so it is configured again after the low changes: a low of 5
  // takes it from 10000 to 100.
  quote->low = 5;
  d.ConfigureDirectBook(arca);
  EXPECT_EQ(arca.priceScale, 100);
  // Without the create flag an unknown book is null; with it, a market missing from the depth
  // table still gets a book, at depth 0.
  EXPECT_FALSE(d.GetDirectBook("EDGX", false));
  EXPECT_EQ(d.GetDirectBook("EDGX", true)->depth, 0);  // not in the depth table

  quote->roundLot = 10;
  d.ConfigureDirectBook(arca);
  EXPECT_FALSE(arca.sizesInLots);

  auto canonical = Observer::make_shared_d<Quote>(*host);
  // Set before the book is requested, because the depth is settled when the book is made. The
  // table's 3 for ISLD gives way to 1.
  canonical->canonical = true;
  EXPECT_EQ(canonical->detail->GetDirectBook("ISLD", true)->depth, 1);

  // An excluded market shows nothing.
  GlobalQuoteData::Reconfigure(*host, {}, {}, {}, true, "", false, false, false, true,
                               {"ARCA"}, false, {{"ARCA", 2}});
  // A new quote is made after the reconfiguration. The exclusion wins over the table, which still
  // lists ARCA with depth 2.
  auto other = Observer::make_shared_d<Quote>(*host, "MSFT");
  EXPECT_EQ(other->detail->GetDirectBook("ARCA", true)->depth, 0);
}

TEST_F(QuoteDetailTest, WhichLevel2EntriesTheMontageShows) {
  QuoteDetail& d = *quote->detail;
  struct Case {
    const char* mmid;
    bool shown;
  } before[] = {{"NASD", false}, {"NASQ", false}, {"NSDQ", true}, {"GSCO", true}};
  for (const Case& c : before) EXPECT_EQ(d.ShowsInMontage(c.mmid), c.shown) << c.mmid;
  // Inserted by hand here; an applied book message fills this set itself, as the first test shows
  // for ARCA.
  d.enabledDirectBooks.insert("ISLD");  // the direct book of which NSDQ is the alias
  EXPECT_FALSE(d.ShowsInMontage("NSDQ"));
  EXPECT_FALSE(d.ShowsInMontage("ISLD"));
  EXPECT_TRUE(d.ShowsInMontage("GSCO"));
  GlobalQuoteData::Reconfigure(*host, {}, {}, {}, true, "", false, false, false, true,
                               {"GSCO"}, false, {});
  auto other = Observer::make_shared_d<Quote>(*host, "MSFT");
  EXPECT_FALSE(other->detail->ShowsInMontage("GSCO"));
  // No level 2 message has reached this quote, so the lookup yields the shared empty source;
  // comparing addresses proves it is that very object.
  EXPECT_EQ(&d.Source('Q').bids, &QuoteDetail::EmptySource().bids);
}

TEST_F(QuoteDetailTest, CanonicalQuotesSendPositionEvents) {
  auto canonical = Observer::make_shared_d<Quote>(*host);
  canonical->canonical = true;
  canonical->symbol = "IBM";
  struct Events : Observer {
    void HandleMessage(const Message* m) override {
      if (m->type == kRspPosMan) seen.push_back(static_cast<const MsgRspPosMan*>(m)->number[0]);
    }
    std::vector<int32_t> seen;
  } events;
  canonical->Attach(&events, {-1});
  QuoteDetail& d = *canonical->detail;
  bool bidChanged = false, askChanged = false;
  auto book = Book("NSDQ", {{10.00, 300, 1}}, {{10.02, 400, 2}});
  rights.insert("ECN:NSDQ");
  GlobalQuoteData::RebuildForMarkets(*host, {"NSDQ"}, {"NSDQ"});
  GlobalQuoteData::Reconfigure(*host, {}, {}, {}, true, "", false, false, false, true,
                               {}, false, {{"NSDQ", 1}});
  // The quote was made before the reconfiguration, so it is pointed at the new data. The raw
  // pointer refers to the object the shared one owns, so the two must be replaced together.
  canonical->globalData = host->Quotes().QuoteData();
  canonical->globalRecord = canonical->globalData.get();
  d.ApplyEcnMessage(book.get(), bidChanged, askChanged);
  // The flags set by the apply call decide which events go out, so the calls must run in this
  // order. Both sides were empty before, hence two events.
  d.DirectBookEvents("NSDQ", bidChanged, askChanged);
  EXPECT_NEAR(canonical->insideBid.price, 10.00, 1e-9);
  EXPECT_EQ(canonical->insideBid.size, 300);
  EXPECT_NEAR(canonical->insideAsk.price, 10.02, 1e-9);
  EXPECT_EQ(events.seen.size(), 2u);  // one per changed side
  // The observer is declared after the quote and is destroyed first, so it must be detached while
  // it still exists.
  canonical->Set()->RemoveAll(events.Slot());
}

}  // namespace
