// The news cache against the simulated news server over loopback: the query limits and
// the requery after a reconnection, filing under symbols with its bound, key times, and
// story requests with the awaited story and late or doubled answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/news/NewsCache.h"
#include "Business/news/NewsMessages.h"
#include "Business/news/ServiceNews.h"
#include "net/EasternTime.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/NewsServer.h"
#include "tests/support/QueuePump.h"
#include "tests/net/ServiceStrands.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbnet::Service;

using nbrt::StrandPtr;

using nbrt::kTicksPerDay;

using nbnews::HeadlinesSnapShot;
using nbnews::NewsCache;
using nbnews::NewsEnvironment;
using nbnews::NewsKey;
namespace NewsMessages = nbnews::NewsMessages;
using nbnews::NewsStoryOpen;
using nbnews::NewsWindowHandle;
using nbnews::ServiceNews;
using nbnews::StoryTextToHtml;

namespace {

using namespace NewsMessages;
using nbtest::PumpPending;
using nbtest::PumpUntil;

// Keeps the types of the messages the cache passes on, so a test can count them by kind.
class CacheWatcher : public Observer {
 public:
  void HandleMessage(const Message* m) override { types.push_back(m->type); }
  std::string GetName() const override { return "CacheWatcher"; }
  std::vector<uint32_t> types;
};

// Runs the real service against a server in the same process and leaves the making of the cache to
// each test. A test can thus change right_ first, which the cache reads through the environment
// hook.
class NewsCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::OpenServiceStrands(strand_, side_);
    port_ = sim_.Start(0);
    // A port of 0 means the server did not start. Configure below needs the real port, so the test
    // stops here in that case.
    ASSERT_NE(port_, 0);
    service_ = std::make_shared<ServiceNews>(strand_);
    service_->SetLoginIdentity("TRADER1", "1.0.0");
    service_->Configure("127.0.0.1", port_, false, false);
    // The hooks capture this fixture, so they must not outlive it. TearDown puts a default
    // environment back for that reason.
    NewsEnvironment& env = NewsEnvironment::Get();
    env.service = [this] { return service_.get(); };
    env.hasNewsRight = [this] { return right_; };
    env.startService = [](Service* s) {
      s->Start();
      // The returned handle has a deleter that does nothing, so dropping it neither stops nor
      // frees the service. Its lifetime stays with service_, and TearDown stops it.
      return std::shared_ptr<void>(s, [](Service*) {});
    };
  }
  // The order matters: the cache goes first, then the work still queued is run while the service
  // exists, and only then is the service stopped. The hooks are cleared after that, since they
  // lead to service_.
  void TearDown() override {
    cache_.reset();
    PumpPending();
    nettest::StopAndRelease(service_);
    NewsEnvironment::Get() = NewsEnvironment();
    nbnet::Net().sideQueue.reset();
  }
  // Makes the cache and waits for its first answers.
  void Open() {
    cache_ = NewsCache::Get();
    ASSERT_TRUE(PumpUntil([&] { return cache_->Headlines().size() >= 24; }));
  }
  // The cache sends its instance number as the last field of its headline queries, so matching on
  // it ties a request to this cache.
  std::string Tag() const { return std::to_string(cache_->InstanceNumber()); }
  // Waits for at least n requests starting with the prefix. The server counts over its whole run,
  // so after a reconnection n has to include the earlier requests.
  bool WaitRequests(const std::string& prefix, size_t n) {
    return PumpUntil([&] { return sim_.CountRequests(prefix) >= n; });
  }
  // Builds the key from the same four fields the cache files a headline under, so a headline known
  // to the server can be looked up in the cache.
  NewsKey KeyOf(const nbsim::NewsServer::Headline& h) { return NewsKey(h.referenceId, h.source, h.date, h.time); }

  bool right_ = true;
  nbsim::NewsServer sim_{3};
  uint16_t port_ = 0;
  StrandPtr strand_, side_;
  std::shared_ptr<ServiceNews> service_;
  std::shared_ptr<NewsCache> cache_;
};

TEST_F(NewsCacheTest, QueriesKeepTheLargestLimitsAndRepeatAfterAReconnection) {
  Open();
  EXPECT_EQ(NewsCache::Get(), cache_);
  ASSERT_TRUE(WaitRequests("QS|50|50|0|" + Tag(), 1));
  CacheWatcher watcher;
  attachment a = cache_->AttachReturningAttachment(&watcher, {ObserverSet::kAll});

  // Each limit is kept at its own maximum. The first call asks for 7 and 25, the second raises
  // only the first limit and sends 14 and 25, and the third raises neither, so nothing is sent.
  // That makes two IBM requests for three calls.
  cache_->RequestHeadlines("IBM", 7, 25);
  cache_->RequestHeadlines("IBM", 14, 10);
  cache_->RequestHeadlines("IBM", 7, 10);
  ASSERT_TRUE(WaitRequests("QSIBM|14|25|0|" + Tag(), 1));
  EXPECT_EQ(sim_.CountRequests("QSIBM|7|25|0|" + Tag()), 1u);
  EXPECT_EQ(sim_.CountRequests("QSIBM"), 2u);
  ASSERT_TRUE(PumpUntil([&] { return !watcher.types.empty(); }));

  // Every query again once after a reconnection, with its largest limits.
  sim_.Disconnect();
  // Reconnect is called only once the service has noticed the loss; before that it would still
  // count as connected.
  ASSERT_TRUE(PumpUntil([&] { return !service_->IsConnected(); }));
  service_->Reconnect();
  ASSERT_TRUE(WaitRequests("OQ", 2));
  ASSERT_TRUE(WaitRequests("QS|50|50|0|" + Tag(), 2));
  ASSERT_TRUE(WaitRequests("QSIBM|14|25|0|" + Tag(), 2));
  PumpPending();
  // Two IBM queries came before the loss and one after it. The superseded query with 7 and 25 is
  // not sent again, because the cache keeps one pair of limits per symbol.
  EXPECT_EQ(sim_.CountRequests("QSIBM"), 3u);
  // The two entries are the general query, held under the empty symbol, and IBM.
  EXPECT_EQ(cache_->Requested().size(), 2u);

  // Live headlines reach the cache and its observers unchanged.
  ASSERT_TRUE(sim_.PushHeadlines(2));
  auto updates = [&] { return std::count(watcher.types.begin(), watcher.types.end(), kRspHeadlinesUpdate); };
  ASSERT_TRUE(PumpUntil([&] { return updates() == 2; }));
  EXPECT_TRUE(cache_->FindHeadline(KeyOf(sim_.Headlines().back())));
}

TEST_F(NewsCacheTest, WithoutTheRightTheServiceStaysDownButTheCacheQueries) {
  // Has to be set before the cache is made, since the cache asks for the right when it decides
  // whether to start the service.
  right_ = false;
  cache_ = NewsCache::Get();
  PumpPending();
  EXPECT_FALSE(service_->IsConnected());
  // The limits are recorded even though the service is not connected, so the query is known to the
  // cache before any connection exists.
  EXPECT_EQ(cache_->Requested().at(""), std::make_pair(30, 50));
  // A later cache starts afresh with a new instance number.
  const int32_t first = cache_->InstanceNumber();
  // The held cache has to be let go first. As long as a test holds one, Get returns that same
  // object, as the first test checks.
  cache_.reset();
  cache_ = NewsCache::Get();
  EXPECT_EQ(cache_->InstanceNumber(), first + 1);
}

TEST_F(NewsCacheTest, FilesUnderEachSymbolAndBoundsEachSymbolAt100) {
  // Without the right the service is not started, so no headlines arrive from the server and the
  // exact counts below come from add alone.
  right_ = false;
  cache_ = NewsCache::Get();
  // Source and date are the same for each headline added here, so keys differ by reference and
  // time only.
  auto add = [&](const std::string& symbols, const std::string& ref, const std::string& time) {
    auto s = std::make_shared<HeadlinesSnapShot>();
    s->symbolsText = symbols;
    s->headline = ref;
    NewsKey key(ref, "DJ", "12/01/2026", time);
    cache_->AddHeadline(key, s);
    return key;
  };
  struct Case {
    std::string symbols;
    std::set<std::string> filed;
  } cases[] = {
      {"AAPL;MSFT", {"", "AAPL", "MSFT"}},
      {"", {""}},
      {"GE;", {"", "GE"}},
      {";IBM", {"", "IBM"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbols);
    ++n;
    // These four times lie shortly after 09:00, earlier than the XYZ headlines added later, which
    // begin at 10:10.
    NewsKey key = add(c.symbols, "F" + std::to_string(n), "09:00:0" + std::to_string(n));
    EXPECT_EQ(cache_->FindHeadline(key)->symbols, c.filed);
    for (std::string s : {"", "AAPL", "MSFT", "GE", "IBM"}) {
      const std::set<NewsKey>* keys = cache_->KeysOf(s);
      // KeysOf may return null for a symbol nothing was filed under yet. The expression then gives
      // false, which matches the count of 0 expected for that symbol.
      EXPECT_EQ(keys && keys->count(key), c.filed.count(s)) << s;
    }
  }

  // 101 headlines of one symbol: its oldest key leaves that symbol's set only.
  std::vector<NewsKey> keys;
  // The times rise by one second per headline: i = 0 gives 10:10:0 and i = 100 gives 10:11:40.
  // Index order is thus also key order, and keys[0] is the oldest. Seconds without a leading zero
  // are read as well.
  for (int i = 0; i < 101; ++i)
    keys.push_back(add("XYZ", "X" + std::to_string(i), "10:" + std::to_string(10 + i / 60) + ":" + std::to_string(i % 60)));
  ASSERT_EQ(cache_->KeysOf("XYZ")->size(), 100u);
  EXPECT_EQ(*cache_->KeysOf("XYZ")->begin(), keys[1]);
  // Leaving the symbol's set does not remove the headline itself; it can still be found by its
  // key.
  EXPECT_TRUE(cache_->FindHeadline(keys[0]));
  // The bound holds for the empty symbol too: 4 + 101 = 105 headlines were filed there and 100
  // remain. AAPL keeps its one headline, since each set is bounded by itself.
  EXPECT_EQ(cache_->KeysOf("")->size(), 100u);
  EXPECT_EQ(cache_->KeysOf("AAPL")->size(), 1u);

  // An equal key is one headline: the later snapshot replaces the earlier.
  const size_t count = cache_->Headlines().size();
  // Reference, source, date and time equal those of the headline made for i = 100, so the key is
  // the same and the number of headlines must not grow.
  NewsKey again = add("XYZ", "X100", "10:11:40");
  EXPECT_EQ(again, keys[100]);
  EXPECT_EQ(cache_->Headlines().size(), count);
}

TEST_F(NewsCacheTest, KeyTimesAreExchangeTimeWithTodayForMissingParts) {
  // The clock stands at 16:00 UTC on 4 July 2026, which is noon in New York in daylight time. The
  // cases with a missing part take their date or time of day from this moment.
  plat::ManualUtcClock clock(nbnet::DaysFromCivil(2026, 7, 4) * kTicksPerDay + 16 * 3600 * plat::kTicksPerSecond);
  plat::SetUtcClock(&clock);
  const int64_t h = 3600 * plat::kTicksPerSecond;
  struct Case {
    const char* date;
    const char* time;
    int64_t utc;
  } cases[] = {
      {"12/01/2026", "10:00:00", nbnet::DaysFromCivil(2026, 12, 1) * kTicksPerDay + 15 * h},  // standard time
      {"07/01/2026", "10:00:00", nbnet::DaysFromCivil(2026, 7, 1) * kTicksPerDay + 14 * h},   // daylight time
      {"2026-07-01", "10:00:00", nbnet::DaysFromCivil(2026, 7, 4) * kTicksPerDay + 14 * h},
      {"07/01/2026", "10:00", nbnet::DaysFromCivil(2026, 7, 1) * kTicksPerDay + 16 * h},
      {"13/01/2026", "00:00:00", nbnet::DaysFromCivil(2027, 1, 1) * kTicksPerDay + 5 * h},
  };
  // A date that is not in month/day/year form becomes today, so 10:00:00 gives 4 July, 14:00 UTC.
  // A time without seconds becomes the current one, noon or 16:00 UTC. Month 13 runs on into
  // January 2027, whose midnight is 05:00 UTC in standard time.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    EXPECT_EQ(NewsKey::ComputeTime(c.date, c.time), c.utc);
  }
  // The clock is a local object, so it has to be taken out before the test returns.
  plat::SetUtcClock(nullptr);
  // Keys compare the computed time and not its text, so leading zeros make no difference.
  EXPECT_EQ(NewsKey("R", "S", "12/01/2026", "10:00:00"), NewsKey("R", "S", "12/1/2026", "10:0:0"));
  EXPECT_FALSE(NewsKey("R", "S", "12/01/2026", "10:00:00") == NewsKey("R", "T", "12/01/2026", "10:00:00"));
  // At equal times the source decides before the reference: source A sorts ahead of B although
  // reference Z is greater than A.
  EXPECT_LT(NewsKey("Z", "A", "12/01/2026", "10:00:00"), NewsKey("A", "B", "12/01/2026", "10:00:00"));
}

TEST_F(NewsCacheTest, StoriesOpenWhenAwaitedAndStayCachedOtherwise) {
  Open();
  const auto seeded = sim_.Headlines();
  const NewsKey first = KeyOf(seeded[0]), second = KeyOf(seeded[1]), fourth = KeyOf(seeded[4]);
  auto window = std::make_shared<NewsWindowHandle>();
  window->pinStories = true;
  window->frameOnAllPages = true;
  // The click point is stored in the cache before the story is asked for, because the window opens
  // later, when the answer arrives, and takes the point from there.
  cache_->SetClickPoint(120, 80);

  // Not cached: one request, the window opens when the answer comes.
  cache_->OpenStory(first, window, true);
  EXPECT_EQ(cache_->Awaited(), first);
  ASSERT_TRUE(PumpUntil([&] { return cache_->StoryWindowCalls().size() == 1; }));
  const NewsStoryOpen& open = cache_->StoryWindowCalls()[0];
  EXPECT_EQ(open.story, StoryTextToHtml(seeded[0].story));
  EXPECT_EQ(open.headline, cache_->FindHeadline(first));
  EXPECT_EQ(open.clickPoint, std::make_pair(120, 80));
  EXPECT_TRUE(open.allPages);
  // Opening the story sets the awaited key back to the default one, so a later answer does not
  // match it again.
  EXPECT_EQ(cache_->Awaited(), NewsKey());

  // Cached: at once, no request.
  cache_->OpenStory(first, window, true);
  EXPECT_EQ(cache_->StoryWindowCalls().size(), 2u);
  // Still the one request from the first opening: the second window was filled from the cached
  // story.
  EXPECT_EQ(sim_.CountRequests("NS"), 1u);

  // Two double-clicks before the answers: only the later one opens; both stay cached.
  sim_.SetStoryMode(nbsim::NewsServer::StoryMode::kLate);
  // The late mode holds both answers back until they are released, so the second call replaces the
  // awaited story while the first is still pending.
  cache_->OpenStory(second, window, true);
  cache_->OpenStory(fourth, window, true);
  ASSERT_TRUE(WaitRequests("NS", 3));
  ASSERT_TRUE(sim_.ReleaseLateStories());
  // The wait is for both requests to be answered, not for a window. The answer that opens nothing
  // has then been handled too, and the count of windows is final.
  ASSERT_TRUE(PumpUntil([&] { return cache_->PendingCount() == 0; }));
  ASSERT_EQ(cache_->StoryWindowCalls().size(), 3u);
  EXPECT_EQ(cache_->StoryWindowCalls()[2].headline, cache_->FindHeadline(fourth));
  EXPECT_TRUE(cache_->Stories().count(second));

  // An answer after its window has gone is cached but opens nothing; a second answer to
  // the same request is dropped.
  sim_.SetStoryMode(nbsim::NewsServer::StoryMode::kTwice);
  auto gone = std::make_shared<NewsWindowHandle>();
  cache_->OpenStory(KeyOf(seeded[5]), gone, true);
  // The window is marked as gone after the request but before the queue is pumped again, so the
  // answer finds it already closed.
  gone->alive = false;
  ASSERT_TRUE(PumpUntil([&] { return cache_->Stories().count(KeyOf(seeded[5])) == 1; }));
  // A headline after a stray answer marks when both have been handled.
  nbsim::NewsServer::Headline mark = seeded[0];
  mark.referenceId = "MARK";
  ASSERT_TRUE(sim_.Send(nbsim::NewsServer::StoryLine(999999, "x") + nbsim::NewsServer::HeadlineLine(mark, true, 0)));
  ASSERT_TRUE(PumpUntil([&] { return cache_->FindHeadline(KeyOf(mark)) != nullptr; }));
  // The count is unchanged at 3, so neither the closed window, nor the doubled answer, nor the
  // answer with a number that was never requested opened anything.
  EXPECT_EQ(cache_->StoryWindowCalls().size(), 3u);
  EXPECT_EQ(cache_->PendingCount(), 0u);
}

}  // namespace
