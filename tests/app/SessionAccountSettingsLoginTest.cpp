// The program logged in against the simulated configuration and executor servers: what its
// accounts read of the session's settings comes from the session that made them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/PositionFigures.h"
#include "Business/orders/ExecutorWire.h"
#include "app/CQuivaraApp.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"

namespace {

using namespace apptest;
using nbapp::CQuivaraApp;
using nbbusiness::StartupSettings;
namespace W = nborders::ExecutorWire;

class SessionAccountSettingsLogin : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(executor_.LoadScenarioText("account trader pw bp 100000\n"));
    const uint16_t eport = executor_.Start(0);
    ASSERT_NE(eport, 0);
    ASSERT_TRUE(config_.LoadSeedText("Config Snapshot 1\n@user|trader|" + nbsim::ConfigServer::PasswordHash("pw") +
                                     "\n@link|trader|1|Desk|0|trader\n"));
    config_.SetHistorySource(
        [this](const std::string& account, int32_t from) { return executor_.DayHistory(account, account, from); });
    const uint16_t cport = config_.Start(0);
    ASSERT_NE(cport, 0);
    store_->SetDword(StartupSettings::kKey, "Executor Port", eport);
    ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", cport));
  }

  // The trader's login; onLoggedIn runs once the main frame is made, then the program exits.
  int Run(const std::function<void(CQuivaraApp&)>& onLoggedIn) {
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = [&](CQuivaraApp& running) {
      onLoggedIn(running);
      running.RequestExit(0, "Test exit");
    };
    return app.Run({"trader", "pw"});
  }

  // The logon records the executor received.
  std::vector<std::string> Logons() {
    std::vector<std::string> out;
    for (const std::string& line : executor_.Received())
      if (W::TextTrimmed(line, W::logon::kWord) == "LOGON") out.push_back(line);
    return out;
  }

  nbsim::ExecutorServer executor_;
  nbsim::ConfigServer config_;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

// The start-up settings' device name reaches the trader's logon at the executor, in the
// single-link mode they choose: the account reads both from the session's settings its
// services hand it.
TEST_F(SessionAccountSettingsLogin, TheAccountsLogonNamesTheSessionsDevice) {
  store_->SetString(StartupSettings::kKey, "DeviceName", "DESK7");
  store_->SetDword(StartupSettings::kKey, "SingleAccount", 1);
  std::vector<std::string> logons;
  const int code = Run([&](CQuivaraApp&) {
    PumpUntil([&] { return !Logons().empty(); });
    logons = Logons();
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_FALSE(logons.empty()) << "the account logged on nowhere";
  EXPECT_EQ(W::TextTrimmed(logons.front(), W::logon::kAccount), "trader");
  EXPECT_EQ(W::TextTrimmed(logons.front(), W::logon::kDeviceId), "DESK7");
}

// A fee rate the trader changes after the login reaches the fees of the account's position:
// the position reads the rates of its account's configuration.
TEST_F(SessionAccountSettingsLogin, APositionsFeesFollowTheRatesChangedAfterTheLogin) {
  double before = -1, after = -1;
  const int code = Run([&](CQuivaraApp& app) {
    nbbusiness::Application* session = app.GetApplication();
    nbaccounts::Account* account = session ? session->FindAccount("trader") : nullptr;
    nbconfig::QVConfig* config = session ? session->CurrentConfig() : nullptr;
    if (!account || !config) return;
    std::shared_ptr<nbaccounts::Position> position = account->GetOrCreatePosition(accttest::EquityData("ZQFEE"));
    position->tradedShares = 1000;
    before = nbaccounts::figures::Sum(position->GetFees());
    config->Trading().PLBaseRate.Set(2.5, true);
    after = nbaccounts::figures::Sum(position->GetFees());
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_DOUBLE_EQ(before, 0);
  EXPECT_DOUBLE_EQ(after, 2.5) << "1000 shares at 2.5 a thousand";
}

}  // namespace
