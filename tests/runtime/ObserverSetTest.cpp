/*
 * Checks how an Observable's set delivers messages to its observers: by key, to observers of
 * everything, on one strand or across two. The fixture's strands sit on ports that run nothing
 * until they are drained, so a test decides when posted work happens. OnA runs a function on
 * strand A and drains both ports until they are idle. Recorders write what they receive to one
 * log, and many tests compare that log, order included, with the expected one.
 */
#include "runtime/ObserverSet.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "RuntimeTestSupport.h"
#include "runtime/Observable.h"
#include "runtime/ObserverQueue.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverDescriptionList;
using nbrt::filter_code_t;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::ObserverQueue;

namespace {

// The log has no lock: recorders on either strand are run by Drain on the test's own thread.
class Recorder : public Observer {
 public:
  Recorder(std::shared_ptr<ObserverQueue> q, std::string name, std::vector<std::string>* log)
      : Observer(std::move(q)), name(std::move(name)), log(log) {}
  void HandleMessage(const Message* m) override {
    log->push_back(name + ":" + std::to_string(m->key));
    if (onMessage) onMessage(m);
  }
  void HandleBuffer(NimbrelTrader::N_Buffer* b) override { log->push_back(name + ":raw"); }
  std::string GetName() const override { return name; }
  std::string name;
  std::vector<std::string>* log;
  // Lets a test act from inside a delivery. It runs after the entry is logged, so whatever it
  // causes shows up behind that entry.
  std::function<void(const Message*)> onMessage;
};

// Acts as both ends, so one Source can observe another, as the cycle test needs. Both bases take
// the same queue, so q is copied into each and not moved.
class Source : public Observable, public Observer {
 public:
  Source(std::shared_ptr<ObserverQueue> q, std::string name) : Observable(q), Observer(q), name(std::move(name)) {}
  std::string GetName() const override { return name; }
  std::string name;
};

// BuildMessage returns a buffer that already carries one reference; Adopt takes that one over
// without adding another.
NBPtr::buffer_ptr Msg(uint64_t key) {
  return NBPtr::buffer_ptr::Adopt(BuildMessage<Message>(100u, key));
}

struct ObserverSetFixture : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    strandA = Strand::Create(portA.Port());
    strandB = Strand::Create(portB.Port());
    Drain();
  }
  void TearDown() override {
    strandA.reset();
    strandB.reset();
    Drain();
  }
  void Drain() {
    // Work on one port can post to the other, so this repeats until a pass in which neither ran
    // anything. The sum calls both drains each time, where || would skip the second. C++ leaves
    // their order open, so tests cannot count on it.
    while (portA.Drain() + portB.Drain() > 0) {
    }
  }
  // Runs fn on strand A and lets everything settle.
  void OnA(std::function<void()> fn) {
    // fn has run by the time Drain returns, so it may refer to the caller's locals.
    strandA->Post(std::move(fn));
    Drain();
  }
  rt_test::ManualPort portA, portB;
  StrandPtr strandA, strandB;
  std::vector<std::string> log;
};

TEST_F(ObserverSetFixture, RoutesByKeyAndAllWithSameStrandObserversCalledBeforeNotifyReturns) {
  Source src(strandA->Queue(), "src");
  Recorder here(strandA->Queue(), "here", &log), there(strandB->Queue(), "there", &log);
  OnA([&] {
    src.Attach(&here, {7});
    src.Attach(&here, {-1});
    src.Attach(&there, {8});
    auto m7 = Msg(7), m8 = Msg(8);
    src.Notify(m7);
    src.Notify(m8);
    EXPECT_TRUE(m7) << "the direct path leaves the caller its reference";
    log.push_back("returned");
  });
  // An observer is called once per matching attachment: message 7 matches both of here's, message
  // 8 only the one for everything (-1). there lives on strand B, so its call is posted and comes
  // after "returned".
  EXPECT_EQ(log, (std::vector<std::string>{"here:7", "here:7", "here:8", "returned", "there:8"}));
}

TEST_F(ObserverSetFixture, RawBuffersReachOnlyObserversOfEverything) {
  Source src(strandA->Queue(), "src");
  Recorder all(strandA->Queue(), "all", &log), keyed(strandA->Queue(), "keyed", &log);
  OnA([&] {
    src.Attach(&all, {-1});
    // Attached under the raw type's own value, to show that a raw buffer is not matched by key
    // even then.
    src.Attach(&keyed, {static_cast<filter_code_t>(Message::kRawBufferType)});
    auto raw = NBPtr::buffer_ptr::Adopt(BuildMessage<Message>(Message::kRawBufferType));
    src.Notify(raw);
  });
  EXPECT_EQ(log, (std::vector<std::string>{"all:raw"}));
}

TEST_F(ObserverSetFixture, AttachThenNotifyFromAnotherThreadArrivesInOrder) {
  Source src(strandA->Queue(), "src");
  Recorder r(strandB->Queue(), "r", &log);
  std::thread([&] {
    src.Attach(&r, {5});
    auto m = Msg(5);
    src.Notify(m);
    EXPECT_FALSE(m) << "the posting path takes the reference";
  }).join();
  // Nothing has run yet. The attach and the notification both wait, and r:5 can appear only if
  // they run in the order they were made.
  EXPECT_TRUE(log.empty());
  Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"r:5"}));
}

TEST_F(ObserverSetFixture, AttachmentDetachesAndOutlivingItsObservableIsHarmless) {
  auto src = std::make_unique<Source>(strandA->Queue(), "src");
  Recorder r(strandA->Queue(), "r", &log);
  attachment a, b;
  OnA([&] {
    a = src->AttachReturningAttachment(&r, {1});
    b = src->AttachReturningAttachment(&r, {2});
    EXPECT_EQ(src->Set()->SlotCount(), 2u);
    // Assigning an empty attachment gives up the old one, so its slot leaves the set and key 1 no
    // longer reaches r.
    a = attachment();
    EXPECT_EQ(src->Set()->SlotCount(), 1u);
    auto m1 = Msg(1), m2 = Msg(2);
    src->Notify(m1);
    src->Notify(m2);
    src.reset();
  });
  EXPECT_EQ(log, (std::vector<std::string>{"r:2"}));
  b = attachment();  // its observable is gone: nothing happens
}

// Slots removed from a set go to its queue's release list: they are let go of after the
// queue's current batch, not while it runs. The handle's end shows as its observer's state
// losing the handle's reference.
TEST_F(ObserverSetFixture, RemovedSlotsAreReleasedAfterTheSetQueuesBatch) {
  for (const char* how : {"one slot removed", "the observer's slots removed", "the set destroyed"}) {
    SCOPED_TRACE(how);
    auto src = std::make_unique<Source>(strandA->Queue(), "src");
    Recorder r(strandA->Queue(), "r", &log);
    nbrt::ObserverState* st = r.State();
    nbrt::ObserverSlot handle;
    OnA([&] { handle = src->Set()->AttachHandle(r.Slot(), {1}); });
    // One reference from r's own slot and one from handle.
    ASSERT_EQ(st->slotCount.load(), 2);
    int duringBatch = 0;
    strandA->Post([&] {
      if (how[0] == 'o') src->Set()->RemoveSlot(strandA->Queue(), handle);
      if (how[4] == 'o') src->Set()->RemoveAll(r.Slot());
      if (how[4] == 's') src.reset();
      handle.Reset();  // the set held the handle's last copy
    });
    // Queued behind the removal in the same batch, so it reads the count after the removal but
    // before the batch ends.
    strandA->Post([&] { duringBatch = st->slotCount.load(); });
    Drain();
    EXPECT_EQ(duringBatch, 2) << "the removed handle is held to the batch's end";
    EXPECT_EQ(st->slotCount.load(), 1) << "and let go of then";
  }
}

TEST_F(ObserverSetFixture, RemoveAllAlsoClearsDetachedSlots) {
  Source src(strandA->Queue(), "src");
  Recorder r(strandA->Queue(), "r", &log);
  auto* dead = new Recorder(strandA->Queue(), "dead", &log);
  OnA([&] {
    src.Attach(&r, {1});
    src.Attach(&r, {-1});
    src.Set()->AddSlot(dead->Slot(), {1});
    delete dead;  // its own slot is detached, and stays in the map until removed
    EXPECT_EQ(src.Set()->SlotCount(), 3u);
    // Asked for r only, it takes r's two slots and the detached one as well: 3 - 2 - 1 = 0.
    EXPECT_TRUE(src.Set()->RemoveAll(r.Slot()));
    EXPECT_EQ(src.Set()->SlotCount(), 0u);
  });
}

TEST_F(ObserverSetFixture, CallsThroughTheSetToAnObserverBeingDestroyedAreDropped) {
  Source src(strandA->Queue(), "src");
  auto* r = new Recorder(strandB->Queue(), "r", &log);
  OnA([&] { src.Attach(r, {3}); });
  // Posted but not drained, so the delete stands ahead of any call that Notify posts to strand B.
  strandB->Post([r] { delete r; });  // destruction begins before the calls arrive
  OnA([&] {
    for (int i = 0; i < 3; ++i) {
      auto m = Msg(3);
      src.Notify(m);
    }
  });
  EXPECT_TRUE(log.empty());
}

TEST_F(ObserverSetFixture, ReentrantNotificationIsDeferredNotNested) {
  Source src(strandA->Queue(), "src");
  Recorder r(strandA->Queue(), "r", &log);
  r.onMessage = [&](const Message* m) {
    // r observes everything, its own second message included; without this test each delivery
    // would send another without end.
    if (m->key == 1) {
      auto again = Msg(2);
      src.Notify(again);
      log.push_back("end 1");
    }
  };
  OnA([&] {
    src.Attach(&r, {-1});
    auto m = Msg(1);
    src.Notify(m);
  });
  EXPECT_EQ(log, (std::vector<std::string>{"r:1", "end 1", "r:2"}));
}

TEST_F(ObserverSetFixture, NameAndTreeDescriptionVisitEachSetOnce) {
  Source a(strandA->Queue(), "a"), b(strandA->Queue(), "b");
  Recorder leaf(strandA->Queue(), "leaf", &log);
  std::shared_ptr<const ObserverDescriptionList> tree;
  OnA([&] {
    a.Attach(&b, {-1});
    a.Attach(&leaf, {-1});
    b.Attach(&a, {-1});  // a cycle
    tree = a.Set()->DescribeTree();
  });
  // The list holds a's two observers, not a itself. The number in brackets is the size of an
  // observer's own set: b has 1 (a), a has 2 (b and leaf). leaf has no set and so no number.
  ASSERT_EQ(tree->size(), 2u);
  EXPECT_EQ((*tree)[0]->name, "b [1]");
  EXPECT_EQ((*tree)[1]->name, "leaf");
  ASSERT_EQ((*tree)[0]->children.size(), 1u);
  EXPECT_EQ((*tree)[0]->children[0]->name, "a [2]");
  EXPECT_TRUE((*tree)[0]->children[0]->children.empty()) << "a's set was already described";
  const std::string name = a.Set()->GetName();
  EXPECT_EQ(name, "ObserverSetImpl_" + std::to_string(reinterpret_cast<uintptr_t>(a.Set().get())));
}

}  // namespace
