// Map logic the wire cannot reach, on a strand the test drives, with a small service that
// records the requests posted to it and hands messages to the maps through its observer
// set. The service's own maps against the simulated server are in ServiceQuoteMapsTest
// and ServiceQuoteSessionTest.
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

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace SubscriptionMessages = nbquotes::SubscriptionMessages;
using nbquotes::ImbalanceSubscriptionMap;
using nbquotes::IndicationsSubscriptionMap;
using nbquotes::SubscriptionMap;
using nbquotes::SymbolListSubscriptionMap;
using nbquotes::SymbolListSubscriptionMapImpl;

using nbrt::ObserverQueue;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::Strand;
using nbrt::StrandPtr;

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

class MapsRecorder : public Observer {
 public:
  MapsRecorder(std::shared_ptr<ObserverQueue> q, std::string name, std::vector<std::string>* log)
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
  MapsRecorder& Obs(const std::string& name) {
    observers.push_back(std::make_unique<MapsRecorder>(strand->Queue(), name, &log));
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
  std::vector<std::unique_ptr<MapsRecorder>> observers;
  std::vector<std::string> log;
};

using Strs = std::vector<std::string>;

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

// A newcomer after the list asks for it again; a refresh (3316) and the changes go to every
// subscriber of the name.
TEST_F(MapsFixture, ASymbolListNewcomerAsksAgainAndRefreshesReachEveryone) {
  auto& map = Make<SymbolListSubscriptionMap>();
  MapsRecorder &a = Obs("a"), &b = Obs("b");
  map.Subscribe("NYSE", &a);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3313 NYSE f1"}));
  Server(List(kRspSymbolList, "NYSE", {"IBM", "GE"}));
  map.Subscribe("NYSE", &b);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3313 NYSE f1"}));
  EXPECT_EQ(Take(), (Strs{"a:3314:NYSE"}));
  Server(List(kRspSymbolList, "NYSE", {"IBM", "GE"}));
  EXPECT_EQ(Take(), (Strs{"b:3314:NYSE"}));
  Server(List(kRspSymbolListRefresh, "NYSE", {"XYZ"}));
  EXPECT_EQ(Take(), (Strs{"a:3316:NYSE", "b:3316:NYSE"}));
  Server(ListUpdate("NYSE", "T", true));
  EXPECT_EQ(Take(), (Strs{"a:3315:NYSE", "b:3315:NYSE"}));
  EXPECT_FALSE(map.Cache()->Find("NYSE"));
  map.Unsubscribe("NYSE", &a, 0);
  map.Unsubscribe("NYSE", &b, 0);
  Drain();
  EXPECT_TRUE(Requests().empty());
}

// ---- imbalances and indications ----------------------------------------------------------------

// What a live connection cannot show: a record without a service stamp (every record read
// from the wire is stamped) reaches nobody, and the cancels posted at a connection loss.
TEST_F(MapsFixture, UnstampedImbalancesReachNobodyAndConnectionLossCancels) {
  auto& imbalances = Make<ImbalanceSubscriptionMap>(false, false, false);
  auto& indications = Make<IndicationsSubscriptionMap>();
  MapsRecorder& a = Obs("a");
  Server(InternalMessages::kConnectionEstablished);
  Server(kRspLogin);
  On([&] { imbalances.SetWantedMarkets(true, false, true); });
  imbalances.SubscribeAll(&a);
  indications.SubscribeAll(&a);
  Drain();
  EXPECT_EQ(Requests(), (Strs{"3325", "3323 N", "3323 P"}));
  NBPtr::buffer_ptr unstamped = ServerMsg(kRspOrderImbalance, "XYZ");
  Server(unstamped);
  EXPECT_TRUE(Take().empty());
  Server(InternalMessages::kConnectionLost);
  Strs cancels = Requests();
  std::sort(cancels.begin(), cancels.end());
  EXPECT_EQ(cancels, (Strs{"3324 N", "3324 P", "3326"}));
}

// A record as the quote codec gives it: stamped (imbalance, with a side) or with a last number.
NBPtr::buffer_ptr StreamRecord(uint32_t type, const std::string& symbol) {
  NBPtr::buffer_ptr p = ServerMsg(type, symbol);
  auto* m = const_cast<Message*>(Message::FromItem(p.get()));
  if (auto* imbalance = dynamic_cast<MsgRspOrderImbalance*>(m)) {
    imbalance->time = 1;
    imbalance->signFlag = '+';
  } else if (auto* indication = dynamic_cast<MsgRspIndicationUpdate*>(m)) {
    indication->number = 7;
  }
  return p;
}

struct StreamCase {
  const char* name;
  uint32_t record;
  std::function<SubscriptionMap&(MapsFixture&)> make;
};

std::vector<StreamCase> StreamCases() {
  return {{"imbalances", kRspOrderImbalance,
           [](MapsFixture& f) -> SubscriptionMap& { return f.Make<ImbalanceSubscriptionMap>(true, false, false); }},
          {"indications", kRspIndicationUpdate,
           [](MapsFixture& f) -> SubscriptionMap& { return f.Make<IndicationsSubscriptionMap>(); }}};
}

// While the connection is down there is no cache: a key-less subscribe is dropped (the
// newcomer gets nothing after the next login) and an unsubscribe too (the leaver stays in the
// set and keeps receiving).
TEST_F(MapsFixture, KeylessChangesWhileTheConnectionIsDownAreDropped) {
  for (const StreamCase& c : StreamCases()) {
    SCOPED_TRACE(c.name);
    SubscriptionMap& map = c.make(*this);
    MapsRecorder &stays = Obs("stays"), &late = Obs("late");
    Server(InternalMessages::kConnectionEstablished);
    Server(kRspLogin);
    map.SubscribeAll(&stays);
    Drain();
    Server(InternalMessages::kConnectionLost);
    map.UnsubscribeAll(&stays);
    map.SubscribeAll(&late);
    Drain();
    Server(InternalMessages::kConnectionEstablished);
    Server(kRspLogin);
    Take();
    Server(StreamRecord(c.record, "IBM"));
    EXPECT_EQ(Take(), (Strs{"stays:" + std::to_string(c.record) + ":IBM"}));
    // Once connected, the same changes take effect.
    map.UnsubscribeAll(&stays);
    map.SubscribeAll(&late);
    Drain();
    Take();
    Server(StreamRecord(c.record, "GE"));
    EXPECT_EQ(Take(), (Strs{"late:" + std::to_string(c.record) + ":GE"}));
    map.UnsubscribeAll(&late);
    Drain();
    Requests();
  }
}

// A keyed subscriber left waiting by a reconnection is answered at the next login reply (an
// empty record: the new connection has cached nothing) and then receives its symbol again.
TEST_F(MapsFixture, KeyedSubscribersAreAnsweredAgainAfterAReconnection) {
  for (const StreamCase& c : StreamCases()) {
    SCOPED_TRACE(c.name);
    SubscriptionMap& map = c.make(*this);
    MapsRecorder& keyed = Obs("keyed");
    const std::string type = std::to_string(c.record);
    Server(InternalMessages::kConnectionEstablished);
    Server(kRspLogin);
    map.Subscribe("IBM", &keyed);
    Drain();
    EXPECT_EQ(Take(), (Strs{"keyed:" + type + ":"}));
    Server(StreamRecord(c.record, "IBM"));
    EXPECT_EQ(Take(), (Strs{"keyed:" + type + ":IBM"}));
    Server(InternalMessages::kConnectionLost);
    Server(InternalMessages::kConnectionEstablished);
    Take();  // the framework's loss notice
    Server(kRspLogin);
    EXPECT_EQ(Take(), (Strs{"keyed:" + type + ":IBM"}));
    Server(StreamRecord(c.record, "IBM"));
    EXPECT_EQ(Take(), (Strs{"keyed:" + type + ":IBM"}));
    map.Unsubscribe("IBM", &keyed, 0);
    Drain();
    Requests();
  }
}

}  // namespace
