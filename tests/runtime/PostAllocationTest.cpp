// Posting allocates nothing from the heap once caches and pools are warm. Every thread's heap
// allocations are counted: a post's cost falls on the poster and on the port's workers.
#include <gtest/gtest.h>

#include "tests/support/HeapAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "RuntimeTestSupport.h"
#include "runtime/ContextPort.h"
#include "runtime/MTSchedulable.h"
#include "runtime/Observer.h"

using nbrt::MTSchedulable;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

using nbrt::ContextPort;
using nbrt::NBThread;
using nbrt::PortService;
using nbrt::WindowThreadPort;

using nbtest::heapAllocations;

namespace {

// Caches grow only until they hold the most nodes ever in flight at once; a rare new peak
// under odd thread scheduling may cost a node or two, never one allocation per post.
constexpr long kPeakGrowth = 4;

// Ping-pong between a poster thread and a strand: each round posts one call and waits
// for it, so every post also wakes the strand's port.
long AllocationsPerRounds(const StrandPtr& strand, int warmup, int rounds) {
  std::atomic<int> done{0};
  long counted = 0;
  std::thread poster([&] {
    auto* target = strand->OwnObserver();
    for (int i = 0; i < warmup + rounds; ++i) {
      if (i == warmup) counted = heapAllocations.load();
      int* d = reinterpret_cast<int*>(&done);
      target->Post([d] { reinterpret_cast<std::atomic<int>*>(d)->fetch_add(1, std::memory_order_release); });
      while (done.load(std::memory_order_acquire) != i + 1) std::this_thread::yield();
    }
    counted = heapAllocations.load() - counted;
  });
  poster.join();
  return counted;
}

TEST(PostAllocationTest, CrossThreadPostsToAContextPortStrandAllocateNothingPerPost) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 2);
  StrandPtr strand = Strand::Create(port);
  EXPECT_LE(AllocationsPerRounds(strand, 20000, 5000), kPeakGrowth);
  strand.reset();
  port->Release();
}

// The window-thread port's own path, served through its event (the platform message
// queue that carries WM_USER is not the runtime's).
TEST(PostAllocationTest, CrossThreadPostsToAWindowThreadPortStrandAllocateNothingPerPost) {
  rt_test::AttachMain();
  WindowThreadPort* port = WindowThreadPort::Create(AppRuntime::AppGroup(), PortService::EventOnly);
  std::atomic<bool> stop{false};
  std::thread consumer([&] {
    auto* ep = port->EventPort();
    while (!stop.load()) {
      ep->GetEvent()->Wait(50);
      while (ep->GetEvent()->IsSet()) ep->ProcessOne(NBThread::Current());
    }
  });
  StrandPtr strand = Strand::Create(port);
  EXPECT_LE(AllocationsPerRounds(strand, 20000, 5000), kPeakGrowth);
  strand.reset();
  stop = true;
  consumer.join();
  rt_test::ManualPort::DrainPort(port);
  port->Release();
  port->CallDeleter();
}

TEST(PostAllocationTest, MultiThreadTriggersAllocateNothingPerPost) {
  rt_test::AttachMain();
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 1);
  StrandPtr strand = Strand::Create(port);
  std::atomic<int> runs{0};
  {
    MTSchedulable task([&] { runs.fetch_add(1, std::memory_order_release); }, strand);
    long before = 0;
    for (int i = 0; i < 10000; ++i) {
      if (i == 5000) before = heapAllocations.load();
      ASSERT_TRUE(task.Schedule());
      while (runs.load(std::memory_order_acquire) != i + 1) std::this_thread::yield();
    }
    EXPECT_LE(heapAllocations.load() - before, kPeakGrowth);
  }
  strand.reset();
  port->Release();
}

}  // namespace
