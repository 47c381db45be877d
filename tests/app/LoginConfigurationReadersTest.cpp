// What the logged-in program reads of the trader's configuration is the login's own, whichever
// configuration the process made later (another login's): the settings tab commands' rights
// and the drawn controls' look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "app/CQuivaraApp.h"
#include "app/WindowHooks.h"
#include "Business/accounts/Account.h"
#include "Business/secmaster/MarketData.h"
#include "Business/sorter/MarketSorter.h"
#include "Business/sorter/SortColumns.h"
#include "commands/Command.h"
#include "commands/QVConfigCommands.h"
#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "sim/ConfigServer.h"
#include "tests/app/ProgramLoginFixture.h"
#include "ui/draw/UIStyle.h"
#include "ui/grid/rowlayout/MarketDataFigures.h"
#include "tests/support/FakeConfigHosts.h"

using nbapp::CQuivaraApp;
using nbcommands::QVConfigCommands;
using nbconfig::QVConfig;

namespace {

class LoginConfigurationReaders : public apptest::ProgramLoginFixture {
 protected:
  void SetUp() override {
    ProgramLoginFixture::SetUp();
    server_.AddUser("demo", "Pa55-word");
    server_.AddRows("demo", {{"NewIndexBarStyle", "3"}, {"UserRightNewUICapable", "1"}});
    ASSERT_TRUE(nbbusiness::StartupSettings::WriteInt(*store_, "ConfigSvr Port", server_.Start(0)));
  }
  // Runs the logged-in program's step with a later configuration made current, then puts the
  // login's back for the rest of the session.
  void RunWithALaterConfiguration(const std::function<void(QVConfig& login, QVConfig& later)>& step) {
    RunWithALaterConfiguration([&](CQuivaraApp&, QVConfig& login, QVConfig& later) { step(login, later); });
  }
  void RunWithALaterConfiguration(const std::function<void(CQuivaraApp& app, QVConfig& login, QVConfig& later)>& step) {
    bool ran = false;
    const int code = Run({"demo", "Pa55-word"}, [&](CQuivaraApp& app) {
      QVConfig* login = app.GetApplication() ? app.GetApplication()->CurrentConfig() : nullptr;
      if (login) {
        {
          QVConfig later("later", true, nbtest::QuietSectionHosts());
          if (QVConfig::current == &later) {
            step(app, *login, later);
            ran = true;
          }
        }
        QVConfig::current = login;
      }
      app.RequestExit(0, "Test exit");
    });
    EXPECT_EQ(code, 0) << err_.str();
    EXPECT_TRUE(ran);
  }
  nbsim::ConfigServer server_;
};

TEST_F(LoginConfigurationReaders, TheSettingsTabCommandsFollowTheLoginsRights) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::GuiApplication::EnsureCreated();
  nbapp::InstallWindowHooks();  // as the program's start does: the settings dialog's tab rules
  bool found = false;
  bool granted = false, refused = true;
  RunWithALaterConfiguration([&](QVConfig& login, QVConfig& later) {
    auto* section = dynamic_cast<QVConfigCommands*>(login.Commands());
    std::shared_ptr<nbcommands::Command> tab = section ? section->FindCommand("Tier Sizes") : nullptr;
    found = tab != nullptr;
    if (!found) return;
    login.Rights().UserRightsKeyboardMapping.value = true;
    later.Rights().UserRightsKeyboardMapping.value = false;
    granted = nbcommands::QVPermissions::IsPermitted(&login, tab->GetPermission());
    login.Rights().UserRightsKeyboardMapping.value = false;
    later.Rights().UserRightsKeyboardMapping.value = true;
    refused = nbcommands::QVPermissions::IsPermitted(&login, tab->GetPermission());
  });
  ASSERT_TRUE(found);
  EXPECT_TRUE(granted) << "the login's right offers the tab";
  EXPECT_FALSE(refused) << "the later configuration's right does not";
}

TEST_F(LoginConfigurationReaders, TheLookFollowsTheLoginsStyle) {
  using nbui::draw::GetUIStyle;
  int32_t atLogin = -1, followed = -1;
  RunWithALaterConfiguration([&](QVConfig& login, QVConfig&) {
    atLogin = GetUIStyle();
    login.Settings().NewIndexBarStyle.Set(0, true);
    if (nbtest::PumpUntil([] { return GetUIStyle() == 0; })) followed = GetUIStyle();
  });
  EXPECT_EQ(atLogin, 3);
  EXPECT_EQ(followed, 0) << "the login's changed style is followed";
}

// An account added after the login follows the login's configuration, not the one made
// current later: its hedge mode, the trading type override, the risk log and the connection tags.
TEST_F(LoginConfigurationReaders, AnAddedAccountFollowsTheLoginsConfiguration) {
  int32_t hedge = -1, tradingType = -1;
  bool loggedAtLogin = false, loggedLater = true;
  std::string host;
  RunWithALaterConfiguration([&](CQuivaraApp& app, QVConfig& login, QVConfig& later) {
    login.Trading().autoHedge.value = 1;
    later.Trading().autoHedge.value = 0;
    login.Test().TestAccountTradingType.value = 2;  // the account's own is 3
    later.Test().TestAccountTradingType.value = 1;
    login.Servers().SetConnectionTags(true, false);
    later.Servers().SetConnectionTags(false, false);
    const std::shared_ptr<nbaccounts::Account>& account = app.GetApplication()->AddAccount("MOCK1", "Practice");
    if (!account || !account->config) return;
    hedge = account->GetCalcParameters().autoHedge;
    nbconfig::QVConfigTrading& trading = account->config->Trading();
    tradingType = trading.EffectiveTradingType();
    trading.AddRiskLogEntry("limit reached", "");
    auto logged = [](QVConfig& c) {
      for (const auto& [stamp, text] : c.Trading().RiskLog.value)
        if (text == "limit reached") return true;
      return false;
    };
    loggedAtLogin = logged(login);
    loggedLater = logged(later);
    auto& ip = *account->config->Servers().Quote().ip;
    ip.ParseRow(std::vector<std::string>{"SSL", "secure.example"});
    ip.ParseRow(std::vector<std::string>{"NOSSL", "plain.example"});
    host = ip.GetCurrent();
  });
  EXPECT_EQ(hedge, 1);
  EXPECT_EQ(tradingType, 2);
  EXPECT_TRUE(loggedAtLogin);
  EXPECT_FALSE(loggedLater);
  EXPECT_EQ(host, "secure.example");
}

// A row's borrowed shares come from the login's configuration, which the program's market data
// host hands, not from the one made current later.
TEST_F(LoginConfigurationReaders, TheRowsBorrowedSharesAreTheLogins) {
  int64_t shares = -1;
  RunWithALaterConfiguration([&](CQuivaraApp& app, QVConfig& login, QVConfig& later) {
    login.Trading().ShortPositionSizeLimit.Assign({{"IBM", 500}}, false);
    later.Trading().ShortPositionSizeLimit.Assign({{"IBM", 700}}, false);
    nbsecmaster::MarketData::Data data(app.GetApplication()->MarketData(), "IBM");
    shares = nbui::grid::RowFigures::BorrowedShares(data);
  });
  EXPECT_EQ(shares, 500);
}

// The scanner's borrowed shares column reads the configuration of the account it follows (the
// login's), not the one made current later.
TEST_F(LoginConfigurationReaders, TheScannersBorrowedSharesAreTheLogins) {
  constexpr int32_t kBorrowedSharesColumn = 92;
  std::string text;
  RunWithALaterConfiguration([&](CQuivaraApp& app, QVConfig& login, QVConfig& later) {
    login.Trading().ShortPositionSizeLimit.Assign({{"IBM", 500}}, false);
    later.Trading().ShortPositionSizeLimit.Assign({{"IBM", 700}}, false);
    nbsorter::MarketSorter* sorter = app.GetApplication()->RootMarketSorter();
    if (!sorter) return;
    std::unique_ptr<nbsorter::IVexscanSorterComparator> column(
        nbsorter::MakeSortComparator(kBorrowedSharesColumn, true, "", sorter->Followed()));
    nbsecmaster::SummaryData ibm;
    ibm.symbol = "IBM";
    if (column) text = column->Text(ibm);
  });
  EXPECT_EQ(text, "500");
}

}  // namespace
