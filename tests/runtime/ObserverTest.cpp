#include "runtime/Observer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GroupThread.h"
#include "RuntimeTestSupport.h"
#include "runtime/ContextPort.h"
#include "runtime/MemGroup.h"
#include "runtime/Message.h"
#include "runtime/ObserverManagement.h"
#include "runtime/ObserverQueue.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::ObserverState;
using nbrt::Observer;
using nbrt::ObserverPtr;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

using nbrt::ContextPort;

namespace {

class LoggingObserver : public Observer {
 public:
  LoggingObserver(std::shared_ptr<ObserverQueue> q, std::vector<std::string>* log)
      : Observer(std::move(q)), log(log) {}
  ~LoggingObserver() override {
    if (destroyed) *destroyed = true;
  }
  void HandleMessage(const Message* m) override {
    log->push_back("enter " + std::to_string(m->type));
    if (onMessage) onMessage(m);
    log->push_back("exit " + std::to_string(m->type));
  }
  void HandleBuffer(NimbrelTrader::N_Buffer* item) override {
    log->push_back("buffer " + std::to_string(item->GetType()));
  }
  std::vector<std::string>* log;
  std::function<void(const Message*)> onMessage;
  bool* destroyed = nullptr;
};

struct ObserverFixture : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    strand = Strand::Create(port.Port());
    port.Drain();
  }
  void TearDown() override {
    strand.reset();
    port.Drain();
  }
  rt_test::ManualPort port;
  StrandPtr strand;
  std::vector<std::string> log;
};

// Shows when a posted function object is let go of.
struct Token {
  explicit Token(int* alive) : alive(alive) { ++*alive; }
  Token(const Token& o) : alive(o.alive) { ++*alive; }
  ~Token() { --*alive; }
  int* alive;
};

TEST_F(ObserverFixture, PostedCallsRunOnTheStrandInOrderNeverInline) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  strand->Post([&] {
    o->Post([&] { log.push_back("second"); });
    log.push_back("first");
  });
  std::thread([&] { o->Post([&] { log.push_back("third"); }); }).join();
  port.Drain();
  // "third" was queued before "first" ran and posted "second".
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "second"}));
  Observer::QueueDelete(o);
  port.Drain();
}

TEST_F(ObserverFixture, CallsToAnObserverWhoseDestructionBeganAreDroppedAndReleased) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  ObserverSlot kept = o->Slot();
  int alive = 0;
  strand->Post([o] { delete o; });  // runs before the calls below
  {
    Token t(&alive);
    for (int i = 0; i < 3; ++i) o->Post([&, t] { log.push_back("ran"); });
    std::thread([&, t] { o->Post([&, t] { log.push_back("ran"); }); }).join();
    ASSERT_TRUE(o->PostCallItem(kept, BuildMessage<Message>(10u)));
  }
  EXPECT_EQ(alive, 4) << "four calls queued";
  port.Drain();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(alive, 0) << "every dropped function was released";
  EXPECT_EQ(kept.State(), nullptr) << "queued copies of the slot are detached";
}

// The call that finds the strand idle travels in the strand's port item, ahead of the
// calls queued after it; it too is dropped once the observer's destruction has begun.
TEST_F(ObserverFixture, TheCallThatFindsTheStrandIdleRunsFirstInOnePortItemOrIsDropped) {
  for (bool destroyFirst : {false, true}) {
    SCOPED_TRACE(destroyFirst ? "destroyed before the item runs" : "alive");
    log.clear();
    auto* o = new LoggingObserver(strand->Queue(), &log);
    int alive = 0;
    {
      Token t(&alive);
      o->Post([&, t] { log.push_back("first"); });
      std::thread([&, t] { o->Post([&, t] { log.push_back("other thread"); }); }).join();
      o->Post([&, t] { log.push_back("second"); });
    }
    if (destroyFirst) delete o;
    EXPECT_EQ(port.Drain(), 1) << "one port item for the three calls";
    EXPECT_EQ(alive, 0);
    if (destroyFirst) {
      EXPECT_TRUE(log.empty());
    } else {
      EXPECT_EQ(log, (std::vector<std::string>{"first", "other thread", "second"}));
      Observer::QueueDelete(o);
      port.Drain();
    }
  }
}

TEST_F(ObserverFixture, NoCallEverRunsInsideAnotherCallOfTheSameObserver) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  NimbrelTrader::N_Buffer* second = BuildMessage<Message>(20u);
  NimbrelTrader::N_Buffer* third = BuildMessage<Message>(30u);
  o->onMessage = [&](const Message* m) {
    if (m->type == 10) {
      o->Slot().Deliver(second, -1);  // as an observer set on the same strand would
      o->Slot().Deliver(third, -1);
    }
  };
  ASSERT_TRUE(o->PostCallItem(o->Slot(), BuildMessage<Message>(10u)));
  o->Post([&] { log.push_back("next node"); });
  port.Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"enter 10", "exit 10", "enter 20", "exit 20", "enter 30",
                                           "exit 30", "next node"}));
  second->Release();
  third->Release();
  Observer::QueueDelete(o);
  port.Drain();
}

TEST_F(ObserverFixture, RawBuffersReachHandleBufferAndFunctionsNeverReachHandleMessage) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  NimbrelTrader::N_Buffer* raw = BuildMessage<Message>(0x8000000u);
  ASSERT_TRUE(o->PostCallItem(o->Slot(), raw));
  o->Post([&] { log.push_back("function"); });
  port.Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"buffer 134217728", "function"}));
  Observer::QueueDelete(o);
  port.Drain();
}

// A function posted from a thread whose memory group is closed (an extension that is
// ending) is not queued: it never runs, PostFunction says false, and the function is let go.
TEST_F(ObserverFixture, FunctionsPostedFromAClosedMemoryGroupAreNotQueued) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "group closed" : "group open");
    log.clear();
    auto group = nbrt::MemGroup::Create(closed ? "closed poster" : "open poster");
    ASSERT_TRUE(group);
    if (closed) group->Close();
    int alive = 0;
    bool queued = false;
    rt_test::OnGroupThread(group, [&] {
      Token t(&alive);
      o->Post([&, t] { log.push_back("post"); });
      queued = o->PostFunction(o->Slot(), [&, t] { log.push_back("post function"); });
    });
    EXPECT_EQ(queued, !closed);
    EXPECT_EQ(alive, closed ? 0 : 2);
    port.Drain();
    EXPECT_EQ(alive, 0);
    if (closed)
      EXPECT_TRUE(log.empty());
    else
      EXPECT_EQ(log, (std::vector<std::string>{"post", "post function"}));
  }
  Observer::QueueDelete(o);
  port.Drain();
}

// A handle whose count is found at -1 is dying: every way of copying it gives a null slot.
TEST_F(ObserverFixture, CopiesOfADyingSlotAreNull) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  ObserverSlot other = ObserverSlot::Make(o->State());  // a handle nobody detaches
  for (const ObserverSlot* slot : {&o->Slot(), static_cast<const ObserverSlot*>(&other)}) {
    const int32_t count = slot->CountForTest();
    slot->SetCountForTest(-1);
    ObserverSlot copy(*slot);
    ObserverSlot assigned;
    assigned = *slot;
    ObserverSlot credited;
    {
      ObserverSlot::Credit credit;
      credit.Copy(credited, *slot);
    }
    EXPECT_FALSE(copy);
    EXPECT_FALSE(assigned);
    EXPECT_FALSE(credited);
    slot->SetCountForTest(count);
    ObserverSlot live(*slot);
    EXPECT_TRUE(live.SameHandle(*slot));
  }
  other.Reset();
  Observer::QueueDelete(o);
  port.Drain();
}

// A made observer holds one reference on its state, through its own slot; each further
// slot adds one.
TEST_F(ObserverFixture, AMadeObserverHoldsOneStateReference) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  EXPECT_EQ(o->State()->slotCount.load(), 1);
  ObserverSlot other = ObserverSlot::Make(o->State());
  EXPECT_EQ(o->State()->slotCount.load(), 2);
  other.Reset();
  EXPECT_EQ(o->State()->slotCount.load(), 1);
  Observer::QueueDelete(o);
  port.Drain();
}

// A slot's block comes from the creating thread's memory group and goes back to it when
// the slot's last copy is let go.
TEST_F(ObserverFixture, SlotsAreMadeFromTheCreatingThreadsMemoryGroup) {
  auto group = nbrt::MemGroup::Create("slot maker");
  ASSERT_TRUE(group);
  size_t before = 0, made = 0, observerMade = 0, after = 0;
  rt_test::OnGroupThread(group, [&] {
    before = group->Arena()->BlockCount();
    ObserverSlot slot = ObserverSlot::Make(nullptr);
    ObserverSlot copy = slot;
    made = group->Arena()->BlockCount();
    slot.Reset();
    copy.Reset();
    auto* o = new LoggingObserver(strand->Queue(), &log);
    observerMade = group->Arena()->BlockCount();
    delete o;
    after = group->Arena()->BlockCount();
  });
  EXPECT_EQ(made, before + 1) << "one block for the handle its copies share";
  EXPECT_EQ(observerMade, before + 1) << "the observer's own slot";
  EXPECT_EQ(after, before);
}

TEST_F(ObserverFixture, QueueDeleteDeletesAtOnceOnTheStrandAndLaterFromElsewhere) {
  bool destroyed = false;
  auto* o = new LoggingObserver(strand->Queue(), &log);
  o->destroyed = &destroyed;
  std::thread([&] { Observer::QueueDelete(o); }).join();
  EXPECT_FALSE(destroyed);
  port.Drain();
  EXPECT_TRUE(destroyed);

  destroyed = false;
  auto* o2 = new LoggingObserver(strand->Queue(), &log);
  o2->destroyed = &destroyed;
  bool deletedBeforeReturn = false;
  strand->Post([&] {
    EXPECT_TRUE(o2->IsOnOwnerThread());
    Observer::QueueDelete(o2);
    deletedBeforeReturn = destroyed;
  });
  EXPECT_FALSE(o2->IsOnOwnerThread());
  port.Drain();
  EXPECT_TRUE(deletedBeforeReturn);

  // Made without a strand: no strand will ever run a queued delete, so it goes at once.
  destroyed = false;
  auto* o3 = new LoggingObserver(nullptr, &log);
  o3->destroyed = &destroyed;
  Observer::QueueDelete(o3);
  EXPECT_TRUE(destroyed);
}

TEST_F(ObserverFixture, SlotsLetGoDuringADispatchEndItAndFreeTheState) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  NimbrelTrader::N_Buffer* later = BuildMessage<Message>(20u);
  o->onMessage = [&](const Message* m) {
    if (m->type != 10) return;
    o->Slot().Deliver(later, -1);  // deferred behind this call
    o->ReleaseState();             // its only slot is let go of
    log.push_back("released");
  };
  ASSERT_TRUE(o->PostCallItem(o->Slot(), BuildMessage<Message>(10u)));
  port.Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"enter 10", "released", "exit 10"}));
  later->Release();
  delete o;
}

TEST_F(ObserverFixture, QueuedCallRunsAtOnceOnTheStrandAndIsPostedFromElsewhere) {
  auto* o = new LoggingObserver(strand->Queue(), &log);
  auto call = o->QueuedCall<int>([&](int v) { log.push_back("got " + std::to_string(v)); });
  strand->Post([&] {
    call(1);
    log.push_back("after 1");
  });
  port.Drain();
  std::thread([&] { call(2); }).join();
  EXPECT_EQ(log.size(), 2u);
  port.Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"got 1", "after 1", "got 2"}));
  Observer::QueueDelete(o);
  port.Drain();
  call(3);  // the observer is gone: nothing happens
  port.Drain();
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(ObserverFixture, MakeSharedDeletesOnTheOwnerStrand) {
  bool destroyed = false;
  auto p = Observer::make_shared_d<LoggingObserver>(strand->Queue(), &log);
  p->destroyed = &destroyed;
  ObserverPtr(p).Post([&] { log.push_back("through the pointer"); });
  port.Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"through the pointer"}));
  std::thread([&] { p.reset(); }).join();
  EXPECT_FALSE(destroyed);
  port.Drain();
  EXPECT_TRUE(destroyed);
}

// Posts racing the queue's sleep, each ordering forced by a step hook: a push after a run
// took its last call but before it went to sleep, and a push that finds the queue awoken by
// a poster that has not yet scheduled the strand. Neither post wakes anything; both calls run.
std::atomic<ObserverQueue*> raceQueue{nullptr};
std::atomic<ObserverQueue::Step> raceStep{ObserverQueue::Step::RunEnds};
rt_test::Latch* raceAtStep = nullptr;
rt_test::Latch* racePushed = nullptr;

void RaceStepHook(ObserverQueue* q, ObserverQueue::Step step) {
  if (q != raceQueue.load() || step != raceStep.load()) return;
  raceQueue.store(nullptr);  // once
  raceAtStep->CountDown();
  racePushed->Wait();
}

TEST_F(ObserverFixture, APostRacingTheQueuesSleepIsRunAndWakesNothing) {
  for (ObserverQueue::Step step : {ObserverQueue::Step::RunEnds, ObserverQueue::Step::Woke}) {
    SCOPED_TRACE(step == ObserverQueue::Step::RunEnds ? "before the run sleeps" : "before the waker schedules");
    log.clear();
    rt_test::Latch atStep(1), pushed(1);
    raceAtStep = &atStep;
    racePushed = &pushed;
    raceStep.store(step);
    raceQueue.store(strand->Queue().get());
    ObserverQueue::SetStepHookForTest(RaceStepHook);
    std::thread first([&] { strand->Post([&] { log.push_back("first"); }); });
    std::thread drain;
    if (step == ObserverQueue::Step::RunEnds) {
      first.join();
      drain = std::thread([&] { port.Drain(); });  // the run stops at its end
    }
    ASSERT_TRUE(atStep.Wait());
    const bool hadWork = port.HasWork();
    strand->Post([&] { log.push_back("second"); });
    EXPECT_EQ(port.HasWork(), hadWork) << "the second post scheduled the strand";
    pushed.CountDown();
    if (drain.joinable()) drain.join();
    if (first.joinable()) first.join();
    port.Drain();
    ObserverQueue::SetStepHookForTest(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  }
}

TEST(ObserverQueueTest, ALongBatchYieldsWhenItsCpuBudgetIsSpentAndKeepsOrder) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  port.Drain();
  static int64_t fakeCpu = 0;
  ObserverQueue::SetCpuClockForTest([] { return fakeCpu; });
  std::vector<int> order;
  for (int i = 0; i < 250; ++i)
    strand->Post([&order, i] {
      order.push_back(i);
      fakeCpu += 1000;  // each call "uses" 0.1 ms of CPU
    });
  // 100 calls use 10 ms: the budget is spent after the first 100.
  EXPECT_EQ(port.Drain(1), 1);
  EXPECT_EQ(order.size(), 100u);
  port.Drain();
  ObserverQueue::SetCpuClockForTest(nullptr);
  ASSERT_EQ(order.size(), 250u);
  for (int i = 0; i < 250; ++i) EXPECT_EQ(order[i], i);
  strand.reset();
}

// Posters on several threads keep posting through copies of an observer's slot while its
// strand, on a worker of its own, destroys it: every call either ran before the destruction
// began, in posting order per poster, or was dropped, and every posted function is let go.
TEST(ObserverQueueTest, PostsRacingTheObserversDestructionRunBeforeItOrAreDroppedAndReleased) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  constexpr int kPosters = 4;
  constexpr int kPosts = 20000;

  struct Shared {
    std::atomic<bool> destroyed{false};
    std::atomic<int> alive{0};
    std::atomic<int> ran{0};
    std::atomic<int> lateCalls{0};
    std::atomic<int> outOfOrder{0};
    int last[kPosters] = {};  // observer's strand only
  } shared;
  struct Held {
    explicit Held(Shared* s) : s(s) { s->alive.fetch_add(1); }
    Held(const Held& o) : s(o.s) { s->alive.fetch_add(1); }
    ~Held() { s->alive.fetch_sub(1); }
    Shared* s;
  };
  class Target final : public Observer {
   public:
    Target(std::shared_ptr<ObserverQueue> q, Shared* s) : Observer(std::move(q)), s_(s) {}
    ~Target() override { s_->destroyed.store(true); }

   private:
    Shared* s_;
  };

  auto* target = new Target(strand->Queue(), &shared);
  const ObserverSlot slot = target->Slot();
  const std::shared_ptr<ObserverQueue> queue = target->Queue();
  std::atomic<int> started{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p)
    posters.emplace_back([&, p] {
      started.fetch_add(1);
      Held held(&shared);
      for (int i = 1; i <= kPosts; ++i) {
        Observer::PostFunctionTo(queue, slot, [&shared, held, p, i] {
          if (shared.destroyed.load()) shared.lateCalls.fetch_add(1);
          if (shared.last[p] >= i) shared.outOfOrder.fetch_add(1);
          shared.last[p] = i;
          shared.ran.fetch_add(1);
        });
      }
    });
  while (started.load() != kPosters) std::this_thread::yield();
  Observer::QueueDelete(target);  // from here: queued behind whatever the posters got in first
  for (auto& t : posters) t.join();

  rt_test::Latch drained(1);
  strand->Post([&] { drained.CountDown(); });  // behind every call the posters queued
  ASSERT_TRUE(drained.Wait());
  EXPECT_TRUE(shared.destroyed.load());
  EXPECT_EQ(shared.lateCalls.load(), 0) << "no call after the destruction began";
  EXPECT_EQ(shared.outOfOrder.load(), 0) << "calls of one poster run in its order";
  EXPECT_LE(shared.ran.load(), kPosters * kPosts);
  EXPECT_EQ(shared.alive.load(), 0) << "every function, run or dropped, was let go";
  EXPECT_EQ(slot.State(), nullptr);
  strand.reset();
  port->Release();
}

// A run delivering many calls to one observer marks the dispatch once: a destruction off
// the strand that falls between two of those calls waits as it waits out a call, and no
// call runs once it has returned (ThreadSanitizer sees a call overlapping the destruction).
TEST(ObserverQueueTest, DestructionOffTheStrandBetweenCallsOfOneRunNeverMeetsALaterCall) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  std::atomic<bool> destroyed{false};
  std::atomic<int> late{0};
  for (int round = 0; round < 20; ++round) {
    auto* target = new Observer(strand->Queue());
    const ObserverSlot slot = target->Slot();
    rt_test::Latch started(1);
    destroyed.store(false);
    ASSERT_TRUE(target->PostFunction(slot, [&started] { started.CountDown(); }));
    for (int i = 0; i < 2000; ++i)
      target->PostFunction(slot, [&] {
        if (destroyed.load()) late.fetch_add(1);
      });
    ASSERT_TRUE(started.Wait());
    delete target;  // off the strand, while the run delivers the calls queued behind
    destroyed.store(true);
  }
  rt_test::Latch drained(1);
  strand->Post([&] { drained.CountDown(); });
  ASSERT_TRUE(drained.Wait());
  EXPECT_EQ(late.load(), 0) << "a call ran after the destruction returned";
  strand.reset();
  port->Release();
}

TEST(ObserverQueueTest, DestructionOffTheStrandWaitsOutTheCallRunningThereAndDropsTheRest) {
  // A teardown thread destroys an observer while its strand runs one of its calls: the
  // dispatch still reads and writes the observer's state after the call, so the destruction
  // waits for it; the calls queued behind it are dropped. ThreadSanitizer sees any overlap.
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  std::atomic<bool> inCall{false}, callDone{false};
  std::atomic<int> late{0};
  auto* target = new Observer(strand->Queue());
  const ObserverSlot slot = target->Slot();
  ObserverState* const state = target->State();
  rt_test::Latch started(1);
  ASSERT_TRUE(target->PostFunction(slot, [&] {
    inCall.store(true);
    started.CountDown();
    // Busy until the destruction has begun on the other thread (it clears the observer first).
    for (int i = 0; i < 100000000 && state->observer.load() != nullptr; ++i) std::this_thread::yield();
    callDone.store(true);
  }));
  for (int i = 0; i < 8; ++i) target->PostFunction(slot, [&] { late.fetch_add(1); });
  ASSERT_TRUE(started.Wait());
  delete target;  // off the strand, the call still running
  EXPECT_TRUE(callDone.load()) << "the destruction returned while the call ran";
  rt_test::Latch drained(1);
  strand->Post([&] { drained.CountDown(); });
  ASSERT_TRUE(drained.Wait());
  EXPECT_EQ(late.load(), 0) << "calls queued behind the destruction are dropped";
  strand.reset();
  port->Release();
}

// The call reads and writes the derived observer's own members: its destructor, run by a
// delete on another thread, starts only once the call has ended.
TEST(ObserverQueueTest, DeletingADerivedObserverOffTheStrandWaitsOutItsCallBeforeItsOwnDestructor) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  std::atomic<bool> inCall{false}, destructorMetTheCall{false};
  class Derived final : public Observer {
   public:
    Derived(std::shared_ptr<ObserverQueue> q, std::atomic<bool>* inCall, std::atomic<bool>* met)
        : Observer(std::move(q)), inCall_(inCall), met_(met) {}
    ~Derived() override {
      if (inCall_->load()) met_->store(true);
      values.clear();
    }
    std::vector<int> values;

   private:
    std::atomic<bool>* inCall_;
    std::atomic<bool>* met_;
  };
  auto* target = new Derived(strand->Queue(), &inCall, &destructorMetTheCall);
  ObserverState* const state = target->State();
  rt_test::Latch started(1);
  target->Post([&] {
    inCall.store(true);
    started.CountDown();
    // Busy until the deletion has begun on the other thread, then on with the members.
    for (int i = 0; i < 100000000 && state->observer.load() != nullptr; ++i) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) target->values.push_back(i);
    inCall.store(false);
  });
  ASSERT_TRUE(started.Wait());
  Observer* base = target;
  delete base;
  EXPECT_FALSE(destructorMetTheCall.load()) << "the derived destructor ran while its call did";
  rt_test::Latch drained(1);
  strand->Post([&] { drained.CountDown(); });
  ASSERT_TRUE(drained.Wait());
  strand.reset();
  port->Release();
}

// Many observers of one strand, each deleted from a thread of its own while posters flood
// them all: no call runs once its observer's deletion has returned, no derived part goes
// while a call of it runs, and every posted function is let go.
TEST(ObserverQueueTest, ObserversDeletedFromManyThreadsWhileTheirStrandDeliversAFlood) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  constexpr int kObservers = 8;
  constexpr int kPosters = 3;
  constexpr int kPostsEach = 400;  // per poster and observer

  struct Counts {
    std::atomic<int> alive{0};  // posted functions not yet let go
    std::atomic<int> late{0};
  } counts;
  struct Held {
    explicit Held(Counts* c) : c(c) { c->alive.fetch_add(1); }
    Held(const Held& o) : c(o.c) { c->alive.fetch_add(1); }
    ~Held() { c->alive.fetch_sub(1); }
    Counts* c;
  };
  class Target final : public Observer {
   public:
    explicit Target(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
    ~Target() override { calls.assign(calls.size(), -1); }  // a call still running would see it
    std::vector<int> calls = std::vector<int>(16, 0);
    std::atomic<bool> deleted{false};  // set once its deletion returned
    rt_test::Latch firstCall{1};
  };

  for (int round = 0; round < 4; ++round) {
    std::vector<Target*> targets;
    std::vector<ObserverSlot> slots;
    std::vector<std::unique_ptr<std::atomic<bool>>> gone;
    for (int o = 0; o < kObservers; ++o) {
      targets.push_back(new Target(strand->Queue()));
      slots.push_back(targets.back()->Slot());
      gone.push_back(std::make_unique<std::atomic<bool>>(false));
    }
    const std::shared_ptr<ObserverQueue> queue = strand->Queue();
    std::vector<std::thread> threads;
    for (int p = 0; p < kPosters; ++p)
      threads.emplace_back([&] {
        Held held(&counts);
        for (int i = 0; i < kPostsEach; ++i)
          for (int o = 0; o < kObservers; ++o) {
            Target* t = targets[o];
            std::atomic<bool>* g = gone[o].get();
            Observer::PostFunctionTo(queue, slots[o], [t, g, held, i] {
              if (g->load()) held.c->late.fetch_add(1);
              for (int& c : t->calls)
                if (c >= 0) ++c;
                else held.c->late.fetch_add(1);
              if (i == 0) t->firstCall.CountDown();
            });
          }
      });
    for (int o = 0; o < kObservers; ++o)
      threads.emplace_back([&, o] {
        Target* t = targets[o];
        // Deleted once its calls are being delivered.
        t->firstCall.Wait();
        std::atomic<bool>* g = gone[o].get();
        delete t;
        g->store(true);
      });
    for (std::thread& t : threads) t.join();
    rt_test::Latch drained(1);
    strand->Post([&] { drained.CountDown(); });
    ASSERT_TRUE(drained.Wait());
    EXPECT_EQ(counts.late.load(), 0) << "round " << round;
    EXPECT_EQ(counts.alive.load(), 0) << "round " << round << ": posted functions kept";
  }
  strand.reset();
  port->Release();
}

}  // namespace

namespace {

// Posts made one after another under a lock, from threads taking turns, run in the order
// they were made, while other threads flood the same queue: one queue order across every
// posting thread, and each flooding thread's calls in its own order.
TEST(ObserverQueueTest, PostsOrderedAcrossThreadsRunInThatOrderBesideFloods) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 2);
  StrandPtr strand = Strand::Create(port);
  constexpr int kTurnTakers = 4, kTurnsEach = 3000;
  constexpr int kFlooders = 2, kFloodEach = 20000;
  std::mutex turn;
  int nextTurn = 0;         // under turn
  int lastTurnRun = -1;     // on the strand
  std::vector<int> lastFlood(kFlooders, -1);
  std::atomic<int> outOfOrder{0};
  rt_test::Latch done(kTurnTakers * kTurnsEach + kFlooders * kFloodEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kTurnTakers; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kTurnsEach; ++i) {
        std::lock_guard<std::mutex> g(turn);
        const int n = nextTurn++;
        strand->Post([&, n] {
          if (lastTurnRun != n - 1) outOfOrder.fetch_add(1);
          lastTurnRun = n;
          done.CountDown();
        });
      }
    });
  for (int f = 0; f < kFlooders; ++f)
    threads.emplace_back([&, f] {
      for (int i = 0; i < kFloodEach; ++i)
        strand->Post([&, f, i] {
          if (lastFlood[f] != i - 1) outOfOrder.fetch_add(1);
          lastFlood[f] = i;
          done.CountDown();
        });
    });
  for (auto& t : threads) t.join();
  ASSERT_TRUE(done.Wait());
  EXPECT_EQ(outOfOrder.load(), 0);
  EXPECT_EQ(lastTurnRun, kTurnTakers * kTurnsEach - 1);
  strand.reset();
  port->Release();
}

// A posting thread that ends leaves nothing in the queue once its calls ran: whether it
// ended before they ran or after, and across many threads that come and go.
TEST_F(ObserverFixture, LanesOfPostingThreadsThatEndedAreLetGo) {
  const std::shared_ptr<ObserverQueue> queue = strand->Queue();
  int ran = 0;
  for (bool endsFirst : {true, false}) {
    SCOPED_TRACE(endsFirst ? "thread ends before its calls run" : "thread ends after its calls ran");
    for (int i = 0; i < 20; ++i) {
      rt_test::Latch posted(1), mayEnd(1);
      std::thread poster([&] {
        for (int k = 0; k < 40; ++k) strand->Post([&] { ++ran; });  // more than one block
        posted.CountDown();
        mayEnd.Wait();
      });
      ASSERT_TRUE(posted.Wait());
      if (endsFirst) {
        mayEnd.CountDown();
        poster.join();
        port.Drain();
      } else {
        port.Drain();
        mayEnd.CountDown();
        poster.join();
      }
    }
    // The lane of a thread that ended after its calls ran goes when another lane comes.
    std::thread([&] { strand->Post([&] { ++ran; }); }).join();
    port.Drain();
    EXPECT_EQ(queue->LaneCountForTest(), 0u);
  }
  EXPECT_EQ(ran, 2 * (20 * 40 + 1));
}

}  // namespace
