// A login against the simulated configuration server fills the quotes, level-2 boxes,
// windows, style, alerts and option defaults sections; local changes go back as rows and
// values kept local send nothing.
#include <gtest/gtest.h>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "commands/OL2CommandDef.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigAlerts.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigWindows.h"
#include "sim/ConfigServer.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigCommandsLink;
using nbconfig::StyleSpec;
using nbconfig::Watchlist;
using nbconfig::kChainNone;

using nbcommands::OL2CommandDef;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
namespace {

using namespace apptest;

constexpr const char* kWindowsUser = "windows";
constexpr const char* kWindowsPassword = "Windows-Pw-7";

class ConfigWindowsLogin : public ConfigLoginFixture {
 protected:
  void TearDown() override {
    EndSession();
    QVConfigCommandsLink::SetFactory(nullptr);  // the other logins here run without the section
    AppFixture::TearDown();
  }
  bool LogIn(uint16_t port) {
    RegisterCommandsLibrary();  // as the program does at start
    QVConfigCommands::Hooks() = {};  // no system-wide hot key from a test
    return ConfigLoginFixture::LogIn(port, kWindowsUser, kWindowsPassword);
  }
};

TEST_F(ConfigWindowsLogin, SeededRowsFillTheSectionsAndChangesGoBack) {
  nbsim::ConfigServer server;
  const std::string rows = ReadFile(std::filesystem::path(NB_SIM_DATA_DIR) / "config-windows.txt");
  ASSERT_TRUE(server.LoadSeedText(SeedText(kWindowsUser, kWindowsPassword, rows)));
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  ASSERT_TRUE(LogIn(port));
  QVConfig& c = *config_;
  PumpPending();

  // Quotes.
  auto& q = *c.Quotes();
  EXPECT_EQ(q.ECNs.value, (std::set<std::string>{"ARCA", "EDGX"}));
  EXPECT_EQ(q.ECNDigits.Lookup("ARCA", 3), 2);
  EXPECT_EQ(q.ECNDigits.Lookup("BATS", 3), 3);
  EXPECT_EQ(q.QuoteConditions.value.at('R'), 3);
  EXPECT_EQ(q.EcnL2Map.value.at("ARCA"), (std::vector<std::string>{"ARCA", "ARCX"}));

  // Level-2 boxes: the exchange codes completed, the option fields completed to 21.
  auto& mm = *c.MMBoxes();
  EXPECT_EQ(mm.MMB_IntegrateEcn.value.at("ARCA"), 10);
  EXPECT_TRUE(mm.MMB_ShowPrints.value);
  EXPECT_EQ(mm.exchangeCodes.size(), 14u);
  ASSERT_EQ(mm.Opt_L1_XUserFieldsV1.value.size(), 21u);
  EXPECT_EQ(mm.Opt_L1_XUserFieldsV1.value.fields[1].name, "My, label");
  EXPECT_EQ(mm.MMB_StockShortcut.Find("AA")->value, "AAPL");

  // Windows.
  auto& w = *c.Windows();
  ASSERT_EQ(w.Watchlists.value.size(), 2u);
  const Watchlist& tech = w.Watchlists.value.at("Tech, big");
  EXPECT_EQ(tech.items.size(), 2u);
  EXPECT_EQ(tech.extraFields.at(2), "blue");
  EXPECT_EQ(w.ChainMaxPrices.value, 50);

  // Styles: the malformed account part did not stop the load; version 1 gains Graphite Calibri.
  auto& st = *c.Style();
  EXPECT_EQ(st.GetStyleNames(), (std::set<std::string>{"Graphite Calibri", "Mine"}));
  EXPECT_EQ(st.CurrentWindowStyle().chart.symbolFace, "Verdana");
  EXPECT_EQ(st.GetStyleSpec("Mine").account.color1, 0x64FF64u);
  EXPECT_EQ(st.GetStyleSpec("Mine").orderEntry.buy.colors[4], 5u);
  EXPECT_EQ(st.StyleVersions.Find("defstyle")->value, 2);

  // Alerts: the alert without a symbol and yesterday's log entry are gone; one live alert.
  auto& al = *c.Alerts();
  EXPECT_EQ(al.AlertMap.Size(), 1u);
  EXPECT_EQ(al.AlertMap.Keys()[0].symbol, "IBM");
  EXPECT_EQ(al.AlertMap.Find(al.AlertMap.Keys()[0])->value.note, "buy more");
  EXPECT_EQ(al.LiveAlerts().size(), 1u);
  EXPECT_TRUE(al.AlertLog.value.empty());
  EXPECT_EQ(al.AlertSound.value, 3);

  // Option defaults.
  auto& o = *c.OptionDefaults();
  EXPECT_EQ(o.OOEDefltQty.value, 5u);
  EXPECT_EQ(o.OL2ChainDblClickCommands.Find(kChainNone)->value, "BuyMid");
  EXPECT_EQ(o.OpLvl2CommandDefaultVals.value, OL2CommandDef::FromText("X/P:Q,1").ToText()) << "read by the option command form";

  // Changes go back; the option chain bound is never sent.
  auto lists = w.Watchlists.value;
  lists.erase("Empty");
  w.Watchlists.Set(lists, true);
  st.StoreStyle("New", StyleSpec());
  w.ChainMaxPrices.Set(20, true);
  EXPECT_TRUE(PumpUntil([&] {
    return server.Value(kWindowsUser, {"AChartStyles", "New"}).has_value() &&
           server.Value(kWindowsUser, {"Watchlists", "Empty"}).value_or("") != "Empty,";
  }));
  EXPECT_EQ(server.Value(kWindowsUser, {"ChainMaxPrices"}), "50");
  EXPECT_TRUE(server.Value(kWindowsUser, {"AChartStyles", "Graphite Calibri"}).has_value()) << "the upgrade's styles are stored";
}

}  // namespace
