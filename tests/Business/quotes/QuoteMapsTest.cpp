// The quote service's maps on a strand the test drives, attached to a small service that
// records the requests posted to it and hands server messages to the maps through its
// observer set (so filter codes route them). The service's own maps over loopback (the
// reconnection of a thousand keys, the status maps, level 2 routing) are in
// ServiceQuoteSessionTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/GreeksMaps.h"
#include "Business/quotes/ImbalanceMaps.h"
#include "Business/quotes/KeyedMaps.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/QuoteRequests.h"
#include "Business/quotes/StatusMaps.h"
#include "Business/quotes/SymbolListMaps.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "runtime/Observable.h"
#include "runtime/ObserverQueue.h"
#include "tests/runtime/RuntimeTestSupport.h"

namespace {

using namespace QuoteMessages;
using SubscriptionMessages::MsgSubscribeChange;

std::string Describe(const Message* m) {
  std::string s = std::to_string(m->type);
  if (auto* r = dynamic_cast<const MsgReqSymbolList*>(m)) return s + " " + r->listName + " f" + std::to_string(r->flag);
  if (auto* r = dynamic_cast<const MsgReqMarket*>(m)) return r->market ? s + " " + r->market : s;
  if (!m->text.empty()) s += " " + m->text;
  if (auto* r = dynamic_cast<const MsgReqKeyed*>(m)) {
    if (m->type == 3240) s += " " + std::to_string(r->count);
  } else if (auto* r = dynamic_cast<const MsgReqQuote*>(m)) {
    if (m->type == kReqTRADEDynamic) {
      s += " " + std::to_string(r->count);
    } else if (m->type >= kReqL2Static && m->type <= kReqL2Cancel) {
      s += std::string(" ") + r->market;
      if (m->type != kReqL2Cancel) s += " " + std::to_string(r->count);
    } else if (m->type >= kReqECNStatic && m->type <= kReqECNCancel) {
      s += " " + r->mmid;
      if (m->type != kReqECNCancel) s += " " + std::to_string(r->count);
    } else if (m->type == kReqChartStatic || m->type == kReqChartDynamic) {
      s += " r" + std::to_string(r->range);
    }
  }
  return s;
}

// Takes the requests the maps post to it; server messages go out through its observer set.
class RecordingService : public Service {
 public:
  RecordingService(StrandPtr strand, const std::string& name = "Quote") : Service(name, std::move(strand)) {}
  std::shared_ptr<ServiceDetails> CreateDetails() override { return nullptr; }
  void HandleMessage(const Message* m) override { requests.push_back(Describe(m)); }
  std::vector<std::string> requests;
};

class Recorder : public Observer {
 public:
  Recorder(std::shared_ptr<ObserverQueue> q, std::string name, std::vector<std::string>* log)
      : Observer(std::move(q)), name(std::move(name)), log(log) {}
  void HandleMessage(const Message* m) override { log->push_back(name + ":" + std::to_string(m->type) + ":" + m->text); }
  std::string name;
  std::vector<std::string>* log;
};

// A server message of the type, for the key; real records where a map looks inside.
NBPtr::buffer_ptr ServerMsg(uint32_t type, const std::string& key, const std::string& market = {}) {
  NBPtr::buffer_ptr p;
  switch (type) {
    case kRspOptionInfo: p = MsgRspOptionInfo::New(nullptr); break;
    case kRspOptionChain: p = MsgRspOptionChain::New(nullptr); break;
    case kRspECN: p = MsgRspECN::New(nullptr); break;
    case kRspECNUpdate: p = MsgRspECNUpdate::New(nullptr); break;
    case kRspSymbolList: p = MsgRspSymbolList::New(nullptr); break;
    case kRspSymbolListUpdate: p = MsgRspSymbolListUpdate::New(nullptr); break;
    case kRspECNList: p = MsgRspECNList::New(nullptr); break;
    case kRspMarketStatus: p = MsgRspMarketStatus::New(nullptr, market.empty() ? 'F' : market[0]); break;
    case kRspOrderImbalance: p = MsgRspOrderImbalance::New(nullptr); break;
    case kRspIndicationUpdate: p = MsgRspIndicationUpdate::New(nullptr); break;
    default: p = NBPtr::buffer_ptr::Adopt(BuildMessage<Message>(type)); break;
  }
  auto* m = const_cast<Message*>(Message::FromItem(p.get()));
  m->text = key;
  if (auto* mm = dynamic_cast<MsgMmidWithSymbol*>(m)) mm->SetMmid(market);
  return p;
}

struct MapsFixture : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    strand = Strand::Create(port.Port());
    service = std::make_unique<RecordingService>(strand);
    Drain();
  }
  void TearDown() override {
    maps.clear();
    Drain();
    service.reset();
    strand.reset();
    Drain();
  }
  void Drain() {
    while (port.Drain() > 0) {
    }
  }
  void On(std::function<void()> fn) {
    strand->Post(std::move(fn));
    Drain();
  }
  // A server message through the service's observer set.
  void Server(NBPtr::buffer_ptr m) {
    On([&] { service->NotifyMessage(m); });
  }
  void Server(uint32_t type, const std::string& key = {}, const std::string& market = {}) {
    Server(ServerMsg(type, key, market));
  }
  template <class M, class... Args>
  M& Make(Args&&... args) {
    std::shared_ptr<M> m;
    On([&] { m = std::make_shared<M>(service.get(), nullptr, std::forward<Args>(args)...); });
    maps.push_back(m);
    return *m;
  }
  Recorder& Obs(const std::string& name) {
    observers.push_back(std::make_unique<Recorder>(strand->Queue(), name, &log));
    return *observers.back();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> got = std::exchange(log, {});
    std::sort(got.begin(), got.end());
    return got;
  }
  std::vector<std::string> Requests() { return std::exchange(service->requests, {}); }

  rt_test::ManualPort port;
  StrandPtr strand;
  std::unique_ptr<RecordingService> service;
  std::vector<std::shared_ptr<SubscriptionMap>> maps;
  std::vector<std::unique_ptr<Recorder>> observers;
  std::vector<std::string> log;
};

using Strs = std::vector<std::string>;

// ---- keyed maps ------------------------------------------------------------------------------

TEST_F(MapsFixture, EachKeyedMapAsksAnswersAndCancelsByItsRow) {
  struct Case {
    const char* name;
    std::function<SubscriptionMapDynamic&(MapsFixture&)> make;
    std::string key;
    int32_t scope;
    Strs first;       // requests of the first subscriber
    uint32_t snapshot;
    std::string market;  // ECN name of the book messages
    Strs newcomer;    // requests of a subscriber after the snapshot
    bool newcomerServedAtOnce;  // from the cache, without a request
    uint32_t update;  // 0: the map routes no update
    Strs last;        // requests when the last subscriber leaves
    bool keepsListening = false;  // its cache holds replies until the connection is lost
  } cases[] = {
      {"level 1", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<L1SubscriptionMap>(); }, "IBM", 0,
       {"3221 IBM"}, kRspL1, "", {"3220 IBM"}, false, kRspL1Update, {"3222 IBM"}},
      {"level 1 of an option", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<L1SubscriptionMap>(); },
       "!OPT", 0, {"3221 !OPT"}, kRspOptionLevel1Static, "", {"3220 !OPT"}, false, kRspOptionLevel1Update,
       {"3222 !OPT"}},
      {"level 1 static", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<L1SubscriptionMapStatic>(); },
       "IBM", 0, {"3220 IBM"}, kRspL1, "", {"3220 IBM"}, false, 0, {}},
      {"level 2 Q", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<L2SubscriptionMap>('Q'); }, "IBM", 0,
       {"3231 IBM Q 200"}, kRspL2, "", {"3230 IBM Q 200"}, false, kRspL2Refresh, {"3232 IBM Q"}},
      {"trades", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<TradesSubscriptionMap>(); }, "IBM", 0,
       {"3241 IBM 0"}, kRspTRADE, "", {"3240 IBM 0"}, false, kRspTRADEUpdate, {"3242 IBM"}},
      {"option trades", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<TradesSubscriptionMap>(); },
       "!OPT", 3, {"3241 !OPT 50"}, kRspOptionTradeStatic, "", {"3240 !OPT 50"}, false, kRspOptionTradeUpdate,
       {"3242 !OPT"}},
      {"trades static", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<TradesSubscriptionMapStatic>(); },
       "IBM", 0, {"3240 IBM 0"}, kRspTRADE, "", {"3240 IBM 0"}, false, 0, {}},
      {"index", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<IndexSubscriptionMap>(); }, ".SPX", 0,
       {"3102 .SPX"}, kRspIndex, "", {"3101 .SPX"}, false, kRspIndexUpdate, {"3103 .SPX"}},
      {"index static", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<IndexSubscriptionMapStatic>(); },
       ".SPX", 0, {"3101 .SPX"}, kRspIndex, "", {"3101 .SPX"}, false, 0, {}},
      {"chart static", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<ChartSubscriptionMapStatic>(); },
       "IBM", 0, {"3601 IBM r0"}, kRspChartSnapshot, "", {"3601 IBM r0"}, false, 0, {}},
      {"chart dynamic",
       [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<ChartSubscriptionMapDynamic>(-1); }, "IBM", 0,
       {"3603 IBM r-1"}, kRspChartSnapshot, "", {"3601 IBM r-1"}, false, kRspChartUpdate, {"3605 IBM"}},
      {"option info",
       [](MapsFixture& f) -> SubscriptionMapDynamic& {
         auto& m = f.Make<OptionInfoSubscriptionMapStatic>();
         f.Server(InternalMessages::kConnectionEstablished);
         return m;
       },
       "!OPT", 0, {"3503 !OPT"}, kRspOptionInfo, "", {}, true, 0, {}, true},
      {"option chain",
       [](MapsFixture& f) -> SubscriptionMapDynamic& {
         auto& m = f.Make<OptionChainSubscriptionMapStatic>();
         f.Server(InternalMessages::kConnectionEstablished);
         return m;
       },
       "SPX", 0, {"3501 SPX"}, kRspOptionChain, "", {}, true, 0, {}, true},
      {"greeks", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<GreeksSubscriptionMap>(); }, "!OPT", 0,
       {"3510 !OPT"}, kRspGreeksSnapshot, "", {"3509 !OPT"}, false, kRspGreeksUpdate, {"3511 !OPT"}},
      {"ECN book", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<EcnBookSubscriptionMap>("ARCA"); },
       "IBM", 0, {"3211 IBM ARCA 200"}, kRspECN, "ARCA", {"3210 IBM ARCA 200"}, false, kRspECNUpdate,
       {"3212 IBM ARCA"}},
      {"symbol list", [](MapsFixture& f) -> SubscriptionMapDynamic& { return f.Make<SymbolListSubscriptionMap>(); },
       "NYSE", 0, {"3313 NYSE f1"}, kRspSymbolList, "", {}, true, kRspSymbolListUpdate, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubscriptionMapDynamic& map = c.make(*this);
    Recorder &a = Obs("a"), &b = Obs("b");
    On([&] { map.AddSubscriber(c.key, c.scope, a.Slot()); });
    EXPECT_TRUE(map.IsAttached());
    EXPECT_EQ(Requests(), c.first);
    const std::string snap = std::to_string(c.snapshot) + ":" + c.key;
    Server(c.snapshot, c.key, c.market);
    EXPECT_EQ(Take(), (Strs{"a:" + snap}));

    map.Subscribe(c.key, &b);
    Drain();
    EXPECT_EQ(Requests(), c.newcomer);
    if (c.newcomerServedAtOnce) {
      EXPECT_EQ(Take(), (Strs{"b:" + snap}));
    } else {
      Server(c.snapshot, c.key, c.market);
      EXPECT_EQ(Take(), (Strs{"b:" + snap}));  // the active observer does not see it again
    }
    if (c.update) {
      Server(c.update, c.key, c.market);
      std::string u = std::to_string(c.update) + ":" + c.key;
      EXPECT_EQ(Take(), (Strs{"a:" + u, "b:" + u}));
      Server(c.update, "OTHER", c.market);  // nobody's key
      EXPECT_TRUE(Take().empty());
    }
    map.Unsubscribe(c.key, &a, 0);
    Drain();
    EXPECT_TRUE(Requests().empty());
    map.Unsubscribe(c.key, &b, 0);
    Drain();
    EXPECT_EQ(Requests(), c.last);
    EXPECT_EQ(map.IsAttached(), c.keepsListening);
    Take();
  }
}

TEST_F(MapsFixture, LevelOneChangesBringNewcomersInWithTheNextChange) {
  auto& map = Make<L1ChangeSubscriptionMap>();
  Recorder &a = Obs("a"), &b = Obs("b");
  map.Subscribe("IBM", &a);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3226 IBM"}));
  Server(kRspL1Change, "IBM");
  map.Subscribe("IBM", &b);
  Drain();
  EXPECT_TRUE(Requests().empty());  // no snapshot request: it waits for the next change
  Take();
  Server(kRspL1Change, "IBM");
  EXPECT_EQ(Take(), (Strs{"a:3228:IBM", "b:3228:IBM"}));
  Server(kRspL1Change, "IBM");
  EXPECT_EQ(Take(), (Strs{"a:3228:IBM", "b:3228:IBM"}));
}

TEST_F(MapsFixture, RoutingAcrossMapsOfOneKind) {
  // Both level 2 maps deliver a level 2 message of a symbol subscribed in both.
  auto& q = Make<L2SubscriptionMap>('Q');
  auto& n = Make<L2SubscriptionMap>('N');
  EXPECT_EQ(q.GetMapName(), "Level2_Q");
  Recorder &a = Obs("a"), &b = Obs("b");
  q.Subscribe("IBM", &a);
  n.Subscribe("IBM", &b);
  Drain();
  Server(kRspL2, "IBM");
  Server(kRspL2Refresh, "IBM");
  EXPECT_EQ(Take(), (Strs{"a:3233:IBM", "a:3236:IBM", "b:3233:IBM", "b:3236:IBM"}));

  // ECN book maps: names sharing their first four characters share a filter code and are
  // told apart by their market text; another market never reaches them.
  auto& bats = Make<EcnBookSubscriptionMap>("BATS");
  auto& batsy = Make<EcnBookSubscriptionMap>("BATSY");
  auto& arca = Make<EcnBookSubscriptionMap>("ARCA");
  EXPECT_EQ(batsy.GetMapName(), "EcnBook:BATSY");
  Recorder &x = Obs("bats"), &y = Obs("batsy"), &z = Obs("arca");
  bats.Subscribe("IBM", &x);
  batsy.Subscribe("IBM", &y);
  arca.Subscribe("IBM", &z);
  Drain();
  Requests();
  for (const char* market : {"BATS", "BATSY", "ARCA"}) Server(kRspECN, "IBM", market);
  EXPECT_EQ(Take(), (Strs{"arca:3213:IBM", "bats:3213:IBM", "batsy:3213:IBM"}));
  Server(kRspECNUpdate, "IBM", "BATSY");
  Server(kRspECNUpdate, "IBM", "EDGX");
  EXPECT_EQ(Take(), (Strs{"batsy:3214:IBM"}));
  // An error reply keyed by the symbol reaches every map of it.
  Server(kRspError, "IBM");
  EXPECT_EQ(Take(), (Strs{"a:3000:IBM", "arca:3000:IBM", "b:3000:IBM", "bats:3000:IBM", "batsy:3000:IBM"}));
}

TEST_F(MapsFixture, OptionCachesAnswerWithoutARequestUntilTheConnectionIsLost) {
  auto& chain = Make<OptionChainSubscriptionMapStatic>();
  Recorder &a = Obs("a"), &b = Obs("b"), &c = Obs("c");
  chain.Subscribe("SPX", &a);
  Drain();
  Server(kRspOptionChain, "SPX");  // attached after the connection notice: cached all the same
  ASSERT_TRUE(chain.HasCache());
  chain.Unsubscribe("SPX", &a, 0);  // released, and kept while under the limit
  Drain();
  EXPECT_TRUE(chain.IsAttached());  // still listening for the connection loss
  chain.Subscribe("SPX", &b);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3501 SPX"}));
  EXPECT_EQ(Take(), (Strs{"a:3502:SPX", "b:3502:SPX"}));
  chain.Unsubscribe("SPX", &b, 0);
  Drain();

  Server(InternalMessages::kConnectionLost);
  EXPECT_FALSE(chain.HasCache());
  EXPECT_FALSE(chain.IsAttached());
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspLogin);
  chain.Subscribe("SPX", &c);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3501 SPX"}));
  EXPECT_TRUE(Take().empty());
}

// Stands in for a canonical quote: an observable on the map's strand.
struct FakeQuotes {
  std::map<std::string, std::shared_ptr<Observable>> quotes;
  std::shared_ptr<ObserverQueue> queue;
  std::shared_ptr<Observable> Get(const std::string& symbol) {
    auto& q = quotes[symbol];
    if (!q) q = std::make_shared<Observable>(queue);
    return q;
  }
};

TEST_F(MapsFixture, PositionEventsFollowTheCanonicalQuoteOncePerKey) {
  FakeQuotes fake{{}, strand->Queue()};
  SetCanonicalQuoteSource([&fake](const std::string& s) { return fake.Get(s); });
  std::shared_ptr<L1SubscriptionMap> l1;
  On([&] { l1 = std::make_shared<L1SubscriptionMap>(service.get(), nullptr); });
  auto& pos = Make<PosManSubscriptionMap>(l1);
  Recorder& a = Obs("a");
  pos.Subscribe("IBM", &a);
  Drain();
  EXPECT_TRUE(Requests().empty());  // no server request
  ASSERT_EQ(pos.QuoteCount(), 1u);
  Observable& quote = *fake.quotes["IBM"];
  EXPECT_EQ(quote.Set()->SlotCount(), 6u);  // one slot per filter code

  NBPtr::buffer_ptr update = ServerMsg(kRspL1Update, "IBM"), event = ServerMsg(kRspPosMan, "IBM");
  const_cast<Message*>(Message::FromItem(event.get()))->key = kRspPosMan;
  On([&] {
    quote.Notify(update);
    quote.Notify(event);
  });
  EXPECT_EQ(Take(), (Strs{"a:3261:IBM"}));  // the level 1 update is dropped

  // Reconnections do not attach the map to the quote again.
  for (int i = 0; i < 3; ++i) {
    Server(InternalMessages::kConnectionLost);
    Server(kRspLogin);
  }
  EXPECT_EQ(quote.Set()->SlotCount(), 6u);
  Take();
  event = ServerMsg(kRspPosMan, "IBM");
  const_cast<Message*>(Message::FromItem(event.get()))->key = kRspPosMan;
  On([&] { quote.Notify(event); });
  EXPECT_EQ(Take(), (Strs{"a:3261:IBM"}));

  pos.Unsubscribe("IBM", &a, 0);
  Drain();
  EXPECT_EQ(quote.Set()->SlotCount(), 0u);
  EXPECT_EQ(pos.QuoteCount(), 0u);
  EXPECT_TRUE(Requests().empty());
  SetCanonicalQuoteSource(nullptr);
  On([&] { l1.reset(); });
}

// ---- status maps -----------------------------------------------------------------------------

TEST_F(MapsFixture, TheEcnListIsKeptForLateSubscribers) {
  auto& list = Make<SubscriptionEcnList>();
  Recorder &a = Obs("a"), &b = Obs("b"), &c = Obs("c");
  list.SubscribeAll(&a);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3306"}));
  Server(kRspECNList);
  list.SubscribeAll(&b);
  Drain();
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Take(), (Strs{"a:3307:", "b:3307:"}));

  // After a connection loss a newcomer waits for the next list, which the login asks for.
  Server(InternalMessages::kConnectionLost);
  EXPECT_EQ(Take(), (Strs{"a:51:", "b:51:"}));
  list.SubscribeAll(&c);
  Drain();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(Requests().empty());
  Server(kRspLogin);
  EXPECT_EQ(Requests(), (Strs{"3306"}));
  Server(kRspECNList);
  EXPECT_EQ(Take(), (Strs{"a:3307:", "b:3307:", "c:3307:"}));
  // Leaving never detaches it and sends no cancel.
  for (Recorder* r : {&a, &b, &c}) list.UnsubscribeAll(r);
  Drain();
  EXPECT_TRUE(list.IsAttached());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(MapsFixture, MarketStatusKeepsResumedAsOpenAndDetachesWhenEmpty) {
  auto& status = Make<SubscriptionMarketStatus>();
  auto& internal = Make<SubscriptionInternal>();
  Recorder &a = Obs("a"), &s = Obs("session");
  status.SubscribeAll(&a);
  internal.SubscribeAll(&s);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3300"}));
  EXPECT_EQ(status.MarketStatus(), 0);
  Server(kRspMarketStatus, "", "I");
  EXPECT_EQ(status.MarketStatus(), 'F');
  Server(kRspMarketStatus, "", "H");
  EXPECT_EQ(status.MarketStatus(), 'H');
  Server(kRspStockHalted, "IBM");
  Server(kRspLogin);  // asks again
  EXPECT_EQ(Requests(), (Strs{"3300"}));
  EXPECT_EQ(Take(), (Strs{"a:3301:", "a:3301:", "a:3302:IBM", "session:3011:"}));
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspHeartbeat);
  EXPECT_EQ(Take(), (Strs{"session:3002:", "session:50:"}));

  status.UnsubscribeAll(&a);
  Drain();
  EXPECT_FALSE(status.IsAttached());
  EXPECT_TRUE(status.IsEmpty());
  Server(kRspMarketStatus, "", "D");
  EXPECT_EQ(status.MarketStatus(), 'H');  // no longer listening
  status.SubscribeAll(&a);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3300"}));
  Take();
}

// ---- imbalances and indications ----------------------------------------------------------------

NBPtr::buffer_ptr Imbalance(const std::string& symbol, char presence = '+', int64_t stamp = 1) {
  NBPtr::buffer_ptr p = ServerMsg(kRspOrderImbalance, symbol);
  auto* m = const_cast<MsgRspOrderImbalance*>(MessageIn<MsgRspOrderImbalance>(p));
  m->presence = presence;
  m->receiveTime = stamp;
  return p;
}

TEST_F(MapsFixture, ImbalanceMarketsFollowEntitlementsAndKeylessSubscribers) {
  auto& map = Make<ImbalanceSubscriptionMap>(false, false, false);
  Recorder &a = Obs("a"), &b = Obs("b");
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspLogin);
  EXPECT_TRUE(Requests().empty());
  // Entitlements with nobody subscribed key-less: nothing yet.
  On([&] { map.SetWantedMarkets(true, false, true); });
  EXPECT_TRUE(Requests().empty());
  map.SubscribeAll(&a);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3323 N", "3323 P"}));
  On([&] { map.SetWantedMarkets(false, false, true); });
  EXPECT_EQ(Requests(), (Strs{"3324 N"}));

  Server(Imbalance("IBM"));
  Server(Imbalance("GE", '-'));
  Server(Imbalance("XYZ", '+', 0));  // no stamp: not accepted
  EXPECT_EQ(Take(), (Strs{"a:3304:GE", "a:3304:IBM"}));
  // A newcomer gets the qualifying cached records; the first subscriber not again.
  map.SubscribeAll(&b);
  Drain();
  EXPECT_EQ(Take(), (Strs{"b:3304:IBM"}));
  EXPECT_EQ(map.KeylessCount(), 2u);
}

TEST_F(MapsFixture, KeyedImbalanceSubscribersAreAnsweredAtOnceAndAfterAReconnection) {
  auto& map = Make<ImbalanceSubscriptionMap>(false, false, false);
  Recorder &k = Obs("keyed"), &all = Obs("all");
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspLogin);
  On([&] { map.SetWantedMarkets(true, true, true); });
  map.SubscribeAll(&all);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3323 N", "3323 Q", "3323 P"}));
  map.Subscribe("IBM", &k);
  Drain();
  EXPECT_EQ(Take(), (Strs{"keyed:3304:"}));  // an empty record at once
  Server(Imbalance("IBM", '-'));
  Server(Imbalance("GE"));
  EXPECT_EQ(Take(), (Strs{"all:3304:GE", "all:3304:IBM", "keyed:3304:IBM"}));

  // Reconnection: markets cancelled, asked again at the login reply; the key-less
  // subscriber stays, the keyed one is answered again and keeps receiving.
  Server(InternalMessages::kConnectionLost);
  EXPECT_EQ(Requests(), (Strs{"3324 N", "3324 Q", "3324 P"}));
  Take();
  Server(InternalMessages::kConnectionEstablished);
  EXPECT_TRUE(Requests().empty());
  Server(kRspLogin);
  EXPECT_EQ(Requests(), (Strs{"3323 N", "3323 Q", "3323 P"}));
  EXPECT_EQ(Take(), (Strs{"keyed:3304:IBM"}));
  Server(Imbalance("IBM"));
  EXPECT_EQ(Take(), (Strs{"all:3304:IBM", "keyed:3304:IBM"}));
}

TEST_F(MapsFixture, IndicationsAreAskedAtEveryLoginAndOnceBefore) {
  auto& map = Make<IndicationsSubscriptionMap>();
  Recorder& a = Obs("a");
  Server(InternalMessages::kConnectionEstablished);
  map.SubscribeAll(&a);  // after the connection notice, before the login reply
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3325"}));
  Server(kRspLogin);
  EXPECT_EQ(Requests(), (Strs{"3325"}));
  map.Subscribe("IBM", &a);
  Drain();
  EXPECT_TRUE(Requests().empty());
  NBPtr::buffer_ptr zero = ServerMsg(kRspIndicationUpdate, "IBM"), one = ServerMsg(kRspIndicationUpdate, "IBM");
  const_cast<MsgRspIndicationUpdate*>(MessageIn<MsgRspIndicationUpdate>(one))->number = 7;
  Take();
  Server(zero);
  Server(one);
  EXPECT_EQ(Take(), (Strs{"a:3327:IBM", "a:3327:IBM"}));  // key-less and keyed
  Server(InternalMessages::kConnectionLost);
  EXPECT_EQ(Requests(), (Strs{"3326"}));
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspLogin);
  EXPECT_EQ(Requests(), (Strs{"3325"}));
}

// ---- symbol lists ------------------------------------------------------------------------------

NBPtr::buffer_ptr List(uint32_t type, const std::string& name, std::initializer_list<const char*> symbols) {
  NBPtr::buffer_ptr p = type == kRspSymbolList ? ServerMsg(kRspSymbolList, name) : NBPtr::buffer_ptr();
  if (!p) {
    p = NewQuoteMessage<MsgRspSymbolListRefresh>(nullptr);
    const_cast<Message*>(Message::FromItem(p.get()))->text = name;
  }
  auto* m = const_cast<MsgRspSymbolList*>(MessageIn<MsgRspSymbolList>(p));
  m->listName = name;
  for (const char* s : symbols) m->symbols.insert(s);
  return p;
}

NBPtr::buffer_ptr ListUpdate(const std::string& name, const std::string& member, bool add) {
  NBPtr::buffer_ptr p = ServerMsg(kRspSymbolListUpdate, name);
  auto* m = const_cast<MsgRspSymbolListUpdate*>(MessageIn<MsgRspSymbolListUpdate>(p));
  m->member = member;
  m->add = add;
  return p;
}

// Decision: the map keeps the current list of every followed name (the full list, replaced
// by a refresh, changes merged) and serves newcomers from it; a name nobody follows any
// more loses its list, since its changes would no longer be merged.
TEST_F(MapsFixture, SymbolListsServeNewcomersFromTheCurrentList) {
  auto& map = Make<SymbolListSubscriptionMap>();
  Recorder &a = Obs("a"), &b = Obs("b"), &c = Obs("c");
  map.Subscribe("NYSE", &a);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3313 NYSE f1"}));
  Server(List(kRspSymbolList, "NYSE", {"IBM", "GE"}));
  Server(ListUpdate("NYSE", "T", true));
  Server(ListUpdate("NYSE", "GE", false));
  Server(ListUpdate("NASDAQ", "AAPL", true));  // nobody's list
  EXPECT_EQ(Take(), (Strs{"a:3314:NYSE", "a:3315:NYSE", "a:3315:NYSE"}));
  auto symbols = [&] {
    auto* l = SymbolListSubscriptionMapImpl::ReplyIn(map.Cache()->Find("NYSE"));
    std::vector<std::string> s(l->symbols.begin(), l->symbols.end());
    std::sort(s.begin(), s.end());
    return s;
  };
  EXPECT_EQ(symbols(), (Strs{"IBM", "T"}));

  map.Subscribe("NYSE", &b);
  Drain();
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Take(), (Strs{"b:3314:NYSE"}));
  Server(List(kRspSymbolListRefresh, "NYSE", {"XYZ"}));
  EXPECT_EQ(Take(), (Strs{"a:3316:NYSE", "b:3316:NYSE"}));
  EXPECT_EQ(symbols(), (Strs{"XYZ"}));

  // The last subscriber leaving sends nothing and drops the list.
  map.Unsubscribe("NYSE", &a, 0);
  map.Unsubscribe("NYSE", &b, 0);
  Drain();
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(map.IsAttached());
  map.Subscribe("NYSE", &c);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3313 NYSE f1"}));

  // After a reconnection one request per name.
  Server(InternalMessages::kConnectionLost);
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspLogin);
  EXPECT_EQ(Requests(), (Strs{"3313 NYSE f1"}));
}

// ---- reconnection ------------------------------------------------------------------------------

TEST_F(MapsFixture, AThousandKeysComeBackWithOneRequestEach) {
  QuoteServiceMaps all;
  On([&] { all = QuoteServiceMaps::Create(service.get(), strand->Queue()); });
  Recorder &a = Obs("a"), &keyless = Obs("keyless");
  On([&] { all.imbalances->SetWantedMarkets(true, false, true); });
  all.imbalances->SubscribeAll(&keyless);
  all.ecnList->SubscribeAll(&keyless);
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspLogin);
  for (int i = 0; i < 400; ++i) all.l1->Subscribe("S" + std::to_string(i), &a);
  for (int i = 0; i < 300; ++i) On([&] { all.trades->AddSubscriber("!O" + std::to_string(i), 3, a.Slot()); });
  for (int i = 0; i < 200; ++i) all.greeks->Subscribe("!G" + std::to_string(i), &a);
  for (int i = 0; i < 100; ++i) all.tradesStatic->Subscribe("T" + std::to_string(i), &a);
  Drain();
  for (int i = 0; i < 200; ++i) Server(kRspL1, "S" + std::to_string(i));  // half the level 1 keys active
  Server(kRspECNList);
  Requests();
  Take();

  Server(InternalMessages::kConnectionLost);
  Strs lost = Requests();
  EXPECT_EQ(lost, (Strs{"3324 N", "3324 P", "3326"}));
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspLogin);
  Strs got = Requests();
  std::vector<std::string> expected;
  for (int i = 0; i < 400; ++i) expected.push_back("3221 S" + std::to_string(i));
  for (int i = 0; i < 300; ++i) expected.push_back("3241 !O" + std::to_string(i) + " 50");
  for (int i = 0; i < 200; ++i) expected.push_back("3510 !G" + std::to_string(i));
  for (int i = 0; i < 100; ++i) expected.push_back("3240 T" + std::to_string(i) + " 0");
  expected.insert(expected.end(), {"3300", "3306", "3323 N", "3323 P", "3325"});
  // Imbalances N before P.
  auto n = std::find(got.begin(), got.end(), "3323 N"), p = std::find(got.begin(), got.end(), "3323 P");
  EXPECT_LT(n, p);
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  // The market status map has no subscriber and is not listening: no 3300.
  expected.erase(std::find(expected.begin(), expected.end(), "3300"));
  EXPECT_EQ(got, expected);

  // Key-less subscribers keep receiving without subscribing again.
  Take();
  Server(Imbalance("IBM"));
  Server(kRspECNList);
  EXPECT_EQ(Take(), (Strs{"keyless:3304:IBM", "keyless:3307:"}));
  On([&] { all = QuoteServiceMaps(); });
}

}  // namespace
