// What a login against the simulated configuration server makes of the trader's price steps
// and quote rounding: the price step every window's keys and spins take comes from the
// decimal and the older fractional increments of the rows, and the rounding setting gives the
// quotes their default price scale, also when it changes later.
#include <gtest/gtest.h>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "sim/ConfigServer.h"
#include "ui/frame/base/Increments.h"

using nbconfig::QVConfig;
using nbmarketdata::Quote;
using nbui::frame::GetPriceIncrement;
using nbui::frame::GetSizeIncrement;
namespace QuotePriceSettings = nbmarketdata::QuotePriceSettings;

namespace {

using namespace apptest;

constexpr const char* kStepsUser = "steps";
constexpr const char* kStepsPassword = "Steps-Pw-3";

class QuoteStepsLogin : public ConfigLoginFixture {
 protected:
  void TearDown() override {
    EndSession();
    QuotePriceSettings::DefaultPriceScale.store(100);
    ConfigLoginFixture::TearDown();
  }
  bool LogInWith(nbsim::ConfigServer& server, const std::string& rows) {
    if (!server.LoadSeedText(SeedText(kStepsUser, kStepsPassword, rows))) return false;
    const uint16_t port = server.Start(0);
    return port != 0 && LogIn(port, kStepsUser, kStepsPassword);
  }
};

TEST_F(QuoteStepsLogin, TheStepsOfTheKeysComeFromTheTradersIncrements) {
  nbsim::ConfigServer server;
  // A decimal increment stands as it is; without one the fractional increment of the same
  // keys is converted (0.375 gives 0.35, the default 1/32 gives 0.04).
  ASSERT_TRUE(LogInWith(server,
                        "PriceIncr|0.07\n"
                        "PriceIncrShift|0.3\n"
                        "PIncrCtrl|0.375\n"
                        "PriceIncrAlt|1.5\n"
                        "SIncr|0\n"
                        "SIncrShift|250\n"));
  struct Case {
    bool alt, shift, ctrl;
    double step;
  };
  const Case cases[] = {
      {false, false, false, 0.07},
      {false, true, false, 0.3},
      {false, false, true, 0.35},
      {true, false, false, 1.5},
      {false, true, true, 0.02},   // the default 1/64
      {true, true, false, 0.04},   // the default 1/32
      {true, false, true, 0.05},   // the default 1/16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alt << c.shift << c.ctrl);
    EXPECT_NEAR(GetPriceIncrement(config_.get(), true, c.alt, c.shift, c.ctrl), c.step, 1e-12);
    EXPECT_NEAR(GetPriceIncrement(config_.get(), false, c.alt, c.shift, c.ctrl), -c.step, 1e-12);
  }
  // Size steps: the trader's shares, none set counting as 100.
  EXPECT_EQ(GetSizeIncrement(config_.get(), true, false, true, false), 250);
  EXPECT_EQ(GetSizeIncrement(config_.get(), false, false, false, false), -100);
}

TEST_F(QuoteStepsLogin, TheRoundingSettingGivesTheQuotesTheirPriceScale) {
  nbsim::ConfigServer server;
  // Rounding off: three decimals, the default scale 1000.
  ASSERT_TRUE(LogInWith(server, "MMB_RoundingFactor|0\n"));
  EXPECT_EQ(QuotePriceSettings::DefaultPriceScale.load(), 1000);
  // Changed afterwards (the price levels page): the quotes follow.
  auto quote = nbrt::Observer::make_shared_d<Quote>(app_->MarketData());
  quote->SetSymbol("IBM");
  config_->MMBoxes()->MMB_RoundingFactor.Set(2, true);
  EXPECT_TRUE(PumpUntil([] { return QuotePriceSettings::DefaultPriceScale.load() == 100; }));
  config_->MMBoxes()->MMB_RoundingFactor.Set(0, true);
  EXPECT_TRUE(PumpUntil([&] { return quote->priceScale == 1000; }));
  quote->SetSymbol("");
}

}  // namespace
