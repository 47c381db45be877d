// A login against the simulated configuration server fills the sections from a seeded tree;
// local changes go back as update and delete requests, settings kept local send nothing, and
// a login seeded from the snapshot file gives the same values. The login sets the tags of its
// connection and hands rows that came before their value to it.
#include <gtest/gtest.h>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"
#include "config/QVConfigData.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "sim/ConfigServer.h"

using nbconfig::ConfigRows;
using nbconfig::ConfigValueAtomic;
using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVConfigData;

namespace {

using namespace apptest;

constexpr const char* kSectionsUser = "sections";
constexpr const char* kSectionsPassword = "Sections-Pw-4";

class ConfigSectionsLogin : public ConfigLoginFixture {
 protected:
  static std::string SeedText(const std::string& rows) {
    return ConfigLoginFixture::SeedText(kSectionsUser, kSectionsPassword, rows);
  }
  bool LogIn(uint16_t port, const std::function<void(QVConfig&)>& prepare = {}) {
    return ConfigLoginFixture::LogIn(port, kSectionsUser, kSectionsPassword, prepare);
  }
  // The rows of every registered value that the snapshot holds. An empty smart order is
  // stored as an empty text, which reads back as a default smart order: those are left out.
  ConfigRows SnapshotRows() {
    ConfigRows rows;
    for (const auto& [key, v] : config_->Registry())
      if (v->InSnapshot() && key.find("SmartOrder") == std::string::npos) v->CollectRows({key}, rows);
    return rows;
  }
};

TEST_F(ConfigSectionsLogin, SeededTreeFillsTheSectionsAndChangesGoBack) {
  nbsim::ConfigServer server;
  ASSERT_TRUE(server.LoadSeedText(SeedText(ReadFile(std::filesystem::path(NB_SIM_DATA_DIR) / "config-sections.txt"))));
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  ASSERT_TRUE(LogIn(port));
  QVConfig& c = *config_;

  // Servers: a plain login without the trading VPN; the value in force follows the tags.
  auto& quote = c.Servers().Quote();
  EXPECT_EQ(c.Servers().ActiveTags(), (std::set<std::string>{"NOSSL", "NOVPN"}));
  EXPECT_EQ(quote.ip->GetCurrent(), "quote.direct");
  EXPECT_EQ(quote.port->GetCurrent(), 9100);
  EXPECT_FALSE(app_->scannerConfigured);  // "0.0.0.0" in force without TLS
  EXPECT_TRUE(app_->portfolioMarginConfigured);
  c.Servers().SetConnectionTags(true, true);
  EXPECT_EQ(quote.ip->GetCurrent(), "quote.tls.vpn");
  EXPECT_TRUE(quote.ssl->GetCurrent());
  c.Servers().SetConnectionTags(false, false);
  EXPECT_EQ(quote.ip->GetCurrent(), "quote.direct");
  EXPECT_EQ(quote.port->GetCurrent(), 9100);
  EXPECT_TRUE(c.Servers().Find("Order")->trace->value);

  // Rights: DVP arrived on while short-sale management was off; market codes and entitlements.
  auto& rights = c.Rights();
  EXPECT_TRUE(rights.UserRightsDVP.value);
  EXPECT_FALSE(rights.UserRightsShortSaleManagement.value);
  EXPECT_EQ(rights.MarketLetter("OTCB"), U'u');
  EXPECT_TRUE(c.HasOptionsEntitlement());
  // Kept out of the registry, yet the login hands it its row.
  EXPECT_EQ(rights.DefaultMarginDay.value, (std::map<std::string, double>{{"MIN", 30}}));

  // Trading: keyed maps with malformed items, risk rules and log, reserves.
  auto& t = c.Trading();
  EXPECT_EQ(t.MarketTradingPermission.value, (std::map<std::string, int32_t>{{"NASDAQ", 7}, {"OTHER", 0}}));
  EXPECT_EQ(t.MarketStatusTradingPermission.LevelOf(U'H'), 1);
  EXPECT_EQ(t.TimeTradingPermission.LevelBelow(40000), 1);
  EXPECT_TRUE(t.PriceTradingPermission.value.empty());
  EXPECT_EQ(t.Risk.value.size(), 3u);
  EXPECT_EQ(t.RiskLog.value.size(), 2u);
  EXPECT_EQ(t.RiskLog.value.begin()->first.ticks, 17000000005000000);
  EXPECT_EQ(t.ShortPositionSizeLimit.value.at("IBM"), 500);
  EXPECT_EQ(t.GetVenueReserve("ARCA"), (std::pair<uint32_t, bool>{100, true}));
  EXPECT_EQ(t.GetVenueReserve("ISLD"), (std::pair<uint32_t, bool>{0, false}));  // the map's entry wins
  EXPECT_EQ(t.MapReserve.value.size(), 10u);
  EXPECT_EQ(t.WarnPriceOpt.value, 0.5);  // the one-time warning copy ran after loading
  EXPECT_EQ(c.Test().TestMode.value, true);
  EXPECT_EQ(t.EffectiveTradingType(), 2);

  // Layout, linking and groups.
  auto& layout = *c.Layout();
  const DetachedWindowState& home = layout.Detached[0]->value.at(0);
  EXPECT_EQ(home.window.identity, "Level2");
  EXPECT_EQ(home.window.settings.at(1), "a_`b");
  EXPECT_EQ(home.right, 640);
  EXPECT_TRUE(home.alwaysOnTop);
  EXPECT_EQ(layout.Detached[3]->value.at(2).minimisedX, 4.5);
  EXPECT_EQ(layout.MouseStylePopup.value.right, 200);
  EXPECT_EQ(layout.RnFCols.Size(), 1u);
  EXPECT_NE(layout.IncludeSymbols.Find(36), nullptr);
  EXPECT_EQ(layout.PageNames().at("Page 1"), "Trading");
  EXPECT_EQ(c.Linking()->General_Group.value, 4);
  auto& groups = *c.Groups();
  EXPECT_EQ(groups.GR_Deps.value.at(1), (std::set<int32_t>{2, 3}));
  EXPECT_TRUE(groups.GR_Deps.value.at(2).empty());
  EXPECT_EQ(groups.GR_OptionSpotSymbols.value.at({1, 2}), "!AAPL");
  EXPECT_EQ(groups.GR_OptionSpotSymbols.value.at({0, 0}), "bad key");

  // Local changes: updates (803) and deletes (804); the groups keep theirs local.
  groups.GR_Symbols.Set({{1, "IBM"}}, true);
  t.SymbolTradingPermission.Set({{"IBM", 15}}, true);
  layout.IncludeSymbols.Remove(36);
  EXPECT_TRUE(PumpUntil([&] {
    return server.Value(kSectionsUser, {"SymbolTradingPermission"}) == "IBM:15" &&
           server.Value(kSectionsUser, {"IncludeSymbols$", "10"}) == std::nullopt;
  }));
  EXPECT_EQ(server.Value(kSectionsUser, {"GR_Symbols", "1"}), "AAPL");
  EXPECT_EQ(server.Value(kSectionsUser, {"GR_Symbols", "2"}), "MSFT");

  // A second login seeded from the snapshot file gives equal values.
  ASSERT_TRUE(c.WriteSnapshot());
  const ConfigRows first = SnapshotRows();
  std::string snapshot = ReadFile(c.SnapshotPath());
  snapshot = snapshot.substr(snapshot.find('\n') + 1);
  EndSession();
  nbsim::ConfigServer second;
  ASSERT_TRUE(second.LoadSeedText(SeedText(snapshot)));
  const uint16_t port2 = second.Start(0);
  ASSERT_TRUE(LogIn(port2));
  EXPECT_EQ(SnapshotRows(), first);
  EXPECT_EQ(config_->Groups()->GR_Symbols.value, (std::map<int32_t, std::string>{{1, "IBM"}}));
}

TEST_F(ConfigSectionsLogin, VpnSettingTagsTheLoginAndLateValuesTakeTheirRows) {
  nbsim::ConfigServer server;
  ASSERT_TRUE(server.LoadSeedText(SeedText("VPN|1\n"
                                           "SRV_Ip_Quote|quote.plain\n"
                                           "SRV_Ip_Quote|NOSSL|quote.direct\n"
                                           "SRV_Ip_Quote|NOSSL/VPN|quote.vpn\n"
                                           "SRV_Ip_Quote|SSL/VPN|quote.tls.vpn\n"
                                           "LateSymbol|MSFT\n"
                                           "LateSymbol|IBM\n"
                                           "NoSuchValue|x\n")));
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  // A value its owner registers once the sections have loaded: its rows waited.
  std::unique_ptr<ConfigValueAtomic<std::string>> late;
  ASSERT_TRUE(LogIn(port, [&](QVConfig& c) {
    late = std::make_unique<ConfigValueAtomic<std::string>>(&c, 0x04, "LateSymbol", "AAPL", true, true, false);
    c.AddAfterLoad([&c, &late] { c.Register(late.get()); });
  }));
  EXPECT_EQ(config_->Servers().ActiveTags(), (std::set<std::string>{"NOSSL", "VPN"}));
  EXPECT_EQ(config_->Servers().Quote().ip->GetCurrent(), "quote.vpn");
  EXPECT_EQ(late->value, "IBM");  // both rows, in arrival order
  QVConfigData& buffered = *login_->Buffered();
  EXPECT_EQ(buffered.Keys(), std::vector<std::string>{"NoSuchValue"});
  // Taken rows are gone: a second hand-over changes nothing.
  late->value = "AAPL";
  buffered.ApplyTo(*late);
  EXPECT_EQ(late->value, "AAPL");
  EndSession();  // before the value goes
}

}  // namespace
