// The application's accounts: the user's account set up at login with its own log file,
// the environment they read, the executor handed to them (323), the fee rates copied on a
// trading-settings change, the server change of an account's executor and the market-open
// flag.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "Business/LogSession.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/orders/ServiceExecutor.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "runtime/WindowThreadPort.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/HostFrameWnd.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/LayoutTypes.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::AccountEnvironment;
using nborders::ServiceExecutor;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbrt::AppRuntime;

namespace {

using namespace apptest;

class ApplicationAccountsTest : public AppFixture {};

TEST_F(ApplicationAccountsTest, TheUsersAccountIsSetUpAtLogin) {
  StartupSettings settings;
  settings.singleAccount = true;
  settings.writeAccessTimeout = 7000;
  settings.deviceName = "DESK1";
  Application app(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  const AccountEnvironment& env = app.ServicesForAccounts().Environment();
  EXPECT_FALSE(env.multiLink);
  EXPECT_EQ(env.writeAccessTimeoutMs, 7000);
  EXPECT_EQ(env.deviceName, "DESK1");
  EXPECT_EQ(env.logFolder, DataFolder());
  EXPECT_EQ(app.DefaultAccount().kind, 0);

  app.SetUser("trader7", "secret");
  Account* account = app.FindAccount("trader7");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->kind, 1);
  EXPECT_EQ(account->name, "trader7");
  EXPECT_EQ(account->logonPassword, "secret");
  EXPECT_TRUE(account->config->IsCurrent());
  ASSERT_NE(account->link, nullptr);
  EXPECT_EQ(account->logPath, DataFolder() / "trader7_0.log");
  account->LogToFile("TEST", "written to the account's own file");
  EXPECT_TRUE(PumpUntil([&] {
    return ReadFile(DataFolder() / "trader7_0.log").find("written to the account's own file") != std::string::npos;
  }));
  EXPECT_EQ(std::filesystem::status(account->logPath).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The executor reaches the account on its own thread.
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  ServiceExecutor executor(strand);
  Application::SetAccountExecutor(*account, &executor);
  EXPECT_EQ(account->executor, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return account->executor == &executor; }));

  // A server change moves it to another host only when the host differs.
  executor.Configure("127.0.0.1", 1, false, false);
  app.OnServerChange('X', "trader7", "127.0.0.1");
  EXPECT_EQ(executor.GetHost(), "127.0.0.1");
  app.OnServerChange('X', "nobody", "127.0.0.2");
  EXPECT_EQ(executor.GetHost(), "127.0.0.1");
  app.OnServerChange('X', "trader7", "127.0.0.2");
  EXPECT_EQ(executor.GetHost(), "127.0.0.2");
  executor.Stop();
  Application::SetAccountExecutor(*account, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return account->executor == nullptr; }));

  // Trading settings: every account takes the fee rates.
  account->config->Trading().PLAddRate.Set(0.25, false);
  account->config->Trading().PLShowNet.Set(true, false);
  app.OnAccountChange();
  EXPECT_DOUBLE_EQ(account->feeRates[2], 0.25);
  EXPECT_TRUE(account->plShowNet);
  EXPECT_DOUBLE_EQ(app.DefaultAccount().feeRates[2], 0.25);

  // Open until the first market status says otherwise.
  EXPECT_TRUE(app.MarketOpen());
  app.SetMarketStatus('D');
  EXPECT_FALSE(app.MarketOpen());
  app.SetMarketStatus('I');
  EXPECT_TRUE(app.MarketOpen());
  EXPECT_EQ(app.Impl().MarketStatus(), 'F');
  PumpPending();
}

// A window handed its session is subscribed to it when its creation step runs, so it follows
// the session's selected account from then on.
TEST_F(ApplicationAccountsTest, AWindowFollowsItsSessionsSelectedAccountOnceCreated) {
  plat::WindowLayerFakeBackend fake;
  nbconfig::QVConfig config("trader", true, nbtest::QuietSectionHosts());
  nbconfig::QVConfig::current = &config;
  nbtest::HostFrameWnd host;
  host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, plat::RECT{0, 0, 400, 300}, nullptr, 0);
  ASSERT_EQ(Application::Get(), nullptr);
  {
    StartupSettings settings;
    Application app(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    auto window = std::make_unique<nbui::frame::PlaceholderWnd>(nbtest::TestContext().WithSession(&app));
    auto layout = std::make_shared<nbui::frame::LayoutTestWnd2>();
    layout->windowTypeName = "Test-Base2";
    layout->parentWindow = &host;
    layout->rect = plat::RECT{0, 0, 200, 100};
    ASSERT_TRUE(window->Create(layout));
    fake.Pump();  // the creation step
    Account* other = app.AddAccount("ACC2", "").get();
    app.SelectAccount(other);
    EXPECT_TRUE(PumpUntil([&] { return window->account == other; }));
    window.reset();
  }
  host.DestroyWindow();
  nbconfig::QVConfig::current = nullptr;
}

// A window handed no session shows no account, whatever application the process runs, and
// its creation step reaches none either.
TEST_F(ApplicationAccountsTest, AWindowHandedNoSessionShowsNoAccountWhileAnApplicationRuns) {
  plat::WindowLayerFakeBackend fake;
  nbconfig::QVConfig config("trader", true, nbtest::QuietSectionHosts());
  nbconfig::QVConfig::current = &config;
  nbtest::HostFrameWnd host;
  host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, plat::RECT{0, 0, 400, 300}, nullptr, 0);
  {
    Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    auto window = std::make_unique<nbui::frame::PlaceholderWnd>(nbtest::TestContext().WithSession(nullptr));
    EXPECT_EQ(window->Context().Session(), nullptr);
    EXPECT_EQ(window->account, nullptr);
    auto layout = std::make_shared<nbui::frame::LayoutTestWnd2>();
    layout->windowTypeName = "Test-Base2";
    layout->parentWindow = &host;
    layout->rect = plat::RECT{0, 0, 200, 100};
    ASSERT_TRUE(window->Create(layout));
    fake.Pump();  // the creation step
    EXPECT_EQ(window->account, nullptr);
    window.reset();
  }
  host.DestroyWindow();
  nbconfig::QVConfig::current = nullptr;
}

TEST_F(ApplicationAccountsTest, NightTradingNeedsAllThree) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  EXPECT_FALSE(app.NightTradingAllowed());
  app.nightTradingGranted = app.nightTradingReported = true;
  EXPECT_FALSE(app.NightTradingAllowed());
  app.nightTradingSwitch = true;
  EXPECT_TRUE(app.NightTradingAllowed());
  EXPECT_TRUE(app.DefaultAccount().Services().NightTradingAllowed());
}

}  // namespace
