// The security master: entitlements answered at once or after the simulated quote server's
// snapshot (over loopback), margin rates, and the market symbol lists with the scanner
// universe.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/SeededTimeZones.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;

using nborders::OptionInfo;
using nborders::OptionInfoTable;
using nborders::SymData;

using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbrt::DaysFromCivil;
using nbrt::RenewCurrentDayNumber;
using nbrt::kTicksPerDay;
using nbrt::kTicksPerMinute;

using nbmarketdata::Quote;

using nbsecmaster::BuildChain;
using nbsecmaster::ChainCallback;
using nbsecmaster::FullOptionChain;
using nbsecmaster::MarketMidnight;
using nbsecmaster::PermissionCallback;
using nbsecmaster::PermissionHolder;
using nbsecmaster::PermissionResult;
using nbsecmaster::SecurityMaster;
using nbsecmaster::SecurityMasterImpl;

namespace {

using nbsecmaster::ApplicationMessages::MsgSecurityMasterUpdate;
using nbsecmaster::ApplicationMessages::SymbolSet;

// Answers by symbol, in arrival order.
struct Answers {
  PermissionHolder Holder() {
    return std::make_shared<PermissionCallback>([this](const std::string& s, bool ok) { got.emplace_back(s, ok); });
  }
  std::vector<std::pair<std::string, bool>> got;
};

class SecurityMasterTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    config_.emplace("trader", true, nbtest::QuietSectionHosts());
    Rights().MarketPerm.value = {"NASDAQ", "OPTIONS"};
    config_->Quotes()->ChargedIndices.value = {".SPX"};
    ui_ = Strand::Create(AppRuntime::AppPort());
    chains_ = Strand::Create(AppRuntime::AppPort());
  }
  void TearDown() override {
    master_.reset();
    nettest::PumpPending();
    config_.reset();
    ServiceQuoteFixture::TearDown();
  }
  QVConfigRights& Rights() { return config_->Rights(); }
  SecurityMaster& Master(ServiceQuote* service) {
    master_ = std::make_unique<SecurityMaster>(service, [this] { return Config(); }, ui_->Queue(), chains_->Queue());
    master_->log = [this](const std::string& c, const std::string& t) { logs_.push_back(c + "|" + t); };
    return *master_;
  }
  std::shared_ptr<ServiceQuote> Connected() { return Connect("Quote", server_); }

  // What the security master is handed to read.
  QVConfig* Config() { return config_ ? &*config_ : nullptr; }
  std::optional<QVConfig> config_;
  StrandPtr ui_, chains_;
  std::unique_ptr<SecurityMaster> master_;
};

TEST_F(SecurityMasterTest, PermissionsAnsweredAtOnce) {
  SecurityMaster& master = Master(nullptr);
  master.Impl().answers["AAPL"] = {true, "NSDQ"};
  master.Impl().answers["ARCX"] = {true, "ARCA"};
  master.Impl().answers["EMPT"] = {true, ""};
  struct Case {
    std::string symbol;
    bool permitted;
  } cases[] = {
      {"AAPL", true},                        // NSDQ needs NASDAQ
      {"ARCX", false},                       // ARCA needs AMEX
      {"EMPT", true},                        // a stock with no market
      {"!SPX/261218C5000", true},            // options never wait: OPTIONS
      {"!", true},                           // '!' alone is valid
      {".SPX", false},                       // charged: CHARGED INDICES
      {"", false},                           // empty
      {"1ABC", false},                       // a digit first
      {".-X", false},                        // '.' then neither letter nor digit
      {std::string(25, 'A'), false},         // too long
  };
  for (const Case& c : cases) {
    Answers a;
    PermissionHolder h = a.Holder();
    PermissionResult r = master.CheckSymbolPermission(c.symbol, h);
    EXPECT_TRUE(r.answered) << c.symbol;
    EXPECT_EQ(r.permitted, c.permitted) << c.symbol;
    ASSERT_EQ(a.got.size(), 1u) << c.symbol;  // the callback ran before the return
    EXPECT_EQ(a.got[0].second, c.permitted) << c.symbol;
  }
  Rights().MarketPerm.value = {"CHARGED INDICES", "AMEX"};
  EXPECT_TRUE(master.CheckSymbolPermission(".SPX", nullptr).permitted);
  EXPECT_TRUE(master.CheckSymbolPermission("ARCX", nullptr).permitted);
  EXPECT_FALSE(master.CheckSymbolPermission("AAPL", nullptr).permitted);
}

// A master answers by the rights of the configuration it was handed, not by whichever
// configuration the process made last.
TEST_F(SecurityMasterTest, PermissionsFollowTheHandedConfiguration) {
  QVConfig handed("second trader", false, nbtest::QuietSectionHosts());
  handed.Rights().MarketPerm.value = {"AMEX"};
  master_ = std::make_unique<SecurityMaster>(nullptr, [&handed] { return &handed; }, ui_->Queue(), chains_->Queue());
  SecurityMaster& master = *master_;
  EXPECT_TRUE(master.CheckQuotePermission("ARCX", "ARCA"));          // AMEX: the handed one's
  EXPECT_FALSE(master.CheckQuotePermission("AAPL", "NSDQ"));         // NASDAQ: only the other's
  EXPECT_FALSE(master.CheckQuotePermission("!A/261218C1", ""));      // OPTIONS: only the other's
  EXPECT_FALSE(master.CheckSymbolPermission("!SPX/261218C5000", nullptr).permitted);
  master.Impl().answers["ARCX"] = {true, "ARCA"};
  EXPECT_TRUE(master.CheckSymbolPermission("ARCX", nullptr).permitted);
  master_.reset();
}

TEST_F(SecurityMasterTest, MarketTableAndQuotePermission) {
  Rights().MarketPerm.value = {"NASDAQ", "NYSE", "AMEX", "OTCBB", "INDEX:CBOE", "OPTIONS"};
  for (const char* m : {"", "NSDQ", "NYSE", "BATS", "ARCA", "IEXG", "AMEX", "OTCB"})
    EXPECT_TRUE(SecurityMaster::IsMarketPermitted(Config(), m)) << m;
  for (const char* m : {"nsdq", "NSDQ ", "XNAS", "OTC"}) EXPECT_FALSE(SecurityMaster::IsMarketPermitted(Config(), m)) << m;
  SecurityMaster& master = Master(nullptr);
  EXPECT_TRUE(master.CheckQuotePermission(".VIX", "CBOE"));
  EXPECT_FALSE(master.CheckQuotePermission(".VIX", "DJ"));
  EXPECT_FALSE(master.CheckQuotePermission(".SPX", "CBOE"));  // charged
  EXPECT_TRUE(master.CheckQuotePermission("!A/261218C1", ""));
  Rights().MarketPerm.value = {"NYSE"};
  EXPECT_FALSE(master.CheckQuotePermission("AAPL", "NSDQ"));
  EXPECT_FALSE(master.CheckQuotePermission("!A/261218C1", ""));
  EXPECT_TRUE(master.CheckQuotePermission("IBM", "NYSE"));
}

// Requests for symbols the master has no answer for wait for the server's snapshot.
TEST_F(SecurityMasterTest, WaitingRequestsShareOneLookupAndAreAnsweredByTheReply) {
  auto service = Connected();
  SecurityMaster& master = Master(service.get());
  Answers a;
  PermissionHolder h1 = a.Holder(), h2 = a.Holder(), gone = a.Holder();
  EXPECT_FALSE(master.CheckSymbolPermission("AAPL", h1).answered);
  EXPECT_FALSE(master.CheckSymbolPermission("AAPL", h2).answered);
  EXPECT_FALSE(master.CheckSymbolPermission("AAPL", gone).answered);
  gone.reset();  // its caller went away: dropped silently
  EXPECT_EQ(master.Impl().lookups.count("AAPL"), 1u);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.got.size() == 2; }));
  EXPECT_EQ(a.got[0], std::make_pair(std::string("AAPL"), true));  // NSDQ with NASDAQ
  EXPECT_EQ(a.got[1], std::make_pair(std::string("AAPL"), true));
  EXPECT_EQ(Count("1SAAPL|"), 1);
  EXPECT_EQ(master.Impl().lookups.count("AAPL"), 0u);
  EXPECT_TRUE(master.Impl().pending.empty());
  // The known answer stays: the next request is answered at once.
  EXPECT_TRUE(master.CheckSymbolPermission("AAPL", h1).answered);
  ASSERT_TRUE(Barrier(1));
  EXPECT_EQ(Count("1SAAPL|"), 1);
}

TEST_F(SecurityMasterTest, ErrorAnswerIsUsedOnceAndIndexNeedsItsSource) {
  auto service = Connected();
  server_.SetIndexSource(".DJX", "DJ");
  server_.SetKnownSymbols({".DJX", "AAPL"});
  SecurityMaster& master = Master(service.get());
  Answers a;
  PermissionHolder h = a.Holder();
  master.CheckSymbolPermission("ZZZZ", h);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.got.size() == 1; }));
  EXPECT_FALSE(a.got[0].second);
  EXPECT_EQ(master.Impl().answers.count("ZZZZ"), 0u);  // forgotten once used
  master.CheckSymbolPermission("ZZZZ", h);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.got.size() == 2; }));
  EXPECT_EQ(Count("1SZZZZ|"), 2);  // a new lookup
  // An index not charged waits for its snapshot, then needs "INDEX:" and its source.
  master.CheckSymbolPermission(".DJX", h);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.got.size() == 3; }));
  EXPECT_FALSE(a.got[2].second);
  Rights().MarketPerm.value = {"INDEX:DJ"};
  EXPECT_TRUE(master.CheckSymbolPermission(".DJX", h).permitted);
}

// The server sends nothing for an index it does not know: the request is answered false
// after the time-out and the lookup closes.
TEST_F(SecurityMasterTest, UnknownIndexTimesOut) {
  auto service = Connected();
  SecurityMaster& master = Master(service.get());
  Answers a;
  PermissionHolder h = a.Holder();
  master.CheckSymbolPermission(".NOPE", h);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("DS.NOPE") == 1; }));
  ASSERT_TRUE(Barrier(2));
  EXPECT_TRUE(a.got.empty());
  Advance(SecurityMasterImpl::kLookupTimeout - quotetest::kSecond);
  EXPECT_TRUE(a.got.empty());
  Advance(quotetest::kSecond);
  ASSERT_TRUE(nettest::PumpUntil([&] { return a.got.size() == 1; }));
  EXPECT_FALSE(a.got[0].second);
  EXPECT_TRUE(master.Impl().lookups.empty());
  EXPECT_TRUE(master.Impl().pending.empty());
  // A new request asks again.
  master.CheckSymbolPermission(".NOPE", h);
  EXPECT_TRUE(nettest::PumpUntil([&] { return Count("DS.NOPE") == 2; }));
}

TEST_F(SecurityMasterTest, MarginDefaultsAndSymbolRates) {
  Rights().DefaultMarginDay.value = {{"MIN", 25}, {"MIN-S", 30}, {"ABC", 40}, {"ABC-S", 35}};
  SecurityMaster& master = Master(nullptr);
  bool night = false;
  master.inNightSession = [&] { return night; };
  EXPECT_EQ(master.GetMarginRequirement("ABC", true), 40);  // 30, then 40, then max(35, 40)
  EXPECT_EQ(master.GetMarginRequirement("ABC", false), 40);
  EXPECT_EQ(master.GetMarginRequirement("XYZ", true), 30);
  EXPECT_EQ(master.GetMarginRequirement("XYZ", false), 25);
  night = true;
  EXPECT_EQ(master.GetMarginRequirement("NBPS", true), 100);
  EXPECT_EQ(master.GetMarginRequirement("NBPS", false), 50);
  EXPECT_EQ(master.GetMarginRequirement("XYZ", false), 25);  // the night "MIN"
  night = false;

  LoadSeededTimeZones();
  auto stock = SymData::Make("MRG1", "CS", nullptr, {{"XYZ", 45}, {"XYZ-S", 60}}, 10, 10, 100, "NSDQ");
  OptionInfoTable::Reply reply;
  reply.option = "!MRGX/261218C10";
  reply.underlying = ".MRGX";
  auto indexOption = OptionInfoTable::FromReply(reply);
  auto onIndex = SymData::Make(reply.option, "IDX", indexOption, {{"XYZ", 90}}, 10, 1, 100, "");
  auto bare = std::make_shared<SymData>("!NOINFO/261218C1");
  // The symbol data ask the security master they are handed.
  struct Case {
    const SymData* data;
    bool isShort;
    double want;
  } cases[] = {
      {stock.get(), false, 45}, {stock.get(), true, 60},  // the symbol's rates raise the default
      {onIndex.get(), true, 30},                          // an index underlier: the default only
      {bare.get(), false, 100},                           // an option without information
      {nullptr, false, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(SymData::GetMarginRequirement(c.data, &master, "XYZ", c.isShort), c.want);
}

TEST_F(SecurityMasterTest, SetMarginMapReplacesChangedMapsOnly) {
  SecurityMaster& master = Master(nullptr);
  auto d = SymData::Make("MRG2", "CS", nullptr, {{"A", 25}}, 1, 1, 100, "NSDQ");
  auto before = d->MarginRates();
  EXPECT_FALSE(master.SetMarginMap("MRG2", {{"A", 25}}));
  EXPECT_EQ(d->MarginRates().get(), before.get());
  EXPECT_TRUE(logs_.empty());
  EXPECT_FALSE(master.SetMarginMap("NOSUCH", {{"A", 1}}));
  EXPECT_TRUE(master.SetMarginMap("MRG2", {{"A", 32.125}}));
  EXPECT_EQ(d->MarginRates()->at("A"), 32.125);
  EXPECT_EQ(before->at("A"), 25);  // readers of the old map keep it whole
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_EQ(logs_[0], "marginmap changed|MRG2 { (A, 25) } to { (A, 32.125) }");
}

// Lists as the quote server publishes them, then the universe rebuilt from the rights.
class Recorded : public Observer {
 public:
  explicit Recorded(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  void HandleMessage(const Message* m) override {
    if (m->type != nbsecmaster::ApplicationMessages::kSecurityMasterUpdate) return;
    auto* u = static_cast<const MsgSecurityMasterUpdate*>(m);
    SymbolSet scanner = u->scannerSymbols ? *u->scannerSymbols : SymbolSet();
    updates.push_back(scanner);
    lists = u->scannerListSymbols ? *u->scannerListSymbols : nbsecmaster::ApplicationMessages::SymbolListMap();
  }
  std::vector<SymbolSet> updates;
  nbsecmaster::ApplicationMessages::SymbolListMap lists;
};

TEST_F(SecurityMasterTest, SymbolListsFromTheServerAndSubscribers) {
  auto service = Connected();
  Rights().ScannerSymbolLists.Put("S&P500", "AAPL,IBM,ZZZZ");
  nettest::PumpPending();  // the change batch runs before the master watches
  SecurityMaster& master = Master(service.get());
  nbsecmaster::QuoteLink link;  // the quote model's view of it
  link.Follow(&master);
  Recorded rec(ui_->Queue());
  attachment a = master.SubscribeToSymbolUpdate(&rec);
  ASSERT_TRUE(nettest::PumpUntil([&] { return rec.updates.size() == 1; }));  // the state at once
  master.SubscribeSymbolLists();
  ASSERT_TRUE(nettest::PumpUntil([&] { return rec.updates.size() == 3; }));  // one per list message
  EXPECT_TRUE(master.IsNyseSymbol("IBM"));
  EXPECT_FALSE(master.IsNyseSymbol("AAPL"));
  EXPECT_TRUE(link.IsNyseSymbol("IBM"));
  EXPECT_EQ(rec.updates.back(), (SymbolSet{"AAPL", "IBM"}));
  EXPECT_EQ(rec.lists.at("S&P500"), (SymbolSet{"AAPL", "IBM"}));
  EXPECT_EQ(Count("SQ"), 2);
  // A change of a scanner setting rebuilds and notifies.
  Rights().ScannerSymbolListRight.value = "NASDAQ";
  config_->Handlers().Impl().OnValuesChanged({&Rights().ScannerSymbolListRight});
  ASSERT_TRUE(nettest::PumpUntil([&] { return rec.updates.size() == 4; }));
  EXPECT_EQ(rec.updates.back(), (SymbolSet{"AAPL", "MSFT"}));
  a = attachment();
  link.Leave(master_.get());
  master_.reset();
  EXPECT_FALSE(link.IsNyseSymbol("IBM"));
}

// A quote's level 1 snapshot is judged by its own market and refused when it carries
// nothing, whatever the symbol tables hold; the master keeps the answer for later requests.
TEST_F(SecurityMasterTest, LevelOneSnapshotsAreJudgedByTheirOwnMarket) {
  SecurityMaster& master = Master(nullptr);
  nbsecmaster::QuoteLink link;
  link.Follow(&master);
  auto snapshot = [](const std::string& symbol, const std::string& market, double bid, double price1 = 0) {
    auto m = std::make_unique<QuoteMessages::MsgRspL1>();
    m->text = symbol;
    m->primaryMarket = market;
    m->bid = bid;
    m->price[0] = price1;  // the figure between volume and previous close
    return m;
  };
  struct Case {
    const char* symbol;
    const char* market;
    double bid, price1;
    bool permitted;
  } cases[] = {
      {"PLNY", "NYSE", 10, 0, false},  // NYSE not entitled
      {"PLNQ", "NSDQ", 10, 0, true},
      {"PLNA", "ARCA", 10, 0, false},  // no symbol data yet: still its market's right
      {"PLNE", "NSDQ", 0, 0, false},   // a snapshot with nothing in it
      {"PLNP", "NSDQ", 0, 12.5, true},  // only the figure after the volume
  };
  SymData::Make("PLNA", "CS", nullptr, {}, 1, 1, 100, "");
  for (const Case& c : cases) {
    auto m = snapshot(c.symbol, c.market, c.bid, c.price1);
    EXPECT_EQ(link.PermitsLevel1(*m), c.permitted) << c.symbol;
  }
  ASSERT_TRUE(nettest::PumpUntil(
      [&] { return master.Impl().answers.count("PLNQ") != 0 && master.Impl().answers.count("PLNP") != 0; }));
  for (const char* known : {"PLNQ", "PLNP"}) {
    Answers a;
    EXPECT_TRUE(master.CheckSymbolPermission(known, a.Holder()).answered) << known;
  }

  // A quote that receives a refused snapshot gives its symbol up.
  nbtest::FakeMarketDataHost host;
  host.securityMaster = &link;
  auto quote = Observer::make_shared_d<Quote>(host);
  quote->SetSymbol("PLNA");
  auto refused = snapshot("PLNA", "ARCA", 10);
  quote->HandleMessage(refused.get());
  EXPECT_EQ(quote->symbol, "");
  EXPECT_FALSE(quote->l1Valid);
}

// The margin defaults and the scanner universe come from the configuration the master is
// handed, not from the current one.
TEST_F(SecurityMasterTest, ReadsTheConfigurationItIsHanded) {
  QVConfig handed("other", false, nbtest::QuietSectionHosts());
  handed.Rights().DefaultMarginDay.value = {{"MIN", 15}, {"MIN-S", 20}};
  handed.Rights().ScannerSymbolListRight.value = "NASDAQ";
  Rights().ScannerSymbolListRight.value = "NYSE";
  master_ = std::make_unique<SecurityMaster>(nullptr, [&] { return &handed; }, ui_->Queue(), chains_->Queue());
  SecurityMaster& master = *master_;
  EXPECT_EQ(master.GetMarginRequirement("XYZ", false), 15);
  EXPECT_EQ(master.GetMarginRequirement("XYZ", true), 20);
  QuoteMessages::MsgRspSymbolList nasdaq;
  nasdaq.text = "NASDAQ";
  nasdaq.symbols = {"AAPL"};
  master.Impl().HandleMessage(&nasdaq);
  QuoteMessages::MsgRspSymbolList nyse;
  nyse.text = "NYSE";
  nyse.symbols = {"IBM"};
  master.Impl().HandleMessage(&nyse);
  EXPECT_EQ(*master.Impl().scannerSymbols, (SymbolSet{"AAPL"}));
  master_.reset();
}

TEST_F(SecurityMasterTest, ScannerUniverseByRights) {
  SecurityMaster& master = Master(nullptr);
  Rights().ScannerSymbolLists.Put("S&P500", "AAPL,MSFT,ZZZZ, IBM");
  Rights().ScannerSymbolLists.Put("NDX", "AAPL,GE");
  auto list = [&](const std::string& name, std::vector<std::string> symbols) {
    QuoteMessages::MsgRspSymbolList m;
    m.text = name;
    m.symbols.insert(symbols.begin(), symbols.end());
    master.Impl().HandleMessage(&m);
  };
  list("NYSE", {"IBM", "GE"});
  list("NASDAQ", {"AAPL", "MSFT"});
  struct Case {
    std::string right, userRight;
    bool full;
    SymbolSet scanner;
    size_t lists;
  } cases[] = {
      {"S&P500", "", false, {"AAPL", "MSFT"}, 1},                  // " IBM" is not trimmed
      {"S&P", "", false, {"AAPL", "MSFT"}, 1},                     // a prefix right
      {"NDX;S&P500", "", false, {"AAPL", "MSFT", "GE"}, 2},
      {"NYSE", "", false, {"IBM", "GE"}, 0},                       // all NYSE, no list right
      {"NYSE", "S&P500", false, {"IBM", "GE", "AAPL", "MSFT"}, 1},
      {"NYSE;NASDAQ", "", false, {"IBM", "GE", "AAPL", "MSFT"}, 0},  // lists not read
      {"", "", true, {"IBM", "GE", "AAPL", "MSFT"}, 0},
      {"", "", false, {}, 0},
  };
  for (const Case& c : cases) {
    Rights().ScannerSymbolListRight.value = c.right;
    Rights().ScannerSymbolListRightUser.value = c.userRight;
    Rights().UserRightsMarketSummaryFull.value = c.full;
    master.RebuildScannerSymbols();
    EXPECT_EQ(*master.Impl().scannerSymbols, c.scanner) << c.right << "/" << c.userRight;
    EXPECT_EQ(master.Impl().scannerListSymbols->size(), c.lists) << c.right << "/" << c.userRight;
  }
  // Single-symbol changes; a removal of an absent symbol still makes a new equal set.
  QuoteMessages::MsgRspSymbolListUpdate add;
  add.text = "NYSE";
  add.member = "T";
  add.add = true;
  master.Impl().HandleMessage(&add);
  EXPECT_TRUE(master.IsNyseSymbol("T"));
  auto held = master.Impl().nyseSymbols;
  QuoteMessages::MsgRspSymbolListUpdate remove;
  remove.text = "NYSE";
  remove.member = "NONE";
  master.Impl().HandleMessage(&remove);
  EXPECT_NE(master.Impl().nyseSymbols.get(), held.get());
  EXPECT_EQ(*master.Impl().nyseSymbols, *held);
}

// ---- option chains ----------------------------------------------------------------------

class Caller : public Observer {
 public:
  explicit Caller(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  ChainCallback Chain() {
    return [this](std::shared_ptr<const FullOptionChain> c) { chains.push_back(std::move(c)); };
  }
  std::vector<std::shared_ptr<const FullOptionChain>> chains;
  std::vector<std::shared_ptr<const OptionInfo>> infos;
  int infoCalls = 0;
};

// The server's index options name "SPX" as their underlying: the chain asked for as ".SPX"
// still fills.
TEST_F(SecurityMasterTest, ChainRequestsShareOneSubscriptionAndOneChain) {
  LoadSeededTimeZones();
  auto service = Connected();
  SecurityMaster& master = Master(service.get());
  Caller caller(ui_->Queue());
  master.RequestOptionData(".SPX", caller.Chain(), &caller);
  master.RequestOptionData(".SPX", caller.Chain(), &caller);
  ASSERT_TRUE(nettest::PumpUntil([&] { return caller.chains.size() == 2; }));
  EXPECT_EQ(caller.chains[0], caller.chains[1]);
  const FullOptionChain& chain = *caller.chains[0];
  EXPECT_EQ(chain.underlier, ".SPX");
  ASSERT_EQ(chain.options.size(), 20u);  // SPX and SPXW, five strikes, calls and puts
  EXPECT_EQ(Count("MX"), 1);
  EXPECT_EQ(Count("MQ"), 20);
  EXPECT_EQ(chain.options[0]->root->contractSize, 150);
  EXPECT_EQ(chain.options[0]->root->underlying, "SPX");
  // Done: answered from the kept chain without server traffic.
  master.RequestOptionData(".SPX", caller.Chain(), &caller);
  ASSERT_TRUE(nettest::PumpUntil([&] { return caller.chains.size() == 3; }));
  EXPECT_EQ(caller.chains[2], caller.chains[0]);
  EXPECT_EQ(Count("MX"), 1);
  // An underlier without options completes at once, empty.
  master.RequestOptionData("AAPL", caller.Chain(), &caller);
  ASSERT_TRUE(nettest::PumpUntil([&] { return caller.chains.size() == 4; }));
  EXPECT_TRUE(caller.chains[3]->options.empty());
}

TEST_F(SecurityMasterTest, UnansweredChainCompletesAtTheTimeOut) {
  auto service = Connected();
  SecurityMaster& master = Master(service.get());
  Caller caller(ui_->Queue());
  server_.HoldOutput(true);  // the server takes the request and says nothing
  master.RequestOptionData("IBM", caller.Chain(), &caller);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("MX") == 1; }));
  Advance(BuildChain::kChainTimeout - quotetest::kSecond);
  EXPECT_TRUE(caller.chains.empty());
  Advance(quotetest::kSecond);
  ASSERT_TRUE(nettest::PumpUntil([&] { return caller.chains.size() == 1; }));
  EXPECT_TRUE(caller.chains[0]->options.empty());
  server_.HoldOutput(false);  // the late reply leaves the delivered chain alone
  ASSERT_TRUE(Barrier(7));
  EXPECT_TRUE(caller.chains[0]->options.empty());
  EXPECT_EQ(caller.chains.size(), 1u);
}

TEST_F(SecurityMasterTest, ExpiredOptionFromTheChainsRoot) {
  LoadSeededTimeZones();
  // The days since expiry count from the market's day: fixed at 2 March 2015, 10:00 Eastern,
  // and renewed from the clock's own time at the end.
  struct FixedDay {
    explicit FixedDay(plat::ManualUtcClock& c) : clock(c) {
      clock.Set(DaysFromCivil(2015, 3, 2) * kTicksPerDay + 15 * 60 * kTicksPerMinute);
      RenewCurrentDayNumber();
    }
    ~FixedDay() {
      clock.Set(was);
      RenewCurrentDayNumber();
    }
    plat::ManualUtcClock& clock;
    const int64_t was = plat::UtcNowTicks();
  } fixedDay(clock_);
  auto service = Connected();
  SecurityMaster& master = Master(service.get());
  Caller caller(ui_->Queue());
  auto info = [&](std::shared_ptr<const OptionInfo> i) {
    caller.infos.push_back(std::move(i));
    ++caller.infoCalls;
  };
  master.RequestExpiredOptionInfo("!SPX/150117C2000", ".SPX", info, &caller);  // a Saturday expiry
  ASSERT_TRUE(nettest::PumpUntil([&] { return caller.infoCalls == 1; }));
  ASSERT_TRUE(caller.infos[0]);
  const OptionInfo& expired = *caller.infos[0];
  EXPECT_EQ(expired.root->root, "SPX");
  EXPECT_EQ(expired.strike, 2000);
  EXPECT_EQ(expired.expiry, MarketMidnight(2015, 1, 17));
  EXPECT_EQ(expired.days, 44);  // 17 January to 2 March
  // Known now: answered at once from the table.
  master.RequestExpiredOptionInfo("!SPX/150117C2000", ".SPX", info, &caller);
  nettest::PumpPending();
  ASSERT_EQ(caller.infoCalls, 2);
  EXPECT_EQ(caller.infos[1], caller.infos[0]);
  // No option of the chain has the root: called back with no information.
  master.RequestExpiredOptionInfo("!QQQX/150117C2000", ".SPX", info, &caller);
  ASSERT_TRUE(nettest::PumpUntil([&] { return caller.infoCalls == 3; }));
  EXPECT_FALSE(caller.infos[2]);
  // Not an option symbol: never called.
  master.RequestExpiredOptionInfo("IBM", "IBM", info, &caller);
  ASSERT_TRUE(Barrier(8));
  EXPECT_EQ(caller.infoCalls, 3);
}

// Information replies in any order: sorted by expiry, arrival order within one expiry.
TEST_F(SecurityMasterTest, ChainSortedByExpiryStable) {
  LoadSeededTimeZones();
  BuildChain builder(nullptr, chains_->Queue());
  std::vector<std::shared_ptr<const FullOptionChain>> got;
  builder.DoRequest("ORD", std::make_shared<ChainCallback>([&](auto c) { got.push_back(c); }));
  QuoteMessages::MsgRspOptionChain chain;
  chain.text = "ORD";
  chain.options = {"!ORD/270115C1", "!ORD/261218C1", "!ORD/261218P1", "!ORD/260116C1"};
  builder.HandleMessage(&chain);
  const int32_t dates[] = {20270115, 20261218, 20261218, 20260116};
  const char types[] = {'C', 'C', 'P', 'C'};
  for (int i : {1, 0, 3, 2}) {
    QuoteMessages::MsgRspOptionInfo info;
    info.text = chain.options[i];
    info.text1 = "ORD";
    info.char1 = types[i];
    info.price1 = 1;
    info.number = {100, 30, 0, 0, 0};
    info.price2 = 100;
    info.expiry = MarketMidnight(dates[i] / 10000, dates[i] / 100 % 100, dates[i] % 100);
    builder.HandleMessage(&info);
  }
  ASSERT_EQ(got.size(), 1u);
  std::vector<std::string> order;
  for (const auto& o : got[0]->options) order.push_back(o->symbol);
  EXPECT_EQ(order, (std::vector<std::string>{"!ORD/260116C1", "!ORD/261218C1", "!ORD/261218P1", "!ORD/270115C1"}));
  // A late duplicate reply does not touch the delivered chain.
  QuoteMessages::MsgRspOptionInfo late;
  late.text = "!ORD/280121C1";
  late.text1 = "ORD";
  builder.HandleMessage(&late);
  EXPECT_EQ(got[0]->options.size(), 4u);
  nettest::PumpPending();
}

}  // namespace
