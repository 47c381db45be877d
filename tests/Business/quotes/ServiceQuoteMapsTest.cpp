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
#include <string>
#include <vector>

#include "Business/quotes/ImbalanceMaps.h"
#include "Business/quotes/KeyedMaps.h"
#include "Business/quotes/SymbolListMaps.h"
#include "runtime/Observable.h"
#include "ServiceQuoteFixture.h"

namespace {

using namespace quotetest;
using Strs = std::vector<std::string>;

const std::string kOption = "!SPX/261218C4900.0000";

class ServiceQuoteMapsTest : public ServiceQuoteFixture {
 protected:
  // The requests since the last call, without the session's own (login, heartbeats and
  // the indications asked at every login).
  Strs NewRequests() {
    Strs all = server_.Requests(), out;
    for (size_t i = seen_; i < all.size(); ++i) {
      const std::string& r = all[i];
      if (r.rfind("OQ", 0) == 0 || r.rfind("FQ", 0) == 0 || r.rfind("FR", 0) == 0) continue;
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
      {"Trades", kOption, 3, {"TD" + kOption + "|50"}, kRspTRADE, {"TS" + kOption + "|50"},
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
      {"SymbolList", "NYSE", 0, {"SQ#|NYSE|1|1|"}, kRspSymbolList, {},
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

}  // namespace
