// The application core makes the executor service on "ExecutorThread" with the start-up
// host and port, and connects it.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/NamedThread.h"
#include "Business/StartupSettings.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "platform/core/RegistryStore.h"
#include "sim/ExecutorServer.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nborders::ServiceExecutor;

using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace {

using namespace apptest;

// Follows one connection from both ends: the service reports itself connected and the server
// counts one connection, then none once the application is gone. The service does not exist until
// CreateServices, and it must share the strand of the named thread.
TEST_F(AppFixture, CreateServicesConnectsTheExecutorOnItsThread) {
  nbsim::ExecutorServer sim;
  uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);
  store_->SetDword(StartupSettings::kKey, "Executor Port", port);
  StartupSettings settings;
  settings.Load(*store_);
  EXPECT_EQ(settings.executorHost, "127.0.0.1");
  EXPECT_EQ(settings.executorPort, port);
  EXPECT_FALSE(settings.executorSsl);
  {
    // The inner block destroys the application while the server still runs, which lets the last
    // check see the connection close.
    Application app(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    EXPECT_EQ(app.ExecutorService(), nullptr);
    app.CreateServices();
    ServiceExecutor* executor = app.ExecutorService();
    ASSERT_NE(executor, nullptr);
    EXPECT_EQ(executor->GetStrand(), app.FindNamedThread("ExecutorThread")->GetStrand());
    EXPECT_EQ(executor->GetPort(), port);
    EXPECT_TRUE(PumpUntil([&] { return executor->IsConnected() && sim.Connections() == 1; }));
    app.Shutdown("test", false);
    app.GetLogSession().Drain();
  }
  EXPECT_TRUE(PumpUntil([&] { return sim.Connections() == 0; }));
}

// The executor reads the link and sequence columns of its replies unless the start-up settings
// switch to a single account.
TEST_F(AppFixture, TheExecutorReadsLinksAsTheStartupSettingsSay) {
  // No server is started, as only the details set when the service is made are read. The flag is
  // inverted on the way: singleAccount true must give multiLink false.
  for (const bool singleAccount : {true, false}) {
    SCOPED_TRACE(singleAccount);
    StartupSettings settings;
    settings.Load(*store_);
    // Set after Load, so that a stored value cannot replace the one under test.
    settings.singleAccount = singleAccount;
    Application app(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    app.CreateServices();
    ServiceExecutor* executor = app.ExecutorService();
    ASSERT_NE(executor, nullptr);
    EXPECT_EQ(executor->Details().multiLink, !singleAccount);
    app.Shutdown("test", false);
    app.GetLogSession().Drain();
  }
}

// The trader is told when the executor connection drops, also before any account has taken
// the service on its own thread.
TEST_F(AppFixture, ALostExecutorConnectionWarnsTheTrader) {
  // No login and no account here: the warning has to come from the wiring that CreateServices
  // makes.
  nbsim::ExecutorServer sim;
  uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);
  store_->SetDword(StartupSettings::kKey, "Executor Port", port);
  StartupSettings settings;
  settings.Load(*store_);
  {
    Application app(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    std::vector<std::string> warnings;
    // Takes the place of the message box and calls closed at once, as if the trader had answered
    // without delay.
    app.warningSink = [&](const std::string& text, std::function<void()> closed) {
      warnings.push_back(text);
      closed();
    };
    app.CreateServices();
    ServiceExecutor* executor = app.ExecutorService();
    ASSERT_NE(executor, nullptr);
    // Waits for both ends, because DisconnectAll can only drop a connection the server has already
    // accepted.
    ASSERT_TRUE(PumpUntil([&] { return executor->IsConnected() && sim.Connections() == 1; }));
    sim.DisconnectAll();
    EXPECT_TRUE(PumpUntil([&] { return !warnings.empty(); }));
    // Comparing the whole list also checks that no second warning has come by then.
    EXPECT_EQ(warnings, std::vector<std::string>{"Warning: Connection to executor server has been lost"});
    app.Shutdown("test", false);
    app.GetLogSession().Drain();
  }
}

}  // namespace
