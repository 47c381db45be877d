// The application's market data through the real loader: summaries and full quotes per
// thread with use counts, parking and reuse; the plain and WAN limits on distinct symbols with
// their one reported line until re-armed; a refused subscription's error to the observer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "Business/extensions/ApiApplication.h"
#include "Business/secmaster/Summary.h"
#include "ExtensionTestSupport.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Strand;

using nbsecmaster::Summary;

using nbextensions::ApiApplication;
using nbextensions::ExtensionSettings;

namespace {

using namespace exttest;

class Errors final : public NimbrelTrader::N_Observer {
 public:
  void N_OnMessage(const NimbrelTrader::N_Message* message) override { seen += message->GetMessageType() == 3000; }
  std::atomic<int> seen{0};
};

struct ExtensionMarketDataTest : ExtensionFixture {
  std::unique_ptr<Runner> runner;
  ApiApplication* app = nullptr;
  int marks = 0;

  void Load(int64_t limit, int64_t wanLimit, bool wan) {
    ExtensionSettings settings;
    settings.level1Limit = limit;
    settings.level1WanLimit = wanLimit;
    settings.wan = wan;
    Load(settings);
  }
  void Load(const ExtensionSettings& settings) {
    runner = std::make_unique<Runner>(SamplePath("sample"), settings);
    runner->Start();
    ASSERT_TRUE(runner->WaitForLoad());
    app = runner->extension->Application();
    ASSERT_NE(app, nullptr) << runner->Refusal();
  }
  void TearDown() override {
    if (runner) EXPECT_TRUE(runner->Stop());
  }
  bool Refused(NimbrelTrader::N_Summary* s) { return s && static_cast<Summary*>(s)->refused; }
  // The reported lines of that text, once every line sent so far has come (a marker after them).
  int Lines(const std::string& text) {
    const std::string mark = "mark " + std::to_string(++marks);
    app->N_AddMessageToExtensionWnd(mark.c_str(), 0);
    EXPECT_TRUE(rt_test::PumpUntil([&] {
      for (const std::string& l : runner->Lines(false))
        if (l == mark) return true;
      return false;
    }));
    int n = 0;
    for (const std::string& l : runner->Lines()) n += l == text;
    return n;
  }
};

// Handed out twice, counted twice; given back twice, parked; asked again, the same summary.
TEST_F(ExtensionMarketDataTest, SummariesAreCountedParkedAndReusedOnTheirThread) {
  ASSERT_NO_FATAL_FAILURE(Load(-1, -1, false));
  NimbrelTrader::N_Summary* first = app->N_CreateSummary("ABC");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(app->N_CreateSummary("ABC"), first);
  EXPECT_EQ(app->N_FindSummary("ABC"), first);
  EXPECT_EQ(app->N_GetLevel1UseCount("ABC"), 3);
  EXPECT_EQ(app->N_FindSummary("XYZ"), nullptr);
  for (int i = 0; i < 3; ++i) app->N_DestroySummary(first);
  EXPECT_EQ(app->N_GetLevel1UseCount("ABC"), 0);
  EXPECT_EQ(app->N_FindSummary("ABC"), nullptr);  // parked, not in use
  EXPECT_EQ(app->N_CreateSummary("ABC"), first);
  EXPECT_EQ(app->N_GetLevel1UseCount("ABC"), 1);
  // Given back from another thread: the release runs on the summary's own.
  std::thread([&] { app->N_DestroySummary(first); }).join();
  EXPECT_TRUE(rt_test::PumpUntil([&] { return app->N_GetLevel1UseCount("ABC") == 0; }));
}

// The plain limit refuses even symbols in use; the WAN limit refuses only new ones. A refused
// summary is handed out, marked; one line is reported until a release re-arms it.
TEST_F(ExtensionMarketDataTest, TheLimitsRefuseWithOneLineUntilReArmed) {
  const char* plain = "L1 subscription failed, exceeding subscription limit";
  const char* wanText = "L1 subscription failed, exceeding WAN subscription limit";
  {
    SCOPED_TRACE("plain");
    ASSERT_NO_FATAL_FAILURE(Load(2, -1, false));
    auto* a = app->N_CreateSummary("A");
    EXPECT_FALSE(Refused(a));
    EXPECT_FALSE(Refused(app->N_CreateSummary("B")));
    EXPECT_TRUE(Refused(app->N_CreateSummary("C")));
    EXPECT_TRUE(Refused(app->N_CreateSummary("C")));
    EXPECT_EQ(app->N_CreateSummary("A"), a);  // in use, still refused: the count stays
    EXPECT_EQ(app->N_GetLevel1UseCount("A"), 1);
    EXPECT_EQ(Lines(plain), 1);
    app->N_DestroySummary(a);  // below the limit again: re-armed
    EXPECT_FALSE(Refused(app->N_CreateSummary("C")));
    EXPECT_TRUE(Refused(app->N_CreateSummary("D")));
    EXPECT_EQ(Lines(plain), 2);
    EXPECT_TRUE(runner->Stop());
  }
  {
    SCOPED_TRACE("wan");
    ASSERT_NO_FATAL_FAILURE(Load(1000, 2, true));
    auto* a = app->N_CreateSummary("A");
    app->N_CreateSummary("B");
    EXPECT_TRUE(Refused(app->N_CreateSummary("C")));
    EXPECT_EQ(app->N_CreateSummary("A"), a);  // in use: counted
    EXPECT_EQ(app->N_GetLevel1UseCount("A"), 2);
    EXPECT_EQ(Lines(wanText), 1);
    // A refused subscription tells the observer with an error.
    Errors errors;
    ASSERT_NE(app->N_CreateObserver(&errors), nullptr);
    app->N_SubscribeToLevel1("Z", &errors);
    EXPECT_TRUE(rt_test::PumpUntil([&] { return errors.seen == 1; }));
    app->N_SubscribeToLevel1(".IDX", &errors);  // index symbols count like the others
    EXPECT_TRUE(rt_test::PumpUntil([&] { return errors.seen == 2; }));
    app->N_SubscribeToLevel1("A", &errors);
    EXPECT_EQ(app->N_GetLevel1ObserverCount("A"), 1);
    app->N_UnsubscribeFromLevel1("A", &errors);
    EXPECT_EQ(app->N_GetLevel1ObserverCount("A"), 0);
    DeleteObserver(*app, errors.impl);
  }
}

// Full quotes are counted on the level 2 table with books and trades: handed out, parked and
// reused; the WAN limit refuses a new symbol (one line) and tells a book's observer.
TEST_F(ExtensionMarketDataTest, FullQuotesBooksAndTradesShareTheLevel2Limits) {
  ExtensionSettings settings;
  settings.level2Limit = 1000;
  settings.level2WanLimit = 2;
  settings.wan = true;
  ASSERT_NO_FATAL_FAILURE(Load(settings));
  NimbrelTrader::N_FullQuote* a = app->N_CreateFullQuote("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(app->N_FindFullQuote("A"), a);
  EXPECT_EQ(app->N_GetFullQuoteUseCount("A"), 2);
  Errors errors;
  ASSERT_NE(app->N_CreateObserver(&errors), nullptr);
  app->N_SubscribeToEcnBook("ARCA", "B", &errors);
  app->N_SubscribeToTrades("B", &errors);
  EXPECT_EQ(app->N_GetEcnBookObserverCount("ARCA", "B"), 1);
  EXPECT_EQ(app->N_GetTradesObserverCount("B"), 1);
  app->N_SubscribeToLevel2("C", &errors);  // a third symbol on a WAN connection
  EXPECT_TRUE(rt_test::PumpUntil([&] { return errors.seen == 1; }));
  EXPECT_EQ(app->N_GetLevel2ObserverCount("C"), 0);
  EXPECT_NE(app->N_CreateFullQuote("C"), nullptr);  // refused, handed out all the same
  EXPECT_EQ(app->N_GetFullQuoteUseCount("C"), 0);
  EXPECT_EQ(Lines("L2/ECN/Trades subscription failed, exceeding WAN subscription limit"), 1);
  // B leaves once its book and trades observers have gone; then C fits.
  app->N_UnsubscribeFromEcnBook("ARCA", "B", &errors);
  EXPECT_EQ(app->N_GetTradesObserverCount("B"), 1);
  app->N_UnsubscribeFromTrades("B", &errors);
  app->N_SubscribeToLevel2("C", &errors);
  EXPECT_EQ(app->N_GetLevel2ObserverCount("C"), 1);
  app->N_UnsubscribeFromLevel2("C", &errors);
  // Given back twice, parked; asked again, the same quote.
  app->N_DestroyFullQuote(a);
  app->N_DestroyFullQuote(a);
  EXPECT_EQ(app->N_GetFullQuoteUseCount("A"), 0);
  EXPECT_EQ(app->N_FindFullQuote("A"), nullptr);
  EXPECT_EQ(app->N_CreateFullQuote("A"), a);
  DeleteObserver(*app, errors.impl);
}

// A summary that follows another on a strand takes the source's data there, is not counted
// against the limits nor refused with its source, and goes without touching the source's count.
TEST_F(ExtensionMarketDataTest, AFollowerSummaryTakesItsSourcesDataOnItsStrandUncounted) {
  ASSERT_NO_FATAL_FAILURE(Load(1, 1, false));
  NimbrelTrader::N_Summary* source = app->N_CreateSummary("ABC");
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(Refused(source));
  static_cast<Summary*>(source)->bid = 12.25;
  NimbrelTrader::N_Summary* refused = app->N_CreateSummary("XYZ");  // over the limit of one
  ASSERT_TRUE(Refused(refused));

  NimbrelTrader::N_Strand* strand = app->N_GetExtensionStrand();
  EXPECT_EQ(app->N_CreateSummaryOnStrand(source, nullptr), nullptr);
  NimbrelTrader::N_Summary* follower = app->N_CreateSummaryOnStrand(source, strand);
  ASSERT_NE(follower, nullptr);
  EXPECT_NE(follower, source);
  EXPECT_TRUE(static_cast<Summary*>(follower)->IsOnOwnerThread() == false);
  NimbrelTrader::N_Summary* second = app->N_CreateSummaryOnStrand(refused, strand);
  ASSERT_NE(second, nullptr);
  // Each takes its source's copy on its own strand, ahead of a read posted there next, while
  // this thread runs nothing of its queue.
  struct Read {
    std::string symbol;  // written before the count-down, read after the wait
    std::atomic<double> bid{0};
    std::atomic<bool> secondRefused{true};
    rt_test::Latch done{1};
  };
  auto read = std::make_shared<Read>();
  static_cast<Strand*>(strand)->Post([read, follower, second] {
    read->symbol = follower->GetSymbol();
    read->bid = follower->GetBid();
    read->secondRefused = static_cast<Summary*>(second)->refused;
    read->done.CountDown();
  });
  ASSERT_TRUE(read->done.Wait());
  EXPECT_EQ(read->symbol, "ABC");
  EXPECT_EQ(read->bid.load(), 12.25);
  EXPECT_FALSE(read->secondRefused.load()) << "refused with its source";
  EXPECT_EQ(app->N_GetLevel1UseCount("ABC"), 1);

  app->N_DestroySummary(follower);
  app->N_DestroySummary(second);
  EXPECT_EQ(app->N_GetLevel1UseCount("ABC"), 1);
  EXPECT_EQ(app->N_FindSummary("ABC"), source);
}

}  // namespace
