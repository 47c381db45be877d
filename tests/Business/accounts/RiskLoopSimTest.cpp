// The risk loop over loopback: the account's "Risk" rows come from nimbrel-sim's configuration
// server at login, a fill from its executor makes a rule hold, the rule's trading level goes
// back to the server as an update and the level's cancels reach the executor.
#include "SimAccountSupport.h"
#include "Business/accounts/RiskMonitor.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/Order.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfig.h"
#include "config/ServiceConfig.h"
#include "net/NetEnvironment.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nborders::trading_monitor_global_level;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::MakeMsgReqReconnect;
using nbconfig::ServiceConfig;
namespace {

using namespace accttest;
using namespace ExecutorMessages;

class RiskLoopSimTest : public SimAccountFixture {
 protected:
  RiskLoopSimTest() : SimAccountFixture("RISK1") {}
  void ServeAccount() override { config_.AddRows("RISK1", {{"Risk", "1", "CMP-SHARES-POS>100:TradingLevel:1"}}); }
};

TEST_F(RiskLoopSimTest, AFillMakesAServedRuleHoldItsLevelGoesBackAndItsCancelsReachTheExecutor) {
  configService_ = std::make_unique<ServiceConfig>(strand_);
  env().configService = configService_.get();
  Account& a = Make(1, "RISK1");
  a.config->SetServiceLink(configService_.get());
  a.config->SetupBeneficial(false);
  a.OpenLog("RISK1", 1, "pw", "", "device", 0, nullptr);
  configService_->Configure("127.0.0.1", cport_, false, false);
  configService_->Start();
  ASSERT_TRUE(PumpUntil([&] { return configService_->IsConnected(); }));
  configService_->Login(MakeMsgReqReconnect("RISK1", "pw", "host", "127.0.0.1", ""));
  ASSERT_TRUE(PumpUntil([&] { return a.initialized && a.riskMonitor->Rules().size() == 1; })) << Lines();
  EXPECT_EQ(a.riskMonitor->GetRules().at(0), "CMP-SHARES-POS Greater Than 100.00:TradingLevel:1");

  ASSERT_NO_FATAL_FAILURE(ConnectExecutor(a));
  AccountLink& link = *a.linksById.at(1);
  ASSERT_TRUE(PumpUntil([&] { return link.loggedOn && a.WriteLink() == &link; })) << Lines();

  // Another device leaves a buy working below the market, then buys 200 at once.
  executor_.DeviceOrder("RISK1", Record("IBM", 'B', 50, 160.00, 1));
  ASSERT_TRUE(PumpUntil([&] { return a.activeOrders.size() == 1; })) << Lines();
  const std::shared_ptr<nborders::Order> working = a.activeOrders.begin()->second;
  executor_.DeviceOrder("RISK1", Record("IBM", 'B', 200, 170.10, 2));
  ASSERT_TRUE(PumpUntil([&] { return a.positions.count("IBM") && a.positions.at("IBM")->shares == 200; }))
      << Lines();

  // The rule holds: closing only, written back to the server. The working buy was placed
  // from flat, but the position has grown since: it would open more, and is cancelled at the
  // executor.
  ASSERT_TRUE(PumpUntil([&] { return config_.Value("RISK1", {"TradingPermission"}) == std::optional<std::string>("1"); }))
      << Lines();
  EXPECT_EQ(a.config->Trading().TradingPermission.value, 1);
  ASSERT_TRUE(PumpUntil([&] { return a.activeOrders.empty(); })) << Lines();
  EXPECT_EQ(working->cancelType, trading_monitor_global_level);
  EXPECT_EQ(working->projectedPosition, 250);
  int asked = 0, cancelled = 0;
  for (const auto& e : executor_.Ledger("RISK1")) {
    asked += e.fromClient && e.line.size() >= 82 && e.line.compare(72, 6, "CANCEL") == 0;
    cancelled += !e.fromClient && e.line.find("CANCELED") != std::string::npos;
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(cancelled, 1);
}

}  // namespace
