/*
 * Drives a VexscanSortObject on the test's own strand and watches what it publishes. Add() makes
 * summaries, Change() alters one and notifies its observers, and the sort object repositions the
 * element and sends messages that a Recorder turns back into a window, a count and a top symbol.
 * Those messages arrive while the strand is pumped, so the tests pump until the expected state
 * shows before checking it. Sorted() gives the whole list, including elements that fail the
 * filter, whereas the window and the count cover the passing ones.
 */
#include "Business/sorter/SortObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>

#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/SeededTimeZones.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbconfig::QVConfig;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::NBThread;

using nbrt::MemGroup;

using nbsecmaster::Summary;

using nbsorter::MakeSortComparator;
using nbsorter::SorterComparatorPtr;
namespace SorterMessages = nbsorter::SorterMessages;
using nbsorter::VexscanFilter;
using nbsorter::VexscanIndexElement;
using nbsorter::VexscanSortObject;
using nbsorter::VexscanSortOperator;

namespace {

// Rebuilds the visible window from the published differences alone, so a lost or repeated change
// would show as a wrong set.
class Recorder final : public Observer {
 public:
  void HandleMessage(const Message* m) override {
    if (m->type == SorterMessages::kMsgSortUpdate) {
      const auto& u = *static_cast<const SorterMessages::MsgSortUpdate*>(m);
      // Removals go first, so a symbol named in both lists of one update ends up in the window.
      for (const auto& s : u.removed) window.erase(s);
      for (const auto& s : u.added) window.insert(s);
      // The number of elements passing the filter, which can exceed the size of the window.
      total = u.passCount;
      ++updates;
    } else if (m->type == SorterMessages::kMsgSorterTopSymbol) {
      // An empty text is a valid answer and is counted like any other, so a test waits on tops and
      // not on the text.
      top = m->text;
      ++tops;
    }
  }
  std::set<std::string> window;
  int32_t total = 0;
  // Counters grow over the whole test; a test that needs a fresh message compares with an earlier
  // reading.
  int updates = 0, tops = 0;
  std::string top;
};

struct SortObjectTest : testing::Test {
  // Before the observers below: they bind to the thread's strand when made.
  bool attached = (rt_test::AttachMain(), true);
  // The filters' markets come from this configuration's rights.
  QVConfig config{"trader", false, nbtest::QuietSectionHosts()};
  SortObjectTest() {
    rt_test::AttachMain();
    LoadSeededTimeZones();
  }
  // The sort goes first, while the summaries its elements are attached to and the recorder still
  // exist. Left to the members' reverse order, the recorder would be destroyed before the sort it
  // observes.
  ~SortObjectTest() override {
    sort.reset();
    summaries.clear();
  }
  // Summaries that pass the default filter: a price and a volume.
  Summary& Add(const std::string& symbol, double last) {
    // Held by pointer so that a summary keeps its address when the vector grows; the sort is
    // handed that address.
    auto s = std::make_unique<Summary>(symbol);
    s->last = last;
    s->volume = 1000;
    summaries.push_back(std::move(s));
    return *summaries.back();
  }
  // Column 2 is the last price. Each call makes a new filter that points at the fixture's rights,
  // so config has to outlive the sorts.
  VexscanSortOperator ByLast(bool ascending) {
    return {SorterComparatorPtr(MakeSortComparator(2, ascending, "", nullptr)), std::make_shared<VexscanFilter>(&config.Rights())};
  }
  // The window is given as a number of rows and the count of passing elements to skip before it.
  // The recorder is attached before any summary is added, so it sees the window from empty.
  void Make(VexscanSortOperator op, int32_t rows, int32_t first) {
    sort = VexscanSortObject::Create(std::move(op), rows, first);
    sort->Attach(&recorder, {ObserverSet::kAll});
  }
  // A level 1 update as the summary rebroadcasts it.
  void Change(Summary& s, double last) {
    // The value is set before the notification because the sort reads the summary when it handles
    // the message; setting it alone would leave the element where it is.
    s.last = last;
    NBPtr::buffer_ptr item = QuoteMessages::MsgRspL1Update::New(nullptr);
    s.Notify(item);
  }
  std::vector<std::string> Sorted() const { return sort->Order(); }

  std::vector<std::unique_ptr<Summary>> summaries;
  std::shared_ptr<VexscanSortObject> sort;
  Recorder recorder;
};

TEST_F(SortObjectTest, ElementsAndMessagesComeFromTheGivenGroupOrTheObjectsOwn) {
  // The size classes are worked out up front, so the pools can be looked up before and after their
  // first use.
  const int elementClass = MemGroup::ClassFor(sizeof(VexscanIndexElement) + 8);
  const int updateClass = MemGroup::ClassFor(VexscanSortObject::kUpdateBlock);
  const int topClass = MemGroup::ClassFor(VexscanSortObject::kTopSymbolBlock);
  ASSERT_EQ(updateClass, 9);
  ASSERT_EQ(topClass, 7);
  struct Case {
    const char* name;
    std::shared_ptr<MemGroup> given;
  } cases[] = {{"given", MemGroup::Create("given")}, {"none", nullptr}};
  for (const Case& c : cases) {
    sort = VexscanSortObject::Create(ByLast(false), 3, 0, NBThread::GetStrandPtr(), c.given);
    ASSERT_TRUE(sort) << c.name;
    sort->Attach(&recorder, {ObserverSet::kAll});
    const std::shared_ptr<MemGroup>& group = sort->Group();
    ASSERT_TRUE(group) << c.name;
    // A given group is used as it is; without one the object makes its own under a fixed name.
    if (c.given)
      EXPECT_EQ(group, c.given);
    else
      EXPECT_EQ(group->Name(), "SortInterface");
    // Creating the sort and attaching an observer allocates nothing in these classes; the pools
    // appear with the first element and the first messages.
    for (int k : {elementClass, updateClass, topClass}) EXPECT_FALSE(group->PoolOfClass(k)) << c.name << " " << k;
    // The recorder is shared by both cases, so the waits below compare with these readings.
    const int updates = recorder.updates, tops = recorder.tops;
    sort->AddSummary(&Add(std::string("A") + c.name, 5));
    sort->AddSummary(&Add(std::string("B") + c.name, 7));
    ASSERT_TRUE(rt_test::PumpUntil([&] { return recorder.updates > updates; })) << c.name;
    sort->RequestTopSymbol();
    ASSERT_TRUE(rt_test::PumpUntil([&] { return recorder.tops > tops; })) << c.name;
    // Descending by price, 7 comes before 5.
    EXPECT_EQ(recorder.top, std::string("B") + c.name);
    for (int k : {elementClass, updateClass, topClass}) EXPECT_TRUE(group->PoolOfClass(k)) << c.name << " " << k;
    // Each element sits in a block of the group's pools.
    int placed = 0;
    sort->ForEachInOrder([&](const VexscanIndexElement& e) { placed += e.block != nullptr; });
    EXPECT_EQ(placed, 2) << c.name;
    sort.reset();
  }
}

// Follows one list of five through its changes; each step builds on the order left by the one
// before. The window starts as three rows after skipping one.
TEST_F(SortObjectTest, WindowStabilityRepositionAndFilterExits) {
  Make(ByLast(false), 3, 1);
  for (const auto& [sym, last] : std::vector<std::pair<std::string, double>>{{"A", 5}, {"B", 7}, {"C", 7}, {"D", 1}, {"E", 3}})
    sort->AddSummary(&Add(sym, last));
  sort->AddSummary(summaries[0].get());  // already active: not added twice
  // Counted before any pumping: elements are added during the call, while the update is published
  // later.
  EXPECT_EQ(sort->ElementCount(), 5u);
  rt_test::PumpUntil([&] { return recorder.updates > 0; });
  // Each new element entered at the end and went in front of its equals.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"C", "B", "A", "E", "D"}));
  // C is skipped and the next three are shown; the total still counts all five.
  EXPECT_EQ(recorder.window, (std::set<std::string>{"B", "A", "E"}));
  EXPECT_EQ(recorder.total, 5);

  // Repositioned after a change: in front of the elements equal to it.
  Change(*summaries[0], 7);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return Sorted()[0] == "A"; }));
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"A", "C", "B", "E", "D"}));
  // A now takes the skipped first place, which pushes C into the window and leaves E as its last
  // row.
  rt_test::PumpUntil([&] { return recorder.window == std::set<std::string>{"C", "B", "E"}; });

  // A full re-sort keeps equal elements in their order.
  const int before = recorder.updates;
  sort->UpdateSort(ByLast(false), 3, 1);
  rt_test::PumpUntil([&] { return recorder.updates > before || recorder.window == std::set<std::string>{"C", "B", "E"}; });
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"A", "C", "B", "E", "D"}));

  // Failing the filter: out of the window and the count, still in the list.
  Change(*summaries[1], 0);
  // A price of 0 fails the filter. A, C, E and D still pass, so skipping A leaves C, E and D.
  rt_test::PumpUntil([&] { return recorder.total == 4; });
  EXPECT_EQ(recorder.window, (std::set<std::string>{"C", "E", "D"}));
  EXPECT_EQ(Sorted().size(), 5u);

  // Only the window moves.
  sort->UpdateSortRange(2, 0);
  rt_test::PumpUntil([&] { return recorder.window == std::set<std::string>{"A", "C"}; });

  // A removed summary leaves; back, it reuses its element and enters at the end first.
  sort->RemoveSummary(summaries[0].get());
  rt_test::PumpUntil([&] { return recorder.total == 3; });
  sort->AddSummary(summaries[0].get());
  // Five and not six, as the old element is taken up again. From the end it moves in front of C,
  // which has the same price of 7.
  EXPECT_EQ(sort->ElementCount(), 5u);
  EXPECT_EQ(Sorted()[0], "A");

  sort->RequestTopSymbol();
  rt_test::PumpUntil([&] { return recorder.tops == 1; });
  EXPECT_EQ(recorder.top, "A");
}

TEST_F(SortObjectTest, NothingPassingGivesAnEmptyTopSymbol) {
  // The only summary has a price of 0, so the list has an element but none that passes. The
  // request must still be answered, or a caller would wait for good.
  Make(ByLast(true), 5, 0);
  sort->AddSummary(&Add("ZERO", 0));
  sort->RequestTopSymbol();
  rt_test::PumpUntil([&] { return recorder.tops == 1; });
  EXPECT_EQ(recorder.top, "");
}

TEST_F(SortObjectTest, ANanPriceKeepsAStrictOrder) {
  Make(ByLast(true), 10, 0);
  sort->AddSummary(&Add("N1", std::nan("")));
  sort->AddSummary(&Add("B", 2));
  sort->AddSummary(&Add("N2", std::nan("")));
  sort->AddSummary(&Add("A", 1));
  // Forces a full sort over a list holding NaNs, where an inconsistent comparison would be
  // undefined behaviour.
  sort->UpdateSort(ByLast(true), 10, 0);
  rt_test::PumpUntil([&] { return recorder.total == 4; });
  const auto order = Sorted();
  // The total of 4 shows that NaN prices pass the filter. The order of N1 and N2 is left open, as
  // they are equivalent.
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 2), (std::vector<std::string>{"A", "B"}));
}

// After random updates the list equals a fresh sort and the publications rebuild the window.
TEST_F(SortObjectTest, RandomUpdatesMatchAFreshSort) {
  // A fixed seed, so a failing round can be repeated.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> price(0.5, 100);
  Make(ByLast(false), 7, 3);
  for (int i = 0; i < 60; ++i) sort->AddSummary(&Add("S" + std::to_string(i), price(random)));
  for (int round = 0; round < 20; ++round) {
    // About one change in five sets the price to 0, so summaries keep leaving and re-entering the
    // passing set. One summary may change several times in a round.
    for (int k = 0; k < 15; ++k) Change(*summaries[random() % summaries.size()], (random() % 5 == 0) ? 0.0 : price(random));
    std::vector<const Summary*> expected;
    for (const auto& s : summaries) expected.push_back(s.get());
    // Stands in for the real filter: the volume is 1000 throughout, so the price alone decides.
    auto passes = [](const Summary* s) { return s->last != 0; };
    std::sort(expected.begin(), expected.end(), [](const Summary* a, const Summary* b) { return a->last > b->last; });
    // Failing summaries (price 0) tie among themselves: only the passing order is fixed.
    std::vector<std::string> names, window;
    int position = 0;
    for (const Summary* s : expected) {
      if (!passes(s)) continue;
      names.push_back(s->symbol);
      // Skips the first three passing symbols and takes up to seven, positions 3 to 9. The
      // position advances even once the window is full.
      if (position++ >= 3 && window.size() < 7) window.push_back(s->symbol);
    }
    // Drops the failing symbols from the list under test, so it can be compared with names.
    auto passingOrder = [&] {
      std::vector<std::string> out;
      for (const std::string& sym : Sorted())
        for (const auto& s : summaries)
          if (s->symbol == sym && passes(s.get())) out.push_back(sym);
      return out;
    };
    std::set<std::string> expectedWindow(window.begin(), window.end());
    // The changes are handled one message at a time, so list and window are polled until both
    // match; no price changes while pumping, so the expected values stay valid.
    ASSERT_TRUE(rt_test::PumpUntil([&] { return passingOrder() == names && recorder.window == expectedWindow; }))
        << "round " << round;
  }
}

TEST_F(SortObjectTest, TheLastReferenceOnAnotherThreadDeletesOnTheStrand) {
  Make(ByLast(true), 5, 0);
  sort->AddSummary(&Add("A", 1));
  rt_test::PumpUntil([&] { return recorder.updates == 1; });
  // Taken before the sort goes away; the summary belongs to the fixture and shows through its slot
  // count whether the element is still attached.
  Summary& a = *summaries[0];
  ASSERT_TRUE(rt_test::PumpUntil([&] { return a.Set()->SlotCount() == 1; }));
  // The other thread only hands the object to its strand; its elements leave the summary there.
  std::thread other([s = std::move(sort)]() mutable { s.reset(); });
  other.join();
  // Still attached after the join, as this strand has not been pumped since: the deletion is
  // queued and not run on the other thread.
  EXPECT_EQ(a.Set()->SlotCount(), 1u);
  EXPECT_TRUE(rt_test::PumpUntil([&] { return a.Set()->SlotCount() == 0; }));
}

}  // namespace
