// An extension's market data subscriptions against the simulated quote server over loopback:
// level 1 and trades subscriptions reach the server and their replies and updates reach the
// extension's observer; past the level 1 limit a symbol is refused with an error to the
// observer and never reaches the server; given back, the subscription leaves the server.
#include "tests/Business/quotes/ServiceQuoteFixture.h"

#include <map>

#include "Business/extensions/ApiApplication.h"
#include "Business/secmaster/Summary.h"
#include "Business/sorter/MarketSorter.h"
#include "tests/Business/extensions/ExtensionTestSupport.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbquotes::ServiceQuote;

using nbrt::RenewCurrentDayNumber;
using nbrt::ObserverScheduler;

using nbextensions::ApiApplication;
using nbextensions::ExtensionSettings;

using nbsorter::ServiceSummaryFeeds;

namespace {

using namespace exttest;

// What the extension's observer heard, by message type (on the test thread).
class Heard final : public NimbrelTrader::N_Observer {
 public:
  void N_OnMessage(const NimbrelTrader::N_Message* message) override {
    ++byType[message->GetMessageType()];
    ++all;
  }
  std::map<uint32_t, int> byType;
  int all = 0;
};

class ExtensionQuoteLoopbackTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    // The extension's host runs on the real clock and the application's own scheduler.
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    plat::SetUtcClock(nullptr);
    RenewCurrentDayNumber();
    server_.AnswerSubscriptionsWithSnapshots(true);
    server_.SetKnownSymbols({"AAA", "BBB", "CCC"});
    service_ = Connect("Quote", server_);
    ExtensionSettings settings;
    settings.quoteService = service_.get();
    settings.quoteLinked = true;
    settings.level1Limit = 2;
    settings.summaryFeeds = std::make_shared<ServiceSummaryFeeds>(
        [this] { return service_.get(); }, [] { return static_cast<ServiceQuote*>(nullptr); }, nullptr, nullptr,
        nullptr);
    runner_ = std::make_unique<Runner>(SamplePath("sample"), settings);
    runner_->Start();
    ASSERT_TRUE(runner_->WaitForLoad());
    app_ = runner_->extension->Application();
    ASSERT_NE(app_, nullptr);
  }
  void TearDown() override {
    if (runner_) EXPECT_TRUE(runner_->Stop());
    runner_.reset();
    ServiceQuoteFixture::TearDown();
  }

  // The service sends from this thread: it runs while the test waits.
  bool Subscribed(const std::string& kind, const std::string& key, bool on) {
    return nettest::PumpUntil([&] { return server_.IsSubscribed(kind, key) == on; });
  }

  std::shared_ptr<ServiceQuote> service_;
  std::unique_ptr<Runner> runner_;
  ApiApplication* app_ = nullptr;
};

TEST_F(ExtensionQuoteLoopbackTest, SubscriptionsReachTheServerAndItsUpdatesTheExtensionWithinTheLimit) {
  Heard heard;
  ASSERT_NE(app_->N_CreateObserver(&heard), nullptr);
  app_->N_SubscribeToLevel1("AAA", &heard);
  app_->N_SubscribeToLevel1("BBB", &heard);
  ASSERT_TRUE(Subscribed("1", "AAA", true));
  ASSERT_TRUE(Subscribed("1", "BBB", true));
  // The snapshots the server answered with reach the extension.
  ASSERT_TRUE(nettest::PumpUntil([&] { return heard.all >= 2; }));
  EXPECT_EQ(heard.byType[3000], 0);
  EXPECT_EQ(app_->N_GetLevel1ObserverCount("AAA"), 1);

  // A level 1 change of a subscribed symbol reaches the extension too.
  const int before = heard.all;
  quotetest::q::L1Snapshot change;
  change.symbol = "AAA";
  change.bid = 10.01;
  change.ask = 10.03;
  ASSERT_TRUE(server_.Send(quotetest::q::L1ChangeText(change)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return heard.all > before; }));

  // A third symbol is past the limit of two: refused with an error, nothing sent.
  app_->N_SubscribeToLevel1("CCC", &heard);
  ASSERT_TRUE(nettest::PumpUntil([&] { return heard.byType[3000] == 1; }));
  ASSERT_TRUE(Barrier(1));
  EXPECT_FALSE(server_.IsSubscribed("1", "CCC"));

  // Trades of a symbol in use reach the server; given back, both leave it.
  app_->N_SubscribeToTrades("AAA", &heard);
  ASSERT_TRUE(Subscribed("T", "AAA", true));
  app_->N_UnsubscribeFromTrades("AAA", &heard);
  app_->N_UnsubscribeFromLevel1("AAA", &heard);
  ASSERT_TRUE(Subscribed("T", "AAA", false));
  ASSERT_TRUE(Subscribed("1", "AAA", false));
  EXPECT_TRUE(server_.IsSubscribed("1", "BBB"));
  app_->N_UnsubscribeFromLevel1("BBB", &heard);
  DeleteObserver(*app_, heard.impl);
}

// A summary the extension makes subscribes level 1 at the server and takes its snapshot;
// given back for the last time, it leaves the server.
TEST_F(ExtensionQuoteLoopbackTest, AnExtensionsSummaryIsFedByTheServerUntilGivenBack) {
  NimbrelTrader::N_Summary* summary = app_->N_CreateSummary("AAA");
  ASSERT_NE(summary, nullptr);
  ASSERT_TRUE(Subscribed("1", "AAA", true));
  ASSERT_TRUE(nettest::PumpUntil([&] { return summary->IsAnswered(); }));
  EXPECT_TRUE(summary->IsValid());
  EXPECT_STREQ(summary->GetSymbol(), "AAA");
  EXPECT_GT(summary->GetAsk(), 0);
  EXPECT_EQ(app_->N_CreateSummary("AAA"), summary);
  app_->N_DestroySummary(summary);
  ASSERT_TRUE(Barrier(1));
  EXPECT_TRUE(server_.IsSubscribed("1", "AAA"));  // still in use once
  app_->N_DestroySummary(summary);
  ASSERT_TRUE(Subscribed("1", "AAA", false));
}

}  // namespace
