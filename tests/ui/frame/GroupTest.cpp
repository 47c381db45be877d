// Window groups headless: recording members, a fake clock and scheduler for the deferred
// symbol applications, the stored symbols and links of a test configuration.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestGroups.h"
#include "config/QVConfig.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigMMBoxes.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/groups/ServiceControl.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

namespace GroupMessages = nbui::frame::GroupMessages;
namespace Control = nbui::frame::Control;
using nbui::frame::Group;
using nbui::frame::GroupClock;
using nbui::frame::GroupDelayedPoster;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::GroupMemberSupporting;

using nbconfig::QVConfig;
using nbnet::MakeMessage;
using nbnet::MessageOf;

namespace {

// Due calls by fake time; same-time calls run in the order they were posted.
struct FakeTimer {
  // Time is counted in ticks of 100 ns, the unit of the real clock this replaces, so delays handed
  // to the poster are in ticks too.
  int64_t now = 1'000'000'000;
  std::multimap<int64_t, std::function<void()>> due;
  // One millisecond is 10,000 ticks. The clock jumps to the new time first and the due calls run
  // after that, so they all see the end time and not the moment they were due.
  void Advance(int64_t ms) {
    now += ms * 10000;
    RunDue();
  }
  // Takes the call out of the map before running it, because the call may post another. A new
  // entry could then be first, and erasing the front afterwards would remove the wrong one. A call
  // posted without delay runs in the same loop.
  void RunDue() {
    while (!due.empty() && due.begin()->first <= now) {
      auto fn = std::move(due.begin()->second);
      due.erase(due.begin());
      fn();
    }
  }
};

// A member that writes down what its group tells it. Tests set the public fields to choose its
// role and then compare the recorded lists, whose order is the order of arrival.
class RecMember : public GroupMember, public GroupMemberSupporting, public Observer {
 public:
  int64_t GetGroupIndex() override { return index; }
  void OnGroupSymbol() override {
    // Reads the symbol when applied, not when it was set, so the list shows which value a late
    // application picked up. A secondary symbol is appended after a slash.
    applied.push_back(GetSubSymbol().empty() ? GetSymbol() : GetSymbol() + "/" + GetSubSymbol());
    threads.push_back(std::this_thread::get_id());
  }
  // The message type decides the cast, so it has to be tested first; other types are ignored. An
  // option selection is recorded as underlier and number of option symbols, such as "AAPL:2".
  void HandleMessage(const Message* m) override {
    if (m->type == GroupMessages::kGroupChange) kinds.push_back(static_cast<const GroupMessages::MsgGroupChange*>(m)->kind);
    if (m->type == GroupMessages::kOptionSymbolSelected) {
      const auto* o = static_cast<const GroupMessages::OptionSymbolSelected*>(m);
      options.push_back(o->Underlier() + ":" + std::to_string(o->optionSymbols.size()));
    }
  }
  std::string GetDetailName() override { return detail; }
  bool IsMemberActive() override { return active; }
  int64_t GetSymbolDelay() override { return delay; }
  int GetLinkOrder() override { return order; }
  // Returning null says that this member can't supply a symbol. Tests use the flag to decide
  // whether its group counts as a symbol source.
  GroupMemberSupporting* GetSymbolSource() override { return source ? this : nullptr; }
  void FocusMember() override { ++focused; }
  void OnGroupActivated() override { ++activated; }
  int Count(int kind) const { return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind)); }

  int64_t index = 0, delay = 0;
  // With an order of -1 or 0 the cycling tests pass a member over; with 1 or 2 it can take the
  // focus.
  int order = -1, focused = 0, activated = 0;
  bool active = false, source = false;
  std::string detail;
  std::vector<std::string> applied;
  std::vector<std::thread::id> threads;
  std::vector<int> kinds;
  std::vector<std::string> options;
};

// Connects the shared group manager to a config, a clock and a symbol check owned by the test.
// Nothing waits for real time: a test moves the fake clock and pumps the message queue itself.
struct GroupTest : testing::Test {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  FakeTimer timer;
  std::vector<std::pair<std::string, std::string>> traces;
  GroupManager& manager = nbtest::TestGroups();
  std::vector<std::unique_ptr<RecMember>> members;

  // These initialisers run before the constructor body, so they hold the hooks as they were before
  // the test's own replaced them.
  decltype(GroupManager::trace) savedTrace = manager.trace;
  decltype(GroupManager::checkSymbol) savedCheck = manager.checkSymbol;
  decltype(GroupManager::optionData) savedOption = manager.optionData;
  decltype(GroupManager::config) savedConfig = manager.config;

  GroupTest() {
    rt_test::AttachMain();
    manager.Reset();
    manager.config = [this] { return &config; };  // the groups store into the trader's configuration
    manager.trace = [this](const std::string& c, const std::string& t) { traces.emplace_back(c, t); };
    // Answers inside the call with the symbol unchanged, so a symbol change needs no round trip
    // and is complete when SetSymbol returns.
    manager.checkSymbol = [](const std::string& s, const auto& cb) { (*cb)(s, false); };
    // Puts the call on the fake timer under its due time instead of posting it to the target. Both
    // terms of the sum are in ticks.
    GroupDelayedPoster() = [this](Observer*, std::function<void()> fn, int64_t delay) {
      timer.due.emplace(timer.now + delay, std::move(fn));
    };
    GroupClock() = [this] { return timer.now; };
    nbtest::TestGroups().EnableNotifications(false);
  }
  ~GroupTest() override {
    // Members leave before the reset, while their groups, the config and the timer still exist.
    members.clear();
    manager.Reset();
    // The manager outlives this fixture, and the hooks installed above capture this. Left in
    // place, they would use a destroyed object in the next test.
    manager.trace = savedTrace;
    manager.checkSymbol = savedCheck;
    manager.optionData = savedOption;
    manager.config = savedConfig;
    // Poster and clock have no saved copy, so the real versions are written out again here: post
    // to the target's own queue, read the system time.
    GroupDelayedPoster() = [](Observer* target, std::function<void()> fn, int64_t delay) {
      target->Post(std::move(fn), delay);
    };
    GroupClock() = [] { return plat::UtcNowTicks(); };
  }
  // Role and index are set before the member joins, because the group may look at them as it does.
  // Members are held by pointer, so a reference returned here stays valid when the vector grows. A
  // null group leaves the member unattached.
  RecMember& Join(const std::shared_ptr<Group>& g, int order = -1, bool source = false, int64_t index = 0) {
    members.push_back(std::make_unique<RecMember>());
    RecMember& m = *members.back();
    m.order = order;
    m.source = source;
    m.index = index;
    if (g) m.SetGroup(g);
    return m;
  }
  // Runs the deferred applications and the posted group messages.
  void Settle() {
    // The second run is needed because messages handled by the pump can schedule further
    // applications. The clock doesn't move, so calls with time left to wait stay queued.
    timer.RunDue();
    nbtest::PumpPending();
    timer.RunDue();
  }
  int Traces(const std::string& text) const {
    return static_cast<int>(std::count_if(traces.begin(), traces.end(), [&](auto& t) { return t.second == text; }));
  }
};

TEST_F(GroupTest, NewGroupSkipsStoredSymbolsAndLinksAndGetGroupRestoresThem) {
  auto& stored = *config.Groups();
  // Number 1 is held by a stored symbol and 3 by a stored link entry, even an empty one. That
  // leaves 2 for the first new group and 4 for the second.
  stored.GR_Symbols.Set({{1, "IBM"}, {4, ""}}, true);
  stored.GR_Deps.Set({{3, {}}}, true);
  // The key is group number and slot, so this entry comes back as attribute 2 of group 1.
  stored.GR_OptionSpotSymbols.Set({{{1, 2}, "!IBM/250117C150"}}, true);
  auto a = manager.NewGroup();
  EXPECT_EQ(a->GetNumber(), 2);
  auto b = manager.NewGroup();
  EXPECT_EQ(b->GetNumber(), 4);  // an empty stored symbol does not hold a number
  auto one = manager.GetGroup(1);
  EXPECT_EQ(one->GetSymbol(), "IBM");
  EXPECT_EQ(one->GetAttribute(2), "!IBM/250117C150");
  EXPECT_EQ(manager.GetGroup(1), one);
  // A number of -1 asks for a free one. Numbers 1, 2 and 4 are in use and 3 is still held by the
  // store, which gives 5.
  EXPECT_EQ(manager.GetGroup(-1)->GetNumber(), 5);
}

TEST_F(GroupTest, SameSymbolTwiceSendsNothingAndRunsTheCallbackOncePerMember) {
  auto g = manager.NewGroup(), f = manager.NewGroup();
  g->AddFollower(f);
  auto& m1 = Join(g);
  auto& m2 = Join(f);
  Settle();
  g->SetSymbol("IBM", 0, "", nullptr);
  Settle();
  // Clears the traces of the first change, so that what is recorded from here on belongs to the
  // repeated symbol alone.
  m1.kinds.clear();
  m2.kinds.clear();
  traces.clear();
  std::vector<GroupMember*> called;
  g->SetSymbol("IBM", 0, "", [&](GroupMember* m) { called.push_back(m); });
  Settle();
  EXPECT_TRUE(m1.kinds.empty());
  EXPECT_TRUE(m2.kinds.empty());
  EXPECT_TRUE(traces.empty());
  // The callback still has to run though nothing changed, or a caller waiting for it would hang.
  // It reaches the follower's member too, once for each of the two.
  EXPECT_EQ(called.size(), 2u);
  EXPECT_EQ(std::count(called.begin(), called.end(), &m1), 1);
  EXPECT_EQ(std::count(called.begin(), called.end(), &m2), 1);
}

// The links run a to b to c and back to a. The change starts at b, in the middle, and must stop
// when it gets round to b again.
TEST_F(GroupTest, FollowersInACycleTakeTheSymbolOnce) {
  auto a = manager.NewGroup(), b = manager.NewGroup(), c = manager.NewGroup();
  a->AddFollower(b);
  b->AddFollower(c);
  c->AddFollower(a);
  auto& ma = Join(a);
  auto& mc = Join(c);
  Settle();
  ma.applied.clear();
  mc.applied.clear();
  b->SetSymbol("MSFT", 0, "", nullptr);
  Settle();
  EXPECT_EQ(a->GetSymbol(), "MSFT");
  EXPECT_EQ(c->GetSymbol(), "MSFT");
  EXPECT_EQ(ma.applied, std::vector<std::string>{"MSFT"});
  EXPECT_EQ(mc.applied, std::vector<std::string>{"MSFT"});
  // One trace for each of the three groups. Nothing stands before the arrow because the groups had
  // no symbol yet.
  EXPECT_EQ(Traces("Symbol changing: ->MSFT"), 3);
}

TEST_F(GroupTest, EachPropagationAnnouncesItsSymbolOnce) {
  auto g1 = manager.NewGroup(), g2 = manager.NewGroup(), g3 = manager.NewGroup();
  g1->AddFollower(g2);
  auto& m1 = Join(g1);
  auto& m2 = Join(g2);
  auto& m3 = Join(g3);
  Settle();
  g1->SetSymbol("AAPL", 0, "", nullptr);
  Settle();
  // One change message per linked member, though the follower changed too.
  EXPECT_EQ(m1.Count(GroupMessages::MsgGroupChange::kSymbolChanged), 1);
  EXPECT_EQ(m2.Count(GroupMessages::MsgGroupChange::kSymbolChanged), 1);
  // An unrelated group turning to the same symbol still tells its members.
  g3->SetSymbol("AAPL", 0, "", nullptr);
  Settle();
  EXPECT_EQ(m3.Count(GroupMessages::MsgGroupChange::kSymbolChanged), 1);
  EXPECT_EQ(m1.Count(GroupMessages::MsgGroupChange::kSymbolChanged), 1);
}

TEST_F(GroupTest, NumberedGroupsWithSymbolSourcesNeverFollowEachOther) {
  auto a = manager.NewGroup(), b = manager.NewGroup(), c = manager.NewGroup();
  Join(a, 1, true);
  Join(b, 1, true);
  a->AddFollower(b);
  // The refused link must leave no half behind: neither a's followers nor b's leaders may mention
  // the other.
  EXPECT_TRUE(a->GetFollowers().empty());
  EXPECT_TRUE(b->GetLeaders().empty());
  a->AddFollower(c);  // c has no source
  EXPECT_EQ(a->GetFollowers().size(), 1u);
  EXPECT_EQ(c->GetLeaders().front(), a);
}

TEST_F(GroupTest, SymbolSourceGroupsRememberTheirSymbolOnlyWhenAsked) {
  auto g = manager.NewGroup();
  Join(g, 1, true);
  g->SetSymbol("IBM", 0, "", nullptr);
  // An entry is stored even when the symbol isn't remembered, but it is empty; at() would throw if
  // it were missing. As the first test shows, an empty entry doesn't hold the group's number.
  EXPECT_EQ(config.Groups()->GR_Symbols.value.at(g->GetNumber()), "");
  config.MMBoxes()->MMB_RememberStock.Set(true, true);
  g->SetSymbol("DELL", 0, "", nullptr);
  EXPECT_EQ(config.Groups()->GR_Symbols.value.at(g->GetNumber()), "DELL");
}

TEST_F(GroupTest, CyclingTriesTheGroupsInTurn) {
  // Groups 1, 3 and 5; group 2 is alive but has no eligible member.
  std::map<int, std::shared_ptr<Group>> g;
  for (int n : {1, 2, 3, 5}) g[n] = manager.GetGroup(n);
  std::map<int, RecMember*> m;
  for (int n : {1, 3, 5}) m[n] = &Join(g[n], 2, true);
  Join(g[2], 0);
  ASSERT_TRUE(g[3]->Activate(false, false));
  EXPECT_EQ(manager.GetFocusGroup(), g[3]);
  struct Case {
    bool forward;
    std::vector<int> passOver;
    int expected;
  };
  // Each case starts from group 3 and lists the groups made ineligible. Forward with 5 passed over
  // wraps round to 1; with 5 and 1 both out the search comes back to 3 itself. Backward with 1 out
  // wraps to 5.
  for (const Case& c : {Case{true, {}, 5}, Case{true, {5}, 1}, Case{true, {5, 1}, 3}, Case{false, {}, 1},
                        Case{false, {1}, 5}}) {
    // Puts the focus back on 3, since the previous case moved it. This works before the orders are
    // restored because no case touches member 3.
    ASSERT_TRUE(g[3]->Activate(false, false));
    for (int n : {1, 3, 5}) m[n]->order = 2;
    for (int n : c.passOver) m[n]->order = 0;
    if (c.forward)
      manager.CycleGroupsForward();
    else
      manager.CycleGroupsBackward();
    // Stops here if the cycle ended without a focus group, which the next line would dereference.
    ASSERT_TRUE(manager.GetFocusGroup());
    EXPECT_EQ(manager.GetFocusGroup()->GetNumber(), c.expected) << c.forward << " " << c.passOver.size();
  }
  // Group 0 follows the focus group and the focus group follows it.
  auto zero = manager.GetGroupZero();
  // A single follower after several activations shows that each change of focus took down the link
  // to the group before it.
  EXPECT_EQ(zero->GetFollowers().size(), 1u);
  EXPECT_EQ(zero->GetFollowers().front(), manager.GetFocusGroup());
}

TEST_F(GroupTest, FailedCycleClearsTheFocusAndCommandsMapToGroups) {
  auto g1 = manager.GetGroup(1);
  auto& m = Join(g1, 1);
  EXPECT_TRUE(manager.OnCommand(GroupManager::kCmdGroup1));
  EXPECT_EQ(manager.GetFocusGroup(), g1);
  EXPECT_EQ(m.focused, 1);
  EXPECT_GE(m.activated, 1);
  // Makes the only member ineligible, so not even the group that has the focus can take it again
  // and the cycle ends with none.
  m.order = -1;
  manager.CycleGroupsForward();
  EXPECT_EQ(manager.GetFocusGroup(), nullptr);
  EXPECT_FALSE(manager.OnCommand(30022));
}

TEST_F(GroupTest, ListGroupDetailsLeavesOutTickerAlertsAndNamelessGroups) {
  auto a = manager.GetGroup(1), b = manager.GetGroup(2), c = manager.GetGroup(3);
  Join(a).detail = "Quote Window";
  Join(a).detail = "Ticker Alert";
  Join(b);
  Join(c, 1, true).detail = "Quote Window";
  c->SetSymbol("IBM", 0, "", nullptr);
  auto list = manager.ListGroupDetails(false);
  ASSERT_EQ(list.size(), 1u);
  // The leading 0 is not the group's number, which is 3 here. The symbol follows the window's name
  // in brackets.
  EXPECT_EQ(list.front().second, "0:Quote Window (IBM)");
  // The list holds weak pointers, so keeping it doesn't keep groups alive, and a caller must lock
  // an entry before use.
  EXPECT_EQ(list.front().first.lock(), c);
  EXPECT_TRUE(manager.ListGroupDetails(true).size() == 1u);
}

TEST_F(GroupTest, CompactNumbersRenumbersLiveGroupsInOrder) {
  auto g2 = manager.GetGroup(2), g5 = manager.GetGroup(5), g9 = manager.GetGroup(9);
  // The returned pointer is dropped at once and was the sole owner, so number 7 is free again and
  // must not leave a gap: 2, 5 and 9 become 1, 2 and 3.
  manager.GetGroup(7);  // dies at once
  EXPECT_TRUE(manager.impl->CompactNumbers());
  EXPECT_EQ(g2->GetNumber(), 1);
  EXPECT_EQ(g5->GetNumber(), 2);
  EXPECT_EQ(g9->GetNumber(), 3);
  // Lookup has to follow the new numbers, or a group could be created a second time under a number
  // already taken.
  EXPECT_EQ(manager.GetGroup(3), g9);
  // The result says whether a number changed; a second call finds 1, 2, 3 in place.
  EXPECT_FALSE(manager.impl->CompactNumbers());
}

// A changed secondary symbol of a slot replaces the stored one, and a slot the group no
// longer holds leaves the store: the next login brings back what the group showed last.
TEST_F(GroupTest, TheStoredSecondarySymbolsFollowTheGroupsSymbolChanges) {
  auto g1 = manager.GetGroup(1);
  auto& stored = *config.Groups();
  g1->SetSymbol("IBM", 2, "!IBM/250117C150", nullptr);
  EXPECT_EQ(stored.GR_OptionSpotSymbols.value.at({1, 2}), "!IBM/250117C150");
  g1->SetSymbol("IBM", 2, "!IBM/250117P140", nullptr);
  EXPECT_EQ(stored.GR_OptionSpotSymbols.value.at({1, 2}), "!IBM/250117P140");
  // A new main symbol empties the slots filled under the old one. Slot 3 is set in the same call
  // and must survive that clearing.
  g1->SetSymbol("MSFT", 3, "!MSFT/250117C400", nullptr);
  EXPECT_EQ(stored.GR_Symbols.value.at(1), "MSFT");
  EXPECT_EQ(stored.GR_OptionSpotSymbols.value.count({1, 2}), 0u) << "IBM's slot is not MSFT's";
  EXPECT_EQ(stored.GR_OptionSpotSymbols.value.at({1, 3}), "!MSFT/250117C400");
}

TEST_F(GroupTest, SavedLinksAndSymbolsComeBack) {
  auto g1 = manager.GetGroup(1), g2 = manager.GetGroup(2);
  Join(g1, 1, false, 2);
  g1->AddFollower(g2);
  g1->SetSymbol("IBM", 2, "!IBM/250117C150", nullptr);
  // Activation adds links between group 0 and the focus group. They describe the focus of the
  // moment, so the saved set of group 0 stays empty.
  ASSERT_TRUE(g1->Activate(false, false));  // the focus links with group 0 are not saved
  manager.impl->SaveGroups();
  auto& stored = *config.Groups();
  EXPECT_EQ(stored.GR_Deps.value.at(1), (std::set<int32_t>{2}));
  EXPECT_TRUE(stored.GR_Deps.value.at(0).empty());
  // Group 2 was given its symbol by the link and not directly, and it is stored all the same.
  EXPECT_EQ(stored.GR_Symbols.value.at(2), "IBM");
  EXPECT_EQ(stored.GR_OptionSpotSymbols.value.at({1, 2}), "!IBM/250117C150");
  // Members and both local pointers have to go, or the old groups would live on and GetGroup
  // couldn't show that it rebuilds them from the config.
  members.clear();
  g1.reset();
  g2.reset();
  manager.Reset();
  g1 = manager.GetGroup(1);
  g2 = manager.GetGroup(2);
  // Symbols and slots return with GetGroup, links don't. They need a separate step once the groups
  // on both ends exist.
  EXPECT_EQ(g1->GetAttribute(2), "!IBM/250117C150");
  manager.impl->RestoreLinks();
  ASSERT_EQ(g1->GetFollowers().size(), 1u);
  EXPECT_EQ(g1->GetFollowers().front(), g2);
}

TEST_F(GroupTest, AfterALayoutStoredLinksComeBackAndNumbersCloseUp) {
  config.Groups()->GR_Deps.Set({{3, {5}}, {4, {3}}}, true);
  auto g3 = manager.GetGroup(3), g5 = manager.GetGroup(5);
  Join(g3);
  Join(g5);
  // The order inside matters: stored links use the old numbers, so 3 to 5 has to be restored
  // before the groups become 1 and 2, and saved after that.
  manager.impl->ReattachAfterLayout();
  ASSERT_EQ(g3->GetFollowers().size(), 1u);
  EXPECT_EQ(g3->GetFollowers().front(), g5);
  EXPECT_EQ(g3->GetNumber(), 1);
  EXPECT_EQ(g5->GetNumber(), 2);
  // Saved again under the new numbers; group 4 is gone.
  EXPECT_EQ(config.Groups()->GR_Deps.value.at(1), (std::set<int32_t>{2}));
  EXPECT_EQ(config.Groups()->GR_Deps.value.count(4), 0u);
  // The fixture switched notifications off, so it is the reattaching that turned them on.
  EXPECT_TRUE(nbtest::TestGroups().NotificationsEnabled());
}

TEST_F(GroupTest, ResetDropsAPendingActivation) {
  ASSERT_TRUE(manager.ScheduleActivation());
  EXPECT_FALSE(manager.ScheduleActivation()) << "pending";
  manager.Reset();
  EXPECT_TRUE(manager.ScheduleActivation()) << "idle again";
  // Runs the activation scheduled just above, so that it doesn't stay in the queue for the next
  // test.
  nbtest::PumpPending();
}

TEST_F(GroupTest, ControlRecordsMoveGroups) {
  std::vector<std::string> asked;
  // Stands in for the option data lookup: notes the option asked for and names its underlier at
  // once, inside the call.
  manager.optionData = [&](const std::string& option, std::function<void(const std::string&)> done) {
    asked.push_back(option);
    done("IBM");
  };
  auto send = [&](const std::string& symbol, const std::string& ref) {
    auto item = MakeMessage<Control::MsgReqSymbolChange>();
    // MessageOf gives a const view. The message was made just above and nobody else holds it yet,
    // so it can still be filled in. The local item keeps it alive through the direct call below.
    auto* m = const_cast<Control::MsgReqSymbolChange*>(static_cast<const Control::MsgReqSymbolChange*>(MessageOf(item)));
    m->symbol = symbol;
    m->groupReference = ref;
    manager.impl->HandleMessage(m);
  };
  // The reference reads as group 7, slot 2. The option goes into the slot and the underlier from
  // the lookup becomes the group's main symbol.
  send("ibm 250117c150", "7,2");
  auto g7 = manager.GetGroup(7);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(g7->GetSymbol(), "IBM");
  EXPECT_EQ(g7->GetAttribute(2), asked[0]);
  // Comparing from position 0 makes this a prefix test; the strike's form is left open.
  EXPECT_EQ(asked[0].rfind("!ibm/250117C", 0), 0u) << asked[0];
  // Blanks and the line end around a symbol are removed. A reference with no slot sets the main
  // symbol, and an empty one, as below, means group 0.
  send(" MSFT\r\n", "3");
  EXPECT_EQ(manager.GetGroup(3)->GetSymbol(), "MSFT");
  auto g0 = manager.GetGroupZero();
  send("DELL", "");
  EXPECT_EQ(g0->GetSymbol(), "DELL");
}

TEST_F(GroupTest, DelayedMemberAppliesTheLatestOfABurst) {
  auto g = manager.NewGroup();
  auto& m = Join(g);
  m.delay = 500;
  Settle();
  m.applied.clear();
  timer.Advance(1000);
  m.SetSymbol("A", "", nullptr);
  timer.RunDue();
  EXPECT_EQ(m.applied, std::vector<std::string>{"A"});  // at once after a quiet period
  // Counting from A's application at 0 ms, B is set at 100 and C at 200. Each waits the full 500
  // from its own call, so B's turn comes at 600 and C's at 700. Both apply the value current at
  // that time, which is C.
  timer.Advance(100);
  m.SetSymbol("B", "", nullptr);
  timer.Advance(100);
  m.SetSymbol("C", "", nullptr);
  timer.Advance(399);
  EXPECT_EQ(m.applied, std::vector<std::string>{"A"});
  timer.Advance(1);  // B's application takes C
  EXPECT_EQ(m.applied, (std::vector<std::string>{"A", "C"}));
  timer.Advance(100);
  EXPECT_EQ(m.applied, (std::vector<std::string>{"A", "C", "C"}));
}

TEST_F(GroupTest, SamePairWhilePendingOnlyReplacesTheCallback) {
  auto g = manager.NewGroup();
  auto& m = Join(g);
  m.delay = 500;
  Settle();
  m.SetSymbol("X", "", nullptr);  // just after the join: waits
  int first = 0, second = 0;
  m.SetSymbol("Y", "", [&](GroupMember*) { ++first; });
  // The queue length before the repeat. An equal pair must not add a timer entry, just put its
  // callback in the place of the waiting one.
  const size_t queued = timer.due.size();
  m.SetSymbol("Y", "", [&](GroupMember*) { ++second; });
  EXPECT_EQ(timer.due.size(), queued);
  timer.Advance(600);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(GroupTest, NoDelayPostsEveryChange) {
  auto g = manager.NewGroup();
  auto& m = Join(g);
  Settle();
  m.applied.clear();
  m.SetSymbol("A", "", nullptr);
  m.SetSymbol("B", "", nullptr);
  EXPECT_TRUE(m.applied.empty());  // never inline
  timer.RunDue();
  // Both posts run, but each reads the symbol at that point, so B is applied twice and A not at
  // all.
  EXPECT_EQ(m.applied, (std::vector<std::string>{"B", "B"}));
}

TEST_F(GroupTest, ActivateMovesDefaultIndexesOnlyForAnIndexedMember) {
  auto g = manager.NewGroup();
  auto& plain = Join(g, 1, true);
  auto& indexed = Join(g, 1, false, 3);
  // This member's index is 0, which leaves the default index at 1 in its own group and in group 0.
  // The member with index 3 moves both.
  plain.Activate();
  EXPECT_EQ(g->GetDefaultIndex(), 1);
  EXPECT_EQ(manager.GetGroupZero()->GetDefaultIndex(), 1);
  indexed.active = true;
  indexed.Activate();
  EXPECT_EQ(g->GetDefaultIndex(), 3);
  EXPECT_EQ(manager.GetGroupZero()->GetDefaultIndex(), 3);
}

// Another thread calls while the member's thread is changing and applying symbols itself:
// the pending change is scheduled and applied only on the member's thread (under
// ThreadSanitizer a touch of the pending fields from the caller's thread is reported).
TEST_F(GroupTest, SetSymbolFromAnotherThreadRunsOnTheMembersThread) {
  // Guards the list of scheduling threads. If a change were scheduled from the second thread, both
  // threads would append to it at once.
  std::mutex mutex;
  std::vector<std::thread::id> schedulers;
  // Replaces the fake timer with the target's real queue, since the fake one has no lock and runs
  // calls on whichever thread drains it.
  GroupDelayedPoster() = [&](Observer* target, std::function<void()> fn, int64_t delay) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      schedulers.push_back(std::this_thread::get_id());
    }
    target->Post(std::move(fn), delay);
  };
  auto g = manager.NewGroup();
  auto& m = Join(g);
  // Waits for the application caused by joining. From here on applied isn't empty, so back() below
  // is valid.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return !m.applied.empty(); }));
  std::atomic<bool> done{false};
  std::thread other([&] {
    for (int i = 0; i < 200; ++i) m.SetSymbol(i % 2 ? "A" : "B", "", nullptr);
    done = true;
  });
  // Sets symbols and applies them here for as long as the other thread is calling, so that the two
  // really overlap.
  while (!done) {
    m.SetSymbol("M", "", nullptr);
    nbtest::PumpPending();
  }
  // The join comes before the last change. END is then set after the other thread's 200 calls and
  // is the value left at the end.
  other.join();
  m.SetSymbol("END", "", nullptr);
  ASSERT_TRUE(nbtest::PumpUntil([&] { return m.applied.back() == "END"; }));
  const auto here = std::this_thread::get_id();
  EXPECT_EQ(std::count(m.threads.begin(), m.threads.end(), here), static_cast<long>(m.threads.size()));
  std::lock_guard<std::mutex> lock(mutex);
  // Without this the comparison below would also pass on an empty list, proving nothing.
  EXPECT_FALSE(schedulers.empty());
  EXPECT_EQ(std::count(schedulers.begin(), schedulers.end(), here), static_cast<long>(schedulers.size()));
}

TEST_F(GroupTest, OptionSymbolSelectedStartsAtItsDefaultsAndReachesEveryMemberOfTheGroup) {
  NBPtr::buffer_ptr item = GroupMessages::OptionSymbolSelected::Create();
  // Of returns a writable pointer into the buffer that item owns; it doesn't hold the message
  // alive by itself.
  auto* message = GroupMessages::OptionSymbolSelected::Of(item);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->type, GroupMessages::kOptionSymbolSelected);
  EXPECT_EQ(message->key, uint64_t{GroupMessages::kOptionSymbolSelected});
  EXPECT_EQ(message->pageIndex, 1);
  EXPECT_EQ(message->target, GroupMessages::OptionSymbolSelected::kComplexOrderEntry);
  EXPECT_TRUE(message->hasEquity);
  EXPECT_TRUE(message->closing);
  EXPECT_EQ(message->equityQuantity, 0);
  EXPECT_TRUE(message->Underlier().empty() && message->text.empty() && !message->group);

  auto g = manager.NewGroup();
  auto& first = Join(g);
  auto& second = Join(g);
  auto other = manager.NewGroup();
  auto& outsider = Join(other);
  message->group = g;
  message->SetUnderlier("AAPL");
  message->optionSymbols = {"!AAPL 250117C150", "!AAPL 250117P140"};
  message->quantities = {2, -1};
  Group::NotifyMembers(g, message);
  // Gives up the test's own reference before delivery. The queued notifications have to keep the
  // message alive themselves, and message must not be used after this line.
  item = NBPtr::buffer_ptr();
  Settle();
  // The 2 is the number of option symbols, not the first quantity, which happens to be 2 as well.
  EXPECT_EQ(first.options, std::vector<std::string>{"AAPL:2"});
  EXPECT_EQ(second.options, std::vector<std::string>{"AAPL:2"});
  EXPECT_TRUE(outsider.options.empty());
}

}  // namespace
