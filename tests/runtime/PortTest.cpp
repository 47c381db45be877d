#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "RuntimeTestSupport.h"
#include "runtime/ContextPort.h"
#include "runtime/Observer.h"
#include "runtime/Signaler.h"
#include "runtime/StrandWork.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using plat::MSG;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::StrandWork;
using nbrt::AppRuntime;

using nbrt::ContextPort;
using nbrt::EventSignaler;
using nbrt::NBThread;
using nbrt::PortService;
using nbrt::ThreadKind;
using nbrt::WindowMessageSignaler;
using nbrt::WindowThread;
using nbrt::WindowThreadPort;

using nbrt::HasMemGroup;

namespace {

// Records each run: its value, data and the thread it ran on.
class RecordingWork final : public NimbrelTrader::N_Work {
 public:
  explicit RecordingWork(rt_test::Latch* latch = nullptr) : latch_(latch) {}
  void Run(NimbrelTrader::N_Thread* thread, int one, int value, void* data) override {
    {
      std::lock_guard<std::mutex> g(m);
      values.push_back(value);
      datas.push_back(data);
      ones.push_back(one);
      threads.push_back(thread ? thread->GetThreadId() : 0);
    }
    if (latch_) latch_->CountDown();
  }
  std::mutex m;
  std::vector<int> values, ones;
  std::vector<void*> datas;
  std::vector<DWORD> threads;

 private:
  rt_test::Latch* latch_;
};

TEST(PortTest, WindowThreadPortRunsOneItemPerWakeUpInPostingOrder) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  RecordingWork work;
  int d = 0;
  ASSERT_TRUE(port.Port()->Post(&work, 1, &d));
  ASSERT_TRUE(port.Port()->Post(&work, 2, &d));
  ASSERT_TRUE(port.Port()->Post(&work, 3, nullptr));
  auto* ep = port.Port()->EventPort();
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(ep->GetEvent()->IsSet());
    ep->ProcessOne(NBThread::Current());
    EXPECT_EQ(work.values.size(), static_cast<size_t>(i)) << "exactly one item per wake-up";
  }
  EXPECT_FALSE(ep->GetEvent()->IsSet());
  EXPECT_EQ(work.values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(work.datas, (std::vector<void*>{&d, &d, nullptr}));
  EXPECT_EQ(work.ones, (std::vector<int>{1, 1, 1}));
}

TEST(PortTest, OwnThreadPortRunsOnItsThreadAndEndsWithItsLastReference) {
  rt_test::AttachMain();
  rt_test::Latch latch(3);
  RecordingWork work(&latch);
  WindowThreadPort* port = WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::OwnThread);
  ASSERT_NE(port->ServingThread(), nullptr);
  const DWORD serving = port->ServingThread()->GetThreadId();
  EXPECT_NE(serving, GetCurrentThreadId());
  for (int i = 0; i < 3; ++i) port->Post(&work, i, nullptr);
  ASSERT_TRUE(latch.Wait());
  EXPECT_EQ(work.values, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(work.threads, (std::vector<DWORD>(3, serving)));
  port->Release();  // the window goes, the thread ends and destroys the port
}

// The serving thread's own strand is its current strand while the thread runs: a call there
// that lets the port go (an extension dropped by its last message) still reads it, and so
// does the cache reclaim after the call. It goes only when the thread's loop has ended.
TEST(PortTest, TheOwnStrandOutlivesTheCallThatLetsItsPortGo) {
  rt_test::AttachMain();
  struct Call final : NimbrelTrader::N_Work {
    void Run(NimbrelTrader::N_Thread* thread, int, int, void*) override {
      Strand* own = static_cast<NBThread*>(thread)->CurrentStrand();
      own->SetStorage(this, this, [this](void*) {
        destroyedAfterTheCall = callDone.load();
        destroyed.CountDown();
      });
      port->Release();
      // Work the default port has queued so far has had its turn.
      rt_test::Latch turn(1);
      Strand::DefaultStrand()->Post([&] { turn.CountDown(); });
      turn.Wait();
      stillCurrent = NBThread::CurrentIfAny()->CurrentStrand() == own && own->Work() != nullptr;
      callDone = true;
    }
    WindowThreadPort* port = nullptr;
    std::atomic<bool> callDone{false}, stillCurrent{false};
    bool destroyedAfterTheCall = false;
    rt_test::Latch destroyed{1};
  } call;
  call.port = WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::OwnThread);
  ASSERT_TRUE(call.port->Post(&call, 0, nullptr));
  ASSERT_TRUE(call.destroyed.Wait());
  EXPECT_TRUE(call.stillCurrent);
  EXPECT_TRUE(call.destroyedAfterTheCall);
}

// A window-thread port whose window is gone refuses posts instead of dropping them.
TEST(PortTest, PostToWindowPortWhoseWindowIsGoneFails) {
  rt_test::AttachMain();
  WindowThreadPort* port = WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::AppThread);
  std::thread t([&] {
    WindowThread thread(port, ThreadKind::Window);
    thread.Initialize();
    auto* sig = static_cast<WindowMessageSignaler*>(port->GetSignaler());
    DestroyWindow(sig->Window());
    thread.DetachFromThread();
  });
  t.join();
  RecordingWork work;
  EXPECT_FALSE(port->Post(&work, 5, nullptr));
  EXPECT_TRUE(work.values.empty());

  // A strand on that port is not lost: its work goes to the default port instead.
  StrandPtr strand = Strand::Create(port);
  rt_test::Latch latch(1);
  strand->Post([&] { latch.CountDown(); });
  EXPECT_TRUE(latch.Wait());
  strand.reset();
  port->CallDeleter();  // the serving side's end, as a window thread's exit does
}

// Work still queued on a window-thread port when its window goes is not lost: it runs on the
// default port.
TEST(PortTest, WorkQueuedWhenTheWindowGoesRunsOnTheDefaultPort) {
  rt_test::AttachMain();
  WindowThreadPort* port = WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::AppThread);
  rt_test::Latch latch(1);
  RecordingWork work(&latch);
  bool posted = false;
  DWORD windowThread = 0;
  std::thread t([&] {
    WindowThread thread(port, ThreadKind::Window);
    thread.Initialize();
    windowThread = thread.GetThreadId();
    posted = port->Post(&work, 7, nullptr);
    auto* sig = static_cast<WindowMessageSignaler*>(port->GetSignaler());
    DestroyWindow(sig->Window());  // before its loop ever ran the item
    thread.DetachFromThread();
  });
  t.join();
  ASSERT_TRUE(posted);
  ASSERT_TRUE(latch.Wait());
  std::lock_guard<std::mutex> g(work.m);
  EXPECT_EQ(work.values, (std::vector<int>{7}));
  EXPECT_NE(work.threads.front(), windowThread);
  port->CallDeleter();
}

TEST(PortTest, ContextPortCarriesValueAndDataToTheWorkItem) {
  rt_test::Latch latch(2);
  RecordingWork work(&latch);
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 2);
  int a = 0, b = 0;
  ASSERT_TRUE(port->Post(&work, 41, &a));
  ASSERT_TRUE(port->Post(&work, 42, &b));
  ASSERT_TRUE(latch.Wait());
  std::lock_guard<std::mutex> g(work.m);
  std::vector<int> values = work.values;
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<int>{41, 42}));
  for (size_t i = 0; i < work.values.size(); ++i)
    EXPECT_EQ(work.datas[i], work.values[i] == 41 ? static_cast<void*>(&a) : static_cast<void*>(&b));
  EXPECT_EQ(work.ones, (std::vector<int>{1, 1}));
  port->Release();
}

TEST(PortTest, ContextPortWithZeroThreadsStartsOneAndNeverRunsInline) {
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 0);
  EXPECT_EQ(port->ThreadCount(), 1);
  rt_test::Latch latch(1);
  RecordingWork work(&latch);
  ASSERT_TRUE(port->Post(&work, 0, nullptr));
  ASSERT_TRUE(latch.Wait());
  EXPECT_NE(work.threads[0], GetCurrentThreadId());
  EXPECT_EQ(HasMemGroup::GetMemGroup(port), AppRuntime::AppGroup());
  port->Release();
}

TEST(PortTest, WorkPostedBeforeTheLastReleaseStillRuns) {
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  rt_test::Latch latch(50);
  RecordingWork work(&latch);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(port->Post(&work, i, nullptr));
  port->Release();
  EXPECT_TRUE(latch.Wait());
}

// A post that lands while a worker goes to sleep, before its flag is up or just before it
// blocks, still runs: a worker sees the item or is woken for it.
// Atomic: workers of the ports of earlier rounds may still pass the hook as they end.
std::atomic<ContextPort*> sleepTestPort{nullptr};
std::atomic<ContextPort::SleepStep> sleepTestStep{ContextPort::SleepStep::BeforeFlag};
std::atomic<NimbrelTrader::N_Work*> sleepTestWork{nullptr};

TEST(PortTest, PostWhileAWorkerGoesToSleepIsNotLost) {
  for (int workers : {1, 3}) {
    for (ContextPort::SleepStep step : {ContextPort::SleepStep::BeforeFlag, ContextPort::SleepStep::BeforeBlock}) {
      SCOPED_TRACE(testing::Message() << workers << " workers, "
                                      << (step == ContextPort::SleepStep::BeforeFlag ? "before the flag" : "before blocking"));
      rt_test::Latch latch(2);
      RecordingWork work(&latch);
      ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), workers);
      sleepTestPort.store(port);
      sleepTestStep.store(step);
      sleepTestWork.store(&work);
      ContextPort::SetSleepHookForTest([](ContextPort* p, ContextPort::SleepStep s) {
        if (p != sleepTestPort.load() || s != sleepTestStep.load()) return;
        if (NimbrelTrader::N_Work* w = sleepTestWork.exchange(nullptr)) p->Post(w, 2, nullptr);
      });
      ASSERT_TRUE(port->Post(&work, 1, nullptr));
      EXPECT_TRUE(latch.Wait());
      EXPECT_EQ(sleepTestWork.load(), nullptr) << "no worker went to sleep";
      ContextPort::SetSleepHookForTest(nullptr);
      port->Release();
      std::lock_guard<std::mutex> g(work.m);
      std::vector<int> values = work.values;
      std::sort(values.begin(), values.end());
      EXPECT_EQ(values, (std::vector<int>{1, 2}));
    }
  }
}

// Each item waits until every item of the round has started: it ends only when the port
// runs them on that many workers at once.
class RendezvousWork final : public NimbrelTrader::N_Work {
 public:
  explicit RendezvousWork(int count) : started_(count) {}
  void Run(NimbrelTrader::N_Thread*, int, int, void*) override {
    started_.CountDown();
    if (started_.Wait()) met.fetch_add(1);
    done.fetch_add(1);
  }
  std::atomic<int> met{0};
  std::atomic<int> done{0};

 private:
  rt_test::Latch started_;
};

// Workers that went to sleep are woken one per post, so items run side by side.
TEST(PortTest, ContextPortWakesSleepingWorkersToRunItemsSideBySide) {
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 3);
  for (int round = 0; round < 20; ++round) {
    RendezvousWork work(3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(port->Post(&work, i, nullptr));
    while (work.done.load() < 3) std::this_thread::yield();
    ASSERT_EQ(work.met.load(), 3) << "round " << round;
  }
  port->Release();
}

// A strand whose context port has ended is not lost: its work item goes to the default
// port, in the same node it used on its own port.
TEST(PortTest, StrandOnAContextPortThatEndedRunsOnTheDefaultPort) {
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  rt_test::Latch first(1);
  strand->Post([&] { first.CountDown(); });
  ASSERT_TRUE(first.Wait());
  port->Release();
  RecordingWork probe;
  while (port->Post(&probe, 0, nullptr)) std::this_thread::yield();  // until its worker ended
  rt_test::Latch latch(2);
  std::atomic<NimbrelTrader::N_Port*> ranOn[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i)
    strand->Post([&, i] {
      ranOn[i].store(NBThread::Current()->Port());
      latch.CountDown();
    });
  ASSERT_TRUE(latch.Wait());
  EXPECT_EQ(ranOn[0].load(), ContextPort::DefaultPort());
  EXPECT_EQ(ranOn[1].load(), ContextPort::DefaultPort());
  strand.reset();
}

// A post that found the port open, then queued its item only after every worker had taken
// what was queued and ended, is refused rather than left queued: a strand's item then runs
// on the default port.
// Atomic: workers of other ports pass the hook as they end, while a round sets the next.
std::atomic<ContextPort*> endRacePort{nullptr};
std::atomic<bool> endRaceArmed{false};
std::atomic<int> endRaceEnded{0};
std::atomic<std::thread::id> endRacePoster{};  // only the round's poster is held at its check
rt_test::Latch* endRaceChecked = nullptr;   // set before endRacePort names the round's port
rt_test::Latch* endRaceAllEnded = nullptr;

void EndRaceHook(ContextPort* p, ContextPort::EndStep step) {
  if (p != endRacePort.load()) return;
  if (step == ContextPort::EndStep::WorkerEnded) {
    if (endRaceEnded.fetch_add(1) + 1 == p->ThreadCount()) endRaceAllEnded->CountDown();
  } else if (step == ContextPort::EndStep::PostChecked && std::this_thread::get_id() == endRacePoster.load() &&
             endRaceArmed.exchange(false)) {
    endRaceChecked->CountDown();
    endRaceAllEnded->Wait();  // the workers end between this poster's check and its push
  }
}

TEST(PortTest, PostRacingTheLastWorkersEndIsRefusedNotLeftQueued) {
  for (bool viaStrand : {false, true}) {
    for (int workers : {1, 3}) {
      SCOPED_TRACE(testing::Message() << workers << " workers" << (viaStrand ? ", strand" : ""));
      ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), workers);
      port->HoldMemory();  // what a strand holds: the port stays addressable once ended
      StrandPtr strand;
      if (viaStrand) {
        strand = Strand::Create(port);
        rt_test::Latch first(1);
        strand->Post([&] { first.CountDown(); });
        ASSERT_TRUE(first.Wait());
        // Until its work item is idle again a worker may still post it, and the poster's
        // post would find it scheduled and post nothing.
        while (strand->Work()->StateForTest() != StrandWork::kIdle) std::this_thread::yield();
      }
      rt_test::Latch checked(1), allEnded(1), ran(1);
      endRaceEnded.store(0);
      endRaceChecked = &checked;
      endRaceAllEnded = &allEnded;
      endRacePort.store(port);
      endRaceArmed.store(true);
      ContextPort::SetEndHookForTest(EndRaceHook);

      RecordingWork work(&ran);
      std::atomic<NimbrelTrader::N_Port*> ranOn{nullptr};
      bool posted = true;
      std::thread poster([&] {
        endRacePoster.store(std::this_thread::get_id());
        if (!viaStrand) {
          posted = port->Post(&work, 7, nullptr);
          return;
        }
        strand->Post([&] {
          ranOn.store(NBThread::Current()->Port());
          ran.CountDown();
        });
      });
      ASSERT_TRUE(checked.Wait());
      port->Release();
      poster.join();
      ContextPort::SetEndHookForTest(nullptr);
      EXPECT_EQ(endRaceEnded.load(), workers);
      if (viaStrand) {
        ASSERT_TRUE(ran.Wait()) << "the strand's item was left on the ended port";
        EXPECT_EQ(ranOn.load(), ContextPort::DefaultPort());
        strand.reset();
      } else {
        EXPECT_FALSE(posted) << "accepted, yet no worker is left to run it";
        EXPECT_TRUE(work.values.empty());
      }
      port->ReleaseMemory();
    }
  }
}

// A strand's work item, once queued, may run and go with the strand's hold on the port's
// memory while its poster is still waking a worker: the poster holds the port meanwhile.
ContextPort* holdPort = nullptr;
std::thread::id holdPoster;
std::atomic<bool> holdArmed{false}, holdPosterInside{false}, holdWorkerLeft{false};
std::atomic<bool> holdFreed{false}, holdFreedUnderPoster{false};
rt_test::Latch* holdQueued = nullptr;

void HoldHook(ContextPort* p, ContextPort::EndStep step) {
  if (p != holdPort) return;
  if (step == ContextPort::EndStep::WorkerLeft) {
    holdWorkerLeft.store(true);
  } else if (step == ContextPort::EndStep::Freed) {
    if (holdPosterInside.load()) holdFreedUnderPoster.store(true);
    holdFreed.store(true);
  } else if (step == ContextPort::EndStep::Queued && holdArmed.load() &&
             std::this_thread::get_id() == holdPoster && holdArmed.exchange(false)) {
    holdPosterInside.store(true);
    holdQueued->CountDown();
    // The worker runs the strand's last work, the port's last reference goes and the worker
    // leaves; without the poster's hold it would have freed the port under it by then.
    while (!holdWorkerLeft.load()) std::this_thread::yield();
    holdPosterInside.store(false);
  }
}

TEST(PortTest, APostOfAStrandsWorkItemHoldsThePortUntilItIsDoneWithIt) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
    StrandPtr strand = Strand::Create(port);
    rt_test::Latch first(1), queued(1);
    strand->Post([&] { first.CountDown(); });
    ASSERT_TRUE(first.Wait());
    while (strand->Work()->StateForTest() != StrandWork::kIdle) std::this_thread::yield();
    holdPort = port;
    holdQueued = &queued;
    holdWorkerLeft.store(false);
    holdFreed.store(false);
    holdFreedUnderPoster.store(false);
    ContextPort::SetEndHookForTest(HoldHook);
    std::thread poster([&] {
      holdPoster = std::this_thread::get_id();
      holdArmed.store(true);
      strand.reset();  // the last reference: the work item is posted to destroy the strand
    });
    ASSERT_TRUE(queued.Wait());
    port->Release();
    poster.join();
    for (int i = 0; i < 1000000 && !holdFreed.load(); ++i) std::this_thread::yield();
    ContextPort::SetEndHookForTest(nullptr);
    holdPort = nullptr;
    EXPECT_TRUE(holdFreed.load()) << "the port is freed once its worker and the strand are done";
    EXPECT_FALSE(holdFreedUnderPoster.load()) << "freed while its poster was still waking a worker";
  }
}

std::mutex releaseMutex;
std::set<ContextPort*> releaseOurs;          // this test's ports not freed yet
std::atomic<ContextPort*> releasing{nullptr};  // the port whose last release still holds it
std::thread::id releaseThread;
std::atomic<int> releaseFreedUnderTheCall{0};
std::atomic<rt_test::Latch*> releaseFreed{nullptr};

void ReleaseFreeHook(ContextPort* p, ContextPort::EndStep step) {
  if (step == ContextPort::EndStep::Released) {
    // The call lets go of its hold next: a free from here on is one after the call.
    ContextPort* mine = p;
    releasing.compare_exchange_strong(mine, nullptr);
    return;
  }
  if (step != ContextPort::EndStep::Freed) return;
  {
    std::lock_guard<std::mutex> g(releaseMutex);
    if (!releaseOurs.erase(p)) return;  // a port of another test
  }
  // A worker freeing the port while its releasing call is still inside its context.
  if (releasing.load() == p && std::this_thread::get_id() != releaseThread) releaseFreedUnderTheCall.fetch_add(1);
  releaseFreed.load()->CountDown();
}

TEST(PortTest, TheLastReleaseIsDoneWithThePortBeforeAnEndedWorkerFreesIt) {
  // Workers polling while they watch for items see the context out of work as soon as the
  // release lets it go, and end: many rounds, for ThreadSanitizer and the hook alike.
  releaseThread = std::this_thread::get_id();
  ContextPort::SetEndHookForTest(ReleaseFreeHook);
  for (int workers : {1, 3}) {
    constexpr int kRounds = 300;
    rt_test::Latch freed(kRounds);
    releaseFreed.store(&freed);
    releaseFreedUnderTheCall.store(0);
    for (int i = 0; i < kRounds; ++i) {
      ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), workers);
      {
        std::lock_guard<std::mutex> g(releaseMutex);
        releaseOurs.insert(port);
      }
      rt_test::Latch ran(1);
      RecordingWork work(&ran);
      ASSERT_TRUE(port->Post(&work, 1, nullptr));
      ASSERT_TRUE(ran.Wait());  // the worker now watches the queue, polling the context
      releasing.store(port);
      port->Release();
      EXPECT_EQ(releasing.load(), nullptr) << "the last release let go of its hold";
    }
    EXPECT_TRUE(freed.Wait()) << "each port is freed once its workers ended";
    EXPECT_EQ(releaseFreedUnderTheCall.load(), 0) << workers << " workers";
  }
  ContextPort::SetEndHookForTest(nullptr);
}

class ForeignPort final : public NimbrelTrader::N_Port {
 public:
  bool Post(NimbrelTrader::N_Work*, int, void*) override { return false; }
};

TEST(PortTest, PortsOutsideTheRuntimeHaveNoMemoryGroup) {
  ForeignPort p;
  EXPECT_EQ(HasMemGroup::GetMemGroup(&p), nullptr);
}

TEST(PortTest, EventSignalerWithoutWindowOnlySetsItsEvent) {
  rt_test::ManualPort port;
  auto* sig = static_cast<EventSignaler*>(port.Port()->GetSignaler());
  EXPECT_EQ(sig->Window(), nullptr);
  EXPECT_TRUE(sig->Signal());
  EXPECT_TRUE(sig->GetEvent()->IsSet());
  sig->Shutdown();
  sig->Reset();
  EXPECT_FALSE(sig->GetEvent()->IsSet());
}

}  // namespace

namespace {

// The user-interface thread's port is served by whoever drains its message queue
// (our loop today, a foreign event loop watching the queue's descriptor later).
TEST(PortTest, MainThreadPortRunsOneItemPerDispatchedWakeUp) {
  WindowThread* main = rt_test::AttachMain();
  rt_test::PumpUntil([] {  // whatever earlier tests left for this thread
    MSG peek;
    return !PeekMessage(&peek, PM_NOREMOVE);
  });
  RecordingWork work;
  std::thread([&] {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(AppRuntime::AppPort()->Post(&work, i, nullptr));
  }).join();
  EXPECT_GT(plat::ThreadQueue::Current().Fd(), 0);
  for (int i = 1; i <= 3; ++i) {
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    DispatchMessage(&msg);
    EXPECT_EQ(work.values.size(), static_cast<size_t>(i));
  }
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, PM_NOREMOVE)) << "one wake-up outstanding at a time";
  EXPECT_EQ(work.values, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(work.threads, (std::vector<DWORD>(3, main->GetThreadId())));
}

}  // namespace

namespace {

TEST(PortTest, ItemsPostedBeforeTheServingThreadAttachesRunOnceItDoes) {
  rt_test::AttachMain();
  WindowThreadPort* port = WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::AppThread);
  RecordingWork work;
  ASSERT_TRUE(port->Post(&work, 9, nullptr));
  std::thread([&] {
    WindowThread thread(port, ThreadKind::Window);
    thread.Initialize();
    rt_test::PumpUntil([&] { return work.values.size() == 1; });
    auto* sig = static_cast<WindowMessageSignaler*>(port->GetSignaler());
    DestroyWindow(sig->Window());
    thread.DetachFromThread();
  }).join();
  EXPECT_EQ(work.values, (std::vector<int>{9}));
  port->CallDeleter();
}

}  // namespace
