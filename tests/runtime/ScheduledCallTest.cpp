// Delayed calls, the scheduler and schedulable tasks, on a hand-driven clock and timer.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RuntimeTestSupport.h"
#include "platform/core/Clock.h"
#include "runtime/ContextPort.h"
#include "runtime/CollectibleStat.h"
#include "runtime/MTSchedulable.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Schedulable.h"
#include "runtime/StrandWork.h"
#include "tests/runtime/ManualSchedulerFixture.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;

using nbrt::MTRecurring;
using nbrt::MTSchedulable;
using nbrt::Recurring;
using nbrt::Schedulable;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;

using nbrt::ContextPort;

using nbrt::CollectibleStatCategory;
using nbrt::CollectibleStatNumber;
using nbrt::CollectibleStatValue;
using nbrt::PerformanceStatistics;

namespace {

constexpr int64_t kCallSecond = plat::kTicksPerSecond;

struct ScheduledCallFixture : rt_test::ManualSchedulerFixture {
  ObserverScheduler* Scheduler() { return ObserverScheduler::Application(); }

  std::vector<std::string> log;
};

TEST_F(ScheduledCallFixture, DelayedCallRunsWhenItsTimeComes) {
  Observer o(strand->Queue());
  o.Post([&] { log.push_back("2s"); }, 2 * kCallSecond);
  o.Post([&] { log.push_back("1s"); }, kCallSecond);
  Settle();
  EXPECT_EQ(timer->lastWaitNs, 1'000'000'000) << "armed for the earliest call";
  Advance(kCallSecond - 1);
  EXPECT_TRUE(log.empty());
  Advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"1s"}));
  EXPECT_EQ(timer->lastWaitNs, 1'000'000'000) << "re-armed for the next";
  Advance(kCallSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"1s", "2s"}));
}

TEST_F(ScheduledCallFixture, PastTimesRunOnTheNextRunAndEqualTimesKeepTheirOrder) {
  Observer o(strand->Queue());
  const int64_t t = clock.NowTicks() + kCallSecond;
  for (const char* name : {"a", "b", "c"}) o.PostAt([&, name] { log.push_back(name); }, t);
  o.PostAt([&] { log.push_back("past"); }, clock.NowTicks() - kCallSecond);
  Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"past"}));
  Advance(kCallSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"past", "a", "b", "c"}));
}

TEST_F(ScheduledCallFixture, EarlierCallReArmsTheTimer) {
  Observer o(strand->Queue());
  o.Post([&] { log.push_back("late"); }, 10 * kCallSecond);
  Settle();
  EXPECT_EQ(timer->lastWaitNs, 10'000'000'000);
  o.Post([&] { log.push_back("early"); }, kCallSecond);
  Settle();
  EXPECT_EQ(timer->lastWaitNs, 1'000'000'000);
  EXPECT_GE(timer->replaced, 1) << "the outstanding wait was replaced";
  Advance(kCallSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"early"}));
}

TEST_F(ScheduledCallFixture, ACallNoEarlierThanTheArmedDeadlineWaitsForItsRunWithoutWaking) {
  Observer o(strand->Queue());
  o.Post([&] { log.push_back("1s"); }, kCallSecond);
  Settle();
  o.Post([&] { log.push_back("1s too"); }, kCallSecond);
  o.Post([&] { log.push_back("3s"); }, 3 * kCallSecond);
  EXPECT_EQ(schedPort.Drain(), 0) << "no run for calls the armed deadline's run takes";
  EXPECT_EQ(timer->lastWaitNs, 1'000'000'000);
  Advance(kCallSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"1s", "1s too"}));
  EXPECT_EQ(timer->lastWaitNs, 2'000'000'000) << "armed for the call that waited";
  o.Post([&] { log.push_back("2s"); }, kCallSecond);  // earlier than the armed 3 s: a run re-arms
  EXPECT_GT(schedPort.Drain(), 0);
  EXPECT_EQ(timer->lastWaitNs, 1'000'000'000);
  Advance(kCallSecond);
  Advance(kCallSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"1s", "1s too", "2s", "3s"}));
}

// The wall clock stepped back while a call waited: a timer that counts the distance (the
// steady one where the system has no UTC timer) was armed for the longer wait, so it does not
// fire when the call falls due. A call asked for after that deadline passed wakes the
// scheduler instead of waiting behind it.
TEST_F(ScheduledCallFixture, ACallAskedForAfterAnArmedDeadlinePassedUnfiredRunsThatDeadlinesCallsAndItsOwn) {
  Observer o(strand->Queue());
  const int64_t start = clock.NowTicks();
  constexpr int64_t kYear = 365LL * 24 * 3600 * kCallSecond;
  o.Post([&] { log.push_back("60s"); }, 60 * kCallSecond);
  Settle();
  clock.Set(start - kYear);
  o.PostAt([&] { log.push_back("past"); }, clock.NowTicks() - 1);
  Settle();
  EXPECT_GT(timer->lastWaitNs, 300LL * 24 * 3600 * 1'000'000'000) << "armed for the stepped-back distance";
  clock.Set(start + 61 * kCallSecond);  // the clock is right again and past the deadline; no fire
  o.Post([&] { log.push_back("then 1s"); }, kCallSecond);
  Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"past", "60s"}));
  Advance(kCallSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"past", "60s", "then 1s"}));
}

TEST_F(ScheduledCallFixture, CancellationDropsWaitingCallsButNotLaterOnesOfTheSameBatch) {
  Observer o(strand->Queue()), other(strand->Queue());
  o.Post([&] { log.push_back("cancelled"); }, kCallSecond);
  other.Post([&] { log.push_back("other"); }, kCallSecond);
  Settle();
  o.ScheduleAt(o.Slot(), BuildMessage<Message>(1u), ObserverScheduler::CancelAllTime);
  o.Post([&] { log.push_back("after"); }, kCallSecond);
  Settle();
  Advance(kCallSecond);
  EXPECT_EQ(log, (std::vector<std::string>{"other", "after"}));
}

TEST_F(ScheduledCallFixture, DelayedCallToAnObserverBeingDestroyedIsDropped) {
  auto* o = new Observer(strand->Queue());
  int alive = 0;
  struct Token {
    int* a;
    explicit Token(int* a) : a(a) { ++*a; }
    Token(const Token& t) : a(t.a) { ++*a; }
    ~Token() { --*a; }
  };
  {
    Token t(&alive);
    o->Post([&, t] { log.push_back("ran"); }, kCallSecond);
  }
  Settle();
  delete o;
  Advance(kCallSecond);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(alive, 0);
}

TEST_F(ScheduledCallFixture, SingleThreadSchedulableCoalescesTriggers) {
  int runs = 0;
  std::unique_ptr<Schedulable> s;
  strand->Post([&] {
    s = std::make_unique<Schedulable>([&] {
      if (++runs == 1) {
        EXPECT_TRUE(s->Schedule()) << "a trigger from inside arms one more run";
      }
    });
    EXPECT_TRUE(s->Schedule());
    EXPECT_FALSE(s->Schedule());
  });
  Settle();
  EXPECT_EQ(runs, 2);
  strand->Post([&] {
    EXPECT_TRUE(s->ScheduleAfter(kCallSecond));
    EXPECT_FALSE(s->ScheduleAfter(kCallSecond));
  });
  Settle();
  Advance(kCallSecond);
  EXPECT_EQ(runs, 3);
  strand->Post([&] { s.reset(); });
  Settle();
}

TEST_F(ScheduledCallFixture, RecurringTaskArmsItsNextRunBeforeCallingAndStopsWithItsOwner) {
  int runs = 0;
  std::unique_ptr<Recurring> r;
  strand->Post([&] {
    r = std::make_unique<Recurring>([&] {
      ++runs;
      EXPECT_FALSE(r->Impl()->ScheduleAfter(kCallSecond)) << "the next run is armed before the call";
    }, kCallSecond);
  });
  Settle();
  for (int i = 1; i <= 3; ++i) {
    Advance(kCallSecond);
    EXPECT_EQ(runs, i);
    EXPECT_EQ(Scheduler()->WaitingForTest(), 1u) << "next run armed";
  }
  strand->Post([&] { r.reset(); });
  Settle();
  Advance(kCallSecond);
  EXPECT_EQ(runs, 3);
}

TEST_F(ScheduledCallFixture, MultiThreadSchedulableTriggersFromAnyThreadAndDiesOnItsStrand) {
  int runs = 0;
  auto s = std::make_unique<MTSchedulable>([&] { ++runs; }, strand);
  ASSERT_NE(s->Impl(), nullptr);
  bool first = false, second = true;
  std::thread([&] {
    first = s->Schedule();
    second = s->Schedule();
  }).join();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  Settle();
  EXPECT_EQ(runs, 1);

  EXPECT_TRUE(s->ScheduleAfter(kCallSecond));
  Settle();
  Advance(kCallSecond);
  EXPECT_EQ(runs, 2);

  // Released with a trigger queued: the function never runs.
  EXPECT_TRUE(s->Schedule());
  std::thread([&] { s.reset(); }).join();
  Settle();
  EXPECT_EQ(runs, 2);
}

TEST_F(ScheduledCallFixture, MultiThreadRecurringRunsEachPeriodUntilReleased) {
  int runs = 0;
  auto r = std::make_unique<MTRecurring>([&] { ++runs; }, kCallSecond, strand);
  Settle();
  Advance(kCallSecond);
  Advance(kCallSecond);
  EXPECT_EQ(runs, 2);
  r.reset();
  Advance(kCallSecond);
  EXPECT_EQ(runs, 2);
}

// The health record collects every period on its strand; a changed period counts from the
// run already scheduled.
TEST_F(ScheduledCallFixture, TheHealthRecordCollectsEachPeriodAndFollowsAChangedOne) {
  struct Counting : CollectibleStatCategory {
    std::string Name() const override { return "Counting"; }
    std::shared_ptr<CollectibleStatValue> Collect() override {
      ++runs;
      return std::make_shared<CollectibleStatNumber>(0);
    }
    int runs = 0;
  };
  auto counting = std::make_shared<Counting>();
  PerformanceStatistics::Options options;
  options.strand = strand;
  options.processCategories = false;
  options.period = kCallSecond;
  auto stats = std::make_unique<PerformanceStatistics>(std::move(options));
  stats->AddCategory(counting);
  Settle();
  EXPECT_EQ(counting->runs, 0);
  Advance(kCallSecond);
  EXPECT_EQ(counting->runs, 1);
  stats->SetPeriod(3 * kCallSecond);
  Advance(kCallSecond);
  EXPECT_EQ(counting->runs, 2);
  Advance(2 * kCallSecond);
  EXPECT_EQ(counting->runs, 2);
  Advance(kCallSecond);
  EXPECT_EQ(counting->runs, 3);
  stats.reset();
  Advance(3 * kCallSecond);
  EXPECT_EQ(counting->runs, 3);
}

// The program's timer on a port with a worker of its own, under a test's clock: setting the
// clock tells the timer, as a step of the system clock does.
struct WallClockSchedulerFixture : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    plat::SetUtcClock(&clock);
    port = ContextPort::Create(AppRuntime::AppGroup(), 1);
    schedStrand = Strand::Create(port);
    strand = Strand::Create(port);
    std::unique_ptr<ObserverScheduler::Timer> timer = ObserverScheduler::WallClockTimer(port);
    ASSERT_NE(timer, nullptr);
    ObserverScheduler::SetApplication(ObserverScheduler::Create(schedStrand.get(), std::move(timer)));
  }
  void TearDown() override {
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    strand.reset();
    schedStrand.reset();
    port->Release();
    plat::SetUtcClock(nullptr);
  }
  // The call logs its name and counts down.
  void PostIn(Observer& o, const char* name, int64_t delay, rt_test::Latch* ran) {
    o.Post(
        [this, name, ran] {
          {
            std::lock_guard<std::mutex> g(logMutex);
            log.push_back(name);
          }
          ran->CountDown();
        },
        delay);
  }
  // What ran once the scheduler's runs and the calls they posted are over.
  std::vector<std::string> Ran() {
    ObserverScheduler::Application()->WaitForRuns();
    rt_test::Latch idle(1);
    strand->Post([&] { idle.CountDown(); });
    EXPECT_TRUE(idle.Wait());
    std::lock_guard<std::mutex> g(logMutex);
    return log;
  }

  plat::ManualUtcClock clock{1'700'000'000 * kCallSecond};
  const int64_t start = clock.NowTicks();
  ContextPort* port = nullptr;
  StrandPtr schedStrand, strand;
  std::mutex logMutex;
  std::vector<std::string> log;
};

constexpr int64_t kHour = 3600 * kCallSecond;

TEST_F(WallClockSchedulerFixture, ACallWaitingWhileTheClockStepsBackThenPastItsTimeRunsWithNothingElseAskedFor) {
  Observer o(strand->Queue());
  rt_test::Latch ran(1);
  PostIn(o, "1h", kHour, &ran);
  EXPECT_TRUE(Ran().empty()) << "armed, waiting";
  clock.Set(start - 365 * 24 * kHour);
  EXPECT_TRUE(Ran().empty());
  clock.Set(start + kHour + kCallSecond);
  EXPECT_TRUE(ran.Wait()) << "the step past its time ran it";
  EXPECT_EQ(Ran(), (std::vector<std::string>{"1h"}));
}

TEST_F(WallClockSchedulerFixture, TheClockSteppingForwardRunsTheCallsDueAtOnceAndTheLaterOnesAtTheirTime) {
  Observer o(strand->Queue());
  rt_test::Latch first(2), last(1);
  PostIn(o, "1h", kHour, &first);
  PostIn(o, "2h", 2 * kHour, &last);
  PostIn(o, "1h too", kHour + kCallSecond, &first);
  EXPECT_TRUE(Ran().empty());
  clock.Set(start + 90 * 60 * kCallSecond);
  EXPECT_TRUE(first.Wait());
  EXPECT_EQ(Ran(), (std::vector<std::string>{"1h", "1h too"}));
  clock.Advance(30 * 60 * kCallSecond);
  EXPECT_TRUE(last.Wait());
  EXPECT_EQ(Ran(), (std::vector<std::string>{"1h", "1h too", "2h"}));
}

}  // namespace

namespace {

// The application's own scheduler: default strand, the default port's timer.
TEST(ObserverSchedulerTest, ApplicationSchedulerRunsDelayedCallsThroughItsTimer) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  rt_test::Latch latch(2);
  strand->Post([&] { latch.CountDown(); }, 1);       // 100 ns: armed, then due at once
  strand->Post([&] { latch.CountDown(); }, -kCallSecond);  // already past
  EXPECT_TRUE(latch.Wait());
  EXPECT_EQ(ObserverScheduler::Application()->Work()->GetStrand(), Strand::DefaultStrand().get());
  strand.reset();
  port->Release();
}


// The scheduler as the program makes it keeps its deadlines on the UTC clock: a call waiting
// for an hour runs when the clock is set past it, not an hour of steady time later.
TEST(ObserverSchedulerTest, TheProgramsSchedulerRunsAWaitingCallWhenTheClockIsSetPastIt) {
  rt_test::AttachMain();
  plat::ManualUtcClock clock{1'700'000'000 * kCallSecond};
  plat::SetUtcClock(&clock);
  ObserverScheduler::SetApplication(ObserverScheduler::Create());
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  rt_test::Latch ran(1);
  strand->Post([&] { ran.CountDown(); }, 3600 * kCallSecond);
  // Twice: the first may run ahead of the scheduler's run in the same round of its strand.
  ObserverScheduler::Application()->WaitForRuns();
  ObserverScheduler::Application()->WaitForRuns();
  clock.Set(clock.NowTicks() + 3601 * kCallSecond);
  EXPECT_TRUE(ran.Wait());
  ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
  strand.reset();
  port->Release();
  plat::SetUtcClock(nullptr);
}

// The application's timer is armed by the thread that asks for an earlier call: calls from
// several threads, each earlier than the one before, all run and none before its time.
TEST(ObserverSchedulerTest, EarlierCallsFromOtherThreadsRunWhenDueWithoutALateOrEarlyOne) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  Observer o(strand->Queue());
  constexpr int kCalls = 6;
  const int64_t base = plat::UtcNowTicks() + kCallSecond / 20;  // 50 ms on
  rt_test::Latch latch(kCalls);
  std::atomic<int> early{0};
  std::vector<std::thread> posters;
  for (int i = kCalls - 1; i >= 0; --i) {
    const int64_t at = base + i * (kCallSecond / 100);
    posters.emplace_back([&, at] {
      o.PostAt(
          [&, at] {
            if (plat::UtcNowTicks() < at) early.fetch_add(1);
            latch.CountDown();
          },
          at);
    });
    posters.back().join();  // each one earlier than the deadline armed before it
  }
  EXPECT_TRUE(latch.Wait());
  EXPECT_EQ(early.load(), 0);
  strand.reset();
  port->Release();
}

// Delayed calls from other threads while the application's scheduler is replaced: the
// replaced one is freed on its strand's worker, never under a call still scheduling in it.
TEST(ObserverSchedulerTest, ASchedulerReplacedWhileOtherThreadsScheduleIsFreedAfterTheirCalls) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr schedStrand = Strand::Create(port);
  StrandPtr target = Strand::Create(port);
  std::atomic<bool> stop{false};
  std::atomic<int64_t> posted{0};
  std::vector<std::thread> posters;
  for (int i = 0; i < 2; ++i)
    posters.emplace_back([&] {
      while (!stop.load()) {
        target->Post([] {}, 3600 * kCallSecond);  // waits in the scheduler until it goes
        posted.fetch_add(1);
      }
    });
  int swaps = 0;
  while (swaps < 2000 || posted.load() < 100000) {
    ObserverScheduler::SetApplication(ObserverScheduler::Create(schedStrand.get(), nullptr));
    ++swaps;
  }
  stop = true;
  for (std::thread& t : posters) t.join();
  // The last one still takes calls.
  rt_test::Latch latch(1);
  target->Post([&] { latch.CountDown(); }, -kCallSecond);
  EXPECT_TRUE(latch.Wait());
  ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
  target.reset();
  schedStrand.reset();
  port->Release();
}

TEST(SchedulableWithoutStrand, ATriggerWithNowhereToRunFailsAndStaysIdle) {
  // A thread with no current strand has no queue: the trigger must not report a pending run.
  std::thread t([] {
    int runs = 0;
    Schedulable task([&] { ++runs; });
    EXPECT_FALSE(task.Schedule());
    EXPECT_FALSE(task.Schedule());
    EXPECT_EQ(runs, 0);
  });
  t.join();
}

}  // namespace
