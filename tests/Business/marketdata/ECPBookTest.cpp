// The exchange book: its ladder arithmetic, the messages it applies, and its market
// subscriptions over loopback against the simulated quote server as the symbol moves.
#include "Business/marketdata/ECPBook.h"

#include <gtest/gtest.h>

#include <optional>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/QuoteLocalMessages.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;

namespace InternalMessages = nbnet::InternalMessages;

using nbmarketdata::ECPBook;
namespace ECPBookMessages = nbmarketdata::ECPBookMessages;
using nbmarketdata::EcnQuote;
using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MakeMsgGlobalQuoteDataUpdate;
using nbmarketdata::QuoteNotifier;

using namespace quotetest;
using ECPBookMessages::MsgRspUpdateBidAskNew;

namespace {

// What the book passes on.
class Watcher : public Observer {
 public:
  using Observer::Observer;
  void HandleMessage(const Message* m) override {
    types.push_back(m->type);
    if (auto* u = dynamic_cast<const MsgRspUpdateBidAskNew*>(m)) updates.push_back(*Copy(u));
    if (m->type == kRspNew) newSymbols.push_back(m->text);
  }
  struct Update {
    std::string mmid, symbol;
    EcnQuote quote;
    int32_t previousSize, position, change;
    bool isBid;
  };
  static std::unique_ptr<Update> Copy(const MsgRspUpdateBidAskNew* u) {
    return std::make_unique<Update>(
        Update{u->mmid, u->text, u->quote, u->previousSize, u->position, u->change, u->isBid});
  }
  int Count(uint32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
  std::vector<uint32_t> types;
  std::vector<Update> updates;
  std::vector<std::string> newSymbols;
};

NBPtr::buffer_ptr EcnUpdate(const std::string& symbol, const std::string& market, char side, double price, int32_t size) {
  NBPtr::buffer_ptr p = MsgRspECNUpdate::New(nullptr);
  auto* m = const_cast<MsgRspECNUpdate*>(MessageIn<MsgRspECNUpdate>(p));
  m->text = symbol;
  m->SetMmid(market);
  m->side = side;
  m->price = price;
  m->size = size;
  return p;
}

NBPtr::buffer_ptr EcnSnapshot(const std::string& symbol, const std::string& market,
                              std::vector<std::pair<double, int32_t>> bids, std::vector<std::pair<double, int32_t>> asks) {
  NBPtr::buffer_ptr p = MsgRspECN::New(nullptr);
  auto* m = const_cast<MsgRspECN*>(MessageIn<MsgRspECN>(p));
  m->text = symbol;
  m->SetMmid(market);
  for (auto& [price, size] : bids) m->bids.emplace_back(price, size, 0);
  for (auto& [price, size] : asks) m->asks.emplace_back(price, size, 0);
  return p;
}

std::string Ladder(const std::vector<EcnQuote>& ladder) {
  std::string out;
  for (const EcnQuote& e : ladder) out += e.market + "@" + q::Price(e.price) + "x" + std::to_string(e.size) + " ";
  return out;
}

std::string Quotes(const std::list<EcnQuote>& quotes) {
  std::string out;
  for (const EcnQuote& e : quotes) out += e.market + "@" + q::Price(e.price) + "x" + std::to_string(e.size) + " ";
  return out;
}

// A record whose book markets are all and whose depth table names tabled.
void InstallMarkets(nbmarketdata::MarketDataHost& host, std::set<std::string> all, std::set<std::string> tabled) {
  auto record = std::make_shared<GlobalQuoteData>();
  record->directBookNames.insert(all.begin(), all.end());
  for (const std::string& name : tabled) record->directBookDepths[name] = 5;
  host.Quotes().SetQuoteData(std::move(record));
}

class ECPBookTest : public ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    marketData_.emplace();
    server_.SetKnownSymbols({"IBM", "MSFT", "AAPL", "GOOG", "XYZ"});
    saved_ = marketData_->Quotes().QuoteData();
    InstallMarkets(*marketData_, {"ARCA", "ISLD"}, {"ARCA"});
    // Made on the service's strand, so that its maps and subscriber sets live there.
    bool made = false;
    strand_->Post([&] {
      service_ = Make("Quote");
      made = true;
    });
    ASSERT_TRUE(nettest::PumpUntil([&] { return made; }));
    service_->Configure("127.0.0.1", server_.Port(), false, false);
    service_->Start();
    ASSERT_TRUE(nettest::PumpUntil([&] { return service_->IsLoginAccepted(); }));
    ASSERT_TRUE(server_.Send(q::EcnList({"ARCA", "ISLD"})));
    std::vector<std::shared_ptr<SubscriptionMap>> maps;
    ASSERT_TRUE(nettest::PumpUntil([&] {
      service_->GetSubscriptionMaps(maps);
      return std::count_if(maps.begin(), maps.end(),
                           [](const auto& m) { return m->GetMapName().rfind("ECN", 0) == 0 ||
                                                      m->GetMapName().rfind("EcnBook", 0) == 0; }) == 2;
    }));
  }
  void TearDown() override {
    service_.reset();
    ServiceQuoteFixture::TearDown();
    marketData_->Quotes().SetQuoteData(saved_);
  }
  void Deliver(ECPBook& book, const NBPtr::buffer_ptr& p) { book.HandleMessage(Message::FromItem(p.get())); }
  // The client asked for the market's book of the symbol (and has not cancelled it since).
  bool Subscribed(const std::string& symbol, const std::string& market) {
    return nettest::PumpUntil([&] { return Count("ED" + symbol + "|" + market + "|") == 1; }) &&
           Count("EX" + symbol + "|" + market) == 0;
  }
  // Subscribed once, then cancelled.
  bool Cancelled(const std::string& symbol, const std::string& market) {
    return Count("ED" + symbol + "|" + market + "|") == 1 &&
           nettest::PumpUntil([&] { return Count("EX" + symbol + "|" + market) == 1; });
  }

  std::shared_ptr<ServiceQuote> service_;
  std::shared_ptr<const GlobalQuoteData> saved_;
  // A book's host of no session, made once the fixture's strand is the thread's (its quote
  // notifier posts to the queue current when it is made).
  std::optional<nbtest::FakeMarketDataHost> marketData_;
};

// One market's quotes on one side: the list keeps the prices as sent, the ladder sums them
// per 1/10000 level, and each update says which ladder row changed.
TEST_F(ECPBookTest, UpdatesMoveTheListAndTheLadder) {
  ECPBook book(*marketData_, true, true, service_, strand_->Queue());
  Watcher watcher(strand_->Queue());
  book.Attach(&watcher, {ObserverSet::kAll});
  book.SetSymbol("IBM");
  struct Case {
    const char* market;
    char side;
    double price;
    int32_t size;
    int32_t change, previousSize, newSize, position;
    const char* bidLadder;
    const char* bidList;
  };
  const Case cases[] = {
      // Nothing there and nothing sent: no change, still published.
      {"ARCA", 'B', 10.0, 0, MsgRspUpdateBidAskNew::kNone, 0, 0, 0, "", ""},
      {"ARCA", 'B', 10.00001, 100, MsgRspUpdateBidAskNew::kInserted, 0, 100, 0, "ARCA@10x100 ", "ARCA@10.00001x100 "},
      // A second price of the same market in the same 1/10000 level: two quotes, one row.
      {"ARCA", 'B', 10.00004, 200, MsgRspUpdateBidAskNew::kSizeChanged, 100, 300, 0, "ARCA@10x300 ",
       "ARCA@10.00004x200 ARCA@10.00001x100 "},
      {"ISLD", 'B', 10.0, 300, MsgRspUpdateBidAskNew::kInserted, 0, 300, 1, "ARCA@10x300 ISLD@10x300 ",
       "ARCA@10.00004x200 ARCA@10.00001x100 ISLD@10x300 "},
      {"ISLD", 'B', 10.02, 50, MsgRspUpdateBidAskNew::kInserted, 0, 50, 0, "ISLD@10.02x50 ARCA@10x300 ISLD@10x300 ",
       "ISLD@10.02x50 ARCA@10.00004x200 ARCA@10.00001x100 ISLD@10x300 "},
      // 300 down to 100, then gone.
      {"ISLD", 'B', 10.0, 100, MsgRspUpdateBidAskNew::kSizeChanged, 300, 100, 2,
       "ISLD@10.02x50 ARCA@10x300 ISLD@10x100 ", "ISLD@10.02x50 ARCA@10.00004x200 ARCA@10.00001x100 ISLD@10x100 "},
      {"ISLD", 'B', 10.0, 0, MsgRspUpdateBidAskNew::kRemoved, 100, 0, 2, "ISLD@10.02x50 ARCA@10x300 ",
       "ISLD@10.02x50 ARCA@10.00004x200 ARCA@10.00001x100 "},
      // The ask side rounds up and leaves the bids alone.
      {"ARCA", 'A', 10.05001, 400, MsgRspUpdateBidAskNew::kInserted, 0, 400, 0, "ISLD@10.02x50 ARCA@10x300 ",
       "ISLD@10.02x50 ARCA@10.00004x200 ARCA@10.00001x100 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.market) + " " + c.side + " " + q::Price(c.price) + "x" + std::to_string(c.size));
    watcher.updates.clear();
    Deliver(book, EcnUpdate("IBM", c.market, c.side, c.price, c.size));
    // The service's replies share the strand's queue and may hold this delivery back a run.
    ASSERT_TRUE(nettest::PumpUntil([&] { return !watcher.updates.empty(); }));
    nettest::PumpPending();
    ASSERT_EQ(watcher.updates.size(), 1u);
    const Watcher::Update& u = watcher.updates[0];
    EXPECT_EQ(u.change, c.change);
    EXPECT_EQ(u.previousSize, c.previousSize);
    EXPECT_EQ(u.quote.size, c.newSize);
    EXPECT_EQ(u.position, c.position);
    EXPECT_EQ(u.mmid, c.market);
    EXPECT_EQ(u.symbol, "IBM");
    EXPECT_EQ(u.isBid, c.side == 'B');
    EXPECT_EQ(Ladder(book.BidLevels()), c.bidLadder);
    EXPECT_EQ(Quotes(book.BidQuotes()), c.bidList);
  }
  EXPECT_EQ(Ladder(book.AskLevels()), "ARCA@10.0501x400 ");
  EXPECT_EQ(ECPBook::FirstPriceOfMarket("ISLD", true, book.BidLevels()), 10.02);
  EXPECT_EQ(ECPBook::FirstPriceOfMarket("BATS", true, book.BidLevels()), 0.0);
  EXPECT_EQ(ECPBook::FirstPriceOfMarket("ARCA", false, {}), 999999999.0);
  // Every message is passed on behind what it published.
  EXPECT_EQ(watcher.Count(kRspECNUpdate), 8);
}

// A snapshot replaces one market's entries; a lost feed drops one market; a lost
// connection empties the book; an error for the symbol forgets it.
TEST_F(ECPBookTest, SnapshotsLossesAndErrors) {
  ECPBook book(*marketData_, false, true, service_, strand_->Queue());
  Watcher watcher(strand_->Queue());
  book.Attach(&watcher, {ObserverSet::kAll});
  book.SetSymbol("IBM");
  Deliver(book, EcnSnapshot("IBM", "ARCA", {{10.01, 100}, {10.0, 200}}, {{10.03, 300}}));
  Deliver(book, EcnSnapshot("IBM", "ISLD", {{10.01, 500}}, {{10.02, 600}}));
  EXPECT_TRUE(book.SnapshotSeen());
  EXPECT_EQ(Ladder(book.BidLevels()), "ARCA@10.01x100 ISLD@10.01x500 ARCA@10x200 ");
  Deliver(book, EcnSnapshot("IBM", "ARCA", {{9.99, 700}}, {}));
  EXPECT_EQ(Ladder(book.BidLevels()), "ISLD@10.01x500 ARCA@9.99x700 ");
  EXPECT_EQ(Ladder(book.AskLevels()), "ISLD@10.02x600 ");
  EXPECT_EQ(Quotes(book.BidQuotes()), "ISLD@10.01x500 ARCA@9.99x700 ");

  NBPtr::buffer_ptr lost = MsgRspDirectQuotesLost::New(nullptr);
  const_cast<Message*>(Message::FromItem(lost.get()))->text = "ISLD";
  Deliver(book, lost);
  EXPECT_EQ(Ladder(book.BidLevels()), "ARCA@9.99x700 ");
  EXPECT_TRUE(book.AskLevels().empty());

  InternalMessages::MsgConnectionLost gone(service_.get(), "host", false);
  book.HandleMessage(&gone);
  EXPECT_TRUE(book.BidLevels().empty() && book.BidQuotes().empty());
  EXPECT_FALSE(book.SnapshotSeen());
  EXPECT_EQ(book.Symbol(), "IBM");

  NBPtr::buffer_ptr other = MsgRspError::New(nullptr);
  const_cast<Message*>(Message::FromItem(other.get()))->text = "MSFT";
  Deliver(book, other);
  EXPECT_EQ(book.Symbol(), "IBM");
  NBPtr::buffer_ptr error = MsgRspError::New(nullptr);
  const_cast<Message*>(Message::FromItem(error.get()))->text = "IBM";
  Deliver(book, error);
  EXPECT_EQ(book.Symbol(), "");
  // Without a symbol book messages are not applied, still passed on.
  Deliver(book, EcnUpdate("IBM", "ARCA", 'B', 10.0, 100));
  EXPECT_TRUE(book.BidLevels().empty());
  EXPECT_TRUE(nettest::PumpUntil([&] { return watcher.Count(kRspECNUpdate) == 1; }));
  EXPECT_EQ(watcher.Count(kRspECNUpdate), 1);
  EXPECT_EQ(watcher.Count(kRspECN), 3);
  EXPECT_EQ(watcher.Count(kRspError), 2);
}

// A book holds market subscriptions for its current symbol only: a new symbol takes every
// market, even those the old symbol had; Forget (which a quote calls before each new symbol),
// destruction and the server's refusal of the symbol cancel them, so no old symbol's book
// streams on; index symbols are ignored.
TEST_F(ECPBookTest, SubscriptionsFollowTheSymbol) {
  Watcher watcher(strand_->Queue());
  ECPBook first(*marketData_, false, true, service_, strand_->Queue());
  first.SetSymbol("IBM");
  EXPECT_TRUE(Subscribed("IBM", "ARCA"));
  EXPECT_TRUE(Subscribed("IBM", "ISLD"));
  {
    ECPBook book(*marketData_, false, true, service_, strand_->Queue());
    book.Attach(&watcher, {ObserverSet::kAll});
    book.SetSymbol("AAPL");
    EXPECT_TRUE(Subscribed("AAPL", "ARCA"));
    EXPECT_TRUE(Subscribed("AAPL", "ISLD"));
    EXPECT_EQ(book.Markets(), (std::set<std::string>{"ARCA", "ISLD"}));
    book.SetSymbol("GOOG");
    EXPECT_TRUE(Subscribed("GOOG", "ARCA"));
    EXPECT_TRUE(Subscribed("GOOG", "ISLD"));
    EXPECT_TRUE(Cancelled("AAPL", "ARCA"));
    EXPECT_TRUE(Cancelled("AAPL", "ISLD"));
    book.SetSymbol(".SPX");
    book.SetSymbol("GOOG");
    EXPECT_EQ(book.Symbol(), "GOOG");
    book.Forget();
    EXPECT_TRUE(Cancelled("GOOG", "ARCA"));
    EXPECT_TRUE(Cancelled("GOOG", "ISLD"));
    EXPECT_EQ(book.Symbol(), "");
    book.SetSymbol("MSFT");
    EXPECT_TRUE(Subscribed("MSFT", "ARCA"));
    EXPECT_TRUE(Subscribed("MSFT", "ISLD"));
    // The server refuses a symbol it does not know: the book forgets it and cancels.
    book.SetSymbol("NOPE");
    EXPECT_TRUE(Cancelled("MSFT", "ARCA"));
    EXPECT_TRUE(Cancelled("MSFT", "ISLD"));
    ASSERT_TRUE(nettest::PumpUntil([&] { return book.Symbol().empty(); }));
    EXPECT_TRUE(Cancelled("NOPE", "ARCA"));
    EXPECT_TRUE(Cancelled("NOPE", "ISLD"));
    book.SetSymbol("XYZ");
    EXPECT_TRUE(Subscribed("XYZ", "ARCA"));
    EXPECT_TRUE(Subscribed("XYZ", "ISLD"));
  }
  EXPECT_TRUE(Cancelled("XYZ", "ARCA"));
  EXPECT_TRUE(Cancelled("XYZ", "ISLD"));
  ASSERT_TRUE(Barrier(31));
  EXPECT_EQ(Count("EXIBM"), 0);
  nettest::PumpUntil([&] { return watcher.newSymbols.size() >= 5; });
  EXPECT_EQ(watcher.newSymbols, (std::vector<std::string>{"AAPL", "GOOG", "MSFT", "NOPE", "XYZ"}));
}

// Without allMarkets the book takes the names of the depth table; a new record moves the
// subscriptions by the difference.
TEST_F(ECPBookTest, GlobalDataChangesMoveTheMarkets) {
  ECPBook book(*marketData_, false, false, service_, strand_->Queue());
  book.SetSymbol("IBM");
  EXPECT_TRUE(Subscribed("IBM", "ARCA"));
  // A new record reaches the book through the quote notifier.
  InstallMarkets(*marketData_, {"ARCA", "ISLD"}, {"ISLD"});
  NBPtr::buffer_ptr update = MakeMsgGlobalQuoteDataUpdate(marketData_->Quotes().QuoteData());
  marketData_->Quotes().Notifier().Notify(update);
  EXPECT_TRUE(Subscribed("IBM", "ISLD"));
  EXPECT_EQ(book.Markets(), (std::set<std::string>{"ISLD"}));
  EXPECT_TRUE(Cancelled("IBM", "ARCA"));
}

// With the quote service gone, SetSymbol changes nothing and throws nothing into the handler
// that called it.
TEST_F(ECPBookTest, ExpiredServiceIsANoOp) {
  std::vector<std::string> lines;
  std::weak_ptr<ServiceQuote> gone;
  nbtest::FakeMarketDataHost host;
  host.appLog = [&](const std::string& category, const std::string& text) { lines.push_back(category + "|" + text); };
  ECPBook book(host, false, true, gone);
  EXPECT_NO_THROW(book.SetSymbol("IBM"));
  EXPECT_EQ(book.Symbol(), "");
  EXPECT_TRUE(book.Markets().empty());
  EXPECT_EQ(lines, (std::vector<std::string>{"ECPBook|SetSymbol IBM: no quote service"}));
}

}  // namespace
