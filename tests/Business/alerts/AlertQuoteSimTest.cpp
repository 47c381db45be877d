// A personal alert from the configuration watches the quote service connected to the
// simulated quote server over loopback, and fires on a simulated trade.
#include "tests/Business/quotes/ServiceQuoteFixture.h"

#include "Business/alerts/LiveAlert.h"
#include "config/QVConfig.h"
#include "tests/support/PostedLines.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;

using nbalerts::AlertEnvironment;
using nbalerts::InstallLiveAlerts;
using nbalerts::ServiceQuoteAlertFeed;

namespace {

using namespace quotetest;

class AlertQuoteSimTest : public ServiceQuoteFixture {
 protected:
  void TearDown() override {
    config_.reset();
    nettest::PumpPending();
    ServiceQuoteFixture::TearDown();
  }
  std::unique_ptr<ServiceQuoteAlertFeed> feed_;  // outlives the configuration's alerts
  std::unique_ptr<QVConfig> config_;
};

TEST_F(AlertQuoteSimTest, AStoredAlertFiresOnASimulatedTradeAndLeavesItsLogEntryAndLine) {
  server_.SetKnownSymbols({"IBM"});  // an unknown symbol is answered with an error, which stops an alert
  auto service = Connect("Quote", server_);
  feed_ = std::make_unique<ServiceQuoteAlertFeed>(service.get());
  nbtest::PostedLines log;  // the message log's lines
  config_ = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
  QVConfigAlerts* section = config_->Alerts();
  auto env = std::make_shared<AlertEnvironment>();
  env->section = section;
  env->config = config_.get();
  env->feed = feed_.get();
  env->messages = &log.Log();
  InstallLiveAlerts(env);
  // The stored row, as the configuration server sends it at login: IBM at or above 400 (above
  // the simulator's snapshot price, 336.51, so that only the trade can fire it).
  section->AlertMap.ParseRow(std::vector<std::string>{"IBM_400.00_0_2", "1970_1_1_0_0__0_0_1"});
  config_->SetupBeneficial(true);
  config_->NotifyAllWatchers();
  config_->FlushChanges();
  ASSERT_EQ(section->LiveAlerts().size(), 1u);
  ASSERT_TRUE(nettest::PumpUntil([&] { return server_.IsSubscribed("T", "IBM"); })) << [&] {
    std::string all;
    for (const std::string& r : server_.Requests()) all += r + "\n";
    return all;
  }();

  q::Encoder enc;
  enc.update = true;  // the session compresses its fields
  // The trades map passes updates on once the key's snapshot has come.
  ASSERT_TRUE(server_.Send(enc.EncodeTrades("IBM", {{"IBM", 399.0, 100, 1, 1'699'999'999, "NSDQ", 0, "", ""}})));
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 399.5, 100, 1, 1'700'000'000, "NSDQ"})));
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 400.25, 100, 1, 1'700'000'001, "NSDQ"})));
  ASSERT_TRUE(nettest::PumpUntil([&] {
    config_->FlushChanges();
    return !log.All().empty();
  }));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"IBM reached $400.00"});
  EXPECT_EQ(section->AlertMap.Size(), 0u);
  EXPECT_TRUE(section->LiveAlerts().empty());
  ASSERT_EQ(section->AlertLog.value.size(), 1u);
  EXPECT_EQ(section->AlertLog.value.begin()->second.message, "IBM reached $400.00");
  EXPECT_TRUE(nettest::PumpUntil([&] { return !server_.IsSubscribed("T", "IBM"); }));
}

}  // namespace
