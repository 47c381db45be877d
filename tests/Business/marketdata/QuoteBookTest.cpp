// Book maintenance: the ordering of book entries under the display switches, and what an
// upsert reports about the market's move.
#include <gtest/gtest.h>

#include "Business/marketdata/QuoteDataConfig.h"
#include "MarketDataTestSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/SymbolEntitlements.h"
#include "runtime/Observer.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Observer;

using nbconfig::QVConfig;
using nbconfig::SymbolEntitlements;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::Quote;
namespace QuoteDataConfig = nbmarketdata::QuoteDataConfig;
namespace QuotePriceSettings = nbmarketdata::QuotePriceSettings;
namespace QuoteProcessFlags = nbmarketdata::QuoteProcessFlags;

namespace {

class QuoteBookTest : public mdtest::MarketDataFixture {
 protected:
  void SetUp() override {
    MarketDataFixture::SetUp();
    quote = Observer::make_shared_d<Quote>(*host);
  }
  void TearDown() override {
    quote.reset();
    MarketDataFixture::TearDown();
  }
  MMQuote Entry(const char* id, double price, double second, int32_t size, bool isBid, bool hidden = false,
                bool inSetB = false) {
    MMQuote e(quote.get(), id, price, size, isBid, inSetB, false, false, MMQuote::kNoTime, hidden, 0, 'Q', 'R');
    e.secondPrice = second;
    return e;
  }
  std::string Order(const MMQuoteList& list) {
    std::string out;
    for (const MMQuote& e : list) out += e.mmid + " ";
    return out;
  }

  std::shared_ptr<Quote> quote;
};

// Hidden entries last; "NYSE" first when asked; then display price, priority classes,
// size and second price in the order the switches give, and the id.
TEST_F(QuoteBookTest, OrderingFollowsTheDisplaySwitches) {
  struct Case {
    const char* name;
    bool sizeFirst, nyseFirst, preferredFirst;
    const char* firstRanked;
    const char* bids;
    bool entitledFirst = false, notNyse = false;
  };
  const Case cases[] = {
      {"second price before size", false, false, false, "", "MME MMC MMD MMB MMA NYSE HID "},
      {"size before second price", true, false, false, "", "MME MMC MMD MMA MMB NYSE HID "},
      {"NYSE first", false, true, false, "", "NYSE MME MMC MMD MMB MMA HID "},
      {"ranked and preferred first", false, false, true, "MMD", "MME MMD MMB MMC MMA NYSE HID "},
      // The entitlement tables' market makers ("MMA") first on a listed quote only.
      {"entitled first", false, false, false, "", "MME MMA MMC MMD MMB NYSE HID ", true},
      {"entitled first, not listed", false, false, false, "", "MME MMC MMD MMB MMA NYSE HID ", true, true},
  };
  SymbolEntitlements::Instance()->SetMarketMakerIds({"MMA"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = std::make_shared<GlobalQuoteData>();
    record->sizeFirst = c.sizeFirst;
    record->nyseFirst = c.nyseFirst;
    record->preferredFirst = c.preferredFirst;
    record->firstRankedId = c.firstRanked;
    record->entitledFirst = c.entitledFirst;
    quote->globalRecord = record.get();
    quote->notNyse = c.notNyse;
    MMQuoteList bids;
    for (const MMQuote& e : {Entry("HID", 10.10, 10.10, 100, true, true), Entry("MMA", 10.051, 10.051, 200, true),
                             Entry("MMB", 10.052, 10.052, 100, true, false, true), Entry("MMD", 10.052, 10.052, 300, true),
                             Entry("MMC", 10.052, 10.052, 300, true), Entry("NYSE", 10.00, 10.00, 900, true),
                             Entry("MME", 10.06, 10.06, 100, true)})
      quote->InsertEntry(e, bids, bids.begin(), false);
    EXPECT_EQ(Order(bids), c.bids);
    quote->globalRecord = nullptr;
  }
  SymbolEntitlements::Instance()->SetMarketMakerIds({});
  quote->notNyse = false;
  // Asks: lower first; the newest first among entries that compare equal.
  MMQuoteList asks;
  quote->InsertEntry(Entry("MMA", 10.10, 10.10, 100, false), asks, asks.begin(), false);
  quote->InsertEntry(Entry("MMB", 10.09, 10.09, 100, false), asks, asks.begin(), false);
  quote->InsertEntry(Entry("MMA", 10.10, 10.10, 100, false), asks, asks.begin(), true);
  EXPECT_EQ(Order(asks), "MMB MMA MMA ");
  ASSERT_TRUE(quote->hasLastInsertedAsk);
  EXPECT_EQ(quote->lastInsertedAsk, std::next(asks.begin()));
}

// The result reads as the market moving up (+1) or down (-1).
TEST_F(QuoteBookTest, UpsertReportsTheMove) {
  struct Step {
    bool isBid;
    double price;
    int32_t size;
    int result;
    const char* list;
  };
  const Step steps[] = {
      {true, 10.00, 200, 1, "MM1@10x2 "},   // a new bid
      {true, 10.00, 300, 1, "MM1@10x3 "},   // larger at the same price
      {true, 10.00, 100, -1, "MM1@10x1 "},  // smaller
      {true, 10.01, 100, 1, "MM1@10.01x1 "},
      {true, 9.99, 100, -1, "MM1@9.99x1 "},
      {true, 9.99, 100, 0, "MM1@9.99x1 "},  // nothing changed
      {true, 9.99, 0, -1, ""},              // removed
      {true, 9.99, 0, 0, ""},               // nothing to remove
      {false, 10.05, 100, -1, "MM1@10.05x1 "},
      {false, 10.05, 300, -1, "MM1@10.05x3 "},  // a larger ask
      {false, 10.06, 300, 1, "MM1@10.06x3 "},
      {false, 10.06, 0, 1, ""},
  };
  MMQuoteList bids, asks;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.price) + "x" + std::to_string(s.size));
    MMQuoteList& list = s.isBid ? bids : asks;
    double oldPrice = 0;
    int32_t oldLots = -1;
    EXPECT_EQ(quote->UpsertEntry(Entry("MM1", s.price, s.price, s.size, s.isBid), list, oldPrice, oldLots, true, true),
              s.result);
    std::string out;
    for (const MMQuote& e : list) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s@%gx%d ", e.mmid.c_str(), e.price, e.lots);
      out += buf;
    }
    EXPECT_EQ(out, s.list);
  }
  // The remembered entry goes with its erasure; a hidden update reports nothing.
  double oldPrice = 0;
  int32_t oldLots = 0;
  quote->UpsertEntry(Entry("MM2", 10.0, 10.0, 100, true), bids, oldPrice, oldLots, true, false);
  EXPECT_TRUE(quote->hasLastInsertedBid);
  EXPECT_EQ(quote->UpsertEntry(Entry("MM2", 10.5, 10.5, 500, true, true), bids, oldPrice, oldLots, false, true), 0);
  EXPECT_FALSE(quote->hasLastInsertedBid);
  EXPECT_EQ(oldLots, 1);
  EXPECT_DOUBLE_EQ(oldPrice, 10.0);
}

}  // namespace

namespace {

// The inside leaves out "OPEN", excluded ids and (while hidden) crossed entries of rank 2,
// stops at the first hidden entry, and sums the lots of the first visible level.
TEST_F(QuoteBookTest, InsideFromTheMontage) {
  struct Case {
    const char* name;
    const char* excluded;
    bool hideCrossed;
    bool hiddenSecond;  // the second ask is hidden
    double ask;
    int32_t askSize, visibleAskSize, bidSize, visibleBidSize;
  };
  const Case cases[] = {
      {"OPEN left out", "", false, false, 10.05, 5, 2, 3, 2},
      {"an excluded id", "MMA", false, false, 10.05, 3, 3, 1, 1},
      {"stops at the first hidden", "", false, true, 10.05, 2, 2, 3, 2},
      {"crossed at rank 2", "", true, false, 10.05, 3, 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = std::make_shared<GlobalQuoteData>();
    if (*c.excluded) record->excludedIds.insert(c.excluded);
    quote->globalRecord = record.get();
    QuotePriceSettings::hideCrossedEntries = c.hideCrossed;
    quote->asks.clear();
    quote->asks.push_back(Entry("OPEN", 10.00, 10.00, 100, false));
    quote->asks.push_back(Entry("MMA", 10.05, 10.05, 200, false));
    quote->asks.back().rank = 2;
    quote->asks.push_back(Entry("MMB", 10.05, 10.05, 300, false, c.hiddenSecond));
    quote->asks.push_back(Entry("MMC", 10.06, 10.06, 100, false));
    quote->bids.clear();
    quote->bids.push_back(Entry("MMA", 10.00, 10.00, 200, true));
    quote->bids.push_back(Entry("MMB", 10.00, 10.00, 100, true));
    quote->bids.push_back(Entry("MMC", 9.99, 9.99, 400, true));
    quote->RecomputeInside();
    EXPECT_DOUBLE_EQ(quote->ask, c.ask);
    EXPECT_EQ(quote->askSize, c.askSize);
    EXPECT_EQ(quote->visibleAskSize, c.visibleAskSize);
    EXPECT_DOUBLE_EQ(quote->bid, 10.00);
    EXPECT_EQ(quote->bidSize, c.bidSize);
    EXPECT_EQ(quote->visibleBidSize, c.visibleBidSize);
    EXPECT_DOUBLE_EQ(quote->visibleBid, 10.00);
  }
  QuotePriceSettings::hideCrossedEntries = false;
  quote->asks.clear();
  quote->bids.clear();
  quote->RecomputeInside();
  EXPECT_DOUBLE_EQ(quote->ask, 999999999.0);
  EXPECT_DOUBLE_EQ(quote->previousAsk, 10.05);
  EXPECT_DOUBLE_EQ(quote->bid, 0.0);
  quote->globalRecord = nullptr;
}

}  // namespace

namespace {

// The market maker queries: ids compared exactly; the primary market's prices with "PAFC"
// read as "ARCA".
TEST_F(QuoteBookTest, MarketMakerQueries) {
  EXPECT_EQ(quote->FindBidMM("ARCA"), nullptr);
  quote->bids.push_back(Entry("ARCA ", 10.2, 10.2, 100, true));
  quote->bids.push_back(Entry("ARCA", 10.1, 10.1, 100, true));
  quote->asks.push_back(Entry("NYSE", 10.3, 10.3, 100, false));
  ASSERT_NE(quote->FindBidMM("ARCA"), nullptr);
  EXPECT_DOUBLE_EQ(quote->FindBidMM("ARCA")->price, 10.1);
  EXPECT_EQ(quote->FindAskMM("ARCA"), nullptr);
  quote->primaryMarket = "PAFC";
  EXPECT_DOUBLE_EQ(quote->PrimaryMarketBid(), 10.1);
  EXPECT_DOUBLE_EQ(quote->PrimaryMarketAsk(), 0.0);
  quote->primaryMarket = "NYSE";
  EXPECT_DOUBLE_EQ(quote->PrimaryMarketAsk(), 10.3);
  quote->globalRecord = nullptr;
}

}  // namespace

namespace {

TEST_F(QuoteBookTest, HiddenOutsideRegularHours) {
  struct Case {
    bool outside, showAll, preferred, hiddenFlag, hidden;
  };
  const Case cases[] = {
      {false, false, false, false, false}, {true, false, false, false, true}, {true, true, false, false, false},
      {true, false, true, false, false},   {false, false, true, true, true},
  };
  for (const Case& c : cases) {
    QuoteProcessFlags::outsideRegularHours = c.outside;
    QuoteProcessFlags::showAllOutsideHours = c.showAll;
    EXPECT_EQ(MMQuote::IsHidden(Entry("MMA", 10.0, 10.0, 100, true, c.hiddenFlag, c.preferred)), c.hidden)
        << c.outside << c.showAll << c.preferred << c.hiddenFlag;
  }
  QuoteProcessFlags::outsideRegularHours = false;
  QuoteProcessFlags::showAllOutsideHours = false;
}

}  // namespace

namespace {

// The NASDAQ figures: the first counted source 'Q' entry, and the first visible one while
// only preferred entries are visible; hidden and (while hidden) crossed entries skipped.
TEST_F(QuoteBookTest, NasdaqFigures) {
  auto record = std::make_shared<GlobalQuoteData>();
  record->preferredOnly = true;
  quote->globalRecord = record.get();
  QuotePriceSettings::hideCrossedEntries = true;
  MMQuoteList& bids = quote->detail->sources['Q'].bids;
  bids.push_back(Entry("CRSS", 10.03, 10.03, 100, true));
  bids.back().rank = 2;
  bids.push_back(Entry("MMA", 10.02, 10.02, 100, true));
  bids.push_back(Entry("PREF", 10.01, 10.01, 100, true, false, true));
  quote->detail->sources['Q'].asks.push_back(Entry("MMA", 10.05, 10.05, 100, false));
  quote->RecomputeNasdaqBest();
  EXPECT_DOUBLE_EQ(quote->nasdaqBid, 10.02);
  EXPECT_DOUBLE_EQ(quote->nasdaqVisibleBid, 10.01);
  EXPECT_DOUBLE_EQ(quote->nasdaqAsk, 10.05);
  EXPECT_DOUBLE_EQ(quote->nasdaqVisibleAsk, 0.0);
  QuotePriceSettings::hideCrossedEntries = false;
  quote->globalRecord = nullptr;
}

}  // namespace

namespace {

// A changed ordering switch takes effect on a re-sort; the remembered entries are dropped.
TEST_F(QuoteBookTest, ResortAllFollowsTheSwitches) {
  auto record = std::make_shared<GlobalQuoteData>();
  record->sizeFirst = true;
  quote->globalRecord = record.get();
  MMQuoteList& source = quote->detail->sources['Q'].bids;
  for (MMQuoteList* list : {&quote->bids, &source}) {
    quote->InsertEntry(Entry("BIG", 10.051, 10.051, 500, true), *list, list->begin(), true);
    quote->InsertEntry(Entry("FINE", 10.054, 10.054, 100, true), *list, list->begin(), false);
  }
  EXPECT_EQ(Order(quote->bids), "BIG FINE ");
  record->sizeFirst = false;
  quote->ResortAll();
  EXPECT_EQ(Order(quote->bids), "FINE BIG ");
  EXPECT_EQ(Order(source), "FINE BIG ");
  EXPECT_FALSE(quote->hasLastInsertedBid);
  quote->globalRecord = nullptr;
}

}  // namespace

namespace {

// With the default settings quotes from 10 up are bundled into 0.05 levels: inside a level the
// larger size comes first, so a worse-priced big quote leads a level's finer-priced ones. With
// one-cent levels the same book is in price order.
TEST_F(QuoteBookTest, BundledLevelsOrderBySize) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  QuoteDataConfig::Load(*host, config, 'F');
  std::shared_ptr<const GlobalQuoteData> record = host->Quotes().QuoteData();
  ASSERT_TRUE(record);
  quote->globalRecord = record.get();
  struct Case {
    uint32_t bundling;
    const char* bids;
    const char* asks;
  };
  const Case cases[] = {{2, "NYSE NSDQ ARCA ", "NYSE ARCA NSDQ "}, {0, "NSDQ ARCA NYSE ", "ARCA NSDQ NYSE "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bundling);
    config.MMBoxes()->MMB_BundlingFactor.Set(c.bundling);
    config.UpdatePriceDenominators();
    MMQuoteList bids, asks;
    for (const MMQuote& e : {Entry("NSDQ", 22.24, 22.24, 500, true), Entry("ARCA", 22.23, 22.23, 300, true),
                             Entry("NYSE", 22.22, 22.22, 1000, true)})
      quote->InsertEntry(e, bids, bids.begin(), false);
    for (const MMQuote& e : {Entry("ARCA", 22.26, 22.26, 400, false), Entry("NSDQ", 22.27, 22.27, 400, false),
                             Entry("NYSE", 22.28, 22.28, 1000, false)})
      quote->InsertEntry(e, asks, asks.begin(), false);
    EXPECT_EQ(Order(bids), c.bids);
    EXPECT_EQ(Order(asks), c.asks);
  }
  quote->globalRecord = nullptr;
  QVConfig::priceDenominatorBelow10 = QVConfig::priceDenominatorFrom10 = 100;
}

}  // namespace

namespace {

// Shares at a price or better: the walk ends a display tick past the price; preferred,
// hidden and crossed entries never count; an id keeps only its own.
TEST_F(QuoteBookTest, SizeAtOrBetter) {
  QuotePriceSettings::hideCrossedEntries = true;
  quote->bids = {Entry("MMA", 10.05, 10.05, 200, true), Entry("PREF", 10.05, 10.05, 700, true, false, true),
                 Entry("MMB", 10.04, 10.04, 300, true), Entry("CRSS", 10.04, 10.04, 900, true),
                 Entry("MMC", 10.02, 10.02, 100, true), Entry("MMA", 10.01, 10.01, 100, true)};
  quote->bids.begin()->secondPrice = 10.05;
  std::next(quote->bids.begin(), 3)->rank = 2;
  quote->asks = {Entry("MMA", 10.06, 10.06, 100, false), Entry("MMB", 10.07, 10.0699, 400, false),
                 Entry("MMC", 10.09, 10.09, 800, false)};
  struct Case {
    const char* mmid;
    bool isBid;
    double price;
    int32_t size;
  };
  const Case cases[] = {
      {"", true, 10.04, 500}, {"MMB", true, 10.04, 300}, {"", true, 10.06, 0},   {"", true, 10.0, 700},
      {"", false, 10.07, 500}, {"MMA", false, 10.09, 100}, {"", false, 10.05, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mmid) + (c.isBid ? " bid " : " ask ") + std::to_string(c.price));
    EXPECT_EQ(quote->SizeAtOrBetter(c.mmid, c.isBid, c.price), c.size);
  }
  QuotePriceSettings::hideCrossedEntries = false;
}

// Stepping through the shown entries: preferred-only, crossed and excluded entries are
// passed over; the first hidden entry ends the walk unless hidden entries are shown.
TEST_F(QuoteBookTest, StepsThroughShownEntries) {
  auto record = std::make_shared<GlobalQuoteData>();
  record->excludedIds.insert("EXCL");
  record->showHiddenEntries = false;
  quote->globalRecord = record.get();
  QuotePriceSettings::hideCrossedEntries = true;
  quote->bids = {Entry("MMA", 10.05, 10.05, 100, true), Entry("EXCL", 10.04, 10.04, 100, true),
                 Entry("CRSS", 10.04, 10.04, 100, true), Entry("MMB", 10.03, 10.03, 100, true),
                 Entry("HID", 10.02, 10.02, 100, true, true), Entry("MMC", 10.01, 10.01, 100, true)};
  std::next(quote->bids.begin(), 2)->rank = 2;
  auto walk = [&](auto step) {
    auto position = quote->bids.begin();
    MMQuote* e = step(position);
    return e ? e->mmid : std::string("-");
  };

  struct StepCase {
    uint64_t index;
    bool showHidden;
    const char* mmid;
    uint64_t indexAfter;
    bool atEnd;
  };
  const StepCase steps[] = {
      {Quote::kBeforeFirst, false, "MMA", 0, false}, {0, false, "MMB", 1, false}, {1, false, "MMB", 1, true},
      {1, true, "HID", 2, false},                    {3, true, "MMC", 3, true},
  };
  for (const StepCase& c : steps) {
    SCOPED_TRACE(std::to_string(c.index) + (c.showHidden ? " shown" : ""));
    record->showHiddenEntries = c.showHidden;
    uint64_t index = c.index;
    bool atEnd = true;
    EXPECT_EQ(walk([&](auto& p) { return quote->StepShownEntries(index, p, quote->bids.end(), atEnd); }), c.mmid);
    EXPECT_EQ(index, c.indexAfter);
    EXPECT_EQ(atEnd, c.atEnd);
  }

  record->showHiddenEntries = false;
  struct AtCase {
    uint64_t index;
    const char* mmid;
    uint64_t indexAfter;
  };
  const AtCase at[] = {{Quote::kBeforeFirst, "MMA", 0}, {0, "MMA", 0}, {2, "MMB", 1}, {5, "MMB", 1}};
  for (const AtCase& c : at) {
    uint64_t index = c.index;
    EXPECT_EQ(walk([&](auto& p) { return quote->ShownEntryAt(index, p, quote->bids.end()); }), c.mmid) << c.index;
    EXPECT_EQ(index, c.indexAfter) << c.index;
  }
  // With only the hidden entry left, nothing is shown.
  auto position = std::next(quote->bids.begin(), 4);
  EXPECT_EQ(quote->NextShownEntry(position, quote->bids.end()), nullptr);
  uint64_t index = 0;
  bool atEnd = false;
  EXPECT_EQ(quote->StepShownEntries(index, position, quote->bids.end(), atEnd), nullptr);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(index, 0u);
  QuotePriceSettings::hideCrossedEntries = false;
  quote->globalRecord = nullptr;
}

}  // namespace

namespace {

// While crossed entries are hidden, montage asks below a source bid that is not older than
// them are ranked ("OPEN" 1, others 2), a newer ask is left alone, and the inside skips
// rank 2; a halted quote marks nothing.
TEST_F(QuoteBookTest, CrossedEntriesAreRanked) {
  QuotePriceSettings::hideCrossedEntries = true;
  auto make = [&](const char* id, double price, bool isBid, int32_t time) {
    return MMQuote(quote.get(), id, price, 100, isBid, false, false, false, time, false, 0, 'Q', 'R');
  };
  for (bool halted : {false, true}) {
    SCOPED_TRACE(halted ? "halted" : "trading");
    quote->halted = halted;
    quote->asks = {make("MMA", 10.00, false, 5), make("OPEN", 10.01, false, 5), make("NEWR", 10.02, false, 20),
                   make("MMC", 10.06, false, 1)};
    quote->detail->sources['Q'].bids = {make("MMB", 10.05, true, 10), make("MMD", 9.99, true, 30)};
    quote->MarkCrossedEntries();
    std::vector<int32_t> ranks;
    for (const MMQuote& e : quote->asks) ranks.push_back(e.rank);
    EXPECT_EQ(ranks, halted ? (std::vector<int32_t>{0, 0, 0, 0}) : (std::vector<int32_t>{2, 1, 0, 0}));
    quote->RecomputeInside();
    EXPECT_NEAR(quote->ask, halted ? 10.00 : 10.02, 1e-9);
  }
  quote->halted = false;
  QuotePriceSettings::hideCrossedEntries = false;
}

}  // namespace
