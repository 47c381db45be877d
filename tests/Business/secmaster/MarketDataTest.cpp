// Per-symbol market data objects: the feeds the union of the masks subscribes (read from the
// simulated quote server's request log over loopback), and the figures folded from messages:
// the crossed book, option values against the underlier, trades, halts and the symbol title.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nborders::OptionInfoTable;
using nborders::RootInfo;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbmarketdata::Quote;

namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::MarketMidnight;

namespace {

using MarketData::Data;
using MarketData::FieldMask;
using MarketData::FieldMaskOf;

class MdSeen : public Observer {
 public:
  void HandleMessage(const Message* m) override { types.push_back(m->type); }
  std::vector<uint32_t> types;
};

// A message in a counted block, as the quote service delivers it.
template <class M>
struct MdBuilt {
  MdBuilt() : item(M::New(nullptr)), m(const_cast<M*>(MessageIn<M>(item))) {}
  explicit MdBuilt(const std::string& symbol) : MdBuilt() { m->text = symbol; }
  M* operator->() { return m; }
  void To(Data& d) { d.HandleMessage(m); }
  NBPtr::buffer_ptr item;
  M* m;
};

class MarketDataTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    host_.emplace();
    host_->quoteService = [this] { return service_; };
  }
  void TearDown() override {
    host_.reset();
    service_.reset();
    ServiceQuoteFixture::TearDown();
  }
  // Everything subscribed so far has reached the server.
  void Sync() {
    nettest::PumpPending();
    ASSERT_TRUE(Barrier(++stamp_));
  }

  std::optional<nbtest::FakeMarketDataHost> host_;
  std::shared_ptr<ServiceQuote> service_;
  uint64_t stamp_ = 100;
};

TEST_F(MarketDataTest, FieldMaskPositions) {
  EXPECT_EQ(FieldMask(16).Bits(), 1u << 16);
  EXPECT_EQ(FieldMaskOf({0, 3, 13}).Bits(), 0b10000000001001u);
  for (int32_t bad : {17, 31, -1}) {
    try {
      FieldMask m(bad);
      ADD_FAILURE() << bad;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "invalid bitset position");
    }
  }
  EXPECT_THROW(FieldMaskOf({1, 17}), std::out_of_range);
}

// The union decides the feeds: changes subscribe and unsubscribe, twins are skipped.
TEST_F(MarketDataTest, SubscriptionsFollowTheUnionOfMasks) {
  service_ = Connect("Quote", server_);
  server_.SetKnownSymbols({"IBM", "XYZ"});
  MdSeen a, b;
  {
    auto ibm = std::make_shared<Data>(*host_, "IBM");
    ibm->Attach(&a, FieldMask(0));
    Sync();
    EXPECT_EQ(Count("1DIBM|"), 1);
    EXPECT_EQ(Count("1CIBM"), 1);
    ibm->Attach(&a, FieldMask(1));  // streaming level 1 and its change feed go, the snapshot comes
    Sync();
    EXPECT_EQ(Count("1XIBM|"), 1);
    EXPECT_EQ(Count("1SIBM|"), 1);
    EXPECT_EQ(Count("1CIBM"), 2);
    ibm->Attach(&b, FieldMask(0));
    ibm->Detach(&a);  // only position 1 changed: no snapshot, the change feed stays
    Sync();
    EXPECT_EQ(Count("1SIBM|"), 1);
    EXPECT_EQ(Count("1DIBM|"), 2);
    EXPECT_TRUE(server_.IsSubscribed("1C", "IBM"));
    ibm->Attach(&b, FieldMaskOf({0, 2, 3, 4}));  // trades snapshot skipped while trades stream
    Sync();
    EXPECT_EQ(Count("TDIBM"), 1);
    EXPECT_EQ(Count("TSIBM"), 0);
    EXPECT_TRUE(server_.IsSubscribed("2", "IBM"));
  }
  // The destructor gives every feed back.
  Sync();
  EXPECT_FALSE(server_.IsSubscribed("1", "IBM"));
  EXPECT_FALSE(server_.IsSubscribed("1C", "IBM"));
  EXPECT_FALSE(server_.IsSubscribed("T", "IBM"));
  EXPECT_FALSE(server_.IsSubscribed("2", "IBM"));

  // An index acts only on the index feed (and the chain).
  auto spx = std::make_shared<Data>(*host_, ".SPX");
  spx->Attach(&a, FieldMaskOf({0, 2, 13}));
  Sync();
  EXPECT_EQ(Count("DD.SPX"), 1);
  EXPECT_EQ(Count("1D.SPX"), 0);
  EXPECT_EQ(Count("2D.SPX"), 0);
}

// An option's underlier is subscribed once its information arrives, and no chain snapshot
// goes out while the underlier is wanted.
TEST_F(MarketDataTest, OptionUnderlierAfterTheInformationReply) {
  service_ = Connect("Quote", server_);
  const std::string option = "!SPX/261218C5000";
  MdSeen a;
  auto d = std::make_shared<Data>(*host_, option);
  d->Attach(&a, FieldMaskOf({9, 10}));
  ASSERT_TRUE(nettest::PumpUntil([&] { return d->impl->optionInfo != nullptr; }));
  EXPECT_TRUE(d->underlierWanted);
  EXPECT_TRUE(d->underlierSubscribed);
  const std::string u = d->impl->optionInfo->root->underlying;
  ASSERT_FALSE(u.empty());
  Sync();
  EXPECT_EQ(Count("MQ" + option + "|"), 1);
  EXPECT_EQ(Count("MX"), 0);
  if (u[0] == '.') {
    EXPECT_EQ(Count("DD" + u), 1);
  } else {
    EXPECT_EQ(Count("TD" + u), 1);
    EXPECT_EQ(Count("1S" + u + "|"), 1);
  }
  EXPECT_FALSE(d->impl->description.empty());
  d->Detach(&a);
  Sync();
  EXPECT_FALSE(d->underlierWanted);
}

// An observer attached again receives each message once.
TEST_F(MarketDataTest, ReattachedObserverGetsEachMessageOnce) {
  MdSeen a;
  Data d(*host_, "ABC");
  d.Attach(&a, FieldMask(0));
  d.Attach(&a, FieldMask(3));
  MdBuilt<QuoteMessages::MsgRspStockHalted> halt("ABC");
  halt.To(d);
  nettest::PumpPending();
  EXPECT_EQ(a.types.size(), 1u);
  d.Detach(&a);
  MdBuilt<QuoteMessages::MsgRspStockResumed> resume("ABC");
  resume.To(d);
  nettest::PumpPending();
  EXPECT_EQ(a.types.size(), 1u);
  EXPECT_EQ(d.impl->marketStatus, 'N');
  EXPECT_EQ(d.impl->tick, 'N');
}

TEST_F(MarketDataTest, CrossedBookRule) {
  struct Entry {
    const char* mmid;
    double price;
    int32_t size, sequence;
  };
  struct Case {
    std::vector<Entry> bids, asks;
    double bestBid, bestAsk;
  } cases[] = {
      {{{"A", 10.05, 100, 100}}, {{"B", 10.00, 100, 200}}, 0, 10.00},             // the newer ask wins
      {{{"A", 10.05, 100, 300}}, {{"B", 10.00, 100, 200}}, 10.05, 999999999.0},  // the newer bid wins
      {{{"A", 10.05, 100, 100}, {"C", 9.90, 100, 1}}, {{"B", 10.00, 100, 200}}, 9.90, 10.00},
      {{{"A", 10.00, 100, 100}}, {{"B", 10.00, 100, 200}}, 10.00, 10.00},        // locked: kept
      {{{"A", 10.05, 100, 7}}, {{"B", 10.00, 100, 7}}, 10.05, 10.00},            // same sequence: kept
      {{{"A", 10.05, 0, 100}, {"L", 10.10, 100, 1}}, {}, 0, 999999999.0},        // no size, hidden
  };
  for (const Case& c : cases) {
    Data d(*host_, "ABC");
    MdBuilt<QuoteMessages::MsgRspL2> book("ABC");
    book->source = 'N';
    for (const Entry& e : c.bids) {
      QuoteMessages::MsgRspL2::MMQuote q;
      q.mmid = e.mmid;
      q.price = e.price;
      q.size = e.size;
      q.sequence = e.sequence;
      q.isL = std::string(e.mmid) == "L";
      book->bids.push_back(q);
    }
    for (const Entry& e : c.asks) {
      QuoteMessages::MsgRspL2::MMQuote q;
      q.mmid = e.mmid;
      q.price = e.price;
      q.size = e.size;
      q.sequence = e.sequence;
      book->asks.push_back(q);
    }
    book.To(d);
    EXPECT_TRUE(d.impl->hasBook);
    EXPECT_EQ(d.impl->bookBestBid, c.bestBid) << c.bids[0].price << " " << c.bids[0].sequence;
    EXPECT_EQ(d.impl->bookBestAsk, c.bestAsk) << c.bids[0].price << " " << c.bids[0].sequence;
  }
  // An update moves a market maker's entry (one per id and side); a 'Q' book is not kept.
  Data d(*host_, "ABC");
  MdBuilt<QuoteMessages::MsgRspL2Update> up("ABC");
  up->mmid = "NSDQ";
  up->bid = 10.01;
  up->ask = 10.03;
  up->bidSize = up->askSize = 100;
  up.To(d);
  up->bid = 10.02;
  up.To(d);
  EXPECT_EQ(d.impl->bookBids.size(), 1u);
  EXPECT_EQ(d.impl->bookBestBid, 10.02);
  up->bidSize = 0;
  up.To(d);
  EXPECT_TRUE(d.impl->bookBids.empty());
  EXPECT_EQ(d.impl->bookBestAsk, 10.03);
  MdBuilt<QuoteMessages::MsgRspL2> quoteBook("ABC");
  quoteBook->source = 'Q';
  quoteBook.To(d);
  EXPECT_FALSE(d.impl->hasBook);
}

TEST_F(MarketDataTest, OptionValuesAgainstTheUnderlier) {
  auto root = std::make_shared<RootInfo>();
  root->root = "VXQ";
  root->underlying = "VXQ";
  struct Case {
    char type;
    double moneyness, intrinsic, time;
  } cases[] = {{'C', 2, 2, 0.70}, {'P', -2, 0, 2.70}};
  for (const Case& c : cases) {
    std::string symbol = std::string("!VXQ/261218") + c.type + "50";
    OptionInfoTable::GetOrAdd(symbol, root, c.type, 30, 0, 50);
    Data d(*host_, symbol);
    ASSERT_TRUE(d.impl->optionInfo);
    MdBuilt<QuoteMessages::MsgRspL1> l1("VXQ");
    l1->last = 52;
    l1->prevClose = 51;
    l1.To(d);
    MdBuilt<QuoteMessages::MsgRspOptionLevel1Update> quote(symbol);
    quote->price = {2.50, 2.90};
    quote.To(d);
    EXPECT_DOUBLE_EQ(d.impl->underlierPrice, 52) << c.type;
    EXPECT_DOUBLE_EQ(d.impl->underlierClose, 51) << c.type;
    EXPECT_DOUBLE_EQ(d.impl->optionPrice, 2.70) << c.type;
    EXPECT_DOUBLE_EQ(d.GetMoneyness(), c.moneyness) << c.type;
    EXPECT_DOUBLE_EQ(d.impl->intrinsicValue, c.intrinsic) << c.type;
    EXPECT_NEAR(d.impl->timeValue, c.time, 1e-12) << c.type;
    EXPECT_EQ(d.GetDecimals(), 2);
  }
  // A root whose multiplier is 0 scales by 1.
  auto odd = std::make_shared<RootInfo>();
  odd->root = odd->underlying = "VXR";
  odd->premiumMultiplier = 0;
  OptionInfoTable::GetOrAdd("!VXR/261218C50", odd, 'C', 30, 0, 50);
  Data d(*host_, "!VXR/261218C50");
  MdBuilt<QuoteMessages::MsgRspIndexUpdate> index("VXR");
  index->price1 = 60;
  index->price2 = 1;
  index.To(d);
  EXPECT_EQ(d.impl->underlierLast, 60);
  EXPECT_EQ(d.impl->underlierClose, 59);
}

TEST_F(MarketDataTest, TradesTicksAndHalts) {
  Data d(*host_, "ABC");
  MdBuilt<QuoteMessages::MsgRspL1> l1("ABC");
  l1->last = 100;
  l1->prevClose = 98;
  l1->high = 101;
  l1->low = 99;
  l1->volume = 1000;
  l1->ask = 100.02;
  l1->status = 'F';
  l1.To(d);
  EXPECT_TRUE(d.impl->hasLevel1);
  EXPECT_EQ(d.impl->netChange, 2);
  ASSERT_TRUE(d.GetSymData(nullptr));

  MdBuilt<QuoteMessages::MsgRspTRADEUpdate> t("ABC");
  t->price = 100.5;
  t->size = 200;
  t->flags = 0;  // not a last-price print: only the volume moves
  t.To(d);
  EXPECT_EQ(d.impl->last, 100);
  EXPECT_EQ(d.impl->volume, 1200);
  t->flags = 1;
  t->outOfSession = true;  // below the day low, outside the session
  t->price = 98.5;
  t.To(d);
  EXPECT_EQ(d.impl->last, 98.5);
  EXPECT_EQ(d.impl->low, 98.5);
  EXPECT_EQ(d.impl->tradeFlags & 2, 2);
  EXPECT_EQ(d.impl->tick, 'D');

  MdBuilt<QuoteMessages::MsgRspTRADE> list("ABC");
  for (double p : {99.0, 99.5, 99.5}) {
    QuoteMessages::MsgRspTRADE::TradeTick tick;
    tick.price = p;
    tick.size = 100;
    list->ticks.push_back(tick);
  }
  list.To(d);
  EXPECT_EQ(d.impl->tick, 'U');  // the last move was up; an equal print keeps it
  EXPECT_TRUE(d.impl->hasTrades);
  EXPECT_EQ(d.impl->tradeFlags, 0);

  MdBuilt<QuoteMessages::MsgRspStockHalted> halt("ABC");
  halt.To(d);
  EXPECT_EQ(d.impl->tick, 'H');
  MdBuilt<QuoteMessages::MsgRspStockHalted> other("XYZ");  // another symbol changes nothing
  MdBuilt<QuoteMessages::MsgRspStockResumed> resume("ABC");
  resume.To(d);
  other.To(d);
  EXPECT_EQ(d.impl->marketStatus, 'N');
  EXPECT_EQ(d.impl->tick, 'N');

  Data index(*host_, ".DJI");
  MdBuilt<QuoteMessages::MsgRspIndexUpdate> u(".DJI");
  u->price1 = 100;
  u.To(index);
  u->price1 = 101;
  u.To(index);
  EXPECT_EQ(index.impl->tick, 'U');

  MdBuilt<QuoteMessages::MsgRspError> error("ABC");
  error.To(d);
  EXPECT_TRUE(d.errorSeen);
  EXPECT_FALSE(d.impl->hasLevel1);
  EXPECT_FALSE(d.GetSymData(nullptr));
}

// Position 7 watches the symbol's tier size and fills it at once.
TEST_F(MarketDataTest, TierSizeIsFilledOnSubscribing) {
  Quote::SetTierSize("TIER", 300);
  MdSeen a;
  auto d = std::make_shared<Data>(*host_, "TIER");
  EXPECT_EQ(d->impl->tierSize, -1);
  d->Attach(&a, FieldMask(FieldMask::kTierSize));
  ASSERT_TRUE(nettest::PumpUntil([&] { return d->impl->tierSize == 300; }));
  EXPECT_EQ(a.types, std::vector<uint32_t>{QuoteMessages::kNotifyTierSize});  // passed on as well
  d->Detach(&a);
  EXPECT_FALSE(Quote::UnwatchTierSize("TIER", d.get()));  // the watch went with the mask
  Quote::SetTierSize("TIER", -1);
}

}  // namespace
