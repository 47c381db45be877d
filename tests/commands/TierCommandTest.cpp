// The tier command: set, step, position and bound-setting sizes of the group's symbol, what it
// stores in "TS_StockMap" with today's market date, and "TS_SymbolChangeNoSave".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/TestGroups.h"
#include "Business/accounts/Account.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandTier.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/core/Clock.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/SeededTimeZones.h"
#include "ui/frame/groups/Group.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;

using nbaccounts::Account;
using nbconfig::ConfigValueDatedSize;
using nbconfig::DatedSize;
using nbconfig::DatedValue;
using nbconfig::QVConfig;
using nbconfig::ValueBool;
using nbconfig::ValueLong;
using nbconfig::ValueText;
using nbmarketdata::GetTierSize;
using nbmarketdata::Quote;
using nbcommands::CommandEnvironment;
using nbcommands::CommandTier;
using nbcommands::CurrentMarketDate;
using nbcommands::ExecutedTier;
using nbcommands::MakeCommand;

namespace {

// 2026-12-16 02:00 UTC: 21:00 on the 15th in New York.
constexpr int64_t kEarlyTicks = 1797386400LL * plat::kTicksPerSecond;

class TierKeys : public accttest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    plat::SetUtcClock(&clock);
    LoadSeededTimeZones();
    config = std::make_unique<QVConfig>("tier", true, nbtest::QuietSectionHosts());
    account = &Make();
    quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    quote->symData = accttest::EquityData("IBM");
    groups.currentQuote = [this](const std::shared_ptr<Group>&) { return quote; };
  }
  void TearDown() override {
    Quote::SetTierSize("IBM", -1);
    Quote::SetTierSize("MSFT", -1);
    config.reset();
    plat::SetUtcClock(nullptr);
    AccountFixture::TearDown();
  }
  void Run(const std::shared_ptr<CommandTier>& command) {
    CommandEnvironment env(config.get());
    env.SetManager(&groups.Manager());  // a run of the desk's manager
    env.Store<std::shared_ptr<Group>>("GROUP", std::make_shared<Group>(nbtest::TestGroups(), 3));
    env.Store<Account*>("ACCOUNT", account);
    auto result = command->Execute(env);
    ASSERT_TRUE(std::dynamic_pointer_cast<ExecutedTier>(result));
  }
  const ConfigValueDatedSize* Stored() { return config->Settings().TS_StockMap.Find("IBM"); }

  plat::ManualUtcClock clock{kEarlyTicks};
  std::unique_ptr<QVConfig> config;
  Account* account = nullptr;
  std::shared_ptr<Quote> quote;
  nbtest::FakeCommandGroupHost groups;
};

TEST_F(TierKeys, SizesAreSetSteppedAndStoredWithTheMarketDate) {
  EXPECT_EQ(CurrentMarketDate(), (DatedValue{2026, 12, 15}));
  account->GetOrCreatePosition(accttest::EquityData("IBM"))->shares = -300;
  struct Case {
    int32_t start, mode, amount, tier;
    bool stored;
  };
  const Case cases[] = {
      {50, 1, -100, 0, true},   // a negative result is 0, and 0 is stored
      {50, 1, 200, 250, true},  // a step
      {50, 0, 400, 400, true},  // set
      {50, 1, -1, 300, true},   // the short position's size, not a step of -1
      {50, 0, 50, 50, false},   // unchanged: nothing stored
      {50, 7, 400, 50, false},  // no such mode
  };
  for (const Case& c : cases) {
    Quote::SetTierSize("IBM", c.start);
    config->Settings().TS_StockMap.Remove("IBM");
    Run(MakeCommand<CommandTier>("T", c.mode, c.amount));
    EXPECT_EQ(GetTierSize("IBM"), c.tier) << c.mode << " " << c.amount;
    ASSERT_EQ(Stored() != nullptr, c.stored) << c.mode << " " << c.amount;
    if (c.stored) {
      EXPECT_EQ(Stored()->value.size, c.tier);
      EXPECT_EQ(Stored()->value.date, (DatedValue{2026, 12, 15}));
      EXPECT_EQ(ValueText<DatedSize>::Write(Stored()->value), "2026_12_15_" + std::to_string(c.tier));
    }
  }
  // A flat position changes nothing.
  account->GetOrCreatePosition(accttest::EquityData("IBM"))->shares = 0;
  Quote::SetTierSize("IBM", 50);
  Run(MakeCommand<CommandTier>("T", 0, -1));
  EXPECT_EQ(GetTierSize("IBM"), 50);
}

TEST_F(TierKeys, NoSaveAndBoundSettings) {
  Quote::SetTierSize("IBM", 50);
  config->Settings().TS_StockMap.Remove("IBM");
  config->Settings().TS_SymbolChangeNoSave.Set(true, false);
  Run(MakeCommand<CommandTier>("T", 0, 400));
  Run(MakeCommand<CommandTier>("T", 0, 600));
  EXPECT_EQ(GetTierSize("IBM"), 600);
  EXPECT_EQ(Stored(), nullptr);
  EXPECT_TRUE(quote->tierSizeRemembered);
  EXPECT_EQ(quote->rememberedTierSize, 50);  // the first size is kept
  // The quote changes symbol: IBM has its size back; a symbol without a size of its own
  // loses the unsaved one.
  quote->SetSymbol("MSFT");
  EXPECT_EQ(GetTierSize("IBM"), 50);
  EXPECT_FALSE(quote->tierSizeRemembered);
  Run(MakeCommand<CommandTier>("T", 0, 800));
  EXPECT_EQ(GetTierSize("MSFT"), 800);
  quote->SetSymbol("IBM");
  EXPECT_EQ(GetTierSize("MSFT"), GetTierSize("ZZZZ"));  // the default again

  config->Settings().TS_SymbolChangeNoSave.Set(false, false);
  ValueBool use{true}, on{false};
  ValueLong size{700};
  auto bound = MakeCommand<CommandTier>("B", &use, &on, &size);
  EXPECT_EQ(bound->Mode(), 2);
  Run(bound);
  EXPECT_EQ(GetTierSize("IBM"), 50);  // a flag off: nothing
  on.value = true;
  Run(std::static_pointer_cast<CommandTier>(bound->Clone()));
  EXPECT_EQ(GetTierSize("IBM"), 700);
  EXPECT_TRUE(bound->RunsInOrderPopup());
}

}  // namespace
