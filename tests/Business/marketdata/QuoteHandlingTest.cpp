// Quote message handling: what each message does to a quote and whether the quote passes
// it on, with the messages parsed from short wire texts.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "Business/marketdata/MarketDataMessages.h"
#include "MarketDataTestSupport.h"
#include "runtime/Observer.h"
#include "tests/Business/quotes/QuoteTestHost.h"
#include "tests/support/SeededTimeZones.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

namespace QuoteMessages = nbquotes::QuoteMessages;

namespace FullQuoteMessages = nbmarketdata::FullQuoteMessages;
using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::MakeMsgGeneralOp;
using nbmarketdata::Quote;
using nbmarketdata::QuoteSecurityMaster;

using namespace QuoteMessages;

namespace {

struct Passed : Observer {
  void HandleMessage(const Message* m) override {
    types.push_back(m->type);
    if (m->type == kRspPosMan) events.push_back(static_cast<const MsgRspPosMan*>(m)->number[2]);
  }
  int Count(uint32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
  std::vector<uint32_t> types;
  std::vector<int32_t> events;
};

// A wire text and the parser settings it needs ("U": field compression, "v2": version 2).
struct Wire {
  const char* text;
  const char* flags = "";
};

const char* const kL1 =
    "1RAAPL|txt||F|10|11|9|1000|1|9.5|E|9.9|10.1|1|2|N|x|5|0|9.6|9.7|A||B|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|"
    "19|20261217|@";
const char* const kL1Halted =
    "1RAAPL|txt||H|10|11|9|1000|1|9.5|E|9.9|10.1|1|2|N|x|5|0|9.6|9.7|A||B|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|"
    "19|20261217|@";

// AAPL is NYSE-listed.
struct NyseMaster : QuoteSecurityMaster {
  bool IsNyseSymbol(const std::string& symbol) override { return symbol == "AAPL"; }
};

class QuoteHandlingTest : public mdtest::MarketDataFixture {
 protected:
  void SetUp() override {
    MarketDataFixture::SetUp();
    host->securityMaster = &nyse;
    LoadSeededTimeZones();
    quote = Observer::make_shared_d<Quote>(*host);
    quote->symbol = "AAPL";
    // Made on the attached thread, so that it is bound to its queue.
    observer = std::make_unique<Passed>();
    quote->Attach(observer.get(), {-1});
  }
  void TearDown() override {
    quote->Set()->RemoveAll(observer->Slot());
    quote.reset();
    observer.reset();
    MarketDataFixture::TearDown();
  }
  NBPtr::buffer_ptr Parse(const Wire& w) {
    std::string flags = w.flags;
    rig.state.fieldCompressionActive = flags.find('U') != std::string::npos;
    rig.state.serverVersion = flags.find("v2") != std::string::npos ? 2 : 0;
    NBPtr::buffer_ptr p = rig.Text(w.text);
    EXPECT_TRUE(p) << w.text;
    return p;
  }
  void Deliver(const Wire& w) {
    NBPtr::buffer_ptr p = Parse(w);
    if (p) quote->HandleMessage(Message::FromItem(p.get()));
  }

  QuoteParserRig rig;
  NyseMaster nyse;
  std::shared_ptr<Quote> quote;
  std::unique_ptr<Passed> observer;
  Passed& passed() { return *observer; }
};

// One row: the messages delivered in order, which type the quote passes on how often, and
// what the quote holds afterwards.
TEST_F(QuoteHandlingTest, DispatchTable) {
  struct Case {
    const char* name;
    bool canonical;
    std::vector<Wire> wires;
    uint32_t passedType;
    int passedCount;
    std::function<void(const Quote&)> check;
  };
  const Case cases[] = {
      {"level 1 snapshot: round lot 0 is 100, status H halts", false, {{kL1Halted}}, kRspL1, 1,
       [](const Quote& q) {
         EXPECT_TRUE(q.l1Valid);
         EXPECT_TRUE(q.halted);
         EXPECT_EQ(q.roundLot, 100);
         EXPECT_DOUBLE_EQ(q.bid, 9.9);
         EXPECT_DOUBLE_EQ(q.ask, 10.1);
         EXPECT_DOUBLE_EQ(q.last, 10);
         EXPECT_NEAR(q.netChange, 0.5, 1e-9);
         EXPECT_EQ(q.primaryMarket, "NYSE");
         EXPECT_TRUE(q.listed);
         EXPECT_EQ(q.tick, 'N');
       }},
      {"level 1 change before a snapshot changes nothing but is passed on", false,
       {{"1TAAPL|t||9.5|9.6|9|11|1000|E|A|x|3:acc|10|B|1|2|@"}}, kRspL1Change, 1,
       [](const Quote& q) {
         EXPECT_DOUBLE_EQ(q.previousClose, 0);
         EXPECT_EQ(q.volume, 0);
       }},
      {"level 1 change after a snapshot", false, {{kL1}, {"1TAAPL|t||9.4|9.6|9|11|2000|E|A|x|3:acc|10|B|1|2|@"}},
       kRspL1Change, 1,
       [](const Quote& q) {
         EXPECT_DOUBLE_EQ(q.previousClose, 9.4);
         EXPECT_EQ(q.volume, 2000);
         EXPECT_NEAR(q.netChange, 0.6, 1e-9);
       }},
      {"a print without the last-sale bit adds volume and a print, not the last", false,
       {{kL1}, {"TUAAPL|20|300|2|x|09:30:00|NSDQ@"}}, kRspTRADEUpdate, 1,
       [](const Quote& q) {
         EXPECT_EQ(q.volume, 1300);
         EXPECT_DOUBLE_EQ(q.last, 10);
         ASSERT_EQ(q.trades.size(), 1u);
         EXPECT_EQ(q.trades.front().market, "NSDQ");
         EXPECT_EQ(q.trades.front().insidePosition, 2);  // above the ask
         EXPECT_TRUE(q.HasPrintedOnMarket("NSDQ"));
       }},
      {"a list of one tick leaves the tick and sets the previous last", false,
       {{"TRAAPL|1|10|100|2|x|09:30:00@"}}, kRspTRADE, 1,
       [](const Quote& q) {
         EXPECT_EQ(q.tick, 'N');
         EXPECT_DOUBLE_EQ(q.previousLast, 10);
         EXPECT_DOUBLE_EQ(q.last, 10);
       }},
      {"a halt of another symbol is dropped", false, {{"PHMSFT|LUDP|09:31:05@"}}, kRspStockHalted, 0,
       [](const Quote& q) { EXPECT_EQ(q.marketStatus, 'N'); }},
      {"a halt of the quote's symbol", false, {{"PHAAPL|LUDP|09:31:05@"}}, kRspStockHalted, 1,
       [](const Quote& q) {
         EXPECT_EQ(q.marketStatus, 'H');
         EXPECT_EQ(q.tick, 'H');
         EXPECT_TRUE(q.halted);
       }},
      {"an imbalance of another symbol is dropped", false, {{"MGMSFT|100|200|+|300|@"}}, kRspOrderImbalance, 0,
       [](const Quote& q) { EXPECT_FALSE(q.hasImbalance); }},
      {"an imbalance of the quote's symbol", false, {{"MGAAPL|100|200|+|300|@"}}, kRspOrderImbalance, 1,
       [](const Quote& q) {
         EXPECT_TRUE(q.hasImbalance);
         EXPECT_EQ(q.imbalance.values[4], 300);
       }},
      {"a level 2 update while halted keeps the status", false,
       {{"PHAAPL|LUDP|09:31:05@"}, {"2UAAPL|T|10|5|1|2|R|||0|@", "U"}}, kRspL2Update, 1,
       [](const Quote& q) {
         EXPECT_EQ(q.marketStatus, 'H');
         ASSERT_EQ(q.bids.size(), 1u);
         EXPECT_EQ(q.bids.front().mmid, "NSDQ");
         EXPECT_EQ(q.bids.front().lots, 1);
       }},
      {"a new bid counts up, a new ask down; the bid's removal counts down", false,
       {{"2UAAPL|T|10|5|1|2|R|||0|@", "U"}, {"2UAAPL|T|10|5|0|2|R|||0|@", "U"}}, kRspL2Update, 2,
       [](const Quote& q) {
         EXPECT_EQ(q.bidUpTimes.Size(), 1u);
         EXPECT_EQ(q.bidDownTimes.Size(), 1u);
         EXPECT_EQ(q.askDownTimes.Size(), 1u);
         EXPECT_EQ(q.upTimes.Size(), 1u);
         EXPECT_EQ(q.downTimes.Size(), 2u);
         EXPECT_TRUE(q.bids.empty() || MMQuote::IsHidden(q.bids.front()));
         EXPECT_DOUBLE_EQ(q.bid, 0);
         EXPECT_NEAR(q.ask, 10.05, 1e-9);
       }},
      {"an ask at price 0 stands hidden behind every real ask", false,
       {{"2RAAPL|2|ARCA|10.5|1|R|NSDQ|10.4|2|R|2|BATS|0|3|R|EDGX|10.6|3|R|@"}}, kRspL2, 1,
       [](const Quote& q) {
         ASSERT_EQ(q.asks.size(), 2u);
         EXPECT_EQ(q.asks.front().mmid, "EDGX");
         EXPECT_EQ(q.asks.back().mmid, "BATS");
         EXPECT_DOUBLE_EQ(q.asks.back().price, 999999999.0);
         EXPECT_TRUE(q.asks.back().hidden);
         EXPECT_NEAR(q.bid, 10.5, 1e-9);
         EXPECT_NEAR(q.ask, 10.6, 1e-9);
         EXPECT_EQ(q.bidSize, 1);
         EXPECT_EQ(q.detail->Source('Q').bids.size(), 2u);
       }},
      {"a canonical quote does not pass the server's position events on", true,
       {{"PUAAPL|x|-|10|11|1|2|NSDQ|3@"}}, kRspPosMan, 0, nullptr},
      {"the ECN list is not passed on", false, {{"LRARCA|ISLD|EDGX||@"}}, kRspECNList, 0, nullptr},
      {"an empty direct book snapshot is not passed on", false, {{"ERARCA|AAPL|0|0|@"}}, kRspECN, 0, nullptr},
      {"losing NASD on a NYSE-listed quote changes nothing", false, {{kL1}, {"&XNASD@"}}, kRspDirectQuotesLost, 1,
       [](const Quote& q) { EXPECT_DOUBLE_EQ(q.bid, 9.9); }},
      {"losing NYSE on a NYSE-listed quote resets it", false, {{kL1}, {"&XNYSE@"}}, kRspDirectQuotesLost, 1,
       [](const Quote& q) {
         EXPECT_DOUBLE_EQ(q.bid, 0);
         EXPECT_DOUBLE_EQ(q.ask, 999999999.0);
         EXPECT_FALSE(q.l1Valid);
       }},
      {"a correction", false, {{kL1}, {"TCAAPL|1|2|3|4@"}}, kRspTRADECorrection, 1,
       [](const Quote& q) {
         EXPECT_DOUBLE_EQ(q.high, 1);
         EXPECT_DOUBLE_EQ(q.low, 2);
         EXPECT_DOUBLE_EQ(q.last, 3);
         EXPECT_DOUBLE_EQ(q.previousLast, 3);
         EXPECT_EQ(q.volume, 4);
         EXPECT_NEAR(q.netChange, 0.5, 1e-9);  // not recomputed
       }},
      {"greeks in the order the message keeps them", false, {{"MKAAPL|1|2|3|4|5|6@"}}, kRspGreeksSnapshot, 1,
       [](const Quote& q) {
         EXPECT_DOUBLE_EQ(q.delta, 1);
         EXPECT_DOUBLE_EQ(q.greeksFactor, 2);
         EXPECT_DOUBLE_EQ(q.gamma, 3);
         EXPECT_DOUBLE_EQ(q.vega, 5);
         EXPECT_DOUBLE_EQ(q.rho, 4);
         EXPECT_DOUBLE_EQ(q.theta, 6);
       }},
      {"bands and indications", false, {{"LUAAPL|B|9.5|10.5@"}, {"TEAAPL|1|2|3@"}}, kRspLULD, 1,
       [](const Quote& q) {
         EXPECT_EQ(q.limitBandIndicator, 'B');
         EXPECT_DOUBLE_EQ(q.limitBandHigh, 10.5);
         EXPECT_DOUBLE_EQ(q.indication.price2, 2);
         EXPECT_EQ(q.indication.number, 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quote->ResetMarketData();
    quote->halted = false;
    quote->l1Valid = false;
    quote->canonical = c.canonical;
    passed().types.clear();
    for (const Wire& w : c.wires) Deliver(w);
    nbtest::PumpPending();
    EXPECT_EQ(passed().Count(c.passedType), c.passedCount);
    if (c.check) c.check(*quote);
  }
}

// The book is valid once a level 2 snapshot has come since the last reset and while the
// montage holds entries; entries from updates alone do not make it valid.
TEST_F(QuoteHandlingTest, TheBookIsValidAfterALevel2SnapshotUntilTheMarketDataIsReset) {
  const Wire snapshot{"2RAAPL|2|ARCA|10.5|1|R|NSDQ|10.4|2|R|1|EDGX|10.6|3|R|@"};
  struct Case {
    const char* name;
    std::vector<Wire> wires;
    bool valid;
  } cases[] = {
      {"nothing yet", {}, false},
      {"level 1 only", {{kL1}}, false},
      {"a level 2 update without a snapshot", {{"2UAAPL|T|10|5|1|2|R|||0|@", "U"}}, false},
      {"a snapshot with entries", {{kL1}, snapshot}, true},
      {"a snapshot and later updates", {snapshot, {"2UAAPL|T|10|5|1|2|R|||0|@", "U"}}, true},
      {"a snapshot, then the NYSE feed of a NYSE-listed quote is lost", {{kL1}, snapshot, {"&XNYSE@"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quote->ResetMarketData();
    EXPECT_FALSE(quote->IsBookValid());
    for (const Wire& w : c.wires) Deliver(w);
    EXPECT_EQ(quote->IsBookValid(), c.valid);
  }
  // The flag alone is not enough: the montage must hold entries.
  quote->ResetMarketData();
  Deliver(snapshot);
  ASSERT_TRUE(quote->IsBookValid());
  quote->bids.clear();
  quote->asks.clear();
  EXPECT_FALSE(quote->IsBookValid());
  nbtest::PumpPending();
}

// Each book entry remembers the price its market maker had before the entry's last update;
// a new entry's previous price is its own, and a size-only update leaves them equal.
TEST_F(QuoteHandlingTest, BookEntriesKeepThePriceBeforeTheirLastUpdate) {
  Deliver({kL1});
  Deliver({"2RAAPL|2|ARCA|10.5|1|R|NSDQ|10.4|2|R|1|EDGX|10.6|3|R|@"});
  const auto update = [&](const char* mmid, double bid, double ask, int32_t lots) {
    QuoteMessages::MsgRspL2Update m;
    m.SetMmid(mmid);
    m.bid = bid;
    m.ask = ask;
    m.bidSize = m.askSize = lots;
    quote->HandleMessage(&m);
  };
  const auto find = [](const MMQuoteList& list, const char* mmid) -> const MMQuote* {
    for (const MMQuote& e : list)
      if (e.mmid == mmid) return &e;
    return nullptr;
  };
  struct Step {
    const char* what;
    double bid, ask;
    int32_t lots;
    double previousBid, previousAsk;
  } steps[] = {
      {"the bid moves down, a new ask", 10.45, 10.7, 5, 10.5, 10.7},
      {"only the size changes", 10.45, 10.7, 8, 10.45, 10.7},
      {"both move up", 10.48, 10.69, 8, 10.45, 10.7},
  };
  const MMQuote* arca = find(quote->bids, "ARCA");
  ASSERT_NE(arca, nullptr);
  EXPECT_DOUBLE_EQ(arca->previousPrice, 10.5);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    update("ARCA", s.bid, s.ask, s.lots);
    const MMQuote* bid = find(quote->bids, "ARCA");
    const MMQuote* ask = find(quote->asks, "ARCA");
    ASSERT_NE(bid, nullptr);
    ASSERT_NE(ask, nullptr);
    EXPECT_NEAR(bid->price, s.bid, 1e-9);
    EXPECT_NEAR(bid->previousPrice, s.previousBid, 1e-9);
    EXPECT_NEAR(ask->price, s.ask, 1e-9);
    EXPECT_NEAR(ask->previousPrice, s.previousAsk, 1e-9);
  }
  // An entry the update did not touch keeps its own price as the previous one.
  const MMQuote* nsdq = find(quote->bids, "NSDQ");
  ASSERT_NE(nsdq, nullptr);
  EXPECT_NEAR(nsdq->previousPrice, nsdq->price, 1e-9);
  nbtest::PumpPending();
}

// The level 1 snapshot gives the quote its tick size (price 9), its circuit breaker character
// (char 1) and the year's low and high: the extremes (prices 11 and 10) widened by the day's
// low and high; a later change message widens them again.
TEST_F(QuoteHandlingTest, TheLevelOneSnapshotGivesTheTickTheCircuitBreakerAndTheYearRange) {
  struct Case {
    double low, high, lowExtreme, highExtreme;
    double yearLow, yearHigh;
  } cases[] = {
      {9.0, 11.0, 8.0, 12.0, 8.0, 12.0},   // extremes outside the day
      {9.0, 11.0, 9.5, 10.5, 9.0, 11.0},   // the day beyond both extremes
      {9.0, 11.0, 0, 0, 9.0, 11.0},        // no extremes
      {0, 11.0, 8.0, 12.0, 8.0, 12.0},     // no day low yet
  };
  for (const Case& c : cases) {
    QuoteMessages::MsgRspL1 m;
    m.text = "AAPL";
    m.status = 'F';
    m.low = c.low;
    m.high = c.high;
    m.char1 = 'N';  // the status letter behind 'N', not the breaker
    m.char2 = '1';
    m.price[8] = 0.0001;
    m.price[9] = c.highExtreme;
    m.price[10] = c.lowExtreme;
    m.listingCode = "N";
    quote->HandleMessage(&m);
    EXPECT_EQ(quote->listingMarket, "N");
    EXPECT_DOUBLE_EQ(quote->week52Low, c.yearLow);
    EXPECT_DOUBLE_EQ(quote->week52High, c.yearHigh);
    EXPECT_DOUBLE_EQ(quote->MinimumIncrement(), 0.0001);
    EXPECT_EQ(quote->CircuitBreakerIndicator(), '1');
  }
  QuoteMessages::MsgRspL1Change change;
  change.text = "AAPL";
  change.low = 7.5;
  change.high = 12.5;
  change.char2 = '0';
  quote->HandleMessage(&change);
  EXPECT_EQ(quote->CircuitBreakerIndicator(), '0');  // the change lifts the breaker
  EXPECT_DOUBLE_EQ(quote->week52Low, 7.5);
  EXPECT_DOUBLE_EQ(quote->week52High, 12.5);
  quote->ResetMarketData();
  EXPECT_EQ(quote->week52Low, 0);
  EXPECT_EQ(quote->MinimumIncrement(), 0);
  nbtest::PumpPending();
}

// The print ring keeps the newest 100; the volume at price keeps counting.
TEST_F(QuoteHandlingTest, PrintRingDropsTheOldest) {
  for (int i = 0; i < 101; ++i) Deliver({"TUAAPL|20|300|3|x|09:30:00|NSDQ@"});
  EXPECT_EQ(quote->trades.size(), 100u);
  int64_t total = 0;
  for (auto& [price, size] : quote->volumeAtPrice) total += size;
  EXPECT_EQ(total, 101 * 300);
  EXPECT_DOUBLE_EQ(quote->last, 20);
  EXPECT_EQ(passed().Count(kRspTRADEUpdate), 101);
}

// Errors clear a stock quote's symbol and are logged; an option quote keeps its symbol.
// General operations never reach a named quote's observers.
TEST_F(QuoteHandlingTest, ErrorsAndGeneralOperations) {
  struct Case {
    const char* symbol;
    const char* after;
    size_t logs;
  };
  const Case cases[] = {{"AAPL", "", 1}, {"!AAPL/261218C150", "!AAPL/261218C150", 0}};
  for (const Case& c : cases) {
    logs.clear();
    passed().types.clear();
    quote->symbol = c.symbol;
    NBPtr::buffer_ptr error = MsgRspError::New(nullptr);
    auto* e = const_cast<MsgRspError*>(MessageIn<MsgRspError>(error));
    e->text = c.symbol;
    e->error = "No such symbol";
    quote->HandleMessage(e);
    EXPECT_EQ(quote->symbol, c.after);
    EXPECT_EQ(logs.size(), c.logs);
    if (c.logs) {
      EXPECT_EQ(logs.front(), "QuoteMessages::RspError|RspError AAPL No such symbol");
    }
    EXPECT_EQ(passed().Count(kRspError), 1);
  }

  auto named = Observer::make_shared_d<Quote>(*host, "Watch");
  Passed onNamed;
  named->Attach(&onNamed, {-1});
  NBPtr::buffer_ptr op = MakeMsgGeneralOp(FullQuoteMessages::kOpRelease);
  named->HandleMessage(Message::FromItem(op.get()));
  quote->HandleMessage(Message::FromItem(op.get()));
  nbtest::PumpPending();
  EXPECT_TRUE(onNamed.types.empty());
  EXPECT_EQ(passed().Count(FullQuoteMessages::kGeneralOp), 0);
  named->Set()->RemoveAll(onNamed.Slot());
}

// A canonical quote tells its observers of book changes and prints with position events;
// the level 2 snapshot's event carries code 26.
TEST_F(QuoteHandlingTest, CanonicalQuotesSendPositionEvents) {
  quote->canonical = true;
  Deliver({kL1});
  Deliver({"2RAAPL|2|ARCA|10.5|1|R|NSDQ|10.4|2|R|1|EDGX|10.6|3|R|@"});
  Deliver({"2UAAPL|T|10.55|5|1|2|R|||0|@", "U"});
  Deliver({"TUAAPL|20|300|3|x|09:30:00|NSDQ@"});
  nbtest::PumpPending();
  ASSERT_GE(passed().events.size(), 3u);
  EXPECT_EQ(passed().events.front(), 26);
  EXPECT_EQ(passed().events.back(), 25);
  EXPECT_NEAR(quote->bid, 10.55, 1e-9);
}

}  // namespace

namespace {

// Direct books in the montage: a book's shown levels stand in for its market maker's
// entries, the ISLD book hides NSDQ, a repeated snapshot changes nothing, a canonical quote
// shows one level, and a lost feed gives the level 2 entries back.
TEST_F(QuoteHandlingTest, DirectBooksInTheMontage) {
  rights = {"ECN:ARCA", "ECN:ISLD"};
  GlobalQuoteData::RebuildForMarkets(*host, {"ARCA", "ISLD"}, {"ARCA", "ISLD"});
  GlobalQuoteData::Reconfigure(*host, {"ARCA", "ISLD"}, {}, {}, true, "", false, false,
                               false, true, {}, false, {{"ARCA", 10}, {"ISLD", 10}});
  auto ids = [](const MMQuoteList& list) {
    std::string out;
    for (const MMQuote& e : list) out += e.mmid + "@" + std::to_string(e.price).substr(0, 5) + " ";
    return out;
  };
  struct Case {
    bool canonical;
    std::vector<Wire> wires;
    const char* bids;
    int ecnPassed;
  };
  const Case cases[] = {
      // Level 2 entries of PAFC and NSDQ, then the books: ARCA's levels replace PAFC, ISLD's
      // replace NSDQ.
      {false,
       {{kL1},
        {"2RAAPL|2|PAFC|10.3|1|R|NSDQ|10.2|2|R|0|@"},
        {"ERARCA|AAPL|2|10.5|100|10.4|200|0|@"},
        {"ERISLD|AAPL|1|10.1|100|0|@"}},
       "ARCA@10.50 ARCA@10.40 ISLD@10.10 ", 2},
      // The same snapshot twice: the second changes nothing.
      {false,
       {{kL1}, {"ERARCA|AAPL|2|10.5|100|10.4|200|0|@"}, {"ERARCA|AAPL|2|10.5|100|10.4|200|0|@"}},
       "ARCA@10.50 ARCA@10.40 ", 2},
      // A canonical quote shows one level of a book.
      {true, {{kL1}, {"ERARCA|AAPL|2|10.5|100|10.4|200|0|@"}}, "ARCA@10.50 ", 1},
      // The ARCA feed is lost: the level 2 entry of PAFC comes back.
      {false,
       {{kL1}, {"2RAAPL|2|PAFC|10.3|1|R|NSDQ|10.2|2|R|0|@"}, {"ERARCA|AAPL|2|10.5|100|10.4|200|0|@"}, {"&XARCA@"}},
       "PAFC@10.30 NSDQ@10.20 ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bids);
    quote->ResetMarketData();
    quote->canonical = c.canonical;
    quote->globalData = host->Quotes().QuoteData();
    quote->globalRecord = quote->globalData.get();
    passed().types.clear();
    for (const Wire& w : c.wires) Deliver(w);
    EXPECT_EQ(ids(quote->bids), c.bids);
    EXPECT_EQ(passed().Count(kRspECN), c.ecnPassed);
    EXPECT_NEAR(quote->bid, quote->bids.empty() ? 0 : quote->bids.front().price, 1e-9);
  }
  nbtest::PumpPending();  // the global data update the first snapshot posts
}

}  // namespace
