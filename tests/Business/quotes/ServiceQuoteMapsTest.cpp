// The quote service's own subscription maps against the simulated quote server over
// loopback: what each keyed map asks the server for a first subscriber, a newcomer and the
// last one, how replies and updates reach the subscribers of their key, the option
// caches, routing across maps of one kind, position events through the canonical quote,
// imbalances, indications and symbol lists. The server's request log is the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/quotes/ImbalanceMaps.h"
#include "Business/quotes/KeyedMaps.h"
#include "Business/quotes/StatusMaps.h"
#include "Business/quotes/SubscriptionDump.h"
#include "Business/quotes/SymbolListMaps.h"
#include "runtime/Observable.h"
#include "runtime/TimeZoneInfo.h"
#include "ServiceQuoteFixture.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;

using nbquotes::CollectSubscriptionLines;
using nbquotes::OptionChainSubscriptionMapStatic;
using nbquotes::PosManSubscriptionMap;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbquotes::SubscriptionMapDynamic;
using nbquotes::SubscriptionMarketStatus;
using nbquotes::SymbolListSubscriptionMap;
using nbquotes::SymbolListSubscriptionMapImpl;

using nbrt::ObserverQueue;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::RenewCurrentDayNumber;

// Wire records are filled only as far as each case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace quotetest;
using Strs = std::vector<std::string>;

const std::string kOption = "!SPX/261218C4900.0000";

class ServiceQuoteMapsTest : public ServiceQuoteFixture {
 protected:
  // The requests since the last call, without the session's own: login, heartbeats and
  // the indications the service asks for at every login.
  Strs NewRequests() {
    Strs all = server_.Requests(), out;
    for (size_t i = seen_; i < all.size(); ++i) {
      const std::string& r = all[i];
      if (r.rfind("OQ", 0) == 0 || r.rfind("FQ", 0) == 0 || r.rfind("FR", 0) == 0 || r == "TA0") continue;
      out.push_back(r);
      // Correlated requests carry the session's running number: '#' in its place.
      if (r.rfind("MX", 0) == 0 || r.rfind("SQ", 0) == 0)
        out.back().replace(2, r.find('|') - 2, "#");
    }
    seen_ = all.size();
    return out;
  }
  // Everything sent so far has reached the server; then its requests since the last call.
  Strs Settled() {
    EXPECT_TRUE(Barrier(++stamp_));
    return NewRequests();
  }
  std::shared_ptr<SubscriptionMap> Named(ServiceQuote& s, const std::string& name) {
    std::vector<std::shared_ptr<SubscriptionMap>> maps;
    s.GetSubscriptionMaps(maps);
    for (auto& m : maps)
      if (m->GetMapName() == name) return m;
    return nullptr;
  }
  // Adds a subscriber with a scope on the map's strand, as the service's routing does.
  void AddWithScope(const std::shared_ptr<SubscriptionMap>& map, const std::string& key, int32_t scope,
                    Observer* observer) {
    auto dynamic = std::dynamic_pointer_cast<SubscriptionMapDynamic>(map);
    ASSERT_TRUE(dynamic);
    strand_->Post([dynamic, key, scope, slot = observer->Slot()] { dynamic->AddSubscriber(key, scope, slot); });
  }
  void LoseAndLogInAgain(ServiceQuote& s) {
    int lost = recorder_->Count(InternalMessages::kConnectionLost), logins = recorder_->Count(kRspLogin);
    server_.Disconnect();
    ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == lost + 1; }));
    s.Reconnect();
    ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(kRspLogin) == logins + 1; }));
  }
  static int Of(const nettest::Recorder& r, uint32_t type, const std::string& text) {
    return static_cast<int>(std::count_if(r.seen.begin(), r.seen.end(),
                                          [&](const nettest::Seen& s) { return s.type == type && s.text == text; }));
  }

  size_t seen_ = 0;
  uint64_t stamp_ = 1000;
};

// ---- keyed maps ------------------------------------------------------------------------------

TEST_F(ServiceQuoteMapsTest, EachKeyedMapAsksAnswersAndCancelsByItsRow) {
  server_.AnswerSubscriptionsWithSnapshots(true);
  clock_.Set(1'797'519'600 * kSecond);  // 10:00 in the exchange's zone: charts ask from there
  RenewCurrentDayNumber();  // the day of this clock, not one an earlier test's clock cached
  auto s = Connect("Quote", server_);
  ASSERT_TRUE(server_.Send(q::EcnList({"ARCA", "ISLD"})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Named(*s, "EcnBook:ARCA") != nullptr; }));
  q::Encoder enc;
  using Update = std::function<std::string(const std::string& key)>;
  const double g[6] = {0.5, 0.01, -0.2, 0.3, 0.25, 0.02}, bar[4] = {10, 11, 9, 10.5};
  struct Case {
    const char* map;
    std::string key;
    int32_t scope;
    Strs first;         // requests of the first subscriber
    uint32_t snapshot;  // what a subscriber receives first
    Strs newcomer;      // requests of a subscriber after the first reply (none: from the cache)
    Update update;      // an update of a key; null: the map routes none
    uint32_t updateType;
    Strs last;          // requests when the last subscriber leaves
    bool keepsListening = false;  // its cache holds replies until the connection is lost
  } cases[] = {
      {"Level1", "IBM", 0, {"1DIBM|N|"}, kRspL1, {"1SIBM|N|"},
       [&](const std::string& k) { return enc.EncodeL1Update({k, 'U', 10.1, 10.2, 3, 4}); }, kRspL1Update,
       {"1XIBM|N|"}},
      {"Level1", kOption, 0, {"1D" + kOption + "|N|"}, kRspL1, {"1S" + kOption + "|N|"},
       [](const std::string& k) { return q::OptionLevel1Update(k, 1.1, 1.2, 10, 20); }, kRspOptionLevel1Update,
       {"1X" + kOption + "|N|"}},
      {"Level1Static", "IBM", 0, {"1SIBM|N|"}, kRspL1, {"1SIBM|N|"}, nullptr, 0, {}},
      {"Level2_Q", "IBM", 0, {"2DIBM|200|Q"}, kRspL2, {"2SIBM|200|Q"},
       [&](const std::string& k) { return enc.EncodeL2Update({k, "GSCO", 10.5, 10.6, 100, 200}); }, kRspL2Update,
       {"2XIBM|Q"}},
      {"Trades", "IBM", 0, {"TDIBM"}, kRspTRADE, {"TSIBM"},
       [&](const std::string& k) { return enc.EncodeTradeUpdate({k, 10.5, 100, 0, 1'700'000'000, "NSDQ"}); },
       kRspTRADEUpdate, {"TXIBM"}},
      // a newcomer's snapshot carries its own scope, here 0
      {"Trades", kOption, 3, {"TD" + kOption + "|50"}, kRspTRADE, {"TS" + kOption},
       [](const std::string& k) { return q::OptionTradeUpdate(k, 1.5, 10, 1'700'000'000, 5, "CBOE", 'A', 1); },
       kRspOptionTradeUpdate, {"TX" + kOption}},
      {"TradesStatic", "IBM", 0, {"TSIBM"}, kRspTRADE, {"TSIBM"}, nullptr, 0, {}},
      {"Indexes", ".SPX", 0, {"DD.SPX"}, kRspIndex, {"DS.SPX"},
       [](const std::string& k) { return q::IndexUpdate(k, 4900, 4910); }, kRspIndexUpdate, {"DX.SPX"}},
      {"IndexesStatic", ".SPX", 0, {"DS.SPX"}, kRspIndex, {"DS.SPX"}, nullptr, 0, {}},
      {"IntradayChartsStatic", "IBM", 0, {"HSIBM|10:00|||"}, kRspChartSnapshot, {"HSIBM|10:00|||"}, nullptr, 0, {}},
      {"IntradayChartsDynamic", "IBM", 0, {"HDIBM|00:00|||"}, kRspChartSnapshot, {"HSIBM|00:00|||"},
       [&](const std::string& k) { return q::ChartUpdate(k, 9, 31, bar, 100); }, kRspChartUpdate, {"HXIBM"}},
      {"OptionInfo", kOption, 0, {"MQ" + kOption + "|"}, kRspOptionInfo, {}, nullptr, 0, {}, true},
      {"OptionChain", "SPX", 0, {"MX#|SPX|"}, kRspOptionChain, {}, nullptr, 0, {}, true},
      {"Greeks", kOption, 0, {"MI" + kOption + "|"}, kRspGreeksSnapshot, {"MH" + kOption + "|"},
       [&](const std::string& k) { return q::GreeksUpdate(k, g); }, kRspGreeksUpdate, {"MJ" + kOption + "|"}},
      {"EcnBook:ARCA", "IBM", 0, {"EDIBM|ARCA|200"}, kRspECN, {"ESIBM|ARCA|200"},
       [&](const std::string& k) { return enc.EncodeEcnUpdate({k, "ARCA", 'B', 10.4, 300}); }, kRspECNUpdate,
       {"EXIBM|ARCA"}},
      {"SymbolList", "NYSE", 0, {"SQ#|NYSE|1|1|"}, kRspSymbolList, {"SQ#|NYSE|1|1|"},
       [](const std::string& k) { return q::SymbolListUpdate("AAPL", k, true); }, kRspSymbolListUpdate, {}},
  };
  NewRequests();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " " + c.key);
    std::shared_ptr<SubscriptionMap> map = Named(*s, c.map);
    ASSERT_TRUE(map);
    nettest::Recorder a(strand_->Queue()), b(strand_->Queue());
    AddWithScope(map, c.key, c.scope, &a);
    ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(c.snapshot) == 1; }));
    EXPECT_EQ(a.seen.front().text, c.key);
    EXPECT_TRUE(map->IsAttached());
    EXPECT_EQ(Settled(), c.first);

    map->Subscribe(c.key, &b);
    ASSERT_TRUE(nettest::PumpUntil([&] { return b.Count(c.snapshot) == 1; }));
    EXPECT_EQ(Settled(), c.newcomer);
    EXPECT_EQ(a.Count(c.snapshot), 1);  // the active subscriber does not see it again
    if (c.update) {
      ASSERT_TRUE(server_.Send(c.update("XYZ") + c.update(c.key)));  // the first is nobody's key
      ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(c.updateType) == 1 && b.Count(c.updateType) == 1; }));
      Settled();
      EXPECT_EQ(Of(a, c.updateType, c.key) + Of(b, c.updateType, c.key), 2);
      EXPECT_EQ(a.Count(c.updateType) + b.Count(c.updateType), 2);
    }
    map->Unsubscribe(c.key, &a, 0);
    EXPECT_TRUE(Settled().empty());
    map->Unsubscribe(c.key, &b, 0);
    EXPECT_EQ(Settled(), c.last);
    EXPECT_EQ(map->IsAttached(), c.keepsListening);
  }
}

// After a reconnection each waiting key asks for its snapshot and then subscribes again,
// with scope 0 whatever it was subscribed with; a static map therefore asks twice.
TEST_F(ServiceQuoteMapsTest, AfterTheLoginReplyEachKeyAsksForItsSnapshotThenSubscribes) {
  server_.AnswerSubscriptionsWithSnapshots(true);
  auto s = Connect("Quote", server_);
  struct Case {
    const char* map;
    std::string key;
    int32_t scope;
    uint32_t snapshot;
    Strs again;  // requests at the next login reply
  } cases[] = {
      {"Level1", "IBM", 0, kRspL1, {"1SIBM|N|", "1DIBM|N|"}},
      {"Level1Static", "IBM", 0, kRspL1, {"1SIBM|N|", "1SIBM|N|"}},
      {"Trades", kOption, 3, kRspTRADE, {"TS" + kOption, "TD" + kOption}},
      {"Level2_Q", "IBM", 0, kRspL2, {"2SIBM|200|Q", "2DIBM|200|Q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " " + c.key);
    std::shared_ptr<SubscriptionMap> map = Named(*s, c.map);
    ASSERT_TRUE(map);
    nettest::Recorder a(strand_->Queue());
    AddWithScope(map, c.key, c.scope, &a);
    ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(c.snapshot) == 1; }));
    NewRequests();
    LoseAndLogInAgain(*s);
    ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(c.snapshot) >= 2; }));
    EXPECT_EQ(Settled(), c.again);
    map->Unsubscribe(c.key, &a, 0);
    Settled();
  }
}

TEST_F(ServiceQuoteMapsTest, LevelOneChangesBringNewcomersInWithTheNextChange) {
  auto s = Connect("Quote", server_);
  std::shared_ptr<SubscriptionMap> map = s->Map("l1Change");
  nettest::Recorder a(strand_->Queue()), b(strand_->Queue());
  NewRequests();
  map->Subscribe("IBM", &a);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("1CIBM"); }));
  q::L1Snapshot change;
  change.symbol = "IBM";
  change.last = 10.5;
  ASSERT_TRUE(server_.Send(q::L1ChangeText(change)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspL1Change) == 1; }));
  map->Subscribe("IBM", &b);
  EXPECT_EQ(Settled(), (Strs{"1CIBM"}));  // the first subscriber's only: no snapshot request
  EXPECT_EQ(b.Count(kRspL1Change), 0);
  for (int i = 2; i <= 3; ++i) {
    ASSERT_TRUE(server_.Send(q::L1ChangeText(change)));
    ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspL1Change) == i && b.Count(kRspL1Change) == i - 1; }));
  }
  map->Unsubscribe("IBM", &a, 0);
  map->Unsubscribe("IBM", &b, 0);
  EXPECT_EQ(Settled(), (Strs{"1VIBM"}));
}

// Both level 2 maps deliver the book messages of a symbol subscribed in both; ECN book
// maps whose names share their first four characters share a filter code and are told
// apart by the market of the message; an error reply of a symbol reaches every map of it
// (the greeks of an option included).
TEST_F(ServiceQuoteMapsTest, RoutingAcrossMapsOfOneKind) {
  settings_.marketPerm = {"ECN:ARCA", "ECN:BATS", "ECN:BATSY"};
  auto s = Connect("Quote", server_);
  ASSERT_TRUE(server_.Send(q::EcnList({"ARCA", "BATS", "BATSY"})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Named(*s, "EcnBook:BATSY") != nullptr; }));
  nettest::Recorder bookQ(strand_->Queue()), bookN(strand_->Queue());
  s->Map("l2Q")->Subscribe("IBM", &bookQ);
  s->Map("l2N")->Subscribe("IBM", &bookN);
  std::map<std::string, std::unique_ptr<nettest::Recorder>> books;
  for (const char* market : {"BATS", "BATSY", "ARCA"}) {
    books[market] = std::make_unique<nettest::Recorder>(strand_->Queue());
    s->SubscribeEcpBook(market, "IBM", books[market].get());
  }
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("2DIBM|200|N") && Has("EDIBM|BATSY|200"); }));
  EXPECT_EQ(Named(*s, "EcnBook:BATSY")->GetMapName(), "EcnBook:BATSY");

  q::Encoder enc;
  std::vector<q::BookEntry> bids = {{"GSCO", 10.5, 100}}, asks = {{"GSCO", 10.6, 200}};
  std::string bytes = enc.EncodeBook("IBM", 'Q', bids, asks) + enc.EncodeRefresh("IBM", 'Q', bids, asks);
  for (const char* market : {"BATS", "BATSY", "ARCA"})
    bytes += enc.EncodeEcnBook("IBM", market, {{10.4, 100}}, {{10.6, 100}});
  bytes += enc.EncodeEcnUpdate({"IBM", "BATSY", 'B', 10.45, 300});
  bytes += enc.EncodeEcnUpdate({"IBM", "EDGX", 'B', 10.45, 300});
  ASSERT_TRUE(server_.Send(bytes));
  ASSERT_TRUE(nettest::PumpUntil([&] {
    return bookQ.Count(kRspL2Refresh) == 1 && bookN.Count(kRspL2Refresh) == 1 &&
           books["BATSY"]->Count(kRspECNUpdate) == 1;
  }));
  Settled();
  for (nettest::Recorder* r : {&bookQ, &bookN}) {
    EXPECT_EQ(r->Count(kRspL2), 1);
    EXPECT_EQ(r->Count(kRspL2Refresh), 1);
  }
  for (const char* market : {"BATS", "BATSY", "ARCA"}) {
    SCOPED_TRACE(market);
    EXPECT_EQ(books[market]->Count(kRspECN), 1);
    EXPECT_EQ(books[market]->Count(kRspECNUpdate), std::string(market) == "BATSY" ? 1 : 0);
  }

  nettest::Recorder greeks(strand_->Queue());
  s->Map("greeks")->Subscribe(kOption, &greeks);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("MI" + kOption + "|"); }));
  ASSERT_TRUE(server_.Send(q::Error("IBM", "No data") + q::Error(kOption, "No data")));
  ASSERT_TRUE(nettest::PumpUntil([&] {
    bool all = bookQ.Count(kRspError) == 1 && bookN.Count(kRspError) == 1 && Of(greeks, kRspError, kOption) == 1;
    for (auto& [market, r] : books) all = all && r->Count(kRspError) == 1;
    return all;
  }));
  for (auto& [market, r] : books) s->UnsubscribeEcpBook(market, "IBM", r.get());
  s->Map("l2Q")->Unsubscribe("IBM", &bookQ, 0);
  s->Map("l2N")->Unsubscribe("IBM", &bookN, 0);
  s->Map("greeks")->Unsubscribe(kOption, &greeks, 0);
  nettest::PumpPending();
}

// The option chains (and option information) answer a key they hold without a request,
// also after its last subscriber left, until the connection is lost.
TEST_F(ServiceQuoteMapsTest, OptionCachesAnswerWithoutARequestUntilTheConnectionIsLost) {
  auto s = Connect("Quote", server_);
  nettest::Recorder a(strand_->Queue()), b(strand_->Queue()), c(strand_->Queue()), info(strand_->Queue());
  auto chain = std::dynamic_pointer_cast<OptionChainSubscriptionMapStatic>(s->Map("optionChainStatic"));
  ASSERT_TRUE(chain);
  NewRequests();
  chain->Subscribe("SPX", &a);
  attachment held = s->OptionInfoSubscription(kOption, &info);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspOptionChain) == 1 && info.Count(kRspOptionInfo) == 1; }));
  chain->Unsubscribe("SPX", &a, 0);
  held = attachment();
  EXPECT_EQ(Settled(), (Strs{"MX#|SPX|", "MQ" + kOption + "|"}));
  EXPECT_TRUE(chain->IsAttached());  // still listening for the connection loss
  chain->Subscribe("SPX", &b);
  held = s->OptionInfoSubscription(kOption, &info);
  ASSERT_TRUE(nettest::PumpUntil([&] { return b.Count(kRspOptionChain) == 1 && info.Count(kRspOptionInfo) == 2; }));
  EXPECT_TRUE(Settled().empty());
  EXPECT_EQ(a.Count(kRspOptionChain), 1);
  chain->Unsubscribe("SPX", &b, 0);
  held = attachment();

  LoseAndLogInAgain(*s);
  EXPECT_FALSE(chain->HasCache());
  EXPECT_FALSE(chain->IsAttached());
  NewRequests();
  chain->Subscribe("SPX", &c);
  held = s->OptionInfoSubscription(kOption, &info);
  ASSERT_TRUE(nettest::PumpUntil([&] { return c.Count(kRspOptionChain) == 1 && info.Count(kRspOptionInfo) == 3; }));
  EXPECT_EQ(Settled(), (Strs{"MX#|SPX|", "MQ" + kOption + "|"}));
  chain->Unsubscribe("SPX", &c, 0);
  held = attachment();
  nettest::PumpPending();
}

// The option information reply reaches its subscriber however the key was asked for: by
// the symbol's subscription before the service started (asked at the login reply) or by
// the option information subscription on a binary, compressed session, with the
// subscriber on another queue than the service's.
TEST_F(ServiceQuoteMapsTest, OptionInformationReachesItsSubscriber) {
  for (bool early : {true, false}) {
    SCOPED_TRACE(early ? "before the start" : "binary session");
    nbsim::QuoteServer server;
    ASSERT_NE(server.Start(0), 0);
    settings_.qszCompression = settings_.binary = !early;
    nettest::Recorder a(early ? strand_->Queue() : side_->Queue());
    auto s = Make("Quote");
    attachment held;
    if (early) s->SubscribeSymbol(kOption, &a);
    s->Configure("127.0.0.1", server.Port(), false, false);
    s->Start();
    ASSERT_TRUE(nettest::PumpUntil([&] { return s->IsLoginAccepted(); }));
    if (!early) held = s->OptionInfoSubscription(kOption, &a);
    // Asked at the login reply, a waiting key's snapshot is asked for twice.
    ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspOptionInfo) >= 1; }));
    EXPECT_GE(Of(a, kRspOptionInfo, kOption), 1);
    ASSERT_TRUE(nettest::PumpUntil([&] { return Count("MQ", &server) == (early ? 2 : 1); }));
    if (early) s->UnsubscribeSymbol(kOption, &a);
    held = attachment();
    s->Disconnect();
    nettest::PumpPending();
  }
}

// Stands in for the canonical quotes: an observable per symbol that passes on the level 1
// updates of the service and, as a canonical quote does on a change of its inside, emits a
// position event of its own with each.
struct CanonicalQuotes : Observer {
  explicit CanonicalQuotes(std::shared_ptr<ObserverQueue> queue) : Observer(queue), queue(std::move(queue)) {}
  std::shared_ptr<Observable> Get(const std::string& symbol) {
    auto& q = quotes[symbol];
    if (!q) q = std::make_shared<Observable>(queue);
    return q;
  }
  void HandleMessage(const Message* m) override {
    auto it = quotes.find(m->text);
    if (it == quotes.end()) return;
    it->second->NotifyCopy(m->buffer_from_this());
    NBPtr::buffer_ptr event = MsgRspPosMan::New(nullptr);
    auto* e = const_cast<MsgRspPosMan*>(MessageIn<MsgRspPosMan>(event));
    e->text = m->text;
    e->SetMmid("GSCO");
    it->second->Notify(event);
  }
  std::shared_ptr<ObserverQueue> queue;
  std::map<std::string, std::shared_ptr<Observable>> quotes;
};

// Position events come from the symbol's canonical quote (and as "PU" from the server);
// the map attaches to the quote once per key however often the connection comes back.
TEST_F(ServiceQuoteMapsTest, PositionEventsFollowTheCanonicalQuoteOncePerKey) {
  auto s = Connect("Quote", server_);
  CanonicalQuotes canonical(strand_->Queue());
  attachment feed = s->AttachReturningAttachment(&canonical, {kRspL1Update});
  canonical_ = [&canonical](const std::string& symbol) { return canonical.Get(symbol); };
  auto pos = std::dynamic_pointer_cast<PosManSubscriptionMap>(s->Map("posMan"));
  ASSERT_TRUE(pos);
  nettest::Recorder a(strand_->Queue());
  NewRequests();
  pos->Subscribe("IBM", &a);
  ASSERT_TRUE(nettest::PumpUntil([&] { return pos->QuoteCount() == 1; }));
  EXPECT_TRUE(Settled().empty());  // no server request
  Observable& quote = *canonical.quotes["IBM"];
  const size_t slots = quote.Set()->SlotCount();
  EXPECT_GT(slots, 0u);

  q::Encoder enc;
  auto change = [&] { return enc.EncodeL1Update({"IBM", 'U', 10.1, 10.2, 3, 4}); };
  ASSERT_TRUE(server_.Send(change() + q::PositionQuote("IBM", 'U', 10.5, 10.6, 1, 2, "MSCO", 3)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspPosMan) >= 2; }));
  // Reconnections do not attach the map to the quote again: still one event per change.
  for (int i = 0; i < 3; ++i) {
    LoseAndLogInAgain(*s);
    EXPECT_EQ(quote.Set()->SlotCount(), slots);
  }
  ASSERT_TRUE(server_.Send(change()));
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspPosMan) >= 3; }));
  Settled();
  EXPECT_EQ(a.Count(kRspPosMan), 3);
  EXPECT_EQ(a.Count(kRspL1Update), 0);  // the quote's level 1 updates are dropped

  pos->Unsubscribe("IBM", &a, 0);
  ASSERT_TRUE(nettest::PumpUntil([&] { return pos->QuoteCount() == 0; }));
  EXPECT_EQ(quote.Set()->SlotCount(), 0u);
  EXPECT_TRUE(Settled().empty());
  canonical_ = nullptr;
}

// ---- imbalances and indications ----------------------------------------------------------------

std::string ImbalanceOf(const std::string& symbol, char presence) {
  q::Encoder enc;
  q::Imbalance m;
  m.symbol = symbol;
  m.presence = presence;
  return enc.EncodeImbalance(m);
}

TEST_F(ServiceQuoteMapsTest, ImbalanceMarketsFollowEntitlementsAndKeylessSubscribers) {
  auto s = Connect("Quote", server_);
  nettest::Recorder a(strand_->Queue()), b(strand_->Queue());
  NewRequests();
  // Entitlements with nobody subscribed key-less: nothing yet.
  s->SetImbalanceMarkets(true, false, true);
  EXPECT_TRUE(Settled().empty());
  s->SubscribeImbalances(&a);
  EXPECT_EQ(Settled(), (Strs{"TIN", "TIP"}));
  s->SetImbalanceMarkets(false, false, true);
  EXPECT_EQ(Settled(), (Strs{"TJN"}));

  ASSERT_TRUE(server_.Send(ImbalanceOf("IBM", '+') + ImbalanceOf("GE", '-')));
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspOrderImbalance) == 2; }));
  // A second key-less subscriber makes every qualifying cached record go out again to all
  // key-less subscribers, the first one included; "-" is not replayed.
  s->SubscribeImbalances(&b);
  ASSERT_TRUE(nettest::PumpUntil([&] { return b.Count(kRspOrderImbalance) == 1 && a.Count(kRspOrderImbalance) == 3; }));
  Settled();
  EXPECT_EQ(Of(b, kRspOrderImbalance, "IBM"), 1);
  EXPECT_EQ(b.Count(kRspOrderImbalance), 1);
  EXPECT_EQ(Of(a, kRspOrderImbalance, "IBM"), 2);
  EXPECT_EQ(Of(a, kRspOrderImbalance, "GE"), 1);
  s->UnsubscribeImbalances(&a);
  s->UnsubscribeImbalances(&b);
  nettest::PumpPending();
}

TEST_F(ServiceQuoteMapsTest, KeyedImbalanceSubscribersAreAnsweredAtOnceAndAfterAReconnection) {
  auto s = Connect("Quote", server_);
  nettest::Recorder keyed(strand_->Queue()), all(strand_->Queue());
  s->SetImbalanceMarkets(true, true, true);
  s->SubscribeImbalances(&all);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("TIP") == 1; }));
  std::shared_ptr<SubscriptionMap> map = s->Map("imbalance");
  map->Subscribe("IBM", &keyed);
  ASSERT_TRUE(nettest::PumpUntil([&] { return keyed.Count(kRspOrderImbalance) == 1; }));
  EXPECT_EQ(keyed.seen.back().text, "");  // an empty record at once
  ASSERT_TRUE(server_.Send(ImbalanceOf("IBM", '-') + ImbalanceOf("GE", '+')));
  ASSERT_TRUE(nettest::PumpUntil([&] { return all.Count(kRspOrderImbalance) == 2; }));
  Settled();
  EXPECT_EQ(Of(keyed, kRspOrderImbalance, "IBM"), 1);
  EXPECT_EQ(Of(keyed, kRspOrderImbalance, "GE"), 0);

  // Reconnection: the markets are asked again at the login reply, N before P; the key-less
  // subscriber stays, the keyed one is answered again and keeps receiving.
  NewRequests();
  LoseAndLogInAgain(*s);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Of(keyed, kRspOrderImbalance, "IBM") == 2; }));
  Strs again = Settled();
  EXPECT_EQ(again, (Strs{"TIN", "TIQ", "TIP"}));
  ASSERT_TRUE(server_.Send(ImbalanceOf("IBM", '+')));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Of(keyed, kRspOrderImbalance, "IBM") == 3; }));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Of(all, kRspOrderImbalance, "IBM") == 2; }));
  map->Unsubscribe("IBM", &keyed, 0);
  s->UnsubscribeImbalances(&all);
  nettest::PumpPending();
}

// Key-less changes that arrive while the connection is down are dropped: a subscriber that
// joins then receives nothing after the next login, one that leaves then still receives.
TEST_F(ServiceQuoteMapsTest, KeylessChangesWhileDisconnectedAreDropped) {
  auto s = Connect("Quote", server_);
  s->SetImbalanceMarkets(true, false, false);
  std::shared_ptr<SubscriptionMap> indications = s->Map("indications");
  ASSERT_TRUE(indications);
  nettest::Recorder stays(strand_->Queue()), late(strand_->Queue());
  s->SubscribeImbalances(&stays);
  indications->SubscribeAll(&stays);
  int lost = recorder_->Count(InternalMessages::kConnectionLost), logins = recorder_->Count(kRspLogin);
  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == lost + 1; }));
  // The changes reach the maps' queue after the loss and ahead of the new connection.
  s->SubscribeImbalances(&late);
  indications->SubscribeAll(&late);
  s->UnsubscribeImbalances(&stays);
  indications->UnsubscribeAll(&stays);
  s->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(kRspLogin) == logins + 1; }));
  ASSERT_TRUE(server_.Send(ImbalanceOf("IBM", '+') + q::Indication("IBM", 10, 11, 7)));
  ASSERT_TRUE(nettest::PumpUntil([&] {
    return Of(stays, kRspOrderImbalance, "IBM") == 1 && Of(stays, kRspIndicationUpdate, "IBM") == 1;
  }));
  nettest::PumpPending();
  EXPECT_EQ(late.Count(kRspOrderImbalance), 0);
  EXPECT_EQ(late.Count(kRspIndicationUpdate), 0);
  s->UnsubscribeImbalances(&stays);
  indications->UnsubscribeAll(&stays);
  nettest::PumpPending();
}

// Indications: one request per login, whoever subscribes.
TEST_F(ServiceQuoteMapsTest, IndicationsAreAskedAtEveryLoginAndReachKeylessAndKeyedSubscribers) {
  auto s = Connect("Quote", server_);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("TA0") == 1; }));
  std::shared_ptr<SubscriptionMap> map = s->Map("indications");
  nettest::Recorder all(strand_->Queue()), keyed(strand_->Queue());
  map->SubscribeAll(&all);
  map->Subscribe("IBM", &keyed);
  ASSERT_TRUE(Barrier(1));
  EXPECT_EQ(Count("TA0"), 1);  // asked once per login, not per subscriber
  ASSERT_TRUE(nettest::PumpUntil([&] { return Of(keyed, kRspIndicationUpdate, "") == 1; }));  // empty at once
  // A record whose last number is zero reaches nobody.
  ASSERT_TRUE(server_.Send(q::Indication("GE", 20, 21, 0) + q::Indication("IBM", 10, 11, 7)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Of(keyed, kRspIndicationUpdate, "IBM") == 1; }));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Of(all, kRspIndicationUpdate, "IBM") == 1; }));
  EXPECT_EQ(Of(all, kRspIndicationUpdate, "GE"), 0);
  // A second key-less subscriber: the qualifying cached record goes to both.
  nettest::Recorder second(strand_->Queue());
  map->SubscribeAll(&second);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Of(second, kRspIndicationUpdate, "IBM") == 1 && Of(all, kRspIndicationUpdate, "IBM") == 2; }));
  EXPECT_EQ(Of(second, kRspIndicationUpdate, "GE"), 0);
  map->UnsubscribeAll(&second);
  LoseAndLogInAgain(*s);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("TA0") == 2; }));
  ASSERT_TRUE(server_.Send(q::Indication("IBM", 10, 12, 8)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Of(all, kRspIndicationUpdate, "IBM") == 3; }));
  map->Unsubscribe("IBM", &keyed, 0);
  map->UnsubscribeAll(&all);
  nettest::PumpPending();
}

// ---- symbol lists ------------------------------------------------------------------------------

// Every subscriber asks for the list itself and gets only the list that answers it; changes
// go to everyone following the name; after a login each followed name is asked for twice.
TEST_F(ServiceQuoteMapsTest, EverySymbolListSubscriberAsksForItsOwnList) {
  auto s = Connect("Quote", server_);
  auto map = std::dynamic_pointer_cast<SymbolListSubscriptionMap>(s->Map("symbolList"));
  ASSERT_TRUE(map);
  nettest::Recorder a(strand_->Queue()), b(strand_->Queue()), c(strand_->Queue());
  NewRequests();
  map->Subscribe("NYSE", &a);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspSymbolList) == 1; }));
  EXPECT_EQ(Settled(), (Strs{"SQ#|NYSE|1|1|"}));

  map->Subscribe("NYSE", &b);
  ASSERT_TRUE(nettest::PumpUntil([&] { return b.Count(kRspSymbolList) == 1; }));
  EXPECT_EQ(Settled(), (Strs{"SQ#|NYSE|1|1|"}));
  EXPECT_EQ(a.Count(kRspSymbolList), 1);
  ASSERT_TRUE(server_.Send(q::SymbolListUpdate("AAPL", "NYSE", true) + q::SymbolListUpdate("GE", "NYSE", false) +
                           q::SymbolListUpdate("MSFT", "NASDAQ", true)));  // nobody's list
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspSymbolListUpdate) == 2 && b.Count(kRspSymbolListUpdate) == 2; }));
  EXPECT_EQ(Of(a, kRspSymbolListUpdate, "MSFT") + Of(b, kRspSymbolListUpdate, "MSFT"), 0);

  // The last subscriber leaving sends nothing.
  map->Unsubscribe("NYSE", &a, 0);
  map->Unsubscribe("NYSE", &b, 0);
  EXPECT_TRUE(Settled().empty());
  EXPECT_FALSE(map->IsAttached());
  map->Subscribe("NYSE", &c);
  ASSERT_TRUE(nettest::PumpUntil([&] { return c.Count(kRspSymbolList) == 1; }));
  EXPECT_EQ(Settled(), (Strs{"SQ#|NYSE|1|1|"}));

  LoseAndLogInAgain(*s);
  ASSERT_TRUE(nettest::PumpUntil([&] { return c.Count(kRspSymbolList) == 2; }));
  EXPECT_EQ(Settled(), (Strs{"SQ#|NYSE|1|1|", "SQ#|NYSE|1|1|"}));
  map->Unsubscribe("NYSE", &c, 0);
  nettest::PumpPending();
}

// ---- status maps -----------------------------------------------------------------------------

// After a connection loss a newcomer of the ECN list waits for the next list, which the
// login reply asks for; leaving never detaches the map nor sends a cancel.
TEST_F(ServiceQuoteMapsTest, TheEcnListComesAgainAfterAReconnection) {
  auto s = Connect("Quote", server_);
  std::shared_ptr<SubscriptionMap> list = s->Map("ecnList");
  nettest::Recorder a(strand_->Queue()), c(strand_->Queue());
  list->SubscribeAll(&a);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspECNList) == 1; }));
  server_.SetEcnList({"ARCA", "ISLD"});
  NewRequests();
  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(InternalMessages::kConnectionLost) == 1; }));
  list->SubscribeAll(&c);
  nettest::PumpPending();
  EXPECT_TRUE(c.seen.empty());
  s->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspECNList) == 2 && c.Count(kRspECNList) == 1; }));
  EXPECT_EQ(Settled(), (Strs{"LQ"}));
  list->UnsubscribeAll(&a);
  list->UnsubscribeAll(&c);
  EXPECT_TRUE(Settled().empty());
  EXPECT_TRUE(list->IsAttached());
}

// The market status map asks at its first subscriber and at every login while followed,
// and stops listening when its last subscriber leaves.
TEST_F(ServiceQuoteMapsTest, MarketStatusDetachesWhenEmptyAndAsksAgainWithTheNextSubscriber) {
  auto s = Connect("Quote", server_);
  auto status = std::dynamic_pointer_cast<SubscriptionMarketStatus>(s->Map("marketStatus"));
  ASSERT_TRUE(status);
  nettest::Recorder a(strand_->Queue());
  NewRequests();
  server_.SetMarketStatus('H');
  status->SubscribeAll(&a);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspMarketStatus) == 1; }));
  EXPECT_EQ(status->MarketStatus(), 'H');
  LoseAndLogInAgain(*s);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspMarketStatus) == 2; }));
  EXPECT_EQ(Settled(), (Strs{"VD", "VD"}));

  status->UnsubscribeAll(&a);
  nettest::PumpPending();
  EXPECT_FALSE(status->IsAttached());
  ASSERT_TRUE(server_.Send(q::MarketStatus('D')));
  EXPECT_TRUE(Settled().empty());
  EXPECT_EQ(status->MarketStatus(), 'H');  // no longer listening
  status->SubscribeAll(&a);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspMarketStatus) == 3; }));
  EXPECT_EQ(Settled(), (Strs{"VD"}));
  status->UnsubscribeAll(&a);
  nettest::PumpPending();
}

}  // namespace

// ---- listings ---------------------------------------------------------------------------------

TEST_F(ServiceQuoteMapsTest, TheSubscriptionListingNamesEachMapWithItsKeysAndSubscribers) {
  server_.AnswerSubscriptionsWithSnapshots(true);
  auto s = Connect("Quote", server_);
  nettest::Recorder a(strand_->Queue()), b(strand_->Queue());
  std::shared_ptr<SubscriptionMap> level1 = Named(*s, "Level1");
  ASSERT_TRUE(level1);
  level1->Subscribe("MSFT", &a);
  level1->Subscribe("IBM", &a);
  level1->Subscribe("IBM", &b);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.Count(kRspL1) == 2 && b.Count(kRspL1) == 1; }));

  std::vector<std::shared_ptr<SubscriptionMap>> maps;
  s->GetSubscriptionMaps(maps);
  maps.push_back(nullptr);  // a map gone before the listing is skipped
  std::mutex mutex;
  std::map<std::string, Strs> byMap;
  size_t answered = 0;
  CollectSubscriptionLines(maps, [&](Strs lines) {
    std::lock_guard<std::mutex> lock(mutex);
    ++answered;
    const std::string head = lines.front();
    byMap[head.substr(0, head.find(':'))] = std::move(lines);
  });
  ASSERT_TRUE(nettest::PumpUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return answered == maps.size() - 1;
  }));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(byMap["Level1"], (Strs{"Level1: 2 keys", "  IBM  subscribers=2 messages=1", "  MSFT  subscribers=1 messages=1"}));
  EXPECT_EQ(byMap["Trades"], Strs{"Trades: 0 keys"});
  level1->UnsubscribeAll(&a);
  level1->UnsubscribeAll(&b);
  Settled();
}
