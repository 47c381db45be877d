#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>
#include <algorithm>

#include "tests/support/HeapAllocationCounter.h"

#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"

using plat::MSG;

namespace {

struct Recorder : plat::MessageTarget {
  std::vector<UINT> seen;
  LRESULT WindowProc(HWND, UINT msg, WPARAM wParam, LPARAM) override {
    seen.push_back(msg);
    if (msg == WM_DESTROY) PostQuitMessage(7);
    return static_cast<LRESULT>(wParam) + 1;
  }
};

TEST(ThreadQueue, PostsFromOtherThreadsArriveInOrderAndQuitEndsLoop) {
  Recorder r;
  HWND w = CreateMessageWindow(&r);
  std::thread t([w] {
    for (UINT i = 0; i < 100; ++i) EXPECT_TRUE(PostMessage(w, WM_USER + i, 0, 0));
    EXPECT_TRUE(PostMessage(w, WM_CLOSE, 0, 0));
  });
  t.join();
  MSG m;
  while (GetMessage(&m)) {
    DispatchMessage(&m);
    if (m.message == WM_CLOSE) DestroyWindow(w);
  }
  EXPECT_EQ(m.wParam, 7u);
  ASSERT_EQ(r.seen.size(), 102u);
  for (UINT i = 0; i < 100; ++i) EXPECT_EQ(r.seen[i], WM_USER + i);
  EXPECT_EQ(r.seen.back(), WM_DESTROY);
}

TEST(ThreadQueue, StaleHandleFailsEvenWhenSlotIsReused) {
  Recorder a, b;
  HWND wa = CreateMessageWindow(&a);
  DestroyWindow(wa);
  HWND wb = CreateMessageWindow(&b);
  EXPECT_FALSE(IsWindow(wa));
  EXPECT_FALSE(PostMessage(wa, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(wa, WM_USER, 5, 0), 0);  // the owner thread's direct call checks the handle too
  EXPECT_EQ(plat::WindowRegistry::Target(wa), nullptr);
  EXPECT_TRUE(b.seen.empty());
  EXPECT_TRUE(IsWindow(wb));
  EXPECT_EQ(SendMessage(wb, WM_USER, 5, 0), 6);
  DestroyWindow(wb);
  MSG m;
  while (PeekMessage(&m, PM_REMOVE)) {
  }
}

// Handles are checked without the registry lock: while one thread keeps registering and
// forgetting windows (slots reused), another looking a handle up sees its own target or
// nothing, never the target a reused slot holds now.
TEST(ThreadQueue, LockFreeLookupNeverAnswersAnotherWindowsTarget) {
  constexpr int kRounds = 2000;
  std::vector<Recorder> targets(kRounds);
  std::atomic<int> published{-1};
  std::vector<HWND> handles(kRounds);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      const int i = published.load(std::memory_order_acquire);
      if (i < 0) continue;
      for (int k = std::max(0, i - 3); k <= i; ++k) {
        plat::MessageTarget* t = plat::WindowRegistry::Target(handles[static_cast<size_t>(k)]);
        ASSERT_TRUE(t == nullptr || t == &targets[static_cast<size_t>(k)]) << k;
        IsWindow(handles[static_cast<size_t>(k)]);
      }
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    handles[static_cast<size_t>(i)] = plat::WindowRegistry::Register(&targets[static_cast<size_t>(i)]);
    published.store(i, std::memory_order_release);
    plat::WindowRegistry::Unregister(handles[static_cast<size_t>(i)]);
  }
  done.store(true);
  reader.join();
}

TEST(ThreadQueue, PostToWindowOfEndedThreadFails) {
  HWND w = nullptr;
  Recorder r;
  std::thread t([&] { w = CreateMessageWindow(&r); });
  t.join();
  // The window was never destroyed, but its thread is gone: the post must not succeed.
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  plat::WindowRegistry::Unregister(w);
}

TEST(ThreadQueue, SendMessageRunsOnOwnerThread) {
  Recorder r;
  std::atomic<HWND> w{nullptr};
  plat::Event ready(true, false), stop(true, false);
  std::thread owner([&] {
    w = CreateMessageWindow(&r);
    ready.Set();
    MSG m;
    while (GetMessage(&m)) DispatchMessage(&m);
  });
  ready.Wait();
  EXPECT_EQ(SendMessage(w, WM_USER, 41, 0), 42);
  DWORD tid = plat::WindowRegistry::OwnerThreadId(w);
  EXPECT_TRUE(PostThreadMessage(tid, WM_QUIT, 0, 0));
  owner.join();
  plat::WindowRegistry::Unregister(w);
}

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

void Drain() {
  MSG m;
  while (PeekMessage(&m, PM_REMOVE)) {
  }
}

TEST(ThreadQueue, ManyPostersKeepTheirOwnOrder) {
  struct Tally : plat::MessageTarget {
    std::map<WPARAM, LPARAM> last;  // poster -> last sequence number seen
    int count = 0;
    bool ordered = true;
    LRESULT WindowProc(HWND, UINT, WPARAM poster, LPARAM seq) override {
      auto it = last.find(poster);
      if (it != last.end() && it->second + 1 != seq) ordered = false;
      last[poster] = seq;
      ++count;
      return 0;
    }
  } tally;
  HWND w = CreateMessageWindow(&tally);
  constexpr int kPosters = 4, kEach = 500;
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p)
    posters.emplace_back([w, p] {
      for (int i = 0; i < kEach; ++i) EXPECT_TRUE(PostMessage(w, WM_USER, p, i));
    });
  MSG m;
  while (tally.count < kPosters * kEach) {
    ASSERT_TRUE(GetMessage(&m));  // blocks on the eventfd while the posters run
    DispatchMessage(&m);
  }
  for (auto& t : posters) t.join();
  EXPECT_TRUE(tally.ordered);
  EXPECT_EQ(tally.last.size(), static_cast<size_t>(kPosters));
  DestroyWindow(w);
  Drain();
}

TEST(ThreadQueue, FdIsReadableExactlyWhileInputWaits) {
  Drain();
  auto& q = plat::ThreadQueue::Current();
  Recorder r;
  HWND w = CreateMessageWindow(&r);
  MSG m;
  EXPECT_FALSE(Readable(q.Fd()));
  EXPECT_FALSE(q.WaitForInput(0));

  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  EXPECT_TRUE(Readable(q.Fd()));
  EXPECT_TRUE(PeekMessage(&m, PM_NOREMOVE));
  EXPECT_TRUE(Readable(q.Fd()));  // looked at, not taken
  EXPECT_TRUE(PeekMessage(&m, PM_REMOVE));
  EXPECT_TRUE(Readable(q.Fd()));  // one still waits
  EXPECT_TRUE(PeekMessage(&m, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_FALSE(Readable(q.Fd()));
  EXPECT_FALSE(PeekMessage(&m, PM_REMOVE));

  PostQuitMessage(3);
  EXPECT_TRUE(Readable(q.Fd()));
  EXPECT_FALSE(GetMessage(&m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(Readable(q.Fd()));

  // A call sent from another thread also makes the fd readable until it has run.
  std::atomic<bool> done{false};
  std::thread sender([&] {
    EXPECT_EQ(SendMessage(w, WM_USER, 9, 0), 10);
    done = true;
  });
  ASSERT_TRUE(q.WaitForInput(-1));
  EXPECT_TRUE(Readable(q.Fd()));
  EXPECT_EQ(q.DispatchSent(), 1);
  sender.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(Readable(q.Fd()));
  DestroyWindow(w);
  Drain();
}

// The poster signals after letting the queue go, so the consumer may take a message before
// its signal is written: the late signal is taken by the next look and never stays behind.
TEST(ThreadQueue, ASignalWrittenAfterTheMessageWasTakenDoesNotStayReadable) {
  Drain();
  auto& q = plat::ThreadQueue::Current();
  Recorder r;
  HWND w = CreateMessageWindow(&r);
  MSG m;
  for (int round = 0; round < 300; ++round) {
    std::thread poster([w, round] { EXPECT_TRUE(PostMessage(w, WM_USER, round, 0)); });
    ASSERT_TRUE(GetMessage(&m));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(round));
    poster.join();
    EXPECT_FALSE(PeekMessage(&m, PM_REMOVE));
    ASSERT_FALSE(Readable(q.Fd())) << "round " << round;
  }
  DestroyWindow(w);
  Drain();
}

TEST(ThreadQueue, QuitComesAfterMessagesAlreadyPosted) {
  Drain();
  Recorder r;
  HWND w = CreateMessageWindow(&r);
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(0);
  PostMessage(w, WM_USER + 1, 0, 0);
  MSG m;
  std::vector<UINT> got;
  while (GetMessage(&m)) got.push_back(m.message);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_USER + 1}));
  DestroyWindow(w);
  Drain();
}

TEST(ThreadQueue, SendToWindowOfEndedThreadReturnsZeroAtOnce) {
  Recorder r;
  HWND w = nullptr;
  std::thread t([&] { w = CreateMessageWindow(&r); });
  t.join();
  EXPECT_EQ(SendMessage(w, WM_USER, 41, 0), 0);
  EXPECT_TRUE(r.seen.empty());
  plat::WindowRegistry::Unregister(w);
  EXPECT_EQ(SendMessage(w, WM_USER, 41, 0), 0);  // stale handle
}

TEST(ThreadQueue, ThreadsSendingToEachOtherDoNotDeadlock) {
  // Each side sends to the other while its own window is being sent to: a waiting sender
  // keeps serving sent calls, as on Windows.
  struct Echo : plat::MessageTarget {
    HWND peer = nullptr;
    LRESULT WindowProc(HWND, UINT msg, WPARAM wParam, LPARAM) override {
      if (msg == WM_USER && peer) return SendMessage(peer, WM_USER + 1, wParam, 0) + 1;
      if (msg == WM_USER + 1) return static_cast<LRESULT>(wParam) * 10;
      return 0;
    }
  } a, b;
  plat::Event ready(true, false);
  std::atomic<HWND> wb{nullptr};
  std::thread tb([&] {
    wb = CreateMessageWindow(&b);
    ready.Set();
    MSG m;
    while (GetMessage(&m)) DispatchMessage(&m);
    DestroyWindow(wb);
  });
  ready.Wait();
  HWND wa = CreateMessageWindow(&a);
  b.peer = wa;
  a.peer = wb;
  // a → (on b's thread) b sends back to a, whose thread is waiting inside SendMessage.
  EXPECT_EQ(SendMessage(wb, WM_USER, 4, 0), 41);
  PostThreadMessage(plat::WindowRegistry::OwnerThreadId(wb), WM_QUIT, 0, 0);
  tb.join();
  DestroyWindow(wa);
  Drain();
}

TEST(ThreadQueue, SendQueuedBeforeTheWindowWasDestroyedDoesNotReachIt) {
  Recorder r;
  std::atomic<HWND> w{nullptr};
  plat::Event ready(true, false);
  std::atomic<LRESULT> result{-1};
  std::thread owner([&] {
    w = CreateMessageWindow(&r);
    ready.Set();
    auto& q = plat::ThreadQueue::Current();
    ASSERT_TRUE(q.WaitForInput(-1));  // the send is queued
    DestroyWindow(w);
    MSG m;
    while (PeekMessage(&m, PM_REMOVE)) DispatchMessage(&m);  // runs the send: window gone
  });
  ready.Wait();
  std::thread sender([&] { result = SendMessage(w, WM_USER, 1, 0); });
  sender.join();
  owner.join();
  EXPECT_EQ(result, 0);
  // Only the destruction reached the window (its WM_DESTROY posts a quit, which is fine).
  EXPECT_EQ(r.seen, std::vector<UINT>{WM_DESTROY});
}

// Posts and takes on the calling thread's own queue; the queue keeps the messages in the
// order posted however its slots wrap, grow and shrink back after a flood.
TEST(ThreadQueue, PostedMessagesKeepTheirOrderAcrossWrapGrowthAndFlood) {
  Drain();
  auto& q = plat::ThreadQueue::Current();
  struct Step {
    int posts;
    int takes;  // -1: all
  };
  const Step steps[] = {{5, 3}, {200, 0}, {0, 100}, {90, -1}, {63, 50}, {20000, -1}, {70, 10}, {3, -1}};
  WPARAM nextPost = 0;
  WPARAM nextTake = 0;
  for (const Step& step : steps) {
    for (int i = 0; i < step.posts; ++i) {
      MSG m;
      m.message = WM_USER;
      m.wParam = nextPost++;
      ASSERT_TRUE(q.Post(m));
    }
    MSG got;
    for (int i = 0; step.takes < 0 || i < step.takes; ++i) {
      if (!q.Peek(got, PM_REMOVE)) {
        ASSERT_LT(step.takes, 0) << "queue ran dry early";
        break;
      }
      ASSERT_EQ(got.message, static_cast<UINT>(WM_USER));
      ASSERT_EQ(got.wParam, nextTake++);
    }
    ASSERT_EQ(nextTake == nextPost, !q.Peek(got, PM_NOREMOVE));
  }
}

// A thread that posts and drains at a steady pace reuses its queue's slots: once warm, no
// post reaches the heap, wherever in the queue's storage the earlier posts left off.
TEST(ThreadQueue, SteadyPostingAllocatesNothingOnceWarm) {
  Drain();
  auto& q = plat::ThreadQueue::Current();
  const auto burst = [&q](int n) {
    MSG m;
    m.message = WM_USER;
    for (int i = 0; i < n; ++i) q.Post(m);
    MSG got;
    while (q.Peek(got, PM_REMOVE)) {
    }
  };
  burst(300);
  for (int round = 0; round < 3; ++round) {
    const long before = nbtest::ThreadAllocations();
    burst(300);
    for (int i = 0; i < 1000; ++i) burst(1 + i % 7);
    EXPECT_EQ(nbtest::ThreadAllocations() - before, 0) << "round " << round;
  }
}

TEST(Event, ManualAndAutoReset) {
  plat::Event manual(true, false);
  EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);
  manual.Set();
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  manual.Reset();
  EXPECT_FALSE(manual.IsSet());

  plat::Event autoEv(false, true);
  EXPECT_EQ(autoEv.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(autoEv.Wait(0), WAIT_TIMEOUT);
  EXPECT_FALSE(Readable(autoEv.Fd()));
  autoEv.Set();
  autoEv.Set();  // setting twice still releases one waiter only
  EXPECT_TRUE(Readable(autoEv.Fd()));
  EXPECT_EQ(autoEv.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(autoEv.Wait(0), WAIT_TIMEOUT);
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
  plat::Event ev(false, false);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (ev.Wait() == WAIT_OBJECT_0) ++released;
    });
  for (int i = 0; i < 3; ++i) {
    while (ev.IsSet()) plat::YieldThread();  // the previous set has been consumed
    ev.Set();
  }
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released, 3);
  EXPECT_FALSE(ev.IsSet());
}

}  // namespace
