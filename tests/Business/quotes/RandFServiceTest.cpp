// The risers-and-fallers service against the simulated server over loopback: request
// forms, the list replies (interleaved, wider than the client knows, 12 and 13 fields),
// the block trade history and requests, and the most-actives polling on a hand-fired timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/quotes/MostActives.h"
#include "Business/quotes/RandFMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/RandFServer.h"
#include "tests/support/QueuePump.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/NetLogLines.h"
#include "tests/net/ServiceStrands.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace RandFMessages = nbquotes::RandFMessages;
namespace RnFMostActives = nbquotes::RnFMostActives;
using nbquotes::RnFPollTimer;
using nbquotes::RnFPollTimerFactory;
using nbquotes::ServiceRandF;
using nbquotes::ServiceRandFDetails;
using nbquotes::SetRandFPrimaryMarketCodes;
using nbquotes::SubscriptionEntries;

using nbrt::ObserverQueue;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MessageOf;

using nbrt::StrandPtr;

namespace {

using namespace RandFMessages;
using nbtest::PumpPending;
using nbtest::PumpUntil;

class RandFRecorder : public nbtest::MessageRecorder {
 public:
  explicit RandFRecorder(std::shared_ptr<ObserverQueue> q, std::string name = "RandFRecorder")
      : MessageRecorder(std::move(q), std::move(name)) {}
};

// A poll timer the test fires by hand; it remembers the periods it was armed with.
struct HandTimers {
  struct Timer : RnFPollTimer {
    Timer(HandTimers* owner, std::function<void()> fire) : owner(owner) { owner->live = std::move(fire); }
    ~Timer() override { owner->live = nullptr; }
    HandTimers* owner;
  };
  RnFPollTimerFactory Factory() {
    return [this](int64_t period, std::function<void()> fire) {
      periods.push_back(period);
      return std::make_unique<Timer>(this, std::move(fire));
    };
  }
  std::function<void()> live;
  std::vector<int64_t> periods;
};

using LogLines = nbtest::NetLogLines;

class RandFServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::OpenServiceStrands(strand_, side_);
    SetRandFPrimaryMarketCodes({{'N', "NYSE"}, {'Q', "NSDQ"}});
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
    service_ = std::make_shared<ServiceRandF>(strand_);
    service_->SetLoginIdentity("TRADER1", "1.2.3");
    service_->MostActives().SetTimerFactory(timers_.Factory());
    service_->MostActives().SetPeriodSource([this] { return periodMs_.load(); });
    all_ = std::make_unique<RandFRecorder>(strand_->Queue());
    service_->Attach(all_.get(), {ObserverSet::kAll});
  }
  void TearDown() override {
    nettest::StopAndRelease(service_);
    all_.reset();
    nbnet::Net().sideQueue.reset();
  }
  void Connect(int session = 1) {
    if (session == 1) {
      service_->Configure("127.0.0.1", port_, false, false);
      service_->Start();
    } else {
      service_->Reconnect();
    }
    ASSERT_TRUE(PumpUntil([&] { return all_->Count(QuoteMessages::kRspLogin) == session; }));
    ASSERT_TRUE(service_->IsLoggedIn());
  }
  void Fire() {
    strand_->Post([this] {
      if (std::function<void()> fire = timers_.live) fire();
    });
    PumpPending();
  }
  // Waits for the sim to have seen n requests with prefix, then lets replies arrive.
  bool Requests(const std::string& prefix, size_t n) {
    return PumpUntil([&] { return sim_.CountRequests(prefix) >= n; });
  }

  LogLines log_;
  nbsim::RandFServer sim_;
  uint16_t port_ = 0;
  StrandPtr strand_, side_;
  HandTimers timers_;
  std::atomic<int64_t> periodMs_{RnFMostActives::kDefaultPeriodMs};
  std::shared_ptr<ServiceRandF> service_;
  std::unique_ptr<RandFRecorder> all_;
};

TEST_F(RandFServiceTest, LoginAndListRequestFormsByKind) {
  Connect();
  EXPECT_EQ(sim_.Requests().front(), "OQNBPD|TRADER1||NimBrel|1.2.3|0|2");
  EXPECT_EQ(log_.Count("R&F Login Response|ORNBRF|1|0|sim|2|x|simrf|"), 1);
  auto* login = all_->Last<QuoteMessages::MsgRspLogin>(QuoteMessages::kRspLogin);
  EXPECT_EQ(login->texts[0], "NBRF");
  EXPECT_EQ(login->version, 2);
  EXPECT_EQ(login->texts[3], "simrf");
  EXPECT_EQ(login->service, service_.get());
  EXPECT_TRUE(login->settings.empty());

  struct Case {
    int32_t kind;
    const char* request;
  } cases[] = {
      {1, "BN1|0"},          {2, "BN1|0"},          {3, "BN0|0"},         {4, "BN0|0"},
      {5, "BEEQTY|0|400|"},  {100, "BEOPTN|0|400|"}, {101, "BEOPTN|100|400|"}, {102, "BH0|"},
      {103, "BH1|"},         {104, "BH2|"},         {105, "BH3|"},        {106, "BH4|"},
      {107, "BH5|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    NBPtr::buffer_ptr req = ServiceRandF::MakeListRequest(c.kind);
    ASSERT_TRUE(req);
    std::string wire;
    ASSERT_TRUE(ServiceRandFDetails::WriteRequest(Message::FromItem(req.get()), wire));
    EXPECT_EQ(wire, std::string(c.request) + "@");
  }
  EXPECT_FALSE(ServiceRandF::MakeListRequest(6));
  EXPECT_STREQ(RnFMostActives::Name(6), "unrecognized");
  EXPECT_STREQ(RnFMostActives::Name(106), "most_volume_5mins_underlier");
}

// Observers hear of the connection before its login goes out, so none takes the login reply
// ahead of the connection it came on.
TEST_F(RandFServiceTest, TheConnectionIsReportedBeforeItsLoginIsSent) {
  service_->WatchRawMessages();  // each message sent is reported as it goes
  Connect();
  int connected = -1, login = -1;
  for (size_t i = 0; i < all_->held.size(); ++i) {
    const Message* m = MessageOf(all_->held[i]);
    if (connected < 0 && m->type == InternalMessages::kConnectionEstablished) connected = static_cast<int>(i);
    if (login < 0 && m->type == InternalMessages::kMessageSent && m->text.rfind("OQ", 0) == 0) login = static_cast<int>(i);
  }
  ASSERT_GE(connected, 0);
  ASSERT_GE(login, 0);
  EXPECT_LT(connected, login);
  service_->StopWatchingRawMessages();
}

TEST_F(RandFServiceTest, RepliesReachTheKindsTheyAnswer) {
  sim_.SetExtraFields(2);  // a newer server: every entry two fields wider
  struct Sub {
    int32_t kind;
    std::unique_ptr<RandFRecorder> rec;
    attachment a;
  };
  std::vector<Sub> subs;
  // Subscribed before the connection: the login reply polls each kind once.
  for (int32_t kind : {1, 2, 3, 5, 100, 101, 102, 106}) {
    subs.push_back({kind, std::make_unique<RandFRecorder>(strand_->Queue()), {}});
    subs.back().a = service_->RnFMostActivesSubscription(kind, subs.back().rec.get());
  }
  PumpPending();
  Connect();
  ASSERT_TRUE(Requests("B", 8));  // one request per kind
  EXPECT_EQ(sim_.CountRequests("BN1|0"), 2u);  // risers and fallers of one measure ask alike
  EXPECT_EQ(sim_.CountRequests("BN0|0"), 1u);
  EXPECT_EQ(sim_.CountRequests("BEOPTN"), 2u);
  Fire();
  ASSERT_TRUE(Requests("B", 16));
  // Two cycles: each percent kind gets all four percent replies, every other kind two.
  auto expected = [](int32_t kind) { return kind == 1 || kind == 2 ? 4 : 2; };
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& s : subs)
      if (static_cast<int>(s.rec->held.size()) < expected(s.kind)) return false;
    return true;
  }));
  PumpPending();

  for (auto& s : subs) {
    SCOPED_TRACE(s.kind);
    const RandFRecorder& r = *s.rec;
    EXPECT_EQ(static_cast<int>(r.held.size()), expected(s.kind));
    switch (s.kind) {
      case 1:
      case 2: {
        // Each percent reply goes to both percent kinds, never a dollar one.
        EXPECT_GT(r.Count(kRspRnF), 0);
        auto* m = r.Last<MsgRspRnF>(kRspRnF);
        EXPECT_EQ(m->listType, 1);
        ASSERT_EQ(m->listA.size(), 3u);
        ASSERT_EQ(m->listB.size(), 3u);
        EXPECT_EQ(m->listA[0].symbol, "AAPL");
        EXPECT_EQ(m->listB[0].symbol, "XYZ");
        EXPECT_EQ(m->listA[2].symbol, "IBM");
        EXPECT_EQ(m->listB[2].symbol, "T");
        EXPECT_DOUBLE_EQ(m->listB[1].price[7], 11.75);
        EXPECT_EQ(m->listB[1].count, 2000);
        EXPECT_EQ(m->listB[1].text, "B");
        break;
      }
      case 3:
        EXPECT_GT(r.Count(kRspRnF), 0);
        for (auto& p : r.held) EXPECT_EQ(static_cast<const MsgRspRnF*>(Message::FromItem(p.get()))->listType, 0);
        break;
      case 5: {
        auto* m = r.Last<MsgRspMostActiveStock>(kRspMostActiveStock);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->entries.size(), 3u);
        EXPECT_TRUE(m->entries[1].wide);
        EXPECT_EQ(m->entries[1].volume, 49999);
        EXPECT_EQ(m->entries[1].counts[2], 13);
        EXPECT_DOUBLE_EQ(m->entries[1].prices[7], 11.85);
        EXPECT_EQ(m->entries[2].symbol, "IBM");
        break;
      }
      case 100:
      case 101: {
        EXPECT_EQ(r.Count(kRspMostActiveOption), 2);
        for (auto& p : r.held)
          EXPECT_EQ(static_cast<const MsgRspMostActiveOption*>(Message::FromItem(p.get()))->listType,
                    s.kind == 100 ? 0 : 100);
        auto* m = r.Last<MsgRspMostActiveOption>(kRspMostActiveOption);
        ASSERT_EQ(m->entries.size(), 3u);
        EXPECT_EQ(m->count, 3);
        EXPECT_TRUE(m->entries[2].hasSixth);
        EXPECT_EQ(m->entries[2].number[5], 6);
        EXPECT_EQ(m->entries[2].symbol, "!IBM/261218C100");
        break;
      }
      case 102:
      case 106: {
        EXPECT_EQ(r.Count(kRspMostActiveUnderlier), 2);
        auto* m = r.Last<MsgRspMostActiveUnderlier>(kRspMostActiveUnderlier);
        EXPECT_EQ(m->listType, s.kind - 102);
        ASSERT_EQ(m->entries.size(), 3u);
        EXPECT_EQ(m->entries[1].number[7], 16);
        EXPECT_EQ(m->entries[2].symbol, "IBM");
        break;
      }
    }
  }
  SubscriptionEntries listed;
  strand_->Post([&] { service_->MostActives().CollectSubscriptions(listed); });
  PumpPending();
  EXPECT_EQ(listed.count("most_unusual_volume_options"), 1u);
  EXPECT_EQ(listed.size(), 8u);
}

TEST_F(RandFServiceTest, OptionAndUnderlierEntriesWithAndWithoutTheirLastInteger) {
  Connect();
  struct Case {
    bool thirteenth;
    int extra;
  } cases[] = {{false, 0}, {true, 0}, {true, 3}};
  RandFRecorder rec(strand_->Queue());
  attachment a = service_->RnFMostActivesSubscription(RnFMostActives::most_active_options, &rec);
  int seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.thirteenth) + " " + std::to_string(c.extra));
    sim_.SetOptionThirteenth(c.thirteenth);
    sim_.SetExtraFields(c.extra);
    if (seen) Fire();
    ASSERT_TRUE(PumpUntil([&] { return rec.Count(kRspMostActiveOption) == seen + 1; }));
    ++seen;
    auto* m = rec.Last<MsgRspMostActiveOption>(kRspMostActiveOption);
    ASSERT_EQ(m->entries.size(), 3u);
    for (const OptionActiveEntry& e : m->entries) {
      EXPECT_EQ(e.hasSixth, c.thirteenth);
      EXPECT_EQ(e.number[4], 5);
      EXPECT_EQ(e.text2.empty(), false);
    }
    EXPECT_EQ(m->entries[1].symbol, "!MSFT/261218C100");
  }
}

TEST_F(RandFServiceTest, BlockTradesAreRequestedOncePerConnectionAndTheHistoryIsBounded) {
  Connect();
  service_->RequestBlockTrades("IBM");
  service_->RequestBlockTrades("IBM");
  // Keys that would add requests of their own are refused.
  for (const char* bad : {"IBM|@BN1", "X@OQ", "A\nB", "\xC3\xA9"}) service_->RequestBlockTrades(bad);
  service_->RequestBlockTrades("*");
  ASSERT_TRUE(Requests("BA*", 1));
  PumpPending();
  EXPECT_EQ(sim_.CountRequests("BAIBM|"), 1u);
  EXPECT_EQ(sim_.CountRequests("BA"), 2u);
  EXPECT_EQ(sim_.CountRequests("BN"), 0u);
  EXPECT_EQ(log_.Count("Block trade key refused"), 4);

  const int kTrades = 20001;
  ASSERT_TRUE(sim_.StreamBlockTrades(kTrades));
  ASSERT_TRUE(PumpUntil([&] {
    return all_->Count(kRspBlockTradeStockUpdate) + all_->Count(kRspBlockTradeOptionUpdate) == kTrades;
  }));
  PumpPending();
  const auto& history = service_->BlockTrades();
  ASSERT_EQ(history.size(), 20000u);
  // The first trade (a stock trade, number 0) has gone; the option trade after it leads.
  auto* first = static_cast<const MsgRspBlockTradeOptionUpdate*>(Message::FromItem(history.front().get()));
  EXPECT_EQ(first->type, kRspBlockTradeOptionUpdate);
  EXPECT_EQ(first->number[0], 1);
  EXPECT_EQ(first->market, "CBOE");  // through the server's "MS" table
  EXPECT_EQ(first->code, "SLD");
  auto* last = static_cast<const MsgRspBlockTradeStockUpdate*>(Message::FromItem(history.back().get()));
  EXPECT_EQ(last->number1, 20000);
  EXPECT_EQ(last->code, "AB");
  EXPECT_EQ(service_->LastBlockTradeTime(), last->time);
  EXPECT_NE(last->time, 0);

  // A new connection asks again.
  sim_.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionLost) == 1; }));
  Connect(2);
  service_->RequestBlockTrades("IBM");
  ASSERT_TRUE(Requests("BAIBM|", 2));
  EXPECT_EQ(service_->BlockTrades().size(), 20000u);  // the history survives
}

TEST_F(RandFServiceTest, MalformedAndUnknownMessagesDeliverNothing) {
  Connect();
  int before = static_cast<int>(all_->held.size());
  // Count 5 with one entry, an unknown tag, a code cut to three characters, then a good one.
  ASSERT_TRUE(sim_.Send("BI2|0|0|5|9|AAPL|1|2|3|4|5|6|7|8@ZZwhat@"
                        "BCIBM|1|10:00:00|10.5|blk|100|LONG|1|10.6|N@BCGE|2|10:00:01|10.5|blk|100|AB|1|10.6|Q@"));
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspBlockTradeStockUpdate) == 2; }));
  PumpPending();
  EXPECT_EQ(all_->Count(kRspMostActiveUnderlier), 0);
  EXPECT_EQ(static_cast<int>(all_->held.size()), before + 2);
  EXPECT_EQ(log_.Count("Business\\Service.RandF:682"), 1);
  const auto* cut = static_cast<const MsgRspBlockTradeStockUpdate*>(Message::FromItem(all_->held[before].get()));
  EXPECT_EQ(cut->code, "LON");
  EXPECT_EQ(cut->market, "NYSE");
}

TEST_F(RandFServiceTest, PollingFollowsSubscriptionsConnectionAndRefreshRate) {
  Connect();
  RandFRecorder rec(strand_->Queue());
  attachment a = service_->RnFMostActivesSubscription(RnFMostActives::most_active_equities, &rec);
  ASSERT_TRUE(Requests("BEEQTY", 1));
  ASSERT_EQ(timers_.periods, (std::vector<int64_t>{100'000'000}));  // 10 s
  for (size_t n = 2; n <= 3; ++n) {
    Fire();
    ASSERT_TRUE(Requests("BEEQTY", n));
  }
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(kRspMostActiveStock) == 3; }));

  // The settings page changes the interval to 30 s: re-armed, and one poll at once.
  periodMs_ = 30000;
  service_->MostActives().UpdateRefreshRate();
  ASSERT_TRUE(Requests("BEEQTY", 4));
  EXPECT_EQ(timers_.periods.back(), 300'000'000);

  // A connection loss stops the timer but keeps the list; the login reply polls at once.
  sim_.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionLost) == 1; }));
  PumpPending();
  EXPECT_FALSE(timers_.live);
  Connect(2);
  ASSERT_TRUE(Requests("BEEQTY", 5));
  EXPECT_TRUE(timers_.live);

  // The last unsubscription stops the timer and detaches; nothing more leaves.
  a = attachment();
  PumpUntil([&] { return !timers_.live; });
  EXPECT_FALSE(timers_.live);
  EXPECT_FALSE(service_->MostActives().IsAttached());
  Fire();
  PumpPending();
  EXPECT_EQ(sim_.CountRequests("BEEQTY"), 5u);
}

TEST_F(RandFServiceTest, ASubscriptionWhileDisconnectedArmsTheTimerUntilTheConnectionLoss) {
  RandFRecorder rec(strand_->Queue());
  attachment a = service_->RnFMostActivesSubscription(RnFMostActives::most_trades_underlier, &rec);
  PumpPending();
  EXPECT_TRUE(timers_.live);  // armed, its requests handed to a service that is not connected
  for (int i = 0; i < 4; ++i) Fire();  // polls that could not be answered do not count
  EXPECT_TRUE(timers_.live);
  Connect();
  ASSERT_TRUE(Requests("BH3|", 1));  // the login reply polls
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(kRspMostActiveUnderlier) == 1; }));
}

// No heartbeat on this link: polls left unanswered for three periods close it, and the
// reconnection brings polling back.
TEST_F(RandFServiceTest, PollsUnansweredForThreePeriodsCloseTheLink) {
  Connect();
  RandFRecorder rec(strand_->Queue());
  attachment a = service_->RnFMostActivesSubscription(RnFMostActives::percent_risers_equities, &rec);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(kRspRnF) == 1; }));
  sim_.SetSilent(true);
  Fire();
  Fire();
  ASSERT_TRUE(Requests("BN1|0", 3));
  EXPECT_TRUE(service_->IsConnected());
  Fire();  // the third period without a reply
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionLost) == 1; }));
  EXPECT_EQ(log_.Count("No reply to the last 3 polls"), 1);
  EXPECT_EQ(sim_.CountRequests("BN1|0"), 3u);
  sim_.SetSilent(false);
  Connect(2);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(kRspRnF) == 2; }));
}

}  // namespace
