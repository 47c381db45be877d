// The keyed map machinery on the quote service against the simulated quote server over
// loopback: subscription, routing of snapshots and updates, cancel, connection loss and
// resubscription after a login, read from the server's request log.
#include "Business/quotes/SubscriptionMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "ServiceQuoteFixture.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nbquotes::SubscriptionEntries;
using nbquotes::SubscriptionMapDynamic;

using nbnet::Service;
using nbrt::ObserverQueue;

namespace {

using namespace quotetest;

const std::string kSubscribedOption = "!SPX/261218C4900.0000";

// A trades map: "TD" subscribes, "TX" cancels, "TS" asks for a snapshot ("TR"); scope 3
// (option trades) asks for 50 trades. A static map only asks for snapshots.
class DynamicTradesMap : public SubscriptionMapDynamic {
 public:
  DynamicTradesMap(Service* s, bool isStatic) : SubscriptionMapDynamic(s, {}), static_(isStatic) {
    filterCodes_.insert(filterCodes_.end(), {kRspTRADE, kRspTRADEUpdate});
  }
  std::string GetMapName() const override { return "Trades"; }
  bool Accepts(const Message* m) const override {
    return m->type == kRspTRADE || m->type == kRspTRADEUpdate || m->type == kRspError;
  }
  bool caching = false;

 protected:
  NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& k, int32_t scope) override {
    return static_ ? NBPtr::buffer_ptr() : MsgReqTRADEDynamic::Make(k, scope == 3 ? 50 : 0);
  }
  NBPtr::buffer_ptr MakeCancelRequest(const std::string& k) override {
    return static_ ? NBPtr::buffer_ptr() : MsgReqTRADECancel::Make(k);
  }
  NBPtr::buffer_ptr MakeSnapshotRequest(const std::string& k, int32_t scope) override {
    return MsgReqTRADEStatic::New(k, scope == 3 ? 50 : 0);
  }
  bool IsSnapshotReply(const Message* m) const override { return m->type == kRspTRADE; }
  bool IsStatic() const override { return static_; }
  NBPtr::buffer_ptr GetCachedReply(const std::string& k) override {
    auto it = cache_.find(k);
    return it == cache_.end() ? NBPtr::buffer_ptr() : it->second;
  }
  void StoreReply(const std::string& k, const Message* m) override {
    if (caching) cache_.try_emplace(k, NBPtr::buffer_ptr(m->buffer_from_this()));
  }

 private:
  bool static_;
  std::unordered_map<std::string, NBPtr::buffer_ptr> cache_;
};

class MapRecorder : public Observer {
 public:
  MapRecorder(std::shared_ptr<ObserverQueue> q, std::string name, std::vector<std::string>* log)
      : Observer(std::move(q)), name(std::move(name)), log(log) {}
  void HandleMessage(const Message* m) override {
    std::string what = m->type == kRspTRADE ? "snap" : m->type == kRspTRADEUpdate ? "upd" : std::to_string(m->type);
    log->push_back(name + ":" + what + ":" + m->text);
  }
  std::string name;
  std::vector<std::string>* log;
};

class SubscriptionMapTest : public ServiceQuoteFixture {
 protected:
  SubscriptionMapTest() { NewSessionEncoder(); }
  // The sessions compress their fields; each starts with no previous values.
  void NewSessionEncoder() {
    enc = q::Encoder();
    enc.update = true;
  }

  // Runs until n deliveries were recorded; returns them sorted and forgets them.
  std::vector<std::string> Take(size_t n) {
    EXPECT_TRUE(nettest::PumpUntil([&] { return log.size() >= n; })) << log.size() << " of " << n;
    nettest::PumpPending();
    std::vector<std::string> got = std::exchange(log, {});
    std::sort(got.begin(), got.end());
    return got;
  }
  bool Snapshot(const std::string& symbol) {
    return server_.Send(enc.EncodeTrades(symbol, {{symbol, 10.5, 100, 0, 1'700'000'000, "NSDQ", 0, "", ""}}));
  }
  bool Update(const std::string& symbol) {
    return server_.Send(enc.EncodeTradeUpdate({symbol, 10.6, 200, 0, 1'700'000'001, "NSDQ", 0, "", ""}));
  }
  // Waits until the server has seen n requests starting with prefix.
  bool Requests(const std::string& prefix, int n) {
    return nettest::PumpUntil([&] { return Count(prefix) == n; }) && Barrier(++barrier) && Count(prefix) == n;
  }

  q::Encoder enc;
  std::vector<std::string> log;
  uint64_t barrier = 100;
};

TEST_F(SubscriptionMapTest, NewcomersGetTheirOwnSnapshotAndUpdatesReachEveryActiveObserver) {
  auto s = Connect("Quote", server_);
  DynamicTradesMap map(s.get(), false);
  MapRecorder a(strand_->Queue(), "a", &log), b(strand_->Queue(), "b", &log), c(strand_->Queue(), "c", &log);
  map.Subscribe("IBM", &a);
  map.Subscribe("IBM", &b);
  ASSERT_TRUE(Requests("TDIBM", 1));
  ASSERT_TRUE(Snapshot("IBM"));
  ASSERT_TRUE(Update("MSFT"));  // nobody's key
  ASSERT_TRUE(Update("IBM"));
  EXPECT_EQ(Take(4), (std::vector<std::string>{"a:snap:IBM", "a:upd:IBM", "b:snap:IBM", "b:upd:IBM"}));

  // The newcomer asks for a snapshot of its own; the running subscription is not repeated.
  map.Subscribe("IBM", &c);
  ASSERT_TRUE(Requests("TSIBM", 1));
  EXPECT_EQ(Count("TDIBM"), 1);
  EXPECT_EQ(Take(1), (std::vector<std::string>{"c:snap:IBM"}));  // the server's answer
  ASSERT_TRUE(Update("IBM"));
  EXPECT_EQ(Take(3).size(), 3u);

  SubscriptionEntries listed;
  map.Subscribe("AAPL", &a);
  ASSERT_TRUE(Requests("TDAAPL", 1));
  strand_->Post([&] { map.CollectSubscriptions(listed); });
  nettest::PumpPending();
  EXPECT_EQ(listed.count("IBM"), 1u);
  EXPECT_EQ(listed.count("!AAPL"), 1u);
}

TEST_F(SubscriptionMapTest, LastUnsubscriptionCancelsOnceAndEmptyKeysDoNothing) {
  auto s = Connect("Quote", server_);
  struct Case {
    const char* name;
    bool isStatic;
    int subscribes, snapshots, cancels;
  } cases[] = {{"streaming", false, 1, 0, 1}, {"static sends no cancel", true, 0, 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int td = Count("TDIBM"), ts = Count("TSIBM"), tx = Count("TXIBM");
    DynamicTradesMap map(s.get(), k.isStatic);
    MapRecorder a(strand_->Queue(), "a", &log), b(strand_->Queue(), "b", &log);
    map.Subscribe("", &a);
    map.Subscribe("IBM", &a);
    map.Subscribe("IBM", &a);  // twice: two slots
    map.Subscribe("IBM", &b);
    if (!k.isStatic) {
      ASSERT_TRUE(Requests("TDIBM", td + 1));
      ASSERT_TRUE(Snapshot("IBM"));
    }
    EXPECT_EQ(Take(3).size(), 3u);
    map.Unsubscribe("IBM", &a, 0);  // both of a's slots go
    ASSERT_TRUE(Barrier(++barrier));
    ASSERT_TRUE(Update("IBM"));
    EXPECT_EQ(Take(1), (std::vector<std::string>{"b:upd:IBM"}));
    map.Unsubscribe("IBM", &b, 0);
    map.UnsubscribeAll(&b);
    ASSERT_TRUE(Barrier(++barrier));
    EXPECT_EQ(Count("TDIBM") - td, k.subscribes);
    EXPECT_EQ(Count("TSIBM") - ts, k.snapshots);
    EXPECT_EQ(Count("TXIBM") - tx, k.cancels);
    EXPECT_EQ(Count("TD|") + Count("TS|"), 0);  // the empty key asked for nothing
    EXPECT_TRUE(map.IsEmpty());
  }
}

TEST_F(SubscriptionMapTest, AfterLoginEachKeyAsksForItsSnapshotThenSubscribesWithScopeZero) {
  struct Case {
    const char* name;
    bool isStatic;
    const char* tag;
    std::vector<std::string> again;  // requests at the next login reply, sorted
  } cases[] = {{"streaming", false, "TD", {"TD" + kSubscribedOption, "TDIBM", "TS" + kSubscribedOption, "TSIBM"}},
               {"static", true, "TS", {"TS" + kSubscribedOption, "TS" + kSubscribedOption, "TSIBM", "TSIBM"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewSessionEncoder();
    nbsim::QuoteServer server;
    ASSERT_NE(server.Start(0), 0);
    auto s = Connect(k.name, server);
    DynamicTradesMap map(s.get(), k.isStatic);
    MapRecorder a(strand_->Queue(), "a", &log), b(strand_->Queue(), "b", &log);
    map.Subscribe("IBM", &a);
    strand_->Post([&] { map.AddSubscriber(kSubscribedOption, 3, b.Slot()); });
    std::string tag = k.tag;
    ASSERT_TRUE(nettest::PumpUntil([&] { return Count(tag, &server) == 2; }));
    if (!k.isStatic) {
      ASSERT_TRUE(server.Send(enc.EncodeTrades("IBM", {{"IBM", 10.5, 100, 0, 1'700'000'000, "NSDQ", 0, "", ""}})));
    }
    // IBM active; a static map's option snapshot is answered too.
    ASSERT_TRUE(nettest::PumpUntil([&] { return log.size() >= (k.isStatic ? 2u : 1u); }));
    log.clear();

    server.Disconnect();
    EXPECT_EQ(Take(2), (std::vector<std::string>{"a:51:", "b:51:"}));
    EXPECT_TRUE(map.Active().empty());
    EXPECT_EQ(map.Pending().size(), 2u);

    size_t before = server.Requests().size();
    s->Reconnect();
    std::vector<std::string> after;
    ASSERT_TRUE(nettest::PumpUntil([&] {
      std::vector<std::string> all = server.Requests();
      after.clear();
      for (size_t i = before; i < all.size(); ++i)
        if (all[i].rfind("T", 0) == 0 && all[i] != "TA0") after.push_back(all[i]);  // not the indications request
      return after.size() >= 4;
    }));
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, k.again);  // nothing is cancelled
    if (!k.isStatic) {
      ASSERT_TRUE(server.Send(enc.EncodeTrades("IBM", {{"IBM", 10.5, 100, 0, 1'700'000'000, "NSDQ", 0, "", ""}})));
    }
    ASSERT_TRUE(server.Send(enc.EncodeTradeUpdate({"IBM", 10.6, 200, 0, 1'700'000'001, "NSDQ", 0, "", ""})));
    // The snapshot request's reply and the subscription's both reach the waiting
    // observer; then the updates.
    EXPECT_TRUE(nettest::PumpUntil([&] { return std::count(log.begin(), log.end(), "a:upd:IBM") == 1; }));
    std::vector<std::string> got;
    for (const std::string& g : std::exchange(log, {}))
      if (g.rfind("a:", 0) == 0) got.push_back(g);
    EXPECT_EQ(got, (std::vector<std::string>{"a:snap:IBM", "a:snap:IBM", "a:upd:IBM"}));
  }
}

TEST_F(SubscriptionMapTest, ACachedReplyAnswersOnlyTheNewcomerWithoutARequest) {
  auto s = Connect("Quote", server_);
  DynamicTradesMap map(s.get(), true);
  map.caching = true;
  MapRecorder a(strand_->Queue(), "a", &log), b(strand_->Queue(), "b", &log);
  map.Subscribe("IBM", &a);
  EXPECT_EQ(Take(1), (std::vector<std::string>{"a:snap:IBM"}));
  map.Subscribe("IBM", &b);
  EXPECT_EQ(Take(1), (std::vector<std::string>{"b:snap:IBM"}));
  ASSERT_TRUE(Barrier(++barrier));
  EXPECT_EQ(Count("TSIBM"), 1);
  ASSERT_TRUE(Update("IBM"));
  EXPECT_EQ(Take(2), (std::vector<std::string>{"a:upd:IBM", "b:upd:IBM"}));
}

TEST_F(SubscriptionMapTest, AMapOutlivingItsServiceNoLongerReachesIt) {
  auto s = Connect("Quote", server_);
  auto map = std::make_unique<DynamicTradesMap>(s.get(), false);
  MapRecorder a(strand_->Queue(), "a", &log);
  map->Subscribe("IBM", &a);
  ASSERT_TRUE(Requests("TDIBM", 1));
  // The service goes while the map still holds a subscription, as at the program's exit.
  s->Stop();
  s.reset();
  // The last unsubscription would cancel and detach through the service.
  map->Unsubscribe("IBM", &a, 0);
  nettest::PumpPending();
  EXPECT_TRUE(map->IsEmpty());
  EXPECT_FALSE(map->IsAttached());
  EXPECT_EQ(Count("TXIBM"), 0);
  map.reset();
}

}  // namespace
