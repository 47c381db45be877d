// A position following its quotes, fed one message at a time from scenario tables; market
// data attachment; pending shares; release queues.
#include <gtest/gtest.h>

#include "PositionTestSupport.h"
#include "Business/quotes/QuoteMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;

using nbaccounts::Position;
using nborders::Order;
using nborders::OrderArgs;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace AccountPositions = nbaccounts::AccountPositions;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbmarketdata::Quote;

namespace {

using namespace postest;
using namespace QuoteMessages;

// Builds a ready-to-feed message of type M. The symbol goes into text before fill runs, so a fill
// only sets what its scenario needs and leaves the other fields as New made them. The const_cast
// lets the message be written in place in its own buffer, and the caller gets the only reference.
template <class M>
NBPtr::buffer_ptr Make(const std::string& symbol, std::function<void(M&)> fill) {
  NBPtr::buffer_ptr b = M::New(nullptr);
  auto* m = const_cast<M*>(MessageIn<M>(b));
  m->text = symbol;
  fill(*m);
  return b;
}

// Calls the handler directly, without passing through a quote or a post, so its effects can be
// checked on the next line. Use it inside Run, because the position then works on its own strand.
// The buffer stays with the caller during the call.
void Feed(Position& p, const NBPtr::buffer_ptr& b) { p.HandleMessage(Message::FromItem(b.get())); }

// The rows run in order on one position, so each starts from the prices the row before left. The
// mid row shows the fallback: last is 0, the mid of 49 and 51 is 50, and 50 × 1.5 is again 75, so
// no change is posted. Reordering the rows changes what they expect.
TEST_F(PositionFixture, LevelOneOfTheOptionAndItsUnderlier) {
  struct Row {
    const char* symbol;
    double last, bid, ask;
    bool refresh;
    double underlierPrice, posBid, posAsk;
    int changes;
    int bpStarts;
    const char* marginRefresh;  // "" when none
  } rows[] = {
      {"SPX", 50, 49, 51, false, 75, 0, 0, 1, 0, ""},       // last × ratio 1.5
      {"SPX", 0, 49, 51, false, 75, 0, 0, 0, 0, ""},        // mid gives the same price: no change
      {"SPX", 0, 0, 51, true, 75, 0, 0, 0, 0, "SPX"},       // no valid bid: price kept, not scaled again
      {"SPX", 0, 59, 61, false, 90, 0, 0, 1, 0, ""},        // mid 60
      {"!SPXC", 0, 1.2, 1.4, false, 90, 1.2, 1.4, 1, 1, ""},  // own symbol
      {"!SPXC", 0, 1.2, 1.4, true, 90, 1.2, 1.4, 1, 1, ""},   // options never refresh margins
      {"MSFT", 10, 9, 11, true, 90, 1.2, 1.4, 0, 0, "SPX"},  // another symbol: only the margin refresh
  };
  Run([&] {
    auto spx = Equity("SPX", 40);
    // Multiplier 150 over unit value 100 gives the ratio 1.5 that scales each underlier price
    // below.
    auto p = account->GetOrCreatePosition(Option("!SPXC", spx, 'C', 150, 100));
    EXPECT_DOUBLE_EQ(p->underlierRatio, 1.5);
    for (const Row& r : rows) {
      // Drops what construction or the previous row recorded, so the counts below belong to this
      // row alone. The position's own prices are kept.
      account->Clear();
      Feed(*p, Make<MsgRspL1>(r.symbol, [&](MsgRspL1& m) {
        m.last = r.last;
        m.bid = r.bid;
        m.ask = r.ask;
        m.marginFlag = r.refresh;
      }));
      EXPECT_DOUBLE_EQ(p->underlierPrice, r.underlierPrice) << r.symbol << r.bid;
      EXPECT_DOUBLE_EQ(p->bid, r.posBid) << r.symbol << r.bid;
      EXPECT_DOUBLE_EQ(p->ask, r.posAsk) << r.symbol << r.bid;
      // TakeChanges also empties the message list, so it can be asked only once per row.
      EXPECT_EQ(account->TakeChanges().size(), static_cast<size_t>(r.changes)) << r.symbol << r.bid;
      EXPECT_EQ(account->bpJobStarts, r.bpStarts) << r.symbol << r.bid;
      // The count and value constructor gives a vector of one symbol when a refresh is expected
      // and an empty vector for "". The refresh names the underlier SPX even when the message was
      // for MSFT.
      EXPECT_EQ(account->marginRefreshes, std::vector<std::string>(*r.marginRefresh ? 1 : 0, r.marginRefresh))
          << r.symbol << r.bid;
    }
    EXPECT_EQ(p->quoteCondition, 'N');

    // A level 1 change only refreshes the margins, for refreshed non-option, non-index symbols.
    struct Change {
      // An empty symbol counts as neither option nor index, so it still refreshes once.
      const char* symbol;
      bool refresh;
      size_t refreshes;
    } changes[] = {{"SPX", true, 1}, {"SPX", false, 0}, {"!SPXC", true, 0}, {".SPX", true, 0}, {"", true, 1}};
    for (const Change& c : changes) {
      account->Clear();
      Feed(*p, Make<MsgRspL1Change>(c.symbol, [&](MsgRspL1Change& m) { m.marginFlag = c.refresh; }));
      EXPECT_EQ(account->marginRefreshes.size(), c.refreshes) << c.symbol << c.refresh;
      // A level 1 change carries no price into the position, so no message may reach the
      // observers.
      EXPECT_TRUE(account->messages.empty());
    }
  });
}

// The underlier's level 1 updates give its price scaled by the deliverable ratio, as its first
// reply does: an adjusted option's figures keep one scale from the reply on.
TEST_F(PositionFixture, TheUnderliersUpdatesKeepTheDeliverableRatio) {
  // The rows build on each other. The last one has no bid, so 90 must stay; applying the ratio to
  // the stored price again would give 135.
  struct Row {
    double last, bid, ask;
    double underlierPrice;
  } rows[] = {
      {52, 51, 53, 78},   // last × ratio 1.5
      {0, 59, 61, 90},    // mid 60 × 1.5
      {0, 0, 61, 90},     // no valid bid: the price stays, not scaled again
  };
  Run([&] {
    auto spx = Equity("SPX", 40);
    auto p = account->GetOrCreatePosition(Option("!SPXC", spx, 'C', 150, 100));
    ASSERT_DOUBLE_EQ(p->underlierRatio, 1.5);
    // The first reply sets the scale: 50 × 1.5 is 75. An update that stored the raw last of 52 in
    // place of 78 would put two scales in one field.
    Feed(*p, Make<MsgRspL1>("SPX", [&](MsgRspL1& m) { m.last = 50; }));
    ASSERT_DOUBLE_EQ(p->underlierPrice, 75);
    for (const Row& r : rows) {
      Feed(*p, Make<MsgRspL1Update>("SPX", [&](MsgRspL1Update& m) {
        m.last = r.last;
        m.bid = r.bid;
        m.ask = r.ask;
      }));
      EXPECT_DOUBLE_EQ(p->underlierPrice, r.underlierPrice) << r.last << " " << r.bid;
    }
  });
}

// The flag belongs to the position's quote, not to the message. With it off, the first row leaves
// the bid at 0, yet the sizes and the underlier price are still taken from the same update.
TEST_F(PositionFixture, LevelOneUpdatesTakeTheInsideOnlyUnderTheInsideUpdateFlag) {
  struct Row {
    bool insideFlag;
    double bid, ask;
    double posBid;
    int changes;
  } rows[] = {
      {false, 10.0, 10.1, 0, 0},
      {true, 10.0, 10.1, 10.0, 1},
      {true, 10.0, 10.1, 10.0, 0},  // same inside: nothing to show
      {true, 10.05, 10.1, 10.05, 1},
  };
  Run([&] {
    auto p = account->GetOrCreatePosition(Equity("IBM"));
    // The equity gets its quote by hand here, since the rows below set the flag through p->quote.
    p->SetQuote(nbmarketdata::NoSessionMarketData().Quotes().GetFixed("IBM", true));
    for (const Row& r : rows) {
      p->quote->insideUpdate = r.insideFlag;
      account->Clear();
      Feed(*p, Make<MsgRspL1Update>("IBM", [&](MsgRspL1Update& m) {
        m.bid = r.bid;
        m.ask = r.ask;
        m.bidSize = 3;
        m.askSize = 4;
        // With no last price the underlier price has to come from the mid, for example 10.05 from
        // 10.0 and 10.1.
        m.last = 0;
      }));
      EXPECT_DOUBLE_EQ(p->bid, r.posBid) << r.insideFlag << r.bid;
      // Expected in the first row too: the bid size is taken whether or not the flag lets the
      // prices through.
      EXPECT_EQ(p->bidSize, 3);
      // An equity is its own underlier: the update's mid is its underlier price.
      EXPECT_DOUBLE_EQ(p->underlierPrice, (r.bid + r.ask) / 2);
      // The row's change count is checked against the BP job starts: an inside that is new starts
      // the job once, a repeated one does not.
      EXPECT_EQ(account->bpJobStarts, r.changes) << r.insideFlag << r.bid;
    }
  });
}

// One position goes through all the rows, so last, nyseLast and the newest trade time carry over.
// The NYSEARCA row moves last to 12.5 but leaves nyseLast at 12, which shows that the market name
// must match as a whole and not by its beginning.
TEST_F(PositionFixture, TradesAndCorrections) {
  enum Kind { kList, kEmptyList, kUpdate, kUpdateNotEligible, kCorrection, kOptionUpdate };
  struct Row {
    Kind kind;
    double price;
    int64_t time;
    const char* center;
    double last, nyseLast;
    const char* changes;  // flags of posted changes
  } rows[] = {
      {kList, 10.0, 10, "", 10.0, 0, "25"},
      {kUpdate, 11.0, 5, "", 10.0, 0, ""},           // older than the newest: ignored
      {kUpdate, 12.0, 0, "NYSE", 12.0, 12.0, "25"},  // no time: always taken
      {kUpdate, 12.5, 20, "NYSEARCA", 12.5, 12.0, "25"},
      {kUpdateNotEligible, 13.0, 30, "NYSE", 12.5, 12.0, ""},
      {kCorrection, 12.75, 0, "", 12.75, 12.0, "25"},
      {kEmptyList, 0, 0, "", 12.75, 12.0, ""},
      {kUpdate, 0, 40, "NYSE", 12.75, 12.0, ""},  // price 0 changes nothing
      {kOptionUpdate, 12.9, 50, "", 12.9, 12.0, "25"},
  };
  Run([&] {
    auto p = account->GetOrCreatePosition(Equity("IBM"));
    for (const Row& r : rows) {
      account->Clear();
      NBPtr::buffer_ptr b;
      switch (r.kind) {
        case kList:
        case kEmptyList:
          b = Make<MsgRspTRADE>("IBM", [&](MsgRspTRADE& m) {
            // The message goes out with no ticks at all; the position must keep its last price and
            // post nothing.
            if (r.kind == kEmptyList) return;
            m.ticks.emplace_back();  // an older print first: the newest is the last one
            // The price 1 is a marker: if the position read the first tick instead of the last,
            // last would become 1 and not 10.
            m.ticks.back().price = 1;
            m.ticks.emplace_back();
            m.ticks.back().price = r.price;
            m.ticks.back().time = r.time;
            m.ticks.back().market = r.center;
          });
          break;
        case kUpdate:
        case kUpdateNotEligible:
          b = Make<MsgRspTRADEUpdate>("IBM", [&](MsgRspTRADEUpdate& m) {
            m.price = r.price;
            m.size = 100;
            m.time = r.time;
            m.market = r.center;
            // The values 3 and 2 differ in the lowest bit, and only with that bit set may the
            // trade change last. The row with 2 has a newer time and a valid price, so the bit
            // alone holds it back.
            m.flags = r.kind == kUpdate ? 3 : 2;
          });
          break;
        case kCorrection:
          // A correction takes its new price from the first element. No time is set, and the price
          // replaces last although earlier trades carried times.
          b = Make<MsgRspTRADECorrection>("IBM", [&](MsgRspTRADECorrection& m) { m.price[0] = r.price; });
          break;
        case kOptionUpdate:
          b = Make<MsgRspOptionTradeUpdate>("IBM", [&](MsgRspOptionTradeUpdate& m) {
            m.price = r.price;
            m.time = r.time;
          });
          break;
      }
      Feed(*p, b);
      EXPECT_DOUBLE_EQ(p->last, r.last) << r.price << r.center;
      EXPECT_DOUBLE_EQ(p->nyseLast, r.nyseLast) << r.price << r.center;
      std::string flags;
      // Each record reads flag/shares/note, and only the part before the first slash is kept. The
      // flags are joined without a separator, so one change gives "25" and an unwanted second one
      // would give "2525".
      for (const std::string& c : account->TakeChanges()) flags += c.substr(0, c.find('/'));
      EXPECT_EQ(flags, r.changes) << r.price << r.center;
    }
  });
}

// The pair is replaced as a whole. In the second row the first bid of 1.0 is usable, but its ask
// is 0, so both sides come from the second pair, 0.9 and 1.3, and the two pairs are never mixed.
// The value 999999999 counts as a missing ask just as 0 does.
TEST_F(PositionFixture, OptionInsideFallsBackToTheSecondPair) {
  struct Row {
    bool update;
    double b1, a1, b2, a2;
    double bid, ask;
    int changes;
  } rows[] = {
      {false, 1.0, 1.2, 0.9, 1.3, 1.0, 1.2, 1},
      {false, 1.0, 0, 0.9, 1.3, 0.9, 1.3, 1},          // no first ask: the second pair
      {false, 1.0, 999999999.0, 0.9, 1.3, 0.9, 1.3, 0},  // same inside again
      {true, 0.95, 1.25, 0, 0, 0.95, 1.25, 1},
  };
  Run([&] {
    auto p = account->GetOrCreatePosition(Option("!IBMC", Equity("IBM")));
    for (const Row& r : rows) {
      account->Clear();
      NBPtr::buffer_ptr b =
          r.update ? Make<MsgRspOptionLevel1Update>("!IBMC", [&](MsgRspOptionLevel1Update& m) {
            // An update carries one pair only, so b2 and a2 of its row are not used and there is
            // nothing to fall back to.
            m.price = {r.b1, r.a1};
            m.number = {5, 6};
          })
                   : Make<MsgRspOptionLevel1Static>("!IBMC", [&](MsgRspOptionLevel1Static& m) {
                       m.price = {r.b1, r.a1, r.b2, r.a2};
                       m.number = {5, 6};
                     });
      Feed(*p, b);
      EXPECT_DOUBLE_EQ(p->bid, r.bid) << r.a1;
      EXPECT_DOUBLE_EQ(p->ask, r.ask) << r.a1;
      // The size comes from the second number in each row, also when the prices were taken from
      // the second pair.
      EXPECT_EQ(p->askSize, 6);
      EXPECT_EQ(account->TakeChanges().size(), static_cast<size_t>(r.changes)) << r.a1;
      EXPECT_EQ(account->bpJobStarts, 1);  // the timers start in every case
    }
  });
}

// The types are listed in posting order: the position's own change comes first, then the forwarded
// event. The OPEN row sets no bid and is not forwarded either. The row with direction 'S' posts a
// change while the bid stays at 10.
TEST_F(PositionFixture, PositionEventsPostChangesAndAreForwarded) {
  struct Row {
    const char* text;
    double p1, p2;
    char direction;
    double bid;
    std::vector<uint32_t> types;  // posted to the account's observers
  } rows[] = {
      {"OPEN", 10.0, 10.1, 'B', 0, {}},
      {"NSDQ", 10.0, 10.1, 'B', 10.0, {AccountMessages::kPositionChange, kRspPosMan}},
      {"NSDQ", 10.0, 10.1, 'B', 10.0, {kRspPosMan}},  // nothing new: forwarded only
      {"ARCA", 10.0, 10.1, 'S', 10.0, {AccountMessages::kPositionChange, kRspPosMan}},
  };
  Run([&] {
    auto p = account->GetOrCreatePosition(Equity("IBM"));
    for (const Row& r : rows) {
      account->Clear();
      Feed(*p, Make<MsgRspPosMan>("IBM", [&](MsgRspPosMan& m) {
        m.mmid = r.text;
        m.price1 = r.p1;
        m.price2 = r.p2;
        m.direction = r.direction;
        // The third number is the one that must come back as value32a in the change record.
        m.number = {1, 2, 17};
      }));
      EXPECT_DOUBLE_EQ(p->bid, r.bid) << r.text;
      // TakeTypes clears the account's list, so the references are copied first; they keep the
      // messages alive for the checks below.
      std::vector<NBPtr::buffer_ptr> posted = account->messages;
      EXPECT_EQ(account->TakeTypes(), r.types) << r.text;
      // Only the rows with two types hold a change record, and it is the first message.
      if (!posted.empty() && r.types.size() == 2) {
        auto* c = MessageIn<AccountMessages::MsgPositionChange>(posted[0]);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->note, r.text);
        EXPECT_EQ(c->value32a, 17);
      }
    }
  });
}

// Follows one option position through attach, a second attach and detach. The quote is registered
// and filled before the position exists, because the position looks it up while it is being built.
TEST_F(PositionFixture, AttachAndDetach) {
  Run([&] {
    auto quote = nbmarketdata::NoSessionMarketData().Quotes().GetFixed("!IBMC", true);
    quote->listingMarket = "u";
    quote->bid = 1.1;
    quote->ask = 1.3;
    quote->high = 2;
    quote->low = 1;
    quote->previousClose = 1.5;
    quote->last = 1.2;
    quote->lastTime = 77;
    auto ibm = Equity("IBM", 120);
    // Multiplier 100 over unit value 50 gives ratio 2, so the underlier's reference price of 120
    // shows up as 240 after attaching.
    auto p = account->GetOrCreatePosition(Option("!IBMC", ibm, 'C', 100, 50));
    EXPECT_EQ(p->market, "OPTIONS");
    EXPECT_EQ(p->quote, quote);
    // Clear leaves the subscription lists alone, so the single "+IBM" expected below also proves
    // that construction subscribed to nothing.
    account->Clear();

    p->AttachMarketData();
    EXPECT_TRUE(p->marketDataAttached);
    EXPECT_EQ(quote->Set()->SlotCount(), 1u);
    EXPECT_DOUBLE_EQ(p->bid, 1.1);
    EXPECT_DOUBLE_EQ(p->last, 1.2);
    EXPECT_EQ(p->lastTime, 77);
    EXPECT_DOUBLE_EQ(p->underlierPrice, 240);  // reference price × ratio 2
    EXPECT_EQ(account->l1Subscriptions, std::vector<std::string>{"+IBM"});
    EXPECT_EQ(account->TakeChanges(), std::vector<std::string>{"-1/0/    "});
    EXPECT_EQ(account->bpJobStarts, 1);
    // A false return means a recalculation is already pending, so this call serves as a probe for
    // what attaching did.
    EXPECT_FALSE(p->underlierGroup->StartRecalculation()) << "attaching armed the group's recalculation";

    p->AttachMarketData();  // already attached
    // Still one slot: a second registration would deliver each quote message twice.
    EXPECT_EQ(quote->Set()->SlotCount(), 1u);

    p->DetachMarketData();
    EXPECT_FALSE(p->marketDataAttached);
    // The position lets go of its quote, but the local pointer keeps the quote alive, so its slot
    // count can still be read.
    EXPECT_FALSE(p->quote);
    EXPECT_EQ(quote->Set()->SlotCount(), 0u);
    EXPECT_EQ(account->l1Subscriptions, (std::vector<std::string>{"+IBM", "-IBM"}));
    EXPECT_TRUE(account->posManSubscriptions.empty()) << "an option has no tick events of its own";
  });
}

// A stock position takes its symbol's tick events while its market data is attached; they
// reach the account's observers through the position.
TEST_F(PositionFixture, AStockPositionTakesItsTickEventsWhileAttached) {
  Run([&] {
    auto p = account->GetOrCreatePosition(Equity("IBM"));
    p->AttachMarketData();
    // The second attach must not subscribe again. The lists record each call, so one "+IBM" and
    // one "-IBM" show that the calls are balanced.
    p->AttachMarketData();
    EXPECT_EQ(account->posManSubscriptions, std::vector<std::string>{"+IBM"});
    p->DetachMarketData();
    EXPECT_EQ(account->posManSubscriptions, (std::vector<std::string>{"+IBM", "-IBM"}));
  });
}

TEST_F(PositionFixture, MarketFromTheQuoteAndTheChangeRecord) {
  Run([&] {
    auto p = account->GetOrCreatePosition(Equity("IBM"));
    EXPECT_EQ(p->market, "") << "no fixed quote at construction";
    // This quote is made outside the registry, so the position knows it only through SetQuote.
    auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    quote->listingMarket = "N";
    p->SetQuote(quote);
    EXPECT_EQ(p->market, "NYSE");
    // MarketOfListing gives an empty name for this code; SetQuote must not let that overwrite the
    // known market.
    quote->listingMarket = "NQ";  // unknown: the market stays
    p->SetQuote(quote);
    EXPECT_EQ(p->market, "NYSE");

    // The bid is the only price set on the position, so a mark price of 10 can come from nowhere
    // else.
    p->bid = 10;
    p->shares = 100;
    NBPtr::buffer_ptr change = AccountMessages::MsgPositionChange::Make(p);
    auto* c = MessageIn<AccountMessages::MsgPositionChange>(change);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text, "IBM");
    EXPECT_DOUBLE_EQ(c->markPrice, 10);
    // Making a record without a position is allowed and gives a valid message with an empty symbol
    // and a zero price.
    NBPtr::buffer_ptr none = AccountMessages::MsgPositionChange::Make(nullptr);
    auto* n = MessageIn<AccountMessages::MsgPositionChange>(none);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->text, "");
    EXPECT_DOUBLE_EQ(n->markPrice, 0);
  });
}

TEST_F(PositionFixture, MarginRateAndLeverage) {
  Run([&] {
    auto data = Equity("IBM");
    data->marginPercent = 50;
    // Built directly and not through the account, so it is in none of the account's maps and ends
    // with this block.
    Position p(data, account.get());
    EXPECT_DOUBLE_EQ(p.marginRate, 50);
    EXPECT_DOUBLE_EQ(p.leverageFactor, 2);  // 50 % of leverage 4
    account->leverage = 1;
    // The return value is the new factor divided by the old one. Leverage 1 at 50 % would give
    // 0.5, which is raised to 1, and 1 / 2 is 0.5.
    EXPECT_DOUBLE_EQ(p.UpdateMarginRate(), 0.5);  // factor 1 (never below) over 2
    EXPECT_DOUBLE_EQ(p.leverageFactor, 1);
  });
}

TEST_F(PositionFixture, QuoteMessagesReachAnAttachedPositionThroughItsQuote) {
  // Both pointers live outside the block because the result is checked only after Run has settled,
  // when a notification passed on through the strand has arrived.
  std::shared_ptr<Position> p;
  std::shared_ptr<Quote> quote;
  Run([&] {
    quote = nbmarketdata::NoSessionMarketData().Quotes().GetFixed("IBM", true);
    p = account->GetOrCreatePosition(Equity("IBM"));
    p->AttachMarketData();
    NBPtr::buffer_ptr b = Make<MsgRspTRADEUpdate>("IBM", [](MsgRspTRADEUpdate& m) {
      m.price = 99;
      // The lowest bit alone is enough for the trade to set last.
      m.flags = 1;
    });
    quote->Notify(b);
  });
  EXPECT_DOUBLE_EQ(p->last, 99);
  // Gives up the test's reference on the strand, where the position's other work is done too.
  Run([&] { p.reset(); });
}

// In these rows a stock sale counts against a sell queue unless its side is 'T', while an option
// order needs the close flag to count against any queue. The stop flag then picks the stop queue.
// An option's quantity is also added to the underlier's pendingOptionShares, with a plus sign for
// buys and sells alike.
TEST_F(PositionFixture, PendingSharesBySideKindStopAndCloseFlag) {
  struct Row {
    const char* symbol;
    char side;
    int32_t shares;
    bool stop;
    int32_t isClose;
    int32_t buy, sell, sellQ, sellStopQ, buyQ, buyStopQ, underlierPending;
  } rows[] = {
      {"IBM", 'B', 100, false, 0, 100, 0, 0, 0, 0, 0, 0},
      {"IBM", 'S', 50, false, 0, 0, 50, 50, 0, 0, 0, 0},
      {"IBM", 'S', 50, true, 0, 0, 50, 0, 50, 0, 0, 0},
      {"IBM", 'T', 50, false, 0, 0, 50, 0, 0, 0, 0, 0},  // a short sale counts against no queue
      {"IBM", 'G', 20, false, 0, 0, 20, 20, 0, 0, 0, 0},
      {"!IBMC", 'B', 5, false, 0, 5, 0, 0, 0, 0, 0, 5},  // opening option order: no queue
      {"!IBMC", 'B', 5, false, 1, 5, 0, 0, 0, 5, 0, 5},
      {"!IBMC", 'C', 5, true, 1, 5, 0, 0, 0, 0, 5, 5},
      {"!IBMC", 'S', 5, false, 1, 0, 5, 5, 0, 0, 0, 5},
      {"!IBMC", 'S', 5, true, 0, 0, 5, 0, 0, 0, 0, 5},
  };
  for (const Row& r : rows) {
    Run([&] {
      // Unlike the tables above, each row starts with a new account, so no pending quantity
      // carries over. The replacement runs on the strand, where the old account's positions are
      // destroyed.
      account = std::make_unique<FakeAccount>();
      auto ibm = Equity("IBM");
      // The underlier's position must exist, since the check of pendingOptionShares below reads it
      // from the account's map.
      account->GetOrCreatePosition(ibm);
      account->GetOrCreatePosition(Option("!IBMC", ibm));
      auto p = AccountPositions::UpdatePendingShares(*account, r.symbol, r.side, r.shares, r.stop, r.isClose);
      ASSERT_TRUE(p);
      std::string what = std::string(r.symbol) + " " + r.side + (r.stop ? " stop" : "") + " close " +
                         std::to_string(r.isClose);
      EXPECT_EQ(p->pendingBuyShares, r.buy) << what;
      EXPECT_EQ(p->pendingSellShares, r.sell) << what;
      EXPECT_EQ(p->sellQueue.queuedShares, r.sellQ) << what;
      EXPECT_EQ(p->sellStopQueue.queuedShares, r.sellStopQ) << what;
      EXPECT_EQ(p->buyQueue.queuedShares, r.buyQ) << what;
      EXPECT_EQ(p->buyStopQueue.queuedShares, r.buyStopQ) << what;
      EXPECT_EQ(account->positions["IBM"]->pendingOptionShares, r.underlierPending) << what;
      EXPECT_TRUE(p->marketDataAttached) << what;
      std::vector<uint32_t> types = account->TakeTypes();
      // Attaching may post messages of its own, so only the last type is checked.
      EXPECT_EQ(types.back(), AccountMessages::kPositionPendingSharesChanged) << what;

      // The open quantity goes away: the position stops observing its quote.
      AccountPositions::UpdatePendingShares(*account, r.symbol, r.side, -r.shares, r.stop, r.isClose);
      EXPECT_FALSE(p->marketDataAttached) << what;
      EXPECT_EQ(p->pendingBuyShares + p->pendingSellShares, 0) << what;
    });
  }
  Run([&] {
    // An unknown symbol gives an empty pointer; no position is created for it.
    EXPECT_FALSE(AccountPositions::UpdatePendingShares(*account, "NONE", 'B', 1, false, 0));
  });
}

// Traces a sale of 200 against a position of 100: it waits, a second fill of 100 brings the
// position to 200, and the next release sends it.
TEST_F(PositionFixture, HeldLongSaleIsReleasedOnceTheBuyFillCoversIt) {
  Run([&] {
    auto ibm = Equity("IBM");
    auto p = account->GetOrCreatePosition(ibm);
    AccountPositions::ApplyFillToPosition(*account, Fill(ibm, 100, 10), p);
    OrderArgs args;
    args.orderId = 7;
    args.side = 'S';
    args.shares = 200;
    args.symbol = "IBM";
    auto sale = std::make_shared<Order>(args);
    // The held request is what goes out on release, so the order needs one for the test to see it
    // handed over.
    sale->heldRequest = NBPtr::buffer_ptr::Adopt(BuildMessage<Message>(1u, 0u));
    // Must come before the question below: it puts 200 into the sell queue's queuedShares, the
    // figure the 100 held shares are compared with.
    AccountPositions::UpdatePendingShares(*account, "IBM", 'S', 200, false, 0);
    EXPECT_TRUE(p->MustQueueOrder(false, false));
    p->QueueFor(*sale).QueueOrder(sale);
    p->ReleaseQueues();
    EXPECT_TRUE(account->sent.empty()) << "100 + 0 >= 200 does not hold";

    AccountPositions::ApplyFillToPosition(*account, Fill(ibm, 100, 10.5), p);
    p->ReleaseQueues();
    // The flag true says that the request travelled with the order; the next check shows that the
    // order no longer keeps it, so it cannot be sent from there a second time.
    EXPECT_EQ(account->sent, (std::vector<std::pair<int32_t, bool>>{{7, true}}));
    EXPECT_FALSE(sale->heldRequest);
    EXPECT_TRUE(p->sellQueue.orders.empty());
    EXPECT_EQ(account->logs, (std::vector<std::string>{"SSMQueue|7 added to sell queue",
                                                       "SSMQueue|7 released from sell queue to executor"}));

    // Taking back an order no queue holds changes and logs nothing.
    account->logs.clear();
    // The release above already took the sale out of the queue, so this call finds nothing.
    p->UnqueueOrder(*sale);
    EXPECT_TRUE(account->logs.empty());
    p->QueueFor(*sale).QueueOrder(sale);
    p->UnqueueOrder(*sale);
    EXPECT_EQ(account->logs.back(), "SSMQueue|7 removed from sell queue");
  });
}

TEST_F(PositionFixture, BurstOfQuotesRunsOneGroupRecalculation) {
  std::shared_ptr<Position> p;
  Run([&] {
    p = account->GetOrCreatePosition(Equity("IBM"));
    account->Clear();
    // The bids run from 10.00 to 10.99 and stay below the ask of 11, so each message brings a new
    // inside and a reason to recalculate.
    for (int i = 0; i < 100; ++i)
      Feed(*p, Make<MsgRspL1>("IBM", [&](MsgRspL1& m) {
        m.bid = 10 + i * 0.01;
        m.ask = 11;
      }));
    // Removes what the messages posted directly, so that only the delayed job's output is left to
    // count.
    account->Clear();
  });
  // One tick before the job is due nothing may have run; the single tick after it makes it due.
  Advance(Position::kJobDelay - 1);
  EXPECT_EQ(account->bpUpdates, 0);
  Advance(1);
  EXPECT_EQ(account->bpUpdates, 1);  // one recalculation: one update request
  EXPECT_EQ(account->TakeChanges(), std::vector<std::string>{"-1/0/    "});
  // A further full delay without new quotes adds nothing: the job runs once and does not repeat by
  // itself.
  Advance(Position::kJobDelay);
  EXPECT_EQ(account->bpUpdates, 1);
  Run([&] { p.reset(); });
}

}  // namespace
