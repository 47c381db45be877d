/*
 * Checks how clock values pushed into two groups of rings per symbol become a heat figure, and how
 * a set orders its symbols by that heat. Bumps come either from direct calls or from quote
 * messages, which the set also answers with broadcasts to its observers. The clock and the feeds
 * are global hooks, so a test installs them before building a set and takes them out once the set
 * is gone.
 */
#include "Business/secmaster/Thermograph.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/runtime/RuntimeTestSupport.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbsecmaster::ClockCircularVector;
using nbsecmaster::SetThermographClock;
using nbsecmaster::SetThermographFeeds;
using nbsecmaster::Thermograph;
using nbsecmaster::ThermographCollection;
using nbsecmaster::ThermographFeeds;
using nbsecmaster::ThermographFilteredSet;
namespace ThermographMessages = nbsecmaster::ThermographMessages;
using nbsecmaster::ThermographSet;

namespace {

using namespace QuoteMessages;

// Replaces the global clock with a value the test sets by hand, so the pushed amounts are known in
// advance. The hook captures this object's address, so the object must stay in place and outlive
// the sets that use it; declaring it before the set ensures that.
struct Clock {
  Clock() {
    SetThermographClock([this] { return now; });
  }
  ~Clock() { SetThermographClock(nullptr); }
  uint32_t now = 0;
};

class ThermoRecorder final : public Observer {
 public:
  void HandleMessage(const Message* m) override {
    // The type must be tested before the cast, which does no check of its own.
    if (m->type == ThermographMessages::kRspUpdate) {
      auto* u = static_cast<const ThermographMessages::MsgRspUpdate*>(m);
      log.push_back("update " + m->text + " " + std::to_string(u->side) + " " + std::to_string(u->result));
    } else if (m->type == ThermographMessages::kRspTradeUpdate) {
      log.push_back("trade " + m->text);
    }
  }
  std::vector<std::string> log;
};

// Logs a sign, the feed number and the symbol, such as +0BBB, so a test can compare the order of
// calls as well as their number.
struct ThermoFeeds final : ThermographFeeds {
  void Subscribe(Feed f, const std::string& s, Observer*) override { log.push_back("+" + std::to_string(f) + s); }
  void Unsubscribe(Feed f, const std::string& s, Observer*) override { log.push_back("-" + std::to_string(f) + s); }
  std::vector<std::string> log;
};

// Walks a new iterator until Next gives null, which marks the end.
std::vector<std::string> Order(ThermographCollection& c) {
  std::vector<std::string> out;
  auto it = c.NewIterator();
  while (Thermograph* t = it->Next()) out.push_back(t->symbol);
  return out;
}

TEST(Thermograph, RingKeepsTheLastValuesAndTheirSum) {
  ClockCircularVector ring(12);
  for (uint32_t v = 1; v <= 13; ++v) EXPECT_EQ(ring.Push(v), v);
  EXPECT_EQ(ring.Size(), 12u);
  EXPECT_TRUE(ring.Wrapped());
  const auto& values = ring.Values();
  // Adds up the stored values to check the running sum against them: 1 to 13 make 91, and the
  // overwritten 1 must come off, leaving 90.
  EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0u), 90u);
  EXPECT_EQ(ring.sum, 90u);  // 2 + ... + 13
  ring.Clear();
  EXPECT_EQ(ring.sum, 0u);
  EXPECT_EQ(ring.Size(), 0u);
  EXPECT_FALSE(ring.Wrapped());
}

// Mode 0 adds the two sums, mode 1 takes a quarter of the second from the first (100 - 10), mode 2
// does the reverse (40 - 25), and mode 3 gives 0. The last case, 0 - 10, shows that heat can be
// negative although the pushed values are unsigned.
TEST(Thermograph, HeatModes) {
  struct Case {
    int32_t mode;
    uint32_t first, second;
    int32_t heat;
  } cases[] = {{0, 100, 40, 140}, {1, 100, 40, 90}, {2, 100, 40, 15}, {3, 100, 40, 0}, {1, 0, 40, -10}};
  for (const Case& c : cases) {
    Thermograph t("X", 12, c.mode);
    t.firstShort.Push(c.first);
    t.secondShort.Push(c.second);
    EXPECT_EQ(t.Heat(), c.heat) << c.mode;
  }
}

TEST(Thermograph, SetOrdersByHeatThenSymbol) {
  rt_test::AttachMain();
  Clock clock;
  ThermoFeeds feeds;
  SetThermographFeeds(&feeds);
  {
    ThermographSet set(12);
    EXPECT_EQ(set.Add("BBB"), 0);
    EXPECT_EQ(set.Add("AAA"), 0);
    EXPECT_EQ(set.Add("CCC"), 0);
    EXPECT_EQ(set.Add("AAA"), -1);
    EXPECT_EQ(feeds.log, (std::vector<std::string>{"+0BBB", "+1BBB", "+2BBB", "+0AAA", "+1AAA", "+2AAA", "+0CCC",
                                                    "+1CCC", "+2CCC"}));
    EXPECT_EQ(Order(set), (std::vector<std::string>{"AAA", "BBB", "CCC"}));  // equal heat: by symbol

    clock.now = 50;
    Thermograph* t = nullptr;
    EXPECT_EQ(set.Bump("CCC", true, &t), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->firstLong.sum, 50u);
    clock.now = 10;
    // Three pushes of 10 give BBB a heat of 30, which places it below CCC with 50 and above AAA
    // with 0.
    EXPECT_EQ(set.BumpMany("BBB", false, 3, &t), 0);
    EXPECT_EQ(t->secondShort.sum, 30u);
    EXPECT_EQ(Order(set), (std::vector<std::string>{"CCC", "BBB", "AAA"}));
    // An unknown symbol also clears the out pointer, which still held BBB from the call before.
    EXPECT_EQ(set.Bump("ZZZ", true, &t), -1);
    EXPECT_EQ(t, nullptr);

    // Mode 2 (second minus a quarter of the first): BBB 30, AAA 0, CCC 0 - 12.
    set.SetMode(2);
    EXPECT_EQ(set.GetMode(), 2);
    EXPECT_EQ(Order(set), (std::vector<std::string>{"BBB", "AAA", "CCC"}));
    set.SetMode(2);
    EXPECT_EQ(Order(set), (std::vector<std::string>{"BBB", "AAA", "CCC"}));

    auto it = set.NewIterator();
    EXPECT_EQ(it->Next()->symbol, "BBB");
    it->Reset();
    EXPECT_EQ(it->Next()->symbol, "BBB");

    feeds.log.clear();
    EXPECT_EQ(set.Remove("AAA"), 0);
    EXPECT_EQ(set.Remove("AAA"), -1);
    EXPECT_EQ(feeds.log, (std::vector<std::string>{"-0AAA", "-1AAA", "-2AAA"}));
    // Emptied so that the check after the block sees just the calls made by the set's destructor;
    // AAA is already removed and must not appear there again.
    feeds.log.clear();
  }
  // Destroying the set unsubscribes what is left.
  EXPECT_EQ(feeds.log, (std::vector<std::string>{"-0BBB", "-1BBB", "-2BBB", "-0CCC", "-1CCC", "-2CCC"}));
  // The hook points at a local object, so it is cleared before returning, but not before the block
  // ends, because the set's destructor still calls it.
  SetThermographFeeds(nullptr);
}

TEST(Thermograph, MessagesBumpAndBroadcast) {
  rt_test::AttachMain();
  Clock clock;
  ThermographSet set(4);
  ThermoRecorder r;
  set.Attach(&r, {ObserverSet::kAll});
  set.Add("IBM");

  auto feed = [&](NBPtr::buffer_ptr b) { set.HandleMessage(Message::FromItem(b.get())); };
  // The third number, the kind, picks the group to bump; the first two end up as the symbol's
  // manager values.
  auto posMan = [&](const std::string& symbol, int32_t kind) {
    NBPtr::buffer_ptr b = MsgRspPosMan::New(nullptr);
    auto* m = const_cast<MsgRspPosMan*>(MessageIn<MsgRspPosMan>(b));
    m->text = symbol;
    m->number = {7, 8, kind};
    feed(b);
  };
  clock.now = 5;
  posMan("IBM", 14);  // first group
  posMan("IBM", 13);  // second group
  posMan("IBM", 7);   // no group: ignored
  posMan("MSFT", 1);  // not in the set
  NBPtr::buffer_ptr l1 = MsgRspL1::New(nullptr);
  const_cast<MsgRspL1*>(MessageIn<MsgRspL1>(l1))->text = "IBM";
  const_cast<MsgRspL1*>(MessageIn<MsgRspL1>(l1))->last = 120.5;
  feed(l1);
  NBPtr::buffer_ptr trade = MsgRspTRADEUpdate::New(nullptr);
  auto* tm = const_cast<MsgRspTRADEUpdate*>(MessageIn<MsgRspTRADEUpdate>(trade));
  tm->text = "IBM";
  tm->price = 121;
  tm->flags = 2;  // does not set the last price
  feed(trade);
  // Observers get the broadcasts through the message loop, so the log has to be pumped for before
  // it is compared.
  rt_test::PumpUntil([&] { return r.log.size() >= 3; });

  // Kind 7, the unknown MSFT and the L1 quote leave no entry here, and the first group is reported
  // as side 1.
  EXPECT_EQ(r.log, (std::vector<std::string>{"update IBM 1 0", "update IBM 0 0", "trade IBM"}));
  auto it = set.NewIterator();
  Thermograph* t = it->Next();
  // One push of the clock value 5 per group; a bump from kind 7 would have made one of the sums
  // 10.
  EXPECT_EQ(t->firstShort.sum, 5u);
  EXPECT_EQ(t->secondShort.sum, 5u);
  EXPECT_EQ(t->managerFirst, 7);
  EXPECT_EQ(t->managerSecond, 8);
  EXPECT_EQ(t->lastPrice, 120.5);
  // Reuses the same buffer with another flag. The price is checked with no pumping in between, as
  // the set updates its own state inside HandleMessage.
  tm->flags = 1;
  feed(trade);
  EXPECT_EQ(t->lastPrice, 121);
}

TEST(Thermograph, FilteredSetStaysEmpty) {
  rt_test::AttachMain();
  ThermoFeeds feeds;
  SetThermographFeeds(&feeds);
  {
    ThermographFilteredSet set(12);
    EXPECT_EQ(set.GetName(), "ThermographFilteredSet");
    EXPECT_EQ(set.Add("IBM"), -1);
    EXPECT_EQ(set.Remove("IBM"), -1);
    // A non-null marker that must never be dereferenced; it proves that Bump writes null itself.
    // Here Bump returns 0 although there is no such symbol, where ThermographSet gives -1.
    Thermograph* t = reinterpret_cast<Thermograph*>(1);
    EXPECT_EQ(set.Bump("IBM", true, &t), 0);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(set.NewIterator()->Next(), nullptr);
    EXPECT_FALSE(set.SubscribesFeeds());
  }
  EXPECT_TRUE(feeds.log.empty());
  SetThermographFeeds(nullptr);
}

}  // namespace
