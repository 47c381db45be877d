// The program's host for the cancels an account starts itself: a position gone flat cancels
// its working orders and the symbol's supervised orders as one cancel command run by the
// command manager under the source "Account"; and what the application hands each account it
// makes (that host, its own services).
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
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "app/SessionHosts.h"
#include "app/WindowHooks.h"
#include "commands/Command.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "Business/marketdata/QuoteSelection.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/Business/accounts/HandedUserConfig.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeSecurityMaster.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::FocusCommandHooks;

using nbaccounts::Account;
using nbaccounts::AccountServices;
using nbaccounts::GroupObjectStore;
using nbaccounts::SupervisorRegistry;
using nborders::Execution;
using nborders::Order;
using nborders::OrderArgs;
using nborders::cancel_on_zero_pos;
using nbconfig::QVConfig;
using nbmarketdata::SetGroupNotifier;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

using nbapp::InstallWindowHooks;

namespace {

struct AccountCancelHookTest : accttest::AccountFixture {
  void SetUp() override {
    AccountFixture::SetUp();
    InstallWindowHooks();
    // The program's host, with the session's manager made.
    commands_ = std::make_unique<nbcommands::CommandManager>(groups_, nbui::options::OptionsQuoteWindowHost(),
                                                             securityMaster_, nbconfig::ConfigHandle{}, nullptr, nullptr,
                                                             output_);
    accountHost = &programHost_;
    output_.log = [this](const std::string& category, const std::string& text) {
      commandLog.push_back(category + "|" + text);
    };
  }
  void TearDown() override {
    SupervisorRegistry::Working().clear();
    FocusCommandHooks::Instance() = {};
    SetGroupNotifier(nullptr);
    GroupObjectStore::Instance() = GroupObjectStore();
    AccountFixture::TearDown();
  }
  std::vector<std::string> commandLog;
  nbtest::FakeCommandGroupHost groups_;
  const nbtest::FakeSecurityMaster securityMaster_;
  nbtest::RecordingCommandOutput output_;
  std::unique_ptr<nbcommands::CommandManager> commands_;
  nbapp::CommandAccountHost programHost_{commands_};
};

TEST_F(AccountCancelHookTest, AFlatPositionCancelsThroughTheCommandManager) {
  // The trader's "Cancel On Zero Pos", in the configuration the accounts' services hand.
  accttest::HandedUserConfig trader(accountServices);
  trader.Trading().CancelOnZeroPositions.Set(true, false);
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

// The application hands each account it makes the host the program handed it and its own
// services.
class AccountHookCheckTest : public apptest::AppFixture {};

TEST_F(AccountHookCheckTest, TheApplicationHandsItsAccountsTheProgramsHostAndItsServices) {
  nbtest::FakeAccountHost host;
  std::vector<std::pair<Account*, std::string>> runs;
  host.runCancel = [&](Account& account, auto, auto, nborders::cancel_type, const std::string& description) {
    runs.emplace_back(&account, description);
  };
  auto app = std::make_unique<Application>(StartupSettings(), host, nbtest::QuietConfigScreen(), DataFolder());
  app->SetUser("solo", "Solo-Pw-1");
  std::shared_ptr<QVConfig> config = app->CreateUserConfig("solo");
  AccountServices& services = app->ServicesForAccounts();
  Account* user = app->FindAccount("solo");
  for (Account* account : {&app->DefaultAccount(), user}) {
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(&account->Host(), &host);
    EXPECT_EQ(&account->Services(), &services);
  }
  // The answers are the application's.
  EXPECT_EQ(services.MarketStatus(), std::optional<char>(app->MarketStatus()));
  app->sessionTimes = {20, 10};
  EXPECT_EQ(services.SessionTimes(), (std::optional<std::pair<int64_t, int64_t>>({20, 10})));
  app->nightTradingGranted = app->nightTradingReported = app->nightTradingSwitch = true;
  EXPECT_TRUE(services.NightTradingAllowed());
  EXPECT_EQ(services.TradingDayTime(false), app->TradingDayTime(false));
  EXPECT_EQ(app->DefaultAccount().UserConfig(), app->CurrentConfig());
  // An account's own cancel goes to the handed host.
  OrderArgs args;
  args.account = user;
  args.symbol = "IBM";
  args.side = 'S';
  args.shares = 100;
  user->CancelOnZeroPosition("IBM", {std::make_shared<Order>(args)}, "Cancel On Zero Pos: IBM");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], std::make_pair(user, std::string("Cancel On Zero Pos: IBM")));
  config.reset();
  app.reset();
}

}  // namespace
