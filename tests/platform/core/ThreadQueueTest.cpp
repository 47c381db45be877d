#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Event.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"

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
  EXPECT_TRUE(IsWindow(wb));
  DestroyWindow(wb);
  MSG m;
  while (PeekMessage(&m, PM_REMOVE)) {
  }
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
}

}  // namespace
