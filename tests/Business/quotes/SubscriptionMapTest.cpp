// The keyed map machinery on a strand the test drives: subscription, routing of snapshots
// and updates, cancel, connection loss and resubscription after a login. The requests a
// map makes are recorded where they would be handed to the service.
#include "Business/quotes/SubscriptionMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "net/InternalMessages.h"
#include "runtime/ObserverQueue.h"
#include "tests/runtime/RuntimeTestSupport.h"

namespace {

constexpr uint32_t kSnapshot = 900, kUpdate = 901;
constexpr uint32_t kSubscribe = 1, kCancel = 2, kSnapshotRequest = 3;

NBPtr::buffer_ptr Msg(uint32_t type, const std::string& key, uint64_t scope = 0) {
  NBPtr::buffer_ptr p = NBPtr::buffer_ptr::Adopt(BuildMessage<Message>(type, scope));
  const_cast<Message*>(Message::FromItem(p.get()))->text = key;
  return p;
}
const Message* M(const NBPtr::buffer_ptr& p) { return Message::FromItem(p.get()); }

class TestMap : public SubscriptionMapDynamic {
 public:
  TestMap(std::shared_ptr<ObserverQueue> q, bool isStatic) : SubscriptionMapDynamic(nullptr, std::move(q)), static_(isStatic) {}
  std::string GetMapName() const override { return "Test"; }
  bool Accepts(const Message* m) const override { return m->type != kSubscribe; }
  std::vector<std::string> requests;

 protected:
  void PostRequest(NBPtr::buffer_ptr r) override {
    const Message* m = M(r);
    std::string kind = m->type == kSubscribe ? "S " : m->type == kCancel ? "C " : "N ";
    requests.push_back(kind + m->text + (m->type == kCancel ? "" : " " + std::to_string(m->key)));
  }
  NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& k, int32_t scope) override {
    return static_ ? NBPtr::buffer_ptr() : Msg(kSubscribe, k, scope);
  }
  NBPtr::buffer_ptr MakeCancelRequest(const std::string& k) override {
    return static_ ? NBPtr::buffer_ptr() : Msg(kCancel, k);
  }
  NBPtr::buffer_ptr MakeSnapshotRequest(const std::string& k, int32_t scope) override {
    return Msg(kSnapshotRequest, k, scope);
  }
  bool IsSnapshotReply(const Message* m) const override { return m->type == kSnapshot; }
  bool IsStatic() const override { return static_; }
  NBPtr::buffer_ptr GetCachedReply(const std::string& k) override {
    auto it = cache.find(k);
    return it == cache.end() ? NBPtr::buffer_ptr() : it->second;
  }
  void StoreReply(const std::string& k, const Message* m) override {
    if (caching) cache.try_emplace(k, NBPtr::buffer_ptr(m->buffer_from_this()));
  }

 public:
  bool caching = false;
  std::unordered_map<std::string, NBPtr::buffer_ptr> cache;

 private:
  bool static_;
};

class Recorder : public Observer {
 public:
  Recorder(std::shared_ptr<ObserverQueue> q, std::string name, std::vector<std::string>* log)
      : Observer(std::move(q)), name(std::move(name)), log(log) {}
  void HandleMessage(const Message* m) override {
    std::string what = m->type == kSnapshot ? "snap" : m->type == kUpdate ? "upd" : std::to_string(m->type);
    log->push_back(name + ":" + what + ":" + m->text);
  }
  std::string name;
  std::vector<std::string>* log;
};

struct SubscriptionMapFixture : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    strand = Strand::Create(port.Port());
    Drain();
  }
  void TearDown() override {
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
  // Hands a server message to the map on its strand.
  void Server(TestMap& map, uint32_t type, const std::string& key) {
    NBPtr::buffer_ptr m = Msg(type, key);
    On([&] { map.HandleMessage(M(m)); });
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  rt_test::ManualPort port;
  StrandPtr strand;
  std::vector<std::string> log;
};

TEST_F(SubscriptionMapFixture, NewcomersGetTheirOwnSnapshotAndUpdatesReachEveryActiveObserver) {
  TestMap map(strand->Queue(), false);
  Recorder a(strand->Queue(), "a", &log), b(strand->Queue(), "b", &log), c(strand->Queue(), "c", &log);
  map.Subscribe("IBM", &a);
  map.Subscribe("IBM", &b);
  Drain();
  EXPECT_EQ(map.requests, (std::vector<std::string>{"S IBM 0"}));
  Server(map, kSnapshot, "IBM");
  Server(map, kUpdate, "IBM");
  Server(map, kUpdate, "MSFT");  // nobody's key
  std::vector<std::string> got = Take();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a:snap:IBM", "a:upd:IBM", "b:snap:IBM", "b:upd:IBM"}));

  map.Subscribe("IBM", &c);
  Drain();
  EXPECT_EQ(map.requests.back(), "N IBM 0");  // the running subscription is not repeated
  Server(map, kUpdate, "IBM");
  got = Take();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a:upd:IBM", "b:upd:IBM"}));
  Server(map, kSnapshot, "IBM");
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:snap:IBM"}));
  Server(map, kUpdate, "IBM");
  EXPECT_EQ(Take().size(), 3u);

  SubscriptionEntries listed;
  map.Subscribe("AAPL", &a);
  Drain();
  map.CollectSubscriptions(listed);
  EXPECT_EQ(listed.count("IBM"), 1u);
  EXPECT_EQ(listed.count("!AAPL"), 1u);
}

TEST_F(SubscriptionMapFixture, LastUnsubscriptionCancelsOnceAndEmptyKeysDoNothing) {
  struct Case {
    const char* name;
    bool isStatic;
    std::vector<std::string> expected;
  } cases[] = {
      {"streaming", false, {"S IBM 0", "C IBM"}},
      {"static sends no cancel", true, {"N IBM 0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestMap map(strand->Queue(), k.isStatic);
    Recorder a(strand->Queue(), "a", &log), b(strand->Queue(), "b", &log);
    map.Subscribe("", &a);
    Drain();
    EXPECT_TRUE(map.IsEmpty());
    map.Subscribe("IBM", &a);
    map.Subscribe("IBM", &a);  // twice: two slots
    map.Subscribe("IBM", &b);
    Drain();
    Server(map, kSnapshot, "IBM");
    EXPECT_EQ(Take().size(), 3u);
    map.Unsubscribe("IBM", &a, 0);  // both of a's slots go
    Drain();
    Server(map, kUpdate, "IBM");
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:upd:IBM"}));
    map.Unsubscribe("IBM", &b, 0);
    map.UnsubscribeAll(&b);
    Drain();
    EXPECT_EQ(map.requests, k.expected);
    EXPECT_TRUE(map.IsEmpty());
  }
}

TEST_F(SubscriptionMapFixture, AfterLoginEachKeyIsSubscribedOnceWithItsOwnScope) {
  struct Case {
    const char* name;
    bool isStatic;
    std::vector<std::string> expected;
  } cases[] = {
      {"streaming", false, {"S IBM 0", "S !OPT 3"}},
      {"static", true, {"N IBM 0", "N !OPT 3"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestMap map(strand->Queue(), k.isStatic);
    Recorder a(strand->Queue(), "a", &log), b(strand->Queue(), "b", &log);
    map.Subscribe("IBM", &a);
    Drain();
    On([&] { map.AddSubscriber("!OPT", 3, b.Slot()); });
    Server(map, kSnapshot, "IBM");  // IBM active, !OPT still pending
    Take();
    map.requests.clear();

    Server(map, InternalMessages::kConnectionLost, "");
    std::vector<std::string> got = Take();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"a:51:", "b:51:"}));
    EXPECT_TRUE(map.Active().empty());
    EXPECT_EQ(map.Pending().size(), 2u);
    EXPECT_TRUE(map.requests.empty());  // nothing is cancelled

    Server(map, QuoteMessages::kRspLogin, "");
    std::sort(map.requests.begin(), map.requests.end());
    std::vector<std::string> expected = k.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(map.requests, expected);
    Server(map, kSnapshot, "IBM");
    Server(map, kUpdate, "IBM");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:snap:IBM", "a:upd:IBM"}));
  }
}

TEST_F(SubscriptionMapFixture, ACachedReplyAnswersOnlyTheNewcomerWithoutARequest) {
  TestMap map(strand->Queue(), true);
  map.caching = true;
  Recorder a(strand->Queue(), "a", &log), b(strand->Queue(), "b", &log);
  map.Subscribe("IBM", &a);
  Drain();
  Server(map, kSnapshot, "IBM");
  Take();
  map.Subscribe("IBM", &b);
  Drain();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:snap:IBM"}));
  EXPECT_EQ(map.requests, (std::vector<std::string>{"N IBM 0"}));
  Server(map, kUpdate, "IBM");
  std::vector<std::string> got = Take();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a:upd:IBM", "b:upd:IBM"}));
}

}  // namespace
