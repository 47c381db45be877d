// The sections of a configuration: which exist, their after-load order, which keys rows reach,
// and the sections' change handlers with a recording account and recording monitors.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ConfigTestSupport.h"
#include "SectionTestSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigData.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigAlerts.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigWindows.h"
#include "config/SymbolEntitlements.h"
#include "config/ConfigMessages.h"
#include "net/NetLog.h"
#include "platform/core/Clock.h"
#include "tests/support/FakeConfigHosts.h"
#include "tests/support/NetLogLines.h"

using nbconfig::BPCalcParameters;
using nbconfig::BPMultiples;
using nbconfig::CommandSettingsOf;
using nbconfig::CommandsLinkOf;
using nbconfig::ConfigAccount;
using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigSend;
using nbconfig::FindAccountTradingType;
using nbconfig::KeyPath;
using nbconfig::LayoutOf;
using nbconfig::LinkingOf;
using nbconfig::MMBoxesOf;
using nbconfig::NBReserve;
using nbconfig::OptionDefaultsOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigBase;
using nbconfig::QVConfigData;
using nbconfig::QVConfigTest;
using nbconfig::QVConfigTrading;
using nbconfig::QuotesOf;
using nbconfig::RightsOf;
using nbconfig::ServersOf;
using nbconfig::SettingsOf;
using nbconfig::StyleOf;
using nbconfig::SymbolEntitlements;
using nbconfig::TestOf;
using nbconfig::TradingOf;
using nbconfig::WindowsOf;

using nbrt::StrandPtr;

namespace {

using namespace cfgtest;

// Sets a value as the trader or the server would and runs the change handlers now.
template <class V, class T>
void Change(QVConfig& config, V& value, T v) {
  value.Set(v, true);
  config.FlushChanges();
}

TEST(Sections, EachConfigurationHasItsSectionsInAfterLoadOrder) {
  RecordingAccount traderAccount, otherAccount;
  QVConfig trader("trader", true, nbtest::QuietSectionHosts(), &traderAccount);
  QVConfig other("other", false, nbtest::QuietSectionHosts(), &otherAccount);
  EXPECT_EQ(other.AfterLoadOrder(), (std::vector<QVConfigBase*>{&other.Handlers(), &other.Rights(), &other.Servers(),
                                                                 &other.Test(), &other.Trading()}));
  EXPECT_EQ(other.Linking(), nullptr);
  EXPECT_EQ(other.Quotes(), nullptr);
  EXPECT_EQ(other.Groups(), nullptr);
  EXPECT_EQ(other.Layout(), nullptr);
  EXPECT_EQ(trader.AfterLoadOrder(),
            (std::vector<QVConfigBase*>{trader.Linking(), trader.Quotes(), trader.Style(), trader.Alerts(),
                                        trader.CommandSettings(), trader.Groups(),
                                        trader.Layout(), trader.Windows(), &trader.Handlers(), &trader.Rights(), &trader.Servers(),
                                        &trader.Test(), &trader.Trading()}));
  // Every section holds its own account's side.
  for (QVConfigBase* s : other.AfterLoadOrder()) {
    EXPECT_EQ(s->Account(), &otherAccount);
    EXPECT_EQ(s->TradingMonitor(), &otherAccount.trading);
    EXPECT_EQ(s->RiskMonitor(), &otherAccount.risk);
  }
  EXPECT_EQ(otherAccount.trading.bound, &other.Trading());
  EXPECT_EQ(SymbolEntitlements::Instance()->TradingValueRef(), &trader.Trading().ListedTradingStyle);
  // Only the trading section's hook changes anything: it completes the reserves.
  other.CallSectionsAfterLoad();
  EXPECT_EQ(other.Trading().MapReserve.value.size(), 10u);
}

// The accessors by name answer each section of the root they are handed (the current
// configuration's, another's with its current-only sections null) and nothing for no root.
TEST(Sections, AccessorsByNameAnswerTheRootsOwnSections) {
  QVConfig trader("trader", true, nbtest::QuietSectionHosts());
  QVConfig other("other", false, nbtest::QuietSectionHosts());
  for (QVConfig* c : {&trader, &other}) {
    const struct {
      const char* name;
      const void* byName;
      const void* own;
    } cases[] = {
        {"Settings", SettingsOf(c), &c->Settings()},
        {"Rights", RightsOf(c), &c->Rights()},
        {"Servers", ServersOf(c), &c->Servers()},
        {"Test", TestOf(c), &c->Test()},
        {"Trading", TradingOf(c), &c->Trading()},
        {"Linking", LinkingOf(c), c->Linking()},
        {"Layout", LayoutOf(c), c->Layout()},
        {"Quotes", QuotesOf(c), c->Quotes()},
        {"CommandSettings", CommandSettingsOf(c), c->CommandSettings()},
        {"MMBoxes", MMBoxesOf(c), c->MMBoxes()},
        {"Windows", WindowsOf(c), c->Windows()},
        {"Style", StyleOf(c), c->Style()},
        {"OptionDefaults", OptionDefaultsOf(c), c->OptionDefaults()},
        {"Commands", CommandsLinkOf(c), c->Commands()},
    };
    for (const auto& k : cases) EXPECT_EQ(k.byName, k.own) << c->OwnerId() << " " << k.name;
  }
  EXPECT_NE(QuotesOf(&trader), nullptr);
  EXPECT_EQ(QuotesOf(&other), nullptr);
  const void* none[] = {SettingsOf(nullptr),  RightsOf(nullptr),          ServersOf(nullptr),        TestOf(nullptr),
                        TradingOf(nullptr),   LinkingOf(nullptr),         LayoutOf(nullptr),         QuotesOf(nullptr),
                        CommandSettingsOf(nullptr), MMBoxesOf(nullptr),   WindowsOf(nullptr),        StyleOf(nullptr),
                        OptionDefaultsOf(nullptr),  CommandsLinkOf(nullptr)};
  for (const void* p : none) EXPECT_EQ(p, nullptr);
}

TEST(Sections, EntitlementTablesLoseTheTradingReferenceWithTheConfiguration) {
  auto trader = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
  trader.reset();
  EXPECT_EQ(SymbolEntitlements::Instance()->TradingValueRef(), nullptr);
}

TEST(Sections, RowsReachTheKeysEachKindOfConfigurationRegisters) {
  QVConfig trader("trader", true, nbtest::QuietSectionHosts());
  QVConfig other("other", false, nbtest::QuietSectionHosts());
  struct Case {
    const char* key;
    bool current;
    bool otherAccount;
  } cases[] = {
      {"UserRightsDVP", true, true},           {"ApplyMaxLimits", true, false},  // the root enters rows 50 to 52
      {"SaveSettingsVisible", true, false},    {"UserRightsAutoCancelAtLogoff", true, false},
      {"DefaultMarginDay", false, false},      {"DefaultMarginNight", false, false},
      {"TestMode", true, false},               {"TestStockStats", true, false},
      {"TestAccountTradingType", true, true},  {"BPFloatingMultiple", true, true},
      {"GTCOrderMarket", true, true},          {"TradingPermission", true, true},
      {"SmartMarketTranslation", true, true},  {"CloseoutIncludeAllAccounts", true, true},
      {"OrderConfirm", true, false},           {"CloseoutListed", true, false},
      {"AutoCancelCrossedOrders", true, false}, {"DupOrderLimit", true, false},
      {"autoHedge", true, false},              {"PLShowNet", true, false},
      {"PNLMode", true, false},                {"SRV_SSL_Quote", true, true},
      {"SRV_SSL_Indexes", false, false},       {"SRV_Trace_Indexes", true, true},
      {"ExecutorKey", true, true},             {"General_Enable", true, false},
      {"GR_OptionSpotSymbols", true, false},   {"Detached10", true, false},
      {"RnFCols$", true, false},               {"ExitTimeout", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trader.Find(c.key) != nullptr, c.current) << c.key;
    EXPECT_EQ(other.Find(c.key) != nullptr, c.otherAccount) << c.key;
  }
  // A row reaches the test setting of another account only for its trading type.
  other.Find("TestAccountTradingType")->ParseRow(std::vector<std::string>{"2"});
  EXPECT_EQ(other.Test().TestAccountTradingType.value, 2);
  EXPECT_FALSE(other.Test().TestMode.value);
  EXPECT_EQ(trader.Test().TraceServices.value, (std::set<std::string>{"Executor"}));
  EXPECT_EQ(trader.Rights().OrderEntryDialog.SendMode(), ConfigSend::kLocal);
}

TEST(Servers, TaggedValueInForceFollowsTheActiveTags) {
  QVConfig trader("trader", true, nbtest::QuietSectionHosts());
  RecordingAccount otherAccount;
  otherAccount.trader = &trader;  // the account's configuration follows its trader's
  QVConfig other("other", false, nbtest::QuietSectionHosts(), &otherAccount);
  auto& servers = trader.Servers();
  EXPECT_EQ(servers.Find("HistChart")->port->GetCurrent(), 11167);
  EXPECT_EQ(servers.Find("Control")->ip->GetCurrent(), "127.0.0.1");
  EXPECT_EQ(servers.Find("Indexes")->ssl, nullptr);
  EXPECT_TRUE(servers.ContainsAll({}));
  EXPECT_FALSE(servers.ContainsAll({"SSL"}));

  auto& ip = *other.Servers().Quote().ip;  // another account's setting follows the trader's tags
  for (const std::vector<std::string>& row : std::vector<std::vector<std::string>>{
           {"untagged"}, {"SSL", "ssl"}, {"SSL/VPN", "ssl+vpn"}, {"NOSSL", "nossl"}, {"VPN", "vpn"}, {"A", "B", "C"}})
    ip.ParseRow(row);
  struct Case {
    bool secure, vpn;
    const char* want;
  } cases[] = {{true, true, "ssl+vpn"}, {false, true, "nossl"}, {true, false, "ssl"}, {false, false, "nossl"}};
  EXPECT_EQ(ip.GetCurrent(), "untagged");  // before login no tag is active
  for (const auto& c : cases) {
    servers.SetConnectionTags(c.secure, c.vpn);
    EXPECT_EQ(ip.GetCurrent(), c.want) << c.secure << c.vpn;
    EXPECT_EQ(servers.ActiveTags().size(), 2u);
  }
  // Equal tag counts: the set that sorts first wins ("NOSSL" before "VPN").
  servers.SetConnectionTags(false, true);
  EXPECT_EQ(ip.GetCurrent(), "nossl");

  servers.Find("Scanner")->ip->ParseRow(std::vector<std::string>{"0.0.0.0"});
  EXPECT_FALSE(servers.IsConfigured("Scanner"));
  servers.Find("PortfolioMargin")->ip->ParseRow(std::vector<std::string>{"pm.example"});
  EXPECT_TRUE(servers.IsConfigured("PortfolioMargin"));
  // Rows write back with the tags between key and value.
  ConfigRows rows;
  ip.CollectRows({"SRV_Ip_Quote"}, rows);
  EXPECT_EQ(rows.front(), (ConfigRow{"SRV_Ip_Quote", "untagged"}));
  EXPECT_EQ(rows[1], (ConfigRow{"SRV_Ip_Quote", "NOSSL", "nossl"}));
}

TEST(Rights, ExclusiveRightsShowTheirBoxAfterTheHandlerReturns) {
  StrandPtr strand = MainStrand();
  nbtest::NetLogLines log{" "};
  std::unique_ptr<QVConfig> config;
  RecordingAccount account;
  nbtest::FakeSectionHosts hosts;
  std::vector<std::string> boxes;
  bool boxDuringHandler = false;
  OnStrand(strand, [&] {
    config = std::make_unique<QVConfig>("trader", true, hosts.Hosts(), &account);
    hosts.screen.messageBox = [&](const std::string& t) { boxes.push_back(t); };
    auto& r = config->Rights();
    ASSERT_TRUE(r.UserRightsShortSaleManagement.value);
    Change(*config, r.UserRightsDVP, true);
    boxDuringHandler = !boxes.empty();
    EXPECT_FALSE(r.UserRightsShortSaleManagement.value);
    EXPECT_TRUE(r.UserRightsDVP.value);
    EXPECT_TRUE(account.dvp);
  });
  PumpPending();
  EXPECT_FALSE(boxDuringHandler);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Turning off Short Sale Management to support DVP."}));
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Config Turning off Short Sale Management to support DVP."),
            log.lines.end());
  OnStrand(strand, [&] {
    auto& r = config->Rights();
    Change(*config, r.UserRightsShortSaleManagement, true);
    EXPECT_FALSE(r.UserRightsDVP.value);
    // DVP switched off while short-sale management is on: nothing more.
    Change(*config, r.UserRightsDVP, false);
  });
  PumpPending();
  EXPECT_FALSE(account.dvp);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes.back(), "Turning off DVP Permissions, Short Sale Management is still on.");
  OnStrand(strand, [&] { config.reset(); });
  PumpPending();
}

TEST(Rights, OptionLevelMarketLettersAndEntitlements) {
  RecordingAccount account;
  QVConfig config("trader", true, nbtest::QuietSectionHosts(), &account);
  auto& r = config.Rights();
  Change(config, r.UserRightsOptionsRightsLevel, 3u);
  EXPECT_EQ(account.parameters.optionRightsLevel, 3);
  Change(config, r.UserRightsOptionsRightsLevel, 4294967295u);
  EXPECT_EQ(account.parameters.optionRightsLevel, 0);
  EXPECT_EQ(r.UserRightsOptionsRightsLevel.value, 0u);  // stored back as 0

  config.Find("PrimaryMarketCodes")->ParseRow(std::vector<std::string>{"Q:NSDQ*P:ARCA"});
  config.NotifyAllWatchers();
  EXPECT_EQ(r.MarketLetter("NSDQ"), U'Q');
  EXPECT_EQ(r.MarketLetter("XNYS"), U'X');
  EXPECT_EQ(r.MarketLetter(""), 0u);
  EXPECT_EQ(r.MarketLetters(), (std::set<char32_t>{U'P', U'Q'}));
  EXPECT_FALSE(config.HasOptionsEntitlement());
  config.Find("MarketPerm")->ParseRow(std::vector<std::string>{"NASDAQ/OPTIONS"});
  EXPECT_TRUE(config.HasOptionsEntitlement());
}

TEST(TestSection, WatchesReachStatisticsQuoteDropsAndAccounts) {
  RecordingAccount account;
  nbtest::FakeSectionHosts hosts;
  QVConfig config("trader", true, hosts.Hosts(), &account);
  std::vector<int64_t> periods;
  hosts.services.performancePeriods = [&](int64_t p, int64_t h, int64_t b) {
    periods = {p, h, b};
    return true;
  };
  Change(config, config.Test().PerfPeriod, 60000);
  EXPECT_EQ(periods, (std::vector<int64_t>{600000000, 5000000, 5000000}));
  Change(config, config.Test().QuoteDrops, true);
  EXPECT_TRUE(QVConfigTest::quoteDrops.load());
  Change(config, config.Test().QuoteDrops, false);
  EXPECT_FALSE(QVConfigTest::quoteDrops.load());
  Change(config, config.Test().TestStockStats, true);
  EXPECT_TRUE(account.stockStats);
  EXPECT_EQ(QVConfigTest::GlobalSwitches().testMode, &config.Test().TestMode);
}

// An account's configuration made after the trader's reads its own values: a watch on one of
// its values and its risk log lines.
TEST(Sections, AnotherConfigurationsHandlersReadThatConfiguration) {
  nbtest::NetLogLines log{" "};
  RecordingAccount traderAccount, otherAccount;
  QVConfig trader("trader", true, nbtest::QuietSectionHosts(), &traderAccount);
  QVConfig other("other", false, nbtest::QuietSectionHosts(), &otherAccount);

  int watched = 0;
  nbconfig::ConfigValueWatch watch(&other.Test().TestAccountTradingType, [&] { ++watched; });
  Change(other, other.Test().TestAccountTradingType, 3);
  EXPECT_EQ(watched, 1) << "the watch is on the value's configuration";

  trader.Trading().RiskLog.value = {{nbconfig::ConfigTimePoint{17000000000000003}, "trader's"}};
  Change(other, other.Trading().RiskLog,
         std::map<nbconfig::ConfigTimePoint, std::string>{{nbconfig::ConfigTimePoint{17000000000000003}, "its own"}});
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "RiskLog: 11/14/2023-17:13:20:its own"), log.lines.end());
  EXPECT_EQ(std::find(log.lines.begin(), log.lines.end(), "RiskLog: 11/14/2023-17:13:20:trader's"), log.lines.end());
}

struct Trading : ::testing::Test {
  RecordingAccount account;
  nbtest::FakeSectionHosts hosts;
  QVConfig config{"trader", true, hosts.Hosts(), &account};
  QVConfigTrading& t = config.Trading();
  SectionLink link;
  void SetUp() override { config.SetServiceLink(&link); }
};

TEST_F(Trading, WarningsAreCopiedOnce) {
  t.WarnPrice.ParseRow(std::vector<std::string>{"0.5"});
  t.ActionPrice.ParseRow(std::vector<std::string>{"2"});
  t.WarnVolume.ParseRow(std::vector<std::string>{"1000"});
  config.CallSectionsAfterLoad();
  EXPECT_EQ(t.WarnPriceOpt.value, 0.5);
  EXPECT_EQ(t.ActionPriceOpt.value, 2);
  EXPECT_EQ(t.WarnVolumeOpt.value, -1);  // never copied
  EXPECT_EQ(config.Settings().MigrateFlags.value & 1, 1);
  EXPECT_NE(std::find(link.updates.begin(), link.updates.end(), ConfigRow{"WarnPriceOpt", "0.50"}), link.updates.end());
  t.WarnPriceOpt.ParseRow(std::vector<std::string>{"0.7"});
  config.CallSectionsAfterLoad();
  EXPECT_EQ(t.WarnPriceOpt.value, 0.7);
}

TEST_F(Trading, ReservesAreCompletedOnceAndLookedUp) {
  t.ISLD_DefaultReserve.ParseRow(std::vector<std::string>{"200"});
  t.ISLD_ShowReserveFirst.ParseRow(std::vector<std::string>{"0"});
  t.FLOW_DefaultReserve.ParseRow(std::vector<std::string>{"300"});
  config.CallSectionsAfterLoad();
  const auto& m = t.MapReserve.value;
  EXPECT_EQ(m.at("NSDQ"), (NBReserve{200, false, false}));
  for (const char* v : {"EDGX", "EDGA", "BATS", "ARCA", "NYSE"}) EXPECT_EQ(m.at(v), (NBReserve{0, true, false})) << v;
  for (const char* v : {"IEXG", "BATY", "BOSX", "AMEX"}) EXPECT_EQ(m.at(v), NBReserve{}) << v;
  EXPECT_EQ(m.size(), 10u);  // FLOW is never carried over
  EXPECT_EQ(t.GetVenueReserve("ISLD"), t.GetVenueReserve("NSDQ"));
  EXPECT_EQ(t.GetVenueReserve("NSDQ"), (std::pair<uint32_t, bool>{200, false}));
  EXPECT_EQ(t.GetVenueReserve("NONE"), (std::pair<uint32_t, bool>{0, false}));
  link.updates.clear();
  config.CallSectionsAfterLoad();
  for (const auto& row : link.updates) EXPECT_NE(row.front(), "MapReserve");
}

TEST_F(Trading, BuyingPowerInputs) {
  struct Case {
    double equity, second;
    double wantEquity, wantSecond;
  } cases[] = {{0.05, 0.01, 1.0, 0.01}, {20, 0, 1.0, 1.0}, {0.06, 19.9, 0.06, 19.9}, {19.9, 25, 19.9, 1.0}};
  for (const auto& c : cases) {
    t.BPFloatingMultiple.value = c.equity;
    t.FBPFloatingMultiple.value = c.second;
    BPMultiples m = t.BuildBPMultiples();
    EXPECT_EQ(m.first, c.wantEquity) << c.equity;
    EXPECT_EQ(m.second, c.wantSecond) << c.second;
  }
  Change(config, t.BPFloatingMultiple, 2.0);
  ASSERT_FALSE(account.multiples.empty());
  EXPECT_EQ(account.multiples.back().first, 2.0);

  struct TypeCase {
    int32_t type, test;
    double leverage, margin;
  } types[] = {{1, -1, 1, 1.0}, {3, -1, 4, 0.5}, {2, -1, 2, 0.5}, {3, 0, 1, 1.0}, {0, 4, 1, 1.0}, {9, -1, 1, 1.0}};
  t.BPCalcShortIDThresholdFactor.value = 0.5;
  for (const auto& c : types) {
    t.AccountTradingType.value = c.type;
    config.Test().TestAccountTradingType.value = c.test;
    BPCalcParameters p = t.BuildCalcParameters(BPCalcParameters{});
    EXPECT_EQ(p.leverage, c.leverage) << c.type << "/" << c.test;
    EXPECT_EQ(p.initialLongMargin, c.margin) << c.type << "/" << c.test;
    EXPECT_EQ(p.shortIDThresholdFactor, 1.0);
  }
  EXPECT_EQ(FindAccountTradingType(9), nullptr);
  EXPECT_STREQ(FindAccountTradingType(3)->name, "Day Trading Margin");

  Change(config, t.BPUnrealizedModPeriod, 500u);
  Change(config, t.BPUnrealizedLoss, true);
  Change(config, t.BPUnrealizedLoss, false);
  EXPECT_EQ(account.unrealized.back(), (std::pair<uint32_t, uint32_t>{1000, 0}));
  EXPECT_EQ(account.unrealized[account.unrealized.size() - 2], (std::pair<uint32_t, uint32_t>{500, 60}));
  Change(config, t.AccountTradingType, 1);
  EXPECT_EQ(account.tradingTypeApplied, 1);
}

TEST_F(Trading, HedgeModeReachesEveryAccountAlsoThoseMadeLater) {
  RecordingAccount later;
  std::vector<ConfigAccount*> accounts{&account};
  hosts.accounts.accounts = [&] { return accounts; };
  later.trader = &config;
  QVConfig laterConfig("later", false, nbtest::QuietSectionHosts(), &later);  // made after the trader's configuration
  accounts.push_back(&later);
  EXPECT_EQ(later.parameters.autoHedge, 2);
  ASSERT_FALSE(later.parameterSets.empty());
  Change(config, t.autoHedge, 1);
  EXPECT_EQ(account.parameters.autoHedge, 1);
  EXPECT_EQ(later.parameters.autoHedge, 1);
}

TEST_F(Trading, RiskRulesAndRiskLog) {
  nbtest::NetLogLines log{" "};
  t.Risk.ParseRow(std::vector<std::string>{"1", "CMP-MPNL<-1000:TradingLevel:1"});
  t.Risk.ParseRow(std::vector<std::string>{"2", "DELETED"});
  t.Risk.ParseRow(std::vector<std::string>{"3", "CMP-SHARES-POS><100,500:NewPositions:off"});
  config.NotifyAllWatchers();
  EXPECT_EQ(account.risk.rules, (std::vector<std::string>{"CMP-MPNL<-1000:TradingLevel:1",
                                                          "CMP-SHARES-POS><100,500:NewPositions:off"}));
  EXPECT_GE(account.risk.evaluations, 1);
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](auto& l) { return l.starts_with("RiskChecker: "); }), 2);
  ASSERT_TRUE(account.risk.log);  // installed by the first run of the risk-log handler

  std::vector<std::string> shown;
  hosts.screen.frameMessage = [&](const std::string& s, int kind) { shown.push_back(s + "/" + std::to_string(kind)); };
  const int64_t tick = 17000000000000003;  // 2023-11-14 22:13:20 UTC
  QVConfigTrading::Clock() = [tick] { return tick; };
  t.AddRiskLogEntry("first", "");
  t.AddRiskLogEntry("second", "Stop");
  const auto& entries = t.RiskLog.value;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.begin()->first.ticks, tick);
  EXPECT_EQ(std::next(entries.begin())->first.ticks, tick + 10);
  EXPECT_EQ(shown, (std::vector<std::string>{"Stop/30"}));
  config.FlushChanges();
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "RiskLog: 11/14/2023-17:13:20:first"), log.lines.end());
  EXPECT_NE(std::find(link.updates.begin(), link.updates.end(), ConfigRow{"RiskLog", "1700000000.000001", "second"}),
            link.updates.end());
  QVConfigTrading::Clock() = [] { return plat::UtcNowTicks(); };
}

TEST_F(Trading, HandlersReachTheMonitorAndShortApprovals) {
  Change(config, t.TradingPermission, 7);
  Change(config, t.SymbolTradingPermission, std::map<std::string, int32_t>{{"IBM", 1}});
  Change(config, t.MaximumPositionValue, -1.0);
  Change(config, t.MaximumPositionValue, 1000.0);
  Change(config, t.MaxOrderValueforOptions, 5.0);
  EXPECT_EQ(account.trading.calls, (std::vector<std::string>{"OnGlobalLevelChanged", "ChangedSymbolLevels",
                                                             "CheckPositionValues", "CheckOrderValues"}));
  Change(config, t.DupOrderLimit, 40u);
  EXPECT_EQ(account.dupOrderLimit, 40u);

  nbtest::NetLogLines log{" "};
  std::vector<std::string> texts, refreshed;
  hosts.messageLog.postMessagesText = [&](const std::string& s, int cat, uint32_t colour) {
    texts.push_back(s + "/" + std::to_string(cat) + "/" + std::to_string(colour));
  };
  hosts.screen.refreshQuoteWindows = [&](const std::string& s) { refreshed.push_back(s); };
  std::vector<std::string> rows[] = {{"ShortPositionSizeLimit", "IBM", "500"},
                                     {"ShortPositionSizeLimit", "MSFT", "0"},
                                     {"ShortPositionSizeLimit", "AAPL"}};
  for (auto& row : rows) {
    nbconfig::ConfigMessages::MsgRspUpdate m(row);
    config.HandleMessage(&m);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Approved to short 500 IBM/2/16777216"}));
  EXPECT_EQ(refreshed, (std::vector<std::string>{"IBM", "MSFT"}));
}

TEST(Layout, PageNamesAndWatches) {
  nbtest::FakeSectionHosts hosts;
  QVConfig config("trader", true, hosts.Hosts());
  auto& layout = *config.Layout();
  std::vector<bool> firstTimes;
  hosts.screen.pageNamesChanged = [&](bool first) { firstTimes.push_back(first); };
  std::vector<int32_t> algorithms;
  hosts.accounts.profitAlgorithm = [&](int32_t a) { algorithms.push_back(a); };
  config.NotifyAllWatchers();
  EXPECT_EQ(layout.PageNames().at("Homepage"), "Homepage");
  EXPECT_EQ(layout.PageNames().at("Page 9"), "Page 9");
  EXPECT_EQ(layout.ShortPageNames().at("Page1"), "Page1");
  EXPECT_EQ(layout.PageNames().size(), 10u);
  Change(config, layout.PLAlg, 2);
  Change(config, layout.UserCustomPageNames, std::string("Home^H^Trading^T"));
  EXPECT_EQ(layout.PageNames().at("Page 1"), "Trading");
  EXPECT_EQ(firstTimes, (std::vector<bool>{true, false}));
  EXPECT_EQ(algorithms.back(), 2);
  EXPECT_EQ(layout.GetDetachedState(10), layout.Detached[10].get());
  EXPECT_EQ(layout.GetDetachedState(11), nullptr);
  EXPECT_EQ(layout.MouseStylePopup.value.window.identity, "Order");
}

TEST(Layout, WindowIdMapsReadBase36AndReserveTheirIds) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  std::vector<int32_t> reserved;
  config.SetWindowIdHooks([] { return std::set<int32_t>{}; }, [&](int32_t id) { reserved.push_back(id); });
  auto& layout = *config.Layout();
  layout.IncludeSymbols.ParseRow(std::vector<std::string>{"z", "AAPL/IBM"});
  layout.RnFCols.ParseRow(std::vector<std::string>{"10", "2", "Sym,Last"});
  EXPECT_EQ(reserved, (std::vector<int32_t>{35, 36}));
  ConfigRows rows;
  layout.RnFCols.CollectRows({"RnFCols$"}, rows);
  layout.IncludeSymbols.CollectRows({"IncludeSymbols$"}, rows);
  EXPECT_EQ(rows, (ConfigRows{{"RnFCols$", "10", "2", "Sym,Last"}, {"IncludeSymbols$", "Z", "AAPL/IBM"}}));
  EXPECT_EQ(layout.IncludeSymbols.Find(35)->FullKeyPath(), (KeyPath{"IncludeSymbols$", "Z"}));
  auto& made = layout.HighlightSymbols.MakeChild(37);
  EXPECT_EQ(made.Key(), "11");
  EXPECT_EQ(&layout.HighlightSymbols.MakeChild(37), &made);
  EXPECT_EQ(reserved.back(), 37);
  config.CollectLayoutWindowKeys();  // no saved frame references them
  EXPECT_EQ(layout.IncludeSymbols.Size(), 0u);
  EXPECT_EQ(layout.RnFCols.Size(), 0u);
}

TEST(Groups, WholeMapsAreSetKeptLocalAndSignalled) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  SectionLink link;
  config.SetServiceLink(&link);
  auto& groups = *config.Groups();
  int signalled = 0;
  config.Handlers().Impl().AddCallback(&groups.GR_Symbols, [&] { ++signalled; });
  EXPECT_TRUE(groups.GR_Symbols.Set({{1, "AAPL"}, {2, "MSFT"}}, true));
  EXPECT_FALSE(groups.GR_Symbols.Set({{1, "AAPL"}, {2, "MSFT"}}, true));
  EXPECT_TRUE(groups.GR_Symbols.Set({{1, "IBM"}}, true));
  config.FlushChanges();
  EXPECT_EQ(signalled, 1);
  // The send flag is off: nothing posted, nothing kept to post later.
  EXPECT_TRUE(link.updates.empty());
  EXPECT_TRUE(link.deletes.empty());
  EXPECT_EQ(config.PendingRows().count({"GR_Symbols", "2"}), 0u);
  EXPECT_EQ(config.PendingRows().count({"GR_Symbols", "1"}), 0u);
  groups.GR_OptionSpotSymbols.ParseRow(std::vector<std::string>{"3", "X"});
  groups.GR_Deps.ParseRow(std::vector<std::string>{"1", "9/4"});
  groups.GR_Deps.ParseRow(std::vector<std::string>{"1"});
  EXPECT_EQ(groups.GR_OptionSpotSymbols.value.at({0, 0}), "X");
  EXPECT_EQ(groups.GR_Deps.value.at(1), (std::set<int32_t>{4, 9}));
}

TEST(BufferedRows, RowsReachTheirValueInOrderWithOneSignal) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto data = QVConfigData::Create();
  auto& deps = config.Groups()->GR_Symbols;
  int signalled = 0;
  config.Handlers().Impl().AddCallback(&deps, [&] { ++signalled; });
  data->AddRow({"GR_Symbols", "1", "A"});
  data->AddRow({"GR_Symbols"});  // its key alone: not kept
  data->AddRow({"Other", "x"});
  data->AddRow({"GR_Symbols", "1", "B"});
  data->ApplyTo(deps);
  config.FlushChanges();
  EXPECT_EQ(deps.value.at(1), "B");
  EXPECT_EQ(signalled, 1);
  data->ApplyTo(deps);
  config.FlushChanges();
  EXPECT_EQ(signalled, 1);
  EXPECT_EQ(data->KeyCount(), 1u);
}

}  // namespace
