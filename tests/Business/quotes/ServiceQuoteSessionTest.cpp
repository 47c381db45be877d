// The quote service against the simulated quote server over loopback: the send gate, the
// login, the heartbeat and its time-out on a hand-driven clock, the server's own
// heartbeat, the server's logoff, the change of server, the close, and the resubscription
// of a map's keys after a new login.
#include "Business/quotes/ServiceQuote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Business/quotes/QuoteLatencyStats.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/QuoteRequests.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/QuoteServer.h"
#include "sim/QuoteWire.h"
#include "ServiceQuoteFixture.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observer;
using nbrt::attachment;
using nbrt::filter_code_t;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::NamedSubscriptionMap;
using nbquotes::QuoteParserState;
using nbquotes::QuoteServiceHooks;
using nbquotes::ServiceQuote;
using nbquotes::Stat_HeartBeats;
using nbquotes::SubscriptionMap;
using nbquotes::SubscriptionMapDynamic;

using nbrt::AppRuntime;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::PortService;
using nbrt::WindowThreadPort;

using namespace QuoteMessages;
namespace q = nbsim::quote;

namespace {

using namespace quotetest;

const std::string kOptionKey = "!SPX/261218C4900.0000";

// A trades map: scope 3 (option trades) asks for 50 trades, others for the default.
class TradesMap : public SubscriptionMapDynamic {
 public:
  explicit TradesMap(Service* s) : SubscriptionMapDynamic(s, {}) {}
  std::string GetMapName() const override { return "Trades"; }

 protected:
  NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& key, int32_t scope) override {
    return MsgReqTRADEDynamic::Make(key, scope == 3 ? 50 : 0);
  }
  NBPtr::buffer_ptr MakeCancelRequest(const std::string& key) override { return MsgReqTRADECancel::Make(key); }
  NBPtr::buffer_ptr MakeSnapshotRequest(const std::string& key, int32_t scope) override {
    return MsgReqTRADEStatic::New(key, scope == 3 ? 50 : 0);
  }
};

using ServiceQuoteSessionTest = ServiceQuoteFixture;

TEST_F(ServiceQuoteSessionTest, LoginFirstAndNothingButHeartbeatsBeforeTheServerAcceptsIt) {
  settings_.qszCompression = settings_.binary = true;
  server_.HoldOutput(true);  // the login reply waits
  auto s = Make("Quote");
  s->Configure("127.0.0.1", server_.Port(), false, false);
  s->Start();
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("FQ") == 1; }));
  EXPECT_EQ(server_.Requests().front(), "OQNBPD|T1||NimBrel|9.9|30|2");
  Send(*s, MsgReqL1Dynamic::Make("IBM"));  // before the login reply: dropped
  nettest::PumpPending();
  EXPECT_FALSE(s->IsLoginAccepted());

  server_.HoldOutput(false);
  ASSERT_TRUE(nettest::PumpUntil([&] { return s->IsLoginAccepted(); }));
  Send(*s, MsgReqL1Dynamic::Make("MSFT"));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("1DMSFT|N|"); }));
  EXPECT_EQ(Count("1DIBM"), 0);
  EXPECT_EQ(LogCount("QS Login Response|OR"), 1);

  // The quote server in use goes to the configuration server, for "Quote" only.
  ASSERT_EQ(configNotices_.size(), 1u);
  auto* ip = MessageIn<nbquotes::ConfigMessages::MsgReqUpdateServiceIp>(configNotices_[0]);
  ASSERT_TRUE(ip);
  EXPECT_EQ(ip->name, "T1");
  EXPECT_EQ(ip->address, "127.0.0.1");
  EXPECT_EQ(ip->number, 'Q');
  nbsim::QuoteServer scanner;
  ASSERT_NE(scanner.Start(0), 0);
  settings_.qszCompression = settings_.binary = false;
  auto sc = Make("Scanner");
  sc->Configure("127.0.0.1", scanner.Port(), false, false);
  sc->Start();
  ASSERT_TRUE(nettest::PumpUntil([&] { return sc->IsLoginAccepted(); }));
  EXPECT_EQ(scanner.Requests().front(), "OQNBPD|T1||NimBrel|9.9|12|2");
  EXPECT_EQ(configNotices_.size(), 1u);
  // The permitted ECNs come from "MarketPerm".
  EXPECT_EQ(s->Impl().state.permittedEcns, (std::set<std::string>{"ARCA", "ISLD"}));
}

// Observers hear of the connection before its login goes out: a login reply taken ahead of
// the notice of its connection was forgotten by the maps.
TEST_F(ServiceQuoteSessionTest, TheConnectionIsReportedBeforeItsLoginIsSent) {
  auto s = Make("Quote");
  s->WatchRawMessages();  // each message sent is reported as it goes
  s->Configure("127.0.0.1", server_.Port(), false, false);
  s->Start();
  ASSERT_TRUE(nettest::PumpUntil([&] { return s->IsLoginAccepted(); }));
  int connected = -1, login = -1;
  for (size_t i = 0; i < recorder_->seen.size(); ++i) {
    const auto& m = recorder_->seen[i];
    if (connected < 0 && m.type == InternalMessages::kConnectionEstablished) connected = static_cast<int>(i);
    if (login < 0 && m.type == InternalMessages::kMessageSent && m.text.rfind("OQ", 0) == 0) login = static_cast<int>(i);
  }
  ASSERT_GE(connected, 0);
  ASSERT_GE(login, 0);
  EXPECT_LT(connected, login);
  s->StopWatchingRawMessages();
}

TEST_F(ServiceQuoteSessionTest, KeysTheWireCannotCarryAreRefused) {
  auto s = Connect("Quote", server_);
  const std::string bad[] = {"IBM|1S", "IB@M", std::string("IBM\x01", 4), "IBM\x85", "ABC\x7f"};
  for (const std::string& key : bad) Send(*s, MsgReqL1Dynamic::Make(key));
  Send(*s, MsgReqECNDynamic::Make("IBM", "AR|CA", 10));
  Send(*s, MsgReqSymbolList::New("LIST@", 0));
  Send(*s, MsgReqL1Dynamic::Make("GE"));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("1DGE|N|"); }));
  EXPECT_EQ(Count("1D"), 1);
  EXPECT_EQ(Count("ED"), 0);
  EXPECT_EQ(Count("SQ"), 0);
  EXPECT_EQ(LogCount("QS Request Refused"), 7);
  EXPECT_EQ(LogCount("\\x85"), 1);  // logged readably
  for (const std::string& key : bad) EXPECT_FALSE(s->CheckKey(key, "test")) << key;
  EXPECT_TRUE(s->CheckKey("!SPX/261218C4900.0000", "test"));
}

TEST_F(ServiceQuoteSessionTest, OneHeartbeatAtATimeFifteenSecondsAfterEachAnswerAndNoTimeOut) {
  auto s = Connect("Quote", server_);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("FQ") == 1 && s->HeartbeatRoundTrip() != -1; }));
  EXPECT_EQ(s->LastHeartbeatSentMs(), 0);
  Advance(14 * kSecond);
  ASSERT_TRUE(Barrier(11));
  EXPECT_EQ(Count("FQ"), 1);
  server_.WithholdHeartbeatReplies(true);
  Advance(1 * kSecond);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("FQ") == 2; }));
  EXPECT_NE(s->LastHeartbeatSentMs(), 0);

  // Unanswered for ten minutes: no second one goes out and the link stays up; only the
  // heartbeat statistic reports the age of the unanswered one.
  for (int i = 0; i < 40; ++i) Advance(15 * kSecond);
  ASSERT_TRUE(Barrier(12));
  EXPECT_EQ(Count("FQ"), 2);
  EXPECT_EQ(recorder_->Count(InternalMessages::kConnectionLost), 0);
  EXPECT_TRUE(s->IsConnected());
  EXPECT_EQ(Observer::make_shared_d<Stat_HeartBeats>(s, 500, 2000)->Collect()->Number(), 600'000u);
  EXPECT_EQ(LogCount("QS Heartbeat|"), 0);
}

TEST_F(ServiceQuoteSessionTest, ServerLogoffChangeOfServerAndClose) {
  auto s = Connect("Quote", server_);
  // The server's code tables and an ECN list replace the built-in ones until the close.
  ASSERT_TRUE(server_.Send(q::CodeTable("MS", {{'N', "XNYS"}}) + q::EcnList({"ARCA", "BATS", "ISLD"})));
  ASSERT_TRUE(nettest::PumpUntil([&] {
    return s->Impl().state.ecnNames == std::set<std::string>{"ARCA", "ISLD"} &&
           s->Impl().state.exchangeCodes.count('N') && s->Impl().state.exchangeCodes.at('N') == "XNYS";
  }));
  // The application hears the permitted ECNs and every market and ECN name of the tables.
  ASSERT_TRUE(nettest::PumpUntil([&] { return !ecnLists_.empty() && !ecnLists_.back().first.empty(); }));
  EXPECT_EQ(ecnLists_.back().first, (std::set<std::string>{"ARCA", "ISLD"}));
  for (const char* market : {"XNYS", "ARCA", "ISLD", "EDGX"}) EXPECT_EQ(ecnLists_.back().second.count(market), 1u) << market;

  // "OT" from the server: the loss is reported as a remote logoff.
  ASSERT_TRUE(server_.Send(q::Logoff("Another session")));
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(kReqLogoff) == 1; }));
  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == 1; }));
  auto lost = std::find_if(recorder_->seen.begin(), recorder_->seen.end(),
                           [](const nettest::Seen& x) { return x.type == InternalMessages::kConnectionLost; });
  EXPECT_TRUE(lost->remote);
  // Closed: the built-in code tables are back, the ECN list is empty.
  ASSERT_TRUE(nettest::PumpUntil([&] { return s->Impl().state.ecnNames.empty(); }));
  EXPECT_EQ(s->Impl().state.exchangeCodes, QuoteParserState::BuiltInExchangeCodes());
  EXPECT_EQ(s->Impl().state.ecnCodes, QuoteParserState::BuiltInEcnCodes());
  // ... and is told so: no ECN list, the built-in market names.
  ASSERT_TRUE(nettest::PumpUntil([&] { return !ecnLists_.empty() && ecnLists_.back().first.empty(); }));
  for (const char* market : {"NSDQ", "NYSE", "ARCA"}) EXPECT_EQ(ecnLists_.back().second.count(market), 1u) << market;

  // A change of server logs off from the old one first.
  s->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("OQ") == 2 && s->IsLoginAccepted(); }));
  nbsim::QuoteServer other;
  ASSERT_NE(other.Start(0), 0);
  s->Configure("127.0.0.1", other.Port(), false, false);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("OQ", &other) == 1 && s->IsLoginAccepted(); }));
  EXPECT_TRUE(server_.WaitForRequest("OTAutomatic Disconnect - Changing Servers|"));
  EXPECT_EQ(LogCount("QS Logoff|OTAutomatic Disconnect - Changing Servers|@"), 1);
}

// The permitted ECNs are in place before the login leaves: a list the server sends while the
// side thread still takes the connection's notice (after the login went out) is parsed on the
// service's own thread with every permitted name.
TEST_F(ServiceQuoteSessionTest, AnEcnListComingWithTheConnectionKeepsEveryPermittedName) {
  // The service on a thread of its own, as in the program; the side queue is this thread's.
  WindowThreadPort* port = WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::OwnThread);
  ASSERT_NE(port, nullptr);
  StrandPtr own = Strand::Create(port);
  std::mutex mutex;
  std::condition_variable heardOne;
  std::optional<std::set<std::string>> heard;
  QuoteServiceHooks hooks;
  hooks.settings = [this] { return settings_; };
  hooks.ecnListChanged = [&](const std::set<std::string>& names, const std::set<std::string>&) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!heard) heard = names;
    heardOne.notify_all();
  };
  hooks.toConfigService = [&](NBPtr::buffer_ptr) {
    if (!server_.WaitForRequest("OQ") || !server_.Send(q::EcnList({"ARCA", "BATS", "ISLD"}))) return;
    std::unique_lock<std::mutex> lock(mutex);
    heardOne.wait_for(lock, std::chrono::seconds(60), [&] { return heard.has_value(); });
  };
  auto s = std::make_shared<ServiceQuote>("Quote", own, std::move(hooks));
  s->Configure("127.0.0.1", server_.Port(), false, false);
  s->Start();
  ASSERT_TRUE(nettest::PumpUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return heard.has_value();
  }));
  EXPECT_EQ(*heard, (std::set<std::string>{"ARCA", "ISLD"}));
  s->Stop();
  s.reset();
  own.reset();
  port->Release();
}

// ECN book maps follow the permitted names of each ECN list; a book subscription reaches
// the map of its market only, and the maps go when the client disconnects.
TEST_F(ServiceQuoteSessionTest, EcnBookMapsFollowTheEcnList) {
  struct EcnMap : NamedSubscriptionMap {
    EcnMap(Service* s, std::string market) : NamedSubscriptionMap(s, {}, std::move(market)) {}
    std::string GetBaseName() const override { return "ECN"; }
    NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& key, int32_t) override {
      return MsgReqECNDynamic::Make(key, Name(), 10);
    }
    NBPtr::buffer_ptr MakeCancelRequest(const std::string& key) override { return MsgReqECNCancel::Make(key, Name()); }
  };
  auto s = Connect("Quote", server_);
  s->Impl().ecnBookFactory = [](ServiceQuote* service, const std::string& market) {
    return std::make_shared<EcnMap>(service, market);
  };
  ASSERT_TRUE(server_.Send(q::EcnList({"ARCA", "BATS", "ISLD"})));
  // The service's own maps come first; the ECN book maps follow them.
  std::vector<std::shared_ptr<SubscriptionMap>> maps;
  auto ecnMaps = [&] {
    s->GetSubscriptionMaps(maps);
    maps.erase(std::remove_if(maps.begin(), maps.end(),
                              [](const auto& m) { return m->GetMapName().rfind("ECN:", 0) != 0; }),
               maps.end());
  };
  ASSERT_TRUE(nettest::PumpUntil([&] {
    ecnMaps();
    return maps.size() == 2;
  }));
  EXPECT_EQ(maps[0]->GetMapName(), "ECN:ARCA");
  EXPECT_EQ(maps[1]->GetMapName(), "ECN:ISLD");
  nettest::Recorder book(strand_->Queue());
  s->SubscribeEcpBook("BATS", "IBM", &book);  // not permitted: no map
  s->SubscribeEcpBook("ARCA", "IBM", &book);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("EDIBM|ARCA|10"); }));
  s->UnsubscribeEcpBook("ARCA", "IBM", &book);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("EXIBM|ARCA"); }));
  ASSERT_TRUE(Barrier(21));
  EXPECT_EQ(Count("ED"), 1);
  // A book held across a loss keeps its map: subscribed again at the next login, and a list
  // naming its market again leaves it in place, so its cancel still goes out.
  s->SubscribeEcpBook("ARCA", "MSFT", &book);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("EDMSFT|ARCA|10") == 1; }));
  s->Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == 1; }));
  ecnMaps();
  EXPECT_EQ(maps.size(), 2u);
  s->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("EDMSFT|ARCA|10") == 2; }));
  ASSERT_TRUE(server_.Send(q::EcnList({"ARCA", "ISLD"})));
  ASSERT_TRUE(Barrier(21));
  s->UnsubscribeEcpBook("ARCA", "MSFT", &book);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("EXMSFT|ARCA"); }));
  // A list without the market drops its map.
  ASSERT_TRUE(server_.Send(q::EcnList({"ISLD"})));
  ASSERT_TRUE(nettest::PumpUntil([&] {
    ecnMaps();
    return maps.size() == 1;
  }));
  EXPECT_EQ(maps[0]->GetMapName(), "ECN:ISLD");
}

// The symbol operations route keys by their first character to the maps of their kind.
TEST_F(ServiceQuoteSessionTest, SymbolSubscriptionsReachTheMapsOfTheirKind) {
  struct Map : SubscriptionMapDynamic {
    using Make = std::function<NBPtr::buffer_ptr(const std::string&, int32_t)>;
    Map(Service* s, Make make) : SubscriptionMapDynamic(s, {}), make(std::move(make)) {}
    std::string GetMapName() const override { return "Test"; }
    NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& key, int32_t scope) override { return make(key, scope); }
    Make make;
  };
  auto s = Connect("Quote", server_);
  auto add = [&](const char* field, Map::Make make) {
    auto map = std::make_shared<Map>(s.get(), std::move(make));
    s->Impl().mapsByField[field] = map;
    s->Impl().allMaps.push_back(map);
  };
  add("l1", [](const std::string& k, int32_t) { return MsgReqL1Dynamic::Make(k); });
  add("l1Static", [](const std::string& k, int32_t) { return MsgReqL1Static::New(k); });
  add("l1Change", [](const std::string& k, int32_t) { return MsgReqL1Change::Make(k); });
  add("trades", [](const std::string& k, int32_t scope) { return MsgReqTRADEDynamic::Make(k, scope == 3 ? 50 : 0); });
  add("index", [](const std::string& k, int32_t) { return MsgReqIndexDynamic::Make(k); });
  add("optionInfoStatic", [](const std::string& k, int32_t) { return MsgReqOptionInfo::Make(k); });
  nettest::Recorder watcher(strand_->Queue());
  s->SubscribeL1(".DJI", &watcher);  // an index: nothing
  s->SubscribeL1Static(".SPX", &watcher);
  s->SubscribeSymbol(".DJI", &watcher);
  s->SubscribeSymbol("IBM", &watcher);
  s->SubscribeSymbol(kOptionKey, &watcher);
  s->SubscribeL1Static("GE", &watcher);
  s->SubscribeL1("A|B", &watcher);  // refused
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("1SGE|N|"); }));
  ASSERT_TRUE(Barrier(31));
  std::vector<std::string> got;
  for (const std::string& r : server_.Requests())
    if (r.rfind("OQ", 0) != 0 && r.rfind("FQ", 0) != 0 && r.rfind("FR", 0) != 0 && r != "TA0")  // indications at each login
      got.push_back(r);
  std::sort(got.begin(), got.end());
  std::vector<std::string> want = {"1CIBM", "1DIBM|N|", "1D" + kOptionKey + "|N|", "1SGE|N|", "DD.DJI",
                                   "MQ" + kOptionKey + "|", "TDIBM", "TD" + kOptionKey + "|50"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(LogCount("QS Request Refused"), 1);
}

// A binary message announcing less than its header drops the link, which comes back.
TEST_F(ServiceQuoteSessionTest, ABinaryFrameShorterThanItsHeaderDropsTheConnection) {
  auto s = Connect("Quote", server_);
  ASSERT_TRUE(server_.Send(q::FaultBytes(q::Fault::BinaryLengthShort) + q::MarketStatus('F')));
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == 1; }));
  auto lost = std::find_if(recorder_->seen.begin(), recorder_->seen.end(),
                           [](const nettest::Seen& x) { return x.type == InternalMessages::kConnectionLost; });
  EXPECT_NE(lost->dropReason.find("malformed"), std::string::npos) << lost->dropReason;
  EXPECT_EQ(recorder_->Count(kRspMarketStatus), 0);  // nothing behind it is read
  EXPECT_EQ(LogCount("ERROR PARSING BINARY QUOTE MESSAGE|"), 1);
  s->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("OQ") == 2 && s->IsLoginAccepted(); }));
}

TEST_F(ServiceQuoteSessionTest, ScannerTakesItsOwnReceiveBufferOnlyOverAWideAreaLink) {
  settings_.rcvbuf = 1 << 20;
  settings_.marketscannerrcvbuf = 1 << 16;
  struct Case {
    const char* name;
    bool wideArea, ignoreWan;
    int32_t expected;
  } cases[] = {{"Scanner", true, false, 1 << 16}, {"Market", true, false, 1 << 16}, {"Scanner", false, false, 1 << 20},
               {"Scanner", true, true, 1 << 20},   {"Quote", true, false, 1 << 20}};
  for (const Case& c : cases) {
    auto s = Make(c.name);
    s->Impl().settings = settings_;
    s->Impl().settings.wideArea = c.wideArea;
    s->Impl().settings.ignoreWan = c.ignoreWan;
    EXPECT_EQ(s->EnsureDetails()->GetReceiveBufferSetting(), c.expected) << c.name << c.wideArea << c.ignoreWan;
  }
}

// After a new login every waiting key asks for its snapshot and is subscribed again once,
// with scope 0: an option's trades are asked again without their count.
TEST_F(ServiceQuoteSessionTest, ReconnectAsksEveryKeyForItsSnapshotAndSubscribesItOnce) {
  auto s = Connect("Quote", server_);
  auto trades = std::make_shared<TradesMap>(s.get());
  s->Impl().mapsByField["trades"] = trades;
  s->Impl().allMaps.push_back(trades);
  nettest::Recorder watcher(strand_->Queue());
  std::set<std::string> known;
  for (int i = 0; i < 990; ++i) known.insert("S" + std::to_string(i));
  server_.SetKnownSymbols(known);
  for (const std::string& k : known) s->SubscribeSymbol(k, &watcher);
  for (int i = 0; i < 10; ++i) s->SubscribeSymbol("!SPX/261218C" + std::to_string(4900 + i) + ".0000", &watcher);
  s->SubscribeSymbol(".DJI", &watcher);  // an index: not the trades map's
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("TD") == 1000; }));
  EXPECT_EQ(Count("TD!SPX/"), 10);
  EXPECT_TRUE(Has("TD!SPX/261218C4900.0000|50"));
  EXPECT_TRUE(Has("TDS0"));

  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == 1; }));
  size_t before = server_.Requests().size();
  s->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("TD") == 2000 && Count("TS") == 1000; }));
  ASSERT_TRUE(Barrier(13));
  std::vector<std::string> all = server_.Requests();
  std::vector<std::string> after(all.begin() + static_cast<long>(before), all.end());
  std::map<std::string, int> byKey;
  std::map<std::string, int> snapshots;
  for (const std::string& r : after) {
    if (r.rfind("TD", 0) == 0) ++byKey[r];
    if (r.rfind("TS", 0) == 0) ++snapshots[r];
  }
  EXPECT_EQ(byKey.size(), 1000u);
  for (const auto& [request, n] : byKey) EXPECT_EQ(n, 1) << request;
  EXPECT_EQ(byKey.count("TD!SPX/261218C4909.0000"), 1u);
  EXPECT_EQ(snapshots.size(), 1000u);
  EXPECT_EQ(snapshots.count("TS!SPX/261218C4909.0000"), 1u);
  for (const std::string& k : known) s->UnsubscribeSymbol(k, &watcher);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("TX") == 990; }));
}

}  // namespace

// Level 2 updates and position events keep their id as filter key, so the maps attached
// with the plain ids receive every market maker's; the ECN book messages route by ECN.
TEST_F(ServiceQuoteSessionTest, LevelTwoUpdatesAndPositionEventsReachMapsOfThePlainId) {
  auto s = Connect("Quote", server_);
  nettest::Recorder book(strand_->Queue()), plain(strand_->Queue()), arca(strand_->Queue());
  std::shared_ptr<SubscriptionMap> l2 = s->Map("l2Q");
  ASSERT_TRUE(l2);
  l2->Subscribe("IBM", &book);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("2DIBM|200|Q"); }));
  attachment plainSlot = s->AttachReturningAttachment(&plain, {kRspPosMan, kRspL2Update});
  attachment arcaSlot =
      s->AttachReturningAttachment(&arca, {static_cast<filter_code_t>(MsgMmidWithSymbol::KeyFor("ARCA", kRspECNUpdate))});
  q::Encoder enc;
  q::L2Update update{"IBM", "GSCO", 10.5, 10.6, 100, 200};
  q::EcnUpdate arcaUpdate{"IBM", "ARCA", 'B', 10.4, 300};
  q::EcnUpdate batsUpdate{"IBM", "BATS", 'B', 10.4, 300};
  ASSERT_TRUE(server_.Send(enc.EncodeBook("IBM", 'Q', {{"GSCO", 10.5, 100}}, {{"GSCO", 10.6, 200}}) +
                           enc.EncodeL2Update(update) + q::PositionQuote("IBM", 'U', 10.5, 10.6, 1, 2, "MSCO", 3) +
                           enc.EncodeEcnUpdate(arcaUpdate) + enc.EncodeEcnUpdate(batsUpdate)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return arca.seen.size() == 1 && plain.seen.size() == 2; }));
  ASSERT_TRUE(nettest::PumpUntil([&] { return book.seen.size() == 2; }));
  EXPECT_EQ(book.seen[0].type, kRspL2);
  EXPECT_EQ(book.seen[1].type, kRspL2Update);
  EXPECT_EQ(plain.seen[0].type, kRspL2Update);
  EXPECT_EQ(plain.seen[1].type, kRspPosMan);
  EXPECT_EQ(arca.seen[0].type, kRspECNUpdate);
  ASSERT_TRUE(Barrier(41));
  EXPECT_EQ(arca.seen.size(), 1u);  // not the other ECN's
  l2->Unsubscribe("IBM", &book, 0);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Has("2XIBM|Q"); }));
}

// After a reconnection every waiting key of the service's maps asks for its snapshot and
// subscribes again (scope 0, so option trades come without their count; a static map asks
// twice), the imbalances N before P, the ECN list again, and key-less subscribers keep
// receiving without subscribing again.
TEST_F(ServiceQuoteSessionTest, AThousandKeysComeBackWithASnapshotAndASubscriptionEachAfterAReconnection) {
  auto s = Connect("Quote", server_);
  nettest::Recorder a(strand_->Queue()), keyless(strand_->Queue());
  s->SetImbalanceMarkets(true, false, true);
  s->SubscribeImbalances(&keyless);
  s->Map("ecnList")->SubscribeAll(&keyless);
  auto trades = std::dynamic_pointer_cast<SubscriptionMapDynamic>(s->Map("trades"));
  ASSERT_TRUE(trades);
  for (int i = 0; i < 400; ++i) s->SubscribeL1("S" + std::to_string(i), &a);
  for (int i = 0; i < 300; ++i)
    strand_->Post([&, key = "!O" + std::to_string(i)] { trades->AddSubscriber(key, 3, a.Slot()); });
  for (int i = 0; i < 200; ++i) s->Map("greeks")->Subscribe("!G" + std::to_string(i), &a);
  for (int i = 0; i < 100; ++i) s->Map("tradesStatic")->Subscribe("T" + std::to_string(i), &a);
  ASSERT_TRUE(nettest::PumpUntil([&] {
    return Count("1DS") == 400 && Count("TD!O") == 300 && Count("MI!G") == 200 && Count("TST") == 100 &&
           Count("TIP") == 1 && Count("LQ") == 1;
  }));

  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == 1; }));
  size_t before = server_.Requests().size();
  s->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] {
    return Count("1DS") == 800 && Count("1SS") == 400 && Count("TD!O") == 600 && Count("TS!O") == 300 &&
           Count("TIP") == 2;
  }));
  ASSERT_TRUE(nettest::PumpUntil([&] {
    return Count("MI!G") == 400 && Count("MH!G") == 200 && Count("TST") == 300 && Count("LQ") == 2;
  }));
  ASSERT_TRUE(Barrier(51));
  std::vector<std::string> all = server_.Requests(), got;
  for (size_t i = before; i < all.size(); ++i)
    if (all[i].rfind("OQ", 0) != 0 && all[i].rfind("FQ", 0) != 0 && all[i].rfind("FR", 0) != 0) got.push_back(all[i]);
  auto n = std::find(got.begin(), got.end(), "TIN"), p = std::find(got.begin(), got.end(), "TIP");
  EXPECT_LT(n, p);
  std::vector<std::string> want = {"LQ", "TIN", "TIP", "TA0"};
  for (int i = 0; i < 400; ++i) {
    want.push_back("1SS" + std::to_string(i) + "|N|");
    want.push_back("1DS" + std::to_string(i) + "|N|");
  }
  for (int i = 0; i < 300; ++i) {
    want.push_back("TS!O" + std::to_string(i));
    want.push_back("TD!O" + std::to_string(i));
  }
  for (int i = 0; i < 200; ++i) {
    want.push_back("MH!G" + std::to_string(i) + "|");
    want.push_back("MI!G" + std::to_string(i) + "|");
  }
  for (int i = 0; i < 100; ++i) {
    want.push_back("TST" + std::to_string(i));
    want.push_back("TST" + std::to_string(i));
  }
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);

  keyless.seen.clear();
  q::Encoder enc;
  q::Imbalance imbalance;
  imbalance.symbol = "IBM";
  ASSERT_TRUE(server_.Send(enc.EncodeImbalance(imbalance) + q::EcnList({"ARCA"})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return keyless.seen.size() >= 2; }));
  std::vector<uint32_t> types;
  for (const auto& seen : keyless.seen) types.push_back(seen.type);
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<uint32_t>{kRspOrderImbalance, kRspECNList}));
  s->Map("ecnList")->UnsubscribeAll(&keyless);
  s->UnsubscribeImbalances(&keyless);
  nettest::PumpPending();
}

// The status maps of the service: the market status letter the parser reads keeps a
// resumed market ('I') as open ('F'); the ECN list is kept for late subscribers.
TEST_F(ServiceQuoteSessionTest, StatusMapsKeepTheLetterAndTheEcnList) {
  auto s = Connect("Quote", server_);
  nettest::Recorder a(strand_->Queue()), late(strand_->Queue());
  s->Map("marketStatus")->SubscribeAll(&a);
  s->Map("ecnList")->SubscribeAll(&a);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("VD") == 1 && Count("LQ") == 1; }));
  struct Case {
    char sent, kept;
  } cases[] = {{'P', 'P'}, {'I', 'F'}, {'H', 'H'}};
  for (const Case& c : cases) {
    size_t seen = a.seen.size();
    ASSERT_TRUE(server_.Send(q::MarketStatus(c.sent)));
    // The answer to the login's own status request may still be on its way: it comes before
    // this one, so the letter sent is the last one the service takes.
    EXPECT_TRUE(nettest::PumpUntil([&] {
      return a.seen.size() > seen && a.seen.back().type == kRspMarketStatus && s->GetMarketStatusLetter() == c.kept;
    })) << c.sent << " kept as " << s->GetMarketStatusLetter();
  }
  ASSERT_TRUE(server_.Send(q::EcnList({"ARCA", "ISLD"})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.seen.back().type == kRspECNList; }));
  s->Map("ecnList")->SubscribeAll(&late);
  ASSERT_TRUE(nettest::PumpUntil([&] { return !late.seen.empty(); }));
  EXPECT_EQ(late.seen[0].type, kRspECNList);
  ASSERT_TRUE(Barrier(61));
  EXPECT_EQ(Count("LQ"), 1);  // served from the cache
  s->Map("ecnList")->UnsubscribeAll(&late);
  s->Map("ecnList")->UnsubscribeAll(&a);
  s->Map("marketStatus")->UnsubscribeAll(&a);
  nettest::PumpPending();
}
