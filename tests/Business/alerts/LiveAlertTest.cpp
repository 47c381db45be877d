/*
 * Runs live alerts inside a real configuration section, with the quote feed, popup and ticker
 * source replaced by test doubles. Adding a row to the section's AlertMap and flushing starts the
 * running alert; messages are then handed straight to it, so no server is involved. The outcome is
 * read from the row, the alert log, the posted lines and the recorded feed calls. Work on the
 * configuration is done on its strand and followed by FlushChanges before the checks look at the
 * result.
 */
#include "Business/alerts/LiveAlert.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Business/news/TickerAlertMessages.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfig.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "runtime/Observable.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/PostedLines.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;

using nbconfig::AddAlert;
using nbconfig::AlertDesc;
using nbconfig::AlertLogEntry;
using nbconfig::AlertParams;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::StrandPtr;

using nbrt::DaysFromCivil;

using nbalerts::AlertColor;
using nbalerts::AlertEnvironment;
using nbalerts::AlertFeed;
using nbalerts::AlertPopupRequest;
using nbalerts::AlertPopupsInCreation;
using nbalerts::InstallLiveAlerts;
using nbalerts::LiveAlert;

namespace TickerAlertMessages = nbnews::TickerAlertMessages;

namespace {

using namespace QuoteMessages;

// Writes each call down as text, "+" for subscribe and "-" for unsubscribe, in the order made. The
// trade and index removals also carry their flags argument, so a test can check the value passed.
struct RecordingFeed : AlertFeed {
  std::vector<std::string> calls;
  void SubscribeL1Static(const std::string& s, const Observer*) override { calls.push_back("+static " + s); }
  void UnsubscribeL1Static(const std::string& s, const Observer*) override { calls.push_back("-static " + s); }
  void SubscribeL1(const std::string& s, const Observer*) override { calls.push_back("+l1 " + s); }
  void UnsubscribeL1(const std::string& s, const Observer*) override { calls.push_back("-l1 " + s); }
  void SubscribeTrades(const std::string& s, const Observer*) override { calls.push_back("+trades " + s); }
  void UnsubscribeTrades(const std::string& s, const Observer*, int32_t f) override {
    calls.push_back("-trades " + s + " " + std::to_string(f));
  }
  void SubscribeIndex(const std::string& s, const Observer*) override { calls.push_back("+index " + s); }
  void UnsubscribeIndex(const std::string& s, const Observer*, int32_t f) override {
    calls.push_back("-index " + s + " " + std::to_string(f));
  }
};

// The environment holds raw pointers to members of this fixture. config is declared before feed,
// ticker and log and would be destroyed after them, so TearDown has to reset it while they still
// exist.
struct AlertFixture : ::testing::Test {
  StrandPtr strand = cfgtest::MainStrand();
  std::unique_ptr<QVConfig> config;
  QVConfigAlerts* section = nullptr;
  RecordingFeed feed;
  Observable ticker;
  std::vector<AlertPopupRequest> popups;
  nbtest::PostedLines log;  // the message log's lines
  std::shared_ptr<AlertEnvironment> env = std::make_shared<AlertEnvironment>();

  void SetUp() override {
    cfgtest::OnStrand(strand, [&] {
      config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
      section = config->Alerts();
      config->SetupBeneficial(true);
      config->NotifyAllWatchers();
    });
    env->section = section;
    env->config = config.get();
    env->feed = &feed;
    env->messages = &log.Log();
    env->tickerAlert = [this] { return &ticker; };
    // A blocked index still gets its row, but no subscription is made for it.
    env->indexBlocked = [](const std::string& s) { return s == ".CHARGED"; };
    // The decimals shape the fired text: 0.1234 reads "$0.1234" for PENNY, while 120.5 reads
    // "$120.50" for IBM.
    env->priceDecimals = [](const std::string& s) { return s == "PENNY" ? 4 : 2; };
    env->popup = [this](const AlertPopupRequest& r) {
      // The counter must be up while the popup is being made and back to 0 once Fire has returned.
      EXPECT_EQ(AlertPopupsInCreation(), 1);
      popups.push_back(r);
    };
    InstallLiveAlerts(env);
  }
  void TearDown() override {
    // The alerts go down with the configuration, on its strand; pumping afterwards lets work they
    // posted run before the other members are destroyed.
    cfgtest::OnStrand(strand, [&] { config.reset(); });
    cfgtest::PumpPending();
  }
  // Adds the row; the section starts its running alert.
  LiveAlert* Add(const AlertDesc& d, AlertParams p = {}) {
    // The row must be new, since AddAlert answers false for one that exists. The returned pointer
    // is owned by the section and must not be used once the alert has fired or its row is removed.
    bool added = false;
    cfgtest::OnStrand(strand, [&] {
      added = AddAlert(section->AlertMap, d, p);
      config->FlushChanges();
    });
    EXPECT_TRUE(added);
    return Live(d);
  }
  // The lookup ignores the direction in the key: a description written with direction 0 still
  // finds the alert after its row has learned 1 or 2.
  LiveAlert* Live(const AlertDesc& d) {
    auto it = section->LiveAlerts().find(d);
    return it == section->LiveAlerts().end() ? nullptr : dynamic_cast<LiveAlert*>(it->second.get());
  }
  void Deliver(LiveAlert* a, const Message& m) {
    cfgtest::OnStrand(strand, [&] {
      // Handling the message may fire the alert and so end it; the pointer is not touched after
      // this call.
      a->HandleMessage(&m);
      config->FlushChanges();
    });
  }
};

std::unique_ptr<Message> L1(double last, int64_t volume, double bid = 0, double ask = 0) {
  auto m = std::make_unique<MsgRspL1>();
  m->last = last;
  m->volume = volume;
  m->bid = bid;
  m->ask = ask;
  return m;
}
// A trade counts as a price only with the flag bit set, hence the default of 1.
std::unique_ptr<Message> Trade(double price, int32_t size, int32_t flags = 1) {
  auto m = std::make_unique<MsgRspTRADEUpdate>();
  m->price = price;
  m->size = size;
  m->flags = flags;
  return m;
}
std::unique_ptr<Message> Change(int64_t volume) {
  auto m = std::make_unique<MsgRspL1Change>();
  m->volume = volume;
  return m;
}
std::unique_ptr<Message> Index(const std::string& symbol, double value) {
  auto m = std::make_unique<MsgRspIndexUpdate>();
  m->text = symbol;
  m->price1 = value;
  return m;
}

// Each case feeds its messages one at a time and notes after which one the row disappears, which
// is the sign that the alert fired. A row with direction 0 learns its side from the first price:
// with a level of 100, a price of 105 gives 1, so 101 does nothing and 100 fires.
TEST_F(AlertFixture, EvaluationTable) {
  struct Case {
    const char* name;
    // Symbol, price level, volume level, direction. A price level of 0 beside a volume level
    // leaves volume as the sole condition, and the reverse holds too.
    AlertDesc desc;
    // 0 takes the last price, 1 the bid.
    uint8_t priceSource;
    // Factories instead of messages, because the initializer list copies the cases and a
    // unique_ptr cannot be copied.
    std::vector<std::function<std::unique_ptr<Message>()>> messages;
    int firedAfter;  // index of the message after which it fires, -1: never
    uint8_t direction;  // the row's direction at the end (when it has not fired)
  };
  // Volume adds up from the snapshot: 600 + 300 = 900 is short of 1000, and another 100 fires. A
  // level 1 change replaces the total instead: after 900, a change to 100 and a trade of 100 leave
  // 200, where adding would have fired already. With both levels set, both must be met: 99 is
  // below 100 from the start, but the volume runs 10, 510, 1010. In the bid case the last price of
  // 90 would fire at once if it were used. The .SPA value is ignored as another index's.
  const std::vector<Case> cases = {
      {"below the market learns 1, fires at or below", {"IBM", 100, 0, 0}, 0,
       {[] { return L1(105, 0); }, [] { return Trade(101, 10); }, [] { return Trade(100, 10); }}, 2, 1},
      {"above the market learns 2, fires at or above", {"IBM", 110, 0, 0}, 0,
       {[] { return L1(105, 0); }, [] { return Trade(109.99, 10); }, [] { return Trade(110.5, 10); }}, 2, 2},
      {"equal price fires at once", {"IBM", 105, 0, 0}, 0, {[] { return L1(105, 0); }}, 0, 0},
      {"no last price evaluates nothing", {"IBM", 105, 0, 0}, 0, {[] { return L1(0, 500); }}, -1, 0},
      {"trade without the flag bit is no price", {"IBM", 100, 0, 1}, 0, {[] { return Trade(99, 10, 0); }}, -1, 1},
      {"bid source", {"IBM", 100, 0, 1}, 1, {[] { return L1(90, 0, 101, 102); }, [] { return L1(90, 0, 100, 102); }}, 1, 1},
      {"volume only: snapshot plus trades", {"IBM", 0, 1000, 0}, 0,
       {[] { return L1(5, 600); }, [] { return Trade(5, 300); }, [] { return Trade(5, 100); }}, 2, 0},
      {"a level 1 change resets the volume", {"IBM", 0, 1000, 0}, 0,
       {[] { return L1(5, 900); }, [] { return Change(100); }, [] { return Trade(5, 100); }, [] { return Change(1000); }}, 3, 0},
      {"price before volume does not fire", {"IBM", 100, 1000, 1}, 0,
       {[] { return L1(99, 10); }, [] { return Trade(99, 500); }, [] { return Trade(99, 500); }}, 2, 1},
      {"index forms: with and without the dot", {".DJIA", 34000, 0, 2}, 0,
       {[] { return Index(".SPA", 35000); }, [] { return Index("INDU", 33000); }, [] { return Index(".INDU", 34000); }}, 2, 2},
      {"plain index subscribes to itself", {".VIX", 20, 0, 0}, 0, {[] { return Index("VIX", 19); }}, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlertParams p;
    p.priceSource = c.priceSource;
    LiveAlert* a = Add(c.desc, p);
    ASSERT_NE(a, nullptr);
    int fired = -1;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      // Looked up afresh for each message, so that an alert that vanished is reported here and not
      // used through a stale pointer.
      LiveAlert* live = Live(c.desc);
      ASSERT_NE(live, nullptr) << "the alert is gone before message " << i;
      auto m = c.messages[i]();
      Deliver(live, *m);
      if (!section->AlertMap.Find(c.desc)) {
        fired = static_cast<int>(i);
        break;
      }
    }
    EXPECT_EQ(fired, c.firedAfter);
    if (fired < 0) {
      EXPECT_EQ(section->AlertMap.Keys().at(0).direction, c.direction);
      // An unfired row has to go before the next case. The flagless trade case leaves IBM at 100,
      // and the bid case adds that same key, which AddAlert would refuse.
      cfgtest::OnStrand(strand, [&] {
        section->AlertMap.Remove(c.desc);
        config->FlushChanges();
      });
    }
    EXPECT_TRUE(section->LiveAlerts().empty());
  }
}

TEST_F(AlertFixture, DkidxFiresFromTheTickerAlertFeedAtZeroAndBelow) {
  LiveAlert* a = Add({".DKIDX", -5, 0, 0});
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(cfgtest::PumpUntil([&] { return ticker.Set()->SlotCount() == 1; }));
  // Even the default-built message counts as a reading and teaches the direction, unlike a level 1
  // message whose last price is 0.
  TickerAlertMessages::MsgAlertDkidx zero;
  Deliver(a, zero);  // above the level: direction 1
  ASSERT_EQ(section->AlertMap.Keys().at(0).direction, 1);
  cfgtest::OnStrand(strand, [&] {
    Live({".DKIDX", -5, 0, 0})->OnDkidx(-4);
    config->FlushChanges();
  });
  EXPECT_TRUE(log.All().empty());
  // -4 was still above -5 and posted nothing; -6 is at or below it and fires. The text names the
  // level, not the reading, and has no dollar sign.
  cfgtest::OnStrand(strand, [&] {
    Live({".DKIDX", -5, 0, 0})->OnDkidx(-6);
    config->FlushChanges();
  });
  ASSERT_EQ(log.All().size(), 1u);
  EXPECT_EQ(std::get<0>(log.All()[0]), ".DKIDX reached -5.00");
  EXPECT_TRUE(cfgtest::PumpUntil([&] { return ticker.Set()->SlotCount() == 0; }));
}

TEST_F(AlertFixture, FiringShowsLogsRemovesAndPosts) {
  plat::ManualUtcClock clock(17000000000000000);
  // The global clock now points at a local object, so it is reset to null before the test ends.
  plat::SetUtcClock(&clock);
  AlertParams p;
  p.colorIndex = 1;
  p.note = "take profit";
  p.playSound = true;
  p.soundIndex = 4;
  const struct {
    AlertDesc desc;
    std::string text;
  } cases[] = {
      {{"IBM", 120.5, 1000000, 2}, "IBM reached $120.50 and volume 1,000,000 take profit"},
      {{"PENNY", 0.1234, 0, 2}, "PENNY reached $0.1234 take profit"},
      {{"VOL", 0, 250000, 0}, "VOL reached volume 250,000 take profit"},
  };
  cfgtest::OnStrand(strand, [&] {
    // The stored dialog origin must come back as the popup's left and top.
    section->AlertDlgLeftOrigin.value = 40;
    section->AlertDlgTopOrigin.value = 60;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    log.Clear();
    popups.clear();
    LiveAlert* a = Add(c.desc, p);
    ASSERT_NE(a, nullptr);
    // Larger than any level here, to show that the text quotes the level, 1,000,000, and not the
    // total reached.
    a->accumulatedVolume = 2000000;
    cfgtest::OnStrand(strand, [&] {
      a->Fire();
      config->FlushChanges();
    });
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].symbol, c.desc.symbol);
    EXPECT_EQ(popups[0].left, 40);
    EXPECT_EQ(popups[0].top, 60);
    EXPECT_EQ(popups[0].soundIndex, 4);
    EXPECT_EQ(AlertPopupsInCreation(), 0);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0], std::make_tuple(c.text, 0, 0xFF00FFu));
    EXPECT_EQ(section->AlertMap.Find(c.desc), nullptr);
    EXPECT_TRUE(section->LiveAlerts().empty());
    // Entries of earlier cases stay in the alert log, so the newest is the one with the highest
    // key, and that key is also its number.
    const AlertLogEntry& e = section->AlertLog.value.rbegin()->second;
    EXPECT_EQ(e.message, c.text);
    EXPECT_EQ(e.note, "take profit");
    EXPECT_EQ(e.time, 17000000000000000);
    EXPECT_EQ(e.color, 0xFF00FFu);
    EXPECT_EQ(e.number, section->AlertLog.value.rbegin()->first);
  }
  EXPECT_EQ(feed.calls.back(), "-l1 VOL");
  plat::SetUtcClock(nullptr);
}

TEST_F(AlertFixture, SubscriptionsMadeAndRemoved) {
  AlertParams bid;
  bid.priceSource = 1;
  LiveAlert* stock = Add({"IBM", 100, 0, 0});
  LiveAlert* byBid = Add({"MSFT", 100, 0, 0}, bid);
  Add({".DJIA", 100, 0, 0});
  Add({".CHARGED", 100, 0, 0});
  // A price alert takes the static data plus either trades or level 1, by its price source. .DJIA
  // is requested as .INDU, and .CHARGED is blocked, so it leaves no call.
  EXPECT_EQ(feed.calls, (std::vector<std::string>{"+static IBM", "+trades IBM", "+static MSFT", "+l1 MSFT", "+index .INDU"}));
  EXPECT_TRUE(stock->subscribed && byBid->subscribed);
  feed.calls.clear();
  cfgtest::OnStrand(strand, [&] {
    section->AlertMap.ResetToDefault(true);
    config->FlushChanges();
  });
  // Sorted because the order in which the alerts end is not part of the check. A stock alert drops
  // both level 1 and trades, whichever of them it had subscribed to.
  std::sort(feed.calls.begin(), feed.calls.end());
  EXPECT_EQ(feed.calls, (std::vector<std::string>{"-index .INDU 1", "-l1 IBM", "-l1 MSFT", "-static IBM", "-static MSFT",
                                                  "-trades IBM 1", "-trades MSFT 1"}));
  // A quote-server error stops the alert; its row stays.
  LiveAlert* again = Add({"IBM", 100, 0, 0});
  Deliver(again, MsgRspError());
  EXPECT_FALSE(again->subscribed);
  EXPECT_NE(section->AlertMap.Find({"IBM", 100, 0, 0}), nullptr);
  // The alert has already stopped; a late connection loss must simply pass through it.
  Deliver(again, InternalMessages::MsgConnectionLost(nullptr, "", false));
}

TEST_F(AlertFixture, ExpiryWithAnInjectedClock) {
  // 2026-03-10 13:00 in New York.
  plat::ManualUtcClock clock((DaysFromCivil(2026, 3, 10) * 24 + 17) * 3600 * plat::kTicksPerSecond);
  plat::SetUtcClock(&clock);
  // never keeps its expiry fields at their defaults, which means no expiry.
  AlertParams today, tomorrow, never;
  today.expiryYear = tomorrow.expiryYear = 2026;
  today.expiryMonth = tomorrow.expiryMonth = 3;
  today.expiryDay = 10;
  tomorrow.expiryDay = 11;
  cfgtest::OnStrand(strand, [&] {
    // An alert is valid only before its expiry day begins in New York, so one for the 10th is
    // refused at 13:00 on the 10th.
    EXPECT_FALSE(AddAlert(section->AlertMap, {"A", 1, 0, 0}, today));
    EXPECT_TRUE(AddAlert(section->AlertMap, {"B", 1, 0, 0}, tomorrow));
    EXPECT_TRUE(AddAlert(section->AlertMap, {"C", 1, 0, 0}, never));
    EXPECT_FALSE(AddAlert(section->AlertMap, {"", 1, 0, 0}, never));
    // An existing row takes new parameters, and the answer is false.
    never.note = "changed";
    // Direction 2 does not make this a new row: it matches the C row stored with 0, and only the
    // note changes.
    EXPECT_FALSE(AddAlert(section->AlertMap, {"C", 1, 0, 2}, never));
  });
  EXPECT_EQ(section->AlertMap.Size(), 2u);
  EXPECT_EQ(section->AlertMap.Find({"C", 1, 0, 0})->value.note, "changed");
  // Past midnight in New York the alert of the 11th is no longer valid.
  clock.Set((DaysFromCivil(2026, 3, 11) * 24 + 4) * 3600 * plat::kTicksPerSecond + plat::kTicksPerSecond);
  // 04:00:01 UTC is one second past midnight in New York, four hours behind on that date. The row
  // is still in the map; just its validity has ended.
  EXPECT_FALSE(section->AlertMap.Find({"B", 1, 0, 0})->IsValid());
  plat::SetUtcClock(nullptr);
}

// Direction is part of the stored key, so learning it means replacing the row. That must not look
// like a removal and an addition, which would end the running alert and lose its state.
TEST_F(AlertFixture, StoreDirectionReplacesTheRowAndKeepsTheAlertRunning) {
  LiveAlert* a = Add({"IBM", 120.5, 0, 0});
  Deliver(a, *L1(125, 0));
  ASSERT_EQ(section->AlertMap.Size(), 1u);
  // The last field is the learned direction: 125 is above 120.50, so the alert now waits for a
  // fall.
  EXPECT_EQ(section->AlertMap.Keys()[0].ToText(), "IBM_120.50_0_1");
  EXPECT_EQ(Live({"IBM", 120.5, 0, 0}), a) << "the running alert stays";
  EXPECT_EQ(a->direction, 1);
  EXPECT_TRUE(log.All().empty());
}

}  // namespace

// The alert colours as the windows draw them (0x00BBGGRR): yellow, pink, white beyond.
TEST(AlertColorTest, YellowPinkAndWhite) {
  EXPECT_EQ(AlertColor(0), 0x00FFFFu);
  EXPECT_EQ(AlertColor(1), 0xFF00FFu);
  EXPECT_EQ(AlertColor(2), 0xFFFFFFu);
  // An index below the range falls back to white as well.
  EXPECT_EQ(AlertColor(-1), 0xFFFFFFu);
}
