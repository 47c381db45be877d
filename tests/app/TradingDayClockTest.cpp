// What the application hands its accounts for the executor's replies: the trading-day clock
// (the executor's value, kept only with night trading), the liquidity texts of the markets and
// the execution sound of the window layer.
#include <gtest/gtest.h>

#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/SeededTimeZones.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::AccountServices;

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::RenewCurrentDayNumber;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

namespace {

using namespace apptest;

using TradingDayClockTest = AppFixture;

int64_t MarketDay(int32_t year, int32_t month, int32_t day) {
  return ConvertTime(DaysFromCivil(year, month, day) * kTicksPerDay, MarketTimeZone(), UtcTimeZone());
}

TEST_F(TradingDayClockTest, ExecutorValueIsKeptOnlyWithNightTrading) {
  LoadSeededTimeZones();
  plat::ManualUtcClock clock(MarketDay(2026, 6, 24) + 15 * 3600 * plat::kTicksPerSecond);  // a Wednesday
  plat::SetUtcClock(&clock);
  RenewCurrentDayNumber();
  {
    Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    AccountServices& services = app.ServicesForAccounts();
    ASSERT_EQ(&app.DefaultAccount().Services(), &services);
    // Without a value: today's market day, and the weekday before it.
    EXPECT_EQ(services.TradingDayTime(false), MarketDay(2026, 6, 24));
    EXPECT_EQ(services.TradingDayTime(true), MarketDay(2026, 6, 23));
    const int64_t monday = MarketDay(2026, 6, 22);
    services.TradingDayValue(monday);  // night trading not allowed: dropped
    EXPECT_EQ(services.TradingDayTime(false), MarketDay(2026, 6, 24));
    app.nightTradingGranted = app.nightTradingReported = app.nightTradingSwitch = true;
    services.TradingDayValue(0);  // no value: dropped
    EXPECT_EQ(services.TradingDayTime(false), MarketDay(2026, 6, 24));
    services.TradingDayValue(monday);
    EXPECT_EQ(services.TradingDayTime(false), monday);
    EXPECT_EQ(services.TradingDayTime(true), MarketDay(2026, 6, 19));  // over the weekend to Friday
  }
  plat::SetUtcClock(nullptr);
  RenewCurrentDayNumber();
}

TEST_F(TradingDayClockTest, LiquidityTextsAndExecutionSound) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  AccountServices& services = app.ServicesForAccounts();
  ASSERT_EQ(&app.DefaultAccount().Services(), &services);
  EXPECT_EQ(services.LiquidityText("ARCA"), "~");  // no configuration yet
  auto config = app.CreateUserConfig("TRADER1");
  ASSERT_NE(config, nullptr);
  ASSERT_EQ(app.CurrentConfig(), config.get());  // the user's configuration is the application's
  config->Quotes()->LiquidityCodes.value = {"ARCA+X", "ARCA=Y", "ARCAX+Z", "BATS+Q", "NOSIGN"};
  EXPECT_EQ(services.LiquidityText("ARCA"), "+X=Y");
  EXPECT_EQ(services.LiquidityText("BATS"), "+Q");
  EXPECT_EQ(services.LiquidityText("EDGX"), "~");

  // An account plays the application's sound, as set when played.
  Account* account = app.FindAccount("TRADER1");
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(account->beep);
  std::vector<uint32_t> played;
  account->beep(0x30);  // no sound set yet: nothing
  app.executionSound = [&](uint32_t sound) { played.push_back(sound); };
  account->beep(0x40);
  EXPECT_EQ(played, std::vector<uint32_t>{0x40});
}

}  // namespace
