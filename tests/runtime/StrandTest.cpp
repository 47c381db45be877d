/*
 * Drives strands, which run the calls posted to them one at a time on a port. Two tests use a port
 * with threads of its own and race against it; the others use a port run by hand, where work waits
 * until Drain runs it on the thread that calls Drain. That gap lets a test compare the state
 * before and after: what a post, a release or a key's removal left waiting, and what the next
 * Drain did with it. Callbacks write to the test's locals by reference, so they have to run before
 * the test returns.
 */
#include "runtime/Strand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "RuntimeTestSupport.h"
#include "runtime/ContextPort.h"
#include "runtime/InstanceRegistry.h"
#include "runtime/ObserverQueue.h"
#include "runtime/StrandMethod.h"
#include "runtime/StrandWork.h"
#include "runtime/WaitlessQueue.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Strand;
using nbrt::StrandMethod;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbrt::ContextPort;
using nbrt::InstanceRegistry;
namespace NBPrimSync = nbrt::NBPrimSync;
using nbrt::NBThread;

namespace {

TEST(StrandTest, PostsFromManyThreadsRunInTheirOrderOneAtATime) {
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 4);
  StrandPtr strand = Strand::Create(port);
  constexpr int kProducers = 3, kPosts = 5000;
  // Plain ints need no lock here because calls on one strand do not overlap. Each starts at -1 so
  // that a producer's first post, i = 0, finds i - 1.
  std::vector<int> last(kProducers, -1);
  std::atomic<int> inside{0}, overlaps{0}, outOfOrder{0};
  rt_test::Latch done(kProducers * kPosts);
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPosts; ++i)
        strand->Post([&, p, i] {
          // fetch_add returns the count before the addition, so anything but 0 means another call
          // is still between here and the fetch_sub.
          if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
          // Order is checked per producer only: post 7 of one producer must follow its post 6,
          // while posts of the other two may fall between them.
          if (last[p] != i - 1) outOfOrder.fetch_add(1);
          last[p] = i;
          inside.fetch_sub(1);
          // Counted last, so once Wait has seen all 15000 counts, no call has further use for last
          // or the counters.
          done.CountDown();
        });
    });
  for (auto& t : producers) t.join();
  ASSERT_TRUE(done.Wait());
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(outOfOrder.load(), 0);
  strand.reset();
  port->Release();
}

// The strand and its last two queues let go on three threads at once while the port runs the
// item: the run that takes one removal may end the last runner and delete the item before the
// other threads are out of their calls, which then must not touch it. A stress for the
// sanitizers (a write to the freed item); a plain build seldom shows it.
TEST(StrandTest, TheStrandAndItsLastQueuesLetGoOnThreeThreadsNeverTouchTheDeletedItem) {
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 2);
  for (int round = 0; round < 2000; ++round) {
    StrandPtr strand = Strand::Create(port);
    std::shared_ptr<ObserverQueue> a = ObserverQueue::Create(strand.get());
    std::shared_ptr<ObserverQueue> b = ObserverQueue::Create(strand.get());
    std::atomic<int> ready{0};
    auto letGo = [&ready](auto& held) {
      // Each thread reports in and then spins until all three have, so that the resets land close
      // together.
      ready.fetch_add(1);
      while (ready.load() < 3) std::this_thread::yield();
      held.reset();
    };
    std::thread first([&] { letGo(a); });
    std::thread second([&] { letGo(b); });
    // The test's own thread is the third; without it the count would stay at 2 and both helpers
    // would spin for good.
    letGo(strand);
    // ready, a and b belong to this round, so both threads have to end before it does.
    first.join();
    second.join();
  }
  port->Release();
}

// A runner made and let go before its strand ran once is in that run's additions and
// removals both: the run deletes it (kept, it held the strand's work item for good).
TEST(StrandTest, ARunnerAddedAndRemovedBeforeTheStrandRunsIsDeletedByThatRun) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  // Runs what creating the strand queued, so that the additions and removals below are met by one
  // later run.
  port.Drain();
  struct Idle final : StrandMethod {
    using StrandMethod::StrandMethod;
    void Run(NBThread*) override {}
  };
  int deleted = 0;
  for (int i = 0; i < 2; ++i) {
    auto* m = new Idle(strand.get());
    // The callback gets the base pointer back and casts it to the type that was made with new.
    // Nothing else here deletes m, so without this call it would leak.
    m->Work()->AddMethod(m, [&](StrandMethod* p) {
      delete static_cast<Idle*>(p);
      ++deleted;
    });
    m->Work()->RemoveMethod(m);
  }
  port.Drain();
  EXPECT_EQ(deleted, 2);
  strand.reset();
}

TEST(StrandTest, ConcurrentPostsToAnIdleStrandCostOnePortItem) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  port.Drain();  // the runners' registration
  // A plain int will do: the calls run in Drain on this thread, after both posting threads are
  // joined.
  int ran = 0;
  std::thread a([&] { strand->Post([&] { ++ran; }); });
  std::thread b([&] { strand->Post([&] { ++ran; }); });
  a.join();
  b.join();
  EXPECT_EQ(port.Drain(), 1) << "one work item ran both calls";
  EXPECT_EQ(ran, 2);
  strand.reset();
}

TEST(StrandTest, LastReleaseOnAnotherThreadDestroysTheStrandOnItsPortWithStorageCleanup) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  // Only the address serves as the key; the int itself is not read or written.
  static int key;
  int value = 7;
  std::vector<std::pair<int, DWORD>> cleaned;
  strand->Post([&] {
    strand->SetStorage(&key, &value, [&](void* v) {
      cleaned.emplace_back(*static_cast<int*>(v), GetCurrentThreadId());
    });
  });
  port.Drain();
  EXPECT_EQ(strand->GetStorage(&key), &value);
  // The join waits for the release alone. The strand's destruction is still queued on the port, so
  // the cleanup has not run until the next Drain.
  std::thread([&] { strand.reset(); }).join();
  EXPECT_TRUE(cleaned.empty()) << "not on the releasing thread";
  port.Drain();
  ASSERT_EQ(cleaned.size(), 1u);
  EXPECT_EQ(cleaned[0].first, 7);
  EXPECT_EQ(cleaned[0].second, GetCurrentThreadId()) << "on the thread serving the port";
}

TEST(StrandTest, StorageReplacementRunsThePreviousCleanupFirst) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  static int key, otherKey;
  int a = 1, b = 2;
  std::vector<int> log;
  // A -1 in the log marks a cleanup that was handed null.
  auto cleanup = [&](void* v) { log.push_back(v ? *static_cast<int*>(v) : -1); };
  strand->Post([&] {
    strand->SetStorage(&otherKey, nullptr, cleanup);  // no entry: nothing at all
    strand->SetStorage(&key, &a, cleanup);
    strand->SetStorage(&key, &b, cleanup);
    log.push_back(*static_cast<int*>(strand->GetStorage(&key)) * 10);
    strand->SetStorage(&key, nullptr, cleanup);
  });
  port.Drain();
  // In order: 1 is a's cleanup as b replaces it, 20 is b read back times ten, 2 is b's cleanup as
  // the entry is cleared. otherKey leaves no mark.
  EXPECT_EQ(log, (std::vector<int>{1, 20, 2}));
  EXPECT_EQ(strand->GetStorage(&otherKey), nullptr);
  strand.reset();
  port.Drain();
  EXPECT_EQ(log, (std::vector<int>{1, 20, 2, -1})) << "a cleared entry's cleanup sees null";
}

// Logs its id and then deletes itself, so it must come from new and must not be touched by whoever
// called Do.
struct CountingItem final : NBPrimSync::FastDo {
  CountingItem(std::vector<int>* log, int id) : log(log), id(id) {}
  void Do() override {
    log->push_back(id);
    delete this;
  }
  std::vector<int>* log;
  int id;
};

TEST(StrandTest, DeferredDeletionsRunOnTheStrandInPushOrderAndAreNeverLost) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  port.Drain();
  std::vector<int> log;
  // Joined before the log is checked, so an empty log shows that pushing ran nothing on the other
  // thread.
  std::thread([&] {
    for (int i = 0; i < 3; ++i) strand->PostDeferredDelete(new CountingItem(&log, i));
  }).join();
  EXPECT_TRUE(log.empty());
  port.Drain();
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));

  // Queued but not yet run when the strand goes: run all the same.
  strand->PostDeferredDelete(new CountingItem(&log, 3));
  // Item 3 is still queued when the last reference goes, so it is the strand's end that has to see
  // it run.
  strand.reset();
  port.Drain();
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST(StrandTest, CountedPointerWithStrandQueueDestroysOnTheStrand) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  port.Drain();
  // No thread has the id 0, so 0 reads as not destroyed yet.
  DWORD destroyedOn = 0;
  struct Obj {
    DWORD* out;
    ~Obj() { *out = GetCurrentThreadId(); }
  };
  // The pointer takes the strand's queue along with its deleter: the reset on the other thread
  // drops the last reference but leaves the deletion to the strand's next run.
  auto p = NBPtr::make_local_dq(new Obj{&destroyedOn}, [](Obj* o) { delete o; }, strand->Waitless());
  std::thread([&] { p.reset(); }).join();
  EXPECT_EQ(destroyedOn, 0u);
  port.Drain();
  EXPECT_EQ(destroyedOn, GetCurrentThreadId());
  strand.reset();
}

}  // namespace

namespace {

TEST(StrandStorageKeyTest, RemovingAKeyCleansItsValuesOnEachStrand) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr a = Strand::Create(port.Port()), b = Strand::Create(port.Port());
  InstanceRegistry::Node* key = InstanceRegistry::Add();
  int va = 1, vb = 2;
  std::vector<std::pair<int, Strand*>> cleaned;
  auto store = [&](const StrandPtr& s, int* v) {
    Strand* raw = s.get();
    s->Post([&, raw, v] {
      raw->SetStorage(key, v, [&](void* p) {
        // A cleanup can be handed null, which must not be read. The current strand is noted beside
        // the value to show that each value was cleaned on the strand that held it.
        if (p) cleaned.emplace_back(*static_cast<int*>(p), NBThread::Current()->CurrentStrand());
      });
    });
  };
  store(a, &va);
  store(b, &vb);
  port.Drain();
  EXPECT_EQ(key->count.load(), 3) << "the registry and one record per strand";
  std::thread([&] { InstanceRegistry::Remove(key); }).join();
  EXPECT_TRUE(cleaned.empty()) << "cleanup runs on the strands, not the remover";
  port.Drain();
  // Which strand cleans first is left open; sorting by value puts the pair with 1 ahead of the
  // pair with 2.
  std::sort(cleaned.begin(), cleaned.end());
  ASSERT_EQ(cleaned.size(), 2u);
  EXPECT_EQ(cleaned[0], std::make_pair(1, a.get()));
  EXPECT_EQ(cleaned[1], std::make_pair(2, b.get()));
  EXPECT_EQ(a->GetStorage(key), nullptr);
  a.reset();
  b.reset();
  port.Drain();
}

// A key made where a removed one lay is a key of its own: removing it cleans its value up too.
TEST(StrandStorageKeyTest, AKeyAtARemovedKeysAddressIsCleanedWhenRemoved) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr s = Strand::Create(port.Port());
  std::vector<int> cleaned;
  auto store = [&](InstanceRegistry::Node* key, int* v) {
    s->Post([&, key, v] { s->SetStorage(key, v, [&](void* p) { if (p) cleaned.push_back(*static_cast<int*>(p)); }); });
    port.Drain();
  };
  int first = 1, second = 2;
  InstanceRegistry::Node* key = InstanceRegistry::Add();
  // Kept as a number, because the pointer is of no use once its node is freed, while the address
  // can still be compared.
  const auto at = reinterpret_cast<uintptr_t>(key);
  store(key, &first);
  InstanceRegistry::Remove(key);
  port.Drain();
  ASSERT_EQ(cleaned, std::vector<int>{1});
  // Nodes at other addresses stay registered during the search, so the allocator cannot offer the
  // same wrong address again and again.
  std::vector<InstanceRegistry::Node*> others;
  InstanceRegistry::Node* again = nullptr;
  for (int i = 0; i < 1000 && !again; ++i) {
    InstanceRegistry::Node* n = InstanceRegistry::Add();
    if (reinterpret_cast<uintptr_t>(n) == at)
      again = n;
    else
      others.push_back(n);
  }
  ASSERT_NE(again, nullptr) << "no key was made at the removed key's address";
  store(again, &second);
  InstanceRegistry::Remove(again);
  port.Drain();
  EXPECT_EQ(cleaned, (std::vector<int>{1, 2}));
  // No value was stored under these keys, so removing them adds nothing to cleaned.
  for (InstanceRegistry::Node* n : others) InstanceRegistry::Remove(n);
  s.reset();
  port.Drain();
  EXPECT_EQ(cleaned, (std::vector<int>{1, 2})) << "nothing cleaned twice";
}

TEST(StrandStorageKeyTest, RemovingAKeyWhoseStrandsAreGoneRunsNothing) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  StrandPtr s = Strand::Create(port.Port());
  InstanceRegistry::Node* key = InstanceRegistry::Add();
  int v = 5, cleanups = 0;
  s->Post([&] { s->SetStorage(key, &v, [&](void* p) { cleanups += p ? 1 : 0; }); });
  port.Drain();
  s.reset();
  port.Drain();
  EXPECT_EQ(cleanups, 1) << "the strand's end cleaned its value";
  InstanceRegistry::Remove(key);  // its record finds no strand and just goes
  port.Drain();
  EXPECT_EQ(cleanups, 1);
}

}  // namespace
