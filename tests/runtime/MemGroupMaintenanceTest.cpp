// The memory group's maintenance pass on a strand, every 5 s on a hand-driven clock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

#include "MemTestSupport.h"
#include "RuntimeTestSupport.h"
#include "platform/core/Clock.h"
#include "runtime/HeapCall.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"
#include "runtime/ObserverManagement.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "runtime/ThreadCallCache.h"
#include "tests/runtime/ManualSchedulerFixture.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace NBPtr = nbrt::NBPtr;
namespace ObserverManagement = nbrt::ObserverManagement;

using nbrt::BuildMessage;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::ObserverScheduler;

using nbrt::NBThread;
using nbrt::ObserverCallNode;
using nbrt::PortService;
using nbrt::ThreadCallCache;
using nbrt::ThreadKind;
using nbrt::WindowThreadPort;

using nbrt::MemGroup;
using nbrt::SizedMessageMemBase;
using nbrt::SizedMsgPool;

using nbrt::PostLaterFromHeap;

namespace {

constexpr int64_t kGroupSecond = plat::kTicksPerSecond;

using PassTimer = nbtest::ManualSchedulerTimer;

struct MemGroupMaintenanceTest : rt_test::ManualSchedulerFixture {
  // A pass filed for later goes with the scheduler it waits in, before its port goes.
  void ReleaseGroupPort(WindowThreadPort* groupPort) {
    ObserverScheduler::SetApplication(ObserverScheduler::Create(schedStrand.get(), std::make_unique<PassTimer>(&timer)));
    Settle();
    rt_test::ManualPort::DrainPort(groupPort);
    groupPort->Release();
    groupPort->CallDeleter();
  }
};

TEST_F(MemGroupMaintenanceTest, PassRunsOnTheStrandEveryFiveSecondsUntilClosed) {
  auto group = MemGroup::Create("passes");
  int passes = 0;
  DWORD ranOn = 0;
  MemGroup::CallbackHandle cb(new MemGroup::Callback([&] {
    ++passes;
    ranOn = GetCurrentThreadId();
  }));
  group->RegisterMaintenance(cb);

  EXPECT_TRUE(group->InitMemGroup(strand));
  EXPECT_FALSE(group->InitMemGroup(strand)) << "started once";
  EXPECT_EQ(passes, 0) << "posted, not run inline";
  Settle();
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(ranOn, GetCurrentThreadId());

  Advance(4 * kGroupSecond);
  EXPECT_EQ(passes, 1);
  Advance(1 * kGroupSecond);
  EXPECT_EQ(passes, 2);

  group->Close();
  Advance(5 * kGroupSecond);
  Advance(5 * kGroupSecond);
  EXPECT_EQ(passes, 2) << "a closed group has no more passes";
}

TEST_F(MemGroupMaintenanceTest, GroupsStartedApartHaveTheirPassesOnTheSameDeadline) {
  auto first = MemGroup::Create("first");
  auto second = MemGroup::Create("second");
  int firstPasses = 0, secondPasses = 0;
  MemGroup::CallbackHandle a(new MemGroup::Callback([&] { ++firstPasses; }));
  MemGroup::CallbackHandle b(new MemGroup::Callback([&] { ++secondPasses; }));
  first->RegisterMaintenance(a);
  second->RegisterMaintenance(b);

  clock.Advance(1 * kGroupSecond);
  ASSERT_TRUE(first->InitMemGroup(strand));
  Settle();
  EXPECT_EQ(timer->lastWaitNs, 4'000'000'000) << "the next whole five seconds";
  clock.Advance(2 * kGroupSecond);
  ASSERT_TRUE(second->InitMemGroup(strand));
  EXPECT_EQ(port.Drain(), 1) << "its first pass at once";
  EXPECT_EQ(schedPort.Drain(), 0) << "its next pass waits for the deadline armed for the first";
  EXPECT_EQ(firstPasses, 1);
  EXPECT_EQ(secondPasses, 1);

  Advance(2 * kGroupSecond);
  EXPECT_EQ(firstPasses, 2);
  EXPECT_EQ(secondPasses, 2);
  EXPECT_EQ(timer->lastWaitNs, 5'000'000'000);
  first->Close();
  second->Close();
}

TEST_F(MemGroupMaintenanceTest, PassesStopWhenTheGroupIsGone) {
  auto group = MemGroup::Create("gone");
  auto seen = std::make_shared<int>(0);
  MemGroup::CallbackHandle cb(new MemGroup::Callback([seen] { ++*seen; }));
  group->RegisterMaintenance(cb);
  ASSERT_TRUE(group->InitMemGroup(strand));
  Settle();
  EXPECT_EQ(*seen, 1);
  group.reset();
  Advance(5 * kGroupSecond);
  Advance(5 * kGroupSecond);
  EXPECT_EQ(*seen, 1);
}

// The same blocks taken and given back in a group that parks and in one kept busy by a part
// that never says it is done: every pass leaves both with the same counts.
TEST_F(MemGroupMaintenanceTest, ParkedGroupTrimsAsAGroupThatNeverParks) {
  auto parking = MemGroup::Create("parking");
  auto steady = MemGroup::Create("steady");
  MemGroup::CallbackHandle busy(new MemGroup::Callback([] {}));
  steady->RegisterMaintenance(busy);
  int passes = 0;
  MemGroup::QuietHandle count(new MemGroup::QuietCallback([&] {
    ++passes;
    return true;
  }));
  parking->RegisterMaintenance(count);
  ASSERT_TRUE(parking->InitMemGroup(strand));
  ASSERT_TRUE(steady->InitMemGroup(strand));
  Settle();
  EXPECT_TRUE(parking->Parked()) << "nothing to trim";
  EXPECT_FALSE(steady->Parked());
  Advance(5 * kGroupSecond);
  Advance(5 * kGroupSecond);
  EXPECT_EQ(passes, 1) << "no pass while parked";

  // Blocks above the threads' magazines come straight from the pools. Most go back before
  // the pools may trim, the rest after their recent need has fallen.
  constexpr size_t kSize = 16000;
  const int k = MemGroup::ClassFor(kSize);
  MemGroup* groups[2] = {parking.get(), steady.get()};
  std::vector<SizedMessageMemBase*> held[2];
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < 40; ++i) held[g].push_back(groups[g]->AllocateBlock(kSize));
  Settle();
  EXPECT_FALSE(parking->Parked()) << "woken by its new pool";
  const size_t arenaBase[2] = {parking->Arena()->BlockCount(), steady->Arena()->BlockCount()};
  auto giveBack = [&](size_t from, size_t to) {
    for (int g = 0; g < 2; ++g)
      for (size_t i = from; i < to; ++i) mem_test::Cycle(held[g][i]);
    Settle();
    EXPECT_FALSE(parking->Parked()) << "woken by blocks given back";
  };
  int parkedSteps = 0;
  for (int step = 0; step < 50; ++step) {
    if (step == 1) giveBack(0, 30);  // trimmed once the pools have sampled 16 passes
    if (step == 30) giveBack(30, 35);
    Advance(5 * kGroupSecond);
    SizedMsgPool& a = *parking->PoolOfClass(k)->pool;
    SizedMsgPool& b = *steady->PoolOfClass(k)->pool;
    EXPECT_EQ(a.freeCount.load(), b.freeCount.load()) << "pass " << step;
    EXPECT_EQ(a.InUse(), b.InUse()) << "pass " << step;
    EXPECT_EQ(arenaBase[0] - parking->Arena()->BlockCount(), arenaBase[1] - steady->Arena()->BlockCount())
        << "pass " << step;
    parkedSteps += parking->Parked() ? 1 : 0;
  }
  EXPECT_LT(parking->PoolOfClass(k)->pool->freeCount.load(), 20u) << "the free blocks were trimmed";
  EXPECT_TRUE(parking->Parked());
  EXPECT_GT(parkedSteps, 25);
  EXPECT_LT(passes, 25) << "of 52 pass times";
  for (int g = 0; g < 2; ++g)
    for (size_t i = 35; i < 40; ++i) mem_test::Cycle(held[g][i]);
  parking->Close();
  steady->Close();
}

// A call node of a thread of a parked group, finished on another thread, holds its function
// until a pass lets go of it: the return files that pass.
TEST_F(MemGroupMaintenanceTest, ParkedGroupLetsGoOfWhatAFinishedCallHeldOnItsNextPass) {
  auto group = MemGroup::Create("calls");
  std::promise<ObserverCallNode*> made;
  std::promise<void> done;
  auto held = std::make_shared<int>(0);
  std::thread worker([&] {
    auto* thread = new NBThread(ThreadKind::PortWorker, group);
    thread->Initialize();
    ObserverCallNode* node = thread->Cache()->AllocateCallNode();
    node->fn = [held] {};
    made.set_value(node);
    done.get_future().wait();
    thread->DetachFromThread();
    delete thread;
  });
  ObserverCallNode* node = made.get_future().get();
  ASSERT_TRUE(group->InitMemGroup(strand));
  Settle();
  EXPECT_TRUE(group->Parked());
  Advance(5 * kGroupSecond);

  ThreadCallCache::ReturnCallNode(node);  // not this thread's cache: it keeps its function
  Settle();
  EXPECT_FALSE(group->Parked());
  EXPECT_EQ(held.use_count(), 2);
  Advance(5 * kGroupSecond);
  EXPECT_EQ(held.use_count(), 1) << "let go of by the pass";
  Advance(5 * kGroupSecond);
  EXPECT_TRUE(group->Parked()) << "nothing more to let go of";

  done.set_value();
  worker.join();
  group->Close();
}

// A thread of a group that runs what it is handed, as one of a port's workers does.
class GroupWorker {
 public:
  explicit GroupWorker(std::shared_ptr<MemGroup> group) : thread_([this, group] { Serve(group); }) {}
  ~GroupWorker() {
    Run({});
    thread_.join();
  }
  // Runs fn on the worker and waits for it; an empty fn ends the worker.
  void Run(std::function<void()> fn) {
    std::unique_lock<std::mutex> l(m_);
    job_ = std::move(fn);
    asked_ = true;
    cv_.notify_all();
    cv_.wait(l, [&] { return !asked_; });
  }

 private:
  void Serve(const std::shared_ptr<MemGroup>& group) {
    auto* thread = new NBThread(ThreadKind::PortWorker, group);
    thread->Initialize();
    for (bool more = true; more;) {
      std::unique_lock<std::mutex> l(m_);
      cv_.wait(l, [&] { return asked_; });
      more = static_cast<bool>(job_);
      if (more) job_();
      asked_ = false;
      cv_.notify_all();
    }
    thread->DetachFromThread();
    delete thread;
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::function<void()> job_;
  bool asked_ = false;
  std::thread thread_;
};

// Each thread takes and gives back a small block: their magazines hold the pool's.
void TakeAndGiveBackABlock(GroupWorker (&workers)[2]) {
  for (auto& w : workers)
    w.Run([] {
      auto* b = BuildMessage<ObserverManagement::MsgDoProc>([] {});
      ASSERT_NE(b, nullptr);
      b->Release();
    });
}

// A group whose port has several threads: each pass may run on another of them, and the
// pass's own filing of the next one must not keep the group's pools busy.
TEST_F(MemGroupMaintenanceTest, GroupWhosePassesMoveBetweenItsThreadsParks) {
  auto group = MemGroup::Create("workers");
  WindowThreadPort* groupPort = WindowThreadPort::Create(group, PortService::EventOnly);
  StrandPtr groupStrand = Strand::Create(groupPort);
  int passes = 0;
  MemGroup::QuietHandle count(new MemGroup::QuietCallback([&] {
    ++passes;
    return true;
  }));
  group->RegisterMaintenance(count);
  {
    GroupWorker workers[2] = {GroupWorker(group), GroupWorker(group)};
    TakeAndGiveBackABlock(workers);
    ASSERT_TRUE(group->InitMemGroup(groupStrand));
    auto drain = [&](int step) { workers[step % 2].Run([&] { rt_test::ManualPort::DrainPort(groupPort); }); };
    drain(0);
    int lastPass = 0;
    for (int step = 1; step <= 40; ++step) {
      Advance(5 * kGroupSecond);
      const int before = passes;
      drain(step);
      if (passes != before) lastPass = step;
    }
    EXPECT_TRUE(group->Parked());
    EXPECT_LT(lastPass, 30) << "passes of 41 pass times: " << passes;
  }
  group->Close();
  groupStrand.reset();
  ReleaseGroupPort(groupPort);
}

// A call that files itself again every 5 s on the group's own strand, run by whichever of
// the group's threads drains it (a periodic check on a port of several workers): its items
// from the heap leave the group's pools quiet, and the group parks.
TEST_F(MemGroupMaintenanceTest, GroupWithAPeriodicCallOnItsThreadsParks) {
  auto group = MemGroup::Create("workers");
  WindowThreadPort* groupPort = WindowThreadPort::Create(group, PortService::EventOnly);
  StrandPtr groupStrand = Strand::Create(groupPort);
  int calls = 0;
  Strand* strand = groupStrand.get();
  std::function<void()> call = [&] {
    ++calls;
    PostLaterFromHeap(*strand, call, 5 * kGroupSecond);
  };
  {
    GroupWorker workers[2] = {GroupWorker(group), GroupWorker(group)};
    TakeAndGiveBackABlock(workers);
    ASSERT_TRUE(group->InitMemGroup(groupStrand));
    PostLaterFromHeap(*strand, call, 5 * kGroupSecond);
    auto drain = [&](int step) { workers[step % 2].Run([&] { rt_test::ManualPort::DrainPort(groupPort); }); };
    drain(0);
    for (int step = 1; step <= 40; ++step) {
      Advance(5 * kGroupSecond);
      drain(step);
    }
    EXPECT_GE(calls, 30);
    EXPECT_TRUE(group->Parked());
  }
  group->Close();
  groupStrand.reset();
  ReleaseGroupPort(groupPort);
}

}  // namespace

