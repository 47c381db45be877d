// What the orders library takes from the logged-in trader's configuration: the test switches
// that choose the in-process executor, the rates and aliases of the trading section, and the
// route settings that rebuild the order router.
#include <gtest/gtest.h>

#include "Business/orders/Order.h"
#include "Business/orders/OrderRouter.h"
#include "ExecutorTestSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigData.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "tests/support/FakeConfigHosts.h"

using nborders::FeeRates;
using nborders::GetMarketAlias;
using nborders::OrderRouter;
using nborders::OrderSettings;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::QVConfig;
using nbconfig::QVConfigData;
using nbconfig::QVConfigTrading;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;

namespace {

using namespace ordertest;
using namespace ExecutorMessages;
using namespace InternalMessages;

// Puts a real configuration beside the executor fixture. Tests set values in its sections, flush
// them, and then look at what the executor details and the order settings report.
class ConfiguredExecutorTest : public ExecutorFixture {
 protected:
  void SetUp() override {
    ExecutorFixture::SetUp();
    // The settings are one shared instance, so functions put there by another test would otherwise
    // still be in force here.
    OrderSettings::Instance().Reset();
    // Writing a logon arms the keep-alive, and this stub keeps a real timer out of the test.
    details_->armTimer = [](int64_t) {};
  }
  void Switch(bool test, bool manual) {
    config_.Test().TestMode.Set(test, true);
    config_.Test().ManualExecutor.Set(manual, true);
    config_.FlushChanges();
  }
  // As a member of the derived class it is built after the base fixture's members and destroyed
  // before them.
  QVConfig config_{"trader", true, nbtest::QuietSectionHosts()};
};

TEST_F(ConfiguredExecutorTest, TestModeAndManualExecutorChooseTheInProcessExecutor) {
  // Only both switches together give kind 3. That row must stay last, because it leaves both
  // switches on for the service run below.
  for (auto [test, manual, kind] : {std::tuple{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 3}}) {
    Switch(test, manual);
    EXPECT_EQ(details_->GetDriverKind(), kind) << test << manual;
  }
  // With both on, the service runs against the in-process executor whatever host it names.
  service_->Configure("executor.invalid", 1, false, false);
  service_->Start();
  ASSERT_TRUE(PumpUntil([&] { return service_->IsConnected(); }));
  EXPECT_EQ(service_->GetHost(), "manualexecutor");
  auto logon = MakeMessage<MsgReqLogon>("ACCT1");
  Edit<MsgReqLogon>(logon)->primaryAccount = "PRIME";
  Post(logon);
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kLogonAccepted) == 1; }));
  // The request was made for ACCT1, yet the answer carries the primary account.
  EXPECT_EQ(recorder_->Nth<MsgRspLogonAccepted>(kLogonAccepted)->account, "PRIME");
}

TEST_F(ConfiguredExecutorTest, RatesModeAliasesAndRightsComeFromTheSections) {
  OrderSettings& s = OrderSettings::Instance();
  QVConfigTrading& t = config_.Trading();
  t.PLBaseRate.Set(1.5, true);
  t.PLAddRateOpt.Set(0.25, true);
  t.PNLMode.Set(2, true);
  t.SmartMarketTranslation.Set({{"ARCA", "ARCA-X"}}, true);
  config_.Rights().UserRightsCODDisabled.Set(true, true);
  config_.Test().ManualCancel.Set(true, true);
  config_.FlushChanges();
  const nborders::OrderPnL pnl = nborders::OrderPnL::Of(&config_);
  FeeRates r = pnl.feeRates;
  EXPECT_EQ(r.plBaseRate, 1.5);
  EXPECT_EQ(r.plAddRateOpt, 0.25);
  // This rate was not set above, so it stays at zero.
  EXPECT_EQ(r.plRemoveRate, 0.0);
  EXPECT_TRUE(pnl.secondMode);
  EXPECT_TRUE(s.codDisabled());
  EXPECT_TRUE(s.manualCancel());
  EXPECT_EQ(GetMarketAlias("ARCA"), "ARCA-X");
  // A market without an entry in the translation keeps its own name.
  EXPECT_EQ(GetMarketAlias("NSDQ"), "NSDQ");
}

TEST(ConfiguredRouterTest, RouteChangesAndLoadedRoutesReachTheRouter) {
  // One reference serves both configurations below, so the test sees the router change behind it.
  const auto& router = OrderRouter::Instance();
  const OrderRouter::StringMap ibm{{"SYM", "IBM"}, {"MKT", "NSDQ"}}, msft{{"SYM", "MSFT"}, {"MKT", "NSDQ"}};
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    QVConfigTrading& t = config.Trading();
    EXPECT_TRUE(router->GetRoutes(ibm).empty());
    // Conditions stand before the semicolon, joined by '*', and the result stands after it. IBM
    // meets SYM:IBM of route 1. MSFT meets MKT:NSDQ of route 2 but has no DESK value.
    t.OrderRoutes.Set({{1, "SYM:IBM;Market:ARCA"}, {2, "MKT:NSDQ*DESK:A;Reject:desk only"}}, true);
    config.FlushChanges();
    EXPECT_EQ(router->GetRoutes(ibm).at("Market"), "ARCA");
    EXPECT_TRUE(router->GetRoutes(msft).empty());  // route 2 waits for its option
    t.OrderRouteOptions.Set({{"DESK", "A"}}, true);
    config.FlushChanges();
    // The option supplies DESK=A, so the second condition of route 2 now holds for MSFT as well.
    EXPECT_EQ(router->GetRoutes(msft).at("Reject"), "desk only");
  }
  // A new configuration starts the router afresh; routes that arrive while it loads are in
  // force once the configuration has been set up.
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  // Route 1 of the first configuration would have matched IBM, so an empty answer shows that
  // nothing was carried over.
  EXPECT_TRUE(router->GetRoutes(ibm).empty());
  auto data = QVConfigData::Create();
  data->AddRow({"OrderRoutes", "5", "MKT:NSDQ;Contra:XYZ"});
  data->ApplyTo(config.Trading().OrderRoutes);
  config.SetupBeneficial(true);
  config.NotifyAllWatchers();
  config.FlushChanges();
  EXPECT_EQ(router->GetRoutes(ibm).at("Contra"), "XYZ");
}

}  // namespace
