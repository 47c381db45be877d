// The program's hook for the cancels an account starts itself: a position gone flat cancels
// its working orders and the symbol's supervised orders as one cancel command run by the
// command manager under the source "Account"; and the start-up check of what the program hands
// its accounts (that host, the application's services).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/StartupChecks.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "app/WindowHooks.h"
#include "commands/Command.h"
#include "commands/CommandCancel.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "config/QVConfig.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "Business/marketdata/QuoteSelection.h"
#include "tests/Business/accounts/AccountTestSupport.h"

using nbui::frame::FocusCommandHooks;

using nbaccounts::Account;
using nbaccounts::AccountServices;
using nbaccounts::GroupObjectStore;
using nbaccounts::PositionSettings;
using nbaccounts::SupervisorRegistry;
using nborders::Execution;
using nborders::Order;
using nborders::OrderArgs;
using nborders::cancel_on_zero_pos;
using nbconfig::QVConfig;
using nbmarketdata::SetGroupNotifier;
using nbcommands::CommandOutput;
using nbbusiness::Application;
using nbbusiness::CheckAccountHooks;
using nbbusiness::StartupSettings;

using nbapp::InstallWindowHooks;

namespace {

struct AccountCancelHookTest : accttest::AccountFixture {
  void SetUp() override {
    AccountFixture::SetUp();
    InstallWindowHooks();
    CommandOutput::Instance().log = [this](const std::string& category, const std::string& text) {
      commandLog.push_back(category + "|" + text);
    };
  }
  void TearDown() override {
    SupervisorRegistry::Working().clear();
    Account::SetHost(nullptr);
    CommandOutput::Instance() = {};
    FocusCommandHooks::Instance() = {};
    SetGroupNotifier(nullptr);
    GroupObjectStore::Instance() = GroupObjectStore();
    AccountFixture::TearDown();
  }
  std::vector<std::string> commandLog;
};

TEST_F(AccountCancelHookTest, AFlatPositionCancelsThroughTheCommandManager) {
  ASSERT_NE(Account::Host(), nullptr);  // the start-up check finds it
  PositionSettings::Instance().cancelOnZeroPositions = [] { return true; };
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  auto ibm = accttest::EquityData("IBM");
  auto position = a.GetOrCreatePosition(ibm);
  auto fill = [&](int32_t shares, double price) {
    auto e = Execution::FromValues(0, shares, price, false, ibm, &a, Execution::NextSequence());
    e->costAmount = e->amount;
    e->bpValue = e->amount;
    return a.ApplyFillToPosition(e, position);
  };
  fill(100, 10);
  OrderArgs args;
  args.account = &a;
  args.orderId = 5;
  args.key = 5;
  args.side = 'S';
  args.shares = 200;
  args.symbol = "IBM";
  auto working = std::make_shared<Order>(args);
  working->isAcknowledged = true;
  position->activeOrders.insert(working);
  a.UpdatePendingShares("IBM", 'S', 200, false, 0);
  std::vector<std::string> cancelled;
  for (auto [symbol, active] : {std::pair{"IBM", 300}, {"IBM", 0}, {"MSFT", 100}})
    SupervisorRegistry::Working().insert(std::make_shared<accttest::HeldSupervisor>(symbol, active, &cancelled));

  fill(-100, 11);  // flat, with the sale still working

  EXPECT_EQ(working->cancelType, cancel_on_zero_pos);
  EXPECT_EQ(cancelled, std::vector<std::string>{"IBM 300"});  // of the symbol, still holding shares
  const std::string trace = "COMMAND|Account Account/Cancel On Zero Pos: IBM";
  EXPECT_EQ(std::count_if(commandLog.begin(), commandLog.end(),
                          [&](const std::string& l) { return l.rfind(trace, 0) == 0; }),
            1)
      << ::testing::PrintToString(commandLog);
  EXPECT_EQ(CountLines("Cancel On Zero Pos"), 0) << Lines();  // not the account's own cancel
}

// The start-up check names the account host in the log while it is missing, and nothing once
// the program's hooks are in.
class AccountHookCheckTest : public apptest::AppFixture {
 protected:
  // The application's log names the missing host once, while it was missing.
  void ExpectLoggedOnce(Application& app, const std::string& line) {
    app.GetLogSession().Drain();
    const std::string log = apptest::ReadFile(DataFolder() / "solo.log");
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
  }
  // What the window hooks installed goes before the application.
  void End(std::shared_ptr<QVConfig>& config, std::unique_ptr<Application>& app) {
    Account::SetHost(nullptr);
    FocusCommandHooks::Instance() = {};
    SetGroupNotifier(nullptr);
    GroupObjectStore::Instance() = GroupObjectStore();
    config.reset();
    app.reset();
  }
};

TEST_F(AccountHookCheckTest, TheStartUpCheckLogsTheAccountHostOnlyWhileItIsMissing) {
  auto app = std::make_unique<Application>(StartupSettings(), DataFolder());
  app->SetUser("solo", "Solo-Pw-1");
  std::shared_ptr<QVConfig> config = app->CreateUserConfig("solo");
  Account::SetHost(nullptr);
  EXPECT_EQ(CheckAccountHooks(*app), std::vector<std::string>{"AccountHost"});
  InstallWindowHooks();
  EXPECT_EQ(CheckAccountHooks(*app), std::vector<std::string>{});
  ExpectLoggedOnce(*app, "Account host not handed: AccountHost");
  End(config, app);
}

// The application hands its accounts its own services from its making to its end, so the
// start-up check finds them; taken away, the check names them once in the log.
TEST_F(AccountHookCheckTest, TheApplicationHandsTheAccountsItsServicesWhileItLives) {
  ASSERT_FALSE(Account::ServicesHanded());
  auto app = std::make_unique<Application>(StartupSettings(), DataFolder());
  app->SetUser("solo", "Solo-Pw-1");
  std::shared_ptr<QVConfig> config = app->CreateUserConfig("solo");
  InstallWindowHooks();
  EXPECT_TRUE(Account::ServicesHanded());
  EXPECT_EQ(CheckAccountHooks(*app), std::vector<std::string>{});
  // The answers are the application's.
  AccountServices& services = Account::Services();
  EXPECT_EQ(services.MarketStatus(), std::optional<char>(app->MarketStatus()));
  app->sessionTimes = {20, 10};
  EXPECT_EQ(services.SessionTimes(), (std::optional<std::pair<int64_t, int64_t>>({20, 10})));
  app->nightTradingGranted = app->nightTradingReported = app->nightTradingSwitch = true;
  EXPECT_TRUE(services.NightTradingAllowed());
  EXPECT_EQ(services.TradingDayTime(false), app->TradingDayTime(false));
  EXPECT_EQ(Account::UserConfig(), app->CurrentConfig());

  AccountServices* handed = Account::SetServices(nullptr);
  EXPECT_EQ(handed, &services);
  EXPECT_EQ(CheckAccountHooks(*app), std::vector<std::string>{"AccountServices"});
  Account::SetServices(handed);
  EXPECT_EQ(CheckAccountHooks(*app), std::vector<std::string>{});
  ExpectLoggedOnce(*app, "Account host not handed: AccountServices");
  End(config, app);
  EXPECT_FALSE(Account::ServicesHanded());  // taken back at the application's end
}

}  // namespace
