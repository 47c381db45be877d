/*
 * Feeds hand-built messages to a Summary and checks the prices, ranges, windows, subscriptions and
 * broadcasts it derives from them. Messages go straight into the summary's handler, so its own
 * fields can be checked at once, while what observers and client copies receive arrives only once
 * the test pumps the queue. Most tests start from a full snapshot and follow it with updates whose
 * volume is the day's running total, so the order of the messages decides every expected figure.
 * Subscriptions go to a fake that only logs the calls. Later tests read the same summary through
 * its extension interface, or compare it with a Quote given the same messages.
 */
#include "Business/secmaster/Summary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/ObserverSet.h"
#include "tests/support/HostedObserver.h"
#include "tests/Business/quotes/QuoteTestHost.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/SeededTimeZones.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::CurrentUtcDay;
using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;
using nbrt::kTicksPerMinute;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::Quote;

namespace IntradayMinuteStats = nbsecmaster::IntradayMinuteStats;
using nbsecmaster::Summary;
using nbsecmaster::SummaryData;
using nbsecmaster::SummaryFeeds;

namespace SorterMessages = nbsorter::SorterMessages;

namespace {

using namespace QuoteMessages;

// Builds a message and lets the caller set just the fields a test needs; the rest keep what New
// gave them. MessageIn returns a const view, hence the cast before filling. Callers must name M,
// because it cannot be deduced from a lambda. The fill function runs before Make returns, so
// lambdas may capture locals by reference.
template <class M>
NBPtr::buffer_ptr Make(std::function<void(M&)> fill) {
  NBPtr::buffer_ptr b = M::New(nullptr);
  fill(*const_cast<M*>(MessageIn<M>(b)));
  return b;
}

// Keeps the message types in arrival order and no pointer to the messages themselves, so a test
// can compare the whole list and so notice an extra broadcast as well as a lost one.
class Recorder : public Observer {
 public:
  void HandleMessage(const Message* m) override { types.push_back(m->type); }
  std::vector<uint32_t> types;
};

// Logs each call as sign, service, map and symbol, so "+1:3:EMPTY1" is a subscription to map 3 of
// service 1. The observer is ignored and nothing is ever delivered; tests supply the messages
// themselves.
struct FakeFeeds final : SummaryFeeds {
  void Subscribe(int32_t service, Map map, const std::string& symbol, Observer*) override {
    log.push_back("+" + std::to_string(service) + ":" + std::to_string(map) + ":" + symbol);
  }
  void Unsubscribe(int32_t service, Map map, const std::string& symbol, Observer*) override {
    log.push_back("-" + std::to_string(service) + ":" + std::to_string(map) + ":" + symbol);
  }
  bool ShuttingDown() const override { return shuttingDown; }
  const nbsecmaster::CurrentAccount* WorkingAccount() const override { return nullptr; }
  const nborders::SecurityMasterLink* SecurityMaster() const override { return nullptr; }
  std::vector<std::string> log;
  bool shuttingDown = false;
};

struct SummaryFixture : ::testing::Test {
  // Runs before each test body, so the main thread is attached and the time zones are loaded
  // before any summary or observer exists.
  void SetUp() override {
    rt_test::AttachMain();
    LoadSeededTimeZones();
  }

  // Calls the handler directly instead of posting, so the summary's fields are up to date on
  // return. Observers still need a pump before they see the broadcast.
  void Feed(Summary& s, const NBPtr::buffer_ptr& b) { s.HandleMessage(Message::FromItem(b.get())); }
  // Puts bid and ask one cent either side of the last price: 10.0 gives 9.99 and 10.01, which the
  // view test relies on for its bid and ask changes. The receive time is ten hours in
  // milliseconds.
  NBPtr::buffer_ptr Snapshot(double last, double high, double low, int64_t volume, double previousClose) {
    return Make<MsgRspL1>([=](MsgRspL1& m) {
      m.levelText = "Test Corp";
      m.last = last;
      m.high = high;
      m.low = low;
      m.volume = volume;
      m.prevClose = previousClose;
      m.bid = last - 0.01;
      m.ask = last + 0.01;
      m.primaryMarket = "NYSE";
      m.receiveMs = 36000000;
    });
  }
  // The volume is cumulative, so a trade is signalled by a total larger than the one before, not
  // by the price. The spread is two cents a side, unlike the snapshot's one, which shows which
  // message set the quotes last. The day's high and low travel in the first two prices; 0 stands
  // for a figure left out.
  NBPtr::buffer_ptr Update(double last, double hi, double lo, int64_t volume, int32_t ms) {
    return Make<MsgRspL1Update>([=](MsgRspL1Update& m) {
      m.bid = last - 0.02;
      m.ask = last + 0.02;
      m.bidSize = 3;
      m.askSize = 4;
      m.last = last;
      m.volume = volume;
      m.price[0] = hi;
      m.price[1] = lo;
      m.receiveMs = ms;
    });
  }
  // Owned by the fixture. Feeds() builds its pointer on an empty owner, so no reference count ever
  // deletes this member, and a summary that holds it must end before the fixture does.
  FakeFeeds feeds;
  // The fixture's feeds, as a summary holds them.
  std::shared_ptr<SummaryFeeds> Feeds() { return {std::shared_ptr<void>(), &feeds}; }
};

// A snapshot with no field set counts as no answer for the symbol: the summary gives up its
// subscription and tells observers with a single error.
TEST_F(SummaryFixture, EmptySnapshotDropsTheSubscriptionAndBroadcastsAnError) {
  Summary s("EMPTY1");
  Recorder r;
  s.Attach(&r, {ObserverSet::kAll});
  s.Subscribe(Summary::kQuote, Feeds());
  EXPECT_EQ(feeds.log, (std::vector<std::string>{"+1:0:EMPTY1", "+1:1:EMPTY1", "+1:2:EMPTY1", "+1:3:EMPTY1",
                                                  "+1:4:EMPTY1"}));
  // Cleared so that the count below covers only the calls made in response to the empty snapshot.
  feeds.log.clear();
  Feed(s, Make<MsgRspL1>([](MsgRspL1&) {}));
  rt_test::PumpUntil([&] { return !r.types.empty(); });
  EXPECT_FALSE(s.answered);
  EXPECT_FALSE(s.valid);
  EXPECT_EQ(s.SourceKindOf(), Summary::kNone);
  // Five calls, matching the five subscriptions above; only their number is checked here.
  EXPECT_EQ(feeds.log.size(), 5u);
  EXPECT_EQ(r.types, (std::vector<uint32_t>{kRspError}));
}

TEST_F(SummaryFixture, SubscriptionKinds) {
  Summary index(".SPX");
  index.Subscribe(Summary::kScanner, Feeds());
  // The scanner kind takes map 0 from service 2 and the other maps from service 1. This dotted
  // symbol gets map 5, where the stock in the previous test got maps 3 and 4.
  EXPECT_EQ(feeds.log, (std::vector<std::string>{"+2:0:.SPX", "+1:1:.SPX", "+1:2:.SPX", "+1:5:.SPX"}));
  feeds.log.clear();

  // Another kind first drops the old subscription and applies nothing.
  index.Subscribe(Summary::kQuote, Feeds());
  EXPECT_EQ(feeds.log, (std::vector<std::string>{"-2:0:.SPX", "-1:1:.SPX", "-1:2:.SPX", "-1:5:.SPX"}));
  EXPECT_EQ(index.SourceKindOf(), Summary::kNone);
  feeds.log.clear();

  // Set before the stock subscribes, since the flag is consulted at that moment: maps 1 and 2 are
  // then left out and 0, 3 and 4 remain.
  feeds.shuttingDown = true;
  Summary stock("SHUT");
  stock.Subscribe(Summary::kQuote, Feeds());
  EXPECT_EQ(feeds.log, (std::vector<std::string>{"+1:0:SHUT", "+1:3:SHUT", "+1:4:SHUT"}));
  feeds.log.clear();

  // These two kinds accept null feeds, so neither subscribing nor the explicit Unsubscribe may
  // call through the pointer.
  Summary owned("OWNED");
  owned.Subscribe(Summary::kOwnerFed, nullptr);
  owned.Unsubscribe();
  Summary none("NOFEED");
  none.Subscribe(Summary::kNoFeeds, nullptr);
  EXPECT_EQ(none.SourceKindOf(), Summary::kNoFeeds);
  EXPECT_TRUE(feeds.log.empty());
}

TEST_F(SummaryFixture, UpdatesWithAndWithoutATrade) {
  Summary s("TRD1");
  Feed(s, Snapshot(100.0, 100.5, 99.0, 1000, 98.0));
  ASSERT_TRUE(s.valid && s.answered && s.listed);
  ASSERT_TRUE(s.symData);
  // The mark starts at the snapshot's previous close, not at its last price of 100.
  EXPECT_EQ(s.symData->mark, 98.0);
  // Kept to show that an update without a trade leaves the windows alone, even though its price of
  // 101 is above the day's high.
  double windowHigh = s.windows[0].high;

  // The cumulative volume did not grow: quotes and volume only.
  Feed(s, Update(101.0, 101.0, 99.0, 1000, 36060000));
  // The quotes move, 101.0 less 0.02, while the last price of 101.0 in the same message is
  // ignored.
  EXPECT_EQ(s.bid, 100.98);
  EXPECT_EQ(s.bidSize, 3);
  EXPECT_EQ(s.last, 100.0);
  EXPECT_EQ(s.windows[0].high, windowHigh);
  EXPECT_EQ(s.updateFlags, 0);

  // 300 more at 0.01 above the day high.
  Feed(s, Update(100.51, 100.51, 99.0, 1300, 36120000));
  // Flag 1 comes with either new extreme, 4 with a new high and 2 with a new low. The size below
  // is the growth of the total, 1300 - 1000 = 300.
  EXPECT_EQ(s.updateFlags, 1 | 4);
  EXPECT_EQ(s.lastTradeSize, 300);
  EXPECT_EQ(s.lastTradeTime, 36120000);
  // State 2 means the trade went beyond the high, 1 that it only met it, and -2 that it broke the
  // low.
  EXPECT_EQ(s.dayState, 2);
  EXPECT_EQ(s.dayTrend, 2);
  EXPECT_EQ(s.extremeTime, 36120000);
  EXPECT_EQ(s.high, 100.51);
  EXPECT_EQ(s.windows[0].state, 2);
  EXPECT_EQ(s.windows[0].extremeTime, 36120000);
  // Counts only the 300 traded since the snapshot; the snapshot's own 1000 shares belong to no
  // window.
  EXPECT_EQ(s.windows[60].volume, 300);

  // At the high again: state 1, the trend stays up.
  Feed(s, Update(100.51, 100.51, 99.0, 1400, 36180000));
  EXPECT_EQ(s.dayState, 1);
  EXPECT_EQ(s.dayTrend, 2);
  // An extreme has to be exceeded, so a trade at an equal price raises no flag.
  EXPECT_EQ(s.updateFlags, 0);

  // A new low.
  Feed(s, Update(98.5, 100.51, 98.5, 1500, 36240000));
  EXPECT_EQ(s.updateFlags, 1 | 2);
  EXPECT_EQ(s.dayState, -2);
  EXPECT_EQ(s.dayTrend, -2);
}

TEST_F(SummaryFixture, UpdatesWithoutTheDaysHighAndLowTakeTheTradesPrice) {
  // The simulator's updates, like any that leave price 1 and 2 out, read a high and low of 0.
  Summary s("TRD2");
  // Gives the day a range of 99.0 to 100.5 for the steps to move. Every update below sends 0 for
  // both high and low, so the trade's price has to stand in for them.
  Feed(s, Snapshot(100.0, 100.5, 99.0, 1000, 98.0));
  struct Step {
    double last;
    int64_t volume;
    double high, low;
  } steps[] = {
      {100.2, 1100, 100.5, 99.0},  // inside the day's range: both stay
      {98.7, 1200, 100.5, 98.7},   // a new low at the trade's price, never 0
      {100.9, 1300, 100.9, 98.7},  // a new high
      {99.5, 1300, 100.9, 98.7},   // no trade (the volume stood): nothing moves
  };
  // The steps build on each other: 98.7 is below 99.0 and becomes the low, then 100.9 passes 100.5
  // and becomes the high. Were the message's 0 taken as a price, every low checked here would drop
  // to 0 and stay there.
  for (const Step& t : steps) {
    SCOPED_TRACE(t.last);
    Feed(s, Update(t.last, 0, 0, t.volume, 36060000));
    EXPECT_EQ(s.high, t.high);
    EXPECT_EQ(s.low, t.low);
    EXPECT_GT(s.windows[0].low, 0);
    EXPECT_GT(s.yearLow, 0);
  }
  // The first trade of a day without a snapshot's range sets both from its price.
  Summary fresh("TRD3");
  // High and low of 0 mean that the day has no range yet, so 50.25 must replace both, although it
  // is not below 0.
  Feed(fresh, Snapshot(50.0, 0, 0, 0, 49.0));
  Feed(fresh, Update(50.25, 0, 0, 100, 36060000));
  EXPECT_EQ(fresh.high, 50.25);
  EXPECT_EQ(fresh.low, 50.25);
  // A symbol that has never traded (no last, no previous close): its first trade is every
  // window's low and high.
  Summary unpriced("TRD4");
  // A description and quotes are enough for a valid summary, even with no price to start the
  // windows from.
  Feed(unpriced, Make<MsgRspL1>([](MsgRspL1& m) {
    m.levelText = "New Listing";
    m.bid = 5.0;
    m.ask = 5.1;
  }));
  ASSERT_TRUE(unpriced.valid);
  Feed(unpriced, Update(5.05, 5.05, 5.05, 100, 36060000));
  // Checks the shortest and the longest window the tests use; a low that started at 0 and was only
  // ever lowered would fail in both.
  for (int w : {0, 60}) {
    EXPECT_EQ(unpriced.windows[w].low, 5.05) << w;
    EXPECT_EQ(unpriced.windows[w].high, 5.05) << w;
  }
}

// An index's updates move its day's range; an index snapshot taken before the open carries
// no low, and the first value sets it.
TEST_F(SummaryFixture, IndexUpdatesMoveTheDaysRange) {
  Summary s(".IDX1");
  // An index has its own snapshot and update messages, with the value in price 1. The 0 must count
  // as absent, or it would remain the day's low through every step.
  Feed(s, Make<MsgRspIndex>([](MsgRspIndex& m) {
    m.price1 = 0;  // no value yet
    m.text1 = "Test Index";
  }));
  // The first value sets both ends of the range, 101.5 moves only the high and 99.25 only the low,
  // and 100.5 lies inside and changes neither.
  struct Step {
    double value, high, low;
  } steps[] = {
      {100.0, 100.0, 100.0},
      {101.5, 101.5, 100.0},
      {99.25, 101.5, 99.25},
      {100.5, 101.5, 99.25},
  };
  for (const Step& t : steps) {
    SCOPED_TRACE(t.value);
    Feed(s, Make<MsgRspIndexUpdate>([&](MsgRspIndexUpdate& m) { m.price1 = t.value; }));
    EXPECT_EQ(s.last, t.value);
    EXPECT_EQ(s.high, t.high);
    EXPECT_EQ(s.low, t.low);
  }
  // The open is the first value received and is not moved by later ones.
  EXPECT_EQ(s.open, 100.0);
}

TEST_F(SummaryFixture, YearHighIsReplacedOnlyWhenExceededOrUnset) {
  Summary s("YEAR1");
  Feed(s, Make<MsgRspL1>([](MsgRspL1& m) {
    m.last = 100;
    m.prevClose = 99;
    m.volume = 10;
    m.price[9] = 200;  // high extreme; no low extreme, no day low
  }));
  EXPECT_EQ(s.yearHigh, 200);
  EXPECT_EQ(s.yearLow, 0);
  // A trade whose low reads 0 leaves the year low at 0; the year high stays.
  Feed(s, Update(101, 101, 0, 20, 1000));
  EXPECT_EQ(s.yearLow, 0);
  EXPECT_EQ(s.yearHigh, 200);
  // 201 exceeds 200 and replaces the year high. The year low of 0 counts as unset, so 99 is taken
  // although it is not below 0.
  Feed(s, Update(201, 201, 99, 30, 2000));
  EXPECT_EQ(s.yearHigh, 201);
  EXPECT_EQ(s.yearLow, 99);
}

TEST_F(SummaryFixture, WindowsFromTheChart) {
  Summary s("CHART1");
  Feed(s, Snapshot(10.8, 11.0, 9.5, 300, 9.0));
  // No bars yet: the current bar has no price, so every window holds the last price alone.
  for (int w : {0, 1, 60}) {
    EXPECT_EQ(s.windows[w].high, 10.8) << w;
    EXPECT_EQ(s.windows[w].low, 10.8) << w;
  }
  // Times are in ticks of 100 nanoseconds, so 36000000000 is one hour and the sum is 15:00 UTC.
  int64_t t0 = DaysFromCivil(2024, 1, 19) * kTicksPerDay + 15 * 36000000000LL;  // 10:00 EST
  Feed(s, Make<MsgRspChartUpdate>([&](MsgRspChartUpdate& m) {
    m.barTime = t0;
    m.price = {10, 10.5, 9.5, 10, 0};
    m.volume = 100;
  }));
  Feed(s, Make<MsgRspChartUpdate>([&](MsgRspChartUpdate& m) {
    m.barTime = t0 + kTicksPerMinute;
    m.price = {10, 11, 10, 10.8, 0};
    m.volume = 200;
  }));
  // Asserted, not merely expected, because the checks further down index into the bars.
  ASSERT_EQ(s.chart.bars.size(), 2u);
  // The current bar starts one minute after the newest stored one.
  EXPECT_EQ(s.chart.currentBar.time, t0 + 2 * kTicksPerMinute);
  // Window 0 is the current (empty) bar; window 1 adds the newest stored bar.
  EXPECT_EQ(s.windows[0].high, 10.8);
  EXPECT_EQ(s.windows[0].volume, 0);
  // A window's close is the price just before its span begins, the base its change is measured
  // from. Window 0 takes the newest bar's 10.8, window 1 the older bar's 10, and window 2 has no
  // earlier bar left.
  EXPECT_EQ(s.windows[0].close, 10.8);
  EXPECT_EQ(s.windows[1].high, 11);
  EXPECT_EQ(s.windows[1].low, 10);
  EXPECT_EQ(s.windows[1].volume, 200);
  EXPECT_EQ(s.windows[1].close, 10);
  EXPECT_EQ(s.windows[2].low, 9.5);
  // Window 2 spans both stored bars: 100 + 200 = 300, with the low of 9.5 from the older one.
  // Window 60 finds no further bars and matches it.
  EXPECT_EQ(s.windows[2].volume, 300);
  EXPECT_EQ(s.windows[2].close, 9.0);  // beyond the stored bars: the previous close
  EXPECT_EQ(s.windows[60].low, 9.5);
  EXPECT_EQ(s.windows[60].volume, 300);

  // An update two minutes after the newest bar first appends a flat bar for the minute between.
  Feed(s, Make<MsgRspChartUpdate>([&](MsgRspChartUpdate& m) {
    m.barTime = t0 + 3 * kTicksPerMinute;
    m.price = {10.8, 10.9, 10.7, 10.9, 0};
    m.volume = 50;
  }));
  // Two bars, one filler and the new one. The filler repeats the close of 10.8 with no volume, so
  // the bars stay one minute apart and window N still covers N minutes.
  ASSERT_EQ(s.chart.bars.size(), 4u);
  EXPECT_EQ(s.chart.unitCount, 4u);
  EXPECT_EQ(s.chart.bars[2].time, t0 + 2 * kTicksPerMinute);
  EXPECT_EQ(s.chart.bars[2].volume, 0);
  EXPECT_EQ(s.chart.bars[2].open, 10.8);
  EXPECT_EQ(s.chart.bars[2].high, 10.8);
  EXPECT_EQ(s.chart.bars[3].close, 10.9);
}

TEST_F(SummaryFixture, ExtensionFiguresAtTheEdges) {
  Summary s("EDGE1");
  Feed(s, Snapshot(10.0, 12.0, 8.0, 6000, 10.0));
  // Windows are overwritten by hand after the snapshot; another trade or chart message could
  // recompute them.
  s.windows[0].high = 10.5;
  s.windows[0].low = 9.5;
  s.windows[0].close = 9.5;
  s.windows[0].volume = 100;
  s.windows[59].volume = 6000;
  s.windows[0].trend = -1;
  s.dayTrend = 1;
  // N counts from 1 to 60. The values just outside both ends, and a negative one, fall back to the
  // day's figures, with the previous close as the close: (12 - 8) * 100 / 10 = 40 percent.
  for (int32_t n : {0, 61, -5}) {
    EXPECT_EQ(s.WindowHigh(n), 12.0) << n;
    EXPECT_EQ(s.WindowLow(n), 8.0) << n;
    EXPECT_EQ(s.WindowClose(n), 10.0) << n;
    EXPECT_EQ(s.WindowVolume(n), 6000) << n;
    EXPECT_EQ(s.WindowTrend(n), 1) << n;
    EXPECT_EQ(s.WindowRange(n), 4.0) << n;
    EXPECT_DOUBLE_EQ(IntradayMinuteStats::RangePercent(s, n), 40.0) << n;
  }
  EXPECT_EQ(s.WindowHigh(1), 10.5);
  EXPECT_EQ(s.WindowTrend(1), -1);
  // N = 1 reads window 0: last price 10.0 less its close of 9.5.
  EXPECT_DOUBLE_EQ(s.WindowChange(1), 0.5);
  EXPECT_DOUBLE_EQ(s.WindowChangePercent(1), 0.5 * 100 / 9.5);
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::RangePercent(s, 1), 100.0 / 9.5);
  // N = 2 reads window 1. Without a close there is no base, so change and percentages answer 0
  // instead of dividing by zero.
  s.windows[1].close = 0;
  EXPECT_EQ(s.WindowChange(2), 0);
  EXPECT_EQ(s.WindowChangePercent(2), 0);
  EXPECT_EQ(IntradayMinuteStats::RangePercent(s, 2), 0);

  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, 1), 100);
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, 60), 100);
  // Past 60 the volume is the day's, but the divisor is still the N asked for.
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, 61), 6000.0 / 61);
  int64_t day = CurrentUtcDay();
  // N = 0 averages over the minutes since 09:30, counted as at least one: 6000 / 1 at the open and
  // 6000 / 60 an hour later.
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, 0, day + 570 * kTicksPerMinute), 6000);  // 09:30
  EXPECT_DOUBLE_EQ(IntradayMinuteStats::AveragePerMinute(s, 0, day + 630 * kTicksPerMinute), 100);   // 10:30
}

// What an extension reads through the view, position by position.
TEST_F(SummaryFixture, ExtensionViewAnswersByPosition) {
  Summary s("VIEW1");
  Feed(s, Snapshot(10.0, 12.0, 8.0, 6000, 10.0));
  // Filled by position: high, low, close and volume come first and the trend is sixth, so
  // reordering the window's fields would shift these values.
  s.windows[0] = {10.5, 9.5, 9.5, 100, 0, -1, 0};
  s.dayTrend = 1;
  s.open = 10.4;
  s.extra1 = 9.0;
  s.extra5 = 10.2;
  s.extra6 = 9.7;
  // Each price differs, so an answer from the wrong position shows.
  s.imbalancePrice2 = 2.0;
  s.imbalancePrice3 = 3.0;
  s.imbalancePrice4 = 4.0;
  s.imbalancePrice5 = 5.0;
  // One tick short of 3601 seconds; the view must cut the fraction off, not round it up.
  s.imbalanceTime = 36'009'999'999;
  const NimbrelTrader::N_Summary& v = s;
  EXPECT_TRUE(v.IsAnswered());
  EXPECT_TRUE(v.IsValid());
  EXPECT_STREQ(v.GetSymbol(), "VIEW1");
  EXPECT_STREQ(v.GetDescription(), "Test Corp");
  EXPECT_STREQ(v.GetPrimaryMarket(), "NYSE");
  EXPECT_TRUE(v.IsListed());
  EXPECT_EQ(v.GetMarginRate(), 25.0);  // no entry for the current account
  EXPECT_EQ(v.GetRoundLot(), 100);
  EXPECT_EQ(v.GetImbalancePrice3(), 3.0);
  EXPECT_EQ(v.GetImbalancePrice4(), 3.0);  // position 42 answers the third price again
  EXPECT_EQ(v.GetImbalancePrice5(), 5.0);
  EXPECT_EQ(v.GetImbalanceTimeSeconds(), 3600);
  EXPECT_EQ(v.GetChart(), &s.chart);

  // The figures over N bars: window N - 1, the day's when N is out of range.
  struct Case {
    int32_t n;
    double high, low, close;
    int64_t volume;
    double change;
    int32_t trend;
    double range;
  } cases[] = {
      {1, 10.5, 9.5, 9.5, 100, 0.5, -1, 1.0},
      {0, 12.0, 8.0, 10.0, 6000, 0, 1, 4.0},
      {61, 12.0, 8.0, 10.0, 6000, 0, 1, 4.0},
      {-3, 12.0, 8.0, 10.0, 6000, 0, 1, 4.0},
  };
  // The day rows show a change of 0 because the last price equals the previous close, both 10.0.
  // Each percentage uses the row's close as its base: 0.5 * 100 / 9.5 for N = 1.
  for (const Case& c : cases) {
    EXPECT_EQ(v.GetHighN(c.n), c.high) << c.n;
    EXPECT_EQ(v.GetLowN(c.n), c.low) << c.n;
    EXPECT_EQ(v.GetCloseN(c.n), c.close) << c.n;
    EXPECT_EQ(v.GetVolumeN(c.n), c.volume) << c.n;
    EXPECT_DOUBLE_EQ(v.GetChangeN(c.n), c.change) << c.n;
    EXPECT_DOUBLE_EQ(v.GetChangePercentN(c.n), c.change * 100 / c.close) << c.n;
    EXPECT_EQ(v.GetTrendN(c.n), c.trend) << c.n;
    EXPECT_DOUBLE_EQ(v.GetRangeN(c.n), c.range) << c.n;
    EXPECT_DOUBLE_EQ(v.GetRangePercentN(c.n), c.range * 100 / c.close) << c.n;
  }
  EXPECT_DOUBLE_EQ(v.GetAveragePerMinuteN(1), 100);
  EXPECT_DOUBLE_EQ(v.GetAveragePerMinuteN(75), 6000.0 / 75);

  // Changes against the previous close, then without one.
  EXPECT_NEAR(v.GetOpenChange(), 0.4, 1e-9);
  EXPECT_NEAR(v.GetOpenChangePercent(), 4.0, 1e-9);
  EXPECT_NEAR(v.GetBidChange(), -0.01, 1e-9);
  EXPECT_NEAR(v.GetAskChange(), 0.01, 1e-9);
  EXPECT_NEAR(v.GetExtra1Change(), -1.0, 1e-9);
  EXPECT_NEAR(v.GetExtra1ChangePercent(), -10.0, 1e-9);
  EXPECT_NEAR(v.GetExtra5Change(), 0.2, 1e-9);
  EXPECT_NEAR(v.GetExtra6Change(), -0.3, 1e-9);
  // The view reads the live summary, so clearing these two removes the base of the day's figures
  // and of window 0 together.
  s.previousClose = 0;
  s.windows[0].close = 0;
  EXPECT_EQ(v.GetOpenChangePercent(), 0);
  EXPECT_EQ(v.GetExtra1ChangePercent(), 0);
  EXPECT_EQ(v.GetChangeN(1), 0);
  EXPECT_EQ(v.GetChangePercentN(1), 0);
  EXPECT_EQ(v.GetChangePercentN(0), 0);
  EXPECT_EQ(v.GetRangePercentN(0), 0);
}

TEST_F(SummaryFixture, RefusedSummaryTellsANewExtensionObserver) {
  Summary s("NOPE1");
  // Set before the observer attaches: the error is sent in answer to the attach, as no message is
  // fed here.
  s.refused = true;
  nbtest::HostedObserver<Recorder> r;
  NimbrelTrader::N_Summary& v = s;
  const int64_t all = ObserverSet::kAll;
  v.N_Attach(r.Extension(), &all, 1);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !r.types.empty(); }));
  EXPECT_EQ(r.types, (std::vector<uint32_t>{kRspError}));
  // Detached before the second half, so that the count of 1 at the end shows it heard nothing
  // more.
  v.N_Detach(r.Extension());

  // Served again after a subscription: no error for the next observer.
  s.Subscribe(Summary::kNoFeeds, nullptr);
  nbtest::HostedObserver<Recorder> quiet;
  v.N_Attach(quiet.Extension(), &all, 1);
  // Sent as a marker. Waiting for an error that never comes would prove nothing, but a list
  // holding this type alone shows that no error came before it.
  Feed(s, Make<MsgRspLULD>([](MsgRspLULD&) {}));
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !quiet.types.empty(); }));
  EXPECT_EQ(quiet.types, (std::vector<uint32_t>{kRspLULD}));
  EXPECT_EQ(r.types.size(), 1u);
  v.N_Detach(quiet.Extension());
}

TEST_F(SummaryFixture, SummaryCopyViewCarriesTheSymbol) {
  NBPtr::buffer_ptr b = SorterMessages::MsgSummaryInit::New();
  auto* init = const_cast<SorterMessages::MsgSummaryInit*>(MessageIn<SorterMessages::MsgSummaryInit>(b));
  init->symbol = "COPY1";
  const NimbrelTrader::N_Message* view = Message::FromItem(b.get())->ExtensionView();
  // Asserted because the following lines dereference the view, which borrows from the buffer
  // above.
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetMessageType(), SorterMessages::kMsgSummaryInit);
  EXPECT_STREQ(view->GetSymbol(), "COPY1");
  EXPECT_NE(dynamic_cast<const NimbrelTrader::N_MsgClientSummaryInit*>(view), nullptr);
}

// A client takes the carried copy whole but for the refusal flag: a refusal is the host's
// word about this summary, not about its source.
TEST_F(SummaryFixture, SummaryInitCopiesEveryFieldButTheRefusal) {
  // Both directions are needed: a copied flag would turn the first client refused and clear the
  // second.
  struct Case {
    bool sourceRefused, clientRefused;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    Summary client("COPY2");
    client.refused = c.clientRefused;
    NBPtr::buffer_ptr b = SorterMessages::MsgSummaryInit::New();
    auto* init = const_cast<SorterMessages::MsgSummaryInit*>(MessageIn<SorterMessages::MsgSummaryInit>(b));
    init->symbol = "COPY2";
    init->last = 12.5;
    init->refused = c.sourceRefused;
    Feed(client, b);
    EXPECT_EQ(client.last, 12.5);
    EXPECT_EQ(client.refused, c.clientRefused) << c.sourceRefused;
  }
}

TEST_F(SummaryFixture, AddClientSendsACopyThenEveryMessage) {
  Summary source("CLIENT1");
  Feed(source, Snapshot(50.0, 51.0, 49.0, 500, 49.5));
  // Taken before the client is added, as the base for the slot counts below.
  size_t before = source.Set()->SlotCount();
  {
    // The inner scope ends the copy while the source lives on, which is what must free its slot.
    Summary copy("CLIENT1");
    copy.Subscribe(Summary::kNoFeeds, nullptr);
    Recorder r;
    copy.Attach(&r, {ObserverSet::kAll});
    source.AddClient(copy.Slot());
    ASSERT_TRUE(rt_test::PumpUntil([&] { return !r.types.empty(); }));
    EXPECT_EQ(r.types[0], SorterMessages::kMsgSummaryInit);
    EXPECT_EQ(copy.last, 50.0);
    EXPECT_EQ(copy.high, 51.0);
    EXPECT_EQ(copy.description, "Test Corp");
    EXPECT_EQ(copy.windows[5].low, source.windows[5].low);
    EXPECT_EQ(copy.symData, source.symData);  // the table's one entry
    EXPECT_EQ(source.Set()->SlotCount(), before + 1);

    // The copy works the trade out from the forwarded update: 700 less the 500 it received with
    // the initial copy gives a size of 200.
    Feed(source, Update(51.5, 51.5, 49.0, 700, 40000000));
    rt_test::PumpUntil([&] { return copy.last == 51.5; });
    EXPECT_EQ(copy.last, 51.5);
    EXPECT_EQ(copy.lastTradeSize, 200);
  }
  // The client's slot left the source's set with the client.
  rt_test::PumpUntil([&] { return source.Set()->SlotCount() == before; });
  EXPECT_EQ(source.Set()->SlotCount(), before);
  // An extension observer attaches and detaches through the observable pair.
  {
    nbtest::HostedObserver<Recorder> r;
    const int64_t codes[] = {QuoteMessages::kRspL1Update};
    source.N_Attach(r.Extension(), codes, 1);
    // Attaching and detaching an extension observer changes the count at once, whereas the
    // client's slot above is waited for with a pump.
    EXPECT_EQ(source.Set()->SlotCount(), before + 1);
    source.N_Detach(r.Extension());
    EXPECT_EQ(source.Set()->SlotCount(), before);
  }
}

TEST_F(SummaryFixture, SummaryForSorterRunsOnTheOwnersQueue) {
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  {
    // Adds nothing but a constructor that takes a queue, which ties the owner to the strand and
    // not to the test's thread.
    class Owner final : public Observer {
     public:
      using Observer::Observer;
    } sorterOwner(strand->Queue());
    auto s = Summary::SummaryForSorter("SORT1", sorterOwner);
    EXPECT_EQ(s->Queue(), strand->Queue());
    EXPECT_EQ(s->GetName(), "Summary SORT1");
    // The test thread is not the strand's, so the summary must not take it for its owner.
    EXPECT_FALSE(s->IsOnOwnerThread());
  }
  // The summary and its owner have already ended with the scope above; the strand is released next
  // and the port drained last.
  strand.reset();
  port.Drain();
}

TEST_F(SummaryFixture, ImbalanceIndicationAndBands) {
  Summary s("IMB1");
  Feed(s, Make<MsgRspOrderImbalance>([](MsgRspOrderImbalance& m) {
    m.signFlag = '+';
    m.buyShares = 10;
    m.sellShares = 20;
    m.volume = 30;
    m.referencePrice = 1;
    m.clearingPrice = 2;
    m.nearPrice = 3;
    m.farPrice = 4;
    m.continuousBookClearingPrice = 5;
    m.closingOnlyClearingPrice = 6;
    m.crossType = 'B';
    m.market = 'O';
    m.regulatory = '0';
    m.regBuyShares = 7;
    m.regSellShares = 8;
    m.time = 123;
  }));
  EXPECT_EQ(s.imbalanceFigure3, 30);
  // The regulatory letter is '0', yet the pair is taken because nothing was stored before. The
  // next message brings 9 and 9 with the same letter and is ignored.
  EXPECT_EQ(s.imbalancePairA, 7);  // both were 0
  EXPECT_EQ(s.imbalancePrice6, 6);
  EXPECT_EQ(s.imbalanceLetter1, 'B');
  Feed(s, Make<MsgRspOrderImbalance>([](MsgRspOrderImbalance& m) {
    m.signFlag = '+';
    m.regulatory = '0';
    m.regBuyShares = m.regSellShares = 9;
  }));
  EXPECT_EQ(s.imbalancePairA, 7);  // kept: the pair letter is not '1'
  // A message with only a time clears the pair and blanks the letter, but its time is still
  // stored.
  Feed(s, Make<MsgRspOrderImbalance>([](MsgRspOrderImbalance& m) { m.time = 456; }));
  EXPECT_EQ(s.imbalancePairA, 0);
  EXPECT_EQ(s.imbalanceLetter1, ' ');
  EXPECT_EQ(s.imbalanceTime, 456);

  Feed(s, Make<MsgRspIndicationUpdate>([](MsgRspIndicationUpdate& m) {
    m.price1 = 1.5;
    m.price2 = 2.5;
    m.number = 3;
  }));
  Feed(s, Make<MsgRspLULD>([](MsgRspLULD& m) {
    m.indicator = 'A';
    m.band1 = 9;
    m.band2 = 11;
  }));
  EXPECT_EQ(s.indicationCount, 3);
  EXPECT_EQ(s.luldLetter, 'A');
  EXPECT_EQ(s.luldPriceHigh, 11);
}

// A parsed snapshot with its trailing figures (price 9 = 12 through count 6 = 19 and a date),
// then an update whose price change is 0.37: the summary and the quote keep every figure in the
// same place, and the update refreshes only the price 10 figure, in both.
TEST_F(SummaryFixture, Level1FiguresLandWhereTheQuoteKeepsThem) {
  QuoteParserRig rig;
  auto parse = [&rig](const std::string& wire) {
    NBPtr::buffer_ptr p = rig.Text(wire);
    EXPECT_TRUE(p) << wire;
    return p;
  };
  const NBPtr::buffer_ptr snapshot =
      parse("1RAAPL|txt||F|10|11|9|1000|1|9.5|E|9.9|10.1|1|2|N|x|5|0|9.6|9.7|A||B|2|3|4|5|6|7|8|9|10|11|12|13|14|15|"
            "16|17|18|19|20261217|@");
  const NBPtr::buffer_ptr update = parse("1UAAPL|N|9.9|10.1|1|2|5|1100|A|5|5|1|1|3|4|1|800|37|@");
  ASSERT_TRUE(snapshot && update);
  // Confirms that the wire's 37 parses to 0.37, so a failure further down points at the storing
  // and not at the parser.
  ASSERT_DOUBLE_EQ(MessageIn<MsgRspL1Update>(update)->priceChange, 0.37);

  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(std::make_shared<GlobalQuoteData>());
  auto quote = Observer::make_shared_d<Quote>(nbmarketdata::NoSessionMarketData());
  quote->symbol = "AAPL";
  Summary s("AAPL");

  using Q = Quote;
  // Pairs a slot of the summary with a reader for the quote's field, as the quote spreads the same
  // figures over two groups and numbers them differently: count 3 is figure 5 there.
  struct Slot {
    SummaryData::LevelFigure slot;
    std::function<double(const Q&)> quoteFigure;
    double afterSnapshot, afterUpdate;
  };
  const Slot slots[] = {
      {SummaryData::kLevelPrice9, [](const Q& q) { return q.level1A.figure1; }, 12, 12},
      {SummaryData::kLevelCount3, [](const Q& q) { return double(q.level1A.figure5); }, 13, 13},
      {SummaryData::kLevelPrice10, [](const Q& q) { return q.level1A.figure7; }, 14, 0.37},
      {SummaryData::kLevelPrice11, [](const Q& q) { return q.level1A.figure6; }, 15, 15},
      {SummaryData::kLevelCount4, [](const Q& q) { return double(q.level1D.figure1); }, 16, 16},
      {SummaryData::kLevelCount5, [](const Q& q) { return double(q.level1D.figure2); }, 17, 17},
      {SummaryData::kLevelPrice12, [](const Q& q) { return q.level1D.figure3; }, 18, 18},
      {SummaryData::kLevelCount6, [](const Q& q) { return double(q.level1D.figure4); }, 19, 19},
  };
  auto check = [&](bool afterUpdate) {
    for (const Slot& c : slots) {
      const double expected = afterUpdate ? c.afterUpdate : c.afterSnapshot;
      EXPECT_DOUBLE_EQ(s.levelFigures[c.slot], expected) << "slot " << c.slot << (afterUpdate ? " after the update" : "");
      EXPECT_DOUBLE_EQ(c.quoteFigure(*quote), expected) << "slot " << c.slot << (afterUpdate ? " after the update" : "");
    }
    // Packs the year in the low 16 bits, the month from bit 16 and the day from bit 24; a month of
    // 12 adds 786432. It is checked after both messages, so the update must leave it alone.
    const uint32_t date = 2026u | 12u << 16 | 17u << 24;
    EXPECT_EQ(s.levelDate, date);
    EXPECT_EQ(static_cast<uint32_t>(quote->level1D.date), date);
  };
  // Walks over addresses so that comparing with &update tells which expectations apply. Both
  // receivers get the same message before either is checked.
  for (const NBPtr::buffer_ptr* m : {&snapshot, &update}) {
    Feed(s, *m);
    quote->HandleMessage(Message::FromItem(m->get()));
    check(m == &update);
  }
}

// The trade price before the last one: kept when a trade moves the price, reset by a snapshot.
TEST_F(SummaryFixture, PreviousTradePriceFollowsTradesThatMoveThePrice) {
  Summary s("PREV1");
  struct Step {
    const char* what;
    NBPtr::buffer_ptr message;
    double tradeLast, previousTradeLast;
  };
  // Order matters, as each row depends on the total and the price left by the one before. Rows
  // whose volume does not grow carry a different price, 10.40 or 10.30, to show that it is
  // ignored.
  const Step steps[] = {
      {"snapshot", Snapshot(10.00, 10.50, 9.50, 1000, 9.80), 10.00, 0},
      {"quotes only", Update(10.40, 10.50, 9.50, 1000, 1000), 10.00, 0},
      {"trade up", Update(10.10, 10.50, 9.50, 1100, 2000), 10.10, 10.00},
      {"trade at the same price", Update(10.10, 10.50, 9.50, 1200, 3000), 10.10, 10.00},
      {"quotes only again", Update(10.30, 10.50, 9.50, 1200, 4000), 10.10, 10.00},
      {"trade down", Update(10.05, 10.50, 9.50, 1300, 5000), 10.05, 10.10},
      {"new snapshot", Snapshot(10.20, 10.50, 9.50, 1400, 9.80), 10.20, 0},
  };
  for (const Step& step : steps) {
    Feed(s, step.message);
    EXPECT_EQ(s.tradeLast, step.tradeLast) << step.what;
    EXPECT_EQ(s.previousTradeLast, step.previousTradeLast) << step.what;
  }
}

}  // namespace
